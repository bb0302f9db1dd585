#include "filters.h"

namespace brindle {

namespace {
bool IsDown(int key) noexcept { return (GetKeyState(key) & 0x8000) != 0; }
}  // namespace

bool IsReadable(const void* p, SIZE_T size) noexcept {
  const auto* at = static_cast<const BYTE*>(p);
  while (size > 0) {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(at, &info, sizeof info) != sizeof info || info.State != MEM_COMMIT) return false;
    constexpr DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                               PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if (!(info.Protect & readable) || (info.Protect & PAGE_GUARD)) return false;
    const SIZE_T left = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize - at;
    if (left >= size) return true;
    at += left;
    size -= left;
  }
  return true;
}

bool IsMinimizableTopLevel(HWND window) noexcept {
  return IsWindowVisible(window) && GetParent(window) == nullptr &&
         (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_MINIMIZEBOX) != 0;
}

// The hooks see every message of every application: the checks on the
// message itself come before any call into the system, which changes no
// result (all the window queries are free of side effects).

HWND GetMessageTarget(int code, WPARAM removal, const MSG* msg) noexcept {
  if (code != HC_ACTION || removal == 0 || msg == nullptr || msg->hwnd == nullptr) return nullptr;
  // Reported on the release, not the press: the press may still be dragged off.
  if (msg->message != WM_NCRBUTTONUP || msg->wParam != HTMINBUTTON) return nullptr;
  return IsMinimizableTopLevel(msg->hwnd) ? msg->hwnd : nullptr;
}

HWND CallWndProcTarget(int code, WPARAM sentByThisThread, const CWPSTRUCT* call,
                       HWND notifyWindow) noexcept {
  if (code != HC_ACTION || sentByThisThread != 0 || call == nullptr || call->hwnd == nullptr)
    return nullptr;
  if (call->message != WM_WINDOWPOSCHANGED) return nullptr;
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
  if (pos == nullptr || !IsReadable(pos, sizeof *pos) || !IsReportablePosChange(pos)) return nullptr;
  HWND window = call->hwnd;
  if (window == notifyWindow || !IsWindow(window) || !IsWindowVisible(window) ||
      GetParent(window) != nullptr)
    return nullptr;
  return window;
}

HWND KeyboardTarget(int code, WPARAM key, LPARAM keyInfo) noexcept {
  if (code != HC_ACTION || key != VK_RETURN || !IsFirstKeyDown(keyInfo)) return nullptr;
  if (!IsDown(VK_CONTROL) || IsDown(VK_SHIFT) || IsDown(VK_MENU)) return nullptr;
  HWND window = GetActiveWindow();
  return window != nullptr && IsMinimizableTopLevel(window) ? window : nullptr;
}

}  // namespace brindle
