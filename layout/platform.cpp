/*
 * Holds the process-wide platform pointer and the ASCII name comparison. CurrentPlatform falls
 * back to DefaultPlatform while nothing is installed. SetPlatform likewise reports the default
 * rather than null as the previous platform, so handing that value back later restores it.
 */
#include "platform.h"

LayoutPlatform& DefaultPlatform();  // platform_win32.cpp or platform_null.cpp

namespace {
LayoutPlatform* g_platform = nullptr;
}

bool EqualNoCaseAscii(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // Only A to Z gain 32 to become a to z; bytes of 128 and up compare unchanged.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool LayoutPlatform::NamesEqual(std::string_view a, std::string_view b) { return EqualNoCaseAscii(a, b); }

LayoutPlatform& CurrentPlatform() { return g_platform ? *g_platform : DefaultPlatform(); }

LayoutPlatform* SetPlatform(LayoutPlatform* platform) {
  LayoutPlatform* previous = g_platform ? g_platform : &DefaultPlatform();
  g_platform = platform;
  return previous;
}
