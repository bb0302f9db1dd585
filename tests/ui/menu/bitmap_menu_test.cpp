// CBitmapMenu's items, measuring and clearing, and the tray menu it builds,
// with the program's resources compiled into the test.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "bitmap_menu.h"
#include "menu_pixels.h"
#include "resource.h"
#include "tray_menu.h"

namespace {

using menu_test::BitmapWidth;
using menu_test::MenuFontAverageWidth;

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Reads the item by position (TRUE), with its type, state, command and item data. If the call
// fails, those fields stay zero.
MENUITEMINFOA MenuItemAt(HMENU menu, UINT position) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
  GetMenuItemInfoA(menu, position, TRUE, &info);
  return info;
}

TEST(BitmapMenu, AppendedItemsCarryTheirFlagsCommandAndPicture) {
  CBitmapMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.SetMaskColor(kMagenta);
  const struct {
    const char* what;
    const char* text;
    UINT flags;
    UINT command;
    int bitmap;
    // These are the flags CBitmapMenu records. MF_OWNERDRAW (0x100) is added to each item here and
    // MF_GRAYED (0x1) is kept. Command 0 adds MF_SEPARATOR (0x800), giving 0x900 and dropping
    // MF_CHECKED.
    UINT expectedFlags;
    // An item has a picture only when its bitmap id exists among the resources. 9999 does not, so
    // that item keeps its bitmapId but has no image.
    bool picture;
  } cases[] = {
      {"plain command", "Plain", 0, 40001, -1, 0x100, false},
      {"greyed command", "Greyed", MF_GRAYED, 40002, -1, 0x101, false},
      {"owner-draw given", "Given", MF_OWNERDRAW, 40003, -1, 0x100, false},
      {"separator", "", MF_OWNERDRAW, 0, -1, 0x900, false},
      {"command 0 is a separator whatever the flags", "text", MF_CHECKED, 0, -1, 0x900, false},
      {"picture", "Web", 0, 40004, IDB_MENU_WEB, 0x100, true},
      {"missing picture", "None", 0, 40005, 9999, 0x100, false},
  };
  // The records must come out in the order appended, since Item(i) is checked against cases[i].
  for (const auto& c : cases) menu.AppendItem(c.text, c.flags, c.command, c.bitmap);
  ASSERT_EQ(menu.ItemCount(), std::size(cases));
  ASSERT_EQ(GetMenuItemCount(menu.GetSafeHmenu()), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    const CBitmapMenuItem& item = menu.Item(i);
    EXPECT_EQ(item.menuFlags, c.expectedFlags);
    EXPECT_EQ(item.command, c.command);
    EXPECT_EQ(item.text, c.text);
    EXPECT_EQ(item.bitmapId, c.bitmap);
    EXPECT_EQ(item.HasPicture(), c.picture);
    // An item with a picture has an image list of one image, at index 0. Without a picture the
    // index is -1.
    EXPECT_EQ(item.imageIndex, c.picture ? 0 : -1);
    if (c.picture) {
      int width = 0, height = 0;
      EXPECT_EQ(ImageList_GetImageCount(item.imageList.get()), 1);
      EXPECT_TRUE(ImageList_GetIconSize(item.imageList.get(), &width, &height));
      // Menu pictures are held at 16 by 15 pixels.
      EXPECT_EQ(width, 16);
      EXPECT_EQ(height, 15);
    }
    // The system's menu holds the same: owner-drawn, the record as data.
    const MENUITEMINFOA info = MenuItemAt(menu.GetSafeHmenu(), static_cast<UINT>(i));
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, c.command == 0);
    EXPECT_EQ(info.wID, c.command);
    // The system item's data is the address of the CBitmapMenuItem held by the menu. MeasureItem
    // and DrawItem tell their own items from others' through it, as ItemsOfOtherMenusAreLeftAlone
    // checks.
    EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(&item));
  }
}

