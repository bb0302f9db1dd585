// Item states the tray menu never shows but the menu draws: checked items
// with and without a picture, a radio dot, and an accelerator after a tab.
// Drawn straight into a bitmap of the test.
#include <gtest/gtest.h>

#include <windows.h>

#include "bitmap_menu.h"
#include "menu_pixels.h"
#include "resource.h"
#include "ui/ui_test_util.h"

namespace {

using menu_test::Sys;
using ui_test::Capture;

constexpr RECT kItem{0, 0, 220, 19};

class MenuStates : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.SetMaskColor(RGB(255, 0, 255));
    ASSERT_TRUE(memory);
    ASSERT_TRUE(bitmap);
    old = SelectObject(memory.get(), bitmap.get());
  }
  void TearDown() override { SelectObject(memory.get(), old); }

  // Item `index` drawn in `state` on a background of `fill`.
  Capture Draw(size_t index, UINT state) {
    RECT all = kItem;
    unique_hbrush fill(CreateSolidBrush(RGB(1, 2, 3)));
    FillRect(memory.get(), &all, fill.get());
    DRAWITEMSTRUCT draw{ODT_MENU, 0, menu.Item(index).command, ODA_DRAWENTIRE, state,
                        reinterpret_cast<HWND>(menu.GetSafeHmenu()), memory.get(), kItem,
                        reinterpret_cast<ULONG_PTR>(&menu.Item(index))};
    menu.DrawItem(&draw);
    return Capture::FromDc(memory.get(), kItem);
  }

  CBitmapMenu menu;
  unique_screen_dc screen{GetDC(nullptr)};
  unique_memory_dc memory{CreateCompatibleDC(screen.get())};
  unique_hbitmap bitmap{CreateCompatibleBitmap(screen.get(), kItem.right, kItem.bottom)};
  HGDIOBJ old = nullptr;
};

TEST_F(MenuStates, CheckedItemsShowASunkenBoxWithTheirMark) {
  menu.AppendItem("Checked", 0, 40001);
  menu.AppendItem("Radio", 0, 40002);
  menu.AppendItem("Picture", 0, 40003, IDB_MENU_WEB);
  unique_hbitmap checkBitmap(CreateBitmap(13, 13, 1, 1, nullptr));
  ASSERT_TRUE(SetMenuItemBitmaps(menu.GetSafeHmenu(), 40002, MF_BYCOMMAND, nullptr, checkBitmap.get()));

  const struct {
    const char* what;
    size_t index;
    UINT state;
    RECT box;            // where the sunken box is
    COLORREF inside;     // its fill
    int markPixels;      // MENUTEXT pixels inside at least
  } cases[] = {
      {"check mark", 0, ODS_CHECKED, {1, 2, 17, 17}, Sys(COLOR_3DLIGHT), 15},
      {"check mark, selected", 0, ODS_CHECKED | ODS_SELECTED, {1, 2, 17, 17}, Sys(COLOR_MENU), 15},
      {"radio dot", 1, ODS_CHECKED, {1, 2, 17, 17}, Sys(COLOR_3DLIGHT), 12},
      {"picture", 2, ODS_CHECKED, {1, 1, 19, 18}, Sys(COLOR_3DLIGHT), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Capture shot = Draw(c.index, c.state);
    const RECT& b = c.box;
    // Sunken: shadow along the top and left, highlight along the bottom and right.
    EXPECT_EQ(shot.Count(Sys(COLOR_BTNSHADOW), {b.left, b.top, b.right - 1, b.top + 1}), b.right - 1 - b.left);
    EXPECT_EQ(shot.Count(Sys(COLOR_BTNSHADOW), {b.left, b.top, b.left + 1, b.bottom - 1}), b.bottom - 1 - b.top);
    EXPECT_EQ(shot.Count(Sys(COLOR_BTNHIGHLIGHT), {b.left, b.bottom - 1, b.right, b.bottom}), b.right - b.left);
    EXPECT_EQ(shot.Count(Sys(COLOR_BTNHIGHLIGHT), {b.right - 1, b.top, b.right, b.bottom}), b.bottom - b.top);
    EXPECT_GT(shot.Count(c.inside, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}), 20);
    EXPECT_GE(shot.Count(Sys(COLOR_MENUTEXT), {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}), c.markPixels);
  }
  // The dot is round, the check mark is not: the dot's 6 × 6 square has no
  // mark in its corners, the check mark's first column is 3 pixels tall.
  const Capture radio = Draw(1, ODS_CHECKED);
  EXPECT_NE(radio.At(1 + 5 + 2, 2 + 4 + 2), Sys(COLOR_3DLIGHT));
  const Capture check = Draw(0, ODS_CHECKED);
  EXPECT_EQ(check.Count(Sys(COLOR_MENUTEXT), {5, 6, 6, 17}), 3);
}

TEST_F(MenuStates, AcceleratorAfterATabIsRightAlignedBeforeTheLastColumn) {
  menu.AppendItem("Open\tCtrl+O", 0, 40001);
  const Capture shot = Draw(0, 0);
  const COLORREF text = Sys(COLOR_MENUTEXT);
  // Label at the left of the text area, accelerator ending 16 pixels before
  // the right edge.
  EXPECT_GT(shot.Count(text, {26, 0, 60, 19}), 10);
  EXPECT_GT(shot.Count(text, {kItem.right - 16 - 30, 0, kItem.right - 16, 19}), 10);
  EXPECT_EQ(shot.Count(text, {kItem.right - 16, 0, kItem.right, 19}), 0);
  EXPECT_EQ(shot.Count(text, {70, 0, kItem.right - 16 - 45, 19}), 0);
}

}  // namespace
