// The tray menu as a person sees it: opened as the tray icon's right click
// opens it (ShowTrayMenu) with a hidden owner that greys "Restore Desktop"
// in its command-update pass, items selected by real key presses,
// and its window's pixels read from the screen. Under Wine's own colours and
// under Windows 95's, where the menu is button face and a greyed text's
// highlight shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bitmap_menu.h"
#include "menu_owner.h"
#include "menu_pixels.h"
#include "resource.h"
#include "tray_menu.h"
#include "ui/ui_test_util.h"

namespace {

using menu_test::CMenuOwner;
using menu_test::DrawRecord;
using menu_test::MenuStep;
using menu_test::Pixels;
using menu_test::Sys;
using ui_test::Capture;

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr POINT kOpenAt{120, 90};

// The menu window as read at one moment, with the latest draw of each item.
struct Shot {
  RECT window{};
  Capture capture;
  std::vector<DrawRecord> draws;

  const DrawRecord* Of(const CBitmapMenuItem& item) const {
    for (auto it = draws.rbegin(); it != draws.rend(); ++it)
      if (it->data == reinterpret_cast<ULONG_PTR>(&item)) return &*it;
    return nullptr;
  }
  // An item's rectangle in the capture's coordinates.
  RECT Rect(const DrawRecord& draw) const {
    const int dx = draw.origin.x - window.left;
    const int dy = draw.origin.y - window.top;
    return {draw.rect.left + dx, draw.rect.top + dy, draw.rect.right + dx, draw.rect.bottom + dy};
  }
};

struct Scheme {
  const char* name;
  bool windows95;
};

void PrintTo(const Scheme& scheme, std::ostream* out) { *out << scheme.name; }

class TrayMenuLook : public ::testing::TestWithParam<Scheme> {
 protected:
  void SetUp() override {
    if (GetParam().windows95) scheme = std::make_unique<menu_test::ColourScheme>(menu_test::Windows95Colours());
    ASSERT_TRUE(owner.Create());
    ASSERT_TRUE(BuildTrayMenu(menu));
  }

  MenuStep Snap(std::vector<Shot>& shots) {
    return [this, &shots](HWND window) {
      Shot shot;
      GetWindowRect(window, &shot.window);
      shot.capture = Capture::Of(shot.window);
      shot.draws = owner.draws;
      shots.push_back(std::move(shot));
      return true;
    };
  }
  // Down until `command` is the selected item (at most 20 presses).
  MenuStep Select(UINT command) {
    auto presses = std::make_shared<int>(0);
    return [this, command, presses](HWND) {
      if (owner.Selected() == command || ++*presses > 20) return true;
      ui_test::PressKeys({VK_DOWN});
      return false;
    };
  }
  // Opens the menu as the tray icon's right click does, runs the steps,
  // closes it.
  void Open(std::vector<MenuStep> steps) {
    owner.Track(menu, kOpenAt, std::move(steps), 150, 20000,
                [this] { EXPECT_EQ(ShowTrayMenu(menu, owner.GetSafeHwnd()), 1); });
    ASSERT_FALSE(owner.timedOut) << "the menu never became idle";
  }
  const CBitmapMenuItem& ItemOf(UINT command) const {
    for (size_t i = 0; i < menu.ItemCount(); ++i)
      if (menu.Item(i).command == command && !menu.Item(i).IsSeparator()) return menu.Item(i);
    return menu.Item(0);
  }
  // Left edge of the items' own part (right of the banner), in the capture.
  int ItemsLeft(const RECT& item) const { return item.left + menu.BannerWidth() + 4; }
  // Where a 16 × 15 picture is drawn in an item.
  POINT PictureAt(const RECT& item) const {
    const int margin = std::max(0, static_cast<int>((item.bottom - item.top - 19) / 2));
    return {ItemsLeft(item) + 2, item.top + margin + 2};
  }

