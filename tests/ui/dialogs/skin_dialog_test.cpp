// Snapping of the skinned dialog base to the work area's edges.
#include <gtest/gtest.h>
#include <windows.h>

#include "resource.h"
#include "skin_dialog.h"

namespace {

class SnappingDialog : public C3dDialog {
 public:
  // The snap distance is set before Create, so the window's first placement already runs with it.
  // Create uses the hidden-owner dialog template with no parent.
  explicit SnappingDialog(int distance) {
    SetSnapDistance(distance);
    Create(IDD_HIDDEN_OWNER, nullptr);
  }
};

struct SnapCase {
  const char* name;
  int dx, dy;  // offset from the snapped place, toward the inside
  bool sticks;
  // This is the work-area edge the case moves toward. Only that axis leaves the centre; the other
  // coordinate stays at midX or midY.
  enum Edge { left, right, top, bottom } edge;
};

TEST(SkinDialog, SticksToAWorkAreaEdgeWithinTheSnapDistanceOnly) {
  RECT area;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  SnappingDialog dialog(25);
  HWND window = dialog.GetSafeHwnd();
  ASSERT_NE(window, nullptr);
  RECT start;
  GetWindowRect(window, &start);
  const int w = start.right - start.left;
  const int h = start.bottom - start.top;
  // Centring on each axis keeps the axis not under test far from any edge, so it cannot snap. For
  // example, a work area from 0 to 1920 with w 400 gives midX (0 + 1920 - 400) / 2 = 760.
  const int midX = (area.left + area.right - w) / 2;
  const int midY = (area.top + area.bottom - h) / 2;
  // Each pair shows that the distance is inclusive. At 25 px off an edge the dialog snaps, whether
  // it is inside or (for the left edge) beyond it. At 26 px it does not.
  const SnapCase cases[] = {
      {"25 right of the left edge", 25, 0, true, SnapCase::left},
      {"26 right of the left edge", 26, 0, false, SnapCase::left},
      {"25 beyond the left edge", -25, 0, true, SnapCase::left},
      {"26 beyond the left edge", -26, 0, false, SnapCase::left},
      {"25 left of the right edge", 25, 0, true, SnapCase::right},
      {"26 left of the right edge", 26, 0, false, SnapCase::right},
      {"25 below the top edge", 0, 25, true, SnapCase::top},
      {"26 below the top edge", 0, 26, false, SnapCase::top},
      {"25 above the bottom edge", 0, 25, true, SnapCase::bottom},
      {"26 above the bottom edge", 0, 26, false, SnapCase::bottom},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    POINT snapped{midX, midY};
    POINT asked{midX, midY};
    switch (c.edge) {
      case SnapCase::left:
        snapped.x = area.left;
        asked.x = area.left + c.dx;
        break;
      case SnapCase::right:
        // For the right edge the dialog's right side meets the work area's, so the snapped left is
        // area.right - w. With right 1920, w 400 and dx 25, asked.x is 1495 and snapped.x is 1520.
        snapped.x = area.right - w;
        asked.x = area.right - w - c.dx;
        break;
      case SnapCase::top:
        snapped.y = area.top;
        asked.y = area.top + c.dy;
        break;
      case SnapCase::bottom:
        snapped.y = area.bottom - h;
        asked.y = area.bottom - h - c.dy;
        break;
    }
    // Each placement is made twice: once with SWP_NOSIZE and once passing the unchanged w and h.
    // Snapping must hold whether or not the move carries a size.
    for (bool withSize : {false, true}) {
      SCOPED_TRACE(withSize ? "moved and sized" : "moved");
      SetWindowPos(window, nullptr, asked.x, asked.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | (withSize ? 0 : SWP_NOSIZE));
      RECT now;
      GetWindowRect(window, &now);
      // A case that does not stick must land exactly where it was asked, not be pulled partway
      // toward the edge.
      const POINT expected = c.sticks ? snapped : asked;
      EXPECT_EQ(now.left, expected.x);
      EXPECT_EQ(now.top, expected.y);
      EXPECT_EQ(now.right - now.left, w) << "the size never changes";
      EXPECT_EQ(now.bottom - now.top, h);
    }
  }
}

TEST(SkinDialog, WithoutSnapDistanceItGoesWhereItIsPut) {
  RECT area;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  // A snap distance of 0 turns snapping off, so a dialog 3 px from the top-left corner stays 3 px
  // away.
  SnappingDialog dialog(0);
  SetWindowPos(dialog.GetSafeHwnd(), nullptr, area.left + 3, area.top + 3, 0, 0,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  RECT now;
  GetWindowRect(dialog.GetSafeHwnd(), &now);
  EXPECT_EQ(now.left, area.left + 3);
  EXPECT_EQ(now.top, area.top + 3);
}

}  // namespace
