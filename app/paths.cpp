#include "paths.h"

#include "registry.h"

namespace {

std::string g_startDirectory;

// Reads only: a limited account may read the registration though it cannot
// open the key for writing.
std::string RegisteredValue(const char* name) {
  CRegistry registry;
  registry.Connect(HKEY_LOCAL_MACHINE);
  registry.Open(kAppPathsKey, KEY_QUERY_VALUE);
  std::string value;
  registry.QueryValue(name, value);
  return value;
}

// Double-byte code pages put 0x5C as a second byte ("\x95\x5C" in 932), so
// the last byte alone does not tell: walk the characters from the start.
bool EndsWithBackslash(const std::string& path, UINT codePage) {
  bool last = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      ++i;
      last = false;
    } else {
      last = path[i] == '\\';
    }
  }
  return last;
}

}  // namespace

void SetStartDirectory(const std::string& directory) { g_startDirectory = directory; }

const std::string& GetStartDirectory() noexcept { return g_startDirectory; }

void AddBackslash(std::string& path, UINT codePage) {
  if (!path.empty() && !EndsWithBackslash(path, codePage)) path += '\\';
}

void GetLayoutFilePath(std::string& path) {
  char buffer[256] = {};
  const UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
  // A directory that did not fit leaves the buffer undefined: none at all.
  path.assign(buffer, length < sizeof buffer ? length : 0);
  AddBackslash(path);
  path += "Kelvane.cfg";
}

void GetExePath(std::string& path) {
  path = RegisteredValue("");
  if (!path.empty()) return;
  path = g_startDirectory;
  AddBackslash(path);
  path += "Kelvane.exe";
}

void GetHelpFilePath(std::string& path) {
  path = RegisteredValue("Path");
  if (path.empty()) path = g_startDirectory;
  AddBackslash(path);
  path += "Help";
  AddBackslash(path);
  path += "Help.htm";
}
