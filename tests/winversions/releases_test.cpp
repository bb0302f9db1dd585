// The shipped programs once per Windows release they claim, under Wine's
// per-program version setting: the start-up's check of the system, the
// layout file replaced by the desktop server (by moves on 95, 98 and Me,
// chosen there by GetVersion), and a window held in the tray and brought
// back. The test process itself runs at the prefix's own version.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/process_test_util.h"
#include "app/shell_test_util.h"
#include "desk_icons.h"
#include "iconserver/desktop_test_util.h"
#include "deskhost_control.h"
#include "deskhost_process.h"
#include "held_windows.h"
#include "kelvane_set.h"
#include "platform_win32.h"
#include "tray_report.h"
#include "tray_window_manager.h"
#include "trayhaven/target_process.h"
#include "trayhaven/trayhaven_test_util.h"
#include "windows_path.h"

namespace {

constexpr DWORD kPromptMs = 5000;
constexpr char kAppDefaults[] = "Software\\Wine\\AppDefaults";

struct Release {
  const char* setting;  // Wine's name for it
  bool win9x;           // GetVersion's high bit
  DWORD major;
  DWORD minor;
};

const Release kReleases[] = {
    {"win95", true, 4, 0},   {"win98", true, 4, 10},  {"winme", true, 4, 90},
    {"nt40", false, 4, 0},   {"win2k", false, 5, 0},  {"winxp", false, 5, 1},
};

std::string DistFile(const char* name) { return WindowsPathOf(KV_DIST) + "\\" + name; }
std::string ProbeExe() { return WindowsPathOf(KV_OS_PROBE); }
std::string TargetExe() { return WindowsPathOf(KV_TRAY_TARGET); }

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// Wine reads HKCU\Software\Wine\AppDefaults\<exe name>\Version when a process
// starts: every program named here starts as that release while this lives.
// Earlier values come back afterwards, whatever way the test ends.
class VersionSetting {
 public:
  VersionSetting(const char* version, const std::vector<std::string>& exeNames) {
    for (const std::string& exe : exeNames) {
      const std::string key = std::string(kAppDefaults) + "\\" + exe;
      m_saved.push_back(std::make_unique<SavedKey>(HKEY_CURRENT_USER, key, std::vector<const char*>{"Version"}));
      if (!WriteRaw(HKEY_CURRENT_USER, key, "Version", REG_SZ, Sz(version))) m_failed = exe;
    }
  }
  // The program whose value could not be written; empty when all were.
  const std::string& failed() const { return m_failed; }

 private:
  // Declared first: put back (removed when it was not there) after the keys below it.
  SavedKey m_parent{HKEY_CURRENT_USER, kAppDefaults, {}};
  std::vector<std::unique_ptr<SavedKey>> m_saved;
  std::string m_failed;
};

// Runs a program to its end. Its exit code; none when it could not start or
// outran timeoutMs (it is then ended).
std::optional<DWORD> RunToEnd(const std::string& exe, const std::string& args, DWORD timeoutMs = 20000) {
  std::string line = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
  const std::string directory = exe.substr(0, exe.find_last_of('\\'));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &startup,
                      &info))
    return std::nullopt;
  unique_handle process(info.hProcess);
  unique_handle thread(info.hThread);
  if (WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), 5000);
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  return code;
}

std::string Describe(const std::vector<DeskIcon>& icons) {
  std::ostringstream text;
  for (const DeskIcon& icon : icons) text << " \"" << icon.label << "\"@" << icon.x << "," << icon.y;
  return text.str();
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// What the layout file holds for this user at the screen size, read without
// the checksum message box a Load could put up in front of the test.
::testing::AssertionResult SavedIcons(std::vector<DeskIcon>& icons) {
  const std::string path = CKelvaneSet().GetFilePath();
  const std::string bytes = ReadWholeFile(path);
  if (bytes.empty()) return ::testing::AssertionFailure() << path << " is missing or empty";
  CKelvaneSet set{std::string()};
  const LayoutFileResult read =
      ReadLayoutImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), set);
  if (read.status != LayoutFileStatus::ok) return ::testing::AssertionFailure() << path << ": " << read.message;
  const CKelvaneUsername* user = set.FindUser();
  const CKelvaneResolution* resolution = user != nullptr ? user->FindResolution() : nullptr;
  if (resolution == nullptr) return ::testing::AssertionFailure() << path << " holds no layout for this user and size";
  icons.clear();
  for (const auto& item : resolution->Items()) icons.push_back({item->GetText(), item->GetPoint().x, item->GetPoint().y});
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FileHolds(const std::vector<DeskIcon>& expected) {
  std::vector<DeskIcon> saved;
  if (auto read = SavedIcons(saved); !read) return read;
  if (saved != expected)
    return ::testing::AssertionFailure() << "saved:" << Describe(saved) << "\nexpected:" << Describe(expected);
  return ::testing::AssertionSuccess();
}

