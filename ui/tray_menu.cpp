#include "tray_menu.h"

#include "resource.h"

namespace {

struct TrayRow {
  UINT text;  // string resource; 0 with command 0: a separator
  UINT command;
  int bitmap;
};

// Below the banner, top to bottom.
constexpr TrayRow kRows[] = {
    {IDS_MENU_WEB, ID_MAKER_WEB_SITE, IDB_MENU_WEB},
    {IDS_MENU_ABOUT, ID_APP_ABOUT, IDB_MENU_ABOUT},
    {0, 0, -1},
    {IDS_MENU_CONFIGURE, ID_CONFIGURE, IDB_MENU_CONFIGURE},
    {0, 0, -1},
    {IDS_MENU_BACKUP, ID_BACKUP_DESKTOP, IDB_MENU_BACKUP},
    {IDS_MENU_RESTORE, ID_RESTORE_DESKTOP, IDB_MENU_RESTORE},
    {0, 0, -1},
    {IDS_MENU_HELP, ID_DISPLAY_HELP, IDB_MENU_HELP},
    {0, 0, -1},
    {IDS_MENU_CLOSE, ID_APP_EXIT, IDB_MENU_CLOSE},
};

}  // namespace

bool BuildTrayMenu(CBitmapMenu& menu) {
  menu.RemoveAllItems();
  if (!menu.CreatePopupMenu()) return false;
  bool built = menu.SetBannerBitmap(IDB_MENU_BANNER) != FALSE;
  // Before the pictures are loaded: it is applied as each one is added.
  menu.SetMaskColor(kTrayMenuMaskColor);
  for (const TrayRow& row : kRows) built = menu.AppendItemById(row.text, MF_OWNERDRAW, row.command, row.bitmap) && built;
  return built;
}

LRESULT ShowTrayMenu(CBitmapMenu& menu, HWND frame) noexcept {
  POINT cursor{};
  GetCursorPos(&cursor);
  // A popup whose owner is not in the foreground never closes when the user
  // clicks elsewhere.
  SetForegroundWindow(frame);
  if (menu.GetSafeHmenu() == nullptr) return 0;
  menu.TrackPopupMenu(0, cursor.x, cursor.y, frame);
  // Lets the menu's loop see one more message, so that it ends properly
  // (the system's advice for notification-area menus).
  PostMessageA(frame, WM_NULL, 0, 0);
  return 1;
}
