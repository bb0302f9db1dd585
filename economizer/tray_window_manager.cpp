#include "tray_window_manager.h"

#include <shellapi.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "handle.h"
#include "held_windows.h"
#include "resource_string.h"
#include "system_tray.h"

namespace {

constexpr size_t kTipLength = 63;
constexpr UINT kSeparatorId = 0xFFFD;

struct ApplicationSearch {
  HWND found = nullptr;
};

BOOL CALLBACK FindApplicationProc(HWND window, LPARAM param) noexcept {
  auto* search = reinterpret_cast<ApplicationSearch*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  char name[500] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "TApplication") != 0) return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK ActivateFirstProc(HWND window, LPARAM) noexcept {
  if (!IsWindowVisible(window)) return TRUE;
  if (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_POPUP) return TRUE;
  SetForegroundWindow(window);
  return FALSE;
}

// ShowWindow on another thread's window waits for that thread: a window
// whose thread is hung is shown when it wakes up, and nobody waits for it
// longer than for the hide.
void ShowGuarded(HWND window) noexcept {
  if (!HideWindowGuarded(window, SW_SHOW)) ShowWindowAsync(window, SW_SHOW);
}

void ShowBoth(const CTrayWindowInfo& info) noexcept {
  if (info.window != nullptr) ShowGuarded(info.window);
  if (info.companion != nullptr) ShowGuarded(info.companion);
}

// GetWindowTextA reads another process's window text without asking its
// thread, but sends WM_GETTEXT to a window of another thread of this process,
// which would wait for ever on a hung one: such a window that did not answer
// (`answered` false) is not asked again.
std::string TitleOf(HWND window, bool answered) noexcept {
  char title[260] = {};
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) {
    GetWindowTextA(window, title, sizeof title);
  } else if (answered) {
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title), SMTO_ABORTIFHUNG,
                        kHideTimeoutMs, &copied);
    title[sizeof title - 1] = '\0';
  }
  try {
    return title;
  } catch (...) {
    return {};
  }
}

UINT TrackWithSystem(HMENU menu, int x, int y, HWND frame) {
  return static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD, x, y, frame, nullptr));
}

void SetItemEnabled(HMENU menu, UINT command, bool enabled) noexcept {
  EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
}

}  // namespace

UINT TrayIconIdOf(const std::string& modulePath) noexcept {
  UINT h = 0;
  for (char c : modulePath) h = h * 33 + static_cast<UINT>(static_cast<int>(static_cast<signed char>(c)));
  return h;
}

std::string TrayTipOf(int instance, const std::string& title) {
  std::string tip;
  if (instance > 0) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "#%d: ", instance + 1);
    tip = prefix;
  }
  tip += title;
  if (tip.size() > kTipLength) tip.resize(kTipLength);
  return tip;
}

HWND FindApplicationWindow(HWND window) noexcept {
  ApplicationSearch search;
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (thread != 0) EnumThreadWindows(thread, FindApplicationProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool HideWindowGuarded(HWND window, int show) noexcept {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kHideTimeoutMs, &answer)) return false;
  if (answer == 0) ShowWindow(window, show);
  return true;
}

void ActivateTopmostWindow() noexcept { EnumWindows(ActivateFirstProc, 0); }

CTrayWindowManager::CTrayWindowManager(std::string heldListKey)
    : m_heldListKey(std::move(heldListKey)), m_tracker(TrackWithSystem) {}

CTrayWindowManager::~CTrayWindowManager() = default;

