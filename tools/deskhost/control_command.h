// What a second deskhost invocation asks of the running host. A command
// travels as its command-line words without the dashes ("move", "3", "10",
// "20"), separated by NUL bytes, in one WM_COPYDATA; the host answers with a
// HostReply as the message's result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class CommandKind { dump, scramble, move, add, remove, autoArrange, style, floor, quit };

struct ControlCommand {
  CommandKind kind = CommandKind::quit;
  std::string text;         // the file of dump, style and floor; the label of add
  long index = 0;           // move, remove
  long x = 0;               // move, add
  long y = 0;
  unsigned long seed = 0;   // scramble
  bool on = false;          // autoArrange
};

// WM_COPYDATA's dwData of a command, so that stray copies are refused.
inline constexpr unsigned long kCommandTag = 0x4B444843ul;

// What the host answers; 0 (no answer) means the window is not a deskhost.
enum class HostReply : long {
  ok = 1,
  badCommand = 2,      // the payload does not decode
  noSuchIcon = 3,      // index out of range
  listViewFailed = 4,  // the list view refused the change
  cannotWrite = 5,     // the result file could not be written
};

// True when words (the name first, without "--") make one command; else
// error says what is wrong. Numbers are decimal; positions are signed 16-bit
// as LVM_SETITEMPOSITION carries them.
bool ParseCommandWords(const std::vector<std::string>& words, ControlCommand& command, std::string& error);

// The number of words a command named name takes, name included; 0 for a
// name that is no command.
std::size_t CommandWordCount(std::string_view name);

std::vector<std::string> CommandWords(const ControlCommand& command);

// False when a word holds a NUL byte, which the encoding cannot carry.
bool EncodeCommand(const ControlCommand& command, std::string& payload);
bool DecodeCommand(std::string_view payload, ControlCommand& command);

// For people: what went wrong, given the host's answer.
std::string DescribeReply(HostReply reply, const ControlCommand& command);
