// The desktop server: the library the executable injects into the desktop's
// process to read and move the desktop icons there.
#pragma once

#include <windows.h>

// Installs the server's message hook on threadId (the thread of the desktop
// icon view), or removes it when threadId is 0. Only one hook exists at a
// time for the whole system: an install while one exists is refused.
// Returns non-zero on success. A C function with the C calling convention:
// its exported name is the plain name.
extern "C" int SetQuilletHook(DWORD threadId);

// The protocol between the client and the server window.
inline constexpr const char kRestoreDesktopMessage[] = "RestoreDesktopMessage";
inline constexpr const char kSaveDesktopMessage[] = "SaveDesktopMessage";
inline constexpr const char kServerReadyMessage[] = "ServerReadyMessage";
inline constexpr const char kServerWindowTitle[] = "Quillet";
