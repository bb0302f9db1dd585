/*
 * Derives layout keys from the platform: the login name in multi-user mode, and the display's
 * width and height.
 */
#include "keys.h"

bool GetLoginName(std::string& name) {
  name.clear();
  return CurrentPlatform().GetLoginName(name);
}

bool GetDisplayMode(DisplayMode& mode) { return CurrentPlatform().GetDisplayMode(mode); }

std::string CurrentUserKey() {
  std::string name;
  if (CurrentPlatform().IsMultiUserEnabled()) GetLoginName(name);
  return name;
}

DisplayKey CurrentDisplayKey() {
  DisplayMode mode;
  GetDisplayMode(mode);
  return {mode.width, mode.height};
}
