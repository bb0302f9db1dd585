// Kelvane.exe under Wine with windows of another process (trayhaven_target):
// hide reports sent to the frame as the hook libraries send them, clicks on
// the icons, the hot key, quitting, and a killed program started again.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_test_util.h"
#include "held_windows.h"
#include "tray_window_manager.h"
#include "kelvane_fixture.h"
#include "target_process.h"
#include "trayhaven_test_util.h"
#include "ui/ui_test_util.h"

namespace {

constexpr DWORD kPromptMs = 5000;

class KelvaneTrayTest : public KelvaneRunning {};

TEST_F(KelvaneTrayTest, TwoWindowsGoToTheTrayAndComeBackByClickAndHotKey) {
  TargetProcess target(TargetExePath(), {"plain", "plain"});
  HWND first = target.Window("plain 1");
  HWND second = target.Window("plain 2");
  ASSERT_TRUE(first && second);

  Report(frame, 1, path, first);
  Report(frame, 1, path, second);
  EXPECT_FALSE(IsWindowVisible(first));
  EXPECT_FALSE(IsWindowVisible(second));
  EXPECT_TRUE(TrayIconExists(frame, h));
  EXPECT_TRUE(TrayIconExists(frame, h + 1));
  EXPECT_EQ(ReadHeldWindows(kHeldWindowsKey).size(), 2u);

  // A left click on the first icon.
  Deliver(frame, kTrayCallback, h, WM_LBUTTONDOWN);
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_EQ(GetForegroundWindow(), first);
  EXPECT_FALSE(TrayIconExists(frame, h));

  // The hot key brings back the last one, then nothing.
  Deliver(frame, WM_HOTKEY, 256, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, VK_RETURN));
  EXPECT_TRUE(IsWindowVisible(second));
  EXPECT_FALSE(TrayIconExists(frame, h + 1));
  Report(frame, 1, path, first);
  Deliver(frame, WM_HOTKEY, 256, 0);
  Deliver(frame, WM_HOTKEY, 256, 0);
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_TRUE(ReadHeldWindows(kHeldWindowsKey).empty());
}

TEST_F(KelvaneTrayTest, PressingCtrlShiftEnterRestoresTheLastWindow) {
  TargetProcess target(TargetExePath(), {"plain"});
  HWND window = target.Window("plain 1");
  ASSERT_NE(window, nullptr);
  Report(frame, 1, path, window);
  ASSERT_FALSE(IsWindowVisible(window));
  INPUT keys[6] = {};
  const WORD sequence[6] = {VK_CONTROL, VK_SHIFT, VK_RETURN, VK_RETURN, VK_SHIFT, VK_CONTROL};
  for (int i = 0; i < 6; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = sequence[i];
    keys[i].ki.dwFlags = i < 3 ? 0 : KEYEVENTF_KEYUP;
  }
  ASSERT_EQ(SendInput(6, keys, sizeof(INPUT)), 6u);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kPromptMs));
}

TEST_F(KelvaneTrayTest, PositionReportOfAHeldWindowDropsItsIcon) {
  TargetProcess target(TargetExePath(), {"plain"});
  HWND window = target.Window("plain 1");
  Report(frame, 1, path, window);
  ASSERT_TRUE(TrayIconExists(frame, h));
  Report(frame, 2, path, window);
  EXPECT_FALSE(TrayIconExists(frame, h));
  EXPECT_TRUE(IsWindowVisible(window));
}

// Wine never broadcasts "TaskbarCreated": the test deletes the icons as a
// restarting shell loses them, and sends the message itself.
TEST_F(KelvaneTrayTest, TaskbarCreatedBringsTheHeldWindowsIconsBack) {
  TargetProcess target(TargetExePath(), {"plain", "plain"});
  Report(frame, 1, path, target.Window("plain 1"));
  Report(frame, 1, path, target.Window("plain 2"));
  ASSERT_TRUE(DeleteTrayIcon(frame, h));
  ASSERT_TRUE(DeleteTrayIcon(frame, h + 1));
  Deliver(frame, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(TrayIconExists(frame, h));
  EXPECT_TRUE(TrayIconExists(frame, h + 1));
}

TEST_F(KelvaneTrayTest, ApplicationWindowPairHidesAndReturnsTogether) {
  TargetProcess target(TargetExePath(), {"tapp"});
  HWND main = target.Window("tapp 1");
  HWND application = target.Window("TApplication 1");
  ASSERT_TRUE(main && application);
  Report(frame, 1, path, main);
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_FALSE(IsWindowVisible(application));
  Deliver(frame, kTrayCallback, h, WM_LBUTTONDOWN);
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_TRUE(IsWindowVisible(application));
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == application; }, kPromptMs))
      << "in front: " << WindowText(GetForegroundWindow());
}

