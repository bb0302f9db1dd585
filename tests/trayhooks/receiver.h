// The notify window of the tests: a hidden window of the test process that
// keeps a copy of every report the hooks send it.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "handle.h"
#include "trayhooks.h"

struct Report {
  ULONG_PTR kind;
  HWND window;         // from the record
  WPARAM wParam;       // the window again, by the sender's convention
  std::string module;  // the name up to its NUL
  bool terminated;     // a NUL within the 280 bytes before hWnd
  bool reservedZero;   // bytes 260 to 279 are zero
};

class Receiver {
 public:
  Receiver() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KvTrayReceiver";
    RegisterClassA(&wc);  // fails harmlessly for the second receiver
    m_window.reset(CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                   nullptr, wc.hInstance, this));
  }
  HWND window() const { return m_window.get(); }
  std::vector<Report>& reports() { return m_reports; }
  int rejected() const { return m_rejected; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<Receiver*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Receiver*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self != nullptr) {
      self->Take(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  void Take(WPARAM wParam, const COPYDATASTRUCT* data) noexcept {
    const TRAYHOOKDATA* record = TrayHookRecord(data);
    if (record == nullptr) {
      ++m_rejected;
      return;
    }
    // The data lives only while the message is handled: copy it out.
    TRAYHOOKDATA copy;
    std::memcpy(&copy, record, sizeof copy);
    const char* bytes = reinterpret_cast<const char*>(&copy);
    const void* nul = std::memchr(bytes, 0, offsetof(TRAYHOOKDATA, hWnd));
    bool zero = true;
    for (BYTE b : copy.reserved) zero = zero && b == 0;
    try {
      m_reports.push_back({data->dwData, copy.hWnd, wParam,
                           nul ? std::string(bytes) : std::string(bytes, 260), nul != nullptr, zero});
    } catch (...) {
      ++m_rejected;
    }
  }

  unique_hwnd m_window;
  std::vector<Report> m_reports;
  int m_rejected = 0;
};

// Handles this thread's messages (reports among them) for about ms.
inline void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  for (;;) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const DWORD spent = GetTickCount() - start;
    if (spent >= ms) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
  }
}
