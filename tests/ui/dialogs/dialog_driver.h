// Runs a modal dialog on the test's thread while a second thread acts as the
// person in front of it: it waits until the dialog is on screen and painted,
// looks at it and answers it with real input. The driver only records what
// it sees; the test thread asserts once the dialog has returned.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "test_thread.h"
#include "ui/ui_test_util.h"

namespace ui_test {

constexpr char kMessageCaption[] = "Kelvane Pro - Message";

inline std::string TextOf(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

inline std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

inline BOOL CALLBACK CollectWindow(HWND window, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

// The top-level windows of `thread`.
inline std::vector<HWND> ThreadWindows(DWORD thread) {
  std::vector<HWND> found;
  EnumThreadWindows(thread, CollectWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The visible top-level window of `thread` with `caption`.
inline HWND FindThreadWindow(DWORD thread, const std::string& caption) {
  for (HWND window : ThreadWindows(thread))
    if (IsWindowVisible(window) && TextOf(window) == caption) return window;
  return nullptr;
}

inline HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// Nothing of the window or its children waits to be painted.
inline bool Painted(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) return false;
  return true;
}

struct DriveResult {
  bool found = false;
  bool forced = false;  // the driver had to close the dialog itself
};

// `show` runs the dialog here; `drive` gets its window on another thread.
inline DriveResult RunWithDriver(const std::function<void()>& show, const std::function<void(HWND)>& drive,
                                 const std::string& caption = kMessageCaption) {
  const DWORD uiThread = GetCurrentThreadId();
  DriveResult result;
  TestThread driver([&] {
    HWND dialog = nullptr;
    result.found = WaitUntil([&] {
      dialog = FindThreadWindow(uiThread, caption);
      return dialog != nullptr && Painted(dialog);
    });
    if (!result.found) {
      // Never let a dialog that came up wrong hold the test forever.
      for (HWND window : ThreadWindows(uiThread))
        if (ClassOf(window) == "#32770") PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return;
    }
    Sleep(50);
    drive(dialog);
    if (!WaitUntil([&] { return !IsWindow(dialog); }, 3000)) {
      result.forced = true;
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  });
  show();
  driver.join();
  return result;
}

}  // namespace ui_test
