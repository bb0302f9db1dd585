// Where the program's files are: the layout file, the executable, the help
// file. Each helper replaces the contents of the string it is given.
#pragma once

#include <windows.h>

#include <string>

// HKEY_LOCAL_MACHINE: the product's application registration (written by its
// setup, never by this program): default value = the executable's full
// path, "Path" = the installation directory.
inline constexpr char kAppPathsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Kelvane.exe";

// The directory the process started in; the base of the executable and help
// paths when the application registration does not give them. Empty until
// start-up records it.
void SetStartDirectory(const std::string& directory);
const std::string& GetStartDirectory() noexcept;

// Appends "\" unless `path` is empty or already ends with one. A trailing
// 0x5C byte that is the second byte of a double-byte character of
// `codePage` is not a backslash.
void AddBackslash(std::string& path, UINT codePage = CP_ACP);

// The system directory, then "Kelvane.cfg".
void GetLayoutFilePath(std::string& path);

// The registered executable path; else the start directory, then
// "Kelvane.exe" (only the bare name while the start directory is empty).
void GetExePath(std::string& path);

// The registered installation directory, else the start directory; then
// "Help\Help.htm".
void GetHelpFilePath(std::string& path);
