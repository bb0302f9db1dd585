// The installed Internet Explorer, sorted into a class from 0 to 12 from the
// values of its registry key. Pure: platform_checks reads the values.
#pragma once

#include <optional>
#include <string>

// Start-up refuses to run below this class (4.71.1712, the released 4.0).
constexpr int kMinBrowserClass = 10;

// The texts of the key's values; absent when the value does not exist.
struct BrowserValues {
  std::optional<std::string> version;  // "Version": major.minor.build[.more]
  std::optional<std::string> build;    // "Build": a decimal number
  std::optional<std::string> iver;     // "IVer": a decimal number
};

// "Version" decides when present, else "Build", else "IVer"; 0 when none
// gives a class. Numbers are the leading decimal digits of each field (none:
// 0), saturated rather than overflowing.
int ClassifyBrowser(const BrowserValues& values) noexcept;
