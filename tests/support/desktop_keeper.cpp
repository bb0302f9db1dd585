// Keeps the test prefix's virtual desktop alive for a whole test run. Wine
// closes a desktop (and its taskbar) a few seconds after the last program on
// it ends; the next program then starts the desktop again, which keeps that
// program's standard handles open, so a test reading them waits for ever.
// A hidden window of ours makes this process a user of the desktop until it
// is ended (scripts/wine-run.sh --kill).
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.lpszClassName = "KvDesktopKeeper";
  if (!RegisterClassA(&wc)) return 1;
  // Never shown: no test finds it, no input reaches it.
  if (!CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr))
    return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
