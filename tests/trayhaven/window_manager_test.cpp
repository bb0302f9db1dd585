// CTrayWindowManager against Wine's real notification area, with windows of
// the test's own process (and of a thread of it that hangs). Wine gives no
// system menu of another process's window, so the icon's menu is checked
// here too.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "held_windows.h"
#include "system_tray.h"
#include "test_thread.h"
#include "tray_window_manager.h"
#include "trayhaven_test_util.h"

namespace {

// Checks CTrayWindowManager and the free functions beside it against Wine's live notification
// area, using windows of this process. Each fixture test owns a hidden frame window that receives
// the tray icons, and a manager that keeps its held list under a test registry key; the list is
// emptied before and after every test. Tests hide windows with HideWindow and bring them back by
// icon id, by reported handle, by the last id, through the icon menu or all at once. They then
// check visibility, the foreground window, whether each icon exists, the entry map and the
// registry list. Menu tests replace menu tracking with a probe that reads the built menu and
// returns a chosen command.
constexpr char kListKey[] = "Software\\Tarnley Works\\KelvaneTest\\HeldWindows";
// Every Hide without an explicit path uses this path, so its windows share one base icon id and
// count as one program's instances.
constexpr char kPath[] = "C:\\Program Files\\Tarnley Test\\editor.exe";

// The expected values follow h = h * 33 + byte, starting from 0, with each byte taken as a signed
// char. For example "ab" gives 97 * 33 + 98 = 3299, and "a\xE9" gives 97 * 33 - 23 = 3178. A lone
// 0xE9 gives -23, which wraps to 0xFFFFFFE9 as a UINT.
TEST(TrayIconIdOf, HashesTheBytesAsSignedChars) {
  const struct {
    std::string path;
    UINT id;
  } cases[] = {
      {"", 0},
      {"a", 97},
      {"ab", 97 * 33 + 98},
      // 0xE9 counts as -23.
      {"\xE9", 0xFFFFFFE9u},
      {"a\xE9", 97 * 33 - 23},
  };
  for (const auto& c : cases) EXPECT_EQ(TrayIconIdOf(c.path), c.id) << c.path;
}

// Instance 0 gets no prefix, and instance n gets "#n+1: ". The whole tip, prefix included, is cut
// to 63 characters. With 70 't's and instance 1, the 4-character "#2: " leaves room for 59 't's,
// so the tip is 63 characters long.
TEST(TrayTipOf, PrefixFromTheSecondWindowOnAndCutTo63) {
  const std::string long70(70, 't');
  const struct {
    int instance;
    std::string title;
    std::string tip;
  } cases[] = {
      {0, "Notes", "Notes"},
      {1, "Notes", "#2: Notes"},
      {2, "", "#3: "},
      {0, long70, std::string(63, 't')},
      {1, long70, "#2: " + std::string(59, 't')},
      {9, "x", "#10: x"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrayTipOf(c.instance, c.title), c.tip) << c.instance << " " << c.title;
}

class WindowManagerTest : public ::testing::Test {
 protected:
  // The frame is created without WS_VISIBLE and logs into frameLog, so the tests can see the
  // commands the icon menu sends it. Storing an empty list first clears any list left over from an
  // earlier run.
  void SetUp() override {
    frame = MakeWindow("manager test frame", WS_OVERLAPPED, "KvManagerTestFrame", &frameLog);
    ASSERT_TRUE(frame);
    StoreHeldWindows(kListKey, {});
  }
  // Windows still in the tray are shown and their icons removed before the list is cleared. The
  // parent key is deleted last because RegDeleteKeyA removes only a key with no subkeys.
  void TearDown() override {
    manager.RestoreAllWindows(frame.get());
    StoreHeldWindows(kListKey, {});
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tarnley Works\\KelvaneTest");
  }
  // Every window hidden here gets its icon on the test frame, so icon checks use frame.get() as
  // the owner.
  bool Hide(HWND window, const char* path = kPath) { return manager.HideWindow(path, window, frame.get()); }

  // This is declared before frame, so it is destroyed after it: the frame's GWLP_USERDATA points
  // here for as long as the window can receive messages.
  WindowLog frameLog;
  unique_hwnd frame;
  // This is declared last and destroyed first, after TearDown has already restored everything it
  // held.
  CTrayWindowManager manager{kListKey};
};

TEST_F(WindowManagerTest, TwoWindowsOfOneProgramTakeHAndHPlusOne) {
  unique_hwnd first = MakeWindow("First");
  unique_hwnd second = MakeWindow("Second");
  unique_hwnd third = MakeWindow("Third");
  // The first window of a program takes the path's hash as its id, and each further window of the
  // same program takes the next id.
  const UINT h = TrayIconIdOf(kPath);

  ASSERT_TRUE(Hide(first.get()));
  ASSERT_TRUE(Hide(second.get()));
  EXPECT_FALSE(IsWindowVisible(first.get()));
  EXPECT_FALSE(IsWindowVisible(second.get()));
  const auto& entries = manager.GetEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.at(h)->window, first.get());
  EXPECT_EQ(entries.at(h)->instance, 0);
  EXPECT_EQ(entries.at(h + 1)->window, second.get());
  EXPECT_EQ(entries.at(h + 1)->instance, 1);
  EXPECT_EQ(entries.at(h + 1)->companion, nullptr);
  EXPECT_TRUE(TrayIconExists(frame.get(), h));
  EXPECT_TRUE(TrayIconExists(frame.get(), h + 1));
  EXPECT_EQ(manager.LastId(), h + 1);

  // A click on the first icon: back, in front, its icon gone.
  manager.RestoreWindow(h, frame.get(), true);
  EXPECT_TRUE(IsWindowVisible(first.get()));
  EXPECT_EQ(GetForegroundWindow(), first.get());
  EXPECT_FALSE(TrayIconExists(frame.get(), h));
  // Restoring by id leaves LastId alone unless that id was the last one, so the hotkey would still
  // reach the second window.
  EXPECT_EQ(manager.LastId(), h + 1);

  // The next window of that program takes h again, without a prefix.
  ASSERT_TRUE(Hide(third.get()));
  EXPECT_EQ(entries.at(h)->window, third.get());
  EXPECT_EQ(entries.at(h)->instance, 0);
  // The freed id h is reused before any higher one, and because it is instance 0 it carries no
  // prefix. LastId follows the most recent hide even when that id is lower.
  EXPECT_EQ(manager.LastId(), h);
}

// The two windows use different paths, so they get unrelated ids. The test shows that LastId
// remembers only one window.
TEST_F(WindowManagerTest, HotKeyRestoresTheLastOneThenNothing) {
  unique_hwnd first = MakeWindow("First");
  unique_hwnd second = MakeWindow("Second");
  ASSERT_TRUE(Hide(first.get()));
  ASSERT_TRUE(Hide(second.get(), "C:\\other.exe"));
  manager.RestoreLastWindow(frame.get());
  EXPECT_TRUE(IsWindowVisible(second.get()));
  EXPECT_EQ(GetForegroundWindow(), second.get());
  // After the last window comes back, LastId becomes 0 and nothing is left for a second hotkey
  // press.
  EXPECT_EQ(manager.LastId(), 0u);
  manager.RestoreLastWindow(frame.get());
  EXPECT_FALSE(IsWindowVisible(first.get())) << "no history of earlier windows";
  EXPECT_EQ(manager.GetEntries().size(), 1u);
}

TEST_F(WindowManagerTest, ReportOfAWindowThatCameBackDropsItsIcon) {
  unique_hwnd window = MakeWindow("Reported");
  ASSERT_TRUE(Hide(window.get()));
  const UINT id = TrayIconIdOf(kPath);
  // An unknown handle leaves the entry and its icon in place.
  manager.RestoreWindowByHandle(reinterpret_cast<HWND>(0x1234), frame.get(), true);
  EXPECT_EQ(manager.GetEntries().size(), 1u) << "another handle matches nothing";
  manager.RestoreWindowByHandle(window.get(), frame.get(), true);
  EXPECT_TRUE(manager.GetEntries().empty());
  EXPECT_FALSE(TrayIconExists(frame.get(), id));
  EXPECT_TRUE(IsWindowVisible(window.get()));
  EXPECT_EQ(manager.LastId(), 0u);
}

// A visible window of class TApplication in the same thread is hidden together with the reported
// main window. The entry's window is the application window, and the main window is its companion.
TEST_F(WindowManagerTest, ApplicationWindowHidesAndReturnsWithItsMainWindow) {
  unique_hwnd application = MakeWindow("Editor Application", WS_OVERLAPPED | WS_VISIBLE, "TApplication");
  unique_hwnd main = MakeWindow("Editor - main");
  ASSERT_TRUE(Hide(main.get()));
  const UINT id = TrayIconIdOf(kPath);
  const CTrayWindowInfo& entry = *manager.GetEntries().at(id);
  EXPECT_EQ(entry.window, application.get());
  EXPECT_EQ(entry.companion, main.get());
  EXPECT_FALSE(IsWindowVisible(application.get()));
  EXPECT_FALSE(IsWindowVisible(main.get()));
  EXPECT_EQ(FindApplicationWindow(main.get()), nullptr) << "a hidden application window is not looked at";

  // The reported window is the main window, not the application window.
  manager.RestoreWindowByHandle(application.get(), frame.get(), true);
  EXPECT_EQ(manager.GetEntries().size(), 1u);
  manager.RestoreWindow(id, frame.get(), true);
  EXPECT_TRUE(IsWindowVisible(application.get()));
  EXPECT_TRUE(IsWindowVisible(main.get()));
  // The application window is brought to the front, not the main window.
  EXPECT_EQ(GetForegroundWindow(), application.get());
}

// A class name that only starts with "TApplication" does not count.
TEST_F(WindowManagerTest, ClassNameMustBeExactlyTApplication) {
  unique_hwnd lookalike = MakeWindow("Look-alike", WS_OVERLAPPED | WS_VISIBLE, "TApplicationX");
  unique_hwnd main = MakeWindow("Main");
  EXPECT_EQ(FindApplicationWindow(main.get()), nullptr);
}

TEST_F(WindowManagerTest, AWindowThatCannotGetAnIconIsShownAgain) {
  unique_hwnd window = MakeWindow("No icon");
  const UINT id = TrayIconIdOf(kPath);
  // The shell refuses a second icon with this owner and id.
  ASSERT_TRUE(AddTrayIcon(frame.get(), kTrayCallback, id, "taken", nullptr));
  EXPECT_FALSE(Hide(window.get()));
  EXPECT_TRUE(IsWindowVisible(window.get()));
  EXPECT_TRUE(manager.GetEntries().empty());
  EXPECT_TRUE(ReadHeldWindows(kListKey).empty());
  // The manager does not own this icon, so TearDown would not remove it.
  DeleteTrayIcon(frame.get(), id);
}

TEST_F(WindowManagerTest, AHungWindowCostsTwoSecondsAndStillGetsItsIcon) {
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  unique_handle releaseOwner(release);
  HWND hung = nullptr;
  HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  unique_handle createdOwner(created);
  // The window is created and destroyed on its own thread, so it belongs to that thread's queue,
  // and that queue is not serviced while the thread waits.
  TestThread thread([&] {
    unique_hwnd window = MakeWindow("Hung");
    hung = window.get();
    SetEvent(created);
    // Hangs without handling messages until released.
    WaitForSingleObject(release, INFINITE);
    // Messages queued while the thread hung are handled before the window is destroyed at the end
    // of the lambda.
    PumpMessages();
  });
  WaitForSingleObject(created, 10000);
  ASSERT_NE(hung, nullptr);

  const DWORD start = GetTickCount();
  const bool hidden = Hide(hung);
  const DWORD took = GetTickCount() - start;
  EXPECT_TRUE(hidden);
  // The range brackets a wait of about 2 s for the hung window before the manager gives up on
  // hiding it. It still adds the icon and reports success.
  EXPECT_GE(took, 1900u);
  EXPECT_LE(took, 4000u);
  EXPECT_TRUE(IsWindowVisible(hung)) << "a hung window is left alone";
  EXPECT_TRUE(TrayIconExists(frame.get(), TrayIconIdOf(kPath)));

  // The thread is released before join, or join would wait forever.
  SetEvent(release);
  thread.join();
}

// Records what the menu offered and chooses `choice`.
struct MenuProbe {
  // The command the tracker returns; 0 dismisses the menu.
  UINT choice = 0;
  bool seen = false;
  UINT moveState = 0, sizeState = 0, restoreState = 0, minimizeState = 0, maximizeState = 0;
  UINT defaultItem = 0;
  std::string lastText;
  UINT lastId = 0;
  UINT separatorType = 0;
};

// The tracker takes the place of the real menu tracking. It reads the menu as built and returns
// probe.choice as if the user had picked it. The probe must outlive every ShowWindowMenu call made
// with this tracker, because the tracker keeps only a reference.
CTrayWindowManager::MenuTracker Probe(MenuProbe& probe) {
  return [&probe](HMENU menu, int, int, HWND) -> UINT {
    probe.seen = true;
    probe.moveState = GetMenuState(menu, SC_MOVE, MF_BYCOMMAND);
    probe.sizeState = GetMenuState(menu, SC_SIZE, MF_BYCOMMAND);
    probe.restoreState = GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND);
    probe.minimizeState = GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND);
    probe.maximizeState = GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    probe.defaultItem = GetMenuDefaultItem(menu, FALSE, 0);
    const int count = GetMenuItemCount(menu);
    char text[64] = {};
    // The last item is read by position, which should be the added About entry.
    GetMenuStringA(menu, count - 1, text, sizeof text, MF_BYPOSITION);
    probe.lastText = text;
    probe.lastId = GetMenuItemID(menu, count - 1);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE;
    // The item just before About must be a separator.
    GetMenuItemInfoA(menu, count - 2, TRUE, &info);
    probe.separatorType = info.fType;
    return probe.choice;
  };
}

