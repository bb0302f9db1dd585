#include "settings.h"

#include <windows.h>

#include <string>

#include "handle.h"
#include "paths.h"
#include "platform_win32.h"
#include "registry.h"

namespace {

// kSettingsKey is the layout store's: the desktop server reads
// "EnableMultiUser" there itself, so both must name the same key.
bool ReadFlag(const char* name) {
  unique_hkey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS) {
    return false;
  }
  return type == REG_DWORD && size == sizeof value && value != 0;
}

void WriteFlag(const char* name, bool on) {
  unique_hkey key;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      key.put(), &disposition) != ERROR_SUCCESS) {
    return;
  }
  const DWORD value = on ? 1 : 0;
  RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Windows splits an unquoted command at its first blank and tries the
// pieces: "C:\Program Files\..." would start C:\Program.exe if one exists.
std::string RunCommandFor(const std::string& exePath) {
  const bool quoted = exePath.size() >= 2 && exePath.front() == '"' && exePath.back() == '"';
  if (quoted || exePath.find_first_of(" \t") == std::string::npos) return exePath;
  return '"' + exePath + '"';
}

}  // namespace

bool GetRestoreAtDisplayChange() { return ReadFlag("RestoreAtDisplayChange"); }
void SetRestoreAtDisplayChange(bool on) { WriteFlag("RestoreAtDisplayChange", on); }
bool GetEnableTraySaver() { return ReadFlag("EnableTraySaver"); }
void SetEnableTraySaver(bool on) { WriteFlag("EnableTraySaver", on); }
bool GetEnableMultiUser() { return ReadFlag("EnableMultiUser"); }
void SetEnableMultiUser(bool on) { WriteFlag("EnableMultiUser", on); }

bool GetLaunchAtStartup() {
  // Read access only: an account that may not write HKEY_LOCAL_MACHINE still
  // sees whether the program starts with Windows.
  CRegistry registry;
  registry.Connect(HKEY_LOCAL_MACHINE);
  registry.Open(kRunKey, KEY_QUERY_VALUE);
  std::string value;
  return registry.QueryValue(kLaunchValueName, value);
}

void SetLaunchAtStartup(bool on) {
  CRegistry registry;
  registry.Connect(HKEY_LOCAL_MACHINE);
  registry.Open(kRunKey, KEY_ALL_ACCESS);
  if (on) {
    std::string exePath;
    GetExePath(exePath);
    registry.SetValue(kLaunchValueName, RunCommandFor(exePath).c_str());
  } else {
    registry.DeleteValue(kLaunchValueName);
  }
}
