/*
 * Shows a bitmap resource stretched over a static control, with the control's text drawn on top.
 * LoadBitmap records the resource id or name, and Reload loads the bitmap and reads its size.
 * WM_ERASEBKGND paints the picture, or a plain colour fill when there is none. The control is
 * owner-drawn, so the reflected WM_DRAWITEM reaches OnChildNotify, which draws only the text.
 */
#include "skin_picture.h"

#include "dc.h"
#include "resources.h"

bool CSkinPicture::Attach(int id, HWND dialog) noexcept {
  if (!SubclassDlgItem(id, dialog)) return false;
  const LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
  // The old type bits are cleared first, since static types are values within SS_TYPEMASK and
  // would otherwise mix with SS_OWNERDRAW.
  SetWindowLongA(m_hWnd, GWL_STYLE, (style & ~SS_TYPEMASK) | SS_OWNERDRAW);
  return true;
}

bool CSkinPicture::Reload() noexcept {
  m_bitmap = m_resourceId != -1 ? LoadBitmapResource(static_cast<UINT>(m_resourceId), LR_LOADMAP3DCOLORS)
                                : LoadBitmapResource(m_resourceName.c_str(), LR_LOADMAP3DCOLORS);
  m_info = BITMAP{};
  // A bitmap whose size cannot be read is dropped, so erasing falls back to the colour fill
  // instead of stretching from a zero-sized source.
  if (m_bitmap && GetObjectA(m_bitmap.get(), sizeof m_info, &m_info) == 0) m_bitmap.reset();
  // Erasing is requested too, because the picture is painted in WM_ERASEBKGND rather than
  // WM_PAINT.
  if (m_hWnd != nullptr) InvalidateRect(m_hWnd, nullptr, TRUE);
  return static_cast<bool>(m_bitmap);
}

bool CSkinPicture::LoadBitmap(UINT id, bool colourKey) noexcept {
  m_resourceId = static_cast<int>(id);
  m_resourceName.clear();
  m_colourKey = colourKey;
  return Reload();
}

bool CSkinPicture::LoadBitmap(const char* name, bool colourKey) {
  m_resourceId = -1;
  m_resourceName = name != nullptr ? name : "";
  m_colourKey = colourKey;
  return Reload();
}

void CSkinPicture::EraseBackground(HDC dc) noexcept {
  RECT client;
  GetClientRect(m_hWnd, &client);
  // With no bitmap no DC is made, which selects the colour fill below.
  unique_memory_dc source(m_bitmap ? CreateCompatibleDC(dc) : nullptr);
  if (source) {
    CSelectObject select(source.get(), m_bitmap.get());
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, client.right, client.bottom, source.get(), 0, 0, m_info.bmWidth - 1, m_info.bmHeight - 1,
               SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    return;
  }
  unique_hbrush brush(CreateSolidBrush(m_backColour));
  FillRect(dc, &client, brush.get());
}

void CSkinPicture::DrawText(const DRAWITEMSTRUCT& item) noexcept {
  char text[512];
  const int length = GetWindowTextA(m_hWnd, text, sizeof text);
  // Covers both empty text and a failed read; the picture alone remains.
  if (length <= 0) return;
  const LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
  UINT format = DT_SINGLELINE | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX;
  if ((style & SS_CENTERIMAGE) != 0) format |= DT_VCENTER;
  if ((style & SS_CENTER) != 0) {
    format |= DT_CENTER;
  } else if ((style & SS_RIGHT) != 0) {
    format |= DT_RIGHT;
  }
  CSavedDC saved(item.hDC);
  SelectObject(item.hDC, reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
  SetBkMode(item.hDC, TRANSPARENT);
  RECT rect = item.rcItem;
  ::DrawTextA(item.hDC, text, length, &rect, format);
}

LRESULT CSkinPicture::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      EraseBackground(reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_SYSCOLORCHANGE:
      // The bitmap was loaded with the system's 3-D colours mapped in, so reloading makes it
      // follow the new colours.
      Reload();
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

bool CSkinPicture::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return false;
  DrawText(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  *result = TRUE;
  return true;
}
