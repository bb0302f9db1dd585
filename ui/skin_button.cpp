/*
 * Draws a subclassed push button entirely by itself, flat or raised, with hover and normal icons,
 * optional text, a tooltip and its own cursor. Attach subclasses a dialog control and makes it
 * owner-drawn. The parent's WM_DRAWITEM then reaches DrawItem through OnChildNotify, which paints
 * background, edges, icon, text and focus into an off-screen bitmap. Mouse moves set the hover
 * state and hold the capture while the pointer is over a flat button. In transparent mode, the
 * parent's background is painted once into a saved bitmap that later draws copy from; that copy is
 * dropped on colour changes and on destruction.
 */
#include "skin_button.h"

#include <commctrl.h>

#include <optional>
#include <string>

#include "dc.h"
#include "resources.h"

namespace {

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) noexcept {
  // The background colour of the DC fills with no brush to make or free.
  const COLORREF old = SetBkColor(dc, colour);
  // ETO_OPAQUE with an empty string paints only the rectangle, in the background colour.
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

// Draws one-pixel edges where the top and left lines stop one pixel short, so the right and bottom
// lines own the far corners. For r = {0, 0, 10, 5}: top row y 0, x 0–8; left column x 0, y 0–3;
// right column x 9, y 0–4; bottom row y 4, x 0–9.
void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) noexcept {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  FillSolid(dc, {r.left, r.top, r.left + w - 1, r.top + 1}, topLeft);
  FillSolid(dc, {r.left, r.top, r.left + 1, r.top + h - 1}, topLeft);
  FillSolid(dc, {r.left + w - 1, r.top, r.left + w, r.top + h}, bottomRight);
  FillSolid(dc, {r.left, r.top + h - 1, r.left + w, r.top + h}, bottomRight);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF colour) noexcept { Draw3dRect(dc, r, colour, colour); }

// An icon's size from its hot spot, which is its centre.
SIZE IconSize(HICON icon) noexcept {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {0, 0};
  // GetIconInfo hands out copies of the icon's bitmaps.
  unique_hbitmap mask(info.hbmMask);
  unique_hbitmap colour(info.hbmColor);
  // For example, a hot spot of (16, 16) gives a size of 32 × 32.
  return {static_cast<LONG>(info.xHotspot * 2), static_cast<LONG>(info.yHotspot * 2)};
}

}  // namespace

