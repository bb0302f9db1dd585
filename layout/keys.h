// The keys a layout is saved under, taken from the running system.
#pragma once

#include <string>

#include "platform.h"

// The login name, cut at its terminator; empty when it cannot be had.
bool GetLoginName(std::string& name);
// The screen's mode; false (mode untouched) without a device context.
bool GetDisplayMode(DisplayMode& mode);
// The login name when multi-user mode is on, else the empty string.
std::string CurrentUserKey();
struct DisplayKey {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
// Width and height of the screen; 0 by 0 when it cannot be queried. Colour
// depth and refresh rate are not part of the key.
DisplayKey CurrentDisplayKey();
