// Save and restore of a real icon view across two processes: the client in
// this test process, the server injected into the stand-in desktop.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "desktop_test_util.h"
#include "windows_path.h"

namespace {

class DesktopRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveLayoutFiles();
    SetMultiUser(false);
    // Passes the same empty set of timeouts that HungDesktopCostsABoundedWait hands back after
    // shortening them, so a test that changed them does not pass that on to the next test.
    SetDesktopRequestTimeouts({});
  }
  void TearDown() override {
    // This is checked before the host stops, so a hook left behind by the test's own requests is
    // reported against that test.
    EXPECT_TRUE(NoHookInstalled()) << "a request left its hook installed";
    host.Stop();
    RemoveLayoutFiles();
    SetMultiUser(false);
  }

  void Start(const std::vector<std::string>& args) {
    std::string error;
    // ASSERT inside a void helper ends only the helper, and the test then goes on with no desktop
    // running.
    ASSERT_TRUE(host.Start(args, &error)) << error;
  }
  std::vector<DeskIcon> Icons() {
    std::vector<DeskIcon> icons;
    std::string error;
    // EXPECT rather than ASSERT, because gtest's ASSERT works only in functions returning void. On
    // failure the list comes back partial or empty, and the caller's comparison fails instead.
    EXPECT_TRUE(DeskhostReadIcons(icons, &error, host.progman())) << error;
    return icons;
  }
  void Move(long index, int x, int y) {
    std::string error;
    ASSERT_TRUE(DeskhostMove(index, x, y, &error, host.progman())) << error;
  }
  void Add(const std::string& label, int x, int y) {
    std::string error;
    ASSERT_TRUE(DeskhostAdd(label, x, y, &error, host.progman())) << error;
  }
  void Scramble(std::uint32_t seed) {
    std::string error;
    ASSERT_TRUE(DeskhostScramble(seed, &error, host.progman())) << error;
  }
  // The layout file as this process reads it.
  std::vector<const CKelvaneUsername*> SavedUsers(CKelvaneSet& file) {
    EXPECT_TRUE(file.Load());
    std::vector<const CKelvaneUsername*> users;
    // The raw pointers belong to the smart pointers held by file. They stay valid only as long as
    // file does and is not loaded again.
    for (const auto& u : file.Users()) users.push_back(u.get());
    return users;
  }

  DeskhostProcess host;
};

// Runs a program to its end: its exit code, and what it wrote to standard
// output and error. ~0u when it did not start or outran timeoutMs.
struct Ran {
  DWORD code = ~0u;
  std::string output;
};
// Sends standard output and standard error to one temporary file through an inheritable handle.
// The file is read back after the program ends and is then deleted.
Ran RunProgram(const std::string& exe, const std::string& args, DWORD timeoutMs = 60000) {
  Ran ran;
  char dir[MAX_PATH] = {};
  GetTempPathA(sizeof dir, dir);
  char name[MAX_PATH] = {};
  // A zero unique number makes GetTempFileNameA create an empty file under a fresh name, which
  // CREATE_ALWAYS then opens.
  GetTempFileNameA(dir, "kvo", 0, name);
  // bInheritHandle TRUE here, together with TRUE for inheritance in CreateProcessA, lets the child
  // write through this handle.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  unique_handle out(CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out.get();
  startup.hStdError = out.get();
  PROCESS_INFORMATION info{};
  // The path is quoted so that spaces in it do not split the command line. CreateProcessA may
  // write to the command buffer, hence &line[0].
  std::string line = "\"" + exe + "\" " + args;
  if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    unique_handle process(info.hProcess), thread(info.hThread);
    // Only a program that ends within timeoutMs replaces ~0u with its exit code. A program still
    // running is terminated and keeps ~0u.
    if (WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(process.get(), &ran.code);
    else TerminateProcess(process.get(), 1);
  }
  // Closes this process's copy of the output handle before the file is read and deleted.
  out.reset();
  ran.output = ReadWholeFileText(name);
  DeleteFileA(name);
  return ran;
}

std::string Deskclient() { return WindowsPathOf(KV_DESKCLIENT); }
std::string HookHolder() { return WindowsPathOf(KV_HOOK_HOLDER); }

