#include "win_app.h"

int CWinApp::Run(HINSTANCE instance) {
  m_instance = instance;
  if (!InitInstance() || !m_mainWnd || m_mainWnd->GetSafeHwnd() == nullptr) {
    m_mainWnd.reset();
    return ExitInstance();
  }
  MSG msg{};
  int failures = 0;
  DWORD failingSince = 0;
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      m_exitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) {
      // Any program can make one fetch fail: Wine answers a sent message it
      // cannot carry (a WM_COPYDATA of about 4 MiB) with a -1 and drops it.
      // Only failures back to back, kMaxFailures within kFailureWindowMs,
      // mean a lost queue: a sender takes far longer per such message than
      // a failed fetch does.
      const DWORD now = GetTickCount();
      if (failures == 0 || now - failingSince > kFailureWindowMs) {
        failures = 0;
        failingSince = now;
      }
      if (++failures >= kMaxFailures) {
        m_exitCode = 1;
        break;
      }
      continue;
    }
    failures = 0;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  m_mainWnd.reset();
  return ExitInstance();
}

int CWinApp::ExitInstance() { return m_exitCode; }

void CWinApp::SetMainWindow(std::unique_ptr<CFrameWnd> frame) noexcept {
  m_mainWnd = std::move(frame);
  if (m_mainWnd) m_mainWnd->SetEndsMessageLoop(true);
}
