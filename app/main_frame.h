// CMainFrame: the program's main window, never shown. Other processes find
// it by its text; it quits on the Quit command and on the close message.
#pragma once

#include <windows.h>

#include "frame_wnd.h"

// Created hidden: a caption (so the window has a text to be found by) and
// no WS_VISIBLE.
constexpr DWORD kMainFrameStyle = WS_CAPTION | FWS_ADDTOTITLE;  // 0xC08000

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
};
