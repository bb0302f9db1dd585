// The settings and path helpers against the prefix's real registry: the
// profile key of HKEY_CURRENT_USER, the machine's Run key and the
// application registration. Every value touched is put back afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "paths.h"
#include "platform_win32.h"
#include "settings.h"
#include "shell_test_util.h"

namespace {

// Pairs a registry value name with its getter and setter so each profile test runs over all three
// flags; the tests write and delete raw values by this name, so it must be the one the functions
// use.
struct Flag {
  const char* name;
  bool (*get)();
  void (*set)(bool);
};

// The same names are repeated in m_saved below; a flag added here alone would be left changed
// after the run.
const Flag kFlags[] = {
    {"RestoreAtDisplayChange", GetRestoreAtDisplayChange, SetRestoreAtDisplayChange},
    {"EnableTraySaver", GetEnableTraySaver, SetEnableTraySaver},
    {"EnableMultiUser", GetEnableMultiUser, SetEnableMultiUser},
};

class ProfileFlagsTest : public ::testing::Test {
 protected:
  // m_saved is built with the fixture before SetUp runs, so it has captured the user's values
  // before they are deleted here, and it writes them back in its destructor.
  void SetUp() override {
    for (const Flag& flag : kFlags) DeleteRaw(HKEY_CURRENT_USER, kSettingsKey, flag.name);
  }
  SavedKey m_saved{HKEY_CURRENT_USER, kSettingsKey, {"RestoreAtDisplayChange", "EnableTraySaver", "EnableMultiUser"}};
};

TEST_F(ProfileFlagsTest, FirstRunReadsEveryFlagAsOff) {
  for (const Flag& flag : kFlags) EXPECT_FALSE(flag.get()) << flag.name << " with no value";
  // RegDeleteKeyA removes a key only when it has no subkeys, so the second loop sees a missing key
  // only when that call succeeds.
  RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
  for (const Flag& flag : kFlags) EXPECT_FALSE(flag.get()) << flag.name << " with no key";
}

// Only a REG_DWORD of exactly four bytes that are not all zero reads as on; the text "1", a
// REG_BINARY holding 1 and a one-byte REG_DWORD all read as off.
TEST_F(ProfileFlagsTest, AnyNonZeroDwordReadsAsOnAndNothingElseDoes) {
  const struct {
    DWORD type;
    std::string data;
    bool on;
  } cases[] = {
      {REG_DWORD, Dword(0), false},       {REG_DWORD, Dword(1), true},       {REG_DWORD, Dword(2), true},
      {REG_DWORD, Dword(0xFFFFFFFF), true}, {REG_SZ, Sz("1"), false},        {REG_BINARY, Dword(1), false},
      {REG_DWORD, std::string("\x01", 1), false},
  };
  for (const Flag& flag : kFlags) {
    for (const auto& c : cases) {
      // Each case overwrites the value left by the previous one, so the cases need no cleanup
      // between them.
      ASSERT_TRUE(WriteRaw(HKEY_CURRENT_USER, kSettingsKey, flag.name, c.type, c.data));
      EXPECT_EQ(flag.get(), c.on) << flag.name << ", type " << c.type << ", " << c.data.size() << " bytes";
    }
  }
}

TEST_F(ProfileFlagsTest, WritesExactlyOneOrZeroAsDword) {
  for (const Flag& flag : kFlags) {
    // A stored 2 (on) is rewritten as 1.
    ASSERT_TRUE(WriteRaw(HKEY_CURRENT_USER, kSettingsKey, flag.name, REG_DWORD, Dword(2)));
    // The getter already reads the stored 2 as on, so a setter that skipped the write when nothing
    // seemed to change would leave 2 behind.
    flag.set(true);
    auto stored = ReadRaw(HKEY_CURRENT_USER, kSettingsKey, flag.name);
    ASSERT_TRUE(stored) << flag.name;
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(stored->data, Dword(1)) << flag.name;
    // Off is stored as a DWORD 0 rather than by deleting the value.
    flag.set(false);
    stored = ReadRaw(HKEY_CURRENT_USER, kSettingsKey, flag.name);
    ASSERT_TRUE(stored) << flag.name;
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(stored->data, Dword(0)) << flag.name;
    EXPECT_FALSE(flag.get()) << flag.name;
  }
}

TEST_F(ProfileFlagsTest, EachFlagIsItsOwnValue) {
  for (const Flag& on : kFlags) {
    for (const Flag& flag : kFlags) flag.set(false);
    on.set(true);
    // The entry's address picks out the one flag that was set; every other flag must still read as
    // off.
    for (const Flag& flag : kFlags) EXPECT_EQ(flag.get(), &flag == &on) << "after setting " << on.name;
  }
}

TEST_F(ProfileFlagsTest, FirstWriteCreatesTheKey) {
  RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
  SetEnableTraySaver(true);
  EXPECT_TRUE(GetEnableTraySaver());
}

// The machine's registration and Run key, and the start directory, as a
// test sets them; all put back afterwards.
class MachineSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The SavedKey members are built with the fixture, before SetUp, so they hold the machine's
    // values before anything is removed here; the start directory is saved by hand for TearDown.
    m_oldStart = GetStartDirectory();
    RemoveRegistration();
    DeleteRaw(HKEY_LOCAL_MACHINE, kRunKey, kLaunchValueName);
  }
  void TearDown() override { SetStartDirectory(m_oldStart); }

  // The empty name is the key's default value; both values are deleted first because RegDeleteKeyA
  // fails on a key with subkeys, so later cases see them absent either way.
  static void RemoveRegistration() {
    DeleteRaw(HKEY_LOCAL_MACHINE, kAppPathsKey, "");
    DeleteRaw(HKEY_LOCAL_MACHINE, kAppPathsKey, "Path");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kAppPathsKey);
  }
  static void Register(const char* name, const std::string& text) {
    ASSERT_TRUE(WriteRaw(HKEY_LOCAL_MACHINE, kAppPathsKey, name, REG_SZ, Sz(text)));
  }

  SavedKey m_run{HKEY_LOCAL_MACHINE, kRunKey, {kLaunchValueName}};
  SavedKey m_registration{HKEY_LOCAL_MACHINE, kAppPathsKey, {"", "Path"}};
  std::string m_oldStart;
};

