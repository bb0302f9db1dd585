// Has the desktop server save or restore the desktop, from the command line:
// the desktop client of the tray program without the tray program.
//   deskclient backup | restore [WIDTHxHEIGHT] | exists
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kelvane_set.h"

namespace {

// Every malformed invocation ends here, including extra words after backup or exists; 2 is the
// usage exit code.
int Usage() {
  std::fputs(
      "usage: deskclient backup              save the desktop icons for this user and screen size\n"
      "       deskclient restore [WxH]       put them back (the layout saved for WxH when given)\n"
      "       deskclient exists              exit 0 when a layout exists for this user and size\n"
      "Exit codes: 0 done, 1 failed (the reason on standard error), 2 usage.\n",
      stderr);
  return 2;
}

// Why a request failed, in a line for people.
std::string Reason(const DesktopResult& r, const std::string& path) {
  // Only the two file errors use the detail; an empty message adds nothing, not even empty
  // parentheses.
  const std::string detail = r.message.empty() ? std::string() : " (" + r.message + ")";
  switch (r.status) {
    case DesktopStatus::noLayout: return "no layout saved for this user and screen size in " + path;
    case DesktopStatus::readFailed: return "cannot read the layout file " + path + detail;
    case DesktopStatus::writeFailed: return "cannot write the layout file " + path + detail;
    case DesktopStatus::noDesktop: return "no desktop icon view (Progman > SHELLDLL_DefView > SysListView32)";
    case DesktopStatus::busy: return "the desktop is busy with another request; try again";
    case DesktopStatus::noAnswer: return "the desktop server did not answer";
    case DesktopStatus::done: break;
  }
  // Reached for done and for any status value outside the listed cases.
  return "the request failed";
}

int Run(int argc, char** argv) {
  if (argc < 2) return Usage();
  CKelvaneSet desktop;
  // The answer is the exit code, 0 when a layout exists and 1 when not, so a script can test it;
  // the line printed is for people.
  if (std::strcmp(argv[1], "exists") == 0 && argc == 2) {
    const bool exists = desktop.BackupExists();
    std::printf("%s\n", exists ? "a layout exists for this user and screen size" : "no layout for this user and screen size");
    return exists ? 0 : 1;
  }
  DesktopResult result;
  if (std::strcmp(argv[1], "backup") == 0 && argc == 2) {
    if (!desktop.RequestSave(&result)) {
      std::fprintf(stderr, "deskclient: backup failed: %s\n", Reason(result, desktop.GetFilePath()).c_str());
      return 1;
    }
    std::printf("saved %ld icons to %s\n", static_cast<long>(result.icons), desktop.GetFilePath().c_str());
    return 0;
  }
  if (std::strcmp(argv[1], "restore") == 0 && argc <= 3) {
    long param = 0;
    if (argc == 3) {
      unsigned width = 0, height = 0;
      char extra = 0;
      // The trailing %c makes sscanf return 3 when anything follows the height, so "800x600px" is
      // refused while "1024x768" returns 2. Zero and sizes above 0xFFFF are refused because
      // MAKELPARAM keeps each in one 16-bit word.
      if (std::sscanf(argv[2], "%ux%u%c", &width, &height, &extra) != 2 || width == 0 || height == 0 || width > 0xFFFF ||
          height > 0xFFFF)
        return Usage();
      // Width goes in the low word and height in the high one: 1024x768 gives 0x03000400. No valid
      // size can give 0, the value kept when no size is given.
      param = static_cast<long>(MAKELPARAM(width, height));
    }
    if (!desktop.RequestRestore(param, &result)) {
      std::fprintf(stderr, "deskclient: restore failed: %s\n", Reason(result, desktop.GetFilePath()).c_str());
      return 1;
    }
    std::printf("restored: %ld of %ld saved icons moved\n", static_cast<long>(result.moved),
                static_cast<long>(result.icons));
    return 0;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "deskclient: %s\n", e.what());
  } catch (...) {
    std::fputs("deskclient: unexpected error\n", stderr);
  }
  // Anything thrown from Run ends as exit code 3, apart from usage (2) and a failed request (1).
  return 3;
}
