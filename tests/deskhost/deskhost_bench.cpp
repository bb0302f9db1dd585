// How long a host takes to start with many icons, and the floor cost of the
// list-view messages in its thread. Prints figures; asserts nothing.
//   KV_SOURCE_DIR=$PWD scripts/wine-run.sh build/win32/tests/deskhost/deskhost_bench.exe [RUNS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "deskhost_control.h"
#include "deskhost_process.h"

namespace {

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  std::printf("%6s %4s %10s %9s %9s %12s %14s\n", "icons", "run", "start (s)", "read ms", "move ms", "repaint ms",
              "1st paint ms");
  for (const int icons : {1000, 5000}) {
    for (int run = 1; run <= runs; ++run) {
      DeskhostProcess host;
      std::string error;
      LARGE_INTEGER before;
      LARGE_INTEGER after;
      QueryPerformanceCounter(&before);
      if (!host.Start({"--icons", std::to_string(icons)}, &error)) {
        std::fprintf(stderr, "deskhost_bench: %s\n", error.c_str());
        return 1;
      }
      QueryPerformanceCounter(&after);
      // The first floor's repaint includes the host's first full paint,
      // still pending when it reports ready; the second is the steady state.
      DeskhostFloor first;
      DeskhostFloor floor;
      if (!DeskhostReadFloor(first, &error, host.progman()) || !DeskhostReadFloor(floor, &error, host.progman())) {
        std::fprintf(stderr, "deskhost_bench: %s\n", error.c_str());
        return 1;
      }
      std::printf("%6d %4d %10.2f %9.2f %9.1f %12.1f %14.1f\n", icons, run, Seconds(before, after), floor.readMs,
                  floor.moveMs, floor.repaintMs, first.repaintMs);
    }
  }
  return 0;
}
