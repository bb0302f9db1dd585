#include "frame_wnd.h"

#include <string>

#include "resource_string.h"

namespace {

constexpr char kClassName[] = "KvFrameWnd";

// The object pointer lives in the window's own extra bytes: GWL_USERDATA
// belongs to whoever else wants it.
constexpr int kObjectSlot = 0;

bool RegisterFrameClass(HINSTANCE instance, WNDPROC procedure) noexcept {
  WNDCLASSA existing;
  if (GetClassInfoA(instance, kClassName, &existing)) return true;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

CFrameWnd::~CFrameWnd() {
  if (m_hWnd == nullptr) return;
  HWND window = m_hWnd;
  Detach();
  ::DestroyWindow(window);
}

bool CFrameWnd::LoadFrame(UINT resourceId, DWORD style, HWND parent) noexcept {
  try {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const std::string title = ResourceString(instance, resourceId);
    CREATESTRUCTA cs{};
    cs.hInstance = instance;
    cs.hwndParent = parent;
    cs.style = style;
    cs.x = CW_USEDEFAULT;
    cs.y = CW_USEDEFAULT;
    cs.cx = CW_USEDEFAULT;
    cs.cy = CW_USEDEFAULT;
    cs.lpszName = title.c_str();
    cs.lpszClass = kClassName;
    if (!PreCreateWindow(cs)) return false;
    if (!RegisterFrameClass(instance, StaticWindowProc)) return false;
    HWND window = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, this);
    if (window == nullptr) return false;
    // A shared icon: the system frees it with the module.
    if (HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(resourceId))) {
      SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    }
    return true;
  } catch (...) {
    return false;
  }
}

void CFrameWnd::DestroyWindow() noexcept {
  if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

bool CFrameWnd::PreCreateWindow(CREATESTRUCTA&) { return true; }

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return Default(message, wParam, lParam);
}

LRESULT CFrameWnd::Default(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

void CFrameWnd::Detach() noexcept {
  SetWindowLongPtrA(m_hWnd, kObjectSlot, 0);
  m_hWnd = nullptr;
}

LRESULT CALLBACK CFrameWnd::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) have no object yet.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<CFrameWnd*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->m_hWnd = window;
    SetWindowLongPtrA(window, kObjectSlot, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<CFrameWnd*>(GetWindowLongPtrA(window, kObjectSlot));
  if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  LRESULT result = 0;
  try {
    result = self->WindowProc(message, wParam, lParam);
  } catch (...) {
    // MinGW's DWARF unwinding cannot cross the system's frames: the message
    // fails here instead (creation included: WM_NCCREATE 0, WM_CREATE -1).
    result = message == WM_CREATE ? -1 : 0;
  }
  if (message == WM_NCDESTROY) {
    const bool endsLoop = self->m_endsMessageLoop;
    self->Detach();
    if (endsLoop) PostQuitMessage(0);
  }
  return result;
}