// Another client's process holding the hook: ended by the destructor.
class OtherClient {
 public:
  // The hook holder gets four arguments: the desktop's thread id, the holder's own bound, how long
  // it holds the hook, and then what it does afterwards. When the launch fails, m_process stays
  // empty and the destructor has nothing to end.
  OtherClient(DWORD desktopThread, DWORD boundMs, DWORD holdMs, const char* then) {
    std::string line = "\"" + HookHolder() + "\" " + std::to_string(desktopThread) + " " + std::to_string(boundMs) +
                       " " + std::to_string(holdMs) + " " + then;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return;
    m_process.reset(info.hProcess);
    // Only the process handle is kept; the thread handle closes when the constructor returns.
    unique_handle thread(info.hThread);
    m_pid = info.dwProcessId;
  }
  ~OtherClient() {
    if (m_process) {
      TerminateProcess(m_process.get(), 0);
      // Waits up to 5 s for the ended holder, so the next case does not begin while it still runs.
      WaitForSingleObject(m_process.get(), 5000);
    }
  }
  // Whether it holds the hook, once it had the time to take it.
  bool Holds() const {
    // Polls the recorded hook owner every 10 ms, up to 200 times, which is about 2 s.
    for (int i = 0; i < 200; ++i) {
      if (GetQuilletHookOwner() == m_pid) return true;
      Sleep(10);
    }
    return false;
  }
  bool Ended(DWORD timeoutMs) const { return WaitForSingleObject(m_process.get(), timeoutMs) == WAIT_OBJECT_0; }

 private:
  unique_handle m_process;
  DWORD m_pid = 0;
};

TEST_F(DesktopRequest, BackupScrambleRestorePutsEveryIconBack) {
  Start({"--icons", "40"});
  const std::vector<DeskIcon> saved = Icons();
  CKelvaneSet client;
  // Scramble(7) must really change the positions. Without the ASSERT_NE, a scramble that did
  // nothing would let the restore check pass trivially.
  ASSERT_TRUE(client.RequestSave());
  Scramble(7);
  ASSERT_NE(Icons(), saved);
  ASSERT_TRUE(client.RequestRestore(0));
  EXPECT_EQ(Icons(), saved);
}

