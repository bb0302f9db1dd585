/*
 * Creates frame windows of one private window class and runs the command-update pass on their
 * popup menus. LoadFrame fills a CREATESTRUCTA, lets PreCreateWindow edit it, registers the class
 * on first use, then creates the window with the object as its creation parameter, so that
 * StaticWindowProc attaches the object at WM_NCCREATE. WindowProc catches WM_INITMENUPOPUP of
 * application menus and asks OnUpdateCommand about each command item before the base procedure
 * handles the message.
 */
#include "frame_wnd.h"

#include <string>

#include "resources.h"

namespace {

constexpr char kClassName[] = "KvFrameWnd";

bool RegisterFrameClass(HINSTANCE instance, WNDPROC procedure) noexcept {
  WNDCLASSA existing;
  // Registration happens once per module; later frames find the class and keep its first window
  // procedure.
  if (GetClassInfoA(instance, kClassName, &existing)) return true;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // A system colour index plus one stands for that colour's brush, as window classes accept.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

bool CFrameWnd::LoadFrame(UINT resourceId, DWORD style, HWND parent) noexcept {
  try {
    HINSTANCE instance = ResourceModule();
    const std::string title = LoadResourceString(resourceId);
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
                                  cs.hwndParent, cs.hMenu, cs.hInstance, static_cast<CWnd*>(this));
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

bool CFrameWnd::PreCreateWindow(CREATESTRUCTA&) { return true; }

std::optional<bool> CFrameWnd::OnUpdateCommand(UINT) { return std::nullopt; }

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window menu is the system's own business.
  if (message == WM_INITMENUPOPUP && HIWORD(lParam) == 0) UpdateMenuCommands(reinterpret_cast<HMENU>(wParam));
  return CWnd::WindowProc(message, wParam, lParam);
}

void CFrameWnd::UpdateMenuCommands(HMENU popup) noexcept {
  const int count = GetMenuItemCount(popup);
  for (int position = 0; position < count; ++position) {
    const UINT id = GetMenuItemID(popup, position);
    // Separators (0) and submenus (-1) are no commands.
    if (id == 0 || id == static_cast<UINT>(-1)) continue;
    std::optional<bool> enabled;
    try {
      enabled = OnUpdateCommand(id);
    } catch (...) {
      // An item whose handler throws keeps its state, and the pass goes on with the next item.
      continue;
    }
    // Items are addressed by position, so the item at hand changes even when other items share its
    // id.
    if (enabled) EnableMenuItem(popup, static_cast<UINT>(position), MF_BYPOSITION | (*enabled ? MF_ENABLED : MF_GRAYED));
  }
}

void CFrameWnd::PostNcDestroy() noexcept {
  // PostQuitMessage(0) makes the thread's loop receive WM_QUIT with exit code 0.
  if (m_endsMessageLoop) PostQuitMessage(0);
}
