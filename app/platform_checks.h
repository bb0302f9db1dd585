// The checks and services of the application shell that talk to the
// operating system: Windows release, browser release, a module's version,
// opening a document for the user. Nothing here shows a message or throws.
#pragma once

#include <windows.h>
#include <winver.h>

#include <string>

#include "browser_class.h"
#include "browser_command.h"
#include "os_class.h"
#include "version_text.h"

// The running system's version record: GetVersionExA when kernel32 has it,
// else GetVersion. False when the version cannot be queried at all.
bool QueryOsVersion(OsVersion& version) noexcept;

// True with `osClass` set for a supported release; false for an unsupported
// one; true with `osClass` untouched when the version cannot be queried.
bool GetOSClass(int& osClass) noexcept;

// The values "Version", "Build" and "IVer" of `subkey` under `root` (each
// at most 100 bytes, else absent); all absent when the key cannot be opened.
BrowserValues ReadBrowserValues(HKEY root, const char* subkey) noexcept;

// Always sets `browserClass`: the class of the key "Internet Explorer"
// under HKEY_LOCAL_MACHINE\Software\Microsoft, 0 when nothing is found.
void GetBrowserClass(int& browserClass) noexcept;

// Clears `info`, then fills it with the fixed version block of the module
// file `fileName` (loaded with LoadLibraryA, so found like a DLL). True when
// it was read and its signature is 0xFEEF04BD.
bool ReadFileVersion(const char* fileName, VS_FIXEDFILEINFO& info) noexcept;

// The open command of the class of ".htm" under `classesRoot`, each value
// at most 260 bytes. False when either is missing or unreadable.
bool ReadBrowserCommand(HKEY classesRoot, std::string& command) noexcept;

// The longest target OpenDocument passes on: the longest path of Windows 95
// to XP; the program's web addresses are far shorter.
constexpr std::size_t kMaxDocumentLength = MAX_PATH - 1;

// Opens `target` (a file or web address) through the shell; if that fails,
// through the browser registered for ".htm" under `classesRoot` (tests pass
// a scratch key). Returns the shell's or WinExec's result, above 32 for
// success; the shell's failure code when the browser cannot be used,
// including a command line that would not fit (BuildBrowserCommandLine).
// A null target or one longer than kMaxDocumentLength: SE_ERR_FNF, and
// nothing is started.
int OpenDocument(const char* target, int show, HKEY classesRoot = HKEY_CLASSES_ROOT) noexcept;
