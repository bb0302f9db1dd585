// FloorHooks.dll: the same three hook types as the tray hooks, installed the
// same way, whose procedures only pass the call on. Wine makes any global
// hook expensive; this is the floor the tray hooks are measured against.
#include <windows.h>

#define KV_SHARED __attribute__((section("Shared"), shared))

HHOOK g_hooks[3] KV_SHARED = {};

namespace {

HINSTANCE g_instance = nullptr;

LRESULT CALLBACK GetMessageProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  return CallNextHookEx(g_hooks[0], code, wParam, lParam);
}
LRESULT CALLBACK CallWndProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  return CallNextHookEx(g_hooks[1], code, wParam, lParam);
}
LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  return CallNextHookEx(g_hooks[2], code, wParam, lParam);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) noexcept {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

// Installs the three hooks (install non-zero) or removes them; returns
// non-zero when all three are in place or all are gone.
extern "C" int SetFloorHooks(int install) {
  if (install) {
    const int types[3] = {WH_GETMESSAGE, WH_CALLWNDPROC, WH_KEYBOARD};
    const HOOKPROC procs[3] = {GetMessageProc, CallWndProc, KeyboardProc};
    for (int i = 0; i < 3; ++i)
      if (!g_hooks[i]) g_hooks[i] = SetWindowsHookExA(types[i], procs[i], g_instance, 0);
    return g_hooks[0] && g_hooks[1] && g_hooks[2];
  }
  for (HHOOK& h : g_hooks) {
    if (h) UnhookWindowsHookEx(h);
    h = nullptr;
  }
  return 1;
}
