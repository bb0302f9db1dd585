// The program's four settings. Nothing is cached: every call opens the
// registry anew, so a change made elsewhere is seen at once. Failures are
// silent: a value that cannot be read is off, a write that fails is lost.
#pragma once

// HKEY_LOCAL_MACHINE: the value kLaunchValueName here starts the program
// with Windows.
inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kLaunchValueName[] = "Kelvane";

// REG_DWORD values of HKEY_CURRENT_USER\Software\Tarnley Works\Kelvane,
// written as 1 or 0; absent is off, any non-zero DWORD is on.
bool GetRestoreAtDisplayChange();          // "RestoreAtDisplayChange"
void SetRestoreAtDisplayChange(bool on);
bool GetEnableTraySaver();                 // "EnableTraySaver"
void SetEnableTraySaver(bool on);
bool GetEnableMultiUser();                 // "EnableMultiUser"
void SetEnableMultiUser(bool on);

// True exactly when the Run value exists.
bool GetLaunchAtStartup();
// On: writes the Run value, the executable path (GetExePath), in quotes when
// it holds a blank so that Windows cannot start a truncated path. Off:
// deletes it.
void SetLaunchAtStartup(bool on);