// A replace that ran to its end leaves nothing beside the file.
::testing::AssertionResult NothingLeftBeside() {
  const std::string path = CKelvaneSet().GetFilePath();
  for (const char* suffix : {".old", ".new"})
    if (FileExists(path + suffix)) return ::testing::AssertionFailure() << path << suffix << " was left";
  return ::testing::AssertionSuccess();
}

// Ctrl+Shift+Enter as the keyboard gives it: the hot key reaches the program
// through the system, not through a message of the test's.
void PressRestoreHotKey() {
  const WORD sequence[6] = {VK_CONTROL, VK_SHIFT, VK_RETURN, VK_RETURN, VK_SHIFT, VK_CONTROL};
  INPUT keys[6] = {};
  for (int i = 0; i < 6; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = sequence[i];
    keys[i].ki.dwFlags = i < 3 ? 0 : KEYEVENTF_KEYUP;
  }
  SendInput(6, keys, sizeof(INPUT));
}

class ReleaseRow : public ::testing::TestWithParam<Release> {
 protected:
  static void SetUpTestSuite() {
    // The helpers start Kelvane.exe and deskhost.exe from these paths: the
    // dist folder of this build, not whatever another build left in the tree.
    static std::string kelvane = "KV_KELVANE_EXE=" + DistFile("Kelvane.exe");
    static std::string deskhost = "KV_DESKHOST_EXE=" + DistFile("deskhost.exe");
    _putenv(kelvane.c_str());
    _putenv(deskhost.c_str());
  }

  void SetUp() override {
    for (const char* name : {"Kelvane.exe", "deskhost.exe", "deskclient.exe"})
      ASSERT_TRUE(FileExists(DistFile(name))) << DistFile(name) << " is not built";
    m_version = std::make_unique<VersionSetting>(
        GetParam().setting, std::vector<std::string>{"Kelvane.exe", "deskhost.exe", "deskclient.exe",
                                                     FileNameOf(ProbeExe()), FileNameOf(TargetExe())});
    ASSERT_EQ(m_version->failed(), "") << "cannot set the version of this program";

    // Without this every row would pass at the prefix's own version.
    const std::optional<DWORD> version = RunToEnd(ProbeExe(), "");
    ASSERT_TRUE(version) << "the probe did not run";
    const Release& expected = GetParam();
    ASSERT_EQ((*version & 0x80000000u) != 0, expected.win9x) << std::hex << "GetVersion 0x" << *version;
    ASSERT_EQ(*version & 0xFFu, expected.major) << std::hex << "GetVersion 0x" << *version;
    ASSERT_EQ((*version >> 8) & 0xFFu, expected.minor) << std::hex << "GetVersion 0x" << *version;
  }

  std::unique_ptr<VersionSetting> m_version;
  // The keys of the layout depend on it; the tray test turns the Trayhaven on.
  SavedKey m_settings{HKEY_CURRENT_USER, kSettingsKey, {"EnableMultiUser", "EnableTraySaver"}};
};

class DesktopRow : public ReleaseRow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReleaseRow::SetUp());
    ASSERT_TRUE(WriteRaw(HKEY_CURRENT_USER, kSettingsKey, "EnableMultiUser", REG_DWORD, Dword(0)));
    RemoveLayoutFiles();
    std::string error;
    ASSERT_TRUE(host.Start({"--icons", "8"}, &error)) << error;
  }
  void TearDown() override {
    EXPECT_TRUE(host.Stop()) << "deskhost.exe did not end cleanly";
    RemoveLayoutFiles();
  }

  std::vector<DeskIcon> Icons() {
    std::vector<DeskIcon> icons;
    std::string error;
    EXPECT_TRUE(DeskhostReadIcons(icons, &error, host.progman())) << error;
    return icons;
  }
  void Move(long index, int x, int y) {
    std::string error;
    ASSERT_TRUE(DeskhostMove(index, x, y, &error, host.progman())) << error;
  }
  // deskclient.exe's exit code (0 done); STILL_ACTIVE when it did not end.
  static DWORD Deskclient(const char* command) {
    return RunToEnd(DistFile("deskclient.exe"), command).value_or(STILL_ACTIVE);
  }

  DeskhostProcess host;
};

TEST_P(DesktopRow, BackupTwiceScrambleRestorePutsEveryIconBack) {
  const std::vector<DeskIcon> first = Icons();
  ASSERT_EQ(Deskclient("backup"), 0u);
  EXPECT_TRUE(FileHolds(first));
  EXPECT_TRUE(NothingLeftBeside());

  // Replaces an existing file: on 95, 98 and Me the old one goes aside first.
  ASSERT_NO_FATAL_FAILURE(Move(0, 600, 500));
  const std::vector<DeskIcon> saved = Icons();
  ASSERT_NE(saved, first);
  ASSERT_EQ(Deskclient("backup"), 0u);
  EXPECT_TRUE(FileHolds(saved));
  EXPECT_TRUE(NothingLeftBeside());

  std::string error;
  ASSERT_TRUE(DeskhostScramble(5, &error, host.progman())) << error;
  ASSERT_NE(Icons(), saved);
  ASSERT_EQ(Deskclient("restore"), 0u);
  EXPECT_EQ(Icons(), saved) << "now:" << Describe(Icons()) << "\nsaved:" << Describe(saved);
}

