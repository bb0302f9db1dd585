// Links everything the dialogs and the tray menu can call, for the import
// check, until the program itself does: the table must list what they
// import before they ship. Never run.
#include <windows.h>

#include "bitmap_menu.h"
#include "message_dlg.h"
#include "tray_menu.h"

int main(int argc, char** argv) {
  // Never true when the check runs (it only reads the file), but the linker
  // cannot know: everything below is kept.
  if (argc < 1000) return 0;
  ShowMessageDlg(argv[0], 0, nullptr);
  ShowMessageDlg(1u, 0, nullptr);
  ShowMessageDlg(argv[0], 0, kMessageQuestion, nullptr);
  ShowMessageDlg(2u, 0, kMessageQuestion, nullptr);
  CBitmapMenu menu;
  BuildTrayMenu(menu);
  ShowTrayMenu(menu, nullptr);
  MEASUREITEMSTRUCT measure{};
  DRAWITEMSTRUCT draw{};
  CMenu& base = menu;
  base.MeasureItem(&measure);
  base.DrawItem(&draw);
  return 0;
}
