/*
 * Implements the platform services with Win32 calls, each query reporting failure by false or an
 * empty string. The wait cursor nests by a depth count, so only the outermost Begin and End pair
 * changes the cursor. DefaultPlatform picks caption and name comparison by build define.
 */
#include "platform_win32.h"

#include <windows.h>

#include <mbstring.h>

#include "handle.h"

bool Win32LayoutPlatform::GetLoginName(std::string& name) {
  char buffer[129] = {};  // a name of up to 128 characters and its terminator
  DWORD size = sizeof buffer;
  if (!GetUserNameA(buffer, &size)) return false;
  // Forces a terminator even if the call filled every byte, so the copy into name stops inside the
  // buffer.
  buffer[sizeof buffer - 1] = '\0';
  name = buffer;
  return true;
}

bool Win32LayoutPlatform::IsMultiUserEnabled() {
  unique_hkey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExA(key.get(), "EnableMultiUser", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
      ERROR_SUCCESS)
    return false;
  // A value of another type or size counts as off, just as a missing one does.
  return type == REG_DWORD && size == sizeof value && value != 0;
}

bool Win32LayoutPlatform::GetDisplayMode(DisplayMode& mode) {
  unique_screen_dc dc(GetDC(nullptr));
  if (!dc) return false;
  mode.bitsPerPixel = GetDeviceCaps(dc.get(), BITSPIXEL);
  mode.width = GetDeviceCaps(dc.get(), HORZRES);
  mode.height = GetDeviceCaps(dc.get(), VERTRES);
  mode.refreshRate = GetDeviceCaps(dc.get(), VREFRESH);
  return true;
}

std::string Win32LayoutPlatform::SystemDirectory() {
  char buffer[256] = {};
  const UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
  // Zero means failure; a result of 256 or more is the size a longer path would need, with nothing
  // copied, so that path comes back empty.
  if (n == 0 || n >= sizeof buffer) return std::string();
  return std::string(buffer, n);
}

void Win32LayoutPlatform::ShowChecksumMessage() {
  MessageBoxA(nullptr, kChecksumMessage, m_caption.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

void Win32LayoutPlatform::BeginWaitCursor() {
  // Only the first Begin saves the current cursor; nested calls just count. E.g. Begin, Begin, End
  // leaves depth 1 and the wait cursor still shown.
  if (m_waitDepth++ == 0) m_savedCursor = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
}

void Win32LayoutPlatform::EndWaitCursor() {
  // An End without a matching Begin is ignored rather than driving the depth below zero.
  if (m_waitDepth > 0 && --m_waitDepth == 0) SetCursor(static_cast<HCURSOR>(m_savedCursor));
}

bool Win32LayoutPlatform::NamesEqual(std::string_view a, std::string_view b) {
  if (m_names == NameComparison::ascii) return EqualNoCaseAscii(a, b);
  // The C runtime's comparison honours double-byte characters of the ANSI code page.
  const std::string x(a), y(b);
  return _mbsicmp(reinterpret_cast<const unsigned char*>(x.c_str()), reinterpret_cast<const unsigned char*>(y.c_str())) == 0;
}

LayoutPlatform& DefaultPlatform() {
#if defined(KV_DESKTOP_CLIENT)
  // The executable compares names in the ANSI code page; the desktop server,
  // inside the shell, folds ASCII letters only.
  static Win32LayoutPlatform platform("Kelvane", Win32LayoutPlatform::NameComparison::ansiCodePage);
#elif defined(KV_DESKTOP_SERVER)
  static Win32LayoutPlatform platform("Quillet");
#else
  static Win32LayoutPlatform platform;
#endif
  return platform;
}