TEST_F(KelvaneTrayTest, HungWindowCostsAboutTwoSecondsAndGetsItsIcon) {
  TargetProcess target(TargetExePath(), {"hung"});
  HWND window = target.Window("hung 1");
  ASSERT_NE(window, nullptr);
  PostMessageA(window, WM_APP, 0, 0);
  Sleep(200);
  const DWORD start = GetTickCount();
  Report(frame, 1, path, window);
  const DWORD took = GetTickCount() - start;
  EXPECT_LE(took, 3000u);
  EXPECT_TRUE(TrayIconExists(frame, h));
  EXPECT_TRUE(IsWindowVisible(window)) << "a hung window is left alone";
}

TEST_F(KelvaneTrayTest, MalformedCopyDataIsIgnored) {
  TargetProcess target(TargetExePath(), {"plain"});
  HWND window = target.Window("plain 1");
  char record[300] = {};
  std::strcpy(record, path.c_str());
  const DWORD handle = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window));
  std::memcpy(record + 280, &handle, 4);
  char unterminated[284];
  std::memset(unterminated, 'x', sizeof unterminated);
  std::memcpy(unterminated + 280, &handle, 4);
  const struct {
    const char* what;
    COPYDATASTRUCT data;
  } cases[] = {
      {"no data", {1, 284, nullptr}},
      {"shorter than the record", {1, 283, record}},
      // The hooks send the record alone: a longer payload is someone else's.
      {"longer than the record", {1, sizeof record, record}},
      {"another kind", {3, 284, record}},
      {"kind 0", {0, 284, record}},
      {"path not terminated", {1, 284, unterminated}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    COPYDATASTRUCT data = c.data;
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, kPromptMs,
                                    &answer));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(kelvane->running());
  }
  // The same record at its own size is a report.
  COPYDATASTRUCT exact{1, 284, record};
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&exact), SMTO_NORMAL, kPromptMs, &answer);
  EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(KelvaneTrayTest, QuittingBringsEveryHeldWindowBack) {
  TargetProcess target(TargetExePath(), {"plain", "plain", "tapp"});
  HWND windows[] = {target.Window("plain 1"), target.Window("plain 2"), target.Window("tapp 3"),
                    target.Window("TApplication 3")};
  for (HWND window : {windows[0], windows[1], windows[2]}) Report(frame, 1, path, window);
  for (HWND window : windows) ASSERT_FALSE(IsWindowVisible(window));
  PostMessageA(frame, WM_COMMAND, 57665, 0);
  ASSERT_TRUE(kelvane->WaitForExit(kPromptMs));
  for (HWND window : windows) EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(ReadHeldWindows(kHeldWindowsKey).empty());
}

TEST_F(KelvaneTrayTest, KilledProgramStartedAgainBringsHeldWindowsBack) {
  TargetProcess target(TargetExePath(), {"plain", "tapp"});
  HWND windows[] = {target.Window("plain 1"), target.Window("tapp 2"), target.Window("TApplication 2")};
  Report(frame, 1, path, windows[0]);
  Report(frame, 1, path, windows[1]);
  for (HWND window : windows) ASSERT_FALSE(IsWindowVisible(window));
  kelvane.reset();  // terminated
  for (HWND window : windows) EXPECT_FALSE(IsWindowVisible(window)) << "nobody brought it back yet";

  kelvane = std::make_unique<KelvaneProcess>();
  ASSERT_NE(kelvane->WaitForMainWindow(), nullptr);
  for (HWND window : windows)
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kPromptMs));
  EXPECT_TRUE(ReadHeldWindows(kHeldWindowsKey).empty());
}

// Starts racing the running instance are all second ones: none of them can
// quit in its place and forget the windows it holds.
TEST_F(KelvaneTrayTest, RacingStartsCannotLoseAHeldWindow) {
  TargetProcess target(TargetExePath(), {"plain"});
  HWND window = target.Window("plain 1");
  Report(frame, 1, path, window);
  ASSERT_FALSE(IsWindowVisible(window));
  std::vector<std::unique_ptr<KelvaneProcess>> racing;
  for (int i = 0; i < 10; ++i) racing.push_back(std::make_unique<KelvaneProcess>());
  for (auto& other : racing) ASSERT_TRUE(other->WaitForExit(15000)) << "a second instance runs";
  EXPECT_EQ(WindowsTitled("Kelvane").size(), 1u);
  kelvane.reset();  // the holder killed
  kelvane = std::make_unique<KelvaneProcess>();
  ASSERT_NE(kelvane->WaitForMainWindow(), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kPromptMs));
}

// The notification area with two held windows, kept as
// <KV_SOURCE_DIR>/build/trayhaven/tray.bmp for a person to look at.
TEST_F(KelvaneTrayTest, ScreenshotOfTwoHeldWindows) {
  TargetProcess target(TargetExePath(), {"plain", "plain"});
  Report(frame, 1, path, target.Window("plain 1"));
  Report(frame, 1, path, target.Window("plain 2"));
  ASSERT_TRUE(TrayIconExists(frame, h + 1));
  // The taskbar draws the new icons in its own time.
  Sleep(1500);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const std::string shot = ui_test::ArtefactPath("tray.bmp", "trayhaven");
  EXPECT_TRUE(ui_test::Capture::Of(screen).Save(shot));
  std::printf("screenshot: %s\n", shot.c_str());
}

}  // namespace

