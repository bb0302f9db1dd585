#include "main_frame.h"

#include "instance_protocol.h"
#include "registered_messages.h"
#include "resource.h"
#include "settings.h"
#include "tray_report.h"
#include "trayhooks.h"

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
    case WM_DESTROY:
      CFrameWnd::WindowProc(message, wParam, lParam);
      OnDestroy();
      return 0;
    case WM_COPYDATA:
      return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_HOTKEY:
      if (wParam == kRestoreHotKeyId) m_trayWindows.RestoreLastWindow(GetSafeHwnd());
      return 0;
    case kTrayCallbackMessage:
      if (wParam != kMainTrayIconId) return OnTrayNotify(wParam, lParam);
      return CFrameWnd::WindowProc(message, wParam, lParam);
    default:
      if (IsRegisteredMessage(message, g_closeMessage)) return OnCloseMessage();
      // The shell restarted without the icons of the windows held in the tray.
      if (IsRegisteredMessage(message, m_taskbarCreatedMessage)) m_trayWindows.AddIconsAgain(GetSafeHwnd());
      return CFrameWnd::WindowProc(message, wParam, lParam);
  }
}

LRESULT CMainFrame::OnCreate(UINT message, WPARAM wParam, LPARAM lParam) {
  if (CFrameWnd::WindowProc(message, wParam, lParam) == -1) return -1;
  // The frame was created with the product title; a second start finds the
  // running instance by this text instead.
  SetWindowTextA(GetSafeHwnd(), kWindowName);
  m_taskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
  // Windows that an instance which died held in the tray come back.
  RecoverHeldWindows(kHeldWindowsKey);
  if (GetEnableTraySaver()) {
    // An instance that died (a crash, a kill) never removed its hooks: their
    // shared state outlives it in every process that still maps the
    // libraries, and an install would keep reporting to its dead window.
    SetBrindleKHook(nullptr);
    SetBrindleGHook(nullptr);
    SetBrindleCHook(nullptr);
    SetBrindleCHook(GetSafeHwnd());
    SetBrindleGHook(GetSafeHwnd());
    SetBrindleKHook(GetSafeHwnd());
  }
  // Another program may own the key already: the program then runs without.
  RegisterHotKey(GetSafeHwnd(), kRestoreHotKeyId, MOD_CONTROL | MOD_SHIFT, VK_RETURN);
  return 0;
}

void CMainFrame::OnDestroy() {
  HWND frame = GetSafeHwnd();
  UnregisterHotKey(frame, kRestoreHotKeyId);
  // Whether or not they were installed: the setting may have changed since.
  SetBrindleKHook(nullptr);
  SetBrindleGHook(nullptr);
  SetBrindleCHook(nullptr);
  m_trayWindows.RestoreAllWindows(frame);
}

LRESULT CMainFrame::OnCopyData(const COPYDATASTRUCT* data) {
  const std::optional<TrayReport> report = ParseTrayReport(data);
  if (!report) return FALSE;
  if (report->kind == kReportHide) {
    // Any program can send this, naming any window.
    if (IsHoldableWindow(report->window) && m_trayWindows.HideWindow(report->modulePath, report->window, GetSafeHwnd()))
      ActivateTopmostWindow();
  } else {
    m_trayWindows.RestoreWindowByHandle(report->window, GetSafeHwnd(), true);
  }
  return TRUE;
}

LRESULT CMainFrame::OnTrayNotify(WPARAM wParam, LPARAM lParam) {
  const auto id = static_cast<UINT>(wParam);
  switch (LOWORD(lParam)) {
    case WM_LBUTTONDOWN:
      m_trayWindows.RestoreWindow(id, GetSafeHwnd(), true);
      return 1;
    case WM_RBUTTONUP:
      m_trayWindows.ShowWindowMenu(id, GetSafeHwnd());
      return 1;
    default:
      // The program's own icon object takes no notice of other ids.
      return 0;
  }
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
