// Bitmap resources of the program with the system's colours put into their
// colour tables, as the menus and toolbars of Windows 95 show them.
#pragma once

#include <windows.h>

#include "handle.h"

// Bitmap resource `id` with the toolbar colour mapping: the colour-table
// entries black, dark grey, light grey and white become button text,
// shadow, face and highlight. Bitmaps without a colour table keep their
// colours. Empty when the resource is missing or malformed.
unique_hbitmap LoadSysColorBitmap(UINT id) noexcept;

// Bitmap resource `id` stretched to (x, y, width, height) of `dc` in the
// current stretch mode, with LR_LOADMAP3DCOLORS's mapping (the colour-table
// entries 128, 192 and 223 grey become 3D shadow, face and light), straight
// from the resource: no bitmap is made. False when the resource is missing
// or malformed.
bool StretchBitmapResource(HDC dc, UINT id, int x, int y, int width, int height) noexcept;
