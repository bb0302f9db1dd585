#include "held_windows.h"

#include "handle.h"
#include "platform_win32.h"

const char kHeldWindowsKey[] = "Software\\Tarnley Works\\Kelvane\\HeldWindows";
static_assert(sizeof kHeldWindowsKey == sizeof kSettingsKey + sizeof "\\HeldWindows" - 1,
              "the list lives under the settings key");

namespace {

constexpr char kValueName[] = "Windows";
// A window and its "TApplication" window each, 4 bytes apiece: no list of
// ours is longer.
constexpr DWORD kMaxListBytes = kMaxHeldWindows * 2 * 4;

// RegDeleteKeyA takes what is under a key along only on 95, 98 and Me; NT
// refuses a key that has subkeys. Deepest first, one key at a time; stops at
// a key that stays.
bool DeleteKeyTree(const std::string& subkey) noexcept {
  try {
    std::string path = subkey;
    for (;;) {
      char child[256] = {};  // the longest key name, 255 characters
      DWORD length = sizeof child;
      unique_hkey key;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, key.put()) == ERROR_SUCCESS &&
          RegEnumKeyExA(key.get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        path += '\\';
        path.append(child, length);
        continue;
      }
      key.reset();
      const LONG result = RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
      if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) return false;
      if (path.size() <= subkey.size()) return true;
      path.resize(path.find_last_of('\\'));
    }
  } catch (...) {
    return false;
  }
}

// The list goes first, so that a key that stays lists nothing.
bool RemoveList(const std::string& subkey) noexcept {
  unique_hkey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
    RegDeleteValueA(key.get(), kValueName);
  key.reset();
  return DeleteKeyTree(subkey);
}

}  // namespace

bool StoreHeldWindows(const std::string& subkey, const std::vector<HWND>& windows) noexcept {
  if (windows.empty()) return RemoveList(subkey);
  try {
    std::string bytes;
    for (HWND window : windows) {
      const auto value = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window));
      for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    // The keys above are made to last first: made along with the list, they
    // would be volatile too, and so would the settings beside it.
    const size_t split = subkey.find_last_of('\\');
    unique_hkey parent;
    unique_hkey key;
    if (split == std::string::npos ||
        RegCreateKeyExA(HKEY_CURRENT_USER, subkey.substr(0, split).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_CREATE_SUB_KEY, nullptr, parent.put(), nullptr) != ERROR_SUCCESS ||
        RegCreateKeyExA(parent.get(), subkey.c_str() + split + 1, 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE,
                        nullptr, key.put(), nullptr) != ERROR_SUCCESS)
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
  // Read no more than this program writes: a longer list (ERROR_MORE_DATA),
  // or one of another type or size, is not ours.
  BYTE bytes[kMaxListBytes];
  DWORD type = 0;
  DWORD size = sizeof bytes;
  if (RegQueryValueExA(key.get(), kValueName, nullptr, &type, bytes, &size) != ERROR_SUCCESS || type != REG_BINARY ||
      size % 4 != 0)
    return windows;
  for (DWORD at = 0; at < size; at += 4) {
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
