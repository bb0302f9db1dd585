// Notification-area icons: CSystemTray for the program's own icon, and two
// free helpers for the icons of windows held in the tray. Every icon belongs
// to the main frame's window and reports with the tray callback message.
#pragma once

#include <windows.h>

#include "handle.h"

// The NOTIFYICONDATA of shell version 5 (dwState, szInfo and szInfoTitle after
// a 128-byte szTip), the largest that Windows 95 to XP all accept. The
// system's headers add guidItem, which makes it too long for the older shells.
struct TrayIconData {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  CHAR szInfo[256];
  UINT uTimeout;
  CHAR szInfoTitle[64];
  DWORD dwInfoFlags;
};
static_assert(sizeof(TrayIconData) == 488, "the 488-byte NOTIFYICONDATA");

// Adds the icon `id` of `window`: up to three attempts, stopping at the first
// that succeeds. A null icon or tip leaves that part out; the tip is cut to
// 127 bytes. Nonzero on success.
int AddTrayIcon(HWND window, UINT callbackMessage, UINT id, const char* tip, HICON icon) noexcept;
// Removes the icon `id` of `window`; nonzero on success.
int DeleteTrayIcon(HWND window, UINT id) noexcept;

// Copies `text` into `dest` of `size` bytes, at most size - 1 bytes, never
// splitting a double-byte character of the ANSI code page; always terminated.
void CopyTipText(char* dest, size_t size, const char* text) noexcept;

// The program's own icon. The object keeps an invisible window of its own;
// the icon belongs to the parent given to CreateTrayIcon when there is one.
class CSystemTray {
 public:
  CSystemTray() noexcept = default;
  CSystemTray(const CSystemTray&) = delete;
  CSystemTray& operator=(const CSystemTray&) = delete;
  // Deletes the icon.
  virtual ~CSystemTray();

  // Creates the window and adds the icon. False on a system older than
  // version 4 (no notification area: nothing is created) or when the shell
  // refuses the icon.
  bool CreateTrayIcon(HWND parent, UINT callbackMessage, const char* tip, HICON icon, UINT id) noexcept;
  // True when the icon is gone, also when it never was there.
  bool DeleteIcon() noexcept;
  bool SetDefaultCommand(UINT command) noexcept;
  // wParam: icon id; low word of lParam: the mouse message. A double click
  // on this object's icon brings the parent (the main window) to the
  // foreground and sends it the default command. 0 for other ids and when
  // there is no parent, else 1.
  virtual LRESULT OnIconNotify(WPARAM wParam, LPARAM lParam) noexcept;

  HWND GetSafeHwnd() const noexcept { return m_window.get(); }
  // Destroys the object's window (the icon stays until DeleteIcon).
  void DestroyWindow() noexcept { m_window.reset(); }
  const TrayIconData& IconData() const noexcept { return m_data; }
  bool Enabled() const noexcept { return m_enabled; }
  bool Removed() const noexcept { return m_removed; }

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  unique_hwnd m_window;
  TrayIconData m_data{};
  bool m_enabled = false;
  bool m_removed = true;
  UINT m_defaultCommand = 0;
  HWND m_target = nullptr;
};
