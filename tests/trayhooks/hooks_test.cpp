// The three hooks installed for the whole desktop, working in another
// process (trayhooks_target.exe) on real messages, reporting to a window of
// this process.
//
// How each gesture is made here:
// - BrindleG: the test posts WM_NCRBUTTONUP with its hit-test code to the
//   target's windows, which is exactly the message the hook sees when the
//   target takes it off its queue, for every code and kind of window. The
//   real right click is made end to end in trayhaven/kelvane_tray_test.cpp.
// - BrindleC: a second thread of the target sends WM_WINDOWPOSCHANGED to
//   the target's window. A SetWindowPos from here would not do: Wine carries
//   it out in the window's own thread, so the hook sees it as sent by that
//   thread (the filter for that case is proved in filters_test.cpp). Nor
//   would sending the message from here: Wine gives the hook the sender's
//   pointer to the WINDOWPOS, not the copy it makes for the window.
// - BrindleK: real keystrokes with SendInput into the target's foreground
//   window.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "handle.h"
#include "receiver.h"
#include "target_protocol.h"
#include "trayhooks.h"

namespace {

std::string ExeDir() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path);
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

bool SameText(const std::string& a, const std::string& b) {
  return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// Waits, handling this thread's messages, until done() or about ms passed.
bool WaitFor(const std::function<bool()>& done, DWORD ms = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    Pump(10);
  }
  return true;
}

class TargetApp {
 public:
  bool Start(const std::string& path = ExeDir() + "trayhooks_target.exe") {
    path_ = path;
    std::string line = "\"" + path_ + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(path_.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
      return false;
    process_.reset(info.hProcess);
    unique_handle thread(info.hThread);
    WaitForInputIdle(process_.get(), 10000);
    return WaitFor([&] {
      main = FindWindowA(target::kClass, target::kMain);
      child = main ? FindWindowExA(main, nullptr, target::kClass, target::kChild) : nullptr;
      return child != nullptr;
    }, 15000);
  }
  ~TargetApp() { Stop(); }
  void Stop() {
    if (!process_) return;
    if (main) PostMessageA(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.get(), 5000) != WAIT_OBJECT_0) TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), 5000);
    process_.reset();
  }
  HWND Find(const char* title) const {
    return title == target::kChild ? child : FindWindowA(target::kClass, title);
  }
  LRESULT Count(target::Counter c) const {
    DWORD_PTR value = 0;
    SendMessageTimeoutA(main, target::kCount, c, 0, SMTO_NORMAL, 5000, &value);
    return static_cast<LRESULT>(value);
  }
  void Reset() const { SendMessageA(main, target::kReset, 0, 0); }
  const std::string& path() const { return path_; }

  HWND main = nullptr;
  HWND child = nullptr;

 private:
  std::string path_;
  unique_handle process_;
};

void SendKeys(std::initializer_list<std::pair<WORD, bool>> keys) {
  std::vector<INPUT> inputs;
  for (const auto& [key, down] : keys) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, 0));
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    inputs.push_back(in);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

class TrayHooks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(receiver.window(), nullptr); }
  void TearDown() override {
    SetBrindleGHook(nullptr);
    SetBrindleCHook(nullptr);
    SetBrindleKHook(nullptr);
  }

  // Posts the non-client message to one of the target's windows and waits
  // until the target has handled it.
  void PostNc(HWND window, UINT message, WPARAM hit) {
    const LRESULT before = target.Count(target::kNcRButtonUp);
    PostMessageA(window, message, hit, MAKELPARAM(5, 5));
    // Anything else is answered after the posted message: a sent message
    // would overtake it.
    PostMessageA(target.main, WM_NCRBUTTONUP, HTNOWHERE, 0);
    ASSERT_TRUE(WaitFor([&] { return target.Count(target::kNcRButtonUp) > before + (message == WM_NCRBUTTONUP); }));
  }

  void SendPosChanged(HWND window, target::InsertAfter after, UINT flags) {
    ASSERT_TRUE(SendMessageA(window, target::kSendPosChanged, reinterpret_cast<WPARAM>(window),
                             MAKELPARAM(flags, after)));
  }

  // Makes window the target's foreground window, types keys, and waits until
  // the target has seen the closing sentinel key.
  void TypeInto(HWND window, std::initializer_list<std::pair<WORD, bool>> keys) {
    ASSERT_TRUE(SendMessageA(window, target::kActivate, 0, 0)) << "target window not active";
    const LRESULT before = target.Count(target::kSentinelUp);
    SendKeys(keys);
    SendKeys({{target::kSentinelKey, true}, {target::kSentinelKey, false}});
    ASSERT_TRUE(WaitFor([&] { return target.Count(target::kSentinelUp) > before; }));
  }

  void ExpectOneReport(ULONG_PTR kind, HWND window) {
    ASSERT_EQ(receiver.reports().size(), 1u);
    const Report& r = receiver.reports()[0];
    EXPECT_EQ(r.kind, kind);
    EXPECT_EQ(r.window, window);
    EXPECT_EQ(r.wParam, reinterpret_cast<WPARAM>(window));
    EXPECT_TRUE(SameText(r.module, target.path())) << r.module;
    EXPECT_TRUE(r.terminated);
    EXPECT_TRUE(r.reservedZero);
  }

  Receiver receiver;
  TargetApp target;
};

