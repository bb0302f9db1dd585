// Kelvane.exe's entry point and its one application object.
#include <windows.h>

#include "kelvane_app.h"

namespace {
CKelvaneApp theApp;
}  // namespace

CKelvaneApp& GetKelvaneApp() noexcept { return theApp; }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    return theApp.Run(instance);
  } catch (...) {
    // Start-up failed unexpectedly (memory): end quietly, as any failed
    // start-up does.
    return 1;
  }
}
