// Kelvane.exe's counterpart in tray tests: trayhaven_target.exe with windows
// to hold, and messages to the frame as the hook libraries and the shell
// send them.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/shell_test_util.h"
#include "handle.h"

// trayhaven_target.exe (at exe) with one window per kind; killed by the
// destructor.
class TargetProcess {
 public:
  TargetProcess(const std::string& exe, const std::vector<std::string>& kinds) {
    std::string line = "\"" + exe + "\"";
    for (const auto& kind : kinds) line += " " + kind;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return;
    m_process.reset(info.hProcess);
    unique_handle thread(info.hThread);
    m_pid = info.dwProcessId;
    WaitForInputIdle(m_process.get(), 10000);
    // Every window on screen, the last one's activation handled: a window
    // still coming up would take the foreground in the middle of a test.
    if (kinds.empty()) return;
    const HWND last = Window(kinds.back() + " " + std::to_string(kinds.size()));
    DWORD_PTR ignored = 0;
    if (last != nullptr) SendMessageTimeoutA(last, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
  }
  ~TargetProcess() {
    if (m_process) {
      TerminateProcess(m_process.get(), 0);
      WaitForSingleObject(m_process.get(), 5000);
    }
  }
  TargetProcess(const TargetProcess&) = delete;
  TargetProcess& operator=(const TargetProcess&) = delete;

  DWORD pid() const { return m_pid; }
  HANDLE process() const { return m_process.get(); }

  // The window titled `title`, once it is on screen (its title comes
  // before its WS_VISIBLE).
  HWND Window(const std::string& title) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          const auto windows = WindowsTitled(title, m_pid);
          found = windows.empty() ? nullptr : windows.front();
          return found != nullptr && IsWindowVisible(found);
        },
        10000);
    return found;
  }

 private:
  unique_handle m_process;
  DWORD m_pid = 0;
};

// trayhaven_target.exe, beside the test's own executable.
inline std::string TargetExePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string exe = path;
  return exe.substr(0, exe.find_last_of('\\') + 1) + "trayhaven_target.exe";
}

// Quits as the user would (hooks removed, windows shown); one that does not
// is terminated by the caller.
inline void Quit(const KelvaneProcess* kelvane, DWORD timeoutMs = 5000) {
  if (kelvane == nullptr || !kelvane->running()) return;
  const auto windows = WindowsTitled("Kelvane", kelvane->pid());
  if (!windows.empty()) PostMessageA(windows.front(), WM_COMMAND, 57665, 0);
  kelvane->WaitForExit(timeoutMs);
}

// Sends a report as the hook libraries do: synchronously, the window in
// wParam and in the 284-byte record.
inline LRESULT Report(HWND frame, ULONG_PTR kind, const std::string& path, HWND window) {
  char record[284] = {};
  std::strncpy(record, path.c_str(), 259);
  const DWORD handle = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window));
  std::memcpy(record + 280, &handle, 4);
  COPYDATASTRUCT data{kind, sizeof record, record};
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(frame, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&data),
                      SMTO_NORMAL, 10000, &answer);
  return static_cast<LRESULT>(answer);
}

// Sent, not posted as the shell and the system do: the handling is over on
// return.
inline void Deliver(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(frame, message, wParam, lParam, SMTO_NORMAL, 5000, &answer);
}