bool CTrayWindowManager::HideWindow(const std::string& modulePath, HWND window, HWND frame) {
  const UINT hash = TrayIconIdOf(modulePath);
  if (hash == 0 || IsFull() || IsHeld(window)) return false;
  auto info = std::make_unique<CTrayWindowInfo>();
  info->modulePath = modulePath;
  info->window = window;
  if (HWND application = FindApplicationWindow(window)) {
    info->window = application;
    info->companion = window;
  }
  bool answered = true;
  if (info->window != nullptr) answered = HideWindowGuarded(info->window, SW_HIDE);
  if (info->companion != nullptr) HideWindowGuarded(info->companion, SW_HIDE);
  // While it waited for the window's thread, reports sent meanwhile were
  // handled: one may have held this window, or taken the last free place.
  if (IsHeld(info->window) || IsHeld(info->companion)) return false;
  if (IsFull()) {
    ShowBoth(*info);
    return false;
  }

  // Chosen after the hide: while it waited for the window's thread another
  // report may have taken an id.
  UINT id = hash;
  while (m_entries.count(id) != 0 || id == 0) {
    ++id;
    ++info->instance;
  }
  // Listed before the icon is added: a crash from here on must not lose it.
  m_entries.emplace(id, std::move(info));
  StoreList();

  if (!AddIcon(id, frame, answered)) {
    // Without an icon nothing could bring the window back: it stays on screen.
    auto failed = m_entries.find(id);
    if (failed != m_entries.end()) {
      ShowBoth(*failed->second);
      m_entries.erase(failed);
      StoreList();
    }
    return false;
  }
  m_lastId = id;
  return true;
}

bool CTrayWindowManager::AddIcon(UINT id, HWND frame, bool answered) {
  auto found = m_entries.find(id);
  if (found == m_entries.end()) return false;
  const std::string modulePath = found->second->modulePath;
  const HWND shown = found->second->window;
  const int instance = found->second->instance;
  HICON largeIcon = nullptr;
  HICON smallIcon = nullptr;
  const UINT extracted = ExtractIconExA(modulePath.c_str(), 0, &largeIcon, &smallIcon, 1);
  // Wine leaves garbage in both handles of a file without icons.
  if (extracted == 0 || extracted == UINT_MAX) largeIcon = smallIcon = nullptr;
  const unique_hicon large(largeIcon);
  const unique_hicon small(smallIcon);
  HICON icon = small ? small.get() : large.get();
  // A shared icon of the system: never destroyed.
  if (icon == nullptr) icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_WINLOGO));

  const std::string tip = TrayTipOf(instance, TitleOf(shown, answered));
  // The shell keeps a copy of the icon: ours are released on return.
  return AddTrayIcon(frame, kTrayCallback, id, tip.c_str(), icon) != 0;
}

void CTrayWindowManager::AddIconsAgain(HWND frame) {
  std::vector<UINT> ids;
  for (const auto& [id, info] : m_entries) ids.push_back(id);
  for (UINT id : ids) AddIcon(id, frame, true);
}

void CTrayWindowManager::RestoreWindow(UINT id, HWND frame, bool activate) {
  auto found = m_entries.find(id);
  if (found == m_entries.end()) return;
  // Out of the map before the window shows: its own report of coming back
  // must find nothing.
  std::unique_ptr<CTrayWindowInfo> info = std::move(found->second);
  m_entries.erase(found);
  DeleteTrayIcon(frame, id);
  if (activate) {
    ShowBoth(*info);
    SetForegroundWindow(info->window);
  }
  if (id == m_lastId) m_lastId = 0;
  StoreList();
}

void CTrayWindowManager::RestoreWindowByHandle(HWND window, HWND frame, bool activate) {
  for (const auto& [id, info] : m_entries) {
    const HWND reported = info->companion != nullptr ? info->companion : info->window;
    if (reported == window) {
      RestoreWindow(id, frame, activate);
      return;
    }
  }
}

void CTrayWindowManager::RestoreLastWindow(HWND frame) {
  if (m_lastId != 0) RestoreWindow(m_lastId, frame, true);
}

void CTrayWindowManager::RestoreAllWindows(HWND frame) {
  for (const auto& [id, info] : m_entries) {
    DeleteTrayIcon(frame, id);
    ShowBoth(*info);
    SetForegroundWindow(info->window);
  }
  m_entries.clear();
  m_lastId = 0;
  StoreList();
}