TEST_F(WindowManagerTest, IconMenuGreysMoveAndSizeAndAddsAbout) {
  const struct {
    const char* what;
    DWORD style;
    bool maximizeEnabled;
  } cases[] = {
      {"with a maximise box", WS_OVERLAPPEDWINDOW | WS_VISIBLE, true},
      {"without", (WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX) | WS_VISIBLE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    unique_hwnd window = MakeWindow("Menu", c.style);
    // The window's own system menu is counted before the hide, to show that the icon menu leaves
    // it unchanged.
    const int itemsBefore = GetMenuItemCount(GetSystemMenu(window.get(), FALSE));
    ASSERT_TRUE(Hide(window.get()));
    MenuProbe probe;
    manager.SetMenuTracker(Probe(probe));
    manager.ShowWindowMenu(TrayIconIdOf(kPath), frame.get());
    ASSERT_TRUE(probe.seen);
    const UINT greyed = MF_GRAYED | MF_DISABLED;
    EXPECT_EQ(probe.moveState & greyed, greyed);
    EXPECT_EQ(probe.sizeState & greyed, greyed);
    EXPECT_EQ(probe.restoreState & greyed, 0u);
    EXPECT_EQ(probe.minimizeState & greyed, 0u);
    // Maximise is enabled only when the window's style has a maximise box.
    EXPECT_EQ((probe.maximizeState & greyed) == 0, c.maximizeEnabled);
    EXPECT_EQ(probe.defaultItem, static_cast<UINT>(SC_RESTORE));
    EXPECT_EQ(probe.lastText, "About Kelvane...");
    EXPECT_EQ(probe.lastId, 57664u);
    EXPECT_TRUE(probe.separatorType & MFT_SEPARATOR);
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(window.get(), FALSE)), itemsBefore) << "the system menu is as before";
    EXPECT_EQ(manager.GetEntries().size(), 1u) << "dismissed: the window stays in the tray";
    // Each case restores its window so that the next case's window takes the same id again.
    manager.RestoreAllWindows(frame.get());
  }
}

