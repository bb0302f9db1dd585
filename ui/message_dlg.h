// CMessageDlg: the program's own message box over the orange background: the
// product title, the message in red, and flat icon buttons with tooltips.
// Reached through ShowMessageDlg, which runs it modally and returns the
// answer: 1 (OK, or ended any other way, Esc included), 6 (Yes), 7 (No).
#pragma once

#include <windows.h>

#include <string>

#include "handle.h"
#include "skin_button.h"
#include "skin_dialog.h"
#include "skin_label.h"
#include "skin_picture.h"

// The kinds, numbered as the system's message box styles.
constexpr int kMessageInformation = 0;  // MB_OK: "&Ok"
constexpr int kMessageQuestion = 4;     // MB_YESNO: "&Yes" and "&No"

class CMessageDlg : public C3dDialog {
 public:
  // Without a parent the dialog is owned by a hidden window of its own, so
  // it gets no taskbar button and no stranger for an owner.
  CMessageDlg(std::string text, int bitmapId, int kind, HWND parent);
  ~CMessageDlg() override;

  int Result() const noexcept { return m_result; }

 protected:
  UINT GetBackgroundBitmapId() const override;
  BOOL OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetUpButtons();

  std::string m_text;
  int m_bitmapId;
  int m_kind;
  int m_result = 1;
  unique_hcursor m_cursor;
  CDialog m_hiddenOwner;

  CSkinLabel m_title;
  CSkinLabel m_message;
  CSkinPicture m_picture;
  CSkinButton m_ok;
  CSkinButton m_yes;
  CSkinButton m_no;
};

int ShowMessageDlg(const std::string& text, int bitmapId, HWND parent);
int ShowMessageDlg(UINT textId, int bitmapId, HWND parent);
int ShowMessageDlg(const std::string& text, int bitmapId, int kind, HWND parent);
int ShowMessageDlg(UINT textId, int bitmapId, int kind, HWND parent);
