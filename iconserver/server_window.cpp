// The hidden server window in the desktop's thread, and what keeps the
// library mapped while it exists.
#include <windows.h>

#include "handle.h"
#include "kelvane_set.h"
#include "resource.h"
#include "server_state.h"

namespace quillet {
namespace {

// While a server window exists its procedure must stay mapped, even if the
// client removes the hook first (a request that timed out): the window holds
// a reference of its own on the library.
void PinLibrary() noexcept {
  char path[MAX_PATH] = {};
  if (GetModuleFileNameA(Instance(), path, sizeof path) != 0) LoadLibraryA(path);
}

DWORD WINAPI UnpinLibrary(void*) noexcept {
  // Lets the desktop thread return from the window's last message, which
  // runs in this library, before the reference goes.
  Sleep(1000);
  FreeLibraryAndExitThread(Instance(), 0);
}

void ReleaseLibraryLater() noexcept {
  DWORD id = 0;
  unique_handle thread(CreateThread(nullptr, 0, UnpinLibrary, nullptr, 0, &id));
  // Without the thread the reference stays: a mapped library is harmless, an
  // unmapped window procedure is not.
}

// A server window serves one request. Closing it here, before the desktop
// thread goes back to its queue, spares the client's closing message a wait
// behind the repaint the request has just caused.
void EndOfRequest(HWND window) noexcept { DestroyWindow(window); }

// The client reads this once the request message returns.
void Tell(const DesktopResult& result) noexcept {
  QUILLETRESULT told{};
  told.status = static_cast<LONG>(result.status);
  told.fileStatus = static_cast<LONG>(result.file);
  told.icons = result.icons;
  told.moved = result.moved;
  lstrcpynA(told.message, result.message.c_str(), sizeof told.message);
  StoreResult(told);
}

INT_PTR CALLBACK ServerDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    const Messages& m = RegisteredMessages();
    if (message == WM_CLOSE) {
      DestroyWindow(window);
      return TRUE;
    }
    if (message == WM_NCDESTROY) {
      ReleaseLibraryLater();
      return FALSE;
    }
    if (m.restore != 0 && message == m.restore) {
      DesktopResult result;
      {
        CKelvaneSet set;
        set.RestoreDesktop(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam), &result);
      }
      Tell(result);
      EndOfRequest(window);
      return FALSE;
    }
    if (m.save != 0 && message == m.save) {
      DesktopResult result;
      {
        CKelvaneSet set;
        set.SaveDesktop(reinterpret_cast<HWND>(wParam), &result);
      }
      Tell(result);
      EndOfRequest(window);
      return FALSE;
    }
  } catch (...) {
    // Nothing may unwind into the desktop's message loop.
  }
  return FALSE;
}

}  // namespace

HWND CreateServerWindow() noexcept {
  // One server window per process: one left by an abandoned request would
  // otherwise answer in place of the new one. This thread owns both, so the
  // old one is not in the middle of anything.
  static HWND current = nullptr;
  if (current != nullptr && IsWindow(current)) DestroyWindow(current);
  current = CreateDialogParamA(Instance(), MAKEINTRESOURCEA(IDD_SERVER), nullptr, ServerDialogProc, 0);
  if (current != nullptr) PinLibrary();
  return current;
}

}  // namespace quillet
