// CFrameWnd: a top-level window owned by a C++ object. The object is attached
// at WM_NCCREATE and detached at WM_NCDESTROY; in between every message goes
// to WindowProc, and nothing thrown there reaches the window manager.
#pragma once

#include <windows.h>

// The toolkit's "add the document name to the title" frame flag. There are
// no documents here; it is kept because callers rely on the style numbers.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd {
 public:
  CFrameWnd() noexcept = default;
  CFrameWnd(const CFrameWnd&) = delete;
  CFrameWnd& operator=(const CFrameWnd&) = delete;
  // Destroys the window quietly (without this object's handlers) if it still
  // exists: a derived frame that must see its own WM_DESTROY calls
  // DestroyWindow in its destructor.
  virtual ~CFrameWnd();

  // Creates the window, not shown: its text is the string resource
  // `resourceId`, its icon the icon resource of that id (when one exists),
  // its style `style` as PreCreateWindow leaves it. False when the window was
  // not created, also when WM_CREATE answered -1.
  bool LoadFrame(UINT resourceId, DWORD style, HWND parent = nullptr) noexcept;

  // Null before creation and after destruction.
  HWND GetSafeHwnd() const noexcept { return m_hWnd; }
  void DestroyWindow() noexcept;

  // When this window is destroyed the thread's message loop ends.
  void SetEndsMessageLoop(bool ends) noexcept { m_endsMessageLoop = ends; }

 protected:
  // May change the creation parameters; false cancels the creation.
  virtual bool PreCreateWindow(CREATESTRUCTA& cs);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The system's default handling of the message.
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  void Detach() noexcept;

  HWND m_hWnd = nullptr;
  bool m_endsMessageLoop = false;
};