// How full the desktop process's handle table is: a handle duplicated into
// it takes the lowest free slot, so leaked handles push the value up. (Wine
// answers GetProcessHandleCount with 0.)
std::uintptr_t NextHandleSlot(HANDLE process) {
  // Duplicates this process's own pseudo-handle into the desktop's process and notes the value it
  // received. That copy is then closed there by duplicating it back with DUPLICATE_CLOSE_SOURCE
  // and no target. Returns 0 when the first duplication fails.
  HANDLE remote = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), process, &remote, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return 0;
  DuplicateHandle(process, remote, nullptr, nullptr, 0, FALSE, DUPLICATE_CLOSE_SOURCE);
  return reinterpret_cast<std::uintptr_t>(remote);
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) noexcept {
  // LPARAM carries an int*, and every window enumerated adds one to it.
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// On Windows the desktop's process maps the server afresh for every request
// and unmaps it after: whatever a request leaves there adds up. Under Wine
// the library stays mapped, so this sees what each request itself costs the
// desktop: no handles, no windows, and it keeps answering.
TEST_F(DesktopRequest, ThousandsOfRequestsInARowCostTheDesktopNoHandles) {
  Start({"--icons", "10"});
  const std::vector<DeskIcon> saved = Icons();
  const DWORD desktopThread = GetWindowThreadProcessId(host.progman(), nullptr);
  // Counts the windows of the desktop's thread afresh at each call.
  auto windows = [&] {
    int count = 0;
    EnumThreadWindows(desktopThread, CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
  };
  CKelvaneSet client;
  constexpr int kRounds = 1000;  // a backup and a restore each
  const DWORD start = GetTickCount();
  std::uintptr_t settledSlot = 0;
  int settledWindows = 0;
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_TRUE(client.RequestSave()) << "backup " << i;
    ASSERT_TRUE(client.RequestRestore(0)) << "restore " << i;
    // At i == 10, 11 rounds have run, which is 22 requests; this is the "after 22" in the printed
    // line.
    if (i == 10) {  // past the first requests' one-time costs
      settledSlot = NextHandleSlot(host.process());
      settledWindows = windows();
    }
  }
  const DWORD took = GetTickCount() - start;
  const std::uintptr_t slot = NextHandleSlot(host.process());
  std::printf("%d requests in %lu ms; desktop's next handle slot %#lx after 22, %#lx at the end; "
              "its windows %d, %d\n",
              2 * kRounds, static_cast<unsigned long>(took), static_cast<unsigned long>(settledSlot),
              static_cast<unsigned long>(slot), settledWindows, windows());
  ASSERT_NE(settledSlot, 0u);
  // Handle values are multiples of 4, so a margin of 4 * 4 allows four more handles than at the
  // settled point.
  EXPECT_LE(slot, settledSlot + 4 * 4) << "handles grow with the requests";
  EXPECT_EQ(windows(), settledWindows) << "windows grow with the requests";
  DWORD_PTR answer = 0;
  // WM_NULL with SMTO_ABORTIFHUNG shows whether the desktop's thread still handles messages within
  // 2 s.
  EXPECT_TRUE(SendMessageTimeoutA(host.progman(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer))
      << "the desktop stopped answering";
  EXPECT_EQ(Icons(), saved);
}

TEST_F(DesktopRequest, SavingAgainReplacesOnlyThisUsersLayoutForThisSize) {
  // The screen size is the size key under which the client's saves in this test are written.
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  {
    // Seeds the client's file with user "Other" at the screen size and with user "" at 800x600
    // only. Both must still be there after the saves.
    CKelvaneSet file(CKelvaneSet().GetFilePath());
    auto other = std::make_unique<CKelvaneUsername>("Other");
    other->AddResolution(std::make_unique<CKelvaneResolution>(w, h));
    other->Resolutions().back()->AddItem("Theirs", {1, 2});
    file.AddUser(std::move(other));
    auto mine = std::make_unique<CKelvaneUsername>("");
    mine->AddResolution(std::make_unique<CKelvaneResolution>(800, 600));
    mine->Resolutions().back()->AddItem("Small", {3, 4});
    file.AddUser(std::move(mine));
    ASSERT_TRUE(file.Save());
  }
  Start({"--icons", "10"});
  CKelvaneSet client;
  ASSERT_TRUE(client.RequestSave());
  Move(0, 500, 400);
  // A second save for the same user and size must replace the first layout rather than add a third
  // one.
  ASSERT_TRUE(client.RequestSave());

  CKelvaneSet file(client.GetFilePath());
  const auto users = SavedUsers(file);
  // Expected result: "Other" is untouched. User "" keeps 800x600 first, followed by one
  // screen-size layout whose first item holds the second save's 500,400.
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]->GetName(), "Other");
  ASSERT_EQ(users[0]->Resolutions().size(), 1u);
  EXPECT_EQ(users[0]->Resolutions()[0]->Items()[0]->GetText(), "Theirs");
  const auto& mine = users[1]->Resolutions();
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0]->GetWidth(), 800);
  EXPECT_EQ(mine[1]->GetWidth(), w);
  EXPECT_EQ(mine[1]->GetHeight(), h);
  ASSERT_EQ(mine[1]->Items().size(), 10u);
  EXPECT_EQ(mine[1]->Items()[0]->GetPoint().x, 500);
  EXPECT_EQ(mine[1]->Items()[0]->GetPoint().y, 400);
}

// A display change names the new size in lParam: that layout is used
// whatever the screen still says.
TEST_F(DesktopRequest, RestoreWithAnExplicitSizeUsesThatLayout) {
  Start({"--icons", "6"});
  const std::vector<DeskIcon> atScreenSize = Icons();
  CKelvaneSet client;
  ASSERT_TRUE(client.RequestSave());
  {
    CKelvaneSet file(client.GetFilePath());
    ASSERT_TRUE(file.Load());
    // Adds a 1280x1024 layout under the first saved user. Each icon i is placed at x = 10 + 50 *
    // i, y = 900, so icon 5 goes to 260,900.
    auto big = std::make_unique<CKelvaneResolution>(1280, 1024);
    for (std::size_t i = 0; i < atScreenSize.size(); ++i)
      big->AddItem(atScreenSize[i].label, {static_cast<int>(10 + 50 * i), 900});
    file.Users()[0]->AddResolution(std::move(big));
    ASSERT_TRUE(file.Save());
  }
  // MAKELPARAM puts the width 1280 in the low word and the height 1024 in the high word.
  ASSERT_TRUE(client.RequestRestore(MAKELPARAM(1280, 1024)));
  const std::vector<DeskIcon> moved = Icons();
  for (std::size_t i = 0; i < moved.size(); ++i) {
    EXPECT_EQ(moved[i].x, static_cast<int>(10 + 50 * i)) << i;
    EXPECT_EQ(moved[i].y, 900) << i;
  }
  // lParam 0 goes back to the screen size, so the positions of the first save return.
  ASSERT_TRUE(client.RequestRestore(0));
  EXPECT_EQ(Icons(), atScreenSize);
}

