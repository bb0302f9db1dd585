// The test of each hook: which window, if any, a hook call reports. Kept
// apart from the hook procedures so that tests can call them directly.
#pragma once

#include <windows.h>

namespace brindle {

// lParam of a key message: bit 31 set on release, bit 30 set when the key
// was already down (auto-repeat). Only a first key-down is looked at.
constexpr bool IsFirstKeyDown(LPARAM keyInfo) noexcept {
  return (static_cast<DWORD>(keyInfo) & 0xC0000000u) == 0;
}

// A WM_WINDOWPOSCHANGED worth a report: an insert-after window is given and
// something besides SWP_NOZORDER is in the flags.
constexpr bool IsReportablePosChange(const WINDOWPOS* pos) noexcept {
  return pos != nullptr && pos->hwndInsertAfter != nullptr && (pos->flags & ~UINT{SWP_NOZORDER}) != 0;
}

// Whether size bytes at p can be read without a fault. Wine hands a
// WH_CALLWNDPROC hook the sender's own pointer for a WM_WINDOWPOSCHANGED sent
// from another process (it unpacks the data only for the window procedure),
// and a hook must never fault inside someone else's program.
bool IsReadable(const void* p, SIZE_T size) noexcept;

// A visible window without a parent or owner (GetParent returns the owner of
// a pop-up) that has a minimise box.
bool IsMinimizableTopLevel(HWND window) noexcept;

// WH_GETMESSAGE (code, removal flag, MSG*): the window under a right-button
// release over its minimise button, taken off the queue.
HWND GetMessageTarget(int code, WPARAM removal, const MSG* msg) noexcept;

// WH_CALLWNDPROC (code, sent-by-this-thread flag, CWPSTRUCT*): a visible
// top-level window other than notifyWindow whose position changed at the
// request of another thread.
HWND CallWndProcTarget(int code, WPARAM sentByThisThread, const CWPSTRUCT* call,
                       HWND notifyWindow) noexcept;

// WH_KEYBOARD (code, virtual key, key info): on the first key-down of Enter
// with Ctrl held and Shift and Alt up, the calling thread's active window
// when it is a minimisable top-level window.
HWND KeyboardTarget(int code, WPARAM key, LPARAM keyInfo) noexcept;

}  // namespace brindle
