// CWinApp: the application object. Run is the whole of WinMain: start-up by
// InitInstance, then the thread's message loop until the main window is gone
// (or the thread's queue has failed for good).
#pragma once

#include <windows.h>

#include <memory>

#include "frame_wnd.h"

class CWinApp {
 public:
  CWinApp() noexcept = default;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;
  virtual ~CWinApp() = default;

  // InitInstance; when it succeeds with a main window, the message loop.
  // Returns the process's exit code: ExitInstance's answer.
  int Run(HINSTANCE instance);

  HINSTANCE Instance() const noexcept { return m_instance; }
  CFrameWnd* MainWindow() const noexcept { return m_mainWnd.get(); }

 protected:
  // False ends the process at once (the main window, if set, is destroyed).
  virtual bool InitInstance() = 0;
  // The exit code: the loop's (WM_QUIT's wParam), 0 when it never ran.
  virtual int ExitInstance();

  // Takes the main window: its destruction ends the message loop.
  void SetMainWindow(std::unique_ptr<CFrameWnd> frame) noexcept;

 private:
  int m_exitCode = 0;
  HINSTANCE m_instance = nullptr;
  std::unique_ptr<CFrameWnd> m_mainWnd;
};
