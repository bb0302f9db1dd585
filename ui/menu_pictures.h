// Drawing helpers of the owner-drawn menu: its font and the embossed look of
// a greyed picture. Plain GDI of Windows 95.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "handle.h"

// The font of menus (SPI_GETNONCLIENTMETRICS); empty when the system gives
// none.
unique_hfont CreateMenuFont() noexcept;
// tmAveCharWidth of the menu font on the screen.
int MenuAverageCharWidth() noexcept;

// Image `index` of `images` (width × height) embossed at (x, y) on a
// button-face background: its pixels that are neither transparent, button
// face nor button highlight form a shape painted in button highlight one
// pixel right and down, then in button shadow at (x, y).
void DrawEmbossedImage(HDC dc, HIMAGELIST images, int index, int x, int y, int width, int height) noexcept;