  std::unique_ptr<menu_test::ColourScheme> scheme;
  CMenuOwner owner;
  CBitmapMenu menu;
};

// Pixels of `shot` in `area` that are not `colour`.
int Others(const Shot& shot, COLORREF colour, RECT area) {
  const int total = (area.right - area.left) * (area.bottom - area.top);
  return total - shot.capture.Count(colour, area);
}

// The picture `id` at `at`: magenta shows the background, the rest its
// mapped colours.
int PictureMismatches(const Shot& shot, UINT id, POINT at, COLORREF background) {
  const Pixels raw = menu_test::RawBitmap(id);
  if (raw.at.empty()) return -1;
  int wrong = 0;
  for (int y = 0; y < raw.height; ++y)
    for (int x = 0; x < raw.width; ++x) {
      const COLORREF expected = raw(x, y) == kMagenta ? background : menu_test::MapToolbarColour(raw(x, y));
      if (shot.capture.At(at.x + x, at.y + y) != expected) ++wrong;
    }
  return wrong;
}

// The picture `id` embossed at `at`: its shape (all but magenta, button face
// and button highlight once mapped) in button shadow, button highlight one
// pixel right and down of it, button face elsewhere.
int EmbossMismatches(const Shot& shot, UINT id, POINT at) {
  const Pixels raw = menu_test::RawBitmap(id);
  auto shape = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= raw.width || y >= raw.height) return false;
    const COLORREF mapped = menu_test::MapToolbarColour(raw(x, y));
    return raw(x, y) != kMagenta && mapped != Sys(COLOR_BTNFACE) && mapped != Sys(COLOR_BTNHIGHLIGHT);
  };
  int wrong = 0;
  int shadows = 0;
  for (int y = 0; y < raw.height; ++y)
    for (int x = 0; x < raw.width; ++x) {
      COLORREF expected = Sys(COLOR_BTNFACE);
      if (shape(x, y)) {
        expected = Sys(COLOR_BTNSHADOW);
        ++shadows;
      } else if (shape(x - 1, y - 1)) {
        expected = Sys(COLOR_BTNHIGHLIGHT);
      }
      if (shot.capture.At(at.x + x, at.y + y) != expected) ++wrong;
    }
  // A picture with no shape would pass anything.
  return shadows > 10 ? wrong : -1;
}

// Pixels of the banner that differ from the bitmap stretched down from the
// top of the items (where its own empty item is, which Wine never asks to
// draw) to the sum of their measured heights.
int BannerMismatches(const Shot& shot, const CBitmapMenu& menu) {
  const DrawRecord* first = shot.Of(menu.Item(1));
  const Pixels expected = menu_test::StretchedBanner(IDB_MENU_BANNER, menu.BannerWidth(), menu.TotalHeight());
  if (first == nullptr || expected.height == 0) return -1;
  const RECT top = shot.Rect(*first);
  int wrong = 0;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      if (shot.capture.At(top.left + x, top.top + y) != expected(x, y)) ++wrong;
  return wrong;
}

