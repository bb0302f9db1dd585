// The desktop server: the library the executable injects into the desktop's
// process to read and move the desktop icons there.
#pragma once

#include <windows.h>

// Installs the server's message hook on threadId (the thread of the desktop
// icon view), or removes it when threadId is 0. Only one hook exists at a
// time for the whole system: an install while one exists is refused, unless
// that hook's installer is gone (its process ended: the system removed its
// hook with it) or overdue (installed longer ago than the bound it gave).
// Only the thread that installed the hook removes it; a removal by any other
// thread, or with no hook, returns 0 and changes nothing.
// Returns non-zero on success. C functions with the C calling convention:
// their exported names are the plain names.
extern "C" int SetQuilletHook(DWORD threadId);
// The same, with the time the caller's whole request may take (install to
// removal): past it, another client may take the hook over. SetQuilletHook
// gives kQuilletDefaultBoundMs.
extern "C" int SetQuilletHookFor(DWORD threadId, DWORD boundMs);
inline constexpr DWORD kQuilletDefaultBoundMs = 130000;

// The process that holds the hook, or 0 when none is installed.
extern "C" DWORD GetQuilletHookOwner();

// What the server did with the last request of the hook this process holds,
// for the client to tell; copied out by GetQuilletResult. One request at a
// time per hook, so the record is that request's.
struct QUILLETRESULT {
  LONG serial;      // the install it belongs to; 0 until the server answered
  LONG status;      // a DesktopStatus (kelvane_set.h)
  LONG fileStatus;  // a LayoutFileStatus of the layout file's load or save
  LONG icons;       // save: icons saved; restore: icons in the saved layout
  LONG moved;       // restore: icons moved
  char message[260];  // for people: what failed with the file, cut to fit
};
// Fills result with the record of the calling thread's current hook; false
// (result zeroed) when this thread holds no hook or the server has not
// answered its request yet.
extern "C" int GetQuilletResult(QUILLETRESULT* result);

// The protocol between the client and the server window.
inline constexpr const char kRestoreDesktopMessage[] = "RestoreDesktopMessage";
inline constexpr const char kSaveDesktopMessage[] = "SaveDesktopMessage";
inline constexpr const char kServerReadyMessage[] = "ServerReadyMessage";
inline constexpr const char kServerWindowTitle[] = "Quillet";
