#include "browser_command.h"

bool BuildBrowserCommandLine(std::string_view command, std::string_view target,
                             std::string& commandLine) {
  commandLine.clear();
  // A quote inside the target would end our quoting and let the rest of the
  // target pass as further arguments.
  if (target.find('"') != std::string_view::npos) return false;

  std::size_t cut = command.find("\"%1\"");
  if (cut == std::string_view::npos) cut = command.find("%1");
  std::string_view program = command.substr(0, cut);

  // Unquoted, a path such as C:\Program Files\... reaches the browser as
  // several arguments.
  bool quote = target.find_first_of(" \t") != std::string_view::npos;
  std::size_t length = program.size() + 1 + target.size() + (quote ? 2 : 0);
  if (length >= kCommandLineCapacity) return false;

  commandLine.reserve(length);
  commandLine.append(program).append(1, ' ');
  if (quote) commandLine.append(1, '"');
  commandLine.append(target);
  if (quote) commandLine.append(1, '"');
  return true;
}
