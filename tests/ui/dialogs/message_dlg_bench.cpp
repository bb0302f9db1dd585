// Figures of the message dialog under Wine: from the call to the dialog
// fully painted, against the system's MessageBoxA with the same text, in
// interleaved rounds of one run.
//   message_dlg_bench [ROUNDS]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "message_dlg.h"

namespace {

constexpr UINT kPaintAndClose = WM_APP + 1;
constexpr char kText[] = "No backup of the desktop icons position has been done under this resolution.";

const char* g_caption = nullptr;
LARGE_INTEGER g_painted{};

// Fetched by the dialog's own loop once it is up: finish every pending
// paint of the dialog and its controls, note the time, answer it.
LRESULT CALLBACK CloserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kPaintAndClose) return DefWindowProcA(window, message, wParam, lParam);
  HWND dialog = ui_test::FindThreadWindow(GetCurrentThreadId(), g_caption);
  if (dialog == nullptr) {
    // Not up yet: look again at the next turn of its loop.
    PostMessageA(window, kPaintAndClose, 0, 0);
    return 0;
  }
  RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  QueryPerformanceCounter(&g_painted);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <class Show>
double TimeToPainted(HWND closer, const char* caption, Show show) {
  g_caption = caption;
  PostMessageA(closer, kPaintAndClose, 0, 0);
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  show();
  return Milliseconds(start, g_painted);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  InitCommonControls();
  WNDCLASSA wc{};
  wc.lpfnWndProc = CloserProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "KvBenchCloser";
  RegisterClassA(&wc);
  unique_hwnd closer(CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr));
  std::vector<double> ours, system;
  for (int i = 0; i < rounds + 2; ++i) {
    const double a = TimeToPainted(closer.get(), ui_test::kMessageCaption,
                                   [] { ShowMessageDlg(kText, 0, kMessageQuestion, nullptr); });
    const double b = TimeToPainted(closer.get(), "Kelvane Pro",
                                   [] { MessageBoxA(nullptr, kText, "Kelvane Pro", MB_YESNO | MB_ICONQUESTION); });
    // The first rounds load fonts, classes and pictures once.
    if (i < 2) continue;
    ours.push_back(a);
    system.push_back(b);
  }
  const double oursMs = Median(ours);
  const double systemMs = Median(system);
  std::printf("message dialog, call to fully painted (median of %d):\n", rounds);
  std::printf("  ShowMessageDlg  %8.2f ms\n", oursMs);
  std::printf("  MessageBoxA     %8.2f ms\n", systemMs);
  std::printf("  ratio           %8.2f (goal: at most 1.5)\n", oursMs / systemMs);
  return 0;
}
