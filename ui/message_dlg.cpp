/*
 * Runs the program's skinned message box. The constructor stores the text, picture and kind;
 * OnInitDialog styles the title, message, picture and buttons; a click on OK, Yes or No ends the
 * dialog with that id as its result. ShowMessageDlg builds the dialog on the stack, runs DoModal
 * and then reads Result, so the answer is still in the object after its window is gone. The window
 * procedure plays the caption animation when the dialog is shown and when it is destroyed, and
 * supplies the arrow cursor over the dialog's own surface.
 */
#include "message_dlg.h"

#include "button_preset.h"
#include "resource.h"
#include "resources.h"

namespace {

constexpr COLORREF kTitleColour = RGB(0, 118, 157);
constexpr COLORREF kMessageColour = RGB(255, 0, 0);

void AnimateCaption(HWND window, const RECT& from, const RECT& to) noexcept {
  DrawAnimatedRects(window, IDANI_CAPTION, &from, &to);
}

}  // namespace

CMessageDlg::CMessageDlg(std::string text, int bitmapId, int kind, HWND parent)
    : C3dDialog(IDD_MESSAGE, parent), m_text(std::move(text)), m_bitmapId(bitmapId), m_kind(kind) {
  SetSnapDistance(0);
  // With no parent, a hidden dialog is created and made the owner; if creating it fails, the
  // dialog simply has no owner.
  if (parent == nullptr && m_hiddenOwner.Create(IDD_HIDDEN_OWNER, nullptr)) {
    ShowWindow(m_hiddenOwner.GetSafeHwnd(), SW_HIDE);
    SetParent(m_hiddenOwner.GetSafeHwnd());
  }
}

CMessageDlg::~CMessageDlg() {
  // The dialog's own window goes first; its owner after it.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  m_hiddenOwner.DestroyWindow();
}

UINT CMessageDlg::GetBackgroundBitmapId() const { return IDB_BACKGROUND; }

// For kinds other than information and question, all three buttons stay visible and unstyled, and
// none of them is given the focus.
void CMessageDlg::SetUpButtons() {
  m_ok.Attach(IDOK, m_hWnd);
  m_yes.Attach(IDYES, m_hWnd);
  m_no.Attach(IDNO, m_hWnd);
  if (m_kind == kMessageInformation) {
    ShowWindow(m_yes.GetSafeHwnd(), SW_HIDE);
    ShowWindow(m_no.GetSafeHwnd(), SW_HIDE);
    ApplyDialogButtonPreset(m_ok, IDS_MESSAGE_OK_TIP, IDI_TICK);
    // WM_NEXTDLGCTL with lParam TRUE takes wParam as the control to focus.
    SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_ok.GetSafeHwnd()), TRUE);
  } else if (m_kind == kMessageQuestion) {
    ShowWindow(m_ok.GetSafeHwnd(), SW_HIDE);
    ApplyDialogButtonPreset(m_yes, IDS_MESSAGE_YES_TIP, IDI_TICK);
    SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_yes.GetSafeHwnd()), TRUE);
    ApplyDialogButtonPreset(m_no, IDS_MESSAGE_NO_TIP, IDI_CROSS);
  }
}

BOOL CMessageDlg::OnInitDialog() {
  C3dDialog::OnInitDialog();
  SetUpButtons();

  m_title.Attach(IDC_MESSAGE_TITLE, m_hWnd);
  const std::string title = LoadResourceString(IDS_PRODUCT_TITLE);
  m_title.SetText(title.c_str());
  m_title.SetFontName("Arial").SetFontSize(18).SetFontItalic(true).SetFontBold(true).SetTextColor(kTitleColour)
      .SetTransparent(true);

  m_message.Attach(IDC_MESSAGE_TEXT, m_hWnd);
  m_message.SetText(m_text.c_str());
  m_message.SetFontName("Arial").SetFontSize(10).SetFontItalic(false).SetFontBold(true)
      .SetTextColor(kMessageColour).SetTransparent(true);

  m_picture.Attach(IDC_MESSAGE_PICTURE, m_hWnd);
  // A picture that cannot be loaded is left out rather than shown as a
  // black box.
  if (m_bitmapId == 0 || !m_picture.LoadBitmap(static_cast<UINT>(m_bitmapId)))
    ShowWindow(m_picture.GetSafeHwnd(), SW_HIDE);

  m_cursor = LoadCursorResource(IDC_KV_ARROW);
  // The focus went to a button already (or, for another kind, nowhere).
  return FALSE;
}

bool CMessageDlg::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  // Only clicks from the three answer buttons count; any other command goes on to the base
  // handling. m_result stays 1 unless one of them is clicked, so closing any other way reads as
  // OK, whose id IDOK is 1.
  if (HIWORD(wParam) != BN_CLICKED || (id != IDOK && id != IDYES && id != IDNO)) return false;
  OnOK();
  m_result = id;
  return true;
}

LRESULT CMessageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      // wParam names the window under the pointer, so child controls keep their own cursors, the
      // skin buttons' hand among them.
      if (m_cursor && reinterpret_cast<HWND>(wParam) == m_hWnd) {
        SetCursor(m_cursor.get());
        return TRUE;
      }
      break;
    case WM_SHOWWINDOW:
      // Shown by us, not along with a parent or by the system.
      if (wParam != FALSE && lParam == 0) {
        RECT window;
        GetWindowRect(m_hWnd, &window);
        // The caption animation grows from an empty rectangle at the screen origin out to the
        // window's rectangle.
        AnimateCaption(m_hWnd, RECT{0, 0, 0, 0}, window);
      }
      break;
    case WM_DESTROY: {
      RECT window;
      GetWindowRect(m_hWnd, &window);
      // The window is hidden before the shrinking animation so it is not left drawn behind it. The
      // cursor is released only after the base class has handled the destroy.
      ShowWindow(m_hWnd, SW_HIDE);
      AnimateCaption(m_hWnd, window, RECT{0, 0, 0, 0});
      const LRESULT result = C3dDialog::WindowProc(message, wParam, lParam);
      m_cursor.reset();
      return result;
    }
    default:
      break;
  }
  return C3dDialog::WindowProc(message, wParam, lParam);
}

int ShowMessageDlg(const std::string& text, int bitmapId, HWND parent) {
  // Both short forms show the information kind, with OK as the only button.
  return ShowMessageDlg(text, bitmapId, kMessageInformation, parent);
}

int ShowMessageDlg(UINT textId, int bitmapId, HWND parent) {
  return ShowMessageDlg(textId, bitmapId, kMessageInformation, parent);
}

int ShowMessageDlg(const std::string& text, int bitmapId, int kind, HWND parent) {
  CMessageDlg dialog(text, bitmapId, kind, parent);
  dialog.DoModal();
  return dialog.Result();
}

int ShowMessageDlg(UINT textId, int bitmapId, int kind, HWND parent) {
  // The text is loaded from the string table first, then shown like a literal message.
  return ShowMessageDlg(LoadResourceString(textId), bitmapId, kind, parent);
}
