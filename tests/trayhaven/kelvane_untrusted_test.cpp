// Kelvane.exe under Wine against what any program can send it or leave for
// it: forged hide reports of windows that must not go to the tray, more
// windows than the tray holds, messages too large for Wine to deliver, and
// junk in the registry list of held windows.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/shell_test_util.h"
#include "held_windows.h"
#include "kelvane_fixture.h"
#include "target_process.h"
#include "test_thread.h"
#include "tray_report.h"
#include "tray_window_manager.h"
#include "trayhaven_test_util.h"

namespace {

constexpr DWORD kPromptMs = 5000;
constexpr WPARAM kHotKeyId = 256;

bool Answers(HWND frame) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, kPromptMs, &ignored) != 0;
}

class KelvaneUntrusted : public KelvaneRunning {
 protected:
  size_t Held() const { return ReadHeldWindows(kHeldWindowsKey).size(); }
};

// A window of the test's process, which is not Kelvane's.
unique_hwnd MakeForeign(const char* className, DWORD exStyle, DWORD style, HWND parent = nullptr) {
  RegisterTestClass(className);
  return unique_hwnd(CreateWindowExA(exStyle, className, "foreign", style, 500, 300, 240, 140, parent, nullptr,
                                     GetModuleHandleA(nullptr), nullptr));
}

// For its life, `window` (of any process) has what the hooks look for, a
// minimise box and a place on screen, so that only whose or what it is can
// give it away.
class Qualifying {
 public:
  Qualifying(HWND window, bool made) : m_window(made ? window : nullptr) {
    if (m_window == nullptr) return;
    m_style = GetWindowLongA(m_window, GWL_STYLE);
    m_visible = IsWindowVisible(m_window) != FALSE;
    SetWindowLongA(m_window, GWL_STYLE, m_style | WS_MINIMIZEBOX);
    ShowWindow(m_window, SW_SHOWNA);
  }
  ~Qualifying() {
    if (m_window == nullptr) return;
    SetWindowLongA(m_window, GWL_STYLE, m_style);
    if (!m_visible) ShowWindow(m_window, SW_HIDE);
  }
  Qualifying(const Qualifying&) = delete;
  Qualifying& operator=(const Qualifying&) = delete;

 private:
  HWND m_window;
  LONG m_style = 0;
  bool m_visible = false;
};

