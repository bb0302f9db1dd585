// How kvz fails: every failure is one message for stderr and an exit code.
#pragma once

#include <stdexcept>
#include <string>

enum KvzExit : int {
  kExitOk = 0,
  kExitBadData = 1,   // a file is missing, unreadable, damaged or invalid, or a write failed
  kExitUsage = 2,     // the command line is wrong
  kExitInternal = 3,  // out of memory, or a fault of kvz itself
};

class KvzError : public std::runtime_error {
 public:
  explicit KvzError(const std::string& message, KvzExit exitCode = kExitBadData)
      : std::runtime_error(message), m_exitCode(exitCode) {}

  KvzExit ExitCode() const noexcept { return m_exitCode; }

 private:
  KvzExit m_exitCode;
};
