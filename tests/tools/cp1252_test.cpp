// The windows-1252 mapping: every byte survives decoding and encoding, the
// table agrees with the WHATWG index, and what the code page cannot hold is
// named.
#include <gtest/gtest.h>

#include <set>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "cp1252.h"

namespace {

std::string Byte(unsigned value) { return std::string(1, static_cast<char>(value)); }

TEST(Cp1252, EveryByteRoundTripsThroughItsOwnCodePoint) {
  std::set<char32_t> seen;
  std::string all;
  for (unsigned b = 0; b < 256; ++b) {
    const std::string utf8 = Cp1252ToUtf8(Byte(b));
    std::string back;
    char32_t bad = 0;
    ASSERT_TRUE(EncodeCp1252(utf8, back, bad)) << "byte " << b << " decoded to " << CodePointName(bad);
    EXPECT_EQ(back, Byte(b)) << "byte " << b;
    EXPECT_TRUE(seen.insert(Cp1252ToCodePoint(static_cast<unsigned char>(b))).second) << "byte " << b;
    all += Byte(b);
  }
  std::string back;
  char32_t bad = 0;
  ASSERT_TRUE(EncodeCp1252(Cp1252ToUtf8(all), back, bad));
  EXPECT_EQ(back, all);
}

TEST(Cp1252, DecodesAsTheWhatwgIndex) {
  const struct {
    unsigned byte;
    char32_t codePoint;
    const char* utf8;
  } cases[] = {
      {0x00, 0x0000, ""},             {0x41, 0x0041, "A"},         {0x7F, 0x007F, "\x7F"},
      {0x80, 0x20AC, "\xE2\x82\xAC"},                {0x81, 0x0081, "\xC2\x81"},  {0x83, 0x0192, "\xC6\x92"},
      {0x8A, 0x0160, "\xC5\xA0"},                    {0x8D, 0x008D, "\xC2\x8D"},  {0x8E, 0x017D, "\xC5\xBD"},
      {0x8F, 0x008F, "\xC2\x8F"},                    {0x90, 0x0090, "\xC2\x90"},  {0x96, 0x2013, "\xE2\x80\x93"},
      {0x98, 0x02DC, "\xCB\x9C"},                    {0x99, 0x2122, "\xE2\x84\xA2"}, {0x9D, 0x009D, "\xC2\x9D"},
      {0x9F, 0x0178, "\xC5\xB8"},                    {0xA0, 0x00A0, "\xC2\xA0"},  {0xE9, 0x00E9, "\xC3\xA9"},
      {0xFF, 0x00FF, "\xC3\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToCodePoint(static_cast<unsigned char>(c.byte)), c.codePoint) << "byte " << c.byte;
    if (c.byte != 0) {
      EXPECT_EQ(Cp1252ToUtf8(Byte(c.byte)), c.utf8) << "byte " << c.byte;
    }
  }
  EXPECT_EQ(Cp1252ToUtf8(Byte(0)), std::string(1, '\0'));
}

// The system's own converter, as a second opinion on the whole table: the
// Windows code page, or iconv's, which leaves the five undefined bytes out.
bool SystemDecodes(unsigned char byte, char32_t& codePoint) {
#ifdef _WIN32
  const char in = static_cast<char>(byte);
  wchar_t out = 0;
  if (MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) != 1) return false;
  codePoint = out;
  return true;
#else
  const iconv_t cd = iconv_open("UTF-32LE", "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char in = static_cast<char>(byte);
  unsigned char out[4] = {};
  char* inPtr = &in;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0;
  iconv_close(cd);
  codePoint = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
  return ok;
#endif
}

TEST(Cp1252, AgreesWithTheSystemConverter) {
  int compared = 0;
  for (unsigned b = 0; b < 256; ++b) {
    char32_t expected = 0;
    if (!SystemDecodes(static_cast<unsigned char>(b), expected)) continue;
    EXPECT_EQ(Cp1252ToCodePoint(static_cast<unsigned char>(b)), expected) << "byte " << b;
    ++compared;
  }
  EXPECT_GE(compared, 251);
}

TEST(Cp1252, NamesTheFirstCharacterItCannotHold) {
  const struct {
    const char* utf8;
    char32_t unmappable;
  } cases[] = {
      {"ok \xC2\x80", 0x0080},                 // C1 control whose byte means U+20AC
      {"ok \xC2\x9F", 0x009F},                 // likewise, U+0178
      {"\xC4\x80", 0x0100},                    // just past Latin-1
      {"\xE2\x82\xAD\xE2\x98\x83", 0x20AD},    // next to the euro sign; the first of two is named
      {"\xE2\x98\x83", 0x2603},
      {"\xEF\xBF\xBD", 0xFFFD},
      {"\xF0\x9F\x98\x80", 0x1F600},           // beyond the Basic Multilingual Plane
      {"\xC0\x80", kInvalidUtf8},              // overlong NUL
      {"\x80", kInvalidUtf8},                  // stray continuation byte
      {"\xED\xA0\x80", kInvalidUtf8},          // surrogate
      {"\xE2\x82", kInvalidUtf8},              // cut short
      {"\xF4\x90\x80\x80", kInvalidUtf8},      // beyond U+10FFFF
      {"\xE2\x28\xA1", kInvalidUtf8},          // bad continuation
  };
  for (const auto& c : cases) {
    std::string out;
    char32_t bad = 0;
    EXPECT_FALSE(EncodeCp1252(c.utf8, out, bad)) << c.utf8;
    EXPECT_EQ(bad, c.unmappable) << c.utf8;
  }
}

TEST(Cp1252, CodePointNamesReadAsUnicodeNotation) {
  EXPECT_EQ(CodePointName(0x81), "U+0081");
  EXPECT_EQ(CodePointName(0x20AC), "U+20AC");
  EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
  EXPECT_EQ(CodePointName(kInvalidUtf8), "an ill-formed UTF-8 sequence");
}

}  // namespace
