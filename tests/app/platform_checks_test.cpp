// The platform checks against the running system: under Wine, the test
// prefix and copies of this program that Wine shows other Windows versions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform_checks.h"
#include "process_test_util.h"
#include "registry_test_util.h"

namespace {

// Names the file a probe copy reports to; its presence in the environment turns this executable
// into a probe.
const char kProbeOutVariable[] = "KV_OS_PROBE_OUT";

// Started as the probe of OsClassOfEachWindowsVersion, this program only
// reports how it sees the system, before any test runs.
const bool kIsOsProbe = [] {
  // Runs during static initialisation, before any test; without the variable the program runs as
  // the ordinary test binary.
  char out[MAX_PATH] = {};
  DWORD length = GetEnvironmentVariableA(kProbeOutVariable, out, MAX_PATH);
  // GetEnvironmentVariableA returns the needed size when the value does not fit, so an overlong
  // name is treated as absent.
  if (length == 0 || length >= MAX_PATH) return false;
  OsVersion v;
  bool queried = QueryOsVersion(v);
  int osClass = -1;
  bool supported = GetOSClass(osClass);
  std::string part = std::string(out) + ".part";
  if (FILE* f = std::fopen(part.c_str(), "w")) {
    // E.g. 1 1 5 5.1.2600/4: queried, supported, class, then major.minor.build/platform.
    std::fprintf(f, "%d %d %d %u.%u.%u/%d", queried, supported, osClass, v.major, v.minor, v.build, v.platform);
    std::fclose(f);
    // Renamed only once complete, so the parent never reads a half-written report.
    MoveFileA(part.c_str(), out);
  }
  // Exits before main, so no test runs inside a probe.
  ExitProcess(0);
}();

TEST(GetOSClass, WineReportsWindowsXP) {
  OsVersion v;
  ASSERT_TRUE(QueryOsVersion(v));
  EXPECT_EQ(v.major, 5u);
  EXPECT_EQ(v.minor, 1u);
  EXPECT_EQ(v.build, 2600u);
  EXPECT_EQ(v.platform, kPlatformNT);
  int osClass = -1;
  EXPECT_TRUE(GetOSClass(osClass));
  EXPECT_EQ(osClass, kOsWindowsXP);
}

// Wine reports the release named for a program in its AppDefaults: a copy
// of this program under a name of its own is shown each release in turn.
TEST(GetOSClass, OsClassOfEachWindowsVersion) {
  struct Case {
    const char* wineVersion;
    // Classes count up from 0 for win95 to 5 for XP, and 2003 also gives 5; later releases and NT
    // 3.51 are unsupported and leave -1.
    const char* expected;  // queried, supported, class, version/platform
  } const cases[] = {
      {"win95", "1 1 0 4.0.950/3"},      {"win98", "1 1 1 4.10.2222/3"}, {"winme", "1 1 2 4.90.3000/3"},
      {"nt40", "1 1 3 4.0.1381/4"},      {"win2k", "1 1 4 5.0.2195/4"},  {"winxp", "1 1 5 5.1.2600/4"},
      {"win2003", "1 1 5 5.2.3790/4"},   {"vista", "1 0 -1 6.0.6002/4"}, {"win7", "1 0 -1 6.1.7601/4"},
      {"nt351", "1 0 -1 3.51.1057/4"},
  };
  const std::string copyName = UniqueName("kv_os_probe_", ".exe");
  const std::string copy = TempDirectory() + "\\" + copyName;
  // The probe is a copy under a unique name, so its AppDefaults entry governs only the copy and
  // not this test binary.
  ASSERT_TRUE(CopyFileA(ThisExePath().c_str(), copy.c_str(), FALSE));
  ScratchKey appDefaults(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults", copyName);
  const std::string out = TempDirectory() + "\\" + UniqueName("kv_os_probe_", ".txt");
  SetEnvironmentVariableA(kProbeOutVariable, out.c_str());
  for (const Case& c : cases) {
    ASSERT_TRUE(appDefaults.SetText("", "Version", c.wineVersion));
    // Removing the old report first keeps a probe that fails to write from passing on the previous
    // case's text.
    DeleteFileA(out.c_str());
    EXPECT_TRUE(RunAndWait("\"" + copy + "\"", 60000)) << c.wineVersion;
    EXPECT_EQ(ReadWholeFile(out), c.expected) << c.wineVersion;
  }
  SetEnvironmentVariableA(kProbeOutVariable, nullptr);
  DeleteFileA(out.c_str());
  DeleteFileA(copy.c_str());
}

TEST(GetBrowserClass, WinePrefixHasALaterBrowser) {
  BrowserValues values = ReadBrowserValues(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer");
  ASSERT_TRUE(values.version.has_value());
  int browserClass = -1;
  // Reads the machine's values itself; the test checks it agrees with classifying those same
  // values.
  GetBrowserClass(browserClass);
  EXPECT_EQ(browserClass, ClassifyBrowser(values));
  EXPECT_EQ(browserClass, 12) << *values.version;
}

TEST(ReadBrowserValues, ReadsEachValueWithinItsBuffer) {
  ScratchKey scratch;
  // Ninety-nine characters and the terminator fill the 100-byte buffer exactly; 100 characters
  // leave no room for the zero.
  const std::string fits(99, '7');  // with its zero: the whole buffer
  const std::string tooLong(100, '7');
  ASSERT_TRUE(scratch.SetText("v", "Version", "4.72.3110.8"));
  ASSERT_TRUE(scratch.SetText("b", "Build", "1300"));
  ASSERT_TRUE(scratch.SetText("i", "IVer", "101"));
  ASSERT_TRUE(scratch.SetText("long", "Version", tooLong));
  ASSERT_TRUE(scratch.SetText("long", "Build", fits));

  BrowserValues v = ReadBrowserValues(HKEY_CURRENT_USER, (scratch.path() + "\\v").c_str());
  EXPECT_EQ(v.version, "4.72.3110.8");
  // Values not stored in the key read as absent, not as empty strings.
  EXPECT_FALSE(v.build || v.iver);
  EXPECT_EQ(ClassifyBrowser(v), 11);

  BrowserValues b = ReadBrowserValues(HKEY_CURRENT_USER, (scratch.path() + "\\b").c_str());
  EXPECT_EQ(b.build, "1300");
  EXPECT_FALSE(b.version || b.iver);
  EXPECT_EQ(ClassifyBrowser(b), 7) << "start-up refuses it";

  BrowserValues i = ReadBrowserValues(HKEY_CURRENT_USER, (scratch.path() + "\\i").c_str());
  EXPECT_EQ(i.iver, "101");
  EXPECT_EQ(ClassifyBrowser(i), 3);

  BrowserValues longValues = ReadBrowserValues(HKEY_CURRENT_USER, (scratch.path() + "\\long").c_str());
  EXPECT_FALSE(longValues.version) << "longer than the buffer counts as absent";
  EXPECT_EQ(longValues.build, fits);

  // A key that does not exist yields no values and class 0.
  BrowserValues none = ReadBrowserValues(HKEY_CURRENT_USER, (scratch.path() + "\\missing").c_str());
  EXPECT_FALSE(none.version || none.build || none.iver);
  EXPECT_EQ(ClassifyBrowser(none), 0);
}

VS_FIXEDFILEINFO Garbage() {
  VS_FIXEDFILEINFO info;
  // Every byte set to 0xAB, so a record left untouched is told apart from one that was cleared.
  std::memset(&info, 0xAB, sizeof info);
  return info;
}

bool IsCleared(const VS_FIXEDFILEINFO& info) {
  // Compared byte for byte with a value-initialised record, whose bytes are all zero.
  static const VS_FIXEDFILEINFO zero = {};
  return std::memcmp(&info, &zero, sizeof info) == 0;
}

// The probe libraries beside this program carry the versions of the
// description's examples.
TEST(ReadFileVersion, ReadsTheFixedBlockOfAModule) {
  struct Case {
    std::string file;
    DWORD ms, ls;
    const char* text;
  } const cases[] = {
      {"kv_version_probe_301.dll", 0x00030000, 0x00010000, "3.01"},
      {DirectoryOf(ThisExePath()) + "\\kv_version_probe_2512.dll", 0x00020005, 0x000C0000, "2.512"},
  };
  for (const Case& c : cases) {
    VS_FIXEDFILEINFO info = Garbage();
    ASSERT_TRUE(ReadFileVersion(c.file.c_str(), info)) << c.file;
    // 0xFEEF04BD is the signature that marks a valid fixed version block.
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info.dwFileVersionMS, c.ms);
    EXPECT_EQ(info.dwFileVersionLS, c.ls);
    EXPECT_EQ(info.dwProductVersionMS, c.ms);
    EXPECT_EQ(info.dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(FormatVersionText(info.dwFileVersionMS, info.dwFileVersionLS), c.text);
  }
  // Released again once read.
  std::string copy = TempDirectory() + "\\" + UniqueName("kv_version_copy_", ".dll");
  ASSERT_TRUE(CopyFileA((DirectoryOf(ThisExePath()) + "\\kv_version_probe_301.dll").c_str(), copy.c_str(), FALSE));
  VS_FIXEDFILEINFO info;
  EXPECT_TRUE(ReadFileVersion(copy.c_str(), info));
  // No module of that path stays loaded, so the copy can be deleted next.
  EXPECT_EQ(GetModuleHandleA(copy.c_str()), nullptr);
  EXPECT_TRUE(DeleteFileA(copy.c_str()));
}

TEST(ReadFileVersion, FailsWithAClearedRecord) {
  std::string text = TempDirectory() + "\\" + UniqueName("kv_not_a_module_", ".dll");
  {
    std::ofstream out(text);
    out << "not a module";
  }
  // No version resource, a file that is not a module, and a missing file: each must fail.
  const std::string cases[] = {
      ThisExePath(),  // a module without version information
      text,
      TempDirectory() + "\\kv-no-such-module.dll",
  };
  for (const std::string& file : cases) {
    VS_FIXEDFILEINFO info = Garbage();
    EXPECT_FALSE(ReadFileVersion(file.c_str(), info)) << file;
    EXPECT_TRUE(IsCleared(info)) << file;
  }
  VS_FIXEDFILEINFO info = Garbage();
  // A null path fails the same way and still clears the record.
  EXPECT_FALSE(ReadFileVersion(nullptr, info));
  EXPECT_TRUE(IsCleared(info));
  DeleteFileA(text.c_str());
}

}  // namespace
