// The tray hook libraries BrindleG.dll, BrindleC.dll and BrindleK.dll: each
// installs one system-wide hook and reports qualifying top-level windows of
// any application to the notify window by a synchronous WM_COPYDATA.
#pragma once

#include <windows.h>

#include <cstddef>

// Each library exports one of these, with the C calling convention and its
// plain name (as SetQuilletHook).
//
// Install (notifyWindow not null): when no hook of this library is
// installed, stores notifyWindow and installs the hook for every thread of
// the desktop; when one is installed, changes nothing (the first notify
// window stays). Returns 0 in every case, also when the installation failed
// (a later install then tries again).
// Uninstall (notifyWindow null): removes the hook if one is installed and
// returns UnhookWindowsHookEx's result, otherwise returns 0; the notify
// window and the hook handle are cleared in both cases.
extern "C" {
int SetBrindleGHook(HWND notifyWindow);  // WH_GETMESSAGE: right-button release over a minimise button
int SetBrindleCHook(HWND notifyWindow);  // WH_CALLWNDPROC: WM_WINDOWPOSCHANGED from another thread
int SetBrindleKHook(HWND notifyWindow);  // WH_KEYBOARD: Ctrl+Enter (swallowed)
}

// Report kinds, in COPYDATASTRUCT::dwData.
inline constexpr ULONG_PTR TH_HIDE = 1;        // send this window to the tray
inline constexpr ULONG_PTR TH_POSCHANGED = 2;  // this window's position or visibility changed

// The report record, the payload of WM_COPYDATA: 284 bytes on the wire.
// A report is SendMessageA(notify, WM_COPYDATA, wParam = the reported window,
// lParam = COPYDATASTRUCT{dwData = kind, cbData = 284, lpData = record}).
// The receiver takes the window from the record, not from wParam.
struct TRAYHOOKDATA {
  // Executable of the process that owns the window (GetModuleFileNameA with
  // no module, 260 characters), NUL-terminated.
  char szModuleFile[260];
  // Never written by the sender; zero. It also terminates a name that fills
  // all 260 bytes.
  BYTE reserved[20];
  HWND hWnd;  // the reported window
};
static_assert(sizeof(HWND) == 4, "the record carries a 32-bit window handle");
static_assert(sizeof(TRAYHOOKDATA) == 284, "TRAYHOOKDATA is 284 bytes on the wire");
static_assert(offsetof(TRAYHOOKDATA, szModuleFile) == 0, "szModuleFile at 0");
static_assert(offsetof(TRAYHOOKDATA, reserved) == 260, "reserved at 260");
static_assert(offsetof(TRAYHOOKDATA, hWnd) == 280, "hWnd at 280");

// The record of a report, or null when the payload is not a record (no data,
// or any other size: WM_COPYDATA can come from any program). The data is
// valid only while WM_COPYDATA is being handled; a foreign sender may leave
// the name unterminated, so read it at most sizeof(szModuleFile) +
// sizeof(reserved) bytes far.
inline const TRAYHOOKDATA* TrayHookRecord(const COPYDATASTRUCT* data) noexcept {
  if (data == nullptr || data->lpData == nullptr || data->cbData != sizeof(TRAYHOOKDATA))
    return nullptr;
  return static_cast<const TRAYHOOKDATA*>(data->lpData);
}
