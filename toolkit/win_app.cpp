#include "win_app.h"

int CWinApp::Run(HINSTANCE instance) {
  m_instance = instance;
  if (!InitInstance() || !m_mainWnd || m_mainWnd->GetSafeHwnd() == nullptr) {
    m_mainWnd.reset();
    return ExitInstance();
  }
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      m_exitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) {
      m_exitCode = 1;
      break;
    }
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
