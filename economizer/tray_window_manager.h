// CTrayWindowManager: the windows held in the tray. Each has an icon of its
// own, owned by the main frame and reporting with the tray callback message;
// a click, the hot key, a report that the window came back, or the end of
// the program shows it again.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr UINT kTrayCallback = 0x800A;  // WM_APP + 10
// The About command that the icon's menu adds to the window's system menu.
inline constexpr UINT kAboutCommand = 57664;
inline constexpr UINT kAboutTextId = 10002;
// How long a window's thread has to answer before it is taken for hung.
inline constexpr UINT kHideTimeoutMs = 2000;

struct CTrayWindowInfo {
  std::string modulePath;
  // 0 for the first window of a module path; one more for every id found
  // taken when this one's was chosen.
  int instance = 0;
  // The reported window when a "TApplication" window stands in for it.
  HWND companion = nullptr;
  // The window acted on first.
  HWND window = nullptr;
};

// The icon id of the first window of `modulePath`: h = h * 33 + c over its
// bytes as signed chars, wrapping.
UINT TrayIconIdOf(const std::string& modulePath) noexcept;
// The tip: "#N: " (N = instance + 1) before the title from the second window
// of a program on, cut to 63 characters.
std::string TrayTipOf(int instance, const std::string& title);
// The visible window of class "TApplication" of `window`'s thread; null when
// there is none.
HWND FindApplicationWindow(HWND window) noexcept;
// Asks the window's thread with WM_NULL first (at most kHideTimeoutMs): a
// hung window is left alone (false). Else ShowWindow(show) and true.
bool HideWindowGuarded(HWND window, int show) noexcept;
// Brings to the foreground the topmost visible top-level window that is not
// a pop-up, if there is one.
void ActivateTopmostWindow() noexcept;

class CTrayWindowManager {
 public:
  using Entries = std::map<UINT, std::unique_ptr<CTrayWindowInfo>>;
  // Shows `menu` at (x, y) owned by `frame`; the chosen command or 0.
  using MenuTracker = std::function<UINT(HMENU menu, int x, int y, HWND frame)>;

  // `heldListKey`: the volatile registry key (under HKEY_CURRENT_USER) that
  // lists the held windows for the next start; empty keeps no list.
  explicit CTrayWindowManager(std::string heldListKey = {});
  CTrayWindowManager(const CTrayWindowManager&) = delete;
  CTrayWindowManager& operator=(const CTrayWindowManager&) = delete;
  // Forgets the entries without touching their windows or icons.
  ~CTrayWindowManager();

  // Hides `window` (with its "TApplication" window) and gives it an icon of
  // `frame`. True when it got an icon and an entry; a window whose icon
  // could not be added is shown again. A window held already, or one more
  // than kMaxHeldWindows, is left alone (false).
  bool HideWindow(const std::string& modulePath, HWND window, HWND frame);
  void RestoreWindow(UINT id, HWND frame, bool activate);
  // The first entry whose reported window is `window`.
  void RestoreWindowByHandle(HWND window, HWND frame, bool activate);
  void RestoreLastWindow(HWND frame);
  void RestoreAllWindows(HWND frame);
  // Adds the icon of every entry again: a shell that restarted ("TaskbarCreated")
  // has lost them, and without them only the last window could be brought
  // back before the program ends.
  void AddIconsAgain(HWND frame);
  // The window's own system menu, with "About Kelvane...", at the cursor;
  // the choice is carried out on the window.
  void ShowWindowMenu(UINT id, HWND frame);

  const Entries& GetEntries() const noexcept { return m_entries; }
  UINT LastId() const noexcept { return m_lastId; }
  // Replaces TrackPopupMenuEx (tests choose from the menu with it).
  void SetMenuTracker(MenuTracker tracker) { m_tracker = std::move(tracker); }

 private:
  bool IsFull() const noexcept;
  // As either window of an entry.
  bool IsHeld(HWND window) const noexcept;
  void StoreList() noexcept;
  // The icon of entry `id`: the program's icon and the window's title.
  // `answered`: the window's thread answered the hide.
  bool AddIcon(UINT id, HWND frame, bool answered);

  Entries m_entries;
  UINT m_lastId = 0;
  std::string m_heldListKey;
  MenuTracker m_tracker;
};