TEST_F(TrayHooks, RightReleaseOverMinimiseButtonIsReportedAndPassedOn) {
  ASSERT_TRUE(target.Start()) << "trayhooks_target.exe did not show its windows";
  ASSERT_EQ(SetBrindleGHook(receiver.window()), 0);
  struct Case { const char* title; UINT message; WPARAM hit; bool reported; };
  const Case cases[] = {
      {target::kMain, WM_NCRBUTTONUP, HTMINBUTTON, true},
      {target::kOwnedOverlapped, WM_NCRBUTTONUP, HTMINBUTTON, true},
      {target::kMain, WM_NCRBUTTONDOWN, HTMINBUTTON, false},
      {target::kMain, WM_NCLBUTTONUP, HTMINBUTTON, false},
      {target::kMain, WM_NCRBUTTONUP, HTCAPTION, false},
      {target::kMain, WM_NCRBUTTONUP, HTMAXBUTTON, false},
      {target::kNoMinBox, WM_NCRBUTTONUP, HTMINBUTTON, false},
      {target::kHidden, WM_NCRBUTTONUP, HTMINBUTTON, false},
      {target::kOwnedPopup, WM_NCRBUTTONUP, HTMINBUTTON, false},
      {target::kChild, WM_NCRBUTTONUP, HTMINBUTTON, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " message " + std::to_string(c.message) + " hit " + std::to_string(c.hit));
    receiver.reports().clear();
    HWND window = target.Find(c.title);
    ASSERT_NE(window, nullptr);
    // PostNc also checks that the window still got its WM_NCRBUTTONUP.
    PostNc(window, c.message, c.hit);
    if (c.reported)
      ExpectOneReport(TH_HIDE, window);
    else
      EXPECT_TRUE(receiver.reports().empty());
  }
  EXPECT_EQ(receiver.rejected(), 0);
}

