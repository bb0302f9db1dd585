#include "bitmap_menu.h"

#include <algorithm>

#include "bitmap_resource.h"
#include "menu_pictures.h"
#include "resources.h"

namespace {

// At most kMaxText bytes, never half of a double-byte character.
std::string CutText(const char* text) {
  std::string cut;
  for (size_t n = 0; text != nullptr && text[n] != '\0' && cut.size() < CBitmapMenu::kMaxText; ++n) {
    if (IsDBCSLeadByte(static_cast<BYTE>(text[n]))) {
      if (text[n + 1] == '\0' || cut.size() + 2 > CBitmapMenu::kMaxText) break;
      cut += text[n++];
    }
    cut += text[n];
  }
  return cut;
}

}  // namespace

CBitmapMenu::~CBitmapMenu() { RemoveAllItems(); }

BOOL CBitmapMenu::AppendItem(const char* text, UINT flags, UINT command, int bitmapId) {
  auto owned = std::make_unique<CBitmapMenuItem>();
  CBitmapMenuItem& item = *owned;
  item.text = CutText(text);
  item.bitmapId = bitmapId;
  if (bitmapId >= 0) {
    // A missing picture leaves the item without one.
    unique_himagelist images(ImageList_Create(kImageWidth, kImageHeight, ILC_COLORDDB | ILC_MASK, 1, 1));
    unique_hbitmap picture = LoadSysColorBitmap(static_cast<UINT>(bitmapId));
    if (images && picture && ImageList_AddMasked(images.get(), picture.get(), MaskColor()) == 0) {
      item.imageList = std::move(images);
      item.imageIndex = 0;
    }
  }
  item.menuFlags = command == 0 ? MF_SEPARATOR | MF_OWNERDRAW : flags | MF_OWNERDRAW;
  item.command = command;
  m_items.push_back(std::move(owned));
  const BOOL appended =
      ::AppendMenuA(GetSafeHmenu(), item.menuFlags, command, reinterpret_cast<LPCSTR>(&item));
  // The menu never saw it: nothing will measure or draw it.
  if (!appended) m_items.pop_back();
  return appended;
}

BOOL CBitmapMenu::AppendItemById(UINT stringId, UINT flags, UINT command, int bitmapId) {
  const std::string text = stringId != 0 ? LoadResourceString(stringId) : std::string();
  return AppendItem(text.c_str(), flags, command, bitmapId);
}

BOOL CBitmapMenu::SetBannerBitmap(int bitmapId) {
  // Loaded only for its width; drawing loads it again.
  if (bitmapId >= 0) {
    if (unique_hbitmap banner = LoadBitmapResource(static_cast<UINT>(bitmapId), LR_LOADMAP3DCOLORS)) {
      BITMAP facts{};
      if (GetObjectA(banner.get(), sizeof facts, &facts) != 0) m_bannerWidth = facts.bmWidth;
    }
  }
  return AppendItem("", MF_OWNERDRAW | MF_DISABLED, static_cast<UINT>(bitmapId), -1);
}

void CBitmapMenu::SetMaskColor(COLORREF color) noexcept {
  m_maskColor = color;
  m_maskColorSet = true;
}

void CBitmapMenu::RemoveAllItems() noexcept {
  // The menu goes first: it holds pointers to the records.
  DestroyMenu();
  m_items.clear();
  m_bannerWidth = 0;
  m_totalHeight = 0;
  m_bannerDrawn = false;
}

CBitmapMenuItem* CBitmapMenu::FindItem(ULONG_PTR data) const noexcept {
  // The owner forwards every menu item it is asked about, also those of
  // other menus (a window's system menu), whose data is not ours to read.
  if (data == 0) return nullptr;
  for (const auto& item : m_items) {
    if (reinterpret_cast<ULONG_PTR>(item.get()) == data) return item.get();
  }
  return nullptr;
}

const CBitmapMenuItem* CBitmapMenu::Banner() const noexcept {
  for (const auto& item : m_items) {
    if (item->IsBanner()) return item.get();
  }
  return nullptr;
}

int CBitmapMenu::HeightAbove(const CBitmapMenuItem& item) const noexcept {
  int height = 0;
  for (const auto& above : m_items) {
    if (above.get() == &item) break;
    height += above->measuredHeight;
  }
  return height;
}

int CBitmapMenu::ItemsLeft(const RECT& item) const noexcept {
  return item.left + (m_bannerWidth > 0 ? m_bannerWidth + 4 : 0);
}

void CBitmapMenu::MeasureItem(MEASUREITEMSTRUCT* measure) {
  if (measure == nullptr || measure->CtlType != ODT_MENU) return;
  CBitmapMenuItem* item = FindItem(measure->itemData);
  if (item == nullptr) return;
  int width = 0;
  int height = 0;
  if (item->IsSeparator()) {
    height = GetSystemMetrics(SM_CYMENU) / 2;
  } else if (!item->IsBanner()) {
    // An estimate from the average character width, as the system's own
    // menus of the time made it: cheap, and wide enough for menu texts.
    width = static_cast<int>(item->text.size()) * MenuAverageCharWidth() + 2 * kImageWidth + 2;
    if (m_bannerWidth > 0) width += m_bannerWidth + 4;
    height = std::max(GetSystemMetrics(SM_CYMENU), kMinItemHeight);
  }
  item->measuredHeight = height;
  measure->itemWidth = static_cast<UINT>(width);
  measure->itemHeight = static_cast<UINT>(height);
  if (!m_bannerDrawn) m_totalHeight += height;
}
