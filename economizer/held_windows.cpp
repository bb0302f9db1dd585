#include "held_windows.h"

#include "handle.h"
#include "platform_win32.h"

const char kHeldWindowsKey[] = "Software\\Tarnley Works\\Kelvane\\HeldWindows";
static_assert(sizeof kHeldWindowsKey == sizeof kSettingsKey + sizeof "\\HeldWindows" - 1,
              "the list lives under the settings key");

namespace {

constexpr char kValueName[] = "Windows";

}  // namespace

bool StoreHeldWindows(const std::string& subkey, const std::vector<HWND>& windows) noexcept {
  if (windows.empty()) {
    const LONG result = RegDeleteKeyA(HKEY_CURRENT_USER, subkey.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
  }
  try {
    std::string bytes;
    for (HWND window : windows) {
      const auto value = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window));
      for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    unique_hkey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS)
      return false;
    return RegSetValueExA(key.get(), kValueName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
  } catch (...) {
    return false;
  }
}

std::vector<HWND> ReadHeldWindows(const std::string& subkey) {
  std::vector<HWND> windows;
  unique_hkey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
    return windows;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key.get(), kValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY)
    return windows;
  std::string bytes(size, '\0');
  if (size == 0 || RegQueryValueExA(key.get(), kValueName, nullptr, &type, reinterpret_cast<BYTE*>(&bytes[0]),
                                    &size) != ERROR_SUCCESS)
    return windows;
  for (DWORD at = 0; at + 4 <= size; at += 4) {
    DWORD value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<BYTE>(bytes[at + i]);
    windows.push_back(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(value)));
  }
  return windows;
}

int RecoverHeldWindows(const std::string& subkey) noexcept {
  int shown = 0;
  try {
    for (HWND window : ReadHeldWindows(subkey)) {
      // A window made visible since, by its program or the user, is left
      // where it is; ShowWindowAsync, because its thread may be hung.
      if (window != nullptr && IsWindow(window) && !IsWindowVisible(window)) {
        ShowWindowAsync(window, SW_SHOW);
        ++shown;
      }
    }
  } catch (...) {
  }
  StoreHeldWindows(subkey, {});
  return shown;
}
