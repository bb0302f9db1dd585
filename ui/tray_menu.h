// The program's tray menu: its banner, commands, pictures and separators.
#pragma once

#include "bitmap_menu.h"

// The tray menu's transparent colour in its pictures.
constexpr COLORREF kTrayMenuMaskColor = RGB(255, 0, 255);

// Empties `menu` and builds the tray menu in it afresh. False when the popup
// menu or one of its items could not be made.
bool BuildTrayMenu(CBitmapMenu& menu);

// The tray icon's right click: pops `menu` up at the cursor with `frame` as
// owner (its commands arrive at the frame as WM_COMMAND) and returns when it
// is closed. The callback's answer: 1, or 0 when the menu has no handle.
LRESULT ShowTrayMenu(CBitmapMenu& menu, HWND frame) noexcept;
