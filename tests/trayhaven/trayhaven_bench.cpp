// Figures of the Trayhaven under Wine: the time from a hide report to the
// window hidden with its icon, in this process and through Kelvane.exe (as
// the hook libraries report), and the notification-area calls it is made of.
//   trayhaven_bench [ROUNDS [HOLD_MS]]   HOLD_MS: two windows stay in the tray
// Kelvane.exe is found as the tests find it (KV_KELVANE_EXE, KV_SOURCE_DIR).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/shell_test_util.h"
#include "held_windows.h"
#include "system_tray.h"
#include "tray_window_manager.h"
#include "trayhaven_test_util.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  unique_hwnd frame = MakeWindow("bench frame", WS_OVERLAPPED, "KvTrayhavenBenchFrame");
  double add = 0, remove = 0, hide = 0, restore = 0;
  for (int i = 0; i < rounds; ++i) {
    LARGE_INTEGER t0 = Now();
    AddTrayIcon(frame.get(), kTrayCallback, 4242, "bench", LoadIconA(nullptr, IDI_APPLICATION));
    LARGE_INTEGER t1 = Now();
    DeleteTrayIcon(frame.get(), 4242);
    LARGE_INTEGER t2 = Now();
    add += Milliseconds(t0, t1);
    remove += Milliseconds(t1, t2);
  }
  CTrayWindowManager manager;
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  for (int i = 0; i < rounds; ++i) {
    unique_hwnd window = MakeWindow("bench window");
    LARGE_INTEGER t0 = Now();
    manager.HideWindow(exe, window.get(), frame.get());
    LARGE_INTEGER t1 = Now();
    manager.RestoreLastWindow(frame.get());
    LARGE_INTEGER t2 = Now();
    hide += Milliseconds(t0, t1);
    restore += Milliseconds(t1, t2);
  }
  // With a second argument: two windows stay in the tray that long (ms), to
  // be looked at.
  if (argc > 2) {
    unique_hwnd one = MakeWindow("held one");
    unique_hwnd two = MakeWindow("held two");
    manager.HideWindow(exe, one.get(), frame.get());
    manager.HideWindow(exe, two.get(), frame.get());
    const DWORD until = GetTickCount() + static_cast<DWORD>(std::atoi(argv[2]));
    while (GetTickCount() < until) {
      PumpMessages();
      Sleep(20);
    }
    manager.RestoreAllWindows(frame.get());
  }
  double reported = 0;
  int reportRounds = 0;
  if (!KelvaneExePath().empty() && WindowsTitled("Kelvane").empty()) {
    KelvaneProcess kelvane;
    HWND kelvaneFrame = kelvane.WaitForMainWindow();
    for (int i = 0; kelvaneFrame != nullptr && i < rounds; ++i) {
      unique_hwnd window = MakeWindow("bench report");
      char record[284] = {};
      std::snprintf(record, 260, "%s", exe);
      const auto handle = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window.get()));
      std::memcpy(record + 280, &handle, 4);
      COPYDATASTRUCT data{1, sizeof record, record};
      LARGE_INTEGER t0 = Now();
      // Returns once the window is hidden and its icon added.
      SendMessageA(kelvaneFrame, WM_COPYDATA, reinterpret_cast<WPARAM>(window.get()), reinterpret_cast<LPARAM>(&data));
      LARGE_INTEGER t1 = Now();
      if (!IsWindowVisible(window.get())) {
        reported += Milliseconds(t0, t1);
        ++reportRounds;
      }
      SendMessageA(kelvaneFrame, WM_HOTKEY, 256, 0);
    }
    SendMessageA(kelvaneFrame, WM_COMMAND, 57665, 0);
    kelvane.WaitForExit(5000);
    StoreHeldWindows(kHeldWindowsKey, {});
  }
  std::printf("rounds: %d\n", rounds);
  std::printf("AddTrayIcon:     %8.2f ms\n", add / rounds);
  std::printf("DeleteTrayIcon:  %8.2f ms\n", remove / rounds);
  std::printf("HideWindow:      %8.2f ms (report to window hidden with its icon)\n", hide / rounds);
  std::printf("RestoreWindow:   %8.2f ms\n", restore / rounds);
  if (reportRounds > 0)
    std::printf("Kelvane.exe:     %8.2f ms (WM_COPYDATA report sent to window hidden with its icon, %d rounds)\n",
                reported / reportRounds, reportRounds);
  else
    std::printf("Kelvane.exe:     not measured (not found, or already running)\n");
  return 0;
}
