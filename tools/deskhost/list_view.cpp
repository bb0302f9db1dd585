#include "list_view.h"

#include <commctrl.h>

#include "icon_images.h"

namespace {

bool InsertOne(HWND listView, int index, const std::string& label) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = const_cast<char*>(label.c_str());
  item.iImage = index % kIconImageCount;
  return SendMessageA(listView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) == index;
}

}  // namespace

int IconCount(HWND listView) { return static_cast<int>(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0)); }

bool InsertIcons(HWND listView, const std::vector<DeskIcon>& icons) {
  SendMessageA(listView, WM_SETREDRAW, FALSE, 0);
  SendMessageA(listView, LVM_SETITEMCOUNT, icons.size(), 0);
  bool inserted = true;
  const int first = IconCount(listView);
  for (std::size_t i = 0; i < icons.size() && inserted; ++i) {
    inserted = InsertOne(listView, first + static_cast<int>(i), icons[i].label);
  }
  SendMessageA(listView, WM_SETREDRAW, TRUE, 0);
  return inserted;
}

bool PlaceIcons(HWND listView, const std::vector<DeskIcon>& icons) {
  // Each visible move repaints its item: 5,000 moves take 0.7 s with redraw
  // on and a few milliseconds with it off.
  SendMessageA(listView, WM_SETREDRAW, FALSE, 0);
  bool placed = true;
  for (std::size_t i = 0; i < icons.size(); ++i) {
    placed = MoveIcon(listView, static_cast<int>(i), icons[i].x, icons[i].y) && placed;
  }
  SendMessageA(listView, WM_SETREDRAW, TRUE, 0);
  return placed;
}

bool MoveIcon(HWND listView, int index, int x, int y) {
  return SendMessageA(listView, LVM_SETITEMPOSITION, index, MAKELPARAM(x, y)) != FALSE;
}

bool AddIcon(HWND listView, const std::string& label, int x, int y) {
  const int index = IconCount(listView);
  if (!InsertOne(listView, index, label)) return false;
  // Under Wine a paint still due lays every item out afresh (the first one
  // of a desktop started empty comes only now): it must come before the move.
  UpdateWindow(listView);
  return MoveIcon(listView, index, x, y);
}

bool RemoveIcon(HWND listView, int index) {
  return SendMessageA(listView, LVM_DELETEITEM, index, 0) != FALSE;
}

std::string IconLabel(HWND listView, int index) {
  std::string buffer(MAX_PATH, '\0');
  for (;;) {
    LVITEMA item{};
    item.pszText = &buffer[0];
    item.cchTextMax = static_cast<int>(buffer.size());
    const auto length = static_cast<std::size_t>(
        SendMessageA(listView, LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item)));
    // A full buffer may be a cut label: try again with room to spare.
    if (length + 1 < buffer.size()) return buffer.substr(0, length);
    buffer.assign(buffer.size() * 4, '\0');
  }
}

std::vector<DeskIcon> ReadIcons(HWND listView) {
  const int count = IconCount(listView);
  std::vector<DeskIcon> icons(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    POINT point{};
    SendMessageA(listView, LVM_GETITEMPOSITION, i, reinterpret_cast<LPARAM>(&point));
    icons[i] = {IconLabel(listView, i), static_cast<int>(point.x), static_cast<int>(point.y)};
  }
  return icons;
}

void SetAutoArrange(HWND listView, bool on) {
  const LONG style = GetWindowLongA(listView, GWL_STYLE);
  SetWindowLongA(listView, GWL_STYLE, on ? style | LVS_AUTOARRANGE : style & ~LVS_AUTOARRANGE);
}