DWORD WINAPI SendPosChangedToReceiver(void* window) {
  WINDOWPOS pos = {};
  pos.hwnd = static_cast<HWND>(window);
  pos.hwndInsertAfter = HWND_BOTTOM;
  pos.flags = SWP_NOSIZE;
  SendMessageA(pos.hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return 0;
}

TEST_F(TrayHooks, PosChangeFromAnotherThreadIsReported) {
  ASSERT_TRUE(target.Start()) << "trayhooks_target.exe did not show its windows";
  ASSERT_EQ(SetBrindleCHook(receiver.window()), 0);
  using namespace target;
  struct Case { const char* title; InsertAfter insertAfter; UINT flags; bool reported; };
  const Case cases[] = {
      {kMain, kAfterBottom, SWP_NOSIZE, true},
      {kOwnedOverlapped, kAfterTopmost, SWP_SHOWWINDOW | SWP_NOZORDER, true},
      {kNoMinBox, kAfterBottom, SWP_NOMOVE, true},
      {kMain, kAfterBottom, SWP_NOZORDER, false},
      {kMain, kAfterBottom, 0, false},
      {kMain, kAfterNull, SWP_NOSIZE, false},
      {kHidden, kAfterBottom, SWP_NOSIZE, false},
      {kOwnedPopup, kAfterBottom, SWP_NOSIZE, false},
      {kChild, kAfterBottom, SWP_NOSIZE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " flags " + std::to_string(c.flags));
    receiver.reports().clear();
    HWND window = target.Find(c.title);
    ASSERT_NE(window, nullptr);
    SendPosChanged(window, c.insertAfter, c.flags);
    if (c.reported)
      ExpectOneReport(TH_POSCHANGED, window);
    else
      EXPECT_TRUE(receiver.reports().empty());
  }
  // The notify window itself, from another thread of this process.
  receiver.reports().clear();
  unique_handle thread(CreateThread(nullptr, 0, SendPosChangedToReceiver, receiver.window(), 0, nullptr));
  ASSERT_TRUE(thread);
  WaitFor([&] { return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0; });
  EXPECT_TRUE(receiver.reports().empty());
}

TEST_F(TrayHooks, FirstCtrlEnterDownIsReportedAndSwallowed) {
  ASSERT_TRUE(target.Start()) << "trayhooks_target.exe did not show its windows";
  ASSERT_EQ(SetBrindleKHook(receiver.window()), 0);
  using Keys = std::initializer_list<std::pair<WORD, bool>>;
  const Keys ctrlEnter = {{VK_CONTROL, true}, {VK_RETURN, true}, {VK_RETURN, false}, {VK_CONTROL, false}};
  struct Case { const char* what; const char* title; Keys keys; bool reported; LRESULT down, repeat, up; };
  const Case cases[] = {
      {"ctrl+enter", target::kMain, ctrlEnter, true, 0, 0, 1},
      {"ctrl+enter, owned overlapped", target::kOwnedOverlapped, ctrlEnter, true, 0, 0, 1},
      {"held: only the first down is swallowed", target::kMain,
       {{VK_CONTROL, true}, {VK_RETURN, true}, {VK_RETURN, true}, {VK_RETURN, true}, {VK_RETURN, false}, {VK_CONTROL, false}},
       true, 0, 2, 1},
      {"enter", target::kMain, {{VK_RETURN, true}, {VK_RETURN, false}}, false, 1, 0, 1},
      {"ctrl+shift+enter", target::kMain,
       {{VK_CONTROL, true}, {VK_SHIFT, true}, {VK_RETURN, true}, {VK_RETURN, false}, {VK_SHIFT, false}, {VK_CONTROL, false}},
       false, 1, 0, 1},
      {"ctrl+alt+enter", target::kMain,
       {{VK_CONTROL, true}, {VK_MENU, true}, {VK_RETURN, true}, {VK_RETURN, false}, {VK_MENU, false}, {VK_CONTROL, false}},
       false, 1, 0, 1},
      {"no minimise box", target::kNoMinBox, ctrlEnter, false, 1, 0, 1},
      {"owned pop-up", target::kOwnedPopup, ctrlEnter, false, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    receiver.reports().clear();
    target.Reset();
    HWND window = target.Find(c.title);
    ASSERT_NE(window, nullptr);
    TypeInto(window, c.keys);
    if (c.reported)
      ExpectOneReport(TH_HIDE, window);
    else
      EXPECT_TRUE(receiver.reports().empty());
    EXPECT_EQ(target.Count(target::kEnterDown), c.down);
    EXPECT_EQ(target.Count(target::kEnterRepeat), c.repeat);
    EXPECT_EQ(target.Count(target::kEnterUp), c.up);
  }
}

// The longest path a program can have (259 characters and the NUL) comes
// whole, and terminated.
TEST_F(TrayHooks, LongestModulePathArrivesWhole) {
  char temp[MAX_PATH] = "";
  ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
  std::string dir = std::string(temp) + "kvth-" + std::to_string(GetCurrentProcessId());
  dir.resize(std::max<size_t>(dir.size(), 120), 'd');
  std::string exe = dir + "\\";
  exe.resize(MAX_PATH - 1 - 4, 't');
  exe += ".exe";
  ASSERT_EQ(exe.size(), 259u);
  ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  ASSERT_TRUE(CopyFileA((ExeDir() + "trayhooks_target.exe").c_str(), exe.c_str(), FALSE));
  if (target.Start(exe)) {
    ASSERT_EQ(SetBrindleGHook(receiver.window()), 0);
    PostNc(target.main, WM_NCRBUTTONUP, HTMINBUTTON);
    ExpectOneReport(TH_HIDE, target.main);
    EXPECT_EQ(receiver.reports().empty() ? 0 : receiver.reports()[0].module.size(), 259u);
  } else {
    ADD_FAILURE() << "cannot start " << exe;
  }
  target.Stop();
  DeleteFileA(exe.c_str());
  RemoveDirectoryA(dir.c_str());
}

// Install keeps the first notify window, uninstall removes the hook and
// clears it, for each of the three exports.
TEST_F(TrayHooks, InstallAndUninstall) {
  ASSERT_TRUE(target.Start()) << "trayhooks_target.exe did not show its windows";
  Receiver second;
  struct Case { const char* name; int (*set)(HWND); std::function<void()> gesture; };
  const Case cases[] = {
      {"BrindleG", SetBrindleGHook, [&] { PostNc(target.main, WM_NCRBUTTONUP, HTMINBUTTON); }},
      {"BrindleC", SetBrindleCHook, [&] { SendPosChanged(target.main, target::kAfterBottom, SWP_NOSIZE); }},
      {"BrindleK", SetBrindleKHook, [&] { TypeInto(target.main, {{VK_CONTROL, true}, {VK_RETURN, true}, {VK_RETURN, false}, {VK_CONTROL, false}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reported = [&](Receiver& r) {
      const size_t n = r.reports().size();
      r.reports().clear();
      return n;
    };
    EXPECT_EQ(c.set(nullptr), 0) << "uninstall with none installed";
    c.gesture();
    EXPECT_EQ(reported(receiver) + reported(second), 0u);

    EXPECT_EQ(c.set(receiver.window()), 0);
    EXPECT_EQ(c.set(second.window()), 0) << "a second install";
    c.gesture();
    EXPECT_EQ(reported(receiver), 1u) << "the first notify window stays";
    EXPECT_EQ(reported(second), 0u);

    EXPECT_NE(c.set(nullptr), 0) << "uninstall";
    EXPECT_EQ(c.set(nullptr), 0) << "uninstall again";
    c.gesture();
    EXPECT_EQ(reported(receiver) + reported(second), 0u) << "after uninstall";

    EXPECT_EQ(c.set(second.window()), 0) << "install after uninstall";
    c.gesture();
    EXPECT_EQ(reported(second), 1u);
    EXPECT_EQ(reported(receiver), 0u);
    EXPECT_NE(c.set(nullptr), 0);
  }
}

// A notify window in a thread that has stopped taking messages, as in a
// hung main program; released by the destructor.
class HungReceiver {
 public:
  HungReceiver() {
    m_thread.reset(CreateThread(nullptr, 0, Run, this, 0, nullptr));
    WaitForSingleObject(m_ready.get(), 5000);
  }
  ~HungReceiver() {
    SetEvent(m_release.get());
    WaitForSingleObject(m_thread.get(), 10000);
  }
  HWND window() const { return m_window; }

 private:
  static DWORD WINAPI Run(void* param) {
    auto* self = static_cast<HungReceiver*>(param);
    Receiver receiver;
    self->m_window = receiver.window();
    SetEvent(self->m_ready.get());
    WaitForSingleObject(self->m_release.get(), INFINITE);
    Pump(100);
    return 0;
  }
  unique_handle m_ready{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  unique_handle m_release{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  HWND m_window = nullptr;
  unique_handle m_thread;
};

// Every application reports to the main program and waits for it: once the
// system counts the main program as hung (5 s without taking a message) a
// report is given up at once instead of freezing the reporting application.
TEST_F(TrayHooks, HungNotifyWindowDoesNotHangTheReportingApplication) {
  ASSERT_TRUE(target.Start()) << "trayhooks_target.exe did not show its windows";
  HungReceiver hung;
  ASSERT_NE(hung.window(), nullptr);
  ASSERT_EQ(SetBrindleCHook(hung.window()), 0);
  Sleep(5500);
  const DWORD start = GetTickCount();
  DWORD_PTR done = 0;
  ASSERT_TRUE(SendMessageTimeoutA(target.main, target::kSendPosChanged, reinterpret_cast<WPARAM>(target.main),
                                  MAKELPARAM(SWP_NOSIZE, target::kAfterBottom), SMTO_NORMAL, 8000, &done))
      << "the target hangs with the main program";
  EXPECT_LT(GetTickCount() - start, 1000u);
}

}  // namespace