TEST(BitmapMenu, TextsAreCutAt79Characters) {
  CBitmapMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  const struct {
    size_t length;
    size_t kept;
  } cases[] = {{0, 0}, {78, 78}, {79, 79}, {80, 79}, {300, 79}};
  for (const auto& c : cases) menu.AppendItem(std::string(c.length, 'k').c_str(), 0, 40001);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(menu.Item(i).text, std::string(cases[i].kept, 'k')) << i;

  menu.AppendItemById(IDS_MENU_WEB, 0, 40002);
  // AppendItemById loads the text from the string table. Id 0 names no string and gives an empty
  // text.
  menu.AppendItemById(0, 0, 40003);
  EXPECT_EQ(menu.Item(std::size(cases)).text, "Tarnley Works on the Web");
  EXPECT_EQ(menu.Item(std::size(cases) + 1).text, "");
}

TEST(BitmapMenu, BannerIsADisabledItemNamedByItsBitmap) {
  CBitmapMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // Before SetBannerBitmap the banner width is 0; afterwards it is the bitmap's own width.
  EXPECT_EQ(menu.BannerWidth(), 0);
  ASSERT_TRUE(menu.SetBannerBitmap(IDB_MENU_BANNER));
  EXPECT_EQ(menu.BannerWidth(), BitmapWidth(IDB_MENU_BANNER));
  EXPECT_GT(menu.BannerWidth(), 0);
  const CBitmapMenuItem& banner = menu.Item(0);
  // 0x102 is MF_OWNERDRAW (0x100) with MF_DISABLED (0x2), so the banner cannot be chosen. Its
  // command is the banner bitmap's id.
  EXPECT_EQ(banner.menuFlags, 0x102u);
  EXPECT_EQ(banner.command, static_cast<UINT>(IDB_MENU_BANNER));
  EXPECT_EQ(banner.text, "");
  EXPECT_FALSE(banner.HasPicture());
  const MENUITEMINFOA info = MenuItemAt(menu.GetSafeHmenu(), 0);
  EXPECT_TRUE(info.fState & MFS_DISABLED);
  EXPECT_EQ(info.wID, static_cast<UINT>(IDB_MENU_BANNER));
}

TEST(BitmapMenu, MaskColourIsButtonFaceUntilSet) {
  CBitmapMenu menu;
  // With no mask colour set, the menu uses the system's current button-face colour.
  EXPECT_EQ(menu.MaskColor(), GetSysColor(COLOR_BTNFACE));
  menu.SetMaskColor(kMagenta);
  EXPECT_EQ(menu.MaskColor(), kMagenta);
}

TEST(BitmapMenu, AnItemWithoutMenuIsNotKept) {
  CBitmapMenu menu;
  // With no CreatePopupMenu first, AppendItem fails and keeps no record, even with a valid
  // picture.
  EXPECT_FALSE(menu.AppendItem("nowhere", 0, 40001, IDB_MENU_WEB));
  EXPECT_EQ(menu.ItemCount(), 0u);
}

TEST(TrayMenu, HoldsTheTwelveRowsInOrder) {
  CBitmapMenu menu;
  ASSERT_TRUE(BuildTrayMenu(menu));
  const struct {
    const char* text;
    UINT command;
    int bitmap;
  } rows[] = {
      {"", IDB_MENU_BANNER, -1},
      {"Tarnley Works on the Web", ID_MAKER_WEB_SITE, IDB_MENU_WEB},
      {"About Kelvane...", ID_APP_ABOUT, IDB_MENU_ABOUT},
      {"", 0, -1},
      {"Configure Kelvane...", ID_CONFIGURE, IDB_MENU_CONFIGURE},
      {"", 0, -1},
      {"Backup Desktop", ID_BACKUP_DESKTOP, IDB_MENU_BACKUP},
      {"Restore Desktop", ID_RESTORE_DESKTOP, IDB_MENU_RESTORE},
      {"", 0, -1},
      {"Display Help...", ID_DISPLAY_HELP, IDB_MENU_HELP},
      {"", 0, -1},
      {"Close", ID_APP_EXIT, IDB_MENU_CLOSE},
  };
  ASSERT_EQ(menu.ItemCount(), std::size(rows));
  ASSERT_EQ(GetMenuItemCount(menu.GetSafeHmenu()), static_cast<int>(std::size(rows)));
  // BuildTrayMenu sets magenta as the mask colour.
  EXPECT_EQ(menu.MaskColor(), kMagenta);
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const CBitmapMenuItem& item = menu.Item(i);
    EXPECT_EQ(item.text, rows[i].text);
    EXPECT_EQ(item.command, rows[i].command);
    EXPECT_EQ(GetMenuItemID(menu.GetSafeHmenu(), static_cast<int>(i)), rows[i].command);
    // Row 0 is the banner (0x102) and rows with command 0 are separators (0x900). Every other row
    // is a plain owner-drawn command (0x100).
    const UINT expectedFlags = i == 0 ? 0x102u : rows[i].command == 0 ? 0x900u : 0x100u;
    EXPECT_EQ(item.menuFlags, expectedFlags);
    // Every picture of the program is there.
    EXPECT_EQ(item.HasPicture(), rows[i].bitmap >= 0);
  }
}

