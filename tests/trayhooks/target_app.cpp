// trayhooks_target.exe: the other application. Without arguments it shows
// the windows of target_protocol.h and counts what reaches them until its
// main window is closed. With "--traffic N RESULTFILE" it makes message
// traffic in one window of its own and writes the time it took.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "target_protocol.h"

namespace {

LONG g_counters[target::kCounters] = {};

void CountKey(UINT message, WPARAM key, LPARAM info) {
  const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  if (key == VK_RETURN) {
    if (up)
      ++g_counters[target::kEnterUp];
    else
      ++g_counters[(info & 0x40000000) ? target::kEnterRepeat : target::kEnterDown];
  } else if (key == target::kSentinelKey && up) {
    ++g_counters[target::kSentinelUp];
  }
}

DWORD WINAPI SendPosChanged(void* param) {
  auto* pos = static_cast<WINDOWPOS*>(param);
  SendMessageA(pos->hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(pos));
  return 0;
}

// From another thread of this process, so that the WINDOWPOS pointer is
// good here (Wine gives the hook the sender's pointer as it is).
LRESULT SendPosChangedFromAnotherThread(HWND window, LPARAM how) {
  const HWND after[] = {nullptr, HWND_BOTTOM, HWND_TOPMOST};
  WINDOWPOS pos = {};
  pos.hwnd = window;
  pos.hwndInsertAfter = after[HIWORD(how) % 3];
  pos.x = 10;
  pos.y = 40;
  pos.cx = 200;
  pos.cy = 150;
  pos.flags = LOWORD(how);
  HANDLE thread = CreateThread(nullptr, 0, SendPosChanged, &pos, 0, nullptr);
  if (!thread) return 0;
  // Takes the sent message while waiting.
  MSG msg;
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, 5000, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  CloseHandle(thread);
  return 1;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      CountKey(message, wParam, lParam);
      // Alt+key would otherwise go to the system menu.
      return 0;
    case WM_NCRBUTTONUP:
      ++g_counters[target::kNcRButtonUp];
      break;
    case target::kCount:
      return wParam < target::kCounters ? g_counters[wParam] : -1;
    case target::kActivate:
      SetForegroundWindow(window);
      SetActiveWindow(window);
      SetFocus(window);
      return GetActiveWindow() == window;
    case target::kSendPosChanged:
      return SendPosChangedFromAnotherThread(reinterpret_cast<HWND>(wParam), lParam);
    case target::kReset:
      std::memset(g_counters, 0, sizeof g_counters);
      return 0;
    case WM_CLOSE: {
      char title[32] = "";
      GetWindowTextA(window, title, sizeof title);
      if (std::strcmp(title, target::kMain) != 0) break;
      // Ends without destroying: under Wine without a window manager each
      // shown window would take 2 s to go.
      PostQuitMessage(0);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND Make(const char* title, DWORD style, HWND parent, int x, bool show = true) {
  HWND w = CreateWindowExA(0, target::kClass, title, style, x, 40, 200, 150, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  if (w && show) ShowWindow(w, SW_SHOWNOACTIVATE);
  return w;
}

int Pump() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

double Ms(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

// What an ordinary application does all day: windows moved, and keystrokes
// taken off the queue, dispatched, and sent on to a window.
int Traffic(int n, const char* resultFile) {
  HWND w = Make("th-traffic", WS_OVERLAPPEDWINDOW, nullptr, 300);
  if (!w) return 2;
  // The moves are a child's: in Wine's virtual desktop each move of a
  // top-level window costs some 30 ms of X11 and desktop work, which would
  // drown what the hooks cost. The hooks see the same messages either way.
  HWND child = CreateWindowExA(0, target::kClass, "th-traffic-child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!child) return 2;
  SetForegroundWindow(w);
  SetFocus(w);
  LARGE_INTEGER t0, t1, t2, t3;
  QueryPerformanceCounter(&t0);
  for (int i = 0; i < n; ++i)
    SetWindowPos(child, HWND_TOP, (i & 1) * 10, 0, 50, 50, SWP_NOACTIVATE);
  QueryPerformanceCounter(&t1);
  MSG msg;
  for (int i = 0; i < n; ++i) {
    PostMessageA(w, WM_KEYDOWN, 'A', 0x001E0001);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    SendMessageA(w, WM_KEYUP, 'A', 0xC01E0001);
  }
  QueryPerformanceCounter(&t2);
  // Real keystrokes: only they pass the keyboard hook.
  INPUT keys[2] = {};
  for (INPUT& k : keys) {
    k.type = INPUT_KEYBOARD;
    k.ki.wVk = VK_RETURN;
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  for (int i = 0; i < n; ++i) {
    SendInput(2, keys, sizeof(INPUT));
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // The rest of the keystrokes.
  while (g_counters[target::kEnterUp] < n && MsgWaitForMultipleObjects(0, nullptr, FALSE, 2000, QS_ALLINPUT) == WAIT_OBJECT_0)
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  QueryPerformanceCounter(&t3);
  FILE* f = std::fopen(resultFile, "w");
  if (!f) return 3;
  std::fprintf(f, "%.3f %.3f %.3f %ld\n", Ms(t0, t1), Ms(t1, t2), Ms(t2, t3),
               static_cast<long>(g_counters[target::kEnterUp]));
  std::fclose(f);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = target::kClass;
  if (!RegisterClassA(&wc)) return 2;
  if (argc == 4 && std::strcmp(argv[1], "--traffic") == 0) return Traffic(std::atoi(argv[2]), argv[3]);

  HWND main = Make(target::kMain, WS_OVERLAPPEDWINDOW, nullptr, 10);
  Make(target::kNoMinBox, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, nullptr, 220);
  Make(target::kHidden, WS_OVERLAPPEDWINDOW, nullptr, 430, false);
  Make(target::kOwnedPopup, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, main, 640);
  Make(target::kOwnedOverlapped, WS_OVERLAPPEDWINDOW, main, 10 + 0);
  Make(target::kChild, WS_CHILD | WS_CAPTION | WS_MINIMIZEBOX | WS_VISIBLE, main, 0);
  if (!main) return 2;
  return Pump();
}
