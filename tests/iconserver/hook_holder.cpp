// Another client of the desktop server, for the tests of one request at a
// time: installs the hook, holds it, and either removes it or ends without.
//   hook_holder THREAD BOUND_MS HOLD_MS remove|abandon
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "quillet.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const DWORD thread = std::strtoul(argv[1], nullptr, 10);
  const DWORD bound = std::strtoul(argv[2], nullptr, 10);
  const DWORD hold = std::strtoul(argv[3], nullptr, 10);
  if (!SetQuilletHookFor(thread, bound)) return 1;
  Sleep(hold);
  if (std::strcmp(argv[4], "remove") == 0 && !SetQuilletHook(0)) return 3;
  return 0;  // "abandon": the system removes a dead thread's hook
}
