// The tray menu built, opened, drawn and closed hundreds of times in one
// process, with the number of GDI objects the process can still make
// counted before and after: the system's per-process limit is found by
// making objects until it refuses.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <vector>

#include "bitmap_menu.h"
#include "menu_owner.h"
#include "resource.h"
#include "tray_menu.h"

namespace {

using menu_test::CMenuOwner;

constexpr int kMostObjects = 200000;

// How many more GDI objects this process can make now (the system's limit
// is reached long before kMostObjects).
int GdiHeadroom() {
  std::vector<HBITMAP> made;
  for (int i = 0; i < kMostObjects; ++i) {
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
    if (bitmap == nullptr) break;
    made.push_back(bitmap);
  }
  for (HBITMAP bitmap : made) DeleteObject(bitmap);
  return static_cast<int>(made.size());
}

TEST(TrayMenuLeak, HundredsOfOpeningsLeaveEveryGdiObjectFree) {
  CMenuOwner owner;
  ASSERT_TRUE(owner.Create());
  CBitmapMenu menu;
  ASSERT_TRUE(BuildTrayMenu(menu));
  // A first opening pays for what the system keeps for the process.
  owner.Track(menu, {120, 90}, {[](HWND) { return true; }}, 0);
  const int before = GdiHeadroom();
  ASSERT_GT(before, 1000);
  ASSERT_LT(before, kMostObjects) << "no limit found: a leak would go unseen";

  // One object lost per opening (eleven items drawn) is ten times what the
  // check below forgives.
  constexpr int kRounds = 320;
  // Every item but the empty banner, which Wine never draws.
  const size_t drawnItems = menu.ItemCount() - 1;
  int opened = 0;
  size_t draws = 0;
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(BuildTrayMenu(menu));
    owner.Track(menu, {120, 90}, {[](HWND) { return true; }}, 0);
    if (owner.timedOut) break;
    if (owner.draws.size() >= drawnItems) ++opened;
    draws += owner.draws.size();
  }
  EXPECT_EQ(opened, kRounds) << "openings that drew every item";
  EXPECT_GE(draws, kRounds * drawnItems);

  const int after = GdiHeadroom();
  std::printf("GDI objects free: %d before, %d after %d openings (%zu items drawn)\n", before, after, opened, draws);
  // A few objects of the system's own may come and go.
  EXPECT_GE(after, before - 32) << "GDI objects left behind: " << before - after;

  // Fonts, bitmaps and device contexts can still be made, and the menu still
  // draws every item.
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectA(&metrics.lfMenuFont);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(64, 64, 1, 32, nullptr);
  EXPECT_NE(font, nullptr);
  EXPECT_NE(dc, nullptr);
  EXPECT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteObject(font);
  ASSERT_TRUE(BuildTrayMenu(menu));
  owner.Track(menu, {120, 90}, {[](HWND) { return true; }}, 0);
  EXPECT_FALSE(owner.timedOut);
  EXPECT_GE(owner.draws.size(), drawnItems);
  EXPECT_TRUE(menu.BannerDrawn());
}

}  // namespace
