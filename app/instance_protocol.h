// How other processes reach the running instance: by the main window's text,
// the tray callback message and the registered close message.
#pragma once

#include <windows.h>

// Held by the running instance from its first step: two starts at the same
// instant would otherwise both find no window and both go on. Per session,
// like the program.
inline constexpr char kInstanceMutexName[] = "Kelvane.Instance";

// The main window's exact text: a second start looks for it.
inline constexpr char kWindowName[] = "Kelvane";

// The callback message of every tray icon of the program (WM_APP + 10).
inline constexpr UINT kTrayCallbackMessage = 0x800A;
// The id of the program's own tray icon.
inline constexpr UINT kMainTrayIconId = 128;

// Posted to the main window by nobody in this program: an outside program's
// way to make it quit cleanly.
inline constexpr char kCloseMessageName[] = "Kelvane_Close_Message";