TEST_F(DesktopRequest, NothingSavedForThisUserOrSizeMovesNothingAndSaysSo) {
  Start({"--icons", "8"});
  CKelvaneSet client;
  ASSERT_TRUE(client.RequestSave());  // saved for user "" at the screen size
  Scramble(3);
  const std::vector<DeskIcon> scrambled = Icons();
  const struct {
    const char* what;
    std::function<void()> arrange;
    long size;
  } cases[] = {
      {"another user key", [] { SetMultiUser(true); }, 0},
      {"another size", [] { SetMultiUser(false); }, static_cast<long>(MAKELPARAM(640, 480))},
      {"no file at all", [] { RemoveLayoutFiles(); }, 0},
  };
  // The cases build on one another. "another size" turns multi-user back off, so only the size
  // differs. "no file at all" then removes the file with multi-user still off.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    DesktopResult result;
    // Each case must fail with noLayout, report zero icons moved and leave the scrambled positions
    // as they were.
    EXPECT_FALSE(client.RequestRestore(c.size, &result));
    EXPECT_EQ(result.status, DesktopStatus::noLayout);
    EXPECT_EQ(result.moved, 0);
    EXPECT_EQ(Icons(), scrambled);
  }
}

// The server tells the client what its save or restore did; a failure
// changes nothing of the file it could not replace, and the next request
// works.
TEST_F(DesktopRequest, EveryFailureReachesTheClientAndTheFileStays) {
  Start({"--icons", "6"});
  CKelvaneSet client;
  const std::string path = client.GetFilePath();
  auto damage = [&] {
    // XOR with 0x5A changes the file's last byte. The restore case expects this to come back as a
    // checksum status.
    std::string bytes = ReadWholeFileText(path);
    bytes[bytes.size() - 1] ^= 0x5A;
    WriteWholeFileText(path, bytes);
  };
  const struct {
    const char* what;
    std::function<void(std::vector<unique_handle>&)> arrange;  // handles kept until the request is over
    bool save;
    DesktopStatus status;
    LayoutFileStatus file;
  } cases[] = {
      {"the layout file is a directory", [&](auto&) { RemoveLayoutFiles(); CreateDirectoryA(path.c_str(), nullptr); },
       true, DesktopStatus::writeFailed, LayoutFileStatus::refused},
      {"another program holds the file unshared",
       [&](auto& held) {
         held.emplace_back(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
       },
       true, DesktopStatus::writeFailed, LayoutFileStatus::refused},
      {"the new file's name is a directory", [&](auto&) { CreateDirectoryA((path + ".new").c_str(), nullptr); },
       true, DesktopStatus::writeFailed, LayoutFileStatus::writeFailed},
      {"every name to keep a damaged file is taken",
       [&](auto&) {
         damage();
         // n = 0 gives ".bad", then ".bad1" through ".bad99", so all 100 names are taken.
         for (int n = 0; n < 100; ++n)
           WriteWholeFileText(path + ".bad" + (n == 0 ? std::string() : std::to_string(n)), "x");
       },
       true, DesktopStatus::writeFailed, LayoutFileStatus::refused},
      {"restore of a damaged file", [&](auto&) { damage(); }, false, DesktopStatus::readFailed,
       LayoutFileStatus::checksum},
  };
  // From its own thread, closes message boxes with this text while the cases run, so a request
  // that shows one does not stall on it.
  MessageBoxCloser closer("Ifjemjsh pbhauofqe!!!");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case begins from a successful save. Files and directories left by the previous case are
    // removed first.
    RemoveLayoutFiles();
    RemoveDirectoryA(path.c_str());
    RemoveDirectoryA((path + ".new").c_str());
    ASSERT_TRUE(client.RequestSave());
    std::vector<unique_handle> held;
    const std::string original = ReadWholeFileText(path);
    c.arrange(held);
    std::string before = ReadWholeFileText(path);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) && before.empty())
      before = original;  // held unshared, so unreadable here: as it was
    // Scrambles so the request has positions that differ from the file.
    Scramble(9);
    DesktopResult result;
    EXPECT_FALSE(c.save ? client.RequestSave(&result) : client.RequestRestore(0, &result));
    EXPECT_EQ(result.status, c.status) << result.message;
    EXPECT_EQ(result.file, c.file) << result.message;
    // The status, the file status and a non-empty message must all reach the client.
    EXPECT_FALSE(result.message.empty());
    // The held handles are closed before the file is read for comparison.
    held.clear();
    EXPECT_EQ(ReadWholeFileText(path), before) << "the file it could not replace changed";
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutA(host.progman(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer));
    RemoveDirectoryA(path.c_str());
    RemoveDirectoryA((path + ".new").c_str());
    // Deletes ".bad1" through ".bad99". ".bad" itself is removed by RemoveLayoutFiles at the next
    // case and by the loop after the cases.
    for (int n = 1; n < 100; ++n) DeleteFileA((path + ".bad" + std::to_string(n)).c_str());
    // After the cleanup, a save must succeed: the failure left nothing in the desktop that blocks
    // later requests.
    EXPECT_TRUE(client.RequestSave()) << "the next request";
  }
  // Removes all 100 names, beyond the ".bad" through ".bad9" that RemoveLayoutFiles covers.
  for (int n = 0; n < 100; ++n) DeleteFileA((path + ".bad" + (n == 0 ? std::string() : std::to_string(n))).c_str());
}

