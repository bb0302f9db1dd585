/*
 * Adds and removes notification-area icons through Shell_NotifyIconA, passing the 488-byte
 * TrayIconData record. The free helpers build a new record for each call, while CSystemTray fills
 * m_data once in CreateTrayIcon, so DeleteIcon and OnIconNotify use the same hWnd and uID. The
 * object's hidden popup is made with a class whose procedure is DefWindowProcA, then switched to
 * StaticWindowProc, which finds the object through the window's user data.
 */
#include "system_tray.h"

#include <shellapi.h>

#include <cstring>

namespace {

constexpr char kTrayClassName[] = "KvSystemTray";

BOOL NotifyIcon(DWORD message, TrayIconData& data) noexcept {
  return Shell_NotifyIconA(message, reinterpret_cast<NOTIFYICONDATAA*>(&data));
}

bool RegisterTrayClass(HINSTANCE instance) noexcept {
  WNDCLASSA existing;
  if (GetClassInfoA(instance, kTrayClassName, &existing)) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.lpszClassName = kTrayClassName;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

void CopyTipText(char* dest, size_t size, const char* text) noexcept {
  if (size == 0) return;
  size_t n = 0;
  while (text != nullptr && text[n] != '\0' && n + 1 < size) {
    // A lead byte whose trail byte would not fit is left out with it.
    if (IsDBCSLeadByte(static_cast<BYTE>(text[n]))) {
      // With size 4 and a lead byte at n = 2, n + 2 reaches size, so the pair would leave no room
      // for the zero and the copy ends after 2 bytes. A lead byte just before the end of the text
      // is dropped too.
      if (text[n + 1] == '\0' || n + 2 >= size) break;
      dest[n] = text[n];
      ++n;
    }
    dest[n] = text[n];
    ++n;
  }
  // A null text or an empty one leaves dest as an empty string.
  dest[n] = '\0';
}

int AddTrayIcon(HWND window, UINT callbackMessage, UINT id, const char* tip, HICON icon) noexcept {
  BOOL added = FALSE;
  // A busy shell refuses now and then: try again at once. A fault inside the
  // shell call is not caught and retried; nothing is known of the process
  // after one.
  for (int attempt = 0; attempt < 3 && !added; ++attempt) {
    TrayIconData data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = id;
    data.uFlags = NIF_MESSAGE;
    data.uCallbackMessage = callbackMessage;
    if (icon != nullptr) {
      data.uFlags |= NIF_ICON;
      data.hIcon = icon;
    }
    if (tip != nullptr) {
      data.uFlags |= NIF_TIP;
      CopyTipText(data.szTip, sizeof data.szTip, tip);
    }
    added = NotifyIcon(NIM_ADD, data);
  }
  return added;
}

int DeleteTrayIcon(HWND window, UINT id) noexcept {
  TrayIconData data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = id;
  return NotifyIcon(NIM_DELETE, data);
}

CSystemTray::~CSystemTray() { DeleteIcon(); }

bool CSystemTray::CreateTrayIcon(HWND parent, UINT callbackMessage, const char* tip, HICON icon, UINT id) noexcept {
  // The notification area arrived with version 4 (Windows 95, NT 4).
  m_enabled = LOBYTE(LOWORD(GetVersion())) >= 4;
  if (!m_enabled) return false;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (RegisterTrayClass(instance)) {
    m_window.reset(CreateWindowExA(0, kTrayClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr));
  }
  if (m_window) {
    // The object pointer is stored before the procedure is switched, so the first message through
    // StaticWindowProc already finds it.
    SetWindowLongPtrA(m_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(m_window.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticWindowProc));
  }
  m_target = parent;
  m_data = TrayIconData{};
  m_data.cbSize = sizeof m_data;
  // Without a parent, callbacks go to the hidden window. If that window could not be made either,
  // hWnd is null.
  m_data.hWnd = parent != nullptr ? parent : m_window.get();
  m_data.uID = id;
  m_data.hIcon = icon;
  m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_data.uCallbackMessage = callbackMessage;
  CopyTipText(m_data.szTip, sizeof m_data.szTip, tip);
  const bool added = NotifyIcon(NIM_ADD, m_data) != FALSE;
  // m_removed is false only while the shell holds the icon, so after a refused add DeleteIcon does
  // nothing.
  m_removed = !added;
  return added;
}

bool CSystemTray::DeleteIcon() noexcept {
  if (!m_enabled || m_removed) return true;
  // Only hWnd and uID pick out the icon, and zero flags mark no other field as valid. If the
  // delete fails, m_removed stays false, so a later call, such as the destructor's, tries again.
  m_data.uFlags = 0;
  if (NotifyIcon(NIM_DELETE, m_data)) m_removed = true;
  return m_removed;
}

bool CSystemTray::SetDefaultCommand(UINT command) noexcept {
  m_defaultCommand = command;
  return true;
}

LRESULT CSystemTray::OnIconNotify(WPARAM wParam, LPARAM lParam) noexcept {
  if (wParam != m_data.uID) return 0;
  HWND target = m_target;
  if (target == nullptr) return 0;
  if (LOWORD(lParam) == WM_LBUTTONDBLCLK) {
    SetForegroundWindow(target);
    SendMessageA(target, WM_COMMAND, m_defaultCommand, 0);
  }
  return 1;
}

// Callbacks reach this window only when the icon was created without a
// parent.
LRESULT CALLBACK CSystemTray::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    auto* self = reinterpret_cast<CSystemTray*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Without message != 0, a zero callback message would match WM_NULL.
    if (self != nullptr && message == self->m_data.uCallbackMessage && message != 0) {
      return self->OnIconNotify(wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}