TEST_F(WindowManagerTest, IconMenuChoices) {
  const struct {
    const char* what;
    UINT choice;
    bool staysInTray;
    bool visible;
    bool exists;
  } cases[] = {
      {"About", 57664, true, false, true},
      {"Restore", SC_RESTORE, false, true, true},
      {"Close, unseen", SC_CLOSE, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowLog log;
    unique_hwnd window = MakeWindow("Menu choice", WS_OVERLAPPEDWINDOW | WS_VISIBLE, "KvTrayhavenTestWindow", &log);
    HWND handle = window.get();
    ASSERT_TRUE(Hide(handle));
    // The logs are cleared after the hide, so only what the menu choice causes is counted.
    log = WindowLog{};
    frameLog = WindowLog{};
    MenuProbe probe;
    probe.choice = c.choice;
    manager.SetMenuTracker(Probe(probe));
    manager.ShowWindowMenu(TrayIconIdOf(kPath), frame.get());
    EXPECT_EQ(manager.GetEntries().size(), c.staysInTray ? 1u : 0u);
    EXPECT_EQ(TrayIconExists(frame.get(), TrayIconIdOf(kPath)), c.staysInTray);
    EXPECT_EQ(IsWindow(handle) != FALSE, c.exists);
    if (c.exists) {
      EXPECT_EQ(IsWindowVisible(handle) != FALSE, c.visible);
    }
    if (c.choice == 57664) {
      EXPECT_EQ(frameLog.lastCommand, 57664u);
      // About is not sent to the hidden window: the frame receives WM_COMMAND with this id and its
      // own handle as lParam.
      EXPECT_EQ(frameLog.lastCommandParam, reinterpret_cast<LPARAM>(frame.get()));
    } else {
      EXPECT_EQ(log.lastSysCommand, c.choice);
    }
    if (c.choice == SC_CLOSE) {
      EXPECT_EQ(log.showCount, 0) << "closed without being shown";
      // SC_CLOSE destroyed the window, so ownership is given up to avoid destroying a stale
      // handle.
      window.release();
    }
    manager.RestoreAllWindows(frame.get());
  }
}

TEST_F(WindowManagerTest, AllComeBackAndTheHeldListFollowsTheTray) {
  unique_hwnd application = MakeWindow("App", WS_OVERLAPPED | WS_VISIBLE, "TApplication");
  unique_hwnd withApp = MakeWindow("With app");
  ASSERT_TRUE(Hide(withApp.get()));
  // The application window is destroyed while its entry still holds it, so restoring must cope
  // with a dead handle.
  DestroyWindow(application.release());
  unique_hwnd plain = MakeWindow("Plain");
  ASSERT_TRUE(Hide(plain.get(), "C:\\plain.exe"));
  std::vector<HWND> listed = ReadHeldWindows(kListKey);
  std::sort(listed.begin(), listed.end());
  std::vector<HWND> expected = {withApp.get(), plain.get()};
  std::vector<HWND> entriesWindows;
  // Each entry lists its window and, if any, its companion, and the registry list must hold
  // exactly these handles.
  for (const auto& [id, info] : manager.GetEntries()) {
    entriesWindows.push_back(info->window);
    if (info->companion) entriesWindows.push_back(info->companion);
  }
  std::sort(entriesWindows.begin(), entriesWindows.end());
  EXPECT_EQ(listed, entriesWindows);

  manager.RestoreAllWindows(frame.get());
  EXPECT_TRUE(IsWindowVisible(withApp.get()));
  EXPECT_TRUE(IsWindowVisible(plain.get()));
  EXPECT_TRUE(manager.GetEntries().empty());
  EXPECT_EQ(manager.LastId(), 0u);
  EXPECT_FALSE(TrayIconExists(frame.get(), TrayIconIdOf("C:\\plain.exe")));
  EXPECT_TRUE(ReadHeldWindows(kListKey).empty());
  HKEY key = nullptr;
  // Once the last window is back, the list key itself is deleted, not just emptied.
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, kListKey, 0, KEY_READ, &key), ERROR_SUCCESS) << "the list is removed";
}

