// Device contexts that give themselves back, and objects selected into a
// device context for one scope.
#pragma once

#include <windows.h>

#include <utility>

// GetDC / ReleaseDC of one window (null: the screen).
class CClientDC {
 public:
  explicit CClientDC(HWND window) noexcept : m_window(window), m_dc(GetDC(window)) {}
  ~CClientDC() {
    if (m_dc != nullptr) ReleaseDC(m_window, m_dc);
  }
  CClientDC(const CClientDC&) = delete;
  CClientDC& operator=(const CClientDC&) = delete;
  HDC get() const noexcept { return m_dc; }
  explicit operator bool() const noexcept { return m_dc != nullptr; }

 private:
  HWND m_window;
  HDC m_dc;
};

// BeginPaint / EndPaint of a WM_PAINT.
class CPaintDC {
 public:
  explicit CPaintDC(HWND window) noexcept : m_window(window) { m_dc = BeginPaint(window, &m_paint); }
  ~CPaintDC() { EndPaint(m_window, &m_paint); }
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;
  HDC get() const noexcept { return m_dc; }
  const PAINTSTRUCT& paint() const noexcept { return m_paint; }

 private:
  HWND m_window;
  HDC m_dc = nullptr;
  PAINTSTRUCT m_paint{};
};

// Selects a GDI object for one scope and puts the previous one back: an
// object must never be deleted while a device context holds it.
class CSelectObject {
 public:
  CSelectObject(HDC dc, HGDIOBJ object) noexcept
      : m_dc(dc), m_previous(object != nullptr ? SelectObject(dc, object) : nullptr) {}
  ~CSelectObject() {
    if (m_previous != nullptr && m_previous != HGDI_ERROR) SelectObject(m_dc, m_previous);
  }
  CSelectObject(const CSelectObject&) = delete;
  CSelectObject& operator=(const CSelectObject&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_previous;
};

// SaveDC / RestoreDC: modes, colours, origins and selections of one scope.
class CSavedDC {
 public:
  explicit CSavedDC(HDC dc) noexcept : m_dc(dc), m_state(SaveDC(dc)) {}
  ~CSavedDC() {
    if (m_state != 0) RestoreDC(m_dc, m_state);
  }
  CSavedDC(const CSavedDC&) = delete;
  CSavedDC& operator=(const CSavedDC&) = delete;

 private:
  HDC m_dc;
  int m_state;
};
