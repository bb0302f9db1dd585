/*
 * Starts deskhost.exe as a child process while holding a named mutex that lets only one host run
 * at a time. It then polls until the host's Progman window carries the ready property and has its
 * view and list-view children, and records those windows and their thread. Stop asks the host to
 * quit over the control channel and terminates it if it does not end in time. It then clears the
 * recorded state and gives the mutex back. Every failure in Start after the lock is taken goes
 * through Fail, which stops the process and releases the lock.
 */
#include "deskhost_process.h"

#include "deskhost_control.h"
#include "host_window.h"
#include "windows_path.h"

namespace {

// The name of a named mutex, so every DeskhostDesktopLock, in any process, opens the same object.
constexpr char kDesktopLockName[] = "KvDeskhostDesktop";

// Reports an error without stopping anything. Start uses it when this object already runs a host,
// which Fail would kill.
bool Refuse(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// The quoting CommandLineToArgvW and the MinGW runtime undo: backslashes
// count only before a quote.
std::string Quote(const std::string& arg) {
  // An argument with no space, tab or quote is left bare; an empty one becomes "" so it still
  // counts as an argument.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // A run of backslashes before a quote is doubled and one more escapes the quote: the
    // characters a\"b become "a\\\"b". Before any other character the backslashes stay as they
    // are.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + '"';
}

struct HostWindows {
  HWND progman = nullptr;
  HWND defView = nullptr;
  HWND listView = nullptr;
};

// The windows of process pid once it has put every icon in place.
bool FindReadyWindows(DWORD pid, HostWindows& found) {
  // Walks every top-level Progman window, since other processes may own one, and takes only the
  // one of pid that has the ready property. It gives false until that window has both children;
  // Start polls it.
  for (HWND window = FindWindowExA(nullptr, nullptr, kProgmanClass, nullptr); window;
       window = FindWindowExA(nullptr, window, kProgmanClass, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != pid || !GetPropA(window, kReadyProperty)) continue;
    found.progman = window;
    found.defView = FindWindowExA(window, nullptr, kDefViewClass, nullptr);
    found.listView = found.defView ? FindWindowExA(found.defView, nullptr, "SysListView32", nullptr) : nullptr;
    return found.listView != nullptr;
  }
  return false;
}

}  // namespace

// Stops with 2000 ms to spare, so a half-started host is asked to quit, then killed, and the lock
// is released.
bool DeskhostProcess::Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  Stop(2000);
  return false;
}


// A lock already held returns at once. WAIT_ABANDONED means a holder died while owning the mutex,
// which still grants ownership. On timeout the handle is dropped so held() stays false.
bool DeskhostDesktopLock::Acquire(DWORD timeoutMs, std::string* error) {
  if (m_held) return true;
  m_mutex.reset(CreateMutexA(nullptr, FALSE, kDesktopLockName));
  if (!m_mutex) return Refuse(error, "cannot create the desktop lock");
  const DWORD waited = WaitForSingleObject(m_mutex.get(), timeoutMs);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    m_mutex.reset();
    return Refuse(error, "another host kept the desktop for " + std::to_string(timeoutMs) + " ms");
  }
  m_held = true;
  return true;
}

// Releases only when held, and always drops the handle so the next Acquire opens the mutex afresh.
void DeskhostDesktopLock::Release() noexcept {
  if (m_held) ReleaseMutex(m_mutex.get());
  m_held = false;
  m_mutex.reset();
}

bool DeskhostProcess::Start(const std::vector<std::string>& args, std::string* error, DWORD timeoutMs) {
  if (m_process) return Refuse(error, "this DeskhostProcess already runs a host");
  const std::string exe = DeskhostExePath();
  if (exe.empty()) return Fail(error, "set KV_SOURCE_DIR or KV_DESKHOST_EXE to find deskhost.exe");
  if (GetFileAttributesA(exe.c_str()) == INVALID_FILE_ATTRIBUTES) return Fail(error, exe + " does not exist");

  // Taken before Acquire, so time spent waiting for the lock counts against the same timeoutMs as
  // the wait for readiness.
  const DWORD start = GetTickCount();
  if (!m_desktopLock.Acquire(timeoutMs, error)) return false;

  // --host: a lone "--autoarrange on" would otherwise address a running host.
  std::string commandLine = Quote(exe) + " --host";
  for (const std::string& arg : args) commandLine += " " + Quote(arg);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return Fail(error, "cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")");
  }
  m_process.reset(info.hProcess);
  // Only the process handle is kept; the thread handle closes at the end of Start.
  unique_handle thread(info.hThread);
  m_processId = info.dwProcessId;

  HostWindows windows;
  // The 10 ms wait both paces the polling and notices a host that exits early. The unsigned tick
  // difference stays right across a GetTickCount wrap.
  while (!FindReadyWindows(m_processId, windows)) {
    if (WaitForSingleObject(m_process.get(), 10) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(m_process.get(), &code);
      return Fail(error, "deskhost.exe exited with code " + std::to_string(code) + " before it was ready");
    }
    if (GetTickCount() - start > timeoutMs) {
      return Fail(error, "deskhost.exe was not ready within " + std::to_string(timeoutMs) + " ms");
    }
  }
  m_progman = windows.progman;
  m_defView = windows.defView;
  m_listView = windows.listView;
  // The thread that owns the list view, which is the host's message loop thread.
  m_threadId = GetWindowThreadProcessId(m_listView, nullptr);
  return true;
}

bool DeskhostProcess::running() const {
  return m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT;
}

// Quit is sent only to a live host with known windows. A terminated host gets 5 more seconds to
// end. code starts at 1, so a failed GetExitCodeProcess counts as not clean. Without a process,
// clean stays true. The state is cleared and the lock released in every case, so Start can run
// again.
bool DeskhostProcess::Stop(DWORD timeoutMs) {
  bool clean = true;
  if (m_process) {
    if (running() && m_progman) DeskhostQuit(nullptr, m_progman);
    if (WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0) {
      TerminateProcess(m_process.get(), 1);
      WaitForSingleObject(m_process.get(), 5000);
      clean = false;
    }
    DWORD code = 1;
    clean = clean && GetExitCodeProcess(m_process.get(), &code) && code == 0;
    m_process.reset();
  }
  m_processId = 0;
  m_threadId = 0;
  m_progman = m_defView = m_listView = nullptr;
  m_desktopLock.Release();
  return clean;
}