namespace {

// A point of `window`'s non-client area where it answers `hit`; (-1, -1)
// when there is none on its caption line.
POINT FindHit(HWND window, LRESULT hit) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int y = rect.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  for (int x = rect.right - 1; x > rect.left; --x) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, kPromptMs, &answer);
    if (static_cast<LRESULT>(answer) == hit) return POINT{x - 2, y};
  }
  return POINT{-1, -1};
}

using ui_test::LeftClickAt;
using ui_test::RightClickAt;

// A click on its caption brings it to the top and gives it the keyboard, as
// a person would; success once it is in front.
::testing::AssertionResult ClickCaption(HWND window) {
  SetForegroundWindow(window);
  const POINT caption = FindHit(window, HTCAPTION);
  if (caption.x < 0) return ::testing::AssertionFailure() << "no caption found";
  LeftClickAt(caption);
  const bool front = WaitUntil([&] { return GetForegroundWindow() == window; }, kPromptMs);
  Sleep(200);
  if (front) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "in front \"" << WindowText(GetForegroundWindow())
                                       << "\", under the caption \"" << WindowText(WindowFromPoint(caption)) << "\"";
}

// With "EnableTraySaver" on, the program installs the hook libraries: real
// input in another process sends its windows to the tray.
class KelvaneHooksTest : public KelvaneTrayTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteRaw(HKEY_CURRENT_USER, "Software\\Tarnley Works\\Kelvane", "EnableTraySaver", REG_DWORD,
                         Dword(1)));
    KelvaneTrayTest::SetUp();
  }
  SavedKey saved{HKEY_CURRENT_USER, "Software\\Tarnley Works\\Kelvane", {"EnableTraySaver"}};
};

TEST_F(KelvaneHooksTest, RightClickOnTheMinimiseButtonHidesOnlyQualifyingWindows) {
  TargetProcess target(TargetExePath(), {"plain", "popup"});
  const struct {
    const char* title;
    bool hidden;
  } cases[] = {
      {"plain 1", true},
      {"popup 2", false},  // a pop-up with an owner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    HWND window = target.Window(c.title);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ClickCaption(window));
    const POINT button = FindHit(window, HTMINBUTTON);
    ASSERT_GE(button.x, 0) << "no minimise button found";
    RightClickAt(button);
    // Hidden first, its icon added after.
    const UINT id = TrayIconIdOf(TargetExePath());
    const bool held = WaitUntil([&] { return !IsWindowVisible(window) && TrayIconExists(frame, id); }, 3000);
    POINT pointer{};
    GetCursorPos(&pointer);
    EXPECT_EQ(held, c.hidden) << "visible " << IsWindowVisible(window) << ", icon " << TrayIconExists(frame, id)
                              << ", clicked at " << button.x << "," << button.y << ", pointer at " << pointer.x << ","
                              << pointer.y
                              << ", under the cursor \"" << WindowText(WindowFromPoint(button)) << "\", in front \""
                              << WindowText(GetForegroundWindow()) << "\"";
  }
}

// Typed as a person would, one key at a time.
void PressCtrlEnter() {
  const WORD sequence[4] = {VK_CONTROL, VK_RETURN, VK_RETURN, VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = sequence[i];
    key.ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &key, sizeof key);
    Sleep(50);
  }
}

TEST_F(KelvaneHooksTest, CtrlEnterHidesOnlyWindowsWithAMinimiseBox) {
  TargetProcess target(TargetExePath(), {"plain", "nominbox"});
  const struct {
    const char* title;
    bool hidden;
  } cases[] = {
      {"plain 1", true},
      {"nominbox 2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    HWND window = target.Window(c.title);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ClickCaption(window));
    PressCtrlEnter();
    EXPECT_EQ(WaitUntil([&] { return !IsWindowVisible(window); }, 3000), c.hidden)
        << "in front: " << WindowText(GetForegroundWindow());
  }
}

// A real left click on the icon in Wine's notification area: with one icon
// it sits at the right end of the taskbar.
TEST_F(KelvaneHooksTest, LeftClickOnTheIconRestoresAndActivates) {
  TargetProcess target(TargetExePath(), {"plain"});
  HWND window = target.Window("plain 1");
  ASSERT_NE(window, nullptr);
  Report(frame, 1, TargetExePath(), window);
  ASSERT_FALSE(IsWindowVisible(window));
  Sleep(300);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  LeftClickAt(POINT{width - 20 + 9, height - 10});
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kPromptMs));
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, kPromptMs));
  EXPECT_FALSE(TrayIconExists(frame, TrayIconIdOf(TargetExePath())));
}

}  // namespace