TEST_F(MachineSettingsTest, PathsWithoutRegistrationFollowTheStartDirectory) {
  const struct {
    const char* start;
    const char* exe;
    const char* help;
  } cases[] = {
      {"C:\\Apps\\Kelvane", "C:\\Apps\\Kelvane\\Kelvane.exe", "C:\\Apps\\Kelvane\\Help\\Help.htm"},
      {"C:\\Apps\\Kelvane\\", "C:\\Apps\\Kelvane\\Kelvane.exe", "C:\\Apps\\Kelvane\\Help\\Help.htm"},
      {"C:\\", "C:\\Kelvane.exe", "C:\\Help\\Help.htm"},
      // Before start-up has recorded a directory.
      {"", "Kelvane.exe", "Help\\Help.htm"},
  };
  // For "C:\\" the names are appended after the existing backslash, so no separator is doubled; an
  // empty start directory gets no separator and yields bare relative names.
  for (const auto& c : cases) {
    SetStartDirectory(c.start);
    // Seeding the string shows that the getters replace the caller's contents rather than append
    // to them.
    std::string path = "old contents";
    GetExePath(path);
    EXPECT_EQ(path, c.exe) << "start directory " << c.start;
    path = "old contents";
    GetHelpFilePath(path);
    EXPECT_EQ(path, c.help) << "start directory " << c.start;
  }
}

// The default value gives the executable path and Path gives the help file's directory; each falls
// back to the start directory on its own, so a registration holding only one of them mixes both
// sources.
TEST_F(MachineSettingsTest, RegistrationWinsOverTheStartDirectoryValueByValue) {
  SetStartDirectory("C:\\Start");
  const struct {
    const char* exeValue;   // null: absent
    const char* pathValue;  // null: absent
    const char* exe;
    const char* help;
  } cases[] = {
      {"D:\\Kel\\Kelvane.exe", "D:\\Kel", "D:\\Kel\\Kelvane.exe", "D:\\Kel\\Help\\Help.htm"},
      {"D:\\Kel\\Kelvane.exe", "D:\\", "D:\\Kel\\Kelvane.exe", "D:\\Help\\Help.htm"},
      {"D:\\Kel\\Kelvane.exe", nullptr, "D:\\Kel\\Kelvane.exe", "C:\\Start\\Help\\Help.htm"},
      {nullptr, "D:\\Kel", "C:\\Start\\Kelvane.exe", "D:\\Kel\\Help\\Help.htm"},
      // Empty values count as missing.
      {"", "", "C:\\Start\\Kelvane.exe", "C:\\Start\\Help\\Help.htm"},
  };
  for (const auto& c : cases) {
    RemoveRegistration();
    if (c.exeValue) Register("", c.exeValue);
    if (c.pathValue) Register("Path", c.pathValue);
    std::string path;
    GetExePath(path);
    EXPECT_EQ(path, c.exe);
    GetHelpFilePath(path);
    EXPECT_EQ(path, c.help);
  }
}

