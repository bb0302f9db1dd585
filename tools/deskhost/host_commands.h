// The host's side of the control channel: carries out one command on its
// icon view, in the view's thread.
#pragma once

#include <windows.h>

#include "control_command.h"

// quit only posts WM_QUIT: the answer still reaches the sender.
HostReply RunCommand(HWND listView, const ControlCommand& command);
