// Files and child processes for the tests of the platform checks.
#pragma once

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "handle.h"

inline std::string ThisExePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

inline std::string DirectoryOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

inline std::string TempDirectory() {
  char dir[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, dir);
  std::string result = dir;
  if (!result.empty() && result.back() == '\\') result.pop_back();
  return result;
}

// Empty when the file cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits for `path` to appear (a child writes it by rename, so it is whole).
inline bool WaitForFile(const std::string& path, DWORD timeoutMs) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(50);
  }
  return false;
}

// Runs `commandLine` and waits for it; false if it could not start or hung.
inline bool RunAndWait(const std::string& commandLine, DWORD timeoutMs) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return false;
  unique_handle process(info.hProcess);
  unique_handle thread(info.hThread);
  if (WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0) return true;
  TerminateProcess(process.get(), 1);
  return false;
}
