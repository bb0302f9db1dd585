// Running deskhost.exe as a second invocation would, scratch files, and the
// screen, for the deskhost tests.
#pragma once

#include <windows.h>

#include <atomic>
#include <ostream>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "desk_icons.h"
#include "scratch_dir.h"
#include "deskhost_process.h"
#include "handle.h"
#include "windows_path.h"

struct DeskhostRun {
  DWORD code = STILL_ACTIVE;
  std::string err;
};

// Runs deskhost.exe with args to its end (at most timeoutMs; then it is
// terminated and code stays STILL_ACTIVE), with stderr captured.
inline DeskhostRun RunDeskhost(const std::vector<std::string>& args, DWORD timeoutMs = 20000) {
  DeskhostRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  unique_handle readEnd;
  unique_handle writeEnd;
  if (!CreatePipe(readEnd.put(), writeEnd.put(), &inherit, 0)) return run;
  SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
  const std::string exe = DeskhostExePath();
  std::string line = "\"" + exe + "\"";
  for (const std::string& arg : args) line += " \"" + arg + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = writeEnd.get();
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    run.err = "cannot start " + exe;
    return run;
  }
  unique_handle process(info.hProcess);
  unique_handle thread(info.hThread);
  writeEnd.reset();
  if (WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), 5000);
    return run;
  }
  GetExitCodeProcess(process.get(), &run.code);
  // Only what is in the pipe: a program deskhost started (Wine's desktop,
  // for one) may hold the write end open, so no end of file would come.
  char buffer[4096];
  DWORD available = 0;
  DWORD got = 0;
  while (PeekNamedPipe(readEnd.get(), nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
         ReadFile(readEnd.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
    run.err.append(buffer, got);
  return run;
}


inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
inline int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// For gtest's messages.
inline void PrintTo(const DeskIcon& icon, std::ostream* out) {
  *out << "{\"" << icon.label << "\" at " << icon.x << "," << icon.y << "}";
}
