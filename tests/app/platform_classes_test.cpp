// The pure classifications of start-up: Windows release, browser release and
// the version text.
#include <gtest/gtest.h>

#include "browser_class.h"
#include "os_class.h"
#include "version_text.h"

namespace {

constexpr int kUnsupported = -1;

struct OsCase {
  OsVersion version;
  int expected;  // kUnsupported: ClassifyOs returns false
};

// Each row is a boundary pair or a single probe, and the verdict flips between neighbouring rows.
// For example, 4.0.949 is rejected while 4.0.950 is a 95-family system, and 4.10.1997 is rejected
// while 4.10.1998 is 98. The same build can land in different classes by minor: 4.0.1081 is
// 95-family, 4.10.1081 is rejected and 4.90.1081 is Me. The platform field is checked before any
// version: 4.0.950 on the CE platform is rejected, while on NT it is NT4.
TEST(ClassifyOs, EveryTestAndItsBoundaries) {
  const OsCase cases[] = {
      // Windows 95 family: test 1, then the edges of tests 2 and 3.
      {{4, 0, 950, kPlatformWindows}, kOsWindows95},
      {{4, 0, 949, kPlatformWindows}, kUnsupported},
      {{4, 0, 951, kPlatformWindows}, kOsWindows95},
      {{4, 10, 951, kPlatformWindows}, kOsWindows95},   // test 2 takes any minor
      {{4, 90, 1080, kPlatformWindows}, kOsWindows95},  // ... ahead of test 7
      {{4, 0, 1080, kPlatformWindows}, kOsWindows95},
      {{4, 0, 1081, kPlatformWindows}, kOsWindows95},
      {{4, 3, 1214, kPlatformWindows}, kOsWindows95},
      {{4, 9, 5000, kPlatformWindows}, kOsWindows95},
      {{4, 11, 2000, kPlatformWindows}, kUnsupported},
      // Windows 98: tests 4 to 6.
      {{4, 10, 1081, kPlatformWindows}, kUnsupported},
      {{4, 10, 1997, kPlatformWindows}, kUnsupported},
      {{4, 10, 1998, kPlatformWindows}, kOsWindows98},
      {{4, 10, 1999, kPlatformWindows}, kOsWindows98},
      {{4, 10, 2182, kPlatformWindows}, kOsWindows98},
      {{4, 10, 2183, kPlatformWindows}, kOsWindows98},
      {{4, 10, 2222, kPlatformWindows}, kOsWindows98},  // Second Edition
      {{4, 10, 0, kPlatformWindows}, kUnsupported},
      // Windows Me: test 7, any build not taken by test 2.
      {{4, 90, 3000, kPlatformWindows}, kOsWindowsMe},
      {{4, 90, 0, kPlatformWindows}, kOsWindowsMe},
      {{4, 90, 1081, kPlatformWindows}, kOsWindowsMe},
      {{4, 91, 3000, kPlatformWindows}, kUnsupported},
      {{5, 0, 950, kPlatformWindows}, kUnsupported},
      {{3, 95, 950, kPlatformWindows}, kUnsupported},
      // NT family: tests 8 to 10.
      {{4, 0, 1381, kPlatformNT}, kOsWindowsNT4},
      {{4, 7, 0, kPlatformNT}, kOsWindowsNT4},
      {{5, 0, 2195, kPlatformNT}, kOsWindows2000},
      {{5, 1, 2600, kPlatformNT}, kOsWindowsXP},
      {{5, 2, 3790, kPlatformNT}, kOsWindowsXP},
      {{3, 51, 1057, kPlatformNT}, kUnsupported},
      {{6, 0, 6000, kPlatformNT}, kUnsupported},
      {{6, 1, 7601, kPlatformNT}, kUnsupported},
      // Other platforms, even with versions that would pass elsewhere.
      {{3, 10, 0, kPlatformWin32s}, kUnsupported},
      {{4, 0, 950, kPlatformCE}, kUnsupported},
      {{5, 1, 2600, kPlatformOther}, kUnsupported},
      {{4, 0, 950, kPlatformNT}, kOsWindowsNT4},
  };
  // The rows have no names, so the trace prints the version fields; a failing row can then be
  // found in the table.
  for (const OsCase& c : cases) {
    const OsVersion& v = c.version;
    SCOPED_TRACE(testing::Message() << v.major << '.' << v.minor << '.' << v.build << " platform " << v.platform);
    // This sentinel lets the last check prove that a rejected system leaves the output argument as
    // it was. Every expected class in the table differs from it.
    int osClass = 99;
    bool supported = ClassifyOs(v, osClass);
    // Only the true or false result is compared with the row here; the class itself is checked
    // next.
    EXPECT_EQ(supported, c.expected != kUnsupported);
    // On success the class must be the row's value; on failure it must still be the sentinel.
    EXPECT_EQ(osClass, supported ? c.expected : 99) << "an unsupported system leaves the class alone";
  }
}

// The four raw integers are given in the order of the structure the system fills in, beside the
// record they must become.
struct InfoCase {
  std::uint32_t major, minor, buildNumber, platformId;
  OsVersion expected;
};

// Traced from the rows: for platform ids 1 and 3 only the low word of the build survives. So
// 0x040A08AE keeps 0x08AE, which is 2222, and 0x12345 on id 3 becomes 0x2345. Id 2 keeps 2600
// whole. Id 0 yields a fixed Win32s record whatever the other fields hold, and id 4 maps to the
// catch-all platform with its fields unchanged.
TEST(OsVersionRecord, FromGetVersionExFields) {
  const InfoCase cases[] = {
      // The 95 family keeps major and minor in the high word of the build.
      {4, 10, 0x040A08AE, 1, {4, 10, 2222, kPlatformWindows}},
      {4, 0, 0x040003B6, 1, {4, 0, 950, kPlatformWindows}},
      {5, 1, 2600, 2, {5, 1, 2600, kPlatformNT}},
      {4, 20, 0x12345, 3, {4, 20, 0x2345, kPlatformCE}},
      // Win32s: a fixed record whatever the fields say.
      {4, 10, 1998, 0, {3, 10, 0, kPlatformWin32s}},
      {5, 1, 2600, 4, {5, 1, 2600, kPlatformOther}},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "platform id " << c.platformId << " build " << c.buildNumber);
    OsVersion v = OsVersionFromInfo(c.major, c.minor, c.buildNumber, c.platformId);
    // The record is compared field by field, so a mismatch names the field that differs.
    EXPECT_EQ(v.major, c.expected.major);
    EXPECT_EQ(v.minor, c.expected.minor);
    EXPECT_EQ(v.build, c.expected.build);
    EXPECT_EQ(v.platform, c.expected.platform);
  }
}

