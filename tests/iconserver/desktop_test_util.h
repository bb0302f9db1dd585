// A clean layout file, a running stand-in desktop and the registry setting
// the keys depend on, for tests of the desktop server and client.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "desk_icons.h"
#include "desktop_client.h"
#include "deskhost_control.h"
#include "deskhost_process.h"
#include "handle.h"
#include "kelvane_set.h"
#include "platform_win32.h"
#include "quillet.h"
#include "test_thread.h"


// Removes the layout file and what Save may leave beside it.
inline void RemoveLayoutFiles() {
  const std::string path = CKelvaneSet().GetFilePath();
  DeleteFileA(path.c_str());
  DeleteFileA((path + ".new").c_str());
  DeleteFileA((path + ".old").c_str());
  DeleteFileA((path + ".bad").c_str());
  for (int i = 1; i < 10; ++i) DeleteFileA((path + ".bad" + std::to_string(i)).c_str());
}

// A file's bytes; empty when it cannot be read.
inline std::string ReadWholeFileText(const std::string& path) {
  unique_handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return {};
  }
  std::string bytes(GetFileSize(file.get(), nullptr), '\0');
  DWORD got = 0;
  ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  bytes.resize(got);
  return bytes;
}

inline void WriteWholeFileText(const std::string& path, const std::string& bytes) {
  unique_handle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return;
  }
  DWORD put = 0;
  WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
}

inline void SetMultiUser(bool on) {
  unique_hkey key;
  RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
  const DWORD value = on ? 1 : 0;
  RegSetValueExA(key.get(), "EnableMultiUser", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

inline std::string LoginName() {
  char name[256] = {};
  DWORD size = sizeof name;
  GetUserNameA(name, &size);
  return name;
}

// Closes every message box showing text, from a thread of its own, and
// counts them: the box may belong to this process or to the desktop's.
class MessageBoxCloser {
 public:
  explicit MessageBoxCloser(std::string text) : m_text(std::move(text)), m_thread([this] { Run(); }) {}
  ~MessageBoxCloser() {
    m_done = true;
    m_thread.join();
  }
  int closed() const { return m_closed; }

 private:
  static BOOL CALLBACK Visit(HWND window, LPARAM self) noexcept {
    auto* closer = reinterpret_cast<MessageBoxCloser*>(self);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    char text[256] = {};
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    if (closer->m_text == text) {
      PostMessageA(window, WM_COMMAND, IDOK, 0);
      for (int i = 0; i < 200 && IsWindow(window); ++i) Sleep(10);
      ++closer->m_closed;
    }
    return TRUE;
  }
  void Run() {
    while (!m_done) {
      EnumWindows(Visit, reinterpret_cast<LPARAM>(this));
      Sleep(20);
    }
  }

  std::string m_text;
  std::atomic<bool> m_done{false};
  std::atomic<int> m_closed{0};
  TestThread m_thread;
};

inline bool NoHookInstalled() { return GetQuilletHookOwner() == 0; }
