// CDialog: a dialog from a template of the program's resources, modal (its
// own message loop, the owner disabled meanwhile) or modeless (its keyboard
// handled by IsDialogMessage from the program's loop). The dialog window is
// subclassed at WM_INITDIALOG, so WindowProc sees its messages like any
// other window's and Default is the dialog manager's handling.
#pragma once

#include <windows.h>

#include "wnd.h"

class CDialog : public CWnd {
 public:
  // For DoModal, or for Create with the same template.
  explicit CDialog(UINT templateId, HWND parent = nullptr) noexcept
      : m_templateId(templateId), m_parent(parent) {}
  CDialog() noexcept = default;

  // Runs the dialog until EndDialog; its result, or -1 when the dialog could
  // not be created.
  INT_PTR DoModal() noexcept;
  // A modeless dialog, shown when its template says WS_VISIBLE.
  bool Create(UINT templateId, HWND parent = nullptr) noexcept;
  // Modal: leaves the loop with `result`. Modeless: destroys the window.
  void EndDialog(int result) noexcept;

 protected:
  // The window that owns the dialog (the top-level window of the parent).
  void SetParent(HWND parent) noexcept { m_parent = parent; }

  // TRUE lets the dialog manager give the focus to the first control.
  virtual BOOL OnInitDialog();
  // A command of a control or of the keyboard (Enter, Esc), after its
  // control's object declined it; true when handled.
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void OnOK();
  virtual void OnCancel();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(MSG* msg) override;

 private:
  static INT_PTR CALLBACK StaticDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  HWND CreateFromTemplate(HWND owner) noexcept;
  void RunModalLoop() noexcept;

  UINT m_templateId = 0;
  HWND m_parent = nullptr;
  bool m_modal = false;
  bool m_inModalLoop = false;
  INT_PTR m_modalResult = -1;
};
