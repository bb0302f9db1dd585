// CKelvaneApp: the program's start-up. One process per session: a second
// start pokes the first and ends. Unsupported systems are refused with a
// message. Then the hidden main frame is created and the message loop runs.
#pragma once

#include <string>

#include "handle.h"
#include "win_app.h"

class CKelvaneApp : public CWinApp {
 public:
  CKelvaneApp();

  // "Kelvane": the main window's text.
  const std::string& WindowName() const noexcept { return m_windowName; }
  // 0 (Windows 95) to 5 (XP); 0 until start-up sets it, also when the
  // version could not be queried.
  int OSClass() const noexcept { return m_osClass; }
  // 0 to 12; start-up refuses below 10.
  int BrowserClass() const noexcept { return m_browserClass; }
  // "3.01" for file version 3.0.1.0; empty when the executable was not found.
  const std::string& VersionText() const noexcept { return m_versionText; }

 protected:
  bool InitInstance() override;

 private:
  bool PokeRunningInstance();
  bool CheckPlatform();
  void ReadVersionText();
  void ShowStartupMessage(unsigned stringId) const;
  bool CreateMainFrame();

  std::string m_windowName;
  // Held for the life of the first instance; a start that cannot take it
  // is a second one, however fast it came after the first.
  unique_handle m_instanceMutex;
  int m_osClass = 0;
  int m_browserClass = 0;
  std::string m_versionText;
};

// The program's one application object.
CKelvaneApp& GetKelvaneApp() noexcept;
