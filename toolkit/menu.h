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
  bool CreatePopupMenu() noexcept;
  // Takes ownership of `menu`; a menu held before is destroyed.
  void Attach(HMENU menu) noexcept { m_menu.reset(menu); }
  HMENU Detach() noexcept { return m_menu.release(); }
  void DestroyMenu() noexcept { m_menu.reset(); }

  bool AppendMenu(UINT flags, UINT_PTR id, LPCSTR item) noexcept;
  // TrackPopupMenu with `owner` receiving the commands; its answer.
  BOOL TrackPopupMenu(UINT flags, int x, int y, HWND owner) noexcept;

  virtual void MeasureItem(MEASUREITEMSTRUCT* item);
  virtual void DrawItem(DRAWITEMSTRUCT* item);

 private:
  unique_hmenu m_menu;
};
