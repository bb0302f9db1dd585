// The host's own operations on its icon view, in the view's thread, with the
// same ANSI messages a desktop server sends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "desk_icons.h"

int IconCount(HWND listView);

// Appends the icons with redraw off: inserting into a visible view under
// Wine costs about 9 ms an item, with redraw off next to nothing. Positions
// are not set here: redraw coming back lays the items out again.
bool InsertIcons(HWND listView, const std::vector<DeskIcon>& icons);

// LVM_SETITEMPOSITION for every icon, in list order, with redraw off. Only
// after the view's first paint: that paint lays every item out afresh.
bool PlaceIcons(HWND listView, const std::vector<DeskIcon>& icons);

bool MoveIcon(HWND listView, int index, int x, int y);
bool AddIcon(HWND listView, const std::string& label, int x, int y);
bool RemoveIcon(HWND listView, int index);

// The label of any length (LVM_GETITEMTEXTA truncates to the buffer given).
std::string IconLabel(HWND listView, int index);
std::vector<DeskIcon> ReadIcons(HWND listView);

// Toggles LVS_AUTOARRANGE through the window style, as a desktop server does.
void SetAutoArrange(HWND listView, bool on);
