// deskhost's command line: either host options or one control command.
//   deskhost [--host] [--icons N | --layout FILE.json] [--autoarrange on|off] [--label-prefix P]
//   deskhost --dump FILE | --scramble SEED | --move INDEX X Y | --add LABEL X Y
//            | --remove INDEX | --autoarrange on|off | --style FILE | --floor FILE | --quit
// A lone "--autoarrange on|off" addresses a running host if there is one and
// starts a host otherwise; --host always starts one. Portable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct HostOptions {
  std::size_t icons = 24;
  std::string layoutFile;  // when set, the icons come from it instead
  bool autoArrange = false;
  std::string labelPrefix = "Icon ";
};

struct CommandLine {
  enum class Mode { host, control, hostOrControl, help } mode = Mode::host;
  HostOptions host;
  std::vector<std::string> controlWords;  // without "--"
};

inline constexpr std::size_t kMaxIcons = 100000;

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& parsed, std::string& error);

extern const char kUsage[];
