// CToolTipCtrl: a tooltip window for the tools of one owner. It is owned by
// its owner's top-level window and dies with it; the object only destroys it
// when it goes first.
#pragma once

#include <windows.h>

#include "wnd.h"

class CToolTipCtrl : public CWnd {
 public:
  CToolTipCtrl() noexcept = default;

  bool Create(HWND owner) noexcept;
  // A tool over `rect` of `tool`'s client area, with the text copied.
  bool AddTool(HWND tool, const char* text, const RECT& rect, UINT id) noexcept;
  void UpdateTipText(const char* text, HWND tool, UINT id) noexcept;
  void Activate(bool active) noexcept;
  void SetTipTextColor(COLORREF colour) noexcept;
  void SetTipBkColor(COLORREF colour) noexcept;
  // `which`: TTDT_AUTOPOP, TTDT_INITIAL, TTDT_RESHOW.
  void SetDelayTime(DWORD which, int milliseconds) noexcept;
  // Lets the tooltip see a mouse message of one of its tools.
  void RelayEvent(MSG* msg) noexcept;
};