// The colours are read from the system once, here; WM_SYSCOLORCHANGE does not refresh them.
CSkinButton::CSkinButton() noexcept
    : m_activeText(GetSysColor(COLOR_BTNTEXT)),
      m_activeFace(GetSysColor(COLOR_BTNFACE)),
      m_inactiveText(GetSysColor(COLOR_BTNTEXT)),
      m_inactiveFace(GetSysColor(COLOR_BTNFACE)),
      m_lightEdge(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_darkEdge(GetSysColor(COLOR_BTNSHADOW)) {}

bool CSkinButton::Attach(int id, HWND dialog) noexcept {
  if (!SubclassDlgItem(id, dialog)) return false;
  const LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
  // Whether the dialog made this the default push button is read before the type bits are
  // replaced.
  m_isDefault = (style & 0x0F) == BS_DEFPUSHBUTTON;
  // Through our BM_SETSTYLE, which keeps the button owner-drawn.
  SendMessageA(m_hWnd, BM_SETSTYLE, (style & 0xFF) | BS_OWNERDRAW, TRUE);
  return true;
}

void CSkinButton::SetTooltipText(UINT stringId, bool activate, COLORREF textColour, COLORREF backColour,
                                 int autoPopMs, int initialMs) {
  std::string text = LoadResourceString(stringId);
  // An empty or missing string leaves the tooltip as it was.
  if (text.empty()) return;
  m_tip.text = std::move(text);
  m_tip.active = activate;
  // A colour of 0 or a delay of -1 keeps the stored value, so each setting can be left out on its
  // own.
  if (textColour != 0) m_tip.textColour = textColour;
  if (backColour != 0) m_tip.backColour = backColour;
  if (autoPopMs != -1) m_tip.autoPopMs = autoPopMs;
  if (initialMs != -1) m_tip.initialMs = initialMs;
  // Until the tooltip exists, the settings are only stored; the first mouse message in
  // PreTranslateMessage creates the tooltip and applies them.
  if (m_toolTip.GetSafeHwnd() != nullptr) ApplyTooltip();
}

void CSkinButton::ApplyTooltip() noexcept {
  if (m_tip.text.empty() || m_hWnd == nullptr) return;
  // The tooltip is created on first use and kept inactive until the text and settings below are in
  // place.
  if (m_toolTip.GetSafeHwnd() == nullptr) {
    if (!m_toolTip.Create(m_hWnd)) return;
    m_toolTip.Activate(false);
  }
  // The tool (id 1, covering the client area as it is at this moment) is added once; later calls
  // only change its text.
  if (!m_toolAdded) {
    RECT client;
    GetClientRect(m_hWnd, &client);
    m_toolAdded = m_toolTip.AddTool(m_hWnd, m_tip.text.c_str(), client, 1);
  } else {
    m_toolTip.UpdateTipText(m_tip.text.c_str(), m_hWnd, 1);
  }
  m_toolTip.Activate(m_tip.active);
  if (m_tip.textColour != 0) m_toolTip.SetTipTextColor(m_tip.textColour);
  if (m_tip.backColour != 0) m_toolTip.SetTipBkColor(m_tip.backColour);
  if (m_tip.autoPopMs != -1) m_toolTip.SetDelayTime(TTDT_AUTOPOP, m_tip.autoPopMs);
  if (m_tip.initialMs != -1) m_toolTip.SetDelayTime(TTDT_INITIAL, m_tip.initialMs);
}

void CSkinButton::SetLightEdgeColor(COLORREF colour, bool repaint) noexcept {
  m_lightEdge = colour;
  if (repaint) Repaint();
}

void CSkinButton::SetDarkEdgeColor(COLORREF colour, bool repaint) noexcept {
  m_darkEdge = colour;
  if (repaint) Repaint();
}

void CSkinButton::SetButtonCursor(int cursorId) noexcept {
  m_cursor.reset();
  // With -1 the button has no cursor of its own, so WM_SETCURSOR falls through to the default
  // handling.
  if (cursorId != -1) m_cursor = LoadCursorResource(static_cast<UINT>(cursorId));
}

void CSkinButton::SetIcons(UINT hoverId, UINT normalId) noexcept {
  // The icon size that fits the button: a 32-pixel icon in a one-line
  // button would lose its top and bottom.
  int size = GetSystemMetrics(SM_CXICON);
  RECT client{};
  // Four pixels are kept for the edges. With SM_CXICON at 32, a client 22 pixels high gives 18 <
  // 32, so the small icon size is used instead.
  if (m_hWnd != nullptr && GetClientRect(m_hWnd, &client) && client.bottom - 4 < size)
    size = GetSystemMetrics(SM_CXSMICON);
  m_hoverIcon = LoadIconResource(hoverId, size, size);
  m_normalIcon.reset();
  // When normalId is 0 or equals hoverId, no separate normal icon is loaded, and DrawIcon uses the
  // hover icon in both states.
  if (normalId != 0 && normalId != hoverId) m_normalIcon = LoadIconResource(normalId, size, size);
  // The drawing size comes from the hover icon alone.
  const SIZE iconSize = IconSize(m_hoverIcon.get());
  m_iconWidth = iconSize.cx;
  m_iconHeight = iconSize.cy;
  Repaint();
}

void CSkinButton::SetTransparent(bool repaint) noexcept {
  // This always turns transparency on; the argument decides only whether to repaint. The saved
  // background is dropped so the next draw captures it anew.
  m_transparent = true;
  DropSavedBackground();
  if (repaint) Repaint();
}

void CSkinButton::DropSavedBackground() noexcept {
  m_backgroundDc.reset();
  m_background.reset();
}

void CSkinButton::Repaint() noexcept {
  // bErase FALSE, because DrawItem paints every pixel itself.
  if (m_hWnd != nullptr) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSkinButton::SetHover(bool hover) noexcept {
  // Repaints only when the state changes, so repeated calls cost nothing.
  if (m_hover == hover) return;
  m_hover = hover;
  Repaint();
}

bool CSkinButton::PreTranslateMessage(MSG* msg) {
  const bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
  // The tooltip is created on the first mouse message rather than at setup, and every message is
  // relayed so the tooltip can time its showing.
  if (mouse && m_toolTip.GetSafeHwnd() == nullptr) ApplyTooltip();
  m_toolTip.RelayEvent(msg);
  // Returning false lets the message be dispatched as usual.
  return false;
}

bool CSkinButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return true;
  }
  if (message == WM_CTLCOLORBTN) {
    *result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    return true;
  }
  return false;
}

