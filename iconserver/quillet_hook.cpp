// The export and the message hook that bring the server into the desktop's
// thread.
#include "quillet.h"
#include "server_state.h"

#define KV_SHARED __attribute__((section("Shared"), shared))

// One copy for every process that maps the library.
HHOOK g_hook KV_SHARED = nullptr;
DWORD g_clientThread KV_SHARED = 0;
// Counts installs, so that each install gets exactly one server window in
// the desktop's process, whether or not the library stayed loaded there
// since the last one.
LONG g_installSerial KV_SHARED = 0;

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

}  // namespace

extern "C" int SetQuilletHook(DWORD threadId) {
  if (threadId != 0) {
    if (g_hook != nullptr) return 0;
    g_clientThread = GetCurrentThreadId();
    InterlockedIncrement(&g_installSerial);
    g_hook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, quillet::Instance(), threadId);
    if (g_hook == nullptr) return 0;
    // The hook runs when the thread takes a message: give it one now.
    return PostThreadMessageA(threadId, WM_NULL, 0, 0);
  }
  if (g_hook == nullptr) return 0;
  const BOOL removed = UnhookWindowsHookEx(g_hook);
  g_clientThread = 0;
  g_hook = nullptr;
  return removed;
}