// deskclient says what happened and exits with 1 on every failure.
TEST_F(DesktopRequest, DeskclientTellsTheResultByExitCodeAndText) {
  Start({"--icons", "5"});
  const struct {
    const char* args;
    DWORD code;
    const char* says;
  } runs[] = {
      {"restore", 1, "no layout saved for this user and screen size"},
      {"backup", 0, "saved 5 icons to "},
      {"restore", 0, "restored: 5 of 5 saved icons moved"},
      {"restore 640x480", 1, "no layout saved"},
      {"frobnicate", 2, "usage: deskclient"},
  };
  // The runs happen in order and share one file. The first restore finds nothing because SetUp
  // removed the file, the backup writes it, and the later restores read it.
  for (const auto& run : runs) {
    SCOPED_TRACE(run.args);
    const Ran ran = RunProgram(Deskclient(), run.args);
    EXPECT_EQ(ran.code, run.code) << ran.output;
    EXPECT_NE(ran.output.find(run.says), std::string::npos) << ran.output;
  }
  // A directory where the new file would be written makes the backup fail. This matches the
  // writeFailed case in the failure test above.
  CreateDirectoryA((CKelvaneSet().GetFilePath() + ".new").c_str(), nullptr);
  const Ran failed = RunProgram(Deskclient(), "backup");
  RemoveDirectoryA((CKelvaneSet().GetFilePath() + ".new").c_str());
  EXPECT_EQ(failed.code, 1u) << failed.output;
  EXPECT_NE(failed.output.find("backup failed: cannot write the layout file"), std::string::npos) << failed.output;
}

TEST_F(DesktopRequest, AutoArrangeIsOnAgainAfterTheMoves) {
  Start({"--icons", "12", "--autoarrange", "on"});
  const std::vector<DeskIcon> saved = Icons();
  CKelvaneSet client;
  ASSERT_TRUE(client.RequestSave());
  std::string error;
  // Auto-arrange is turned off so the scrambled positions stay, then turned back on so the restore
  // meets an auto-arranged view.
  ASSERT_TRUE(DeskhostSetAutoArrange(false, &error, host.progman())) << error;
  Scramble(11);
  ASSERT_TRUE(DeskhostSetAutoArrange(true, &error, host.progman())) << error;
  ASSERT_TRUE(client.RequestRestore(0));
  EXPECT_EQ(Icons(), saved);
  DWORD style = 0;
  ASSERT_TRUE(DeskhostReadStyle(style, &error, host.progman())) << error;
  // The restore must leave the style bit set, not only put the positions back.
  EXPECT_TRUE(style & LVS_AUTOARRANGE);
}

TEST_F(DesktopRequest, LongLabelsAreCutAndSharedLabelsMoveTheFirstIcon) {
  Start({"--icons", "0"});
  const std::string longLabel(300, 'L');
  Add(longLabel, 10, 10);
  Add("Twin", 100, 100);
  Add("Twin", 200, 200);
  Add("Single", 300, 300);
  CKelvaneSet client;
  ASSERT_TRUE(client.RequestSave());

  CKelvaneSet file(client.GetFilePath());
  ASSERT_TRUE(file.Load());
  const auto& items = file.Users()[0]->Resolutions()[0]->Items();
  ASSERT_EQ(items.size(), 4u);
  // The 300-character label is saved cut to its first 259 characters.
  EXPECT_EQ(items[0]->GetText(), longLabel.substr(0, 259));

  // Moves the first "Twin" (index 1), the second "Twin" (index 2) and "Single" (index 3).
  Move(1, 500, 500);
  Move(2, 600, 600);
  Move(3, 700, 100);
  ASSERT_TRUE(client.RequestRestore(0));
  const std::vector<DeskIcon> icons = Icons();
  // Both saved "Twin" positions go to the first "Twin"; the last one wins.
  EXPECT_EQ(icons[1], (DeskIcon{"Twin", 200, 200}));
  // The restore never touches the second "Twin", so it keeps the 600,600 from Move.
  EXPECT_EQ(icons[2], (DeskIcon{"Twin", 600, 600}));
  EXPECT_EQ(icons[3], (DeskIcon{"Single", 300, 300}));
}

