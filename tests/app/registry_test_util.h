// Scratch registry keys for tests: unique per process and per key, deleted
// with everything below them.
#pragma once

#include <windows.h>
#include <shlwapi.h>

#include <string>

#include "handle.h"

// A name no other test process uses at the same time.
inline std::string UniqueName(const std::string& prefix, const std::string& suffix = "") {
  static int counter = 0;
  // Wine hands out process ids again soon: the time tells runs apart.
  return prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-" +
         std::to_string(++counter) + suffix;
}

class ScratchKey {
 public:
  // A new key of the current user below Software\KelvaneTest, named after
  // the process and a counter; the parent goes when it is empty.
  ScratchKey() : ScratchKey(HKEY_CURRENT_USER, "Software\\KelvaneTest", UniqueName(""), true) {}

  // The key `leaf` below `parent` of `root`, made now and deleted at the end.
  ScratchKey(HKEY root, std::string parent, std::string leaf, bool removeEmptyParent = false)
      : m_root(root), m_parent(std::move(parent)), m_removeParent(removeEmptyParent) {
    m_path = m_parent + "\\" + leaf;
    HKEY key = nullptr;
    if (RegCreateKeyExA(m_root, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
      m_key.reset(key);
  }
  ~ScratchKey() {
    m_key.reset();
    SHDeleteKeyA(m_root, m_path.c_str());
    // Fails while other tests still hold keys there; the last one removes it.
    if (m_removeParent) RegDeleteKeyA(m_root, m_parent.c_str());
  }
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;

  HKEY get() const { return m_key.get(); }
  const std::string& path() const { return m_path; }

  // Writes raw bytes as a value of `subkey` ("" for this key), creating it.
  bool Set(const std::string& subkey, const char* name, DWORD type, const void* data, DWORD size) const {
    HKEY key = nullptr;
    if (RegCreateKeyExA(m_key.get(), subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return false;
    unique_hkey owner(key);
    return RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
  }
  bool SetText(const std::string& subkey, const char* name, const std::string& text, DWORD type = REG_SZ) const {
    return Set(subkey, name, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }

 private:
  HKEY m_root;
  std::string m_parent;
  bool m_removeParent;
  std::string m_path;
  unique_hkey m_key;
};

// Whether `key` is still an open handle of this process.
inline bool IsOpenKey(HKEY key) {
  return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr) != ERROR_INVALID_HANDLE;
}
