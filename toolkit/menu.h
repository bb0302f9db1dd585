// CMenu: owns a menu. Owner-drawn menus measure and draw their items in the
// derived class; the window that owns the popup forwards WM_MEASUREITEM and
// WM_DRAWITEM of its menu items here.
#pragma once

#include <windows.h>

#include "handle.h"

class CMenu {
 public:
  CMenu() noexcept = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  virtual ~CMenu() = default;

  HMENU GetSafeHmenu() const noexcept { return m_menu.get(); }
  // A new popup menu; one held before is destroyed.
  bool CreatePopupMenu() noexcept;
  void DestroyMenu() noexcept { m_menu.reset(); }

  // TrackPopupMenu with `owner` receiving the commands; its answer.
  BOOL TrackPopupMenu(UINT flags, int x, int y, HWND owner) noexcept;

  virtual void MeasureItem(MEASUREITEMSTRUCT* item);
  virtual void DrawItem(DRAWITEMSTRUCT* item);

 private:
  unique_hmenu m_menu;
};
