// The Windows release the program runs on, sorted into the six supported
// classes. Pure: the Win32 query that fills the record is in platform_checks.
#pragma once

#include <cstdint>

// Platform classes of the version record (not the system's platform ids).
constexpr std::int32_t kPlatformOther = 0;
constexpr std::int32_t kPlatformWin32s = 2;
constexpr std::int32_t kPlatformWindows = 3;  // Windows 95 family
constexpr std::int32_t kPlatformNT = 4;
constexpr std::int32_t kPlatformCE = 5;

constexpr int kOsWindows95 = 0;
constexpr int kOsWindows98 = 1;
constexpr int kOsWindowsMe = 2;
constexpr int kOsWindowsNT4 = 3;
constexpr int kOsWindows2000 = 4;
constexpr int kOsWindowsXP = 5;

struct OsVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;  // low 16 bits of the system's build number
  std::int32_t platform = kPlatformOther;
};

// The record from GetVersionExA's fields. Platform id 1, 2, 3 give classes
// 3, 4, 5; Win32s (id 0) gives the fixed record 3.10, build 0, class 2; any
// other id gives class 0. Only the low 16 bits of `buildNumber` are kept:
// the Windows 95 family puts the version in the high word.
OsVersion OsVersionFromInfo(std::uint32_t major, std::uint32_t minor, std::uint32_t buildNumber,
                            std::uint32_t platformId) noexcept;

// The record from GetVersion's result, for systems without GetVersionExA:
// low byte major, next byte minor, build 0, NT platform.
OsVersion OsVersionFromGetVersion(std::uint32_t version) noexcept;

// Sets `osClass` (kOsWindows95 .. kOsWindowsXP) and returns true for a
// supported release; returns false and leaves `osClass` alone otherwise
// (Win32s, CE, NT 3.x, NT 6 and later, unknown 95-family builds).
bool ClassifyOs(const OsVersion& version, int& osClass) noexcept;
