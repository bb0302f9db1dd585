#include "cp1252.h"

#include <cstdio>

namespace {

// 0x80 to 0x9F; the rest of the code page is Latin-1. 0x81, 0x8D, 0x8F, 0x90
// and 0x9D are undefined in the code page and map to themselves.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

bool CodePointToCp1252(char32_t cp, unsigned char& byte) noexcept {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    byte = static_cast<unsigned char>(cp);
    return true;
  }
  for (unsigned i = 0; i < 32; ++i) {
    if (kHighControls[i] == cp) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Every code point of the table is in the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one code point at pos and advances past it; kInvalidUtf8 for an
// ill-formed sequence (overlong, surrogate, beyond U+10FFFF, cut short).
char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
  const unsigned char lead = static_cast<unsigned char>(s[pos++]);
  if (lead < 0x80) return lead;
  std::size_t extra;
  char32_t cp;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return kInvalidUtf8;
  }
  if (s.size() - pos < extra) return kInvalidUtf8;
  for (std::size_t i = 0; i < extra; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[pos++]);
    if ((c & 0xC0) != 0x80) return kInvalidUtf8;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalidUtf8;
  return cp;
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) noexcept {
  return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : byte;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

bool EncodeCp1252(std::string_view utf8, std::string& out, char32_t& unmappable) {
  out.clear();
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = NextCodePoint(utf8, pos);
    unsigned char byte = 0;
    if (cp == kInvalidUtf8 || !CodePointToCp1252(cp, byte)) {
      unmappable = cp;
      return false;
    }
    out += static_cast<char>(byte);
  }
  return true;
}

std::string CodePointName(char32_t codePoint) {
  if (codePoint == kInvalidUtf8) return "an ill-formed UTF-8 sequence";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04lX", static_cast<unsigned long>(codePoint));
  return buffer;
}
