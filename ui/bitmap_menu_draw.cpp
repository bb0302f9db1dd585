// Drawing of the owner-drawn menu's items. Every GDI object is made and
// deleted within one DrawItem: nothing outlives the call that needs it.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "bitmap_menu.h"
#include "dc.h"
#include "bitmap_resource.h"
#include "menu_pictures.h"

namespace {

// The MENUITEMINFOA of Windows 95 and NT 4 (without hbmpItem): they refuse
// the longer one.
constexpr UINT kMenuItemInfoSize = offsetof(MENUITEMINFOA, hbmpItem);

unique_hbrush SysColorBrush(int index) noexcept { return unique_hbrush(CreateSolidBrush(GetSysColor(index))); }

void Fill(HDC dc, const RECT& rect, HBRUSH brush) noexcept {
  if (brush != nullptr) FillRect(dc, &rect, brush);
}

void Frame(HDC dc, const RECT& rect, HBRUSH brush) noexcept {
  if (brush != nullptr) FrameRect(dc, &rect, brush);
}

// Label and accelerator (after a tab) in one colour, in `rect`.
void DrawTexts(HDC dc, std::string_view label, std::string_view accelerator, RECT rect, COLORREF colour) noexcept {
  SetTextColor(dc, colour);
  constexpr UINT kFlags = DT_SINGLELINE | DT_VCENTER;
  RECT labelRect = rect;
  DrawTextA(dc, label.data(), static_cast<int>(label.size()), &labelRect, kFlags);
  if (!accelerator.empty()) {
    RECT acceleratorRect = rect;
    DrawTextA(dc, accelerator.data(), static_cast<int>(accelerator.size()), &acceleratorRect, kFlags | DT_RIGHT);
  }
}

// A check mark about 7 pixels wide, 3 pixels thick, from (left, top).
void DrawCheckMark(HDC dc, int left, int top, HBRUSH brush) noexcept {
  constexpr int kDrop[] = {2, 3, 4, 3, 2, 1, 0};
  CSelectObject selected(dc, brush);
  for (int column = 0; column < 7; ++column) PatBlt(dc, left + column, top + kDrop[column], 1, 3, PATCOPY);
}

bool HasRadioCheck(const DRAWITEMSTRUCT& draw) noexcept {
  MENUITEMINFOA info{};
  info.cbSize = kMenuItemInfoSize;
  info.fMask = MIIM_CHECKMARKS;
  if (!GetMenuItemInfoA(reinterpret_cast<HMENU>(draw.hwndItem), draw.itemID, FALSE, &info)) return false;
  return info.hbmpChecked != nullptr;
}

}  // namespace

