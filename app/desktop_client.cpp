// The executable's side of the desktop server: find the desktop icon view,
// bring the server into its thread, hand it one request, and shut it down.
#include "desktop_client.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "kelvane_set.h"
#include "quillet.h"

namespace {

DesktopRequestTimeouts g_timeouts;

struct RequestMessages {
  UINT restore = RegisterWindowMessageA(kRestoreDesktopMessage);
  UINT save = RegisterWindowMessageA(kSaveDesktopMessage);
  UINT ready = RegisterWindowMessageA(kServerReadyMessage);
};

const RequestMessages& Messages() {
  static const RequestMessages messages;
  return messages;
}

// Thread messages only (posted with no window): the ready signal is one.
HWND const kThreadMessages = reinterpret_cast<HWND>(-1);

// A ready signal that arrived after its request gave up must not answer the
// next request.
void DiscardStaleReadySignals() {
  MSG msg;
  while (PeekMessageA(&msg, kThreadMessages, Messages().ready, Messages().ready, PM_REMOVE)) {
  }
}

// Waits for the ready signal alone: every other message of this thread stays
// in the queue for the message loop, and sent messages are still served.
bool WaitForServerReady(unsigned timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    if (PeekMessageA(&msg, kThreadMessages, Messages().ready, Messages().ready, PM_REMOVE)) return true;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return false;
    // Short slices: a filtered peek may leave the queue's wake bits set, and
    // a wait on them would then return at once.
    const DWORD slice = timeoutMs - elapsed < 10 ? timeoutMs - elapsed : 10;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, QS_POSTMESSAGE | QS_SENDMESSAGE);
  }
}

struct ServerSearch {
  HWND found;
};

BOOL CALLBACK FindServerWindow(HWND window, LPARAM param) noexcept {
  char title[16] = {};
  if (GetWindowTextA(window, title, sizeof title) > 0 && lstrcmpA(title, kServerWindowTitle) == 0) {
    reinterpret_cast<ServerSearch*>(param)->found = window;
    return FALSE;
  }
  return TRUE;
}

// The server window of this request lives in the desktop's thread; a window
// of the same title elsewhere is not it.
HWND FindServer(DWORD desktopThread) {
  ServerSearch search{nullptr};
  EnumThreadWindows(desktopThread, FindServerWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Removes the hook this request installed on every way out of it, so that
// no request leaves one behind to hold up the next.
class InstalledHook {
 public:
  InstalledHook() = default;
  InstalledHook(const InstalledHook&) = delete;
  InstalledHook& operator=(const InstalledHook&) = delete;
  ~InstalledHook() { SetQuilletHook(0); }
};

// The whole of one request, install to removal: what another client may wait
// for before it takes the hook over.
DWORD RequestBoundMs() { return g_timeouts.readyMs + g_timeouts.requestMs + g_timeouts.closeMs; }

// One request at a time for the whole desktop: while another client's
// request holds the hook, this one waits its turn, within the bound another
// request may take, serving messages sent to this thread meanwhile.
bool InstallWhenFree(DWORD desktopThread) {
  const DWORD start = GetTickCount();
  const DWORD bound = RequestBoundMs();
  for (int refusedWhileFree = 0;;) {
    if (SetQuilletHookFor(desktopThread, bound)) return true;
    if (GetQuilletHookOwner() == 0) {
      // Freed since the refusal, or refused by the system itself (the hook
      // could not be set): the latter does not go away by trying again.
      if (++refusedWhileFree >= 3) return false;
      continue;
    }
    refusedWhileFree = 0;
    if (GetTickCount() - start >= bound) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // serves sent messages
  }
}

DesktopResult Failed(DesktopStatus status, std::string message = {}) {
  DesktopResult r;
  r.status = status;
  r.message = std::move(message);
  return r;
}

DesktopResult ResultOf(const QUILLETRESULT& told) {
  DesktopResult r;
  r.status = static_cast<DesktopStatus>(told.status);
  r.file = static_cast<LayoutFileStatus>(told.fileStatus);
  r.icons = told.icons;
  r.moved = told.moved;
  r.message.assign(told.message, std::find(told.message, told.message + sizeof told.message, '\0'));
  return r;
}

bool Send(HWND server, UINT message, WPARAM wParam, LPARAM lParam, unsigned timeoutMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(server, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

}  // namespace

void SetDesktopRequestTimeouts(const DesktopRequestTimeouts& timeouts) { g_timeouts = timeouts; }
const DesktopRequestTimeouts& GetDesktopRequestTimeouts() { return g_timeouts; }

void CKelvaneSet::FindDesktopListView(HWND& listView) {
  // Stops at the first step that finds nothing: a search under a null parent
  // would look among the top-level windows instead.
  listView = nullptr;
  HWND progman = FindWindowExA(nullptr, nullptr, "Progman", nullptr);
  if (progman == nullptr) return;
  HWND defView = FindWindowExA(progman, nullptr, "shelldll_defview", nullptr);
  if (defView == nullptr) return;
  listView = FindWindowExA(defView, nullptr, "syslistview32", nullptr);
}

bool CKelvaneSet::Request(unsigned message, long param, DesktopResult* result) {
  DesktopResult outcome = Failed(DesktopStatus::noDesktop);
  const bool done = [&] {
    if (!IsWindow(m_hDesktopListView)) FindDesktopListView(m_hDesktopListView);
    if (!IsWindow(m_hDesktopListView)) return false;
    const DWORD desktopThread = GetWindowThreadProcessId(m_hDesktopListView, nullptr);
    if (desktopThread == 0) return false;

    DiscardStaleReadySignals();
    if (!InstallWhenFree(desktopThread)) {
      outcome = Failed(GetQuilletHookOwner() != 0 ? DesktopStatus::busy : DesktopStatus::noAnswer);
      return false;
    }
    InstalledHook hook;
    outcome = Failed(DesktopStatus::noAnswer);
    if (!WaitForServerReady(g_timeouts.readyMs)) return false;
    HWND server = FindServer(desktopThread);
    if (server == nullptr) return false;
    const bool answered =
        Send(server, message, reinterpret_cast<WPARAM>(m_hDesktopListView), param, g_timeouts.requestMs);
    QUILLETRESULT told{};
    if (answered && GetQuilletResult(&told)) outcome = ResultOf(told);
    Send(server, WM_CLOSE, 0, 0, g_timeouts.closeMs);
    return outcome.status == DesktopStatus::done && !IsWindow(server);
  }();
  if (result != nullptr) *result = std::move(outcome);
  return done;
}

bool CKelvaneSet::RequestSave(DesktopResult* result) { return Request(Messages().save, 0, result); }

bool CKelvaneSet::RequestRestore(long lParam, DesktopResult* result) {
  return Request(Messages().restore, lParam, result);
}

bool CKelvaneSet::BackupExists() {
  Load();
  const CKelvaneUsername* user = FindUser();
  return user != nullptr && user->FindResolution() != nullptr;
}