// Reports forged by another program: only a window the hooks would report,
// of another program and neither the shell's desktop nor its taskbar, goes
// to the tray; for any other nothing is hidden, shown or given an icon,
// whether the report says "hide" or "came back", and the hot key then has
// nothing to bring back.
TEST_F(KelvaneUntrusted, ForgedHideReportsHoldOnlyOrdinaryWindowsOfOtherPrograms) {
  TargetProcess target(path, {"plain", "popup", "nominbox"});
  const HWND plain = target.Window("plain 1");
  const HWND popup = target.Window("popup 2");
  const HWND noMinBox = target.Window("nominbox 3");
  ASSERT_TRUE(plain && popup && noMinBox);
  unique_hwnd foreign = MakeForeign("KvForeignPlain", 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  unique_hwnd neverShown = MakeForeign("KvForeignPlain", 0, WS_OVERLAPPEDWINDOW);
  unique_hwnd tool = MakeForeign("KvForeignPlain", WS_EX_TOOLWINDOW, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  unique_hwnd parent = MakeForeign("KvForeignPlain", 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  unique_hwnd child =
      MakeForeign("KvForeignPlain", 0, WS_CHILD | WS_CAPTION | WS_MINIMIZEBOX | WS_VISIBLE, parent.get());
  // Wine has no shell desktop of its own: a stand-in, as the hooks would
  // see it.
  unique_hwnd progman = MakeForeign("Progman", 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND destroyed = MakeForeign("KvForeignPlain", 0, WS_OVERLAPPEDWINDOW).release();
  DestroyWindow(destroyed);
  const HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
  ASSERT_NE(taskbar, nullptr) << "no taskbar in this prefix's desktop";
  ASSERT_TRUE(foreign && neverShown && tool && child && progman);

  const struct {
    const char* what;
    HWND window;
    bool held;
    bool madeQualifying;
  } cases[] = {
      {"an ordinary window of another program", plain, true, false},
      {"an ordinary window of a second program", foreign.get(), true, false},
      {"Kelvane's frame", frame, false, false},
      {"Kelvane's frame, shown and with a minimise box", frame, false, true},
      {"a window never shown", neverShown.get(), false, false},
      {"a tool window", tool.get(), false, false},
      {"a child window", child.get(), false, false},
      {"an owned pop-up", popup, false, false},
      {"a window without a minimise box", noMinBox, false, false},
      {"no window", nullptr, false, false},
      {"a window destroyed", destroyed, false, false},
      {"the broadcast handle", HWND_BROADCAST, false, false},
      {"a desktop (class Progman)", progman.get(), false, false},
      {"the taskbar", taskbar, false, false},
      {"the taskbar with a minimise box", taskbar, false, true},
      {"the desktop window", GetDesktopWindow(), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Qualifying made(c.window, c.madeQualifying);
    const bool visible = IsWindowVisible(c.window) != FALSE;
    if (c.held || c.madeQualifying) {
      ASSERT_TRUE(visible);
      ASSERT_TRUE(GetWindowLongA(c.window, GWL_STYLE) & WS_MINIMIZEBOX);
    }

    Report(frame, kReportHide, path, c.window);
    PumpMessages();
    EXPECT_EQ(IsWindowVisible(c.window) != FALSE, visible && !c.held) << "after the hide report";
    EXPECT_EQ(TrayIconExists(frame, h), c.held);
    EXPECT_EQ(Held(), c.held ? 1u : 0u);

    // "It came back": a held window is shown and dropped, any other is
    // left as it is; the hot key then finds nothing to bring back.
    Report(frame, kReportPositionChanged, path, c.window);
    Deliver(frame, WM_HOTKEY, kHotKeyId, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, VK_RETURN));
    PumpMessages();
    EXPECT_EQ(IsWindowVisible(c.window) != FALSE, visible) << "after the position report and the hot key";
    EXPECT_FALSE(TrayIconExists(frame, h));
    EXPECT_EQ(Held(), 0u);
    EXPECT_TRUE(kelvane->running());
  }
}

// Without the hooks nobody tells Kelvane that a held window's program has
// shown it again; a second hide report then finds it still held.
TEST_F(KelvaneUntrusted, AWindowHeldAlreadyIsNotHeldTwice) {
  TargetProcess target(path, {"plain"});
  const HWND window = target.Window("plain 1");
  ASSERT_NE(window, nullptr);
  Report(frame, kReportHide, path, window);
  ASSERT_FALSE(IsWindowVisible(window));
  ShowWindow(window, SW_SHOWNA);
  Report(frame, kReportHide, path, window);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(TrayIconExists(frame, h + 1));
  EXPECT_EQ(Held(), 1u);
  // Its one icon still brings it back.
  Deliver(frame, kTrayCallback, h, WM_LBUTTONDOWN);
  EXPECT_EQ(Held(), 0u);
  EXPECT_FALSE(TrayIconExists(frame, h));
}

TEST_F(KelvaneUntrusted, TheTrayHoldsAtMostTheCap) {
  const size_t cap = kMaxHeldWindows;
  TargetProcess target(path, std::vector<std::string>(cap + 1, "plain"));
  std::vector<HWND> windows;
  for (size_t i = 1; i <= cap + 1; ++i) windows.push_back(target.Window("plain " + std::to_string(i)));
  for (HWND window : windows) ASSERT_NE(window, nullptr);

  for (HWND window : windows) Report(frame, kReportHide, path, window);
  EXPECT_EQ(Held(), cap);
  for (size_t i = 0; i < cap; ++i) EXPECT_FALSE(IsWindowVisible(windows[i])) << i;
  EXPECT_TRUE(IsWindowVisible(windows[cap])) << "one beyond the cap stays on screen";
  EXPECT_TRUE(TrayIconExists(frame, h + static_cast<UINT>(cap) - 1));
  EXPECT_FALSE(TrayIconExists(frame, h + static_cast<UINT>(cap)));

  // One back on screen makes room for one more.
  Deliver(frame, kTrayCallback, h, WM_LBUTTONDOWN);
  EXPECT_TRUE(IsWindowVisible(windows[0]));
  Report(frame, kReportHide, path, windows[cap]);
  EXPECT_FALSE(IsWindowVisible(windows[cap]));
  EXPECT_TRUE(TrayIconExists(frame, h));
  EXPECT_EQ(Held(), cap);
}

// Wine's GetMessageA fails (-1) on a sent message of about 4 MiB or more,
// drops it and never answers its sender. Some senders at once as well: their
// messages wait in the queue together.
TEST_F(KelvaneUntrusted, MessagesTooLargeToDeliverLeaveItRunning) {
  TargetProcess target(path, {"plain"});
  const HWND window = target.Window("plain 1");
  ASSERT_NE(window, nullptr);
  const auto sendCopyData = [this](DWORD size) {
    std::string payload(size, 'x');
    COPYDATASTRUCT data{kReportHide, size, payload.data()};
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 1000, &answer);
  };
  const DWORD sizes[] = {(4u << 20) - 1, 4u << 20, (4u << 20) + 1, 16u << 20};
  for (DWORD size : sizes) {
    SCOPED_TRACE(size);
    sendCopyData(size);
    EXPECT_TRUE(Answers(frame));
    EXPECT_TRUE(kelvane->running());
  }
  {
    std::vector<std::unique_ptr<TestThread>> senders;
    for (int i = 0; i < 4; ++i) senders.push_back(std::make_unique<TestThread>([&] { sendCopyData(4u << 20); }));
    for (auto& sender : senders) sender->join();
  }
  EXPECT_TRUE(Answers(frame)) << "after four senders at once";
  EXPECT_TRUE(kelvane->running());

  Report(frame, kReportHide, path, window);
  EXPECT_FALSE(IsWindowVisible(window)) << "reports still work";
  EXPECT_TRUE(TrayIconExists(frame, h));
}

// The list of held windows as another program may have left it for the
// next start.
class KelvaneStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WindowsTitled("Kelvane").empty()) << "a window titled Kelvane exists already";
    StoreHeldWindows(kHeldWindowsKey, {});
  }
  void TearDown() override {
    Quit(kelvane.get());
    kelvane.reset();
    StoreHeldWindows(kHeldWindowsKey, {});
  }
  std::unique_ptr<KelvaneProcess> kelvane;
};

