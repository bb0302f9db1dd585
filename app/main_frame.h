// CMainFrame: the program's main window, never shown. Other processes find
// it by its text; it quits on the Quit command and on the close message. It
// receives the reports of the tray hooks, the hot key and the callbacks of
// the icons of windows held in the tray.
#pragma once

#include <windows.h>

#include "frame_wnd.h"
#include "held_windows.h"
#include "tray_window_manager.h"

// Created hidden: a caption (so the window has a text to be found by) and
// no WS_VISIBLE.
constexpr DWORD kMainFrameStyle = WS_CAPTION | FWS_ADDTOTITLE;  // 0xC08000

// Ctrl+Shift+Enter: the window sent to the tray last comes back.
constexpr int kRestoreHotKeyId = 256;

class CMainFrame : public CFrameWnd {
 public:
  CMainFrame() noexcept = default;
  // Destroys the window through this object, so its shutdown runs.
  ~CMainFrame() override;

 protected:
  bool PreCreateWindow(CREATESTRUCTA& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnCloseMessage();
  void OnDestroy();
  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);

  UINT m_taskbarCreatedMessage = 0;
  CTrayWindowManager m_trayWindows{kHeldWindowsKey};
};
