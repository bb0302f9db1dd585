// The windows held in the tray, listed in a volatile registry key so that a
// program that dies (a crash, a kill) does not leave them hidden for ever:
// the next start shows them again. Volatile keys never reach the disk and
// vanish at log-off, when those windows are gone anyway. Only handles are
// kept, as 32-bit little-endian numbers in one binary value.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// HKEY_CURRENT_USER\<settings key>\HeldWindows
extern const char kHeldWindowsKey[];

// Replaces the list under HKEY_CURRENT_USER\`subkey` (made volatile when it
// does not exist); an empty list removes the key. False when the registry
// refused.
bool StoreHeldWindows(const std::string& subkey, const std::vector<HWND>& windows) noexcept;
// The list as stored; empty when there is none.
std::vector<HWND> ReadHeldWindows(const std::string& subkey);
// Shows again every listed window that still exists and is hidden, without
// waiting for its thread, then removes the list. The number shown.
int RecoverHeldWindows(const std::string& subkey) noexcept;
