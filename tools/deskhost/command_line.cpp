/*
 * Turns deskhost's argument list into a CommandLine: help, a command for a running host, host
 * options, or the lone --autoarrange that may go either way. A leading "--name" known to
 * CommandWordCount sends the whole list, with the dashes stripped from its first word, through
 * ParseCommandWords, which only checks it; every other list is read as host options. parsed is
 * reset first, so after a failure it holds the defaults plus any options read before the error.
 */
#include "command_line.h"

#include <cerrno>
#include <cstdlib>

#include "control_command.h"

const char kUsage[] =
    "usage: deskhost [--host] [--icons N | --layout FILE.json] [--autoarrange on|off] [--label-prefix P]\n"
    "         starts the stand-in desktop (24 generated icons by default)\n"
    "       deskhost --dump FILE | --scramble SEED | --move INDEX X Y | --add LABEL X Y | --remove INDEX\n"
    "                | --autoarrange on|off | --style FILE | --floor FILE | --quit\n"
    "         has the running desktop carry out one command; a lone --autoarrange starts a desktop\n"
    "         when none is running\n"
    "--label-prefix replaces \"Icon \" in the numbered labels; --host always starts a desktop.\n";

namespace {

bool ParseCount(const std::string& word, std::size_t& count) {
  // The leading digit is required because strtoull skips leading spaces and accepts a minus sign,
  // turning "-1" into a huge value.
  if (word.empty() || word.front() < '0' || word.front() > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(word.c_str(), &end, 10);
  // A nonzero end character refuses trailing text such as "12x"; errno catches values too large
  // for strtoull.
  if (errno != 0 || *end != '\0' || value > kMaxIcons) return false;
  count = static_cast<std::size_t>(value);
  return true;
}

bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error) {
  bool iconsGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--host") continue;
    const bool takesValue =
        option == "--icons" || option == "--layout" || option == "--autoarrange" || option == "--label-prefix";
    if (!takesValue) {
      // A command name such as --move among host options gets a message saying it goes alone, not
      // "unknown option"; rfind("--", 0) == 0 tests for the prefix.
      error = CommandWordCount(option.substr(option.rfind("--", 0) == 0 ? 2 : 0)) > 0
                  ? option + " is a command for a running host and goes alone"
                  : "unknown option " + option;
      return false;
    }
    // Each option but --host takes exactly one value, so an option as the last word fails here.
    if (i + 1 >= args.size()) {
      error = option + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    if (option == "--icons") {
      if (!ParseCount(value, options.icons)) {
        error = "--icons takes a count from 0 to " + std::to_string(kMaxIcons);
        return false;
      }
      iconsGiven = true;
    } else if (option == "--layout") {
      options.layoutFile = value;
    } else if (option == "--autoarrange") {
      if (value != "on" && value != "off") {
        error = "--autoarrange takes on or off";
        return false;
      }
      options.autoArrange = value == "on";
    } else {
      options.labelPrefix = value;
    }
  }
  // Checked after the loop, so the order of the two options does not matter; iconsGiven is needed
  // because icons already holds 24 by default.
  if (iconsGiven && !options.layoutFile.empty()) {
    error = "--icons and --layout exclude each other";
    return false;
  }
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& parsed, std::string& error) {
  parsed = CommandLine{};
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "/?")) {
    parsed.mode = CommandLine::Mode::help;
    return true;
  }
  const bool lead = !args.empty() && args[0].rfind("--", 0) == 0;
  const std::string name = lead ? args[0].substr(2) : std::string();
  // autoarrange is left out here because, alone with its value, it may start a host instead.
  if (lead && CommandWordCount(name) > 0 && name != "autoarrange") {
    parsed.mode = CommandLine::Mode::control;
    parsed.controlWords.assign(args.begin(), args.end());
    parsed.controlWords[0] = name;
    ControlCommand command;
    // command is thrown away: parsing only validates, and the words themselves are what gets kept.
    return ParseCommandWords(parsed.controlWords, command, error);
  }
  if (!ParseHostOptions(args, parsed.host, error)) return false;
  // Example: {"--autoarrange", "on"} passes ParseHostOptions, setting autoArrange, and then
  // becomes hostOrControl with controlWords {"autoarrange", "on"}; with any further option it
  // stays host mode.
  if (args.size() == 2 && name == "autoarrange") {
    parsed.mode = CommandLine::Mode::hostOrControl;
    parsed.controlWords = {name, args[1]};
  }
  return true;
}