TEST_F(DesktopRequest, MultiUserModeChosenAtEachRequest) {
  Start({"--icons", "5"});
  CKelvaneSet client;
  const std::vector<DeskIcon> shared = Icons();
  ASSERT_TRUE(client.RequestSave());
  SetMultiUser(true);
  Scramble(5);
  const std::vector<DeskIcon> personal = Icons();
  // The first save went under user "" with multi-user off. This one goes under the login name,
  // with the scrambled positions.
  ASSERT_TRUE(client.RequestSave());

  CKelvaneSet file(client.GetFilePath());
  const auto users = SavedUsers(file);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]->GetName(), "");
  EXPECT_EQ(users[1]->GetName(), LoginName());

  SetMultiUser(false);
  // The mode read at each request decides which user's layout is restored.
  ASSERT_TRUE(client.RequestRestore(0));
  EXPECT_EQ(Icons(), shared);
  SetMultiUser(true);
  ASSERT_TRUE(client.RequestRestore(0));
  EXPECT_EQ(Icons(), personal);
}

TEST_F(DesktopRequest, BackupExistsForThisUserAndSizeOnly) {
  Start({"--icons", "3"});
  CKelvaneSet client;
  // False because SetUp removed the file. True after the save, then false again once multi-user
  // mode changes the user key.
  EXPECT_FALSE(client.BackupExists());
  ASSERT_TRUE(client.RequestSave());
  EXPECT_TRUE(client.BackupExists());
  SetMultiUser(true);
  EXPECT_FALSE(client.BackupExists());
}

TEST_F(DesktopRequest, NoDesktopMeansFalseAndNoHook) {
  DeskhostDesktopLock noHost;  // no stand-in desktop may run meanwhile
  ASSERT_TRUE(noHost.Acquire(60000));
  CKelvaneSet client;
  EXPECT_EQ(client.GetDesktopListView(), nullptr);
  EXPECT_FALSE(client.RequestSave());
  EXPECT_FALSE(client.RequestRestore(0));
  EXPECT_TRUE(NoHookInstalled());
}

TEST_F(DesktopRequest, RestartedDesktopIsFoundAgain) {
  Start({"--icons", "10"});
  CKelvaneSet client;
  const std::vector<DeskIcon> saved = Icons();
  ASSERT_TRUE(client.RequestSave());
  // The view of the first host. After the restart, the restore must find the new view, and the
  // scramble makes sure it has icons to move.
  HWND oldView = client.GetDesktopListView();
  ASSERT_TRUE(host.Stop());
  Start({"--icons", "10"});
  Scramble(9);
  ASSERT_TRUE(client.RequestRestore(0));
  EXPECT_NE(client.GetDesktopListView(), oldView);
  EXPECT_EQ(Icons(), saved);
}

// One request at a time for the whole desktop: a client finding another's
// request in flight waits its turn and never ends it; only a holder that is
// gone (its process ended) or overdue (past its own bound) loses the hook.
TEST_F(DesktopRequest, ARequestWaitsItsTurnAndTakesOverOnlyAHolderThatIsGone) {
  Start({"--icons", "4"});
  CKelvaneSet client;
  // Each request must wait at least a little less than what holds it up: 1400 of the 1500 ms hold,
  // 200 of the 300 ms before the holder gives up, and 900 of the 1000 ms bound.
  const struct {
    const char* what;
    DWORD boundMs, holdMs;
    const char* then;
    DWORD atLeastMs;  // before the request can go on
  } holders[] = {
      {"a request in flight", 60000, 1500, "remove", 1400},
      {"a client that died holding the hook", 60000, 300, "abandon", 200},
      {"a client past its own bound", 1000, 60000, "remove", 900},
  };
  for (const auto& h : holders) {
    SCOPED_TRACE(h.what);
    OtherClient other(host.threadId(), h.boundMs, h.holdMs, h.then);
    ASSERT_TRUE(other.Holds());
    // This process does not own the hook, so SetQuilletHook(0) must return 0 and leave the owner
    // recorded.
    EXPECT_EQ(SetQuilletHook(0), 0) << "removed by a client that did not install it";
    EXPECT_NE(GetQuilletHookOwner(), 0u);
    const DWORD start = GetTickCount();
    DesktopResult result;
    EXPECT_TRUE(client.RequestSave(&result)) << static_cast<int>(result.status);
    EXPECT_GE(GetTickCount() - start, h.atLeastMs);
    // After each case no hook remains: the client removed the one it installed.
    EXPECT_TRUE(NoHookInstalled());
  }
}

