// One hook library; BRINDLE_G, BRINDLE_C or BRINDLE_K picks which.
#include "filters.h"
#include "trayhooks.h"

#if defined(BRINDLE_G) + defined(BRINDLE_C) + defined(BRINDLE_K) != 1
#error "define exactly one of BRINDLE_G, BRINDLE_C, BRINDLE_K"
#endif

#define KV_SHARED __attribute__((section("Shared"), shared))

// One copy for the whole desktop: set by the main program, read by the
// hook procedures in every process.
HWND g_notifyWindow KV_SHARED = nullptr;
HHOOK g_hook KV_SHARED = nullptr;

namespace {

HINSTANCE g_instance = nullptr;  // per process

// Long enough for the main program's slowest handling of a report (a hung
// window costs it 2 s); a report that takes longer is given up.
constexpr UINT kReportTimeoutMs = 5000;

// The record lives on the caller's stack: two threads of one process may
// report at the same moment. The send returns only once the main program
// has handled the report (or given it up), so the record outlives its use.
// Bounded and abandoned for a hung receiver: a plain SendMessageA would
// freeze every application on the desktop while the main program hangs. Not
// SMTO_BLOCK: the main program hides the window through this very thread.
void Report(HWND window, ULONG_PTR kind) noexcept {
  HWND notify = g_notifyWindow;
  if (notify == nullptr) return;  // uninstalled while this call was on its way
  TRAYHOOKDATA record = {};
  // On XP a 260-character path fills the buffer without its NUL; the
  // reserved zeros behind it terminate it for the receiver.
  GetModuleFileNameA(nullptr, record.szModuleFile, sizeof record.szModuleFile);
  record.hWnd = window;
  COPYDATASTRUCT data = {kind, sizeof record, &record};
  // Within one process the receiver reads the record in place, not a copy:
  // an abandoned send would leave it reading a dead stack frame.
  DWORD notifyProcess = 0;
  GetWindowThreadProcessId(notify, &notifyProcess);
  if (notifyProcess == GetCurrentProcessId()) {
    SendMessageA(notify, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&data));
    return;
  }
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(notify, WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                      reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG,
                      kReportTimeoutMs, &ignored);
}

#if defined(BRINDLE_G)
constexpr int kHookType = WH_GETMESSAGE;
LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (HWND window = brindle::GetMessageTarget(code, wParam, reinterpret_cast<const MSG*>(lParam)))
    Report(window, TH_HIDE);
  // The window still gets its WM_NCRBUTTONUP.
  return CallNextHookEx(g_hook, code, wParam, lParam);
}
#elif defined(BRINDLE_C)
constexpr int kHookType = WH_CALLWNDPROC;
LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (HWND window = brindle::CallWndProcTarget(code, wParam,
                                               reinterpret_cast<const CWPSTRUCT*>(lParam),
                                               g_notifyWindow))
    Report(window, TH_POSCHANGED);
  return CallNextHookEx(g_hook, code, wParam, lParam);
}
#else
constexpr int kHookType = WH_KEYBOARD;
LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (HWND window = brindle::KeyboardTarget(code, wParam, lParam)) {
    Report(window, TH_HIDE);
    return 1;  // the application never sees this Enter; its key-up passes
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}
#endif

int SetHook(HWND notifyWindow) noexcept {
  if (notifyWindow != nullptr) {
    if (g_hook == nullptr) {
      g_notifyWindow = notifyWindow;
      // A failure leaves the handle zero, so that a later install tries again.
      g_hook = SetWindowsHookExA(kHookType, HookProc, g_instance, 0);
    }
    return 0;
  }
  const int result = g_hook != nullptr ? UnhookWindowsHookEx(g_hook) : 0;
  g_notifyWindow = nullptr;
  g_hook = nullptr;
  return result;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) noexcept {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    g_instance = nullptr;
  }
  return TRUE;
}

#if defined(BRINDLE_G)
extern "C" int SetBrindleGHook(HWND notifyWindow) { return SetHook(notifyWindow); }
#elif defined(BRINDLE_C)
extern "C" int SetBrindleCHook(HWND notifyWindow) { return SetHook(notifyWindow); }
#else
extern "C" int SetBrindleKHook(HWND notifyWindow) { return SetHook(notifyWindow); }
#endif
