#include "poke_hook.h"

namespace {

HINSTANCE g_instance = nullptr;

struct SharedState {
  HHOOK hook;
  LONG count;
  RecordedPoke last;
};

}  // namespace

// One copy for every process the library is in: the hook procedure writes
// it inside the hooked program, the test reads it in its own.
__attribute__((section("Shared"), shared)) SharedState g_shared = {nullptr, 0, {nullptr, 0, 0, 0}};

namespace {

constexpr UINT kTrayCallbackMessage = 0x800A;

LRESULT CALLBACK GetMessageProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  // PM_REMOVE only: a message peeked and then taken would count twice.
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg->message == kTrayCallbackMessage) {
      g_shared.last = {msg->hwnd, msg->message, msg->wParam, msg->lParam};
      InterlockedIncrement(&g_shared.count);
    }
  }
  return CallNextHookEx(g_shared.hook, code, wParam, lParam);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
  return TRUE;
}

extern "C" BOOL InstallPokeHook(DWORD threadId) {
  RemovePokeHook();
  g_shared.count = 0;
  g_shared.hook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageProc, g_instance, threadId);
  return g_shared.hook != nullptr;
}

extern "C" void RemovePokeHook() {
  if (g_shared.hook != nullptr) UnhookWindowsHookEx(g_shared.hook);
  g_shared.hook = nullptr;
}

extern "C" LONG PokeCount() { return InterlockedCompareExchange(&g_shared.count, 0, 0); }

extern "C" RecordedPoke LastPoke() { return g_shared.last; }
