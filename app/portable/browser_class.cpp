#include "browser_class.h"

#include <climits>
#include <string_view>

namespace {

// The leading decimal digits; text that is not a number counts as 0, and a
// number too long for int saturates instead of overflowing.
int LeadingNumber(std::string_view text) noexcept {
  long long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(n);
}

// Field `index` of a dotted text; empty when there are fewer fields.
std::string_view Field(std::string_view text, int index) noexcept {
  for (; index > 0; --index) {
    auto dot = text.find('.');
    if (dot == std::string_view::npos) return {};
    text.remove_prefix(dot + 1);
  }
  return text.substr(0, text.find('.'));
}

int ClassOfVersion(std::string_view text) noexcept {
  int major = LeadingNumber(Field(text, 0));
  int minor = LeadingNumber(Field(text, 1));
  int build = LeadingNumber(Field(text, 2));
  if (major < 4) return 0;
  if (major == 4 && minor <= 70) return 0;
  if (minor > 72 || major > 4) return 12;
  if (minor == 72 && build >= 2106) return 11;
  if (build >= 1712) return 10;
  if (build >= 1008) return 9;
  if (build >= 544) return 8;
  return 0;
}

int ClassOfBuild(std::string_view text) noexcept {
  int build = LeadingNumber(text);
  if (build < 520) return 0;
  if (build <= 1154) return 2;
  if (build <= 1157) return 4;
  if (build <= 1214) return 5;
  if (build <= 1299) return 6;
  return 7;
}

int ClassOfIVer(std::string_view text) noexcept {
  switch (LeadingNumber(text)) {
    case 100: return 1;
    case 102: return 2;
    case 101: return 3;
    default: return 0;
  }
}

}  // namespace

int ClassifyBrowser(const BrowserValues& values) noexcept {
  if (values.version) return ClassOfVersion(*values.version);
  if (values.build) return ClassOfBuild(*values.build);
  if (values.iver) return ClassOfIVer(*values.iver);
  return 0;
}