// Wine never broadcasts "TaskbarCreated": the icons are deleted behind the
// manager's back here, as a shell that restarted loses them.
TEST_F(WindowManagerTest, AfterTheShellRestartsTheIconsComeBackAndTheLastWindowStillDoes) {
  unique_hwnd first = MakeWindow("First");
  unique_hwnd second = MakeWindow("Second");
  ASSERT_TRUE(Hide(first.get()));
  ASSERT_TRUE(Hide(second.get()));
  const UINT h = TrayIconIdOf(kPath);
  // Deleting both icons directly stands in for a shell restart, which loses every icon.
  DeleteTrayIcon(frame.get(), h);
  DeleteTrayIcon(frame.get(), h + 1);
  // The hotkey still works without an icon, and it removes the second entry.
  manager.RestoreLastWindow(frame.get());
  EXPECT_TRUE(IsWindowVisible(second.get()));
  manager.AddIconsAgain(frame.get());
  EXPECT_TRUE(TrayIconExists(frame.get(), h));
  // AddIconsAgain re-adds icons only for the entries still held, so h + 1 does not come back.
  EXPECT_FALSE(TrayIconExists(frame.get(), h + 1));
  manager.RestoreWindow(h, frame.get(), true);
  EXPECT_TRUE(IsWindowVisible(first.get()));
}

