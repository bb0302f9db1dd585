/*
 * Queries the Windows version and the browser's registry values and reduces each to a class
 * through ClassifyOs and ClassifyBrowser. QueryOsVersion looks GetVersionExA up at run time and
 * falls back to GetVersion when kernel32 lacks it.
 */
#include "platform_checks.h"

#include "registry_read.h"

namespace {

constexpr DWORD kBrowserValueSize = 100;

}  // namespace

bool QueryOsVersion(OsVersion& version) noexcept {
  HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
  if (!kernel) return false;
  // Looked up rather than imported: the first systems to run Win32 code lack it.
  using GetVersionExFn = BOOL(WINAPI*)(OSVERSIONINFOA*);
  auto getVersionEx =
      reinterpret_cast<GetVersionExFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetVersionExA")));
  if (!getVersionEx) {
    version = OsVersionFromGetVersion(GetVersion());
    return true;
  }
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;  // 148: the size every release accepts
  if (!getVersionEx(&info)) return false;
  version = OsVersionFromInfo(info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber, info.dwPlatformId);
  return true;
}

bool GetOSClass(int& osClass) noexcept {
  OsVersion version;
  // A version that cannot be queried counts as supported: true is returned and osClass keeps its
  // value, 0 at start-up.
  if (!QueryOsVersion(version)) return true;
  return ClassifyOs(version, osClass);
}

BrowserValues ReadBrowserValues(HKEY root, const char* subkey) noexcept {
  try {
    unique_hkey key = OpenKeyForQuery(root, subkey);
    // With no key, all three values are absent, which ClassifyBrowser turns into class 0.
    if (!key) return {};
    return {ReadTextValue(key.get(), "Version", kBrowserValueSize), ReadTextValue(key.get(), "Build", kBrowserValueSize),
            ReadTextValue(key.get(), "IVer", kBrowserValueSize)};
  } catch (...) {
    return {};
  }
}

void GetBrowserClass(int& browserClass) noexcept {
  browserClass = ClassifyBrowser(ReadBrowserValues(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer"));
}
