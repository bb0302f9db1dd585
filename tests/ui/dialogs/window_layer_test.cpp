// The toolkit's window layer with real windows: a modeless dialog's
// keyboard through the program's loop, and what a window procedure does
// with an exception.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "dialog.h"
#include "dialog_driver.h"
#include "message_pump.h"
#include "resource.h"

using namespace ui_test;

namespace {

// Runs the program's loop (pre-translation included) until `done` or 3 s.
template <class Done>
bool PumpUntil(Done done) {
  // Unsigned DWORD subtraction keeps the 3000 ms limit working even when the tick count wraps
  // around.
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 3000) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) CMessagePump::Dispatch(&msg);
    Sleep(5);
  }
  return true;
}

TEST(WindowLayer, ModelessDialogGetsTabAndEscThroughTheProgramsLoop) {
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_MESSAGE, nullptr));
  HWND window = dialog.GetSafeHwnd();
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(GetDlgItem(window, IDOK));
  // Injected keys go to the foreground window, so the test waits until the dialog really has it
  // before pressing anything.
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }));
  PressKeys({VK_TAB});
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == GetDlgItem(window, IDYES); })) << "Tab moves to the next button";
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); })) << "Esc ends a modeless dialog";
  // Ending the modeless dialog clears the object's handle as well as destroying the window.
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

class ThrowingWindow : public CDialog {
 public:
  ThrowingWindow() { Create(IDD_HIDDEN_OWNER, nullptr); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only WM_APP throws, so creation and every other message take the normal dialog path.
    if (message == WM_APP) throw std::runtime_error("from a handler");
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

TEST(WindowLayer, AnExceptionInAHandlerStopsAtTheWindowProcedure) {
  ThrowingWindow window;
  ASSERT_NE(window.GetSafeHwnd(), nullptr);
  // The exception is caught inside the window procedure, so SendMessageA returns 0 to the caller
  // rather than the exception unwinding through the system.
  EXPECT_EQ(SendMessageA(window.GetSafeHwnd(), WM_APP, 0, 0), 0);
  EXPECT_TRUE(IsWindow(window.GetSafeHwnd())) << "the window lives on";
}

}  // namespace
