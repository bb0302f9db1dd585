// The one place the version is set; every binary's version block reads it.
#pragma once

#define KV_VERSION_BINARY 3,0,1,0
#define KV_VERSION_STRING "3.0.1.0\0"
