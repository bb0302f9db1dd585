// The stand-in desktop itself: one GUI thread that owns the desktop windows
// and takes messages with an ordinary GetMessage loop, so that a
// WH_GETMESSAGE hook set on it from another process loads its DLL here.
#pragma once

#include "command_line.h"

// Runs until --quit or WM_CLOSE; returns the exit code. Failures to start
// are reported on stderr.
int RunHost(const HostOptions& options);