// Which replace the desktop server ran, seen from outside: a file at
// "<file>.old" that cannot be removed (held open here, unshared) stops the
// moves of 95, 98 and Me before the old file is touched, while NT's one-step
// replace never needs that name.
TEST_P(DesktopRow, UnremovableAsideStopsOnlyTheReplaceByMoves) {
  ASSERT_EQ(Deskclient("backup"), 0u);
  const std::vector<DeskIcon> before = Icons();
  const std::string aside = CKelvaneSet().GetFilePath() + ".old";
  unique_handle held(CreateFileA(aside.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held) << aside;

  ASSERT_NO_FATAL_FAILURE(Move(1, 700, 300));
  const std::vector<DeskIcon> after = Icons();
  EXPECT_EQ(Deskclient("backup"), GetParam().win9x ? 1u : 0u) << "the client is told how the save went";
  EXPECT_TRUE(FileHolds(GetParam().win9x ? before : after));
  EXPECT_FALSE(FileExists(CKelvaneSet().GetFilePath() + ".new"));

  // Left by a replace cut short and removable again: the next save clears it.
  held.reset();
  ASSERT_EQ(Deskclient("backup"), 0u);
  EXPECT_TRUE(FileHolds(after));
  EXPECT_TRUE(NothingLeftBeside());
}

class KelvaneRow : public ReleaseRow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReleaseRow::SetUp());
    ASSERT_TRUE(WriteRaw(HKEY_CURRENT_USER, kSettingsKey, "EnableTraySaver", REG_DWORD, Dword(1)));
    ASSERT_TRUE(WindowsTitled("Kelvane").empty()) << "a window titled Kelvane exists already";
    StoreHeldWindows(kHeldWindowsKey, {});
  }
  void TearDown() override { StoreHeldWindows(kHeldWindowsKey, {}); }
};

TEST_P(KelvaneRow, StartsHoldsWindowsInTheTrayBringsThemBackAndQuits) {
  KelvaneProcess kelvane;
  ASSERT_TRUE(kelvane.started());
  const HWND frame = kelvane.WaitForMainWindow();
  ASSERT_NE(frame, nullptr) << "no window titled Kelvane";
  // A refusal is a message box captioned Kelvane.
  ASSERT_NE(ClassOf(frame), "#32770") << "refused: " << WindowText(GetDlgItem(frame, 0xFFFF));
  // Answers once its creation (hooks, hot key) is over.
  Deliver(frame, WM_NULL, 0, 0);
  for (HWND window : TopLevelWindows(kelvane.pid()))
    EXPECT_FALSE(ClassOf(window) == "#32770" && IsWindowVisible(window))
        << "a message box: " << WindowText(GetDlgItem(window, 0xFFFF));

  TargetProcess target(TargetExe(), {"plain", "plain"});
  const HWND windows[2] = {target.Window("plain 1"), target.Window("plain 2")};
  ASSERT_TRUE(windows[0] && windows[1]);
  const std::string path = TargetExe();
  const UINT id = TrayIconIdOf(path);
  for (HWND window : windows) Report(frame, kReportHide, path, window);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(IsWindowVisible(windows[i])) << i;
    EXPECT_TRUE(TrayIconExists(frame, id + i)) << i;
  }

  // A click on the first one's icon, the hot key for the one held last.
  Deliver(frame, kTrayCallback, id, WM_LBUTTONDOWN);
  EXPECT_TRUE(IsWindowVisible(windows[0]));
  EXPECT_FALSE(TrayIconExists(frame, id));
  PressRestoreHotKey();
  // The list of held windows is written after the window is shown.
  EXPECT_TRUE(WaitUntil([] { return ReadHeldWindows(kHeldWindowsKey).empty(); }, kPromptMs))
      << "the hot key brought nothing back";
  EXPECT_TRUE(IsWindowVisible(windows[1]));
  EXPECT_FALSE(TrayIconExists(frame, id + 1));

  ASSERT_TRUE(PostMessageA(frame, RegisterWindowMessageA("Kelvane_Close_Message"), 0, 0));
  const std::optional<DWORD> code = kelvane.WaitForExit(kPromptMs);
  ASSERT_TRUE(code) << "still running";
  EXPECT_EQ(*code, 0u);
  EXPECT_FALSE(IsWindow(frame));
}

// CTest names each row after this: ".../win95".
void PrintTo(const Release& release, std::ostream* out) { *out << release.setting; }

INSTANTIATE_TEST_SUITE_P(Releases, DesktopRow, ::testing::ValuesIn(kReleases));
INSTANTIATE_TEST_SUITE_P(Releases, KelvaneRow, ::testing::ValuesIn(kReleases));

}  // namespace