TEST_P(TrayMenuLook, ClosedMenuShowsBannerPicturesSeparatorsAndAnEmbossedGreyedItem) {
  std::vector<Shot> shots;
  Open({Snap(shots)});
  ASSERT_EQ(shots.size(), 1u);
  const Shot& shot = shots[0];
  ASSERT_FALSE(shot.capture.Empty());
  // At the cursor, its top left corner there.
  EXPECT_EQ(shot.window.left, kOpenAt.x);
  EXPECT_EQ(shot.window.top, kOpenAt.y);
  EXPECT_EQ(shot.capture.Count(kMagenta), 0) << "magenta left in the menu";
  EXPECT_EQ(owner.Selected(), 0u);

  // The banner's height: the sum of the measured heights, which is where the
  // last item ends.
  const DrawRecord* first = shot.Of(menu.Item(1));
  const DrawRecord* last = shot.Of(menu.Item(menu.ItemCount() - 1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(menu.BannerDrawn());
  int measured = 0;
  for (size_t i = 0; i < menu.ItemCount() && i < owner.measures.size(); ++i) measured += owner.measures[i].height;
  EXPECT_EQ(menu.TotalHeight(), measured);
  EXPECT_EQ(first->rect.top + menu.TotalHeight(), last->rect.bottom);
  EXPECT_EQ(BannerMismatches(shot, menu), 0) << "banner pixels differ from the stretched bitmap";

  for (size_t i = 1; i < menu.ItemCount(); ++i) {
    const CBitmapMenuItem& item = menu.Item(i);
    SCOPED_TRACE(item.IsSeparator() ? std::string("separator ") + std::to_string(i) : item.text);
    const DrawRecord* draw = shot.Of(item);
    ASSERT_NE(draw, nullptr);
    const RECT r = shot.Rect(*draw);
    const int left = ItemsLeft(r);
    if (item.IsSeparator()) {
      // An etched line across the middle, right of the banner.
      const int middle = r.top + (r.bottom - r.top) / 2;
      EXPECT_EQ(Others(shot, Sys(COLOR_BTNSHADOW), {left, middle, r.right - 1, middle + 1}), 0);
      EXPECT_EQ(Others(shot, Sys(COLOR_BTNHIGHLIGHT), {left + 1, middle + 1, r.right, middle + 2}), 0);
      continue;
    }
    const POINT at = PictureAt(r);
    if (draw->state & ODS_GRAYED) {
      EXPECT_EQ(item.command, static_cast<UINT>(ID_RESTORE_DESKTOP));
      EXPECT_EQ(EmbossMismatches(shot, item.bitmapId, at), 0) << "greyed picture not embossed";
      // Text: shadow-coloured shape with button highlight one pixel right and
      // down wherever the shape does not cover it.
      const RECT text{left + 26, r.top, r.right, r.bottom};
      int grey = 0, lonely = 0;
      for (int y = text.top; y < text.bottom - 1; ++y)
        for (int x = text.left; x < text.right - 1; ++x) {
          if (shot.capture.At(x, y) != Sys(COLOR_GRAYTEXT)) continue;
          ++grey;
          const COLORREF below = shot.capture.At(x + 1, y + 1);
          if (below != Sys(COLOR_GRAYTEXT) && below != Sys(COLOR_BTNHIGHLIGHT)) ++lonely;
        }
      EXPECT_GT(grey, 20);
      EXPECT_EQ(lonely, 0) << "greyed text without its highlight";
      if (Sys(COLOR_BTNHIGHLIGHT) != Sys(COLOR_MENU)) {
        EXPECT_GT(shot.capture.Count(Sys(COLOR_BTNHIGHLIGHT), text), 10);
      }
      EXPECT_EQ(shot.capture.Count(Sys(COLOR_MENUTEXT), text), 0);
    } else {
      EXPECT_EQ(PictureMismatches(shot, item.bitmapId, at, Sys(COLOR_MENU)), 0) << "picture";
      // Text in the menu's text colour, starting right of the picture column.
      EXPECT_GT(shot.capture.Count(Sys(COLOR_MENUTEXT), {left + 26, r.top, r.right, r.bottom}), 20);
      EXPECT_EQ(Others(shot, Sys(COLOR_MENU), {left + 19, r.top, left + 26, r.bottom}), 0);
    }
    // The 4-pixel gap after the banner and the column left of the picture
    // box stay in the menu colour.
    EXPECT_EQ(Others(shot, Sys(COLOR_MENU), {left - 4, r.top, at.x - 1, r.bottom}), 0);
  }
}

TEST_P(TrayMenuLook, SelectedItemKeepsThePictureColumnInTheMenuColour) {
  std::vector<Shot> shots;
  Open({Select(ID_MAKER_WEB_SITE), Snap(shots)});
  ASSERT_EQ(owner.Selected(), static_cast<UINT>(ID_MAKER_WEB_SITE));
  ASSERT_EQ(shots.size(), 1u);
  const Shot& shot = shots[0];
  EXPECT_EQ(shot.capture.Count(kMagenta), 0);
  // The selected item drew its rows of the banner again, the same.
  EXPECT_EQ(BannerMismatches(shot, menu), 0);
  // The screenshot a person looks at: Restore Desktop greyed, one selected.
  shot.capture.Save(ui_test::ArtefactPath(std::string("tray_menu_") + GetParam().name + ".bmp"));

  const CBitmapMenuItem& item = ItemOf(ID_MAKER_WEB_SITE);
  const DrawRecord* draw = shot.Of(item);
  ASSERT_NE(draw, nullptr);
  ASSERT_TRUE(draw->state & ODS_SELECTED);
  const RECT r = shot.Rect(*draw);
  const int left = ItemsLeft(r);
  const POINT at = PictureAt(r);
  // The box: raised around the picture, the rest of the column menu colour.
  const RECT box{left + 1, at.y - 1, left + 19, at.y + 16};
  EXPECT_EQ(Others(shot, Sys(COLOR_MENU), {left, r.top, box.left, r.bottom}), 0);
  EXPECT_EQ(Others(shot, Sys(COLOR_MENU), {box.right, r.top, left + 22, r.bottom}), 0);
  EXPECT_EQ(Others(shot, Sys(COLOR_MENU), {box.left, r.top, box.right, box.top}), 0);
  EXPECT_EQ(Others(shot, Sys(COLOR_MENU), {box.left, box.bottom, box.right, r.bottom}), 0);
  EXPECT_EQ(Others(shot, Sys(COLOR_BTNHIGHLIGHT), {box.left, box.top, box.right - 1, box.top + 1}), 0);
  EXPECT_EQ(Others(shot, Sys(COLOR_BTNHIGHLIGHT), {box.left, box.top, box.left + 1, box.bottom - 1}), 0);
  EXPECT_EQ(Others(shot, Sys(COLOR_BTNSHADOW), {box.left, box.bottom - 1, box.right, box.bottom}), 0);
  EXPECT_EQ(Others(shot, Sys(COLOR_BTNSHADOW), {box.right - 1, box.top, box.right, box.bottom}), 0);
  EXPECT_EQ(PictureMismatches(shot, item.bitmapId, at, Sys(COLOR_MENU)), 0);
  // The highlight from the end of the picture column to the item's right
  // edge, with the text in the highlight's text colour.
  EXPECT_EQ(Others(shot, Sys(COLOR_HIGHLIGHT), {left + 22, r.top, left + 26, r.bottom}), 0);
  EXPECT_EQ(Others(shot, Sys(COLOR_HIGHLIGHT), {r.right - 4, r.top, r.right, r.bottom}), 0);
  EXPECT_GT(shot.capture.Count(Sys(COLOR_HIGHLIGHTTEXT), {left + 26, r.top, r.right, r.bottom}), 20);

  // The item selected before it (if any) is back to normal, the others too.
  for (size_t i = 1; i < menu.ItemCount(); ++i) {
    if (&menu.Item(i) == &item || menu.Item(i).IsSeparator()) continue;
    const DrawRecord* other = shot.Of(menu.Item(i));
    ASSERT_NE(other, nullptr);
    const RECT o = shot.Rect(*other);
    EXPECT_EQ(shot.capture.Count(Sys(COLOR_HIGHLIGHT), o), 0) << menu.Item(i).text;
  }
}

TEST_P(TrayMenuLook, GreyedSelectedItemWritesInTheMenuColour) {
  std::vector<Shot> shots;
  Open({Select(ID_RESTORE_DESKTOP), Snap(shots)});
  ASSERT_EQ(owner.Selected(), static_cast<UINT>(ID_RESTORE_DESKTOP));
  ASSERT_EQ(shots.size(), 1u);
  const Shot& shot = shots[0];
  const CBitmapMenuItem& item = ItemOf(ID_RESTORE_DESKTOP);
  const DrawRecord* draw = shot.Of(item);
  ASSERT_NE(draw, nullptr);
  EXPECT_TRUE(draw->state & ODS_GRAYED);
  const RECT r = shot.Rect(*draw);
  const int left = ItemsLeft(r);
  EXPECT_EQ(EmbossMismatches(shot, item.bitmapId, PictureAt(r)), 0);
  const RECT text{left + 26, r.top, r.right, r.bottom};
  EXPECT_GT(shot.capture.Count(Sys(COLOR_MENU), text), 20);
  EXPECT_EQ(shot.capture.Count(Sys(COLOR_GRAYTEXT), text), 0);
  EXPECT_EQ(Others(shot, Sys(COLOR_HIGHLIGHT), {left + 22, r.top, left + 26, r.bottom}), 0);
}

TEST_P(TrayMenuLook, ItemWhosePictureIsMissingStillDraws) {
  menu.RemoveAllItems();
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.SetBannerBitmap(IDB_MENU_BANNER);
  menu.SetMaskColor(kMagenta);
  menu.AppendItem("No picture here", 0, 40001, 9999);
  menu.AppendItem("Tarnley Works on the Web", 0, 40002, IDB_MENU_WEB);
  ASSERT_FALSE(menu.Item(1).HasPicture());
  std::vector<Shot> shots;
  Open({Snap(shots), Select(40001), Snap(shots)});
  ASSERT_EQ(shots.size(), 2u);
  for (const Shot& shot : shots) {
    const DrawRecord* draw = shot.Of(menu.Item(1));
    ASSERT_NE(draw, nullptr);
    const RECT r = shot.Rect(*draw);
    const int left = ItemsLeft(r);
    const bool selected = (draw->state & ODS_SELECTED) != 0;
    SCOPED_TRACE(selected ? "selected" : "not selected");
    // No picture box: the column is plain background; selected, the
    // highlight covers the whole width right of the banner.
    const COLORREF background = selected ? Sys(COLOR_HIGHLIGHT) : Sys(COLOR_MENU);
    EXPECT_EQ(Others(shot, background, {left, r.top, left + 26, r.bottom}), 0);
    EXPECT_EQ(Others(shot, background, {r.right - 4, r.top, r.right, r.bottom}), 0);
    const COLORREF text = selected ? Sys(COLOR_HIGHLIGHTTEXT) : Sys(COLOR_MENUTEXT);
    EXPECT_GT(shot.capture.Count(text, {left + 26, r.top, r.right, r.bottom}), 20);
  }
  EXPECT_TRUE(shots[1].Of(menu.Item(1))->state & ODS_SELECTED);
}

TEST_P(TrayMenuLook, ReopenedMenuKeepsTheBannerHeight) {
  std::vector<Shot> shots;
  Open({Snap(shots)});
  const int height = menu.TotalHeight();
  const size_t firstMeasures = owner.measures.size();
  Open({Snap(shots)});
  ASSERT_EQ(shots.size(), 2u);
  // Measured again for the second showing (Wine does), added no more.
  EXPECT_EQ(owner.measures.size(), firstMeasures);
  EXPECT_EQ(menu.TotalHeight(), height);
  const DrawRecord* first = shots[1].Of(menu.Item(1));
  const DrawRecord* last = shots[1].Of(menu.Item(menu.ItemCount() - 1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(first->rect.top + height, last->rect.bottom);
  EXPECT_EQ(shots[1].capture.Count(kMagenta), 0);
}

TEST(TrayMenuShow, AMenuWithoutHandleIsNotShown) {
  CMenuOwner owner;
  ASSERT_TRUE(owner.Create());
  CBitmapMenu empty;
  EXPECT_EQ(ShowTrayMenu(empty, owner.GetSafeHwnd()), 0);
}

INSTANTIATE_TEST_SUITE_P(Schemes, TrayMenuLook,
                         ::testing::Values(Scheme{"wine", false}, Scheme{"windows95", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
