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
// payload of any size but 284 bytes, another kind, or a module path without
// its zero before the window field. Reads nothing beyond cbData.
std::optional<TrayReport> ParseTrayReport(const COPYDATASTRUCT* data);

// Whether a hide report of `window` may be acted on, whoever sent it: a
// window the hook libraries would report (it exists, is visible, has no
// parent or owner, has a minimise box) that is not of this process and is
// neither the shell's desktop ("Progman", the desktop window) nor its
// taskbar ("Shell_TrayWnd").
bool IsHoldableWindow(HWND window) noexcept;