TEST(TrayMenu, BuildingAgainStartsAfreshAndRemoveAllItemsDestroysTheMenu) {
  CBitmapMenu menu;
  ASSERT_TRUE(BuildTrayMenu(menu));
  HMENU first = menu.GetSafeHmenu();
  // Measured and drawn as an opening would.
  unique_screen_dc screen(GetDC(nullptr));
  for (size_t i = 0; i < menu.ItemCount(); ++i) {
    // Each item is measured with its record's address as item data, as the system does when the
    // menu opens. This makes TotalHeight nonzero.
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, menu.Item(i).command, 0, 0, reinterpret_cast<ULONG_PTR>(&menu.Item(i))};
    menu.MeasureItem(&measure);
  }
  // For ODT_MENU the hwndItem field carries the menu handle. Drawing item 0 marks the banner
  // drawn.
  DRAWITEMSTRUCT draw{ODT_MENU, 0, IDB_MENU_BANNER, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(first), screen.get(),
                      {0, 0, 0, 0}, reinterpret_cast<ULONG_PTR>(&menu.Item(0))};
  menu.DrawItem(&draw);
  EXPECT_GT(menu.TotalHeight(), 0);
  EXPECT_TRUE(menu.BannerDrawn());

  // Building again destroys the first menu and starts afresh. TotalHeight goes back to 0, the
  // banner counts as not drawn, and there are 12 items rather than 24.
  ASSERT_TRUE(BuildTrayMenu(menu));
  EXPECT_FALSE(IsMenu(first));
  EXPECT_EQ(menu.ItemCount(), 12u);
  EXPECT_EQ(menu.TotalHeight(), 0);
  EXPECT_FALSE(menu.BannerDrawn());

  HMENU second = menu.GetSafeHmenu();
  // RemoveAllItems destroys the menu itself as well and resets every figure, banner width
  // included.
  menu.RemoveAllItems();
  EXPECT_FALSE(IsMenu(second));
  EXPECT_EQ(menu.GetSafeHmenu(), nullptr);
  EXPECT_EQ(menu.ItemCount(), 0u);
  EXPECT_EQ(menu.BannerWidth(), 0);
  EXPECT_EQ(menu.TotalHeight(), 0);
  EXPECT_FALSE(menu.BannerDrawn());
}

class TrayMenuMeasure : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BuildTrayMenu(menu)); }
  // Measures one item as the system would, with the record's address as item data and width and
  // height starting at 0.
  MEASUREITEMSTRUCT Measure(size_t index) {
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, menu.Item(index).command, 0, 0,
                              reinterpret_cast<ULONG_PTR>(&menu.Item(index))};
    menu.MeasureItem(&measure);
    return measure;
  }
  CBitmapMenu menu;
};