void CSkinButton::OnMouseMove(WPARAM keys) noexcept {
  // Only flat buttons track hover; a raised button looks the same under the pointer.
  if (!m_flat) return;
  const bool leftHeld = (keys & MK_LBUTTON) != 0;
  // A drag that started elsewhere does not light the button up.
  if (leftHeld && !m_hover) return;
  HWND owner = GetWindow(m_hWnd, GW_OWNER);
  if (owner == nullptr) owner = GetParent(m_hWnd);
  // On the first move over the button, the capture is taken so that the pointer leaving shows up
  // as a move outside the window.
  if (GetCapture() != m_hWnd && owner != nullptr) {
    m_hover = true;
    SetCapture(m_hWnd);
    Repaint();
    return;
  }
  POINT cursor;
  GetCursorPos(&cursor);
  // While the pointer is still over the button, the capture and the hover look are kept.
  if (WindowFromPoint(cursor) == m_hWnd) return;
  if (m_hover) {
    m_hover = false;
    Repaint();
  }
  // While the left button is held, the capture is kept, so the button still gets the release after
  // the pointer has left.
  if (!leftHeld) ReleaseCapture();
}

LRESULT CSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      // The base handling runs first, then the hover tracking.
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      OnMouseMove(wParam);
      return result;
    }
    case WM_CAPTURECHANGED:
      if (m_hover) {
        ReleaseCapture();
        // Capture taken elsewhere (a menu, another window) with the pointer
        // gone: the hover look must not stay behind.
        POINT cursor;
        GetCursorPos(&cursor);
        if (WindowFromPoint(cursor) != m_hWnd) m_hover = false;
        Repaint();
      }
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      // Losing the focus ends the hover look of a flat button.
      if (m_flat && m_hover) SetHover(false);
      return result;
    }
    case WM_SETCURSOR:
      if (m_cursor) {
        SetCursor(m_cursor.get());
        return TRUE;
      }
      break;
    case WM_SYSCOLORCHANGE:
      // The saved background may hold old system colours; the next draw captures it again.
      DropSavedBackground();
      break;
    case WM_LBUTTONDBLCLK:
      // A quick second click is a second click, not a lost one.
      return CWnd::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
    case WM_GETDLGCODE:
      // An owner-drawn button is no push button to the dialog manager, so
      // Enter would always mean the dialog's default: answer as the push
      // button it stands for, and Enter presses the focused one.
      return DLGC_BUTTON | (m_isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_SETSTYLE: {
      // The dialog manager moves the default between push buttons by their
      // style: keep that as our flag, the drawing stays ours.
      const UINT kind = static_cast<UINT>(wParam) & 0x0F;
      // When BS_DEFPUSHBUTTON arrives, m_isDefault becomes true while the window style keeps
      // BS_OWNERDRAW; an owner-draw type, as Attach sends, leaves the flag alone.
      if (kind == BS_DEFPUSHBUTTON || kind == BS_PUSHBUTTON) m_isDefault = kind == BS_DEFPUSHBUTTON;
      const WPARAM style = (wParam & ~static_cast<WPARAM>(0x0F)) | BS_OWNERDRAW;
      return CWnd::WindowProc(message, style, lParam);
    }
    case WM_ERASEBKGND:
      // DrawItem covers every pixel.
      return TRUE;
    case WM_NCDESTROY:
      // The bitmap and its DC are freed together with the window.
      DropSavedBackground();
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CSkinButton::FillSavedBackground(HDC reference, int width, int height) noexcept {
  HWND parent = GetParent(m_hWnd);
  unique_memory_dc dc(CreateCompatibleDC(reference));
  unique_hbitmap bitmap(CreateCompatibleBitmap(reference, width, height));
  if (!dc || !bitmap || parent == nullptr) return;
  SelectObject(dc.get(), bitmap.get());
  RECT rect;
  GetWindowRect(m_hWnd, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  // The parent paints its background into our copy once: copying its
  // pixels from the screen would keep whatever covered the dialog then.
  POINT oldOrigin;
  // The viewport is shifted by the button's position in the parent, so the parent's painting lands
  // in the bitmap at the button's place: for a button at (50, 20), the parent's pixel (50, 20)
  // lands at (0, 0).
  SetViewportOrgEx(dc.get(), -rect.left, -rect.top, &oldOrigin);
  // If the parent paints no background (returns 0), button face is filled instead, over the
  // rectangle in parent coordinates that the shifted origin expects.
  if (!SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0)) {
    RECT all{rect.left, rect.top, rect.right, rect.bottom};
    FillSolid(dc.get(), all, GetSysColor(COLOR_BTNFACE));
  }
  SetViewportOrgEx(dc.get(), oldOrigin.x, oldOrigin.y, nullptr);
  // The copy is stored only when complete; after any failure above nothing is saved, and
  // DrawBackground falls back to a solid fill.
  m_background = std::move(bitmap);
  m_backgroundDc = std::move(dc);
}

void CSkinButton::DrawBackground(HDC dc, const RECT& rect, bool active) noexcept {
  if (m_transparent) {
    RECT client;
    GetClientRect(m_hWnd, &client);
    // The background is captured at the first draw and reused until it is dropped.
    if (!m_backgroundDc) FillSavedBackground(dc, client.right, client.bottom);
    if (m_backgroundDc) {
      // Source and destination use the same offsets, so canvas pixel (x, y) receives saved pixel
      // (x, y).
      BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_backgroundDc.get(),
             rect.left, rect.top, SRCCOPY);
      return;
    }
  }
  // A solid face is used when the button is not transparent or no background could be saved;
  // active means hovered or pressed.
  FillSolid(dc, rect, active ? m_activeFace : m_inactiveFace);
}

