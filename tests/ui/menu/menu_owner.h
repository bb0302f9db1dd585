// The owner window of the menu tests: a hidden frame that hands the
// owner-drawn items of its popup to the menu, as the main frame does, greys
// the commands it is told to through the command-update pass, logs every
// measure and draw, and runs a script of steps while the popup is open.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "frame_wnd.h"
#include "menu.h"
#include "resource.h"

namespace menu_test {

struct MeasureRecord {
  UINT id;
  ULONG_PTR data;
  UINT width;
  UINT height;
  LARGE_INTEGER start, done;  // around the menu's MeasureItem
};

struct DrawRecord {
  UINT id;
  ULONG_PTR data;
  RECT rect;    // as given, in the device context's coordinates
  UINT state;
  POINT origin;  // the device context's origin on the screen
  LARGE_INTEGER start, done;  // around the menu's DrawItem
};

// One step while the popup is open, run once the menu is idle (and drawn):
// true moves on to the next step, false runs this one again at the next
// idle. After the last step the popup is closed.
using MenuStep = std::function<bool(HWND menuWindow)>;

class CMenuOwner : public CFrameWnd {
 public:
  bool Create() { return LoadFrame(IDR_MAINFRAME, WS_OVERLAPPED); }

  std::set<UINT> greyed{ID_RESTORE_DESKTOP};
  std::vector<MeasureRecord> measures;
  std::vector<DrawRecord> draws;
  // When the popup was asked for, and when it was first idle.
  LARGE_INTEGER tracked{};
  LARGE_INTEGER firstIdle{};
  bool timedOut = false;
  // The popup's window at its first idle.
  HWND menuWindow = nullptr;

  // Opens `menu` at `at` (foreground first, then TrackPopupMenu with this
  // window as owner), runs `steps` and closes the popup after the last one,
  // or after timeoutMs. settleMs: how long the menu must have been idle
  // before a step runs (0: at once). `open`, when given, opens the popup
  // instead, after the cursor was put at `at`. The records are cleared
  // first. The command chosen, or 0.
  UINT Track(CMenu& menu, POINT at, std::vector<MenuStep> steps, DWORD settleMs = 150, DWORD timeoutMs = 20000,
             const std::function<void()>& open = {}) {
    measures.clear();
    draws.clear();
    tracked = {};
    firstIdle = {};
    timedOut = false;
    menuWindow = nullptr;
    m_menu = &menu;
    m_steps = std::move(steps);
    m_next = 0;
    m_settleMs = settleMs;
    m_stepScheduled = false;
    SetTimer(m_hWnd, kWatchdogTimer, timeoutMs, nullptr);
    UINT chosen = 0;
    if (open) {
      SetCursorPos(at.x, at.y);
      QueryPerformanceCounter(&tracked);
      open();
    } else {
      SetForegroundWindow(m_hWnd);
      QueryPerformanceCounter(&tracked);
      chosen = static_cast<UINT>(
          TrackPopupMenu(menu.GetSafeHmenu(), TPM_LEFTALIGN | TPM_RETURNCMD, at.x, at.y, 0, m_hWnd, nullptr));
    }
    KillTimer(m_hWnd, kWatchdogTimer);
    KillTimer(m_hWnd, kStepTimer);
    PostMessageA(m_hWnd, WM_NULL, 0, 0);
    m_menu = nullptr;
    return chosen;
  }

  // The latest draw of the item whose data is `data`; null if never drawn.
  const DrawRecord* LastDraw(ULONG_PTR data) const {
    for (auto it = draws.rbegin(); it != draws.rend(); ++it)
      if (it->data == data) return &*it;
    return nullptr;
  }
  template <class T>
  const DrawRecord* LastDraw(const T* data) const {
    return LastDraw(reinterpret_cast<ULONG_PTR>(data));
  }
  // The command whose latest draw is selected; 0 for none.
  UINT Selected() const {
    std::set<ULONG_PTR> seen;
    for (auto it = draws.rbegin(); it != draws.rend(); ++it) {
      if (!seen.insert(it->data).second) continue;
      if (it->state & ODS_SELECTED) return it->id;
    }
    return 0;
  }

 protected:
  std::optional<bool> OnUpdateCommand(UINT id) override {
    if (greyed.count(id) != 0) return false;
    return std::nullopt;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measure->CtlType != ODT_MENU || m_menu == nullptr) break;
        LARGE_INTEGER start, done;
        QueryPerformanceCounter(&start);
        m_menu->MeasureItem(measure);
        QueryPerformanceCounter(&done);
        measures.push_back({measure->itemID, measure->itemData, measure->itemWidth, measure->itemHeight, start, done});
        return TRUE;
      }
      case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (draw->CtlType != ODT_MENU || m_menu == nullptr) break;
        DrawRecord record{draw->itemID, draw->itemData, draw->rcItem, draw->itemState, {}, {}, {}};
        GetDCOrgEx(draw->hDC, &record.origin);
        QueryPerformanceCounter(&record.start);
        m_menu->DrawItem(draw);
        QueryPerformanceCounter(&record.done);
        draws.push_back(record);
        return TRUE;
      }
      case WM_ENTERIDLE:
        if (wParam != MSGF_MENU || m_menu == nullptr) break;
        if (firstIdle.QuadPart == 0) QueryPerformanceCounter(&firstIdle);
        m_menuWindow = reinterpret_cast<HWND>(lParam);
        if (menuWindow == nullptr) menuWindow = m_menuWindow;
        if (m_settleMs == 0) {
          RunStep();
        } else if (!m_stepScheduled) {
          m_stepScheduled = true;
          SetTimer(m_hWnd, kStepTimer, m_settleMs, nullptr);
        }
        return 0;
      case WM_TIMER:
        if (wParam == kStepTimer) {
          KillTimer(m_hWnd, kStepTimer);
          m_stepScheduled = false;
          RunStep();
          return 0;
        }
        if (wParam == kWatchdogTimer) {
          KillTimer(m_hWnd, kWatchdogTimer);
          timedOut = true;
          EndMenu();
          return 0;
        }
        break;
      default:
        break;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }

 private:
  static constexpr UINT_PTR kStepTimer = 1;
  static constexpr UINT_PTR kWatchdogTimer = 2;

  void RunStep() {
    if (m_next < m_steps.size() && m_steps[m_next](m_menuWindow)) ++m_next;
    if (m_next >= m_steps.size()) {
      EndMenu();
      return;
    }
    // The menu's loop sends WM_ENTERIDLE again only after a message that is
    // not a timer's: one for the next step.
    PostMessageA(m_hWnd, WM_NULL, 0, 0);
  }

  CMenu* m_menu = nullptr;
  std::vector<MenuStep> m_steps;
  size_t m_next = 0;
  DWORD m_settleMs = 0;
  bool m_stepScheduled = false;
  HWND m_menuWindow = nullptr;
};

}  // namespace menu_test
