// CSkinLabel: a static control with its own font, text colour and
// background, applied when its parent asks for the control's colours. The
// setters chain: label.SetFontName("Arial").SetFontSize(18).SetFontBold(true).
#pragma once

#include <windows.h>

#include "handle.h"
#include "wnd.h"

class CSkinLabel : public CWnd {
 public:
  CSkinLabel() noexcept;

  bool Attach(int id, HWND dialog) noexcept { return SubclassDlgItem(id, dialog); }

  CSkinLabel& SetFontName(const char* face);
  // In pixels (the character height).
  CSkinLabel& SetFontSize(int pixels);
  CSkinLabel& SetTextColor(COLORREF colour);
  CSkinLabel& SetFontItalic(bool italic);
  CSkinLabel& SetFontBold(bool bold);
  // The parent's background shows through.
  CSkinLabel& SetTransparent(bool transparent);
  CSkinLabel& SetText(const char* text);

 protected:
  bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void RebuildFont() noexcept;
  void Redraw() noexcept;

  COLORREF m_textColour;
  unique_hbrush m_faceBrush;
  bool m_transparent = false;
  LOGFONTA m_logFont{};
  unique_hfont m_font;
};
