/*
 * Keeps the library's module handle from process attach to detach, and registers the three
 * protocol messages once per process, so the client and the server window in the desktop's process
 * agree on their numbers.
 */
#include "server_state.h"

#include "dll_runtime.h"
#include "quillet.h"

namespace {
HINSTANCE g_instance = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) noexcept {
  if (reason == DLL_PROCESS_ATTACH) {
    // A failed attach undoes what it set up and returns FALSE, so the library is not loaded.
    if (!dll_runtime::Attach()) {
      dll_runtime::Detach();
      return FALSE;
    }
    g_instance = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    g_instance = nullptr;
    dll_runtime::Detach();
  }
  return TRUE;
}

namespace quillet {

HINSTANCE Instance() noexcept { return g_instance; }

const Messages& RegisteredMessages() noexcept {
  // The system gives every process the same number for the same name.
  static const Messages messages = {RegisterWindowMessageA(kRestoreDesktopMessage),
                                    RegisterWindowMessageA(kSaveDesktopMessage),
                                    RegisterWindowMessageA(kServerReadyMessage)};
  return messages;
}

}  // namespace quillet
