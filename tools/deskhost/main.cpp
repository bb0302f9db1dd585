// deskhost: a stand-in shell desktop for Wine, and the client of its
// control channel (see command_line.h).
//
// A console program on purpose: the second invocation must print its errors,
// and a GUI program has no stderr on Windows before XP's AttachConsole.
// Under Wine a console program opens no window, and the host never writes
// to the console unless it fails to start.
#include <cstdio>
#include <exception>

#include "command_line.h"
#include "deskhost_control.h"
#include "host.h"

namespace {

int Control(const std::vector<std::string>& words) {
  std::string error;
  if (SendDeskhostCommand(words, &error)) return 0;
  std::fprintf(stderr, "deskhost: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
      std::fprintf(stderr, "deskhost: %s\n%s", error.c_str(), kUsage);
      return 2;
    }
    switch (line.mode) {
      case CommandLine::Mode::help:
        std::fputs(kUsage, stdout);
        return 0;
      case CommandLine::Mode::control:
        return Control(line.controlWords);
      case CommandLine::Mode::hostOrControl:
        if (FindDeskhost()) return Control(line.controlWords);
        return RunHost(line.host);
      case CommandLine::Mode::host:
        return RunHost(line.host);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "deskhost: %s\n", e.what());
  }
  return 3;
}