void CBitmapMenu::DrawItem(DRAWITEMSTRUCT* draw) {
  if (draw == nullptr || draw->CtlType != ODT_MENU || draw->hDC == nullptr) return;
  const CBitmapMenuItem* item = FindItem(draw->itemData);
  if (item == nullptr) return;
  const CBitmapMenuItem* banner = Banner();
  if (item == banner) {
    // The first item, 0 × 0 at the top left of the items.
    PaintBanner(draw->hDC, *banner, draw->rcItem.left, draw->rcItem.top, nullptr);
    return;
  }
  // Each item paints its own rows of the banner too: a system may never
  // draw an empty item (Wine skips it), and a single item drawn again (its
  // selection) then leaves the banner whole.
  if (banner != nullptr && m_bannerWidth > 0)
    PaintBanner(draw->hDC, *banner, draw->rcItem.left, draw->rcItem.top - HeightAbove(*item), &draw->rcItem);
  if (item->IsSeparator()) {
    RECT line = draw->rcItem;
    line.left = ItemsLeft(draw->rcItem);
    line.top += (line.bottom - line.top) / 2;
    DrawEdge(draw->hDC, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  DrawCommand(*draw, *item);
}

void CBitmapMenu::PaintBanner(HDC dc, const CBitmapMenuItem& banner, int left, int top, const RECT* rows) {
  CSavedDC saved(dc);
  // The whole stretch, clipped: every part shows the same pixels as one
  // stretch of the whole banner would.
  if (rows != nullptr) IntersectClipRect(dc, left, rows->top, left + m_bannerWidth, rows->bottom);
  SetStretchBltMode(dc, COLORONCOLOR);
  // From the resource itself: a bitmap made for every item drawn costs Wine
  // half a millisecond each.
  if (StretchBitmapResource(dc, banner.command, left, top, m_bannerWidth, m_totalHeight)) m_bannerDrawn = true;
}

void CBitmapMenu::DrawCommand(const DRAWITEMSTRUCT& draw, const CBitmapMenuItem& item) {
  HDC dc = draw.hDC;
  const UINT state = draw.itemState;
  const bool selected = (state & ODS_SELECTED) != 0;
  const bool greyed = (state & ODS_GRAYED) != 0;
  const bool checked = (state & ODS_CHECKED) != 0;
  const bool picture = item.HasPicture();
  const COLORREF menuColour = GetSysColor(COLOR_MENU);

  unique_hbrush menuBrush = SysColorBrush(COLOR_MENU);
  unique_hbrush highlightBrush = SysColorBrush(COLOR_HIGHLIGHT);
  unique_hfont font = CreateMenuFont();
  // Restores colours, mode and font before the objects above are deleted.
  CSavedDC saved(dc);
  if (font) SelectObject(dc, font.get());

  RECT r = draw.rcItem;
  r.left = ItemsLeft(draw.rcItem);
  COLORREF textColour = GetSysColor(COLOR_MENUTEXT);
  // The menu colour first everywhere: a selected item's picture column stays
  // in it whatever was drawn there before.
  Fill(dc, r, menuBrush.get());
  if (selected) {
    RECT highlight = r;
    if (picture || checked) highlight.left = r.left + kImageWidth + 6;
    Fill(dc, highlight, highlightBrush.get());
    textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }

  // The picture box, centred on the item's height.
  const int margin = std::max(0, static_cast<int>((r.bottom - r.top - kImageHeight - 4) / 2));
  const int pictureX = r.left + 2;
  const int pictureY = r.top + margin + 2;
  if (picture) {
    RECT box{r.left + 1, r.top + margin + 1, r.left + kImageWidth + 3, r.top + margin + kImageHeight + 3};
    Frame(dc, box, menuBrush.get());
    if (greyed) {
      DrawEmbossedImage(dc, item.imageList.get(), item.imageIndex, pictureX, pictureY, kImageWidth, kImageHeight);
    } else {
      if (!selected && checked) {
        unique_hbrush light = SysColorBrush(COLOR_3DLIGHT);
        Fill(dc, box, light.get());
      } else {
        Fill(dc, box, menuBrush.get());
      }
      if (selected || checked) DrawEdge(dc, &box, checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      ImageList_Draw(item.imageList.get(), item.imageIndex, dc, pictureX, pictureY, ILD_TRANSPARENT);
    }
  } else if (checked) {
    RECT box{r.left + 1, r.top + margin + 2, r.left + kImageWidth + 1, r.top + margin + kImageHeight + 2};
    unique_hbrush light = SysColorBrush(COLOR_3DLIGHT);
    Fill(dc, box, selected ? menuBrush.get() : light.get());
    DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
    unique_hbrush mark = SysColorBrush(COLOR_MENUTEXT);
    if (HasRadioCheck(draw)) {
      unique_hpen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_MENUTEXT)));
      CSelectObject penSelected(dc, pen.get());
      CSelectObject brushSelected(dc, mark.get());
      Ellipse(dc, box.left + 5, box.top + 4, box.left + 11, box.top + 10);
    } else {
      DrawCheckMark(dc, box.left + 4, box.top + 4, mark.get());
    }
  }

  if (item.text.empty()) return;
  RECT text{r.left + kImageWidth + 10, r.top - 1, r.right, r.bottom - 1};
  const std::string_view all = item.text;
  const size_t firstTab = all.find('\t');
  std::string_view label = all;
  std::string_view accelerator;
  if (firstTab != std::string_view::npos) {
    label = all.substr(0, firstTab);
    accelerator = all.substr(all.rfind('\t') + 1);
    text.right -= kImageWidth;
  }
  SetBkMode(dc, TRANSPARENT);
  if (!greyed) {
    DrawTexts(dc, label, accelerator, text, textColour);
  } else if (selected) {
    DrawTexts(dc, label, accelerator, text, menuColour);
  } else {
    const RECT raised{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    DrawTexts(dc, label, accelerator, raised, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTexts(dc, label, accelerator, text, GetSysColor(COLOR_GRAYTEXT));
  }
}