// The packed result of the older call yields a record with no build, and the NT platform is
// assumed. The build is reported as 0 even though the high word holds a value.
TEST(OsVersionRecord, FromGetVersionResultIsNtWithoutBuild) {
  OsVersion v = OsVersionFromGetVersion(0x0A280105u);  // 5.1, build 2600 in the high word
  EXPECT_EQ(v.major, 5u);
  EXPECT_EQ(v.minor, 1u);
  EXPECT_EQ(v.build, 0u);
  EXPECT_EQ(v.platform, kPlatformNT);
  // Build 0 does not stop classification: an NT 5.1 record classifies as XP from its major and
  // minor alone.
  int osClass = -1;
  EXPECT_TRUE(ClassifyOs(v, osClass));
  EXPECT_EQ(osClass, kOsWindowsXP);
}

using Text = std::optional<std::string>;

// Arguments go, in order, to the "Version", "Build" and "IVer" texts named in the cases; any left
// out stays absent.
BrowserValues Values(Text version, Text build = std::nullopt, Text iver = std::nullopt) {
  return {std::move(version), std::move(build), std::move(iver)};
}

// The name is streamed into the failure message, because a bare expected number does not identify
// a row.
struct BrowserCase {
  const char* name;
  BrowserValues values;
  int expected;
};

