/*
 * Maps a Unix path to Wine's Z: drive with backslashes, and finds deskhost.exe from one of two
 * environment variables.
 */
#include "windows_path.h"

#include <cstdlib>

std::string WindowsPathOf(const std::string& path) {
  if (path.empty() || path.front() != '/') return path;
  std::string windows = "Z:" + path;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

std::string DeskhostExePath() {
  if (const char* exe = std::getenv("KV_DESKHOST_EXE"); exe && *exe) return WindowsPathOf(exe);
  const char* source = std::getenv("KV_SOURCE_DIR");
  if (!source || !*source) return {};
  std::string path = WindowsPathOf(source);
  // path is non-empty here; a separator is added only when missing.
  if (path.back() != '\\' && path.back() != '/') path += '\\';
  return path + "dist\\win32\\deskhost.exe";
}
