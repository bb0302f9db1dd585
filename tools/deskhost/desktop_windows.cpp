/*
 * Builds the desktop window tree, registering both classes first. The tree is a full-screen
 * tool-window popup of the Progman class, a child of the DefView class, and a list view inside
 * that. ProgmanProc is the control channel: a WM_COPYDATA with the command tag is decoded and run
 * on the list view found under Progman. The HostReply becomes the message result, which the
 * sender's SendMessage returns. The window procedures also keep Progman at the bottom of the
 * z-order and pass size changes down so each child fills its parent. The host calls Create, Show
 * and MarkReady in that order; MarkReady sets the property that outside finders wait for.
 */
#include "desktop_windows.h"

#include <commctrl.h>

#include "control_command.h"
#include "host_commands.h"
#include "host_window.h"

namespace {

HWND ChildOf(HWND parent, const char* className) { return FindWindowExA(parent, nullptr, className, nullptr); }

// A null child is ignored; resizing leaves z-order and activation alone.
void FillParent(HWND child, int width, int height) {
  if (child) SetWindowPos(child, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A foreign tag answers 0, which the sender cannot take for a HostReply of a failed command. An
// undecodable payload answers badCommand. The list view is looked up on every message rather than
// kept.
LRESULT OnCopyData(HWND progman, const COPYDATASTRUCT& data) {
  if (data.dwData != kCommandTag) return 0;
  ControlCommand command;
  if (!DecodeCommand(std::string_view(static_cast<const char*>(data.lpData), data.cbData), command)) {
    return static_cast<LRESULT>(HostReply::badCommand);
  }
  const HWND listView = ChildOf(ChildOf(progman, kDefViewClass), WC_LISTVIEWA);
  return static_cast<LRESULT>(RunCommand(listView, command));
}

// noexcept with a catch-all, so no exception from decoding or running a command crosses back into
// the system's message dispatch.
LRESULT CALLBACK ProgmanProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    switch (message) {
      case WM_COPYDATA:
        return OnCopyData(window, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      case WM_WINDOWPOSCHANGING: {
        // The desktop stays behind every other window, even when clicked.
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        // Moves that change the z-order are sent to the bottom; moves flagged SWP_NOZORDER pass
        // unchanged.
        if (!(position->flags & SWP_NOZORDER)) position->hwndInsertAfter = HWND_BOTTOM;
        return 0;
      }
      case WM_DISPLAYCHANGE:
        // As the shell does: the desktop follows the new screen size.
        SetWindowPos(window, HWND_BOTTOM, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOACTIVATE);
        return 0;
      case WM_SIZE:
        // DefView is sized to Progman here, and DefViewProc in turn sizes the list view.
        FillParent(ChildOf(window, kDefViewClass), LOWORD(lParam), HIWORD(lParam));
        return 0;
      case WM_CLOSE:
        // Closing ends the message loop instead of destroying the window.
        PostQuitMessage(0);
        return 0;
      case WM_DESTROY:
        // Without the property, a window being destroyed is no longer found as a ready host.
        RemovePropA(window, kReadyProperty);
        return 0;
    }
  } catch (...) {
    // A command that fails this way has failed: say so rather than "not ours".
    if (message == WM_COPYDATA) return static_cast<LRESULT>(HostReply::listViewFailed);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK DefViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_SIZE) {
    FillParent(ChildOf(window, WC_LISTVIEWA), LOWORD(lParam), HIWORD(lParam));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A class that is already registered counts as success, so Create can run twice in one process.
// COLOR_DESKTOP + 1 is the system-colour brush form.
bool Register(const char* className, WNDPROC procedure, std::string& error) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_DESKTOP + 1);
  windowClass.lpszClassName = className;
  if (RegisterClassA(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
  error = std::string("cannot register the window class ") + className;
  return false;
}

}  // namespace

// Progman has no WS_VISIBLE, so all three windows stay hidden until Show. Each child is created
// only if its parent exists. Any failure gives one error with GetLastError and destroys Progman
// along with whatever children it has.
bool DesktopWindows::Create(bool autoArrange, HIMAGELIST images, std::string& error) {
  if (!Register(kProgmanClass, ProgmanProc, error) || !Register(kDefViewClass, DefViewProc, error)) return false;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  // A tool window gets no taskbar button, like the shell's desktop.
  m_progman.reset(CreateWindowExA(WS_EX_TOOLWINDOW, kProgmanClass, kProgmanTitle,
                                  WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, width, height, nullptr,
                                  nullptr, instance, nullptr));
  const HWND defView = m_progman ? CreateWindowExA(0, kDefViewClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN |
                                                   WS_CLIPSIBLINGS, 0, 0, width, height, m_progman.get(),
                                                   nullptr, instance, nullptr)
                                 : nullptr;
  // The shared image list stays the host's: the view would destroy its own.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | LVS_ICON | LVS_SHAREIMAGELISTS |
                      LVS_NOSCROLL | LVS_SHOWSELALWAYS | (autoArrange ? LVS_AUTOARRANGE : 0);
  m_listView = defView ? CreateWindowExA(0, WC_LISTVIEWA, "FolderView", style, 0, 0, width, height, defView,
                                         nullptr, instance, nullptr)
                       : nullptr;
  if (!m_listView) {
    error = "cannot create the desktop windows (error " + std::to_string(GetLastError()) + ")";
    m_progman.reset();
    return false;
  }
  // White label text with no text background is drawn straight onto the desktop-coloured view.
  SendMessageA(m_listView, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  SendMessageA(m_listView, LVM_SETBKCOLOR, 0, GetSysColor(COLOR_DESKTOP));
  SendMessageA(m_listView, LVM_SETTEXTBKCOLOR, 0, CLR_NONE);
  SendMessageA(m_listView, LVM_SETTEXTCOLOR, 0, RGB(255, 255, 255));
  return true;
}

// SW_SHOWNA shows without activating. The window then goes to the bottom without moving, and
// UpdateWindow paints at once rather than waiting for the loop.
void DesktopWindows::Show() {
  ShowWindow(m_progman.get(), SW_SHOWNA);
  SetWindowPos(m_progman.get(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateWindow(m_progman.get());
}

// Any non-null value would do, since FindReadyWindows only tests for presence.
void DesktopWindows::MarkReady() { SetPropA(m_progman.get(), kReadyProperty, reinterpret_cast<HANDLE>(1)); }