// Only a volatile key refuses a lasting child: the list never reaches the
// disk.
TEST_F(WindowManagerTest, HeldListKeyIsVolatile) {
  unique_hwnd window = MakeWindow("Listed");
  ASSERT_TRUE(Hide(window.get()));
  const std::string child = std::string(kListKey) + "\\lasting";
  unique_hkey key;
  // The Windows registry refuses a non-volatile subkey under a volatile key, so this error shows
  // that the list key is volatile.
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, child.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, key.put(), nullptr),
            ERROR_CHILD_MUST_BE_VOLATILE);
}

// NT's RegDeleteKeyA refuses a key with subkeys (Wine's too): a key put
// under the list must not keep it, windows and all, for the next start.
TEST_F(WindowManagerTest, TheLastWindowBackRemovesTheListWithWhatWasPutUnderIt) {
  for (const char* planted : {"\\junk", "\\a\\b\\c"}) {
    SCOPED_TRACE(planted);
    unique_hwnd window = MakeWindow("Listed");
    ASSERT_TRUE(Hide(window.get()));
    unique_hkey key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kListKey) + planted).c_str(), 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    // The handle is closed before the restore, so the key can be deleted.
    key.reset();
    manager.RestoreAllWindows(frame.get());
    // The restore must delete the whole subtree, including the three-level chain "\a\b\c".
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, kListKey, 0, KEY_READ, key.put()), ERROR_SUCCESS);
    EXPECT_TRUE(ReadHeldWindows(kListKey).empty());
  }
}

