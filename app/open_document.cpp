/*
 * Opens a document for the user, first through the shell's "open" verb and, when that returns 32
 * or less, through the open command of the class registered for ".htm", run by WinExec on a
 * command line built from it. ReadDefaultText reads a key's default value and expands it when
 * stored as REG_EXPAND_SZ; ReadBrowserCommand chains two such reads. Any failure after the shell's
 * attempt returns the shell's own code.
 */
#include "platform_checks.h"
#include "registry_read.h"

#include <shellapi.h>

#include <cstring>

namespace {

constexpr DWORD kRegistryTextSize = 260;

// A default value of `subkey`, expanded when stored as REG_EXPAND_SZ (WinExec
// would not expand it); absent when missing, unreadable or empty.
std::optional<std::string> ReadDefaultText(HKEY root, const std::string& subkey) {
  unique_hkey key = OpenKeyForQuery(root, subkey.c_str());
  if (!key) return std::nullopt;
  DWORD type = REG_NONE;
  auto text = ReadTextValue(key.get(), nullptr, kRegistryTextSize, &type);
  if (!text || text->empty()) return std::nullopt;
  if (type != REG_EXPAND_SZ) return text;
  char expanded[kCommandLineCapacity] = {};
  DWORD length = ExpandEnvironmentStringsA(text->c_str(), expanded, kCommandLineCapacity);
  // The length returned counts the terminating null; 0 means the call failed, and a length above
  // the capacity means the expansion did not fit.
  if (length == 0 || length > kCommandLineCapacity) return std::nullopt;
  return std::string(expanded);
}

}  // namespace

bool ReadBrowserCommand(HKEY classesRoot, std::string& command) noexcept {
  command.clear();
  try {
    auto documentClass = ReadDefaultText(classesRoot, ".htm");
    if (!documentClass) return false;
    // For example, a ".htm" default of "htmlfile" gives the key "htmlfile\shell\open\command".
    auto text = ReadDefaultText(classesRoot, *documentClass + "\\shell\\open\\command");
    if (!text) return false;
    command = std::move(*text);
    return true;
  } catch (...) {
    return false;
  }
}

int OpenDocument(const char* target, int show, HKEY classesRoot) noexcept {
  // Wine's shell overruns a buffer of its own from about 980 characters.
  if (!target || std::strlen(target) > kMaxDocumentLength) return SE_ERR_FNF;
  auto shell = static_cast<int>(reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", target, nullptr, nullptr, show)));
  // Above 32 is success, passed back unchanged; the browser route is tried only after a failure.
  if (shell > 32) return shell;
  try {
    std::string command;
    std::string commandLine;
    if (!ReadBrowserCommand(classesRoot, command)) return shell;
    if (!BuildBrowserCommandLine(command, target, commandLine)) return shell;
    return static_cast<int>(WinExec(commandLine.c_str(), static_cast<UINT>(show)));
  } catch (...) {
    return shell;
  }
}
