// Starts and stops deskhost.exe, the stand-in desktop, for tests under Wine.
//
//   DeskhostProcess host;
//   std::string error;
//   ASSERT_TRUE(host.Start({"--icons", "100"}, &error)) << error;
//   ... host.listView(), host.threadId(), DeskhostReadIcons(icons, &error, host.progman()) ...
//
// Only one host runs at a time in a Wine server (a desktop server would not
// know which "Progman" to serve): Start waits for a host started by another
// DeskhostProcess, in this or another test process, to be stopped first.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "handle.h"

// The right to run a host: one at a time in a Wine server. DeskhostProcess
// holds it from Start to Stop; a test that needs no host running holds it
// itself. Windows gives it up by itself if the holding process dies.
class DeskhostDesktopLock {
 public:
  DeskhostDesktopLock() = default;
  ~DeskhostDesktopLock() { Release(); }
  DeskhostDesktopLock(const DeskhostDesktopLock&) = delete;
  DeskhostDesktopLock& operator=(const DeskhostDesktopLock&) = delete;

  // Waits up to timeoutMs for the holder to let go. Recursive within a thread.
  bool Acquire(DWORD timeoutMs, std::string* error = nullptr);
  void Release() noexcept;
  bool held() const noexcept { return m_held; }

 private:
  unique_handle m_mutex;
  bool m_held = false;
};

class DeskhostProcess {
 public:
  DeskhostProcess() = default;
  ~DeskhostProcess() { Stop(); }
  DeskhostProcess(const DeskhostProcess&) = delete;
  DeskhostProcess& operator=(const DeskhostProcess&) = delete;

  // Runs deskhost.exe (see DeskhostExePath in windows_path.h) with the host
  // options args and returns once its three windows exist and every icon is
  // in place, or false with *error set when the program is missing, exits,
  // or is not ready within timeoutMs.
  bool Start(const std::vector<std::string>& args = {}, std::string* error = nullptr, DWORD timeoutMs = 60000);

  // Asks the host to quit and waits up to timeoutMs; terminates it as a last
  // resort. True when it ended by itself with exit code 0 (or was not
  // running). The windows below are then null.
  bool Stop(DWORD timeoutMs = 10000);

  bool running() const;
  HWND progman() const noexcept { return m_progman; }
  HWND defView() const noexcept { return m_defView; }
  HWND listView() const noexcept { return m_listView; }
  DWORD processId() const noexcept { return m_processId; }
  // The thread that owns the windows and pumps their messages.
  DWORD threadId() const noexcept { return m_threadId; }
  HANDLE process() const noexcept { return m_process.get(); }

 private:
  DeskhostDesktopLock m_desktopLock;
  unique_handle m_process;
  DWORD m_processId = 0;
  DWORD m_threadId = 0;
  HWND m_progman = nullptr;
  HWND m_defView = nullptr;
  HWND m_listView = nullptr;

  // Sets *error and stops what Start got going.
  bool Fail(std::string* error, const std::string& message);
};
