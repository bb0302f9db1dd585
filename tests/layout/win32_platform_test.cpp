// The layout store against the real system under Windows: the registry, the
// screen, the system directory, file sharing and the checksum message box.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "file_util.h"
#include "handle.h"
#include "keys.h"
#include "platform_win32.h"
#include "replace_by_moves.h"
#include "system_version.h"
#include "test_thread.h"

namespace {

// Sets or deletes HKCU\...\EnableMultiUser for one test and puts back what was there.
class MultiUserSetting {
 public:
  MultiUserSetting() {
    RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, m_key.put(), nullptr);
    DWORD size = sizeof m_saved;
    m_had = RegQueryValueExA(m_key.get(), "EnableMultiUser", nullptr, nullptr, reinterpret_cast<BYTE*>(&m_saved),
                             &size) == ERROR_SUCCESS;
  }
  ~MultiUserSetting() {
    if (m_had) Set(m_saved);
    else Delete();
  }
  void Set(DWORD value) {
    RegSetValueExA(m_key.get(), "EnableMultiUser", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  void Delete() { RegDeleteValueA(m_key.get(), "EnableMultiUser"); }

 private:
  unique_hkey m_key;
  DWORD m_saved = 0;
  bool m_had = false;
};

std::string LoginName() {
  char name[256] = {};
  DWORD size = sizeof name;
  EXPECT_TRUE(GetUserNameA(name, &size));
  return name;
}

TEST(Win32Keys, UserKeyReadsTheRegistryEveryTime) {
  MultiUserSetting setting;
  const std::string login = LoginName();
  ASSERT_FALSE(login.empty());
  const std::pair<int, bool> cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}};
  for (const auto& [value, on] : cases) {
    if (value < 0) setting.Delete();
    else setting.Set(static_cast<DWORD>(value));
    EXPECT_EQ(CurrentUserKey(), on ? login : std::string()) << "EnableMultiUser=" << value;
  }
  std::string name;
  EXPECT_TRUE(GetLoginName(name));
  EXPECT_EQ(name, login);
}

TEST(Win32Keys, DisplayKeyIsTheScreenSize) {
  DisplayMode mode;
  ASSERT_TRUE(GetDisplayMode(mode));
  EXPECT_EQ(mode.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(mode.height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(mode.bitsPerPixel, 0);
  const DisplayKey key = CurrentDisplayKey();
  EXPECT_EQ(key.width, mode.width);
  EXPECT_EQ(key.height, mode.height);
}

// How CFile::Replace puts a file in place depends on this test; it must agree
// with the system's own account of its family.
TEST(Win32Version, Windows9xIsThePlatformGetVersionExReports) {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(IsWindows9x(), info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS);
}

TEST(Win32Keys, LayoutFileLivesInTheSystemDirectory) {
  char dir[MAX_PATH] = {};
  ASSERT_NE(GetSystemDirectoryA(dir, sizeof dir), 0u);
  EXPECT_EQ(CKelvaneSet().GetFilePath(), std::string(dir) + "\\Kelvane.cfg");
}

TEST(Win32Names, ClientComparisonFoldsAnsiLetters) {
  Win32LayoutPlatform client("Kelvane", Win32LayoutPlatform::NameComparison::ansiCodePage);
  Win32LayoutPlatform server;
  EXPECT_TRUE(client.NamesEqual("Readme", "README"));
  EXPECT_TRUE(server.NamesEqual("Readme", "README"));
  EXPECT_FALSE(server.NamesEqual("\xC9t\xE9", "\xE9t\xE9"));  // the server folds ASCII only
  EXPECT_FALSE(client.NamesEqual("Readme", "Readme2"));
}

class Win32LayoutFile : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string path = dir.File("Kelvane.cfg");

  void SaveSample() {
    CKelvaneSet set(path);
    Fill(set, {{"", {{1024, 768, {{"Readme", 10, 20}}}}}});
    ASSERT_TRUE(set.Save());
  }
  unique_handle Hold(DWORD share) {
    return unique_handle(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
  }
};

// A reader denies writers: a save while the file is being read fails and
// changes nothing, instead of replacing the file under the reader.
TEST_F(Win32LayoutFile, SaveWhileReadFailsAndChangesNothing) {
  SaveSample();
  const Bytes before = ReadAll(path);
  unique_handle reader = Hold(FILE_SHARE_READ);
  ASSERT_NE(reader.get(), INVALID_HANDLE_VALUE);
  CKelvaneSet set(path);
  set.AddUser(std::make_unique<CKelvaneUsername>("other"));
  EXPECT_FALSE(set.Save());
  reader.reset();
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_FALSE(CFile::Exists(path + ".new"));
  EXPECT_FALSE(CFile::Exists(AsideName(path)));
}

// A load that could not open the file must not let the following save
// discard the layouts in it.
TEST_F(Win32LayoutFile, SaveAfterALockedLoadIsRefused) {
  SaveSample();
  const Bytes before = ReadAll(path);
  CKelvaneSet set(path);
  {
    unique_handle writer = Hold(0);
    ASSERT_NE(writer.get(), INVALID_HANDLE_VALUE);
    LayoutFileResult r;
    EXPECT_FALSE(set.Load(&r));
    EXPECT_EQ(r.status, LayoutFileStatus::openFailed);
  }
  set.AddUser(std::make_unique<CKelvaneUsername>("partial"));
  LayoutFileResult r;
  EXPECT_FALSE(set.Save(&r));
  EXPECT_EQ(r.status, LayoutFileStatus::refused);
  EXPECT_EQ(ReadAll(path), before);
}


TEST_F(Win32LayoutFile, ChecksumFailureShowsTheMessageOnce) {
  SaveSample();
  Bytes bad = ReadAll(path);
  bad[14] ^= 0x01;
  WriteAll(path, bad);

  std::atomic<int> boxes{0};
  std::string text;
  std::atomic<bool> done{false};
  TestThread closer([&] {
    while (!done) {
      Sleep(20);
      if (HWND box = FindWindowA("#32770", "Kelvane Test")) {
        char buffer[128] = {};
        GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
        text = buffer;
        ++boxes;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        while (IsWindow(box)) Sleep(10);
      }
    }
  });
  Win32LayoutPlatform platform("Kelvane Test");
  LayoutPlatform* previous = SetPlatform(&platform);
  CKelvaneSet set(path);
  LayoutFileResult r;
  EXPECT_FALSE(set.Load(&r));
  SetPlatform(previous);
  Sleep(300);
  done = true;
  closer.join();
  EXPECT_EQ(r.status, LayoutFileStatus::checksum);
  EXPECT_EQ(boxes.load(), 1);
  EXPECT_EQ(text, "Ifjemjsh pbhauofqe!!!");
}

}  // namespace