TEST_F(TrayMenuMeasure, SizesComeFromTheMenuFontAndTheMenuBarHeight) {
  const int average = MenuFontAverageWidth();
  const int banner = BitmapWidth(IDB_MENU_BANNER);
  const int menuBar = GetSystemMetrics(SM_CYMENU);
  // Command rows are at least 19 px tall, or the menu bar's height when that is more. SM_CYMENU 20
  // gives 20, and 18 gives 19.
  const int item = std::max(menuBar, 19);
  ASSERT_GT(average, 0);
  ASSERT_GT(banner, 0);
  // Command width is the text length times the font's average width, plus 2 × 16 and 2, plus the
  // banner's width and 4. For example, "Close" with average 7 and banner 21 gives 5 × 7 + 32 + 2 +
  // 21 + 4 = 94.
  auto command = [&](const char* text) { return static_cast<int>(strlen(text)) * average + 2 * 16 + 2 + banner + 4; };
  // The banner measures 0 by 0. A separator has no width and half the menu bar's height, rounded
  // down, so 19 gives 9.
  const struct {
    size_t index;
    int width;
    int height;
  } cases[] = {
      {0, 0, 0},  // the banner
      {1, command("Tarnley Works on the Web"), item},
      {2, command("About Kelvane..."), item},
      {3, 0, menuBar / 2},  // separator
      {4, command("Configure Kelvane..."), item},
      {7, command("Restore Desktop"), item},
      {11, command("Close"), item},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const MEASUREITEMSTRUCT measure = Measure(c.index);
    EXPECT_EQ(static_cast<int>(measure.itemWidth), c.width);
    EXPECT_EQ(static_cast<int>(measure.itemHeight), c.height);
  }
}

TEST_F(TrayMenuMeasure, TotalHeightIsTheSumMeasuredUntilTheBannerIsDrawn) {
  int sum = 0;
  for (size_t i = 0; i < menu.ItemCount(); ++i) sum += static_cast<int>(Measure(i).itemHeight);
  // Seven commands and four separators.
  const int menuBar = GetSystemMetrics(SM_CYMENU);
  // With SM_CYMENU 19 the sum is 7 × 19 + 4 × 9 = 169.
  EXPECT_EQ(sum, 7 * std::max(menuBar, 19) + 4 * (menuBar / 2));
  // TotalHeight adds up every measured item height.
  EXPECT_EQ(menu.TotalHeight(), sum);

  unique_screen_dc screen(GetDC(nullptr));
  unique_memory_dc memory(CreateCompatibleDC(screen.get()));
  // Drawing goes into a 100 × 300 memory bitmap, off the screen. The old object is selected back
  // before the DCs are released.
  unique_hbitmap target(CreateCompatibleBitmap(screen.get(), 100, 300));
  HGDIOBJ old = SelectObject(memory.get(), target.get());
  DRAWITEMSTRUCT draw{ODT_MENU, 0, IDB_MENU_BANNER, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(menu.GetSafeHmenu()),
                      memory.get(), {0, 0, 0, 0}, reinterpret_cast<ULONG_PTR>(&menu.Item(0))};
  menu.DrawItem(&draw);
  SelectObject(memory.get(), old);
  EXPECT_TRUE(menu.BannerDrawn());
  // The next showing measures again: the banner keeps its height.
  for (size_t i = 0; i < menu.ItemCount(); ++i) Measure(i);
  EXPECT_EQ(menu.TotalHeight(), sum);
}

TEST_F(TrayMenuMeasure, ItemsOfOtherMenusAreLeftAlone) {
  // A window's system menu shown by the same owner: its item data is not a
  // record of ours.
  int foreign = 0;
  // The item data points at something other than one of the menu's records. Width 7 and height 9
  // are preset to see whether they are touched.
  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 40001, 7, 9, reinterpret_cast<ULONG_PTR>(&foreign)};
  menu.MeasureItem(&measure);
  EXPECT_EQ(measure.itemWidth, 7u);
  EXPECT_EQ(measure.itemHeight, 9u);
  // The foreign item neither gets new sizes nor adds to TotalHeight.
  EXPECT_EQ(menu.TotalHeight(), 0);
  unique_screen_dc screen(GetDC(nullptr));
  DRAWITEMSTRUCT draw{ODT_MENU, 0, 40001, ODA_DRAWENTIRE, 0, nullptr, screen.get(), {0, 0, 10, 10},
                      reinterpret_cast<ULONG_PTR>(&foreign)};
  menu.DrawItem(&draw);
  EXPECT_FALSE(menu.BannerDrawn());
  // DrawItem leaves the foreign data unwritten and does not count the item as the banner.
  EXPECT_EQ(foreign, 0);
}

}  // namespace