void CSkinButton::DrawIcon(HDC dc, const RECT& rect, bool pressed, bool active, bool disabled,
                           bool hasText) noexcept {
  // The hover icon is used when active, or when no normal icon is set.
  HICON icon = (active || !m_normalIcon) ? m_hoverIcon.get() : m_normalIcon.get();
  if (icon == nullptr) return;
  const int height = rect.bottom - rect.top;
  // The icon sits 3 pixels from the left when text follows, and is centred otherwise: a rect 30
  // pixels wide and an icon 16 wide give x = left + 7.
  int x = rect.left + 3;
  if (!hasText) x = rect.left + (rect.right - rect.left - m_iconWidth) / 2;
  int y = rect.top + (height - m_iconHeight) / 2;
  if (pressed) {
    ++x;
    ++y;
  }
  DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, m_iconWidth, m_iconHeight,
             DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
}

void CSkinButton::DrawText(HDC dc, const RECT& area, bool pressed, bool active, bool disabled) noexcept {
  char text[256];
  // Text longer than 255 characters is cut off by the buffer.
  const int length = GetWindowTextA(m_hWnd, text, sizeof text);
  if (length <= 0) return;
  auto font = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  CSelectObject selectFont(dc, font);
  RECT measured = area;
  ::DrawTextA(dc, text, length, &measured, DT_SINGLELINE | DT_CALCRECT);
  const int width = measured.right - measured.left;
  const int height = measured.bottom - measured.top;
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  if (pressed) {
    ++x;
    ++y;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, active ? m_activeText : m_inactiveText);
  // DST_PREFIXTEXT underlines the character after '&' as the mnemonic, and DSS_DISABLED draws the
  // text embossed.
  DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), static_cast<WPARAM>(length), x, y, width, height,
             DST_PREFIXTEXT | (disabled ? DSS_DISABLED : DSS_NORMAL));
}

