// Windows of the test's own process for the Trayhaven's tests, and a look at
// the notification area.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "handle.h"
#include "system_tray.h"

// True while the icon (window, id) is in the notification area: the shell
// refuses to modify an icon it does not have.
inline bool TrayIconExists(HWND window, UINT id) {
  TrayIconData data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = id;
  return Shell_NotifyIconA(NIM_MODIFY, reinterpret_cast<NOTIFYICONDATAA*>(&data)) != FALSE;
}

// Counts what a test window receives.
struct WindowLog {
  int showCount = 0;     // WM_SHOWWINDOW with wParam TRUE
  int commandCount = 0;  // WM_COMMAND
  WPARAM lastCommand = 0;
  LPARAM lastCommandParam = 0;
  WPARAM lastSysCommand = 0;
};

inline LRESULT CALLBACK LoggingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto* log = reinterpret_cast<WindowLog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (log != nullptr) {
    if (message == WM_SHOWWINDOW && wParam) ++log->showCount;
    if (message == WM_COMMAND) {
      ++log->commandCount;
      log->lastCommand = wParam;
      log->lastCommandParam = lParam;
    }
    if (message == WM_SYSCOMMAND) log->lastSysCommand = wParam;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

inline const char* RegisterTestClass(const char* name) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = LoggingWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
  return name;
}

// A top-level window of this thread, visible unless `style` says otherwise.
inline unique_hwnd MakeWindow(const char* title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              const char* className = "KvTrayhavenTestWindow", WindowLog* log = nullptr,
                              HWND owner = nullptr) {
  RegisterTestClass(className);
  unique_hwnd window(CreateWindowExA(0, className, title, style, 40, 40, 300, 200, owner, nullptr,
                                     GetModuleHandleA(nullptr), nullptr));
  if (window && log) SetWindowLongPtrA(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(log));
  return window;
}

// Handles what was posted and sent to this thread's windows.
inline void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

inline std::string TitleOf(HWND window) {
  char text[300] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}