// Precedence as the rows show: a present "Version" decides outright, even when it yields 0;
// otherwise a present "Build" decides; otherwise "IVer" does.
TEST(ClassifyBrowser, EveryRule) {
  using S = std::string;
  const Text none;
  // "Version" parses dot-separated fields from their leading digits and saturates on overflow. A
  // sign is not a digit. The build comes from the third field only. For major 4: minor 70 or less
  // gives 0. Minor 71 gives 10 from build 1712, 9 from 1008, 8 from 544, and 0 below that. Minor
  // 72 gives 11 from build 2106, else 10. Minor 73 or more gives 12. Major 5 or more gives 12 even
  // with no other field, while "4" or "4.71" alone gives 0. "Build" steps at 520, 1155, 1158, 1215
  // and 1300; "IVer" knows only 100, 101 and 102.
  const BrowserCase cases[] = {
      {"nothing", Values(none), 0},
      // "Version": the releases of the description.
      {"4.0 release", Values(S("4.71.1712.6")), 10},
      {"4.01", Values(S("4.72.3110.8")), 11},
      {"4.01 without fourth field", Values(S("4.72.3110")), 11},
      {"5.0", Values(S("5.00.2614.3500")), 12},
      {"6.0", Values(S("6.0.2800.1106")), 12},
      {"3.0 beta of 4", Values(S("4.70.1155")), 0},
      // "Version": each rule at its edges.
      {"major below 4", Values(S("3.99.9999")), 0},
      {"minor 70", Values(S("4.70.9999")), 0},
      {"minor 71 build 1712", Values(S("4.71.1712")), 10},
      {"minor 71 build 1711", Values(S("4.71.1711")), 9},
      {"minor 71 build 1008", Values(S("4.71.1008")), 9},
      {"minor 71 build 1007", Values(S("4.71.1007")), 8},
      {"minor 71 build 544", Values(S("4.71.544")), 8},
      {"minor 71 build 543", Values(S("4.71.543")), 0},
      {"minor 72 build 2106", Values(S("4.72.2106")), 11},
      {"minor 72 build 2105", Values(S("4.72.2105")), 10},
      {"minor 73", Values(S("4.73.0")), 12},
      {"major 5 minor 0", Values(S("5.0.0")), 12},
      {"major alone", Values(S("5")), 12},
      {"4 alone", Values(S("4")), 0},
      {"no build field", Values(S("4.71")), 0},
      {"empty minor", Values(S("4..1712")), 0},
      {"empty", Values(S("")), 0},
      {"not a number", Values(S("abc.def.ghi")), 0},
      {"digits then text", Values(S("4.71.1712beta")), 10},
      {"build from the third field only", Values(S("4.71.1.1712")), 0},
      {"huge major saturates", Values(S("99999999999999999999.0.0")), 12},
      {"huge build saturates", Values(S("4.72.99999999999999999999")), 11},
      {"sign is not a digit", Values(S("4.71.-1712")), 0},
      // "Version" decides even when it gives 0.
      {"version over build", Values(S("3.0"), S("1300")), 0},
      // "Build".
      {"build 519", Values(none, S("519")), 0},
      {"build 520", Values(none, S("520")), 2},
      {"build 1154", Values(none, S("1154")), 2},
      {"build 1155", Values(none, S("1155")), 4},
      {"build 1157", Values(none, S("1157")), 4},
      {"build 1158", Values(none, S("1158")), 5},
      {"build 1214", Values(none, S("1214")), 5},
      {"build 1215", Values(none, S("1215")), 6},
      {"build 1299", Values(none, S("1299")), 6},
      {"build 1300 is refused at start-up", Values(none, S("1300")), 7},
      {"build text", Values(none, S("x")), 0},
      {"build over iver", Values(none, S("519"), S("100")), 0},
      // "IVer".
      {"iver 100", Values(none, none, S("100")), 1},
      {"iver 102", Values(none, none, S("102")), 2},
      {"iver 101", Values(none, none, S("101")), 3},
      {"iver 103", Values(none, none, S("103")), 0},
      {"iver empty", Values(none, none, S("")), 0},
  };
  // Each row's name is appended to its failure message.
  for (const BrowserCase& c : cases) EXPECT_EQ(ClassifyBrowser(c.values), c.expected) << c.name;
}

// Rows trace the format: the major (high word of the first argument), then a dot, then the minor
// (its low word) and the high word of the second argument, written one after the other in decimal
// with no padding. For example, 2, 5 and 12 give "2.512", and 3, 0 and 1 give "3.01".
TEST(FormatVersionText, MajorMinorAndBuildWords) {
  struct Case {
    std::uint32_t ms, ls;
    const char* expected;
  };
  const Case cases[] = {
      {0x00030000, 0x00010000, "3.01"},
      {0x00020005, 0x000C0000, "2.512"},
      {0x00030000, 0x0001FFFF, "3.01"},  // the last word is not shown
      {0x00000000, 0x00000000, "0.00"},
      {0xFFFFFFFF, 0xFFFFFFFF, "65535.6553565535"},
  };
  // FormatVersionText returns text that compares directly with each row's C string.
  for (const Case& c : cases) EXPECT_EQ(FormatVersionText(c.ms, c.ls), c.expected);
}

}  // namespace
