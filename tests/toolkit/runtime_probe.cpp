// A DLL that throws and catches inside itself, built twice: with the runtime
// of the libraries that enter other processes (KV_DLL_RUNTIME) and with the
// compiler's default one, to compare what a load leaves behind.
#include <windows.h>

#include <string>

#include "exceptions.h"

#if defined(KV_DLL_RUNTIME)
#include "dll_runtime.h"
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) noexcept {
#if defined(KV_DLL_RUNTIME)
  if (reason == DLL_PROCESS_ATTACH) return dll_runtime::Attach() ? TRUE : FALSE;
  if (reason == DLL_PROCESS_DETACH) dll_runtime::Detach();
#else
  (void)reason;
#endif
  return TRUE;
}

// 1 when an exception thrown here was caught here with its message.
extern "C" __declspec(dllexport) int ThrowAndCatch(int n) noexcept {
  try {
    throw CArchiveException(CArchiveException::generic, "probe " + std::to_string(n));
  } catch (const std::exception& e) {
    return std::string(e.what()) == "probe " + std::to_string(n) ? 1 : 0;
  }
}
