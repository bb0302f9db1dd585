// Talks to a running deskhost without going through the desktop server:
// every call sends one WM_COPYDATA to the host's Progman window and returns
// when the host has carried the command out. Each returns false with a
// message in *error (when error is given) if no host answers or the command
// fails. host nullptr means the running deskhost found by FindDeskhost.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control_command.h"
#include "desk_icons.h"

// The Progman window of a deskhost that takes commands, or nullptr. A host
// still putting its icons in place is waited for, up to waitMs.
HWND FindDeskhost(DWORD waitMs = 0);

// File names are made absolute first: the host has its own current folder.
bool SendDeskhostCommand(const ControlCommand& command, std::string* error, HWND host = nullptr);
// words as on the command line without "--": {"move", "3", "10", "20"}.
bool SendDeskhostCommand(const std::vector<std::string>& words, std::string* error, HWND host = nullptr);

// Every icon in list order; labels are windows-1252 bytes.
bool DeskhostReadIcons(std::vector<DeskIcon>& icons, std::string* error, HWND host = nullptr);
bool DeskhostScramble(std::uint32_t seed, std::string* error, HWND host = nullptr);
bool DeskhostMove(long index, int x, int y, std::string* error, HWND host = nullptr);
bool DeskhostAdd(const std::string& label, int x, int y, std::string* error, HWND host = nullptr);
bool DeskhostRemove(long index, std::string* error, HWND host = nullptr);
bool DeskhostSetAutoArrange(bool on, std::string* error, HWND host = nullptr);
// GWL_STYLE of the list view, as the host's thread reads it.
bool DeskhostReadStyle(DWORD& style, std::string* error, HWND host = nullptr);

// Costs of the list-view messages themselves, measured in the host's thread
// with no hook in the way: the floor under any desktop server's figures.
struct DeskhostFloor {
  long icons = 0;
  double readMs = 0;     // LVM_GETITEMTEXTA and LVM_GETITEMPOSITION of every icon
  double moveMs = 0;     // LVM_SETITEMPOSITION of every icon
  double repaintMs = 0;  // the repaint those moves cause, which comes later
};
bool DeskhostReadFloor(DeskhostFloor& floor, std::string* error, HWND host = nullptr);

bool DeskhostQuit(std::string* error, HWND host = nullptr);
