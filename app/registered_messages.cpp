/*
 * Registers the four window messages by name during static initialisation; each handle is zero
 * when its registration fails.
 */
#include "registered_messages.h"

#include "instance_protocol.h"
#include "quillet.h"

const UINT g_restoreDesktopMessage = RegisterWindowMessageA(kRestoreDesktopMessage);
const UINT g_saveDesktopMessage = RegisterWindowMessageA(kSaveDesktopMessage);
const UINT g_serverReadyMessage = RegisterWindowMessageA(kServerReadyMessage);
const UINT g_closeMessage = RegisterWindowMessageA(kCloseMessageName);
