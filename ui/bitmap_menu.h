// CBitmapMenu: an owner-drawn popup menu in the style of the system's own,
// with a banner bitmap down its left edge and a small picture left of each
// command's text. Its owner window forwards WM_MEASUREITEM and WM_DRAWITEM of
// menu items (ODT_MENU) to MeasureItem and DrawItem; an item that is not this
// menu's own is left alone.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "handle.h"
#include "menu.h"

// The item data of one owner-drawn item: AppendMenuA gets a pointer to it.
struct CBitmapMenuItem {
  std::string text;     // as given, cut to CBitmapMenu::kMaxText bytes
  int imageIndex = -1;  // 0 when the item has a picture
  int bitmapId = -1;    // the picture's bitmap resource, -1 for none
  UINT menuFlags = 0;   // as given to AppendMenuA, MF_OWNERDRAW always among them
  UINT command = 0;     // the banner's is its bitmap id; separators' 0
  unique_himagelist imageList;
  int measuredHeight = 0;  // as MeasureItem last answered

  bool IsSeparator() const noexcept { return (menuFlags & MF_SEPARATOR) != 0; }
  bool IsBanner() const noexcept { return (menuFlags & MF_DISABLED) != 0; }
  bool HasPicture() const noexcept { return imageIndex >= 0 && imageList; }
};

class CBitmapMenu : public CMenu {
 public:
  static constexpr size_t kMaxText = 79;
  static constexpr int kImageWidth = 16;
  static constexpr int kImageHeight = 15;
  // Items are never shorter than a picture with its box.
  static constexpr int kMinItemHeight = kImageHeight + 4;
  static constexpr COLORREF kDefaultMaskColor = RGB(192, 192, 192);

  CBitmapMenu() noexcept = default;
  ~CBitmapMenu() override;

  // A command of 0 makes a separator (flags become MF_SEPARATOR |
  // MF_OWNERDRAW); otherwise MF_OWNERDRAW is added to `flags`. A bitmap id of
  // 0 or more gives the item that picture (none when the resource is
  // missing). The answer of AppendMenuA.
  BOOL AppendItem(const char* text, UINT flags, UINT command, int bitmapId = -1);
  // The text is string resource `stringId` (0: none).
  BOOL AppendItemById(UINT stringId, UINT flags, UINT command, int bitmapId = -1);
  // Appends the banner item: disabled, 0 × 0, drawn as bitmap `bitmapId`
  // stretched down the menu's whole height.
  BOOL SetBannerBitmap(int bitmapId);
  // Pixels of this colour are transparent in the pictures appended from now
  // on; until it is set, the button-face colour is.
  void SetMaskColor(COLORREF color) noexcept;
  // Forgets every item and the banner, and destroys the menu.
  void RemoveAllItems() noexcept;

  void MeasureItem(MEASUREITEMSTRUCT* measure) override;
  void DrawItem(DRAWITEMSTRUCT* draw) override;

  size_t ItemCount() const noexcept { return m_items.size(); }
  const CBitmapMenuItem& Item(size_t index) const noexcept { return *m_items[index]; }
  int BannerWidth() const noexcept { return m_bannerWidth; }
  // The sum of the heights measured before the banner was first drawn.
  int TotalHeight() const noexcept { return m_totalHeight; }
  bool BannerDrawn() const noexcept { return m_bannerDrawn; }
  COLORREF MaskColor() const noexcept { return m_maskColorSet ? m_maskColor : GetSysColor(COLOR_BTNFACE); }

 private:
  // The item whose record `data` is; null for anything else.
  CBitmapMenuItem* FindItem(ULONG_PTR data) const noexcept;
  // Left edge of the items' own part: right of the banner.
  int ItemsLeft(const RECT& item) const noexcept;
  const CBitmapMenuItem* Banner() const noexcept;
  // The measured heights of the items above `item`.
  int HeightAbove(const CBitmapMenuItem& item) const noexcept;
  // The banner stretched from (left, top) down the items' total height; only
  // its rows within `rows` when given.
  void PaintBanner(HDC dc, const CBitmapMenuItem& banner, int left, int top, const RECT* rows);
  void DrawCommand(const DRAWITEMSTRUCT& draw, const CBitmapMenuItem& item);

  std::vector<std::unique_ptr<CBitmapMenuItem>> m_items;
  int m_bannerWidth = 0;
  int m_totalHeight = 0;
  bool m_bannerDrawn = false;
  COLORREF m_maskColor = kDefaultMaskColor;
  bool m_maskColorSet = false;
};
