/*
 * Converts a control command between three forms: the words as typed (the name first, without
 * dashes), a ControlCommand, and the NUL-separated payload. kNames holds each name with its kind
 * and its word count, the name included, and serves parsing, CommandWordCount and the reverse
 * lookup in NameOf. ParseCommandWords checks the count and then each argument; CommandWords
 * rebuilds the words from a struct, and EncodeCommand joins them. DecodeCommand splits a payload
 * and runs it through ParseCommandWords, so the receiving side applies the same checks as the
 * sender. DescribeReply turns the host's reply into a message.
 */
#include "control_command.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

struct CommandName {
  const char* name;
  CommandKind kind;
  std::size_t words;
};

// The count includes the name: "move" takes 4 words, move INDEX X Y.
constexpr CommandName kNames[] = {
    {"dump", CommandKind::dump, 2},       {"scramble", CommandKind::scramble, 2},
    {"move", CommandKind::move, 4},       {"add", CommandKind::add, 4},
    {"remove", CommandKind::remove, 2},   {"autoarrange", CommandKind::autoArrange, 2},
    {"style", CommandKind::style, 2},     {"floor", CommandKind::floor, 2},
    {"quit", CommandKind::quit, 1},
};

const CommandName* FindName(std::string_view name) {
  for (const auto& entry : kNames) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// "?" only for a kind missing from kNames.
const char* NameOf(CommandKind kind) {
  for (const auto& entry : kNames) {
    if (entry.kind == kind) return entry.name;
  }
  return "?";
}

// Whole-word decimal only: strtol alone accepts " 12", "12abc" and "".
bool ParseLong(const std::string& word, long low, long high, long& value) {
  // A leading '-' passes, so negative coordinates parse.
  if (word.empty() || word.front() == ' ' || word.front() == '+') return false;
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(word.c_str(), &end, 10);
  // errno reports values beyond long; low and high then narrow the range to what the caller
  // accepts.
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

bool ParseSeed(const std::string& word, unsigned long& value) {
  // The leading digit keeps "-1" out, which strtoull would wrap to a huge value.
  if (word.empty() || word.front() < '0' || word.front() > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long parsed = std::strtoull(word.c_str(), &end, 10);
  // The cap is the largest 32-bit value, matching the message ParseCommandWords gives.
  if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFull) return false;
  value = static_cast<unsigned long>(parsed);
  return true;
}

constexpr long kMinCoordinate = -32768;
// Signed 16-bit, as LVM_SETITEMPOSITION carries a position.
constexpr long kMaxCoordinate = 32767;

}  // namespace

std::size_t CommandWordCount(std::string_view name) {
  const CommandName* entry = FindName(name);
  return entry ? entry->words : 0;
}

bool ParseCommandWords(const std::vector<std::string>& words, ControlCommand& command, std::string& error) {
  const CommandName* entry = words.empty() ? nullptr : FindName(words[0]);
  if (!entry) {
    error = words.empty() ? "no command" : "unknown command \"" + words[0] + "\"";
    return false;
  }
  const std::string name = std::string("--") + entry->name;
  // Example: {"move", "3", "10"} gives "--move takes 3 argument(s)".
  if (words.size() != entry->words) {
    error = name + " takes " + std::to_string(entry->words - 1) + " argument(s)";
    return false;
  }
  ControlCommand parsed;
  parsed.kind = entry->kind;
  // position(2) reads words 2 and 3. Both lambdas write straight into parsed and set error when
  // they fail.
  const auto position = [&](std::size_t at) {
    if (ParseLong(words[at], kMinCoordinate, kMaxCoordinate, parsed.x) &&
        ParseLong(words[at + 1], kMinCoordinate, kMaxCoordinate, parsed.y))
      return true;
    error = name + ": a position is two integers from -32768 to 32767";
    return false;
  };
  const auto index = [&]() {
    // Only negative and non-numeric indexes are refused here; no icon count is known at this
    // point.
    if (ParseLong(words[1], 0, LONG_MAX, parsed.index)) return true;
    error = name + ": \"" + words[1] + "\" is not an icon index";
    return false;
  };
  switch (entry->kind) {
    case CommandKind::dump:
    case CommandKind::style:
    case CommandKind::floor:
      // A file name must not be empty; the label of add is taken as it is, empty included.
      if (words[1].empty()) {
        error = name + " needs a file name";
        return false;
      }
      parsed.text = words[1];
      break;
    case CommandKind::scramble:
      if (!ParseSeed(words[1], parsed.seed)) {
        error = name + ": the seed is an integer from 0 to 4294967295";
        return false;
      }
      break;
    case CommandKind::move:
      if (!index() || !position(2)) return false;
      break;
    case CommandKind::add:
      parsed.text = words[1];
      if (!position(2)) return false;
      break;
    case CommandKind::remove:
      if (!index()) return false;
      break;
    case CommandKind::autoArrange:
      if (words[1] != "on" && words[1] != "off") {
        error = name + " takes on or off";
        return false;
      }
      parsed.on = words[1] == "on";
      break;
    case CommandKind::quit:
      break;
  }
  // command is written only on success, so a failure leaves the caller's command untouched.
  command = std::move(parsed);
  return true;
}

std::vector<std::string> CommandWords(const ControlCommand& command) {
  std::vector<std::string> words{NameOf(command.kind)};
  switch (command.kind) {
    case CommandKind::dump:
    case CommandKind::style:
    case CommandKind::floor:
      words.push_back(command.text);
      break;
    case CommandKind::scramble:
      words.push_back(std::to_string(command.seed));
      break;
    case CommandKind::move:
      // Example: moving icon 3 to (10, 20) gives {"move", "3", "10", "20"}.
      words.insert(words.end(), {std::to_string(command.index), std::to_string(command.x), std::to_string(command.y)});
      break;
    case CommandKind::add:
      words.insert(words.end(), {command.text, std::to_string(command.x), std::to_string(command.y)});
      break;
    case CommandKind::remove:
      words.push_back(std::to_string(command.index));
      break;
    case CommandKind::autoArrange:
      words.push_back(command.on ? "on" : "off");
      break;
    case CommandKind::quit:
      break;
  }
  return words;
}

bool EncodeCommand(const ControlCommand& command, std::string& payload) {
  payload.clear();
  for (const std::string& word : CommandWords(command)) {
    // Only text can hold a NUL; if it were let through, decoding would split it into extra words.
    if (word.find('\0') != std::string::npos) return false;
    // A separator goes only between words: {"move", "3", "10", "20"} becomes "move\03\010\020"
    // with no trailing NUL, and quit becomes just "quit".
    if (!payload.empty()) payload += '\0';
    payload += word;
  }
  return true;
}

bool DecodeCommand(std::string_view payload, ControlCommand& command) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nul = payload.find('\0', start);
    // The last piece runs to the end of the payload. Two NULs in a row give an empty word, and an
    // empty payload gives one empty word, which FindName refuses.
    words.emplace_back(payload.substr(start, nul == std::string_view::npos ? payload.npos : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  std::string error;
  // The reason is dropped; the caller learns only success or failure.
  return ParseCommandWords(words, command, error);
}

std::string DescribeReply(HostReply reply, const ControlCommand& command) {
  const std::string name = std::string("--") + NameOf(command.kind);
  switch (reply) {
    case HostReply::ok:
      return name + ": done";
    case HostReply::badCommand:
      return name + ": the host did not understand the command";
    case HostReply::noSuchIcon:
      return name + ": there is no icon " + std::to_string(command.index);
    case HostReply::listViewFailed:
      return name + ": the list view refused the change";
    case HostReply::cannotWrite:
      return name + ": the host could not write " + command.text;
  }
  // Any value outside the enumerators, including 0 from a window that did not handle the message.
  return name + ": no answer from the host (is the window a deskhost?)";
}
