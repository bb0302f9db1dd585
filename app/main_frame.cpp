#include "main_frame.h"

#include "instance_protocol.h"
#include "registered_messages.h"
#include "resource.h"

CMainFrame::~CMainFrame() { DestroyWindow(); }

bool CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return false;
  cs.style = kMainFrameStyle;
  return true;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(message, wParam, lParam);
    case WM_COMMAND:
      return OnCommand(message, wParam, lParam);
    default:
      if (IsRegisteredMessage(message, g_closeMessage)) return OnCloseMessage();
      return CFrameWnd::WindowProc(message, wParam, lParam);
  }
}

LRESULT CMainFrame::OnCreate(UINT message, WPARAM wParam, LPARAM lParam) {
  if (CFrameWnd::WindowProc(message, wParam, lParam) == -1) return -1;
  // The frame was created with the product title; a second start finds the
  // running instance by this text instead.
  SetWindowTextA(GetSafeHwnd(), kWindowName);
  return 0;
}

LRESULT CMainFrame::OnCommand(UINT message, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == ID_APP_EXIT) {
    // The application's exit: closing the main window destroys it, and its
    // destruction ends the message loop.
    SendMessageA(GetSafeHwnd(), WM_CLOSE, 0, 0);
    return 0;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CMainFrame::OnCloseMessage() {
  SendMessageA(GetSafeHwnd(), WM_COMMAND, ID_APP_EXIT, 0);
  return 0;
}
