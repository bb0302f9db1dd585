// What the menu's pixels should be, worked out apart from the menu's own
// code: the pictures and the banner read from the test's resources, the
// system colours, and a colour scheme set for one test.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "handle.h"

namespace menu_test {

inline COLORREF Sys(int index) { return GetSysColor(index); }

// Pixels of a bitmap, top-down, as COLORREF.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> at;
  COLORREF operator()(int x, int y) const { return at[static_cast<size_t>(y) * width + x]; }
};

// The pixels of `bitmap` as `dc` would show them.
inline Pixels ReadBitmap(HBITMAP bitmap) {
  Pixels pixels;
  BITMAP facts{};
  if (GetObjectA(bitmap, sizeof facts, &facts) == 0) return pixels;
  pixels.width = facts.bmWidth;
  pixels.height = facts.bmHeight;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = facts.bmWidth;
  info.bmiHeader.biHeight = -facts.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<DWORD> bits(static_cast<size_t>(facts.bmWidth) * facts.bmHeight);
  unique_screen_dc screen(GetDC(nullptr));
  if (GetDIBits(screen.get(), bitmap, 0, facts.bmHeight, bits.data(), &info, DIB_RGB_COLORS) == 0) return Pixels();
  for (DWORD p : bits) pixels.at.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  return pixels;
}

// Bitmap resource `id` of the test program as it is stored.
inline Pixels RawBitmap(UINT id) {
  unique_hbitmap bitmap(static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  return bitmap ? ReadBitmap(bitmap.get()) : Pixels();
}

// The toolbar colour mapping of one stored colour.
inline COLORREF MapToolbarColour(COLORREF stored) {
  switch (stored) {
    case RGB(0, 0, 0):
      return Sys(COLOR_BTNTEXT);
    case RGB(128, 128, 128):
      return Sys(COLOR_BTNSHADOW);
    case RGB(192, 192, 192):
      return Sys(COLOR_BTNFACE);
    case RGB(255, 255, 255):
      return Sys(COLOR_BTNHIGHLIGHT);
    default:
      return stored;
  }
}

// The banner bitmap stretched as the menu must show it: LR_LOADMAP3DCOLORS,
// COLORONCOLOR, to width × height.
inline Pixels StretchedBanner(UINT id, int width, int height) {
  unique_hbitmap banner(static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
  unique_screen_dc screen(GetDC(nullptr));
  unique_memory_dc source(CreateCompatibleDC(screen.get()));
  unique_memory_dc target(CreateCompatibleDC(screen.get()));
  unique_hbitmap stretched(CreateCompatibleBitmap(screen.get(), width, height));
  BITMAP facts{};
  if (!banner || !stretched || GetObjectA(banner.get(), sizeof facts, &facts) == 0) return Pixels();
  HGDIOBJ oldSource = SelectObject(source.get(), banner.get());
  HGDIOBJ oldTarget = SelectObject(target.get(), stretched.get());
  SetStretchBltMode(target.get(), COLORONCOLOR);
  StretchBlt(target.get(), 0, 0, width, height, source.get(), 0, 0, facts.bmWidth, facts.bmHeight, SRCCOPY);
  SelectObject(source.get(), oldSource);
  SelectObject(target.get(), oldTarget);
  return ReadBitmap(stretched.get());
}

inline int BitmapWidth(UINT id) {
  unique_hbitmap bitmap(static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
  BITMAP facts{};
  return bitmap && GetObjectA(bitmap.get(), sizeof facts, &facts) != 0 ? facts.bmWidth : -1;
}

// tmAveCharWidth of the menu font, asked of the system here.
inline int MenuFontAverageWidth() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  unique_hfont font(CreateFontIndirectA(&metrics.lfMenuFont));
  unique_screen_dc screen(GetDC(nullptr));
  HGDIOBJ old = SelectObject(screen.get(), font.get());
  TEXTMETRICA text{};
  GetTextMetricsA(screen.get(), &text);
  SelectObject(screen.get(), old);
  return text.tmAveCharWidth;
}

// System colours changed for one scope and put back after it.
class ColourScheme {
 public:
  explicit ColourScheme(std::vector<std::pair<int, COLORREF>> colours) {
    std::vector<int> indices;
    std::vector<COLORREF> values;
    for (const auto& [index, colour] : colours) {
      m_saved.emplace_back(index, GetSysColor(index));
      indices.push_back(index);
      values.push_back(colour);
    }
    if (!indices.empty()) SetSysColors(static_cast<int>(indices.size()), indices.data(), values.data());
  }
  ~ColourScheme() {
    std::vector<int> indices;
    std::vector<COLORREF> values;
    for (const auto& [index, colour] : m_saved) {
      indices.push_back(index);
      values.push_back(colour);
    }
    if (!indices.empty()) SetSysColors(static_cast<int>(indices.size()), indices.data(), values.data());
  }
  ColourScheme(const ColourScheme&) = delete;
  ColourScheme& operator=(const ColourScheme&) = delete;

 private:
  std::vector<std::pair<int, COLORREF>> m_saved;
};

// The colours of Windows 95's standard scheme, where the menu is button face
// and a greyed text's highlight shows.
inline std::vector<std::pair<int, COLORREF>> Windows95Colours() {
  return {{COLOR_MENU, RGB(192, 192, 192)},          {COLOR_MENUTEXT, RGB(0, 0, 0)},
          {COLOR_HIGHLIGHT, RGB(0, 0, 128)},         {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
          {COLOR_BTNFACE, RGB(192, 192, 192)},       {COLOR_BTNSHADOW, RGB(128, 128, 128)},
          {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},  {COLOR_GRAYTEXT, RGB(128, 128, 128)},
          {COLOR_3DLIGHT, RGB(223, 223, 223)},       {COLOR_BTNTEXT, RGB(0, 0, 0)}};
}

}  // namespace menu_test
