#include "skin_label.h"

#include <cstring>

CSkinLabel::CSkinLabel() noexcept
    : m_textColour(GetSysColor(COLOR_WINDOWTEXT)), m_faceBrush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof m_logFont, &m_logFont);
  m_font.reset(CreateFontIndirectA(&m_logFont));
}

void CSkinLabel::RebuildFont() noexcept {
  // The new font first: a failure keeps the old one.
  HFONT font = CreateFontIndirectA(&m_logFont);
  if (font == nullptr) return;
  // The control is told too: some statics select their own font after
  // asking for their colours, and measure with it.
  if (m_hWnd != nullptr) SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  m_font.reset(font);
}

void CSkinLabel::Redraw() noexcept {
  if (m_hWnd == nullptr) return;
  HWND parent = GetParent(m_hWnd);
  if (m_transparent && parent != nullptr) {
    // A see-through label paints no background of its own: the parent
    // must repaint what lies under it, or old text would stay beneath.
    RECT rect;
    GetWindowRect(m_hWnd, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    RedrawWindow(parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return;
  }
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

CSkinLabel& CSkinLabel::SetFontName(const char* face) {
  std::strncpy(m_logFont.lfFaceName, face != nullptr ? face : "", LF_FACESIZE - 1);
  m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  RebuildFont();
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetFontSize(int pixels) {
  m_logFont.lfHeight = -pixels;
  RebuildFont();
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetTextColor(COLORREF colour) {
  m_textColour = colour;
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetFontItalic(bool italic) {
  m_logFont.lfItalic = italic ? TRUE : FALSE;
  RebuildFont();
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetFontBold(bool bold) {
  m_logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  RebuildFont();
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetTransparent(bool transparent) {
  m_transparent = transparent;
  return *this;
}

CSkinLabel& CSkinLabel::SetText(const char* text) {
  if (m_hWnd != nullptr) SetWindowTextA(m_hWnd, text);
  Redraw();
  return *this;
}

bool CSkinLabel::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_CTLCOLORSTATIC) return false;
  const auto dc = reinterpret_cast<HDC>(wParam);
  // The static selected the dialog's font before asking: ours replaces it
  // for this paint.
  if (m_font) SelectObject(dc, m_font.get());
  ::SetTextColor(dc, m_textColour);
  SetBkMode(dc, TRANSPARENT);
  *result = reinterpret_cast<LRESULT>(m_transparent ? GetStockObject(NULL_BRUSH) : m_faceBrush.get());
  return true;
}
