// A DLL linked with the runtime's default start-up, which brings a TLS
// directory: the import check must refuse it.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
