// The windows held in the tray, listed in a volatile registry key so that a
// program that dies (a crash, a kill) does not leave them hidden for ever:
// the next start shows them again. Volatile keys never reach the disk and
// vanish at log-off, when those windows are gone anyway. Only handles are
// kept, as 32-bit little-endian numbers in one binary value.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// The most windows held in the tray at once. 64 icons, 16 pixels and their
// spacing each, are wider than a whole 1024-pixel screen: more than that
// nobody could pick out, and each costs the shell an icon of its own from the
// small system-wide resource heaps of 95, 98 and Me. It bounds the list too.
inline constexpr std::size_t kMaxHeldWindows = 64;

// HKEY_CURRENT_USER\<settings key>\HeldWindows
extern const char kHeldWindowsKey[];

// Replaces the list under HKEY_CURRENT_USER\`subkey` (made volatile when it
// does not exist); an empty list removes the key and whatever is under it.
// False when the registry refused.
bool StoreHeldWindows(const std::string& subkey, const std::vector<HWND>& windows) noexcept;
// The list as stored; empty when there is none, or when it is none that
// this program writes (more than kMaxHeldWindows windows with their
// "TApplication" windows, another type, a size that is no whole number of
// handles).
std::vector<HWND> ReadHeldWindows(const std::string& subkey);
// Shows again every listed window that still exists and is hidden, without
// waiting for its thread, then removes the list. The number shown.
int RecoverHeldWindows(const std::string& subkey) noexcept;
