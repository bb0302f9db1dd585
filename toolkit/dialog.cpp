#include "dialog.h"

#include "message_pump.h"
#include "resources.h"

namespace {

HWND TopLevelOf(HWND window) noexcept {
  while (window != nullptr && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0) window = GetParent(window);
  return window;
}

}  // namespace

INT_PTR CALLBACK CDialog::StaticDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // Everything but the first message reaches the object through its
  // subclass; the dialog manager then does its default handling.
  if (message != WM_INITDIALOG) return FALSE;
  auto* self = reinterpret_cast<CDialog*>(lParam);
  if (self == nullptr || !self->SubclassOwned(window)) return TRUE;
  return static_cast<INT_PTR>(Dispatch(self, window, message, wParam, lParam));
}

HWND CDialog::CreateFromTemplate(HWND owner) noexcept {
  return CreateDialogParamA(ResourceModule(), MAKEINTRESOURCEA(m_templateId), owner, &StaticDialogProc,
                            reinterpret_cast<LPARAM>(this));
}

INT_PTR CDialog::DoModal() noexcept {
  if (m_hWnd != nullptr) return -1;
  HWND owner = TopLevelOf(m_parent);
  m_modal = true;
  m_inModalLoop = true;
  m_modalResult = -1;
  if (CreateFromTemplate(owner) == nullptr || m_hWnd == nullptr) {
    m_modal = m_inModalLoop = false;
    return -1;
  }
  const bool disableOwner = owner != nullptr && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  // EndDialog may already have come from OnInitDialog.
  if (m_inModalLoop && !IsWindowVisible(m_hWnd)) ShowWindow(m_hWnd, SW_SHOWNORMAL);
  RunModalLoop();
  // The owner first: the system then hands the activation back to it, not
  // to some other program's window. A hidden owner is no place for it.
  if (disableOwner) EnableWindow(owner, TRUE);
  if (owner != nullptr && IsWindowVisible(owner) && m_hWnd != nullptr && GetActiveWindow() == m_hWnd)
    SetActiveWindow(owner);
  DestroyWindow();
  m_modal = false;
  return m_modalResult;
}

void CDialog::RunModalLoop() noexcept {
  CMessagePump pump;
  MSG msg{};
  while (m_inModalLoop && m_hWnd != nullptr) {
    const CMessagePump::Fetch fetch = pump.Next(&msg);
    if (fetch == CMessagePump::Fetch::message) {
      CMessagePump::Dispatch(&msg);
      continue;
    }
    // The program is ending: the outer loop must see the quit too.
    if (fetch == CMessagePump::Fetch::quit) PostQuitMessage(static_cast<int>(msg.wParam));
    m_modalResult = IDCANCEL;
    break;
  }
  m_inModalLoop = false;
}

bool CDialog::Create(UINT templateId, HWND parent) noexcept {
  if (m_hWnd != nullptr) return false;
  m_templateId = templateId;
  m_parent = parent;
  m_modal = false;
  return CreateFromTemplate(parent) != nullptr && m_hWnd != nullptr;
}

void CDialog::EndDialog(int result) noexcept {
  if (m_modal) {
    m_modalResult = result;
    m_inModalLoop = false;
    return;
  }
  DestroyWindow();
}

BOOL CDialog::OnInitDialog() { return TRUE; }

bool CDialog::OnCommand(WPARAM, LPARAM) { return false; }

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND: {
      LRESULT result = 0;
      if (ReflectChildNotify(message, wParam, lParam, &result)) return result;
      if (OnCommand(wParam, lParam)) return 0;
      // Buttons send BN_CLICKED (0), so do Enter and Esc.
      if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
          OnOK();
          return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
          OnCancel();
          return 0;
        }
      }
      return Default(message, wParam, lParam);
    }
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

bool CDialog::PreTranslateMessage(MSG* msg) {
  // Only the keyboard: Tab, arrows, Enter, Esc and mnemonics.
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return false;
  return IsDialogMessageA(m_hWnd, msg) != FALSE;
}
