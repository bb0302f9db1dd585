// The program's registered window messages, registered during static
// initialisation, before the application object starts. 0 when registration
// failed: such a message is never matched.
#pragma once

#include <windows.h>

extern const UINT g_restoreDesktopMessage;  // "RestoreDesktopMessage"
extern const UINT g_saveDesktopMessage;     // "SaveDesktopMessage"
extern const UINT g_serverReadyMessage;     // "ServerReadyMessage"
extern const UINT g_closeMessage;           // "Kelvane_Close_Message"

// True when `message` is the registered message `registered`; a message that
// failed to register (0) matches nothing, least of all WM_NULL.
inline bool IsRegisteredMessage(UINT message, UINT registered) noexcept {
  return registered != 0 && message == registered;
}
