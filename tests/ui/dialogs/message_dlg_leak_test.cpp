// Hundreds of message dialogs in one process: every GDI object the dialog,
// its controls and their painting make is given back.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "dialog_driver.h"
#include "message_dlg.h"
#include "resource.h"

using namespace ui_test;

namespace {

constexpr UINT kClose = WM_APP + 1;

// Posted before the dialog starts, it is fetched by the dialog's own loop:
// paint the dialog completely, then answer it.
LRESULT CALLBACK CloserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kClose) return DefWindowProcA(window, message, wParam, lParam);
  HWND dialog = FindThreadWindow(GetCurrentThreadId(), kMessageCaption);
  if (dialog == nullptr) return 0;
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (lParam != 0) *reinterpret_cast<int*>(lParam) = Capture::OfClient(dialog).Count(RGB(0, 118, 157));
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}

// GDI objects made until the process may make no more (Wine allows about
// 16,000), kept until `Free`.
class GdiBallast {
 public:
  // Fills the process's GDI objects up to `headroom` free ones.
  explicit GdiBallast(size_t headroom) {
    Fill();
    m_brushes.resize(m_brushes.size() > headroom ? m_brushes.size() - headroom : 0);
  }
  // How many more objects can be made now (given back at once).
  size_t Headroom() {
    const size_t before = m_brushes.size();
    Fill();
    const size_t room = m_brushes.size() - before;
    m_brushes.resize(before);
    return room;
  }

 private:
  void Fill() {
    for (size_t i = 0; i < 100000; ++i) {
      HBRUSH brush = CreateSolidBrush(RGB(i & 0xFF, 7, 9));
      if (brush == nullptr) break;
      m_brushes.emplace_back(brush);
    }
  }
  std::vector<unique_hbrush> m_brushes;
};

TEST(MessageDialogResources, HundredsOfDialogsLeaveNoGdiObjectBehind) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CloserProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "KvTestCloser";
  RegisterClassA(&wc);
  unique_hwnd closer(CreateWindowExA(0, "KvTestCloser", "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr));
  ASSERT_TRUE(closer);
  auto cycle = [&](int i) {
    PostMessageA(closer.get(), kClose, 0, 0);
    const int kind = i % 2 == 0 ? kMessageQuestion : kMessageInformation;
    return ShowMessageDlg("Again and again", 0, kind, nullptr);
  };
  // Whatever the system makes once and keeps (fonts, caches) is made now.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(cycle(i), 1);
  // With only 400 objects to spare, one object lost per dialog runs out
  // before the end, and a few lost in all show in the headroom.
  constexpr size_t kHeadroom = 400;
  constexpr int kDialogs = 500;
  GdiBallast ballast(kHeadroom);
  for (int i = 0; i < kDialogs; ++i) ASSERT_EQ(cycle(i), 1) << "dialog " << i;
  EXPECT_GE(ballast.Headroom() + 5, kHeadroom) << "objects lost by " << kDialogs << " dialogs";
  int titlePixels = 0;
  PostMessageA(closer.get(), kClose, 0, reinterpret_cast<LPARAM>(&titlePixels));
  ShowMessageDlg("Still painting", 0, kMessageInformation, nullptr);
  EXPECT_GT(titlePixels, 30) << "the dialog still paints its title";
}

}  // namespace
