// The windows of trayhooks_target.exe, the application the hooks are tried
// on from another process, and the messages that ask it what it received.
#pragma once

#include <windows.h>

namespace target {

inline constexpr char kClass[] = "KvTrayTarget";
// Each window's title; the child is found under the main window.
inline constexpr char kMain[] = "th-main";            // overlapped, minimise box
inline constexpr char kNoMinBox[] = "th-nominbox";    // caption and system menu only
inline constexpr char kHidden[] = "th-hidden";        // never shown
inline constexpr char kOwnedPopup[] = "th-popup";     // WS_POPUP owned by th-main
inline constexpr char kOwnedOverlapped[] = "th-owned";  // overlapped owned by th-main: GetParent is null
inline constexpr char kChild[] = "th-child";          // child of th-main

// Sent to any of its windows; answered in the target's own thread.
inline constexpr UINT kCount = WM_APP + 1;     // wParam: a Counter; returns its value
inline constexpr UINT kActivate = WM_APP + 2;  // makes this window the foreground window
inline constexpr UINT kReset = WM_APP + 3;     // zeroes every counter
// Another thread of the target sends WM_WINDOWPOSCHANGED to the window in
// wParam; lParam: low word the WINDOWPOS flags, high word the insert-after
// window (an InsertAfter). Returns when that thread is done.
inline constexpr UINT kSendPosChanged = WM_APP + 4;
enum InsertAfter : WORD { kAfterNull, kAfterBottom, kAfterTopmost };

enum Counter : WPARAM {
  kEnterDown,        // WM_KEYDOWN / WM_SYSKEYDOWN of Enter, first press
  kEnterRepeat,      // the same, auto-repeated
  kEnterUp,          // WM_KEYUP / WM_SYSKEYUP of Enter
  kSentinelUp,       // key-up of kSentinelKey: every key sent before it was handled
  kNcRButtonUp,      // WM_NCRBUTTONUP
  kCounters
};

// Ends a sequence of test keys.
inline constexpr WORD kSentinelKey = VK_F8;

}  // namespace target
