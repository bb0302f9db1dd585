#include "wnd.h"

namespace {

// One property names the object of every window; a string property works on
// every system without an atom of our own.
constexpr char kObjectProperty[] = "KvWndObject";

}  // namespace

CWnd::~CWnd() {
  if (m_hWnd == nullptr) return;
  const bool owned = m_owned;
  HWND window = m_subclassed ? UnsubclassWindow() : m_hWnd;
  Detach();
  if (owned) ::DestroyWindow(window);
}

CWnd* CWnd::FromHandlePermanent(HWND window) noexcept {
  if (window == nullptr) return nullptr;
  return static_cast<CWnd*>(GetPropA(window, kObjectProperty));
}

bool CWnd::Attach(HWND window, WNDPROC superProc) noexcept {
  if (window == nullptr || m_hWnd != nullptr || FromHandlePermanent(window) != nullptr) return false;
  if (!SetPropA(window, kObjectProperty, this)) return false;
  m_hWnd = window;
  m_superProc = superProc;
  return true;
}

void CWnd::Detach() noexcept {
  if (m_hWnd == nullptr) return;
  RemovePropA(m_hWnd, kObjectProperty);
  m_hWnd = nullptr;
  m_superProc = nullptr;
  m_subclassed = false;
  m_owned = false;
}

void CWnd::AttachCreated(HWND window, WNDPROC superProc) noexcept {
  if (Attach(window, superProc)) m_owned = true;
}

bool CWnd::SubclassOwned(HWND window) noexcept {
  if (!SubclassWindow(window)) return false;
  m_owned = true;
  return true;
}

bool CWnd::SubclassWindow(HWND window) noexcept {
  if (window == nullptr || !IsWindow(window)) return false;
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  if (previous == nullptr || !Attach(window, previous)) return false;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StaticWindowProc));
  m_subclassed = true;
  return true;
}

bool CWnd::SubclassDlgItem(int id, HWND parent) noexcept { return SubclassWindow(GetDlgItem(parent, id)); }

HWND CWnd::UnsubclassWindow() noexcept {
  HWND window = m_hWnd;
  if (window == nullptr || !m_subclassed) return nullptr;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
  Detach();
  return window;
}

void CWnd::DestroyWindow() noexcept {
  if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

bool CWnd::WalkPreTranslateTree(MSG* msg) noexcept {
  for (HWND window = msg->hwnd; window != nullptr; window = GetParent(window)) {
    if (CWnd* object = FromHandlePermanent(window)) {
      try {
        if (object->PreTranslateMessage(msg)) return true;
      } catch (...) {
      }
    }
    // A top-level window's "parent" is its owner: the walk ends there.
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return false;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (ReflectChildNotify(message, wParam, lParam, &result)) return result;
  return Default(message, wParam, lParam);
}

bool CWnd::PreTranslateMessage(MSG*) { return false; }

bool CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

LRESULT CWnd::Default(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (m_superProc == nullptr) return DefWindowProcA(m_hWnd, message, wParam, lParam);
  return CallWindowProcA(m_superProc, m_hWnd, message, wParam, lParam);
}

bool CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) noexcept {
  HWND child = nullptr;
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // A menu's item names a menu, not a window.
      if (item == nullptr || item->CtlType == ODT_MENU) return false;
      child = item->hwndItem;
      break;
    }
    case WM_MEASUREITEM: {
      const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      if (item == nullptr || item->CtlType == ODT_MENU) return false;
      child = GetDlgItem(m_hWnd, static_cast<int>(item->CtlID));
      break;
    }
    case WM_COMMAND:
      // Menus and accelerators send no window.
      child = reinterpret_cast<HWND>(lParam);
      break;
    default:
      if (!IsCtlColorMessage(message)) return false;
      child = reinterpret_cast<HWND>(lParam);
      break;
  }
  CWnd* object = FromHandlePermanent(child);
  if (object == nullptr || object == this) return false;
  try {
    return object->OnChildNotify(message, wParam, lParam, result);
  } catch (...) {
    return false;
  }
}

LRESULT CWnd::Dispatch(CWnd* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  LRESULT result = 0;
  try {
    result = self->WindowProc(message, wParam, lParam);
  } catch (...) {
    // MinGW's DWARF unwinding cannot cross the system's frames: the message
    // fails here instead (creation included: WM_CREATE answers -1).
    result = message == WM_CREATE ? -1 : 0;
  }
  if (message == WM_NCDESTROY) {
    // The window is gone: a subclassed control's object forgets it, so its
    // destructor has nothing to undo; a created window's object likewise.
    if (self->m_hWnd == window) {
      if (self->m_subclassed) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->m_superProc));
      }
      self->Detach();
    }
    self->PostNcDestroy();
  }
  return result;
}

LRESULT CALLBACK CWnd::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // A window of one of our classes meets its object at WM_NCCREATE; the
  // messages before it (WM_GETMINMAXINFO) have none yet.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<CWnd*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    if (self != nullptr && FromHandlePermanent(window) == nullptr) self->AttachCreated(window, nullptr);
  }
  CWnd* self = FromHandlePermanent(window);
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return Dispatch(self, window, message, wParam, lParam);
}
