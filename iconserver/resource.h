/*
 * Resource id of the dialog template the hidden server window is created from.
 */
#pragma once

#define IDD_SERVER 101
