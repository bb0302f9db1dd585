// Registry values put back as they were, Kelvane.exe started as a child
// process, and the windows of a process, for the application shell's tests.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "handle.h"
#include "windows_path.h"

// A value as the registry holds it.
struct RawValue {
  DWORD type = REG_NONE;
  std::string data;
};

inline std::optional<RawValue> ReadRaw(HKEY root, const std::string& subkey, const char* name) {
  unique_hkey key;
  if (RegOpenKeyExA(root, subkey.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return std::nullopt;
  RawValue value;
  DWORD size = 0;
  if (RegQueryValueExA(key.get(), name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  value.data.resize(size);
  if (RegQueryValueExA(key.get(), name, nullptr, &value.type, reinterpret_cast<BYTE*>(&value.data[0]), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  value.data.resize(size);
  return value;
}

inline bool WriteRaw(HKEY root, const std::string& subkey, const char* name, DWORD type, const std::string& data) {
  unique_hkey key;
  if (RegCreateKeyExA(root, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
      ERROR_SUCCESS)
    return false;
  return RegSetValueExA(key.get(), name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

inline std::string Dword(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }
// A REG_SZ's bytes, terminating zero included.
inline std::string Sz(const std::string& text) { return text + '\0'; }

inline void DeleteRaw(HKEY root, const std::string& subkey, const char* name) {
  unique_hkey key;
  if (RegOpenKeyExA(root, subkey.c_str(), 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
    RegDeleteValueA(key.get(), name);
}

inline bool KeyExists(HKEY root, const std::string& subkey) {
  unique_hkey key;
  return RegOpenKeyExA(root, subkey.c_str(), 0, KEY_QUERY_VALUE, key.put()) == ERROR_SUCCESS;
}

// Puts the values of a key back as they were when this was made, and
// removes the key again if it did not exist (the tests share the prefix's
// real registry with the rest of the run).
class SavedKey {
 public:
  SavedKey(HKEY root, std::string subkey, std::vector<const char*> names)
      : m_root(root), m_subkey(std::move(subkey)), m_existed(KeyExists(m_root, m_subkey)) {
    for (const char* name : names) m_values.push_back({name, ReadRaw(m_root, m_subkey, name)});
  }
  ~SavedKey() {
    for (const auto& [name, value] : m_values) {
      if (value)
        WriteRaw(m_root, m_subkey, name, value->type, value->data);
      else
        DeleteRaw(m_root, m_subkey, name);
    }
    // Fails, as it should, when the key holds anything else by now.
    if (!m_existed) RegDeleteKeyA(m_root, m_subkey.c_str());
  }
  SavedKey(const SavedKey&) = delete;
  SavedKey& operator=(const SavedKey&) = delete;

 private:
  HKEY m_root;
  std::string m_subkey;
  bool m_existed;
  std::vector<std::pair<const char*, std::optional<RawValue>>> m_values;
};

// Kelvane.exe: the environment's KV_KELVANE_EXE when set, else
// <KV_SOURCE_DIR>\dist\win32\Kelvane.exe; empty when neither is set.
inline std::string KelvaneExePath() {
  if (const char* exe = std::getenv("KV_KELVANE_EXE"); exe && *exe) return WindowsPathOf(exe);
  const char* source = std::getenv("KV_SOURCE_DIR");
  if (!source || !*source) return {};
  std::string path = WindowsPathOf(source);
  if (path.back() != '\\') path += '\\';
  return path + "dist\\win32\\Kelvane.exe";
}

inline std::string WindowText(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

inline std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

inline BOOL CALLBACK CollectWindow(HWND window, LPARAM param) noexcept {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (search->pid == 0 || owner == search->pid) {
    try {
      search->found.push_back(window);
    } catch (...) {
      return FALSE;
    }
  }
  return TRUE;
}

// Top-level windows of process `pid` (every process when 0).
inline std::vector<HWND> TopLevelWindows(DWORD pid = 0) {
  WindowSearch search{pid, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline std::vector<HWND> WindowsTitled(const std::string& text, DWORD pid = 0) {
  std::vector<HWND> found;
  for (HWND window : TopLevelWindows(pid))
    if (WindowText(window) == text) found.push_back(window);
  return found;
}

// Polls `done` every 20 ms for at most timeoutMs.
template <class Condition>
bool WaitUntil(Condition done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(20);
  }
}

// Kelvane.exe run from its own directory, as a user would; terminated by the
// destructor if it is still running, so no test leaves one behind.
class KelvaneProcess {
 public:
  KelvaneProcess() {
    const std::string exe = KelvaneExePath();
    const std::string directory = exe.substr(0, exe.find_last_of('\\'));
    std::string line = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &startup,
                        &info))
      return;
    m_process.reset(info.hProcess);
    unique_handle thread(info.hThread);
    m_pid = info.dwProcessId;
  }
  ~KelvaneProcess() {
    if (m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(m_process.get(), 99);
      WaitForSingleObject(m_process.get(), 5000);
    }
  }
  KelvaneProcess(const KelvaneProcess&) = delete;
  KelvaneProcess& operator=(const KelvaneProcess&) = delete;

  bool started() const { return static_cast<bool>(m_process); }
  DWORD pid() const { return m_pid; }

  // The exit code once the process has ended within timeoutMs.
  std::optional<DWORD> WaitForExit(DWORD timeoutMs) const {
    if (WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_process.get(), &code);
    return code;
  }
  bool running() const { return WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT; }

  // The process's main window, once it exists (null after timeoutMs).
  HWND WaitForMainWindow(DWORD timeoutMs = 10000) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          const auto windows = WindowsTitled("Kelvane", m_pid);
          found = windows.empty() ? nullptr : windows.front();
          return found != nullptr || !running();
        },
        timeoutMs);
    return found;
  }

 private:
  unique_handle m_process;
  DWORD m_pid = 0;
};
