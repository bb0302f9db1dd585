/*
 * Creates a tooltip control owned by a given window and sends it TTM_ messages for tools, texts,
 * colours, delays and relayed mouse messages. Create subclasses the new window as owned, so the
 * object's destructor or WM_NCDESTROY ends the link. The other methods do nothing without a
 * window; AddTool then answers false.
 */
#include "tool_tip.h"

#include <commctrl.h>

namespace {

// The first version's size: every comctl32 since Windows 95 reads it, and
// nothing here needs the later fields.
TTTOOLINFOA ToolInfo(HWND tool, UINT id) noexcept {
  // Zeroed, so uFlags is 0: uId is an id and the tool is found by `hwnd` and its rectangle, not by
  // a window handle in uId.
  TTTOOLINFOA info{};
  info.cbSize = TTTOOLINFOA_V1_SIZE;
  info.hwnd = tool;
  info.uId = id;
  return info;
}

}  // namespace

bool CToolTipCtrl::Create(HWND owner) noexcept {
  // A second Create keeps the existing window and reports success.
  if (m_hWnd != nullptr) return true;
  // TTS_ALWAYSTIP shows tips even while the owner is inactive.
  HWND window = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) return false;
  // Attached so that its destruction with the owner is noticed.
  if (!SubclassOwned(window)) {
    ::DestroyWindow(window);
    return false;
  }
  return true;
}

bool CToolTipCtrl::AddTool(HWND tool, const char* text, const RECT& rect, UINT id) noexcept {
  if (m_hWnd == nullptr) return false;
  TTTOOLINFOA info = ToolInfo(tool, id);
  info.rect = rect;
  // The field is not const in the struct; the control only reads the text.
  info.lpszText = const_cast<char*>(text);
  return SendMessageA(m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)) != FALSE;
}

void CToolTipCtrl::UpdateTipText(const char* text, HWND tool, UINT id) noexcept {
  if (m_hWnd == nullptr) return;
  TTTOOLINFOA info = ToolInfo(tool, id);
  info.lpszText = const_cast<char*>(text);
  SendMessageA(m_hWnd, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::Activate(bool active) noexcept {
  if (m_hWnd != nullptr) SendMessageA(m_hWnd, TTM_ACTIVATE, active ? TRUE : FALSE, 0);
}

void CToolTipCtrl::SetTipTextColor(COLORREF colour) noexcept {
  if (m_hWnd != nullptr) SendMessageA(m_hWnd, TTM_SETTIPTEXTCOLOR, colour, 0);
}

void CToolTipCtrl::SetTipBkColor(COLORREF colour) noexcept {
  if (m_hWnd != nullptr) SendMessageA(m_hWnd, TTM_SETTIPBKCOLOR, colour, 0);
}

void CToolTipCtrl::SetDelayTime(DWORD which, int milliseconds) noexcept {
  // TTM_SETDELAYTIME reads the time from the low word of lParam.
  if (m_hWnd != nullptr) SendMessageA(m_hWnd, TTM_SETDELAYTIME, which, MAKELPARAM(milliseconds, 0));
}

void CToolTipCtrl::RelayEvent(MSG* msg) noexcept {
  // The tooltip decides from the relayed mouse message when to show or hide a tip, so it must see
  // it before the message is dispatched.
  if (m_hWnd != nullptr) SendMessageA(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}
