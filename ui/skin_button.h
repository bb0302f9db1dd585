// CSkinButton: an owner-drawn push button, double-buffered. Flat by default:
// no edge until the pointer is over it (then a raised edge in the light and
// dark edge colours), a sunken edge and a one-pixel shift while pressed.
// Icons for the normal and the hover state, text with its mnemonic, its own
// cursor and tooltip, and optionally the parent's background under it.
#pragma once

#include <windows.h>

#include <string>

#include "handle.h"
#include "tool_tip.h"
#include "wnd.h"

class CSkinButton : public CWnd {
 public:
  CSkinButton() noexcept;

  // Attaches to the dialog's control and makes it owner-drawn.
  bool Attach(int id, HWND dialog) noexcept;

  // Nothing happens when the string is empty. A colour of 0 leaves the
  // tooltip's own; a delay of -1 leaves it. The tooltip window is made when
  // the pointer first comes over the button: a dialog opens without paying
  // for tooltips nobody looks at.
  void SetTooltipText(UINT stringId, bool activate = true, COLORREF textColour = 0, COLORREF backColour = 0,
                      int autoPopMs = -1, int initialMs = -1);
  void SetLightEdgeColor(COLORREF colour, bool repaint = true) noexcept;
  void SetDarkEdgeColor(COLORREF colour, bool repaint = true) noexcept;
  // -1: no cursor of its own.
  void SetButtonCursor(int cursorId) noexcept;
  // The hover/pressed icon, and the normal one (0: the same).
  void SetIcons(UINT hoverId, UINT normalId = 0) noexcept;
  // Paint the parent's background under the button instead of a face.
  void SetTransparent(bool repaint = true) noexcept;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(MSG* msg) override;
  bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void DrawItem(const DRAWITEMSTRUCT& item) noexcept;
  void DrawBackground(HDC dc, const RECT& rect, bool active) noexcept;
  void DrawIcon(HDC dc, const RECT& rect, bool pressed, bool active, bool disabled, bool hasText) noexcept;
  void DrawText(HDC dc, const RECT& area, bool pressed, bool active, bool disabled) noexcept;
  void FillSavedBackground(HDC reference, int width, int height) noexcept;
  void OnMouseMove(WPARAM keys) noexcept;
  void SetHover(bool hover) noexcept;
  void Repaint() noexcept;
  void DropSavedBackground() noexcept;

  bool m_flat = true;
  bool m_drawBorder = true;
  bool m_showText = true;
  int m_iconAlign = 0;
  bool m_flatFocus = false;
  bool m_hover = false;
  bool m_isDefault = false;

  unique_hicon m_hoverIcon;
  unique_hicon m_normalIcon;  // empty: the hover icon serves
  int m_iconWidth = 0;
  int m_iconHeight = 0;
  unique_hcursor m_cursor;
  // What the tooltip shows once it exists.
  struct TooltipSettings {
    std::string text;
    bool active = false;
    COLORREF textColour = 0;
    COLORREF backColour = 0;
    int autoPopMs = -1;
    int initialMs = -1;
  };
  void ApplyTooltip() noexcept;
  TooltipSettings m_tip;
  CToolTipCtrl m_toolTip;
  bool m_toolAdded = false;

  COLORREF m_activeText;
  COLORREF m_activeFace;
  COLORREF m_inactiveText;
  COLORREF m_inactiveFace;
  COLORREF m_lightEdge;
  COLORREF m_darkEdge;

  bool m_transparent = false;
  // The bitmap stays selected in its DC: the DC must go first (declared
  // after it), or the bitmap could not be deleted.
  unique_hbitmap m_background;
  unique_memory_dc m_backgroundDc;
};
