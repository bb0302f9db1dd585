// The windows that the Trayhaven's end-to-end tests send to the tray, in a
// process of their own. One window per argument, titled "<kind> <n>":
//   plain     overlapped window with minimise and maximise boxes
//   nominbox  overlapped window without a minimise box
//   popup     pop-up window owned by a plain window "owner <n>", beside it
//   child     child window of a plain window "parent <n>"
//   tapp      main window beside a visible window of class "TApplication"
//             titled "TApplication <n>"
//   hung      plain window whose thread hangs once it receives WM_APP
//             (for 60 s)
// Runs until killed or until every window is closed.
#include <windows.h>

#include <cstring>
#include <string>

namespace {

int g_open = 0;

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_APP) {
    Sleep(60000);
    return 0;
  }
  if (message == WM_DESTROY && --g_open == 0) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND Make(const char* className, const std::string& title, DWORD style, HWND parent, int n, int dx = 0) {
  HWND window = CreateWindowExA(0, className, title.c_str(), style | WS_VISIBLE, 60 + 30 * n + dx, 60 + 30 * n,
                                320, 200, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window != nullptr && !(style & WS_CHILD)) ++g_open;
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = TargetProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "KvTrayhavenTarget";
  RegisterClassA(&wc);
  wc.lpszClassName = "TApplication";
  RegisterClassA(&wc);

  for (int i = 1; i < argc; ++i) {
    const std::string kind = argv[i];
    const std::string n = std::to_string(i);
    const char* cls = "KvTrayhavenTarget";
    if (kind == "plain" || kind == "hung") {
      Make(cls, kind + " " + n, WS_OVERLAPPEDWINDOW, nullptr, i);
    } else if (kind == "nominbox") {
      Make(cls, kind + " " + n, WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX, nullptr, i);
    } else if (kind == "popup") {
      HWND owner = Make(cls, "owner " + n, WS_OVERLAPPEDWINDOW, nullptr, i);
      // Beside its owner: Wine sometimes raises an owner above its pop-up,
      // and a click meant for the pop-up would land on the owner.
      Make(cls, kind + " " + n, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, owner, i, 340);
    } else if (kind == "child") {
      HWND parent = Make(cls, "parent " + n, WS_OVERLAPPEDWINDOW, nullptr, i);
      Make(cls, kind + " " + n, WS_CHILD | WS_CAPTION | WS_MINIMIZEBOX, parent, 0);
    } else if (kind == "tapp") {
      Make("TApplication", "TApplication " + n, WS_OVERLAPPED, nullptr, i);
      Make(cls, kind + " " + n, WS_OVERLAPPEDWINDOW, nullptr, i);
    }
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
