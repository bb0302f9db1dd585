// Which family of Windows the program runs on, for the few places that must
// act differently. One test for all of them.
#pragma once

#include <windows.h>

// Windows 95, 98 and Me set the high bit of GetVersion; NT clears it. Chosen
// by the platform, never by an error code: on these systems some functions
// exist as stubs, and a stub's error code is no promise.
inline bool IsWindows9x() noexcept { return (GetVersion() & 0x80000000u) != 0; }
