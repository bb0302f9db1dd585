// The exports and the message hook that bring the server into the desktop's
// thread.
#include "handle.h"
#include "quillet.h"
#include "server_state.h"

#define KV_SHARED __attribute__((section("Shared"), shared))

// One copy for every process that maps the library. Written by one client at
// a time (the claim below); read by the others and by the server.
HHOOK g_hook KV_SHARED = nullptr;
DWORD g_clientThread KV_SHARED = 0;
// Counts installs, so that each install gets exactly one server window in
// the desktop's process, whether or not the library stayed loaded there
// since the last one.
LONG g_installSerial KV_SHARED = 0;
// Who holds the hook: the installer's process (0 when free), its thread, and
// when it claimed the hook for how long.
LONG g_claimProcess KV_SHARED = 0;
DWORD g_claimThread KV_SHARED = 0;
DWORD g_claimTick KV_SHARED = 0;
DWORD g_claimBoundMs KV_SHARED = kQuilletDefaultBoundMs;
QUILLETRESULT g_result KV_SHARED = {0, 0, 0, 0, 0, {0}};

namespace {

LONG g_servedSerial = 0;  // per process: the install this process last served

LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (code >= 0) {
    const LONG serial = g_installSerial;
    if (serial != g_servedSerial) {
      g_servedSerial = serial;
      quillet::CreateServerWindow();
      PostThreadMessageA(g_clientThread, quillet::RegisteredMessages().ready, 0, 0);
    }
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

// A holder whose process has ended lost its hook with it (the system removes
// a thread's hooks); one past its own bound has given up its request.
bool HolderIsGone(LONG process) noexcept {
  if (GetTickCount() - g_claimTick > g_claimBoundMs) return true;
  unique_handle holder(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process)));
  if (!holder) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  return WaitForSingleObject(holder.get(), 0) == WAIT_OBJECT_0;
}

// Takes the right to install for this process, atomically: two clients that
// start a request at the same instant cannot both get it.
bool Claim(LONG me) noexcept {
  for (;;) {
    const LONG holder = InterlockedCompareExchange(&g_claimProcess, me, 0);
    if (holder == 0) return true;
    if (!HolderIsGone(holder)) return false;
    if (InterlockedCompareExchange(&g_claimProcess, me, holder) == holder) {
      const HHOOK left = g_hook;
      g_hook = nullptr;
      if (left != nullptr) UnhookWindowsHookEx(left);  // already gone with a dead holder
      return true;
    }
  }
}

// Bound and time first: a client that looks while the holder changes sees a
// fresh claim, never an overdue one.
void ReleaseClaim() noexcept {
  g_claimBoundMs = kQuilletDefaultBoundMs;
  g_claimTick = GetTickCount();
  g_claimThread = 0;
  g_clientThread = 0;
  InterlockedExchange(&g_claimProcess, 0);
}

bool HeldByThisThread() noexcept {
  return g_claimProcess == static_cast<LONG>(GetCurrentProcessId()) && g_claimThread == GetCurrentThreadId();
}

}  // namespace

namespace quillet {

void StoreResult(const QUILLETRESULT& result) noexcept {
  g_result = result;
  g_result.serial = g_servedSerial;
}

}  // namespace quillet

extern "C" int SetQuilletHookFor(DWORD threadId, DWORD boundMs) {
  if (threadId == 0) {
    if (!HeldByThisThread()) return 0;
    const HHOOK hook = g_hook;
    g_hook = nullptr;
    const BOOL removed = hook != nullptr ? UnhookWindowsHookEx(hook) : FALSE;
    ReleaseClaim();
    return removed;
  }
  if (!Claim(static_cast<LONG>(GetCurrentProcessId()))) return 0;
  g_claimTick = GetTickCount();
  g_claimBoundMs = boundMs;
  g_claimThread = GetCurrentThreadId();
  g_clientThread = GetCurrentThreadId();
  g_result = QUILLETRESULT{};
  InterlockedIncrement(&g_installSerial);
  g_hook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, quillet::Instance(), threadId);
  // The hook runs when the thread takes a message: give it one now.
  if (g_hook != nullptr && PostThreadMessageA(threadId, WM_NULL, 0, 0)) return 1;
  if (g_hook != nullptr) UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  ReleaseClaim();
  return 0;
}

extern "C" int SetQuilletHook(DWORD threadId) { return SetQuilletHookFor(threadId, kQuilletDefaultBoundMs); }

extern "C" DWORD GetQuilletHookOwner() { return static_cast<DWORD>(g_claimProcess); }

extern "C" int GetQuilletResult(QUILLETRESULT* result) {
  if (result == nullptr) return 0;
  *result = QUILLETRESULT{};
  if (!HeldByThisThread() || g_result.serial != g_installSerial) return 0;
  *result = g_result;
  return 1;
}
