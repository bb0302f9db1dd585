// The test of each hook, called directly on windows of this process. This is
// also the only proof of the cross-thread filter of WM_WINDOWPOSCHANGED:
// Wine carries out a SetWindowPos of another thread in the window's own
// thread, so that case never reaches the hook with wParam 0 there.
#include <gtest/gtest.h>
#include <windows.h>

#include "filters.h"

namespace {

// The windows need nothing beyond default handling. The tests call the hook functions directly and
// never rely on a message reaching them.
LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept { return DefWindowProcA(w, m, wp, lp); }

// The windows live until the process ends: under Wine without a window
// manager, hiding or destroying a shown window waits 2 s for X to confirm it.
class Windows : public ::testing::Test {
 protected:
  // The windows are made once for the whole suite. main comes first because the child and both
  // owned windows take it as parent or owner. hidden is the only one left unshown.
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Plain;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KvFilterTest";
    RegisterClassA(&wc);
    main = Make(WS_OVERLAPPEDWINDOW);
    noMinBox = Make(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
    hidden = Make(WS_OVERLAPPEDWINDOW, nullptr, false);
    child = Make(WS_CHILD | WS_CAPTION | WS_MINIMIZEBOX | WS_VISIBLE, main);
    ownedPopup = Make(WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX, main);
    ownedOverlapped = Make(WS_OVERLAPPEDWINDOW, main);
  }
  static HWND Make(DWORD style, HWND parent = nullptr, bool show = true) {
    HWND w = CreateWindowExA(0, "KvFilterTest", "t", style, 0, 0, 100, 80, parent, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    // SW_SHOWNOACTIVATE shows a window without activating it, so making the windows does not
    // change the active window. The keyboard test sets the active window itself.
    if (show) ShowWindow(w, SW_SHOWNOACTIVATE);
    return w;
  }

  static inline HWND main{}, noMinBox{}, hidden{}, child{}, ownedPopup{}, ownedOverlapped{};
};

// Bit 30 of a key message's lParam is the previous key state, set on auto-repeat, and bit 31 is
// the transition state, set on release. Only a message with both bits clear counts as a first
// press.
TEST(PureTests, FirstKeyDownIsNeitherReleaseNorRepeat) {
  const struct { DWORD info; bool first; } cases[] = {
      {0x001C0001, true},  {0x401C0001, false}, {0x801C0001, false},
      {0xC01C0001, false}, {0x00000000, true},  {0x20000000, true},  // Alt context bit is not looked at
  };
  for (const auto& c : cases)
    EXPECT_EQ(brindle::IsFirstKeyDown(static_cast<LPARAM>(c.info)), c.first) << std::hex << c.info;
}

// A change is reported only when hwndInsertAfter is non-null and the flags hold something other
// than SWP_NOZORDER alone. For example, SWP_SHOWWINDOW | SWP_NOZORDER is reported, while
// SWP_NOZORDER alone and 0 are not.
TEST(PureTests, PosChangeNeedsInsertAfterAndMoreThanNoZOrder) {
  const HWND some = reinterpret_cast<HWND>(0x1234);
  const struct { HWND after; UINT flags; bool reported; } cases[] = {
      {some, SWP_NOMOVE, true},
      {some, SWP_SHOWWINDOW | SWP_NOZORDER, true},
      {some, SWP_NOZORDER, false},
      {some, 0, false},
      {nullptr, SWP_SHOWWINDOW, false},  // HWND_TOP is null too: not reported
      {HWND_BOTTOM, SWP_NOSIZE, true},
  };
  for (const auto& c : cases) {
    WINDOWPOS pos = {};
    pos.hwndInsertAfter = c.after;
    pos.flags = c.flags;
    EXPECT_EQ(brindle::IsReportablePosChange(&pos), c.reported) << c.after << " " << c.flags;
  }
  EXPECT_FALSE(brindle::IsReportablePosChange(nullptr));
}

TEST(PureTests, ReadableMemory) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const SIZE_T page = system.dwPageSize;
  // Committed read-write, no access, read-only, reserved only.
  BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, 4 * page, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(VirtualAlloc(base, page, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_TRUE(VirtualAlloc(base + page, page, MEM_COMMIT, PAGE_NOACCESS));
  ASSERT_TRUE(VirtualAlloc(base + 2 * page, page, MEM_COMMIT, PAGE_READONLY));
  DWORD old;
  ASSERT_TRUE(VirtualProtect(base + 2 * page, page, PAGE_READONLY, &old));
  const WINDOWPOS onStack = {};
  const struct { const char* what; const void* p; SIZE_T size; bool readable; } cases[] = {
      {"stack", &onStack, sizeof onStack, true},
      {"read-write", base, page, true},
      {"read-only", base + 2 * page, 28, true},
      {"no access", base + page, 1, false},
      {"runs into no access", base + page - 8, 28, false},
      {"runs into reserved", base + 3 * page - 8, 28, false},
      {"reserved", base + 3 * page, 1, false},
      {"null", nullptr, 28, false},
  };
  // The whole range must be readable: 28 bytes starting 8 bytes before an unreadable page fail
  // even though their first bytes can be read.
  for (const auto& c : cases) EXPECT_EQ(brindle::IsReadable(c.p, c.size), c.readable) << c.what;
  VirtualFree(base, 0, MEM_RELEASE);
}

TEST_F(Windows, MinimizableTopLevel) {
  EXPECT_TRUE(brindle::IsMinimizableTopLevel(main));
  // GetParent returns the owner only of a pop-up.
  EXPECT_TRUE(brindle::IsMinimizableTopLevel(ownedOverlapped));
  // The cases fail for different reasons: no minimise box, not visible, child style, pop-up with
  // an owner, and a null handle.
  for (HWND w : {noMinBox, hidden, child, ownedPopup, HWND{}})
    EXPECT_FALSE(brindle::IsMinimizableTopLevel(w)) << w;
}

// A window is reported only for HC_ACTION with PM_REMOVE, for WM_NCRBUTTONUP whose hit-test in
// wParam is HTMINBUTTON, and on a minimizable top-level window. Every other case yields null.
TEST_F(Windows, GetMessageReportsOnlyRightReleaseOverMinimiseButtonTakenOffTheQueue) {
  struct Case { const char* what; int code; WPARAM removal; HWND window; UINT message; WPARAM hit; bool reported; };
  const Case cases[] = {
      {"the gesture", HC_ACTION, PM_REMOVE, main, WM_NCRBUTTONUP, HTMINBUTTON, true},
      {"owned overlapped", HC_ACTION, PM_REMOVE, ownedOverlapped, WM_NCRBUTTONUP, HTMINBUTTON, true},
      {"peeked only", HC_ACTION, PM_NOREMOVE, main, WM_NCRBUTTONUP, HTMINBUTTON, false},
      {"negative code", -1, PM_REMOVE, main, WM_NCRBUTTONUP, HTMINBUTTON, false},
      {"press", HC_ACTION, PM_REMOVE, main, WM_NCRBUTTONDOWN, HTMINBUTTON, false},
      {"left release", HC_ACTION, PM_REMOVE, main, WM_NCLBUTTONUP, HTMINBUTTON, false},
      {"over caption", HC_ACTION, PM_REMOVE, main, WM_NCRBUTTONUP, HTCAPTION, false},
      {"over maximise", HC_ACTION, PM_REMOVE, main, WM_NCRBUTTONUP, HTMAXBUTTON, false},
      {"no minimise box", HC_ACTION, PM_REMOVE, noMinBox, WM_NCRBUTTONUP, HTMINBUTTON, false},
      {"invisible", HC_ACTION, PM_REMOVE, hidden, WM_NCRBUTTONUP, HTMINBUTTON, false},
      {"child", HC_ACTION, PM_REMOVE, child, WM_NCRBUTTONUP, HTMINBUTTON, false},
      {"owned pop-up", HC_ACTION, PM_REMOVE, ownedPopup, WM_NCRBUTTONUP, HTMINBUTTON, false},
      {"no window", HC_ACTION, PM_REMOVE, nullptr, WM_NCRBUTTONUP, HTMINBUTTON, false},
  };
  for (const Case& c : cases) {
    MSG msg = {};
    msg.hwnd = c.window;
    msg.message = c.message;
    msg.wParam = c.hit;
    EXPECT_EQ(brindle::GetMessageTarget(c.code, c.removal, &msg), c.reported ? c.window : nullptr) << c.what;
  }
  // A null MSG pointer yields null.
  EXPECT_EQ(brindle::GetMessageTarget(HC_ACTION, PM_REMOVE, nullptr), nullptr);
}

TEST_F(Windows, CallWndProcReportsOnlyPosChangesFromOtherThreads) {
  // This window is never shown, so destroying it does not wait the 2 s that destroying a shown
  // window would.
  HWND gone = Make(WS_OVERLAPPEDWINDOW, nullptr, false);
  DestroyWindow(gone);
  const HWND notify = noMinBox;  // any visible top-level window
  // sameThread is the hook's wParam: it is nonzero when the current thread sent the message, and
  // only 0 can be reported.
  struct Case { const char* what; int code; WPARAM sameThread; HWND window; UINT message; HWND after; UINT flags; bool reported; };
  const Case cases[] = {
      {"moved by another thread", HC_ACTION, 0, main, WM_WINDOWPOSCHANGED, HWND_BOTTOM, SWP_NOSIZE, true},
      {"no minimise box is no matter", HC_ACTION, 0, ownedOverlapped, WM_WINDOWPOSCHANGED, HWND_BOTTOM, SWP_SHOWWINDOW, true},
      {"sent by its own thread", HC_ACTION, 1, main, WM_WINDOWPOSCHANGED, HWND_BOTTOM, SWP_NOSIZE, false},
      {"negative code", -1, 0, main, WM_WINDOWPOSCHANGED, HWND_BOTTOM, SWP_NOSIZE, false},
      {"changing, not changed", HC_ACTION, 0, main, WM_WINDOWPOSCHANGING, HWND_BOTTOM, SWP_NOSIZE, false},
      {"the notify window", HC_ACTION, 0, notify, WM_WINDOWPOSCHANGED, HWND_BOTTOM, SWP_NOSIZE, false},
      {"insert-after null", HC_ACTION, 0, main, WM_WINDOWPOSCHANGED, nullptr, SWP_NOSIZE, false},
      {"only SWP_NOZORDER", HC_ACTION, 0, main, WM_WINDOWPOSCHANGED, HWND_BOTTOM, SWP_NOZORDER, false},
      {"no flags", HC_ACTION, 0, main, WM_WINDOWPOSCHANGED, HWND_BOTTOM, 0, false},
      {"invisible", HC_ACTION, 0, hidden, WM_WINDOWPOSCHANGED, HWND_BOTTOM, SWP_NOSIZE, false},
      {"child", HC_ACTION, 0, child, WM_WINDOWPOSCHANGED, HWND_BOTTOM, SWP_NOSIZE, false},
      {"owned pop-up", HC_ACTION, 0, ownedPopup, WM_WINDOWPOSCHANGED, HWND_BOTTOM, SWP_NOSIZE, false},
      {"destroyed", HC_ACTION, 0, gone, WM_WINDOWPOSCHANGED, HWND_BOTTOM, SWP_NOSIZE, false},
  };
  for (const Case& c : cases) {
    WINDOWPOS pos = {};
    pos.hwnd = c.window;
    pos.hwndInsertAfter = c.after;
    pos.flags = c.flags;
    // CWPSTRUCT is lParam, wParam, message, hwnd in that order. Here lParam points at the
    // WINDOWPOS being checked.
    CWPSTRUCT call = {reinterpret_cast<LPARAM>(&pos), 0, c.message, c.window};
    EXPECT_EQ(brindle::CallWndProcTarget(c.code, c.sameThread, &call, notify), c.reported ? c.window : nullptr)
        << c.what;
  }
  // A null WINDOWPOS pointer is not reported.
  CWPSTRUCT noPos = {0, 0, WM_WINDOWPOSCHANGED, main};
  EXPECT_EQ(brindle::CallWndProcTarget(HC_ACTION, 0, &noPos, notify), nullptr);
  // What Wine hands over when another process sent the message: a pointer
  // that is not ours.
  void* reserved = VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS);
  // A pointer to a reserved page cannot be read, so the hook must check it with IsReadable before
  // reading through it and report nothing.
  CWPSTRUCT foreign = {reinterpret_cast<LPARAM>(reserved), 0, WM_WINDOWPOSCHANGED, main};
  EXPECT_EQ(brindle::CallWndProcTarget(HC_ACTION, 0, &foreign, notify), nullptr);
  VirtualFree(reserved, 0, MEM_RELEASE);
  EXPECT_EQ(brindle::CallWndProcTarget(HC_ACTION, 0, nullptr, notify), nullptr);
}

// The thread's key state is set with SetKeyboardState, the active window
// with SetActiveWindow: both are what the hook reads in the thread that
// receives the keystroke.
TEST_F(Windows, KeyboardReportsFirstCtrlEnterForActiveMinimizableWindow) {
  // The thread's key state is saved so that it can be restored at the end, leaving later tests
  // unaffected by the states set here.
  BYTE saved[256];
  ASSERT_TRUE(GetKeyboardState(saved));
  struct Case { const char* what; HWND active; WPARAM key; DWORD info; bool ctrl, shift, alt, reported; };
  const Case cases[] = {
      {"ctrl+enter", main, VK_RETURN, 0x001C0001, true, false, false, true},
      {"enter alone", main, VK_RETURN, 0x001C0001, false, false, false, false},
      {"ctrl+shift+enter", main, VK_RETURN, 0x001C0001, true, true, false, false},
      {"ctrl+alt+enter", main, VK_RETURN, 0x201C0001, true, false, true, false},
      {"auto-repeat", main, VK_RETURN, 0x401C0001, true, false, false, false},
      {"release", main, VK_RETURN, 0xC01C0001, true, false, false, false},
      {"ctrl+space", main, VK_SPACE, 0x00390001, true, false, false, false},
      {"no minimise box", noMinBox, VK_RETURN, 0x001C0001, true, false, false, false},
      {"owned pop-up", ownedPopup, VK_RETURN, 0x001C0001, true, false, false, false},
  };
  for (const Case& c : cases) {
    BYTE state[256] = {};
    // Both the generic key and its left-hand variant are set, so the result does not depend on
    // which one the hook reads.
    state[VK_CONTROL] = state[VK_LCONTROL] = c.ctrl ? 0x80 : 0;
    state[VK_SHIFT] = state[VK_LSHIFT] = c.shift ? 0x80 : 0;
    state[VK_MENU] = state[VK_LMENU] = c.alt ? 0x80 : 0;
    ASSERT_TRUE(SetKeyboardState(state));
    // SetActiveWindow succeeds here because every window belongs to this thread. The assertion
    // makes sure each case really runs with the window it names.
    SetActiveWindow(c.active);
    ASSERT_EQ(GetActiveWindow(), c.active) << c.what;
    EXPECT_EQ(brindle::KeyboardTarget(HC_ACTION, c.key, static_cast<LPARAM>(c.info)),
              c.reported ? c.active : nullptr)
        << c.what;
  }
  BYTE ctrl[256] = {};
  ctrl[VK_CONTROL] = 0x80;
  SetKeyboardState(ctrl);
  SetActiveWindow(main);
  // Only HC_ACTION reports a window: with HC_NOREMOVE even a first Ctrl+Enter on main yields null.
  EXPECT_EQ(brindle::KeyboardTarget(HC_NOREMOVE, VK_RETURN, 0x001C0001), nullptr) << "not HC_ACTION";
  SetKeyboardState(saved);
}

}  // namespace
