// C3dDialog: the base of the program's dialogs. A background bitmap (loaded
// anew at every erase) stretched over the whole client area, labels and
// check boxes drawn transparently over it, and snapping to the edges of the
// work area while the dialog is moved.
#pragma once

#include <windows.h>

#include "dialog.h"

class C3dDialog : public CDialog {
 public:
  C3dDialog(UINT templateId, HWND parent) noexcept : CDialog(templateId, parent) {}
  C3dDialog() noexcept = default;

  // 0 turns snapping off.
  void SetSnapDistance(int pixels) noexcept { m_snapDistance = pixels; }

  // Where a window at `pos` goes when edges within `distance` of `workArea`
  // stick to it; the size never changes.
  static POINT SnapToWorkArea(const RECT& pos, const RECT& workArea, int distance) noexcept;

 protected:
  // 0: no background bitmap.
  virtual UINT GetBackgroundBitmapId() const { return 0; }
  // 0: no background colour.
  virtual COLORREF GetBackgroundColor() const { return 0; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnWindowPosChanging(WINDOWPOS* pos) noexcept;
  bool EraseBackground(HDC dc) noexcept;
  LRESULT OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam);

  int m_snapDistance = 0;
};