void CTrayWindowManager::ShowWindowMenu(UINT id, HWND frame) {
  auto found = m_entries.find(id);
  if (found == m_entries.end()) return;
  const CTrayWindowInfo& entry = *found->second;
  POINT cursor{};
  GetCursorPos(&cursor);
  const auto style = static_cast<DWORD>(GetWindowLongA(entry.window, GWL_STYLE));
  HMENU menu = GetSystemMenu(entry.window, FALSE);
  // The system does not give another process's menu under every system:
  // without it there is nothing to show.
  if (menu == nullptr) return;

  std::string about = ResourceString(GetModuleHandleA(nullptr), kAboutTextId);
  if (about.empty()) about = "About Kelvane...";
  MENUITEMINFOA item{};
  item.cbSize = sizeof item;
  static_assert(sizeof(MENUITEMINFOA) == 48, "the 48-byte MENUITEMINFO of Windows 95 to XP");
  item.fMask = MIIM_TYPE | MIIM_ID;
  item.fType = MFT_SEPARATOR;
  item.wID = kSeparatorId;
  InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &item);
  item = MENUITEMINFOA{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;
  item.fType = MFT_STRING;
  item.wID = kAboutCommand;
  item.dwTypeData = &about[0];
  InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &item);

  SetItemEnabled(menu, SC_RESTORE, true);
  SetMenuDefaultItem(menu, SC_RESTORE, FALSE);
  SetItemEnabled(menu, SC_MINIMIZE, true);
  SetItemEnabled(menu, SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) != 0);
  // The window is not on screen: there is nothing to move or size.
  SetItemEnabled(menu, SC_MOVE, false);
  SetItemEnabled(menu, SC_SIZE, false);

  // The menu closes properly only when its owner is the foreground window,
  // and only after the owner has seen one more message.
  SetForegroundWindow(frame);
  UINT choice = 0;
  try {
    choice = m_tracker(menu, cursor.x, cursor.y, frame);
  } catch (...) {
    choice = 0;
  }
  PostMessageA(frame, WM_NULL, 0, 0);
  for (int i = 0; i < 2; ++i) DeleteMenu(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), MF_BYPOSITION);

  if (choice == 0) return;
  if (choice == kAboutCommand) {
    SendMessageA(frame, WM_COMMAND, kAboutCommand, reinterpret_cast<LPARAM>(frame));
    return;
  }
  // The entry may have gone while the menu was up (a report of its window).
  found = m_entries.find(id);
  if (found == m_entries.end()) return;
  std::unique_ptr<CTrayWindowInfo> info = std::move(found->second);
  m_entries.erase(found);
  DeleteTrayIcon(frame, id);
  if (choice != SC_CLOSE) {
    ShowBoth(*info);
    if (info->window != nullptr) UpdateWindow(info->window);
  }
  if (info->window != nullptr) SendMessageA(info->window, WM_SYSCOMMAND, choice, 0);
  if (info->companion != nullptr) SendMessageA(info->companion, WM_SYSCOMMAND, choice, 0);
  if (id == m_lastId) m_lastId = 0;
  StoreList();
}

bool CTrayWindowManager::IsFull() const noexcept { return m_entries.size() >= kMaxHeldWindows; }

bool CTrayWindowManager::IsHeld(HWND window) const noexcept {
  if (window == nullptr) return false;
  for (const auto& [id, info] : m_entries)
    if (info->window == window || info->companion == window) return true;
  return false;
}

void CTrayWindowManager::StoreList() noexcept {
  if (m_heldListKey.empty()) return;
  try {
    std::vector<HWND> windows;
    for (const auto& [id, info] : m_entries) {
      if (info->window != nullptr) windows.push_back(info->window);
      if (info->companion != nullptr) windows.push_back(info->companion);
    }
    StoreHeldWindows(m_heldListKey, windows);
  } catch (...) {
  }
}