// Command-line clients started together, backups and restores mixed: every
// one succeeds, one after the other, and the desktop ends as saved.
TEST_F(DesktopRequest, ConcurrentClientsAllSucceedOneAfterTheOther) {
  Start({"--icons", "12"});
  CKelvaneSet first;
  ASSERT_TRUE(first.RequestSave());
  const std::vector<DeskIcon> saved = Icons();
  // Even-numbered clients back up and odd-numbered ones restore. Nothing moves the icons in
  // between, so each restore puts back the saved positions, and each backup saves those same
  // positions.
  for (int clients : {8, 16}) {
    SCOPED_TRACE(clients);
    std::vector<unique_handle> processes;
    std::vector<std::string> outputs;
    for (int i = 0; i < clients; ++i) {
      char dir[MAX_PATH] = {}, name[MAX_PATH] = {};
      GetTempPathA(sizeof dir, dir);
      GetTempFileNameA(dir, "kvc", 0, name);
      outputs.push_back(name);
      SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
      // Each client writes to its own temporary file, which is read only to report a non-zero exit
      // code.
      unique_handle out(CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = startup.hStdError = out.get();
      PROCESS_INFORMATION info{};
      std::string line = "\"" + Deskclient() + "\" " + (i % 2 == 0 ? "backup" : "restore");
      ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info));
      processes.emplace_back(info.hProcess);
      unique_handle thread(info.hThread);
    }
    for (std::size_t i = 0; i < processes.size(); ++i) {
      // Waits up to 120 s for each client; ASSERT ends the test if one hangs.
      ASSERT_EQ(WaitForSingleObject(processes[i].get(), 120000), WAIT_OBJECT_0) << i;
      DWORD code = ~0u;
      GetExitCodeProcess(processes[i].get(), &code);
      EXPECT_EQ(code, 0u) << "client " << i << ": " << ReadWholeFileText(outputs[i]);
      DeleteFileA(outputs[i].c_str());
    }
    EXPECT_TRUE(NoHookInstalled());
    EXPECT_EQ(Icons(), saved);
    CKelvaneSet file(first.GetFilePath());
    // After every client has finished, the layout file must still load.
    EXPECT_TRUE(file.Load());
  }
}

TEST_F(DesktopRequest, WaitingForTheServerKeepsOtherMessages) {
  Start({"--icons", "4"});
  CKelvaneSet client;
  MSG msg;
  // Empties this thread's queue so that only the three posted messages are in it.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP + 1, 11, 0));
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP + 2, 22, 0));
  // WM_QUIT is posted last. The request must leave it in the queue, along with the two WM_APP
  // messages in their posted order.
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0));
  EXPECT_TRUE(client.RequestSave());
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_APP + 1, WM_APP + 2, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 11u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_APP + 1, WM_APP + 2, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 22u);
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(DesktopRequest, HungDesktopCostsABoundedWait) {
  Start({"--icons", "4"});
  SetDesktopRequestTimeouts({1000, 3000, 1000});
  CKelvaneSet client;
  unique_handle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, host.threadId()));
  ASSERT_TRUE(thread);
  // Suspending the desktop's thread stops it from answering while the request runs.
  ASSERT_NE(SuspendThread(thread.get()), static_cast<DWORD>(-1));
  const DWORD start = GetTickCount();
  EXPECT_FALSE(client.RequestSave());
  const DWORD took = GetTickCount() - start;
  ResumeThread(thread.get());
  // The request must give up well within 20 s. Once the thread is resumed and the timeouts reset,
  // the next save must work.
  EXPECT_LT(took, 20000u) << "the request must give up";
  EXPECT_TRUE(NoHookInstalled());
  SetDesktopRequestTimeouts({});
  EXPECT_TRUE(client.RequestSave());
}

