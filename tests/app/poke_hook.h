// A message hook on another process's thread that records the tray callback
// messages its windows take from their queue: what a running Kelvane.exe
// receives when the program is started a second time.
#pragma once

#include <windows.h>

struct RecordedPoke {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

extern "C" {
// Hooks thread `threadId`; counts start again from 0. False on failure.
BOOL InstallPokeHook(DWORD threadId);
void RemovePokeHook();
// Messages 0x800A taken from the hooked thread's queue so far.
LONG PokeCount();
// The last of them.
RecordedPoke LastPoke();
}
