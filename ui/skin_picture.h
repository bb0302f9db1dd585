// CSkinPicture: a static control that shows a bitmap stretched over its
// whole area, with its text (if any) drawn over it.
#pragma once

#include <windows.h>

#include <string>

#include "handle.h"
#include "wnd.h"

class CSkinPicture : public CWnd {
 public:
  CSkinPicture() noexcept = default;

  // Attaches and makes the control owner-drawn.
  bool Attach(int id, HWND dialog) noexcept;

  // Loaded with the system's 3-D colours mapped in; false when the bitmap
  // does not exist (the picture then shows its background colour).
  bool LoadBitmap(UINT id, bool colourKey = false) noexcept;
  bool LoadBitmap(const char* name, bool colourKey = false);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  bool Reload() noexcept;
  void EraseBackground(HDC dc) noexcept;
  void DrawText(const DRAWITEMSTRUCT& item) noexcept;

  unique_hbitmap m_bitmap;
  BITMAP m_info{};
  int m_resourceId = -1;  // -1: loaded by name
  std::string m_resourceName;
  bool m_colourKey = false;
  COLORREF m_backColour = RGB(0, 0, 0);
};
