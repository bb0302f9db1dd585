// Icon labels and user names are ANSI bytes of the Western code page; JSON
// holds Unicode. The mapping is windows-1252 as the WHATWG Encoding Standard
// defines it: every byte decodes to exactly one code point (the five bytes
// the code page leaves undefined decode to the C1 control of the same value),
// so decoding and encoding again gives back the same bytes.
#pragma once

#include <string>
#include <string_view>

// The code point a byte decodes to.
char32_t Cp1252ToCodePoint(unsigned char byte) noexcept;

// The bytes as UTF-8. Never fails.
std::string Cp1252ToUtf8(std::string_view bytes);

// What EncodeCp1252 reports in place of a code point when the input is not
// well-formed UTF-8.
inline constexpr char32_t kInvalidUtf8 = 0xFFFFFFFFu;

// Encodes well-formed UTF-8 as windows-1252. On success returns true with the
// bytes in out. Otherwise returns false with unmappable set to the first code
// point windows-1252 cannot hold (or kInvalidUtf8); out is then unspecified.
bool EncodeCp1252(std::string_view utf8, std::string& out, char32_t& unmappable);

// "U+20AC" style, for messages.
std::string CodePointName(char32_t codePoint);
