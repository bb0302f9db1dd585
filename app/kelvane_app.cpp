#include "kelvane_app.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "instance_protocol.h"
#include "main_frame.h"
#include "paths.h"
#include "platform_checks.h"
#include "resource.h"
#include "resource_string.h"

namespace {
// How long a second start waits for the first one's window.
constexpr int kInstanceWindowWaitMs = 10000;
}  // namespace

CKelvaneApp::CKelvaneApp() : m_windowName(kWindowName) {}

bool CKelvaneApp::InitInstance() {
  // The dialogs' controls (tooltips among them) live in the common controls.
  InitCommonControls();
  if (PokeRunningInstance()) return false;
  if (!CheckPlatform()) return false;
  ReadVersionText();
  // The settings' registry key is fixed where the settings are read and
  // written: there is no location to set up here.
  char directory[1024] = {};
  const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
  SetStartDirectory(std::string(directory, length < sizeof directory ? length : 0));
  return CreateMainFrame();
}

// The running instance takes the poke as a right click on its own tray icon
// and pops up its menu. A window of any program with this text (the system
// compares it ignoring case) is taken for the running instance.
bool CKelvaneApp::PokeRunningInstance() {
  m_instanceMutex.reset(CreateMutexA(nullptr, FALSE, kInstanceMutexName));
  // An instance that died leaves the mutex abandoned: this one is first then.
  const DWORD taken = m_instanceMutex ? WaitForSingleObject(m_instanceMutex.get(), 0) : WAIT_FAILED;
  const bool first = taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED || !m_instanceMutex;
  HWND running = FindWindowA(nullptr, m_windowName.c_str());
  // The holder may still be starting (a question on screen, say): its
  // window comes soon, and the poke then reaches it.
  for (int waited = 0; running == nullptr && !first && waited < kInstanceWindowWaitMs; waited += 50) {
    Sleep(50);
    running = FindWindowA(nullptr, m_windowName.c_str());
  }
  if (running != nullptr) PostMessageA(running, kTrayCallbackMessage, kMainTrayIconId, WM_RBUTTONUP);
  return running != nullptr || !first;
}

bool CKelvaneApp::CheckPlatform() {
  if (!GetOSClass(m_osClass)) {
    ShowStartupMessage(IDS_UNSUPPORTED_OS);
    return false;
  }
  GetBrowserClass(m_browserClass);
  if (m_browserClass < kMinBrowserClass) {
    ShowStartupMessage(IDS_BROWSER_TOO_OLD);
    return false;
  }
  return true;
}

// Runs before the start directory is recorded: without an application
// registration the executable is looked for as "Kelvane.exe" in the current
// directory. Not finding it is no error.
void CKelvaneApp::ReadVersionText() {
  std::string exePath;
  GetExePath(exePath);
  if (GetFileAttributesA(exePath.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  VS_FIXEDFILEINFO info{};
  if (ReadFileVersion(exePath.c_str(), info)) {
    m_versionText = FormatVersionText(info.dwFileVersionMS, info.dwFileVersionLS);
  }
}

void CKelvaneApp::ShowStartupMessage(unsigned stringId) const {
  const std::string text = ResourceString(Instance(), stringId);
  const std::string caption = ResourceString(Instance(), IDS_APP_NAME);
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

bool CKelvaneApp::CreateMainFrame() {
  auto frame = std::make_unique<CMainFrame>();
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr)) return false;
  SetMainWindow(std::move(frame));
  return true;
}
