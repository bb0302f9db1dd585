// The windows deskhost shows are what a desktop server looks for, owned by
// a thread of another process that pumps its queue.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "deskhost_control.h"
#include "deskhost_test_util.h"

namespace {

class HostWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_host.Start({"--icons", "12"}, &error)) << error;
  }
  DeskhostProcess m_host;
};

TEST_F(HostWindows, AreFoundAsTheShellsAreByClassIgnoringCase) {
  const HWND progman = FindWindowExA(nullptr, nullptr, "progman", nullptr);
  const HWND defView = FindWindowExA(progman, nullptr, "shelldll_defview", nullptr);
  const HWND listView = FindWindowExA(defView, nullptr, "syslistview32", nullptr);
  EXPECT_EQ(progman, m_host.progman());
  EXPECT_EQ(defView, m_host.defView());
  ASSERT_EQ(listView, m_host.listView());
  EXPECT_EQ(FindWindowA("Progman", "Program Manager"), progman);
  EXPECT_EQ(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0), 12);
}

TEST_F(HostWindows, BelongToOneThreadOfAnotherProcess) {
  DWORD pid = 0;
  const DWORD thread = GetWindowThreadProcessId(m_host.listView(), &pid);
  EXPECT_NE(pid, GetCurrentProcessId());
  EXPECT_EQ(pid, m_host.processId());
  EXPECT_EQ(thread, m_host.threadId());
  EXPECT_EQ(GetWindowThreadProcessId(m_host.progman(), nullptr), thread);
  EXPECT_EQ(GetWindowThreadProcessId(m_host.defView(), nullptr), thread);
}

TEST_F(HostWindows, CoverTheScreenAsACaptionlessIconView) {
  for (HWND window : {m_host.progman(), m_host.defView(), m_host.listView()}) {
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, ScreenWidth());
    EXPECT_EQ(rect.bottom, ScreenHeight());
    EXPECT_TRUE(IsWindowVisible(window));
  }
  const LONG style = GetWindowLongA(m_host.progman(), GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_EQ(GetWindowLongA(m_host.progman(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  const LONG view = GetWindowLongA(m_host.listView(), GWL_STYLE);
  EXPECT_EQ(view & LVS_TYPEMASK, LVS_ICON);
  EXPECT_EQ(view & LVS_AUTOARRANGE, 0) << "off unless asked for";
  EXPECT_NE(SendMessageA(m_host.listView(), LVM_GETIMAGELIST, LVSIL_NORMAL, 0), 0);
}

// Stays behind a window of ours, even when asked to come to the top.
TEST_F(HostWindows, StayAtTheBottomOfTheZOrder) {
  unique_hwnd ours(
      CreateWindowExA(0, "STATIC", "above", WS_POPUP, 10, 10, 50, 50, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(ours);
  // Not activated: Wine would then treat it as managed and, with no window
  // manager, wait 2 s at its destruction.
  ShowWindow(ours.get(), SW_SHOWNA);
  const auto below = [&]() {
    for (HWND w = GetWindow(ours.get(), GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) {
      if (w == m_host.progman()) return true;
    }
    return false;
  };
  EXPECT_TRUE(below());
  SetWindowPos(m_host.progman(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(below());
  EXPECT_EQ(GetWindow(m_host.progman(), GW_HWNDNEXT), nullptr) << "the last top-level window";
  EXPECT_NE(GetForegroundWindow(), m_host.progman());
}

// A WH_GETMESSAGE hook sees only what the thread takes from its queue: a
// message posted to the view must be taken and dispatched.
TEST_F(HostWindows, TakeThreadMessagesFromTheQueue) {
  ASSERT_TRUE(PostMessageA(m_host.listView(), LVM_SETITEMPOSITION, 3, MAKELPARAM(321, 123)));
  std::vector<DeskIcon> icons;
  std::string error;
  const DWORD start = GetTickCount();
  do {
    ASSERT_TRUE(DeskhostReadIcons(icons, &error, m_host.progman())) << error;
    ASSERT_EQ(icons.size(), 12u);
  } while ((icons[3].x != 321 || icons[3].y != 123) && GetTickCount() - start < 5000);
  EXPECT_EQ(icons[3].x, 321);
  EXPECT_EQ(icons[3].y, 123);
}

// Puts the display mode back however the test ends: a change outlives the
// process that made it.
class DisplayModeChange {
 public:
  LONG To(int width, int height) {
    if (!m_changed) m_original = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const LONG result = Change({width, height});
    m_changed = m_changed || result == DISP_CHANGE_SUCCESSFUL;
    return result;
  }
  // Back to the size found before the first change, and only once it has
  // arrived: under load, Wine's desktop can lose a change asked for while it
  // still carries out the one before, and every later test would find the
  // screen at the test's size.
  ~DisplayModeChange() {
    if (!m_changed) return;
    for (int attempt = 0; attempt < 5 && !IsAt(m_original); ++attempt) {
      Change(m_original);
      const DWORD start = GetTickCount();
      while (!IsAt(m_original) && GetTickCount() - start < 3000) Sleep(20);
    }
  }

 private:
  static bool IsAt(SIZE size) {
    return GetSystemMetrics(SM_CXSCREEN) == size.cx && GetSystemMetrics(SM_CYSCREEN) == size.cy;
  }
  static LONG Change(SIZE size) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(size.cx);
    mode.dmPelsHeight = static_cast<DWORD>(size.cy);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&mode, 0);
  }

  bool m_changed = false;
  SIZE m_original{};
};

bool CoversScreen(HWND window, int width, int height) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect.left == 0 && rect.top == 0 && rect.right == width && rect.bottom == height;
}

bool AllCover(const DeskhostProcess& host, int width, int height) {
  const DWORD start = GetTickCount();
  while (!(CoversScreen(host.progman(), width, height) && CoversScreen(host.listView(), width, height))) {
    if (GetTickCount() - start > 10000) return false;
    Sleep(20);
  }
  return true;
}

// Wine changes the display mode only inside a virtual desktop.
TEST_F(HostWindows, FollowTheScreenSize) {
  const int width = ScreenWidth();
  const int height = ScreenHeight();
  {
    DisplayModeChange change;
    if (change.To(800, 600) != DISP_CHANGE_SUCCESSFUL) GTEST_SKIP() << "the display mode cannot change here";
    EXPECT_TRUE(AllCover(m_host, 800, 600));
  }
  EXPECT_TRUE(AllCover(m_host, width, height));
}

TEST(DeskhostProcessTest, StopEndsTheHostAndItsWindows) {
  DeskhostProcess host;
  std::string error;
  ASSERT_TRUE(host.Start({"--icons", "3"}, &error)) << error;
  const HWND progman = host.progman();
  const HANDLE process = host.process();
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(host.Stop()) << "ended by itself with code 0";
  EXPECT_FALSE(IsWindow(progman));
  EXPECT_EQ(host.progman(), nullptr);
  EXPECT_FALSE(host.running());
  EXPECT_TRUE(host.Start({"--icons", "1"}, &error)) << "a host can follow: " << error;
}

}  // namespace