// Keys made along with a volatile one are volatile too: the settings beside
// the list would be lost at every log-off.
TEST_F(WindowManagerTest, TheKeyAboveTheListLasts) {
  // This is the list key's path with its last component removed. It is deleted first, so that Hide
  // has to create it.
  const std::string above = std::string(kListKey).substr(0, std::string(kListKey).find_last_of('\\'));
  SHDeleteKeyA(HKEY_CURRENT_USER, above.c_str());
  unique_hwnd window = MakeWindow("Listed");
  ASSERT_TRUE(Hide(window.get()));
  const std::string lasting = above + "\\lasting";
  unique_hkey key;
  // Success here shows that the parent key created along with the list is non-volatile.
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, lasting.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  key.reset();
  RegDeleteKeyA(HKEY_CURRENT_USER, lasting.c_str());
}

TEST_F(WindowManagerTest, RecoveryShowsListedWindowsThatAreStillHidden) {
  // This window is created without WS_VISIBLE, so it is listed while still hidden, as after a
  // crash.
  unique_hwnd hidden = MakeWindow("Still hidden", WS_OVERLAPPEDWINDOW);
  unique_hwnd visible = MakeWindow("Shown since");
  HWND gone = MakeWindow("Gone").release();
  DestroyWindow(gone);
  ASSERT_TRUE(StoreHeldWindows(kListKey, {hidden.get(), visible.get(), gone}));
  ASSERT_EQ(ReadHeldWindows(kListKey).size(), 3u);
  // Of the three listed handles, only the existing hidden window is shown and counted. The visible
  // one and the destroyed one are skipped.
  EXPECT_EQ(RecoverHeldWindows(kListKey), 1);
  // Any messages queued for this thread's window are handled before its visibility is checked.
  PumpMessages();
  EXPECT_TRUE(IsWindowVisible(hidden.get()));
  EXPECT_TRUE(ReadHeldWindows(kListKey).empty());
  // Recovery clears the list, so a second run finds nothing to show.
  EXPECT_EQ(RecoverHeldWindows(kListKey), 0);
}

}  // namespace
