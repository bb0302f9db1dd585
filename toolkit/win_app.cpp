/*
 * Runs the application: stores the instance, calls InitInstance, then pumps messages until WM_QUIT
 * or a lost queue, and destroys the main window before ExitInstance gives the exit code.
 */
#include "win_app.h"

#include "message_pump.h"

int CWinApp::Run(HINSTANCE instance) {
  m_instance = instance;
  // A failed start, or one without a created main window, skips the loop; the exit code then stays
  // as it was, 0 unless changed.
  if (!InitInstance() || !m_mainWnd || m_mainWnd->GetSafeHwnd() == nullptr) {
    m_mainWnd.reset();
    return ExitInstance();
  }
  CMessagePump pump;
  MSG msg{};
  for (;;) {
    const CMessagePump::Fetch fetch = pump.Next(&msg);
    if (fetch == CMessagePump::Fetch::quit) {
      m_exitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (fetch == CMessagePump::Fetch::lost) {
      // A lost queue ends the process with code 1.
      m_exitCode = 1;
      break;
    }
    CMessagePump::Dispatch(&msg);
  }
  // The main window goes before ExitInstance runs, so ExitInstance never sees a live frame.
  m_mainWnd.reset();
  return ExitInstance();
}

int CWinApp::ExitInstance() { return m_exitCode; }

void CWinApp::SetMainWindow(std::unique_ptr<CFrameWnd> frame) noexcept {
  m_mainWnd = std::move(frame);
  // The frame posts WM_QUIT when destroyed, which ends the loop in Run.
  if (m_mainWnd) m_mainWnd->SetEndsMessageLoop(true);
}
