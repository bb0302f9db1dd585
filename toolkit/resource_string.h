// String resources of a module as std::string.
#pragma once

#include <windows.h>

#include <string>

// The string `id` of `module`; empty when it does not exist.
std::string ResourceString(HINSTANCE module, UINT id);
