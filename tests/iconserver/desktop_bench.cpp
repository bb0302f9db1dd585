// Backup and restore of a large desktop end to end (hook, server in the
// desktop's process, layout file), against the floor measured inside the
// stand-in desktop itself. Prints figures and ratios; asserts only that the
// icons came back.
//   KV_SOURCE_DIR=$PWD scripts/wine-run.sh build/win32/tests/iconserver/desktop_bench.exe [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop_test_util.h"

namespace {

double Ms(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / frequency.QuadPart;
}

template <class F>
double Time(F&& f) {
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  f();
  QueryPerformanceCounter(&b);
  return Ms(a, b);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Figures {
  double readFloor, moveFloor, backup, restore;
};

bool Measure(int icons, int runs, Figures& out) {
  RemoveLayoutFiles();
  SetMultiUser(false);
  DeskhostProcess host;
  std::string error;
  if (!host.Start({"--icons", std::to_string(icons)}, &error)) {
    std::fprintf(stderr, "desktop_bench: %s\n", error.c_str());
    return false;
  }
  std::vector<DeskIcon> saved;
  DeskhostReadIcons(saved, &error, host.progman());
  DeskhostFloor warm;
  DeskhostReadFloor(warm, &error, host.progman());  // the first one pays for the first paint
  CKelvaneSet client;
  std::vector<double> read, move, backup, restore;
  for (int run = 0; run < runs; ++run) {
    DeskhostFloor floor;
    if (!DeskhostReadFloor(floor, &error, host.progman())) {
      std::fprintf(stderr, "desktop_bench: %s\n", error.c_str());
      return false;
    }
    read.push_back(floor.readMs);
    move.push_back(floor.moveMs);
    // The floor moved the icons; put them back where the backup expects them.
    for (std::size_t i = 0; i < saved.size(); ++i) DeskhostMove(static_cast<long>(i), saved[i].x, saved[i].y, nullptr, host.progman());
    // The desktop repaints what the floor, the moves and the scramble did
    // once it is idle; let it finish before the clock runs, or the request
    // waits behind that paint.
    UpdateWindow(host.listView());
    bool ok = true;
    backup.push_back(Time([&] { ok = client.RequestSave(); }));
    DeskhostScramble(static_cast<std::uint32_t>(run + 1), &error, host.progman());
    UpdateWindow(host.listView());
    restore.push_back(Time([&] { ok = ok && client.RequestRestore(0); }));
    std::vector<DeskIcon> now;
    DeskhostReadIcons(now, &error, host.progman());
    if (!ok || now != saved) {
      std::fprintf(stderr, "desktop_bench: %d icons: the icons did not come back\n", icons);
      return false;
    }
  }
  out = {Median(read), Median(move), Median(backup), Median(restore)};
  RemoveLayoutFiles();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  Figures f1000{}, f5000{};
  if (!Measure(1000, runs, f1000) || !Measure(5000, runs, f5000)) return 1;
  std::printf("%6s %12s %12s %11s %12s %16s %14s\n", "icons", "read floor", "move floor", "backup ms", "restore ms",
              "backup / floor", "restore / move");
  for (const auto& [n, f] : {std::pair{1000, f1000}, std::pair{5000, f5000}}) {
    std::printf("%6d %12.1f %12.1f %11.1f %12.1f %16.2f %14.2f\n", n, f.readFloor, f.moveFloor, f.backup, f.restore,
                f.backup / f.readFloor, f.restore / f.moveFloor);
  }
  std::printf("backup over 1.5 x floor: %.1f ms (1,000 icons), %.1f ms (5,000 icons); goal at most 50 ms\n",
              f1000.backup - 1.5 * f1000.readFloor, f5000.backup - 1.5 * f5000.readFloor);
  std::printf("restore 5,000 / restore 1,000 = %.2f; goal at most 6 (linear growth)\n", f5000.restore / f1000.restore);
  return 0;
}
