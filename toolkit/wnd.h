// CWnd: the one base of every window the program drives from C++: frames and
// dialogs it creates, and controls of a dialog template it attaches to by
// subclassing. The object is found from its window by a window property, so
// the window's own extra bytes and user data stay free for their class.
#pragma once

#include <windows.h>

// WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC: a child asks for its colours.
constexpr bool IsCtlColorMessage(UINT message) noexcept {
  return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

class CWnd {
 public:
  CWnd() noexcept = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // A window this object created is destroyed quietly (without this
  // object's handlers); a subclassed control gets its own procedure back and
  // stays with its dialog.
  virtual ~CWnd();

  // Null before creation or attachment and after destruction.
  HWND GetSafeHwnd() const noexcept { return m_hWnd; }
  // The object attached to `window`, if any.
  static CWnd* FromHandlePermanent(HWND window) noexcept;

  // Attaches this object to a window made elsewhere: from now on its
  // messages reach WindowProc, and Default hands them to its own procedure.
  bool SubclassWindow(HWND window) noexcept;
  bool SubclassDlgItem(int id, HWND parent) noexcept;
  // Detaches and gives the window its own procedure back.
  HWND UnsubclassWindow() noexcept;

  void DestroyWindow() noexcept;

  // Offers a message fetched by a message loop to the objects of its window
  // and of that window's parents, innermost first; true when one took it
  // (it must then not be dispatched).
  static bool WalkPreTranslateTree(MSG* msg) noexcept;

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // A fetched message for this window or one of its children, before it is
  // dispatched; true takes it.
  virtual bool PreTranslateMessage(MSG* msg);
  // A message the parent received about this control (WM_CTLCOLOR*,
  // WM_DRAWITEM, WM_MEASUREITEM, WM_COMMAND): true when handled, with the
  // parent's answer in *result.
  virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The window's own handling of the message (its class, or the procedure it
  // had before it was subclassed).
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  // Hands a message about a child to the child's object; WindowProc does
  // this before Default.
  bool ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) noexcept;

  // After the window's last message (WM_NCDESTROY); the object is detached.
  virtual void PostNcDestroy() noexcept {}

  // For windows this object made: attached by our own class's procedure
  // (AttachCreated) or by subclassing (SubclassOwned). The object owns the
  // window from here on and destroys it when it goes first.
  void AttachCreated(HWND window, WNDPROC superProc) noexcept;
  bool SubclassOwned(HWND window) noexcept;
  // Runs WindowProc for one message; nothing thrown leaves it.
  static LRESULT Dispatch(CWnd* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  HWND m_hWnd = nullptr;

 private:
  bool Attach(HWND window, WNDPROC superProc) noexcept;
  void Detach() noexcept;

  WNDPROC m_superProc = nullptr;
  // Our procedure replaced the window's own.
  bool m_subclassed = false;
  // The window is this object's to destroy.
  bool m_owned = false;
};
