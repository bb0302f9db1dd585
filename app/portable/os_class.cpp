/*
 * Turns raw version fields into an OsVersion record, then maps it onto one of six release classes.
 * OsVersionFromInfo or OsVersionFromGetVersion fills the record; ClassifyOs runs ClassOf's ordered
 * tests and reports only a match.
 */
#include "os_class.h"

OsVersion OsVersionFromInfo(std::uint32_t major, std::uint32_t minor, std::uint32_t buildNumber,
                            std::uint32_t platformId) noexcept {
  switch (platformId) {
    case 0:  // Win32s reports the version of the Windows under it, not its own.
      return {3, 10, 0, kPlatformWin32s};
    case 1:
      // Build 0x040003B6 keeps 0x03B6, that is 950.
      return {major, minor, buildNumber & 0xFFFFu, kPlatformWindows};
    case 2:
      return {major, minor, buildNumber & 0xFFFFu, kPlatformNT};
    case 3:
      return {major, minor, buildNumber & 0xFFFFu, kPlatformCE};
    default:
      return {major, minor, buildNumber & 0xFFFFu, kPlatformOther};
  }
}

OsVersion OsVersionFromGetVersion(std::uint32_t version) noexcept {
  // A result whose low two bytes are 0x05 and 0x01 gives 5.1.
  return {version & 0xFFu, (version >> 8) & 0xFFu, 0, kPlatformNT};
}

namespace {

// The release tests in their fixed order; the first that matches wins.
int ClassOf(const OsVersion& v) noexcept {
  if (v.platform == kPlatformWindows && v.major == 4) {
    if (v.minor == 0 && v.build == 950) return kOsWindows95;
    if (v.build >= 951 && v.build <= 1080) return kOsWindows95;
    // Minor 3 with build 1214 lands here as Windows 95, while minor 10 below build 1998 matches
    // nothing.
    if (v.minor < 10 && v.build > 1080) return kOsWindows95;
    if (v.minor == 10 && v.build >= 1998) return kOsWindows98;
    if (v.minor == 90) return kOsWindowsMe;
    return -1;
  }
  if (v.platform == kPlatformNT) {
    if (v.major == 4) return kOsWindowsNT4;
    // Minor 1, 2 or any other non-zero value counts as XP.
    if (v.major == 5) return v.minor == 0 ? kOsWindows2000 : kOsWindowsXP;
  }
  return -1;
}

}  // namespace

bool ClassifyOs(const OsVersion& version, int& osClass) noexcept {
  int found = ClassOf(version);
  if (found < 0) return false;
  osClass = found;
  return true;
}
