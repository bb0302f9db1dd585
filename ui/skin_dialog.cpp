#include "skin_dialog.h"

#include <cstdlib>

#include "dc.h"
#include "handle.h"
#include "resources.h"

namespace {

// One axis: the near edge first, the far edge only when the near one is
// not within reach.
LONG SnapAxis(LONG start, LONG length, LONG areaStart, LONG areaEnd, int distance) noexcept {
  if (std::abs(start - areaStart) <= distance) return areaStart;
  if (std::abs(start + length - areaEnd) <= distance) return areaEnd - length;
  return start;
}

}  // namespace

POINT C3dDialog::SnapToWorkArea(const RECT& pos, const RECT& workArea, int distance) noexcept {
  return {SnapAxis(pos.left, pos.right - pos.left, workArea.left, workArea.right, distance),
          SnapAxis(pos.top, pos.bottom - pos.top, workArea.top, workArea.bottom, distance)};
}

void C3dDialog::OnWindowPosChanging(WINDOWPOS* pos) noexcept {
  if (m_snapDistance == 0 || pos == nullptr || (pos->flags & SWP_NOMOVE) != 0) return;
  RECT workArea;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0)) return;
  // A move alone carries no trustworthy size: take the window's own.
  int width = pos->cx;
  int height = pos->cy;
  if ((pos->flags & SWP_NOSIZE) != 0) {
    RECT current;
    if (!GetWindowRect(m_hWnd, &current)) return;
    width = current.right - current.left;
    height = current.bottom - current.top;
  }
  const RECT wanted{pos->x, pos->y, pos->x + width, pos->y + height};
  const POINT snapped = SnapToWorkArea(wanted, workArea, m_snapDistance);
  pos->x = snapped.x;
  pos->y = snapped.y;
}

bool C3dDialog::EraseBackground(HDC dc) noexcept {
  RECT client;
  GetClientRect(m_hWnd, &client);
  if (const UINT id = GetBackgroundBitmapId()) {
    unique_hbitmap bitmap = LoadBitmapResource(id);
    BITMAP info{};
    unique_memory_dc source(CreateCompatibleDC(dc));
    // Without its picture the dialog falls back to its colour or the
    // ordinary erase rather than showing what was under it.
    if (bitmap && source && GetObjectA(bitmap.get(), sizeof info, &info) != 0) {
      CSelectObject select(source.get(), bitmap.get());
      const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, 0, 0, client.right, client.bottom, source.get(), 0, 0, info.bmWidth - 1, info.bmHeight - 1,
                 SRCCOPY);
      SetStretchBltMode(dc, oldMode);
      return true;
    }
  }
  if (const COLORREF colour = GetBackgroundColor()) {
    unique_hbrush brush(CreateSolidBrush(colour));
    FillRect(dc, &client, brush.get());
    return true;
  }
  return false;
}

LRESULT C3dDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_ERASEBKGND:
      if (EraseBackground(reinterpret_cast<HDC>(wParam))) return TRUE;
      break;
    default:
      if (IsCtlColorMessage(message)) return OnCtlColor(message, wParam, lParam);
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

LRESULT C3dDialog::OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
  if (GetBackgroundBitmapId() == 0) return result;
  const auto dc = reinterpret_cast<HDC>(wParam);
  // Labels and check boxes show the picture behind them; edit fields and
  // lists keep their solid face to stay readable.
  if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  }
  SetBkMode(dc, OPAQUE);
  return result;
}
