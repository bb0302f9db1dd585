// The cost of the list-view messages a desktop server sends, measured in the
// view's own thread, as JSON: {"icons":N,"readMs":R,"moveMs":M,"repaintMs":P}.
#pragma once

#include <windows.h>

#include <string>

// Reads every label and position once, moves every icon one pixel to the
// right (moving to where an icon already is costs nothing), paints, and
// puts the icons back; only the first three steps are timed.
std::string MeasureFloor(HWND listView);
