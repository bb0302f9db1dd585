#include "server_state.h"

#include "quillet.h"

namespace {
HINSTANCE g_instance = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    g_instance = nullptr;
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