void CSkinButton::DrawItem(const DRAWITEMSTRUCT& item) noexcept {
  RECT full = item.rcItem;
  const int width = full.right - full.left;
  const int height = full.bottom - full.top;
  if (width <= 0 || height <= 0) return;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;

  // Everything goes to a bitmap first and reaches the screen in one copy.
  unique_memory_dc memory(CreateCompatibleDC(item.hDC));
  unique_hbitmap canvas(CreateCompatibleBitmap(item.hDC, width, height));
  HDC dc = item.hDC;
  std::optional<CSelectObject> selectCanvas;
  if (memory && canvas) {
    selectCanvas.emplace(memory.get(), canvas.get());
    dc = memory.get();
    // Canvas coordinates start at (0, 0); the final BitBlt puts the result back at rcItem.
    OffsetRect(&full, -full.left, -full.top);
  }
  RECT rect = full;

  // A raised button that is focused or default gets a black outer frame, and everything else is
  // drawn one pixel inside it.
  if (!m_flat && (focused || m_isDefault)) {
    FrameSolid(dc, rect, RGB(0, 0, 0));
    InflateRect(&rect, -1, -1);
  }
  const bool active = m_hover || pressed;
  DrawBackground(dc, rect, active);

  // Pressed: a flat button shows sunken edges (dark at top-left) if borders are on, and a raised
  // one a shadow frame. Not pressed: a raised button gets the two-ring 3D edge, and a flat one
  // light top-left edges only under the pointer.
  if (pressed) {
    if (m_flat) {
      if (m_drawBorder) Draw3dRect(dc, rect, m_darkEdge, m_lightEdge);
    } else {
      FrameSolid(dc, rect, GetSysColor(COLOR_BTNSHADOW));
    }
  } else if (!m_flat) {
    Draw3dRect(dc, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    RECT inner = rect;
    InflateRect(&inner, -1, -1);
    Draw3dRect(dc, inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
  } else if (m_hover && m_drawBorder) {
    Draw3dRect(dc, rect, m_lightEdge, m_darkEdge);
  }

  char probe[2];
  // A two-byte buffer is enough to tell whether any text is set.
  const bool hasText = m_showText && GetWindowTextA(m_hWnd, probe, sizeof probe) > 0;
  DrawIcon(dc, rect, pressed, active, disabled, hasText);
  if (hasText) {
    RECT area = rect;
    // With a leading icon, the text area starts past it, matching the 3-pixel left offset in
    // DrawIcon.
    if (m_hoverIcon && m_iconAlign == 0) area.left += 3 + m_iconWidth;
    // A focused flat button without a focus rectangle shows its focus by drawing its text in the
    // active colour.
    const bool textActive = active || (m_flat && focused && !m_flatFocus);
    DrawText(dc, area, pressed, textActive, disabled);
  }
  if (focused && (!m_flat || m_flatFocus)) {
    RECT focus = rect;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(dc, &focus);
  }
  // Skipped when the drawing went straight to item.hDC.
  if (dc != item.hDC) BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, dc, 0, 0, SRCCOPY);
}
