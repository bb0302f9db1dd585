#include "host.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "desk_icons.h"
#include "desktop_windows.h"
#include "host_window.h"
#include "icon_images.h"
#include "kvz_error.h"
#include "layout_io.h"
#include "list_view.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "deskhost: %s\n", message.c_str());
  return 1;
}

}  // namespace

int RunHost(const HostOptions& options) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  std::vector<DeskIcon> icons;
  try {
    icons = options.layoutFile.empty()
                ? GenerateIcons(options.icons, options.labelPrefix, width, height)
                : ParseLayoutIcons(ReadWholeFile(options.layoutFile), options.layoutFile, width, height);
  } catch (const KvzError& e) {
    return Fail(e.what());
  }
  // A desktop server serves the first "Progman" it finds: two would leave a
  // test unsure which one it is talking about.
  if (FindWindowA(kProgmanClass, nullptr)) return Fail("a desktop (a \"Progman\" window) is already running");

  InitCommonControls();
  // Declared before the windows so that it outlives them.
  const unique_himagelist images = CreateIconImages();
  if (!images) return Fail("cannot draw the icon images");
  DesktopWindows desktop;
  std::string error;
  if (!desktop.Create(options.autoArrange, images.get(), error)) return Fail(error);

  // The order the list view needs under Wine: show, insert with redraw off,
  // redraw on, paint, place. Its first paint lays every item out afresh, so
  // positions set before it are lost; it is forced here rather than left to
  // the message loop, when the icons would already be in place.
  desktop.Show();
  if (!InsertIcons(desktop.listView(), icons)) return Fail("the list view refused an icon");
  UpdateWindow(desktop.listView());
  // With auto-arrange on the view places the icons itself, as the shell's does.
  if (!options.autoArrange && !PlaceIcons(desktop.listView(), icons)) {
    return Fail("the list view refused a position");
  }
  desktop.MarkReady();

  MSG message;
  BOOL got;
  while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // Left for the system to take when the process ends: destroying a window
  // hides it, and Wine's X11 driver, which manages full-screen pop-ups like
  // framed windows, then waits 2 s for a window manager that is not there.
  desktop.Release();
  return got < 0 ? Fail("GetMessage failed") : static_cast<int>(message.wParam);
}
