// Kelvane.exe started for real under Wine: one instance per session, the
// poke a second start gives the first, quitting, and the refusal of an
// unsupported system. Each test starts the program from dist.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "poke_hook.h"
#include "shell_test_util.h"

namespace {

// The message a second start is expected to post to the running instance's window, checked against
// both the hook's record and the impostor window's queue.
constexpr UINT kTrayCallback = 0x800A;
constexpr DWORD kPromptMs = 5000;  // for what must happen "at once"

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string exe = KelvaneExePath();
    ASSERT_FALSE(exe.empty()) << "KV_SOURCE_DIR is not set";
    ASSERT_NE(GetFileAttributesA(exe.c_str()), INVALID_FILE_ATTRIBUTES) << exe << " is not built";
    // A leftover would take every start here for a second one.
    ASSERT_TRUE(WindowsTitled("Kelvane").empty()) << "a window titled Kelvane exists already";
  }
};

TEST_F(StartupTest, MainWindowIsHiddenCaptionedAndTitledKelvane) {
  KelvaneProcess kelvane;
  ASSERT_TRUE(kelvane.started());
  HWND frame = kelvane.WaitForMainWindow();
  ASSERT_NE(frame, nullptr);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE));
  EXPECT_EQ(style & WS_VISIBLE, 0u);
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_EQ(style & 0x8000, 0x8000u) << "the frame flag of style 0xC08000";
  // The default style's sizing frame, system menu and boxes were replaced.
  EXPECT_EQ(style & (WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
  // A top-level window has the desktop as its GA_PARENT ancestor, so the frame is not a child
  // window.
  EXPECT_EQ(GetAncestor(frame, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(WindowsTitled("Kelvane", kelvane.pid()).size(), 1u);
}

// Removes the test's hook on every way out.
struct PokeHookGuard {
  ~PokeHookGuard() { RemovePokeHook(); }
};

// The hook goes on the frame's thread before the second start, so the message the second instance
// posts is recorded; the guard removes the hook even when an assertion returns early.
TEST_F(StartupTest, SecondStartPokesTheFirstAndEndsAtOnce) {
  KelvaneProcess first;
  ASSERT_TRUE(first.started());
  HWND frame = first.WaitForMainWindow();
  ASSERT_NE(frame, nullptr);
  PokeHookGuard guard;
  ASSERT_TRUE(InstallPokeHook(GetWindowThreadProcessId(frame, nullptr)));

  KelvaneProcess second;
  ASSERT_TRUE(second.started());
  // The second instance must end by itself with code 0 and not linger beside the first.
  const auto code = second.WaitForExit(kPromptMs);
  ASSERT_TRUE(code) << "the second instance is still running";
  EXPECT_EQ(*code, 0u);

  // The poke is posted, so it may be recorded after the second process has already exited; the
  // count is therefore polled.
  ASSERT_TRUE(WaitUntil([] { return PokeCount() > 0; }, kPromptMs)) << "the first instance got no poke";
  EXPECT_EQ(PokeCount(), 1);
  const RecordedPoke poke = LastPoke();
  EXPECT_EQ(poke.window, frame);
  EXPECT_EQ(poke.message, kTrayCallback);
  EXPECT_EQ(poke.wParam, 128u) << "the id of the program's own tray icon";
  EXPECT_EQ(poke.lParam, WM_RBUTTONUP);

  EXPECT_TRUE(first.running());
  // Counted over every process, so only the first instance's window carries the title.
  EXPECT_EQ(WindowsTitled("Kelvane").size(), 1u);
}

// Starts in the same instant (a logon's Run value and a double click) find
// no window yet: one of them must still be the only instance.
TEST_F(StartupTest, ManyStartsAtOnceLeaveExactlyOneInstance) {
  // Each round builds its own vector; its processes are destroyed at the end of the iteration,
  // which terminates any still running before the next round.
  for (int starts : {10, 20, 20}) {
    SCOPED_TRACE(starts);
    std::vector<std::unique_ptr<KelvaneProcess>> all;
    for (int i = 0; i < starts; ++i) all.push_back(std::make_unique<KelvaneProcess>());
    KelvaneProcess* survivor = nullptr;
    // survivor is the last running process seen in a poll; once the count is exactly one, it is
    // the only one left.
    ASSERT_TRUE(WaitUntil(
        [&] {
          int running = 0;
          for (auto& k : all) {
            if (k->running()) {
              ++running;
              survivor = k.get();
            }
          }
          return running == 1;
        },
        30000))
        << "never down to one instance";
    for (auto& k : all) {
      if (k.get() != survivor) {
        // WaitForExit(0) is empty for a process still running, and value_or(99) turns that into a
        // failure; 99 is also the code the destructor's TerminateProcess gives.
        EXPECT_EQ(k->WaitForExit(0).value_or(99), 0u);
      }
    }
    HWND frame = survivor->WaitForMainWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(WindowsTitled("Kelvane").size(), 1u);
    // The survivor is closed and waited for so that the next round's starts do not find its window
    // and take themselves for second starts.
    ASSERT_TRUE(PostMessageA(frame, RegisterWindowMessageA("Kelvane_Close_Message"), 0, 0));
    ASSERT_TRUE(survivor->WaitForExit(kPromptMs));
  }
}

// Any top-level window with the exact text is taken for the running instance.
TEST_F(StartupTest, AWindowOfAnotherProgramTitledKelvaneTakesThePoke) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "KelvaneStartupTestWindow";
  // RegisterClassA fails when the class is already registered in this process; CreateWindowExA
  // then uses the class as it stands.
  RegisterClassA(&wc);
  unique_hwnd impostor(CreateWindowExA(0, wc.lpszClassName, "Kelvane", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                       nullptr, wc.hInstance, nullptr));
  ASSERT_TRUE(impostor);

  KelvaneProcess kelvane;
  ASSERT_TRUE(kelvane.started());
  ASSERT_TRUE(kelvane.WaitForExit(kPromptMs)) << "Kelvane did not take the window for a running instance";

  MSG msg{};
  // The window belongs to this test's thread, so the posted message waits in this thread's queue;
  // PM_REMOVE takes it out so the second peek can show nothing else was posted.
  ASSERT_TRUE(PeekMessageA(&msg, impostor.get(), kTrayCallback, kTrayCallback, PM_REMOVE))
      << "nothing was posted to the window";
  EXPECT_EQ(msg.wParam, 128u);
  EXPECT_EQ(msg.lParam, WM_RBUTTONUP);
  EXPECT_FALSE(PeekMessageA(&msg, impostor.get(), kTrayCallback, kTrayCallback, PM_REMOVE)) << "posted twice";
}

TEST_F(StartupTest, CloseMessageAndQuitCommandEndTheProgramCleanly) {
  const struct {
    const char* what;
    UINT message;
    WPARAM wParam;
  } ways[] = {
      {"Kelvane_Close_Message", RegisterWindowMessageA("Kelvane_Close_Message"), 0},
      {"the Quit command", WM_COMMAND, 57665},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    KelvaneProcess kelvane;
    ASSERT_TRUE(kelvane.started());
    HWND frame = kelvane.WaitForMainWindow();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PostMessageA(frame, way.message, way.wParam, 0));
    const auto code = kelvane.WaitForExit(kPromptMs);
    ASSERT_TRUE(code) << "still running";
    EXPECT_EQ(*code, 0u);
    // The frame is destroyed when the process ends, so its handle no longer names a window.
    EXPECT_FALSE(IsWindow(frame));
  }
}

TEST_F(StartupTest, OtherMessagesAndCommandsLeaveTheProgramRunning) {
  KelvaneProcess kelvane;
  ASSERT_TRUE(kelvane.started());
  HWND frame = kelvane.WaitForMainWindow();
  ASSERT_NE(frame, nullptr);
  PostMessageA(frame, WM_NULL, 0, 0);
  // A command id next to the one used as Quit above, which must not end the program.
  PostMessageA(frame, WM_COMMAND, 57666, 0);
  // Answered synchronously: the frame has handled everything posted before.
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, kPromptMs, &answer));
  EXPECT_TRUE(kelvane.running());
  EXPECT_TRUE(IsWindow(frame));
}