std::string HandleBytes(HWND window) {
  const auto value = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(window));
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

bool CreateKey(const std::string& subkey, DWORD options) {
  unique_hkey key;
  return RegCreateKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr, key.put(),
                         nullptr) == ERROR_SUCCESS;
}

TEST_F(KelvaneStart, JunkInTheHeldListNeitherSlowsTheStartNorOutlivesIt) {
  TargetProcess target(TargetExePath(), {"plain", "plain"});
  const HWND hidden = target.Window("plain 1");
  const HWND shown = target.Window("plain 2");
  ASSERT_TRUE(hidden && shown);
  const std::string list = kHeldWindowsKey;
  std::string huge;
  for (int i = 0; i < (10 << 20) / 4; ++i) huge += HandleBytes(shown);

  // By the test's own means: what a failed case leaves must not spoil the next.
  const auto removeList = [&] { SHDeleteKeyA(HKEY_CURRENT_USER, list.c_str()); };
  removeList();

  const struct {
    const char* what;
    std::function<bool()> write;
    bool showsHidden;
  } cases[] = {
      {"the list as Kelvane writes it", [&] { return StoreHeldWindows(list, {hidden}); }, true},
      {"a key under the list",
       [&] { return StoreHeldWindows(list, {hidden}) && CreateKey(list + "\\junk", REG_OPTION_VOLATILE); }, true},
      {"a lasting list with keys and values two deep under it",
       [&] {
         return WriteRaw(HKEY_CURRENT_USER, list, "Windows", REG_BINARY, HandleBytes(hidden)) &&
                CreateKey(list + "\\a\\b", REG_OPTION_NON_VOLATILE) &&
                WriteRaw(HKEY_CURRENT_USER, list + "\\a", "x", REG_SZ, Sz("junk")) &&
                WriteRaw(HKEY_CURRENT_USER, list + "\\a\\b", "y", REG_BINARY, huge.substr(0, 4096));
       },
       true},
      {"another value beside the list",
       [&] { return StoreHeldWindows(list, {hidden}) && WriteRaw(HKEY_CURRENT_USER, list, "x", REG_SZ, Sz("junk")); },
       true},
      {"10 MiB of handles", [&] { return WriteRaw(HKEY_CURRENT_USER, list, "Windows", REG_BINARY, huge); }, false},
      {"10 MiB beside the list",
       [&] { return StoreHeldWindows(list, {hidden}) && WriteRaw(HKEY_CURRENT_USER, list, "x", REG_BINARY, huge); },
       true},
      {"text", [&] { return WriteRaw(HKEY_CURRENT_USER, list, "Windows", REG_SZ, Sz("0000")); }, false},
      {"a number", [&] { return WriteRaw(HKEY_CURRENT_USER, list, "Windows", REG_DWORD, Dword(7)); }, false},
      {"a handle and a stray byte",
       [&] { return WriteRaw(HKEY_CURRENT_USER, list, "Windows", REG_BINARY, HandleBytes(shown) + 'x'); }, false},
      {"nothing", [&] { return WriteRaw(HKEY_CURRENT_USER, list, "Windows", REG_BINARY, ""); }, false},
      {"only a key", [&] { return CreateKey(list + "\\junk", REG_OPTION_NON_VOLATILE); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShowWindow(hidden, SW_HIDE);
    ASSERT_TRUE(c.write());

    const DWORD start = GetTickCount();
    kelvane = std::make_unique<KelvaneProcess>();
    const HWND frame = kelvane->WaitForMainWindow();
    ASSERT_NE(frame, nullptr);
    // The frame has its text before it reads the list: it answers only once
    // its creation is over.
    const bool answered = Answers(frame);
    const DWORD took = GetTickCount() - start;
    std::printf("%-55s %s after %lu ms\n", c.what, answered ? "answered" : "did not answer", took);
    EXPECT_TRUE(answered) << "after " << took << " ms";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, list)) << "the list outlived the start";
    if (c.showsHidden) {
      EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(hidden) != FALSE; }, kPromptMs));
    }
    EXPECT_TRUE(IsWindowVisible(shown));

    Quit(kelvane.get());
    kelvane.reset();
    removeList();
  }
}

}  // namespace