TEST_F(DesktopRequest, DeadDesktopFailsTheRequest) {
  Start({"--icons", "4"});
  CKelvaneSet client;
  // Ends the desktop's process and waits up to 10 s for it, so both requests meet a view whose
  // process is gone.
  TerminateProcess(host.process(), 1);
  WaitForSingleObject(host.process(), 10000);
  EXPECT_FALSE(client.RequestSave());
  EXPECT_FALSE(client.RequestRestore(0));
}

bool ServerMappedIn(DWORD processId) {
  // Takes a module snapshot of that process and compares each module name without regard to case.
  // Returns false when no snapshot can be taken.
  unique_handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
  if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) return false;
  MODULEENTRY32 module{};
  module.dwSize = sizeof module;
  for (BOOL more = Module32First(snapshot.get(), &module); more; more = Module32Next(snapshot.get(), &module)) {
    if (lstrcmpiA(module.szModule, "Quillet.dll") == 0) return true;
  }
  return false;
}

// Each request gets its own server window, whether the library stayed in the
// desktop's process since the last one or was unloaded and loaded again.
TEST_F(DesktopRequest, RequestsWorkWithOrWithoutTheLibraryStillLoaded) {
  Start({"--icons", "6"});
  const std::vector<DeskIcon> saved = Icons();
  CKelvaneSet client;
  ASSERT_TRUE(client.RequestSave());
  Scramble(1);
  ASSERT_TRUE(client.RequestRestore(0));  // at once: still loaded
  EXPECT_EQ(Icons(), saved);

  // Wine keeps a hook library loaded for good; Windows unloads it some time
  // after the hook goes. Give it the chance, past the server's own grace.
  bool unloaded = false;
  // Checks up to 25 times, 100 ms apart, which is about 2.5 s. Each check posts WM_NULL so the
  // desktop's thread runs its message loop.
  for (int i = 0; i < 25 && !unloaded; ++i) {
    Sleep(100);
    PostThreadMessageA(host.threadId(), WM_NULL, 0, 0);
    unloaded = !ServerMappedIn(host.processId());
  }
  Scramble(2);
  ASSERT_TRUE(client.RequestRestore(0));
  EXPECT_EQ(Icons(), saved);
  // Prints which of the two paths was taken; the test passes either way.
  std::printf("library %s between requests\n", unloaded ? "unloaded" : "still loaded");
}

TEST_F(DesktopRequest, ChecksumFailureIsShownAndTheDamagedFileKept) {
  Start({"--icons", "5"});
  CKelvaneSet client;
  ASSERT_TRUE(client.RequestSave());
  const std::string path = client.GetFilePath();
  std::string damaged;
  {
    // Reads up to 65536 bytes of the saved file as they are on disk.
    unique_handle f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    char buffer[65536];
    DWORD got = 0;
    ReadFile(f.get(), buffer, sizeof buffer, &got, nullptr);
    damaged.assign(buffer, got);
  }
  // Applies the same 0x5A change to the last byte as the damage step in the failure test.
  damaged[damaged.size() - 1] ^= 0x5A;
  {
    unique_handle f(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD put = 0;
    WriteFile(f.get(), damaged.data(), static_cast<DWORD>(damaged.size()), &put, nullptr);
  }

  MessageBoxCloser closer("Ifjemjsh pbhauofqe!!!");
  EXPECT_FALSE(client.BackupExists());  // shown here, in the client
  // Waits up to 100 times 20 ms, which is 2 s, for the closer to count the first box.
  for (int i = 0; i < 100 && closer.closed() < 1; ++i) Sleep(20);
  EXPECT_EQ(closer.closed(), 1);
  Scramble(4);
  const std::vector<DeskIcon> now = Icons();
  ASSERT_TRUE(client.RequestSave());  // shown again, in the desktop's process
  for (int i = 0; i < 100 && closer.closed() < 2; ++i) Sleep(20);
  EXPECT_EQ(closer.closed(), 2);

  // The damaged file must be kept beside the layout file as ".bad", with exactly the damaged size.
  unique_handle bad(CreateFileA((path + ".bad").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(bad.get(), INVALID_HANDLE_VALUE) << "the damaged file was not kept";
  EXPECT_EQ(GetFileSize(bad.get(), nullptr), damaged.size());
  // The new file holds the one user, and its items hold the positions read just before this save.
  CKelvaneSet file(path);
  ASSERT_TRUE(file.Load());
  ASSERT_EQ(file.Users().size(), 1u);
  const auto& items = file.Users()[0]->Resolutions()[0]->Items();
  ASSERT_EQ(items.size(), now.size());
  EXPECT_EQ(items[0]->GetPoint().x, now[0].x);
}

}  // namespace
