// The reports of the tray hook libraries: a WM_COPYDATA whose data is the
// 284-byte record (module path, window) and whose dwData is the kind.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

inline constexpr DWORD kTrayReportSize = 284;
// The module path fills the record up to the window; the reserved zeros
// after it end a path of 260 characters.
inline constexpr DWORD kTrayReportWindowOffset = 280;

inline constexpr ULONG_PTR kReportHide = 1;             // TH_HIDE
inline constexpr ULONG_PTR kReportPositionChanged = 2;  // TH_POSCHANGED

struct TrayReport {
  ULONG_PTR kind = 0;
  std::string modulePath;
  HWND window = nullptr;
};

// The report carried by `data`; none for a missing descriptor or record, a
// record shorter than 284 bytes, another kind, or a module path without its
// zero before the window field. Reads nothing beyond cbData.
std::optional<TrayReport> ParseTrayReport(const COPYDATASTRUCT* data);
