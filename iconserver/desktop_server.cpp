// Reading and moving the desktop icons, inside the desktop's process: the
// list-view messages carry pointers that are valid only here.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "keys.h"
#include "kelvane_set.h"

namespace {

constexpr int kTextBuffer = 260;  // a label is cut to 259 characters

std::string ItemText(HWND listView, int index) {
  char text[kTextBuffer] = {};
  LVITEMA item = {};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = kTextBuffer;
  SendMessageA(listView, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  text[kTextBuffer - 1] = '\0';
  return text;
}

// The control finds labels ignoring case in the ANSI code page.
std::string FoldCase(std::string text) {
  if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// Which icon the control's own search (LVM_FINDITEMA, LVFI_STRING, from the
// first icon) picks for each label, found in one pass over the icons instead
// of one search per saved icon.
class IconIndex {
 public:
  explicit IconIndex(HWND listView) : m_listView(listView) {
    const int count = static_cast<int>(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0));
    m_first.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
      const std::string text = ItemText(listView, i);
      // A label that filled the buffer may be longer than what was read.
      if (text.size() < kTextBuffer - 1) m_first.emplace(FoldCase(text), i);
    }
  }

  int Find(const std::string& text) const {
    if (text.size() >= kTextBuffer - 1) return AskTheControl(text);
    const auto it = m_first.find(FoldCase(text));
    return it == m_first.end() ? -1 : it->second;
  }

 private:
  int AskTheControl(const std::string& text) const {
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = text.c_str();
    return static_cast<int>(
        SendMessageA(m_listView, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
  }

  HWND m_listView;
  std::unordered_map<std::string, int> m_first;  // emplace keeps the first index
};

}  // namespace

bool CKelvaneSet::SaveDesktop(HWND listView, DesktopResult* result) {
  const int count = static_cast<int>(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0));
  Load();  // a missing file leaves the set empty; a damaged one is kept aside by Save
  auto resolution = std::make_unique<CKelvaneResolution>();
  for (int i = 0; i < count; ++i) {
    const std::string text = ItemText(listView, i);
    POINT point = {};
    SendMessageA(listView, LVM_GETITEMPOSITION, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&point));
    resolution->AddItem(text, {point.x, point.y});
  }
  if (CKelvaneUsername* user = FindUser()) {
    user->RemoveResolution();
    user->AddResolution(std::move(resolution));
  } else {
    auto newUser = std::make_unique<CKelvaneUsername>();
    newUser->AddResolution(std::move(resolution));
    AddUser(std::move(newUser));
  }
  LayoutFileResult saved;
  const bool ok = Save(&saved);
  if (result != nullptr) {
    result->status = ok ? DesktopStatus::done : DesktopStatus::writeFailed;
    result->file = saved.status;
    result->icons = count > 0 ? count : 0;
    result->message = saved.message;
  }
  return ok;
}

bool CKelvaneSet::RestoreDesktop(HWND listView, int width, int height, DesktopResult* result) {
  DesktopResult told;
  DesktopResult& r = result != nullptr ? *result : told;
  LayoutFileResult loaded;
  if (!Load(&loaded)) {
    // No file at all is nothing saved, not a file that failed.
    r.status = loaded.status == LayoutFileStatus::missing ? DesktopStatus::noLayout : DesktopStatus::readFailed;
    r.file = loaded.status;
    r.message = loaded.message;
    return false;
  }
  r.status = DesktopStatus::noLayout;
  CKelvaneUsername* user = FindUser();
  if (user == nullptr) return true;
  const CKelvaneResolution* resolution =
      (width != 0 && height != 0) ? user->FindResolution(width, height) : user->FindResolution();
  if (resolution == nullptr) return true;
  r.status = DesktopStatus::done;
  r.icons = static_cast<std::int32_t>(resolution->Items().size());

  const LONG style = GetWindowLongA(listView, GWL_STYLE);
  if (style & LVS_AUTOARRANGE) SetWindowLongA(listView, GWL_STYLE, style & ~LVS_AUTOARRANGE);

  // Every saved position of a label goes to the first icon with it, the last
  // one winning: each icon is moved once, to where the last one puts it.
  const IconIndex icons(listView);
  std::vector<int> order;
  std::unordered_map<int, LPARAM> target;
  for (const auto& item : resolution->Items()) {
    const int index = icons.Find(item->GetText());
    if (index < 0) continue;
    const LayoutPoint p = item->GetPoint();
    // Only 16 bits of each coordinate reach the control.
    const LPARAM position = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    if (target.insert_or_assign(index, position).second) order.push_back(index);
  }
  for (int index : order) SendMessageA(listView, LVM_SETITEMPOSITION, static_cast<WPARAM>(index), target[index]);
  r.moved = static_cast<std::int32_t>(order.size());

  SetWindowLongA(listView, GWL_STYLE, style);
  return true;
}
