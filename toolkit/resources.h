// The program's resources, all from one module: the executable (or the test
// program that carries the same resources).
#pragma once

#include <windows.h>

#include <string>

#include "handle.h"

HINSTANCE ResourceModule() noexcept;

// Empty when the string does not exist.
std::string LoadResourceString(UINT id);
// LoadImageA of a bitmap by id or by name; empty when it does not exist.
// `flags` as LoadImageA's (LR_LOADMAP3DCOLORS, ...).
unique_hbitmap LoadBitmapResource(UINT id, UINT flags = 0) noexcept;
unique_hbitmap LoadBitmapResource(const char* name, UINT flags = 0) noexcept;
// An icon of the given size (0 × 0: the resource's own first size).
unique_hicon LoadIconResource(UINT id, int width = 0, int height = 0) noexcept;
unique_hcursor LoadCursorResource(UINT id) noexcept;
