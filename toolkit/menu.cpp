/*
 * Keeps one popup menu in a unique_hmenu, so the menu is destroyed with the object or when a new
 * one replaces it.
 */
#include "menu.h"

bool CMenu::CreatePopupMenu() noexcept {
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return false;
  m_menu.reset(menu);
  return true;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner) noexcept {
  if (!m_menu) return FALSE;
  // With no menu held, FALSE comes back without a call.
  return ::TrackPopupMenu(m_menu.get(), flags, x, y, 0, owner, nullptr);
}

void CMenu::MeasureItem(MEASUREITEMSTRUCT*) {}

void CMenu::DrawItem(DRAWITEMSTRUCT*) {}