// A message box of process `pid`, once one exists.
HWND WaitForMessageBox(DWORD pid) {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        for (HWND window : TopLevelWindows(pid))
          if (ClassOf(window) == "#32770" && IsWindowVisible(window)) box = window;
        return box != nullptr;
      },
      10000);
  return box;
}

// Wine's AppDefaults Version for the executable makes it report the named Windows version; the
// second case sets the browser version string under the machine key.
TEST_F(StartupTest, UnsupportedSystemsAreRefusedWithAMessageAndNoWindow) {
  const char* appDefaults = "Software\\Wine\\AppDefaults\\Kelvane.exe";
  const char* browserKey = "Software\\Microsoft\\Internet Explorer";
  const struct {
    const char* what;
    HKEY root;
    const char* key;
    const char* value;
    const char* data;
    const char* message;
  } cases[] = {
      {"Windows 7", HKEY_CURRENT_USER, appDefaults, "Version", "win7",
       "Your operating system is not supported by this software."},
      {"Internet Explorer 3.02", HKEY_LOCAL_MACHINE, browserKey, "Version", "4.70.1155",
       "Internet Explorer v4.0 or superior must be installed on your computer."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Saved per iteration and put back at its end, so the two cases never apply together.
    SavedKey saved(c.root, c.key, {c.value});
    ASSERT_TRUE(WriteRaw(c.root, c.key, c.value, REG_SZ, Sz(c.data)));

    KelvaneProcess kelvane;
    ASSERT_TRUE(kelvane.started());
    HWND box = WaitForMessageBox(kelvane.pid());
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(WindowText(box), "Kelvane") << "caption";
    EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)), c.message);
    // Every window with the main window's title in this process must be the box, so no main window
    // was created.
    for (HWND window : WindowsTitled("Kelvane", kelvane.pid()))
      EXPECT_EQ(window, box) << "a window other than the box: class " << ClassOf(window);

    DWORD_PTR answer = 0;
    // IDOK dismisses the box, and the program must then exit on its own.
    EXPECT_TRUE(SendMessageTimeoutA(box, WM_COMMAND, IDOK, 0, SMTO_NORMAL, kPromptMs, &answer));
    EXPECT_TRUE(kelvane.WaitForExit(kPromptMs)) << "still running after the box was closed";
  }
}

}  // namespace