// The Run value is the executable path, quoted when it holds a space and is not quoted yet; with
// no registration the path comes from the start directory set below, which holds a space.
TEST_F(MachineSettingsTest, LaunchValueIsWrittenReadAndDeleted) {
  const struct {
    const char* registered;  // null: no registration, start directory C:\Program Files\Kelvane
    const char* runValue;
  } cases[] = {
      {"C:\\Kelvane\\Kelvane.exe", "C:\\Kelvane\\Kelvane.exe"},
      // Unquoted, Windows would try C:\Program.exe first.
      {"C:\\Program Files\\Kelvane\\Kelvane.exe", "\"C:\\Program Files\\Kelvane\\Kelvane.exe\""},
      {"\"C:\\Program Files\\Kelvane\\Kelvane.exe\"", "\"C:\\Program Files\\Kelvane\\Kelvane.exe\""},
      {nullptr, "\"C:\\Program Files\\Kelvane\\Kelvane.exe\""},
  };
  SetStartDirectory("C:\\Program Files\\Kelvane");
  for (const auto& c : cases) {
    RemoveRegistration();
    if (c.registered) Register("", c.registered);
    EXPECT_FALSE(GetLaunchAtStartup());
    SetLaunchAtStartup(true);
    const auto stored = ReadRaw(HKEY_LOCAL_MACHINE, kRunKey, kLaunchValueName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored->data, Sz(c.runValue));
    EXPECT_TRUE(GetLaunchAtStartup());
    SetLaunchAtStartup(false);
    // Off deletes the value rather than emptying it, so the value's presence alone means on.
    EXPECT_FALSE(ReadRaw(HKEY_LOCAL_MACHINE, kRunKey, kLaunchValueName));
    EXPECT_FALSE(GetLaunchAtStartup());
  }
}

TEST_F(MachineSettingsTest, LaunchReadsAnyExistingValueAsOnAndOffTwiceIsHarmless) {
  // An empty string reads as on; the second off meets an already absent value and must leave it
  // absent.
  ASSERT_TRUE(WriteRaw(HKEY_LOCAL_MACHINE, kRunKey, kLaunchValueName, REG_SZ, Sz("")));
  EXPECT_TRUE(GetLaunchAtStartup());
  SetLaunchAtStartup(false);
  SetLaunchAtStartup(false);
  EXPECT_FALSE(GetLaunchAtStartup());
}

TEST_F(MachineSettingsTest, LaunchValueLeavesTheOtherRunValuesAlone) {
  // This SavedKey is destroyed before the fixture's members, so the neighbour value is removed
  // before m_run puts the launch value back.
  SavedKey other{HKEY_LOCAL_MACHINE, kRunKey, {"KelvaneTestNeighbour"}};
  ASSERT_TRUE(WriteRaw(HKEY_LOCAL_MACHINE, kRunKey, "KelvaneTestNeighbour", REG_SZ, Sz("C:\\other.exe")));
  SetLaunchAtStartup(true);
  SetLaunchAtStartup(false);
  const auto neighbour = ReadRaw(HKEY_LOCAL_MACHINE, kRunKey, "KelvaneTestNeighbour");
  ASSERT_TRUE(neighbour);
  EXPECT_EQ(neighbour->data, Sz("C:\\other.exe"));
}

TEST(LayoutFilePathTest, IsKelvaneCfgInTheSystemDirectory) {
  char system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryA(system, sizeof system), 0u);
  std::string path = "old contents";
  GetLayoutFilePath(path);
  EXPECT_EQ(path, std::string(system) + "\\Kelvane.cfg");
}

// Whether the last character is a backslash depends on the code page: a 0x5C byte counts only when
// it is not the trail byte of a double-byte character; an empty path stays empty.
TEST(AddBackslashTest, AppendsOneBackslashUnlessThereIsOne) {
  const struct {
    UINT codePage;
    const char* in;
    const char* out;
  } cases[] = {
      {1252, "", ""},
      {1252, "C:", "C:\\"},
      {1252, "C:\\", "C:\\"},
      {1252, "C:\\dir", "C:\\dir\\"},
      {1252, "\\\\server\\share\\", "\\\\server\\share\\"},
      // In windows-1252, 0x5C after 0x95 is a backslash of its own.
      {1252, "C:\\\x95\x5C", "C:\\\x95\x5C"},
      // In 932 (Japanese), 0x95 0x5C is one character: no backslash yet.
      {932, "C:\\\x95\x5C", "C:\\\x95\x5C\\"},
      {932, "C:\\\x95\x5C\\", "C:\\\x95\x5C\\"},
      // A lead byte with nothing after it is a character of its own.
      {932, "C:\\\x95", "C:\\\x95\\"},
  };
  for (const auto& c : cases) {
    std::string path = c.in;
    AddBackslash(path, c.codePage);
    EXPECT_EQ(path, c.out) << "code page " << c.codePage << ": " << c.in;
  }
}

}  // namespace
