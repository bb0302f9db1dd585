/*
 * Turns the tray hook libraries' WM_COPYDATA reports into TrayReport values and decides whether a
 * reported window may be hidden. The static asserts tie the header's size, offset and kinds to
 * TRAYHOOKDATA.
 */
#include "tray_report.h"

#include <cctype>
#include <cstring>

#include "filters.h"
#include "trayhooks.h"

static_assert(kTrayReportSize == sizeof(TRAYHOOKDATA), "the hook libraries' record");
static_assert(kTrayReportWindowOffset == offsetof(TRAYHOOKDATA, hWnd), "the window after the path");
static_assert(kReportHide == TH_HIDE && kReportPositionChanged == TH_POSCHANGED, "the report kinds");

std::optional<TrayReport> ParseTrayReport(const COPYDATASTRUCT* data) {
  // Any program may send WM_COPYDATA to the frame: nothing of it is trusted.
  if (data == nullptr || data->lpData == nullptr || data->cbData != kTrayReportSize) return std::nullopt;
  if (data->dwData != kReportHide && data->dwData != kReportPositionChanged) return std::nullopt;
  const auto* bytes = static_cast<const char*>(data->lpData);
  // The terminating zero is searched for only in the 280 bytes before the window field, so a path
  // that runs into that field is refused rather than read past.
  const void* end = std::memchr(bytes, '\0', kTrayReportWindowOffset);
  if (end == nullptr) return std::nullopt;
  TrayReport report;
  report.kind = data->dwData;
  report.modulePath.assign(bytes, static_cast<const char*>(end));
  DWORD window = 0;
  // memcpy reads the 4 handle bytes whatever the payload's alignment. Since cbData is 284, which
  // is 280 + 4, the read stays inside the record.
  std::memcpy(&window, bytes + kTrayReportWindowOffset, sizeof window);
  report.window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(window));
  return report;
}

namespace {

// Class names are compared as the system compares them, ignoring case.
bool IsClass(HWND window, const char* name) noexcept {
  char actual[32] = {};
  GetClassNameA(window, actual, sizeof actual);
  size_t i = 0;
  for (; name[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(actual[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  }
  // Without this check, "Progman2" would match "Progman". If GetClassNameA fails, actual stays
  // empty and matches no name.
  return actual[i] == '\0';
}

}  // namespace

bool IsHoldableWindow(HWND window) noexcept {
  if (window == nullptr || !IsWindow(window) || !brindle::IsMinimizableTopLevel(window)) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId()) return false;
  return window != GetDesktopWindow() && !IsClass(window, "Progman") && !IsClass(window, "Shell_TrayWnd");
}
