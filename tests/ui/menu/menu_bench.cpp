// Figures of the tray menu under Wine: the time from TrackPopupMenu to the
// menu drawn, for the owner-drawn tray menu against a plain popup menu of
// the system with the same texts and separators, measured in the same run,
// rounds interleaved.
//   menu_bench [ROUNDS]
// "drawn": the owner-drawn menu's last WM_DRAWITEM handled; for both, the
// menu's first WM_ENTERIDLE (its loop has drawn the popup and waits).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bitmap_menu.h"
#include "resource.h"
#include "tray_menu.h"
#include "ui/menu/menu_owner.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The tray menu's rows as plain strings of the system's own drawing.
void BuildPlainMenu(CMenu& menu) {
  const UINT texts[] = {IDS_MENU_WEB, IDS_MENU_ABOUT, 0, IDS_MENU_CONFIGURE, 0, IDS_MENU_BACKUP,
                        IDS_MENU_RESTORE, 0, IDS_MENU_HELP, 0, IDS_MENU_CLOSE};
  const UINT commands[] = {ID_MAKER_WEB_SITE, ID_APP_ABOUT, 0, ID_CONFIGURE, 0, ID_BACKUP_DESKTOP,
                           ID_RESTORE_DESKTOP, 0, ID_DISPLAY_HELP, 0, ID_APP_EXIT};
  menu.CreatePopupMenu();
  for (size_t i = 0; i < std::size(texts); ++i) {
    char text[100] = {};
    if (texts[i] != 0) LoadStringA(GetModuleHandleA(nullptr), texts[i], text, sizeof text);
    ::AppendMenuA(menu.GetSafeHmenu(), texts[i] == 0 ? MF_SEPARATOR : MF_STRING, commands[i], text);
  }
}

void Print(const char* what, const std::vector<double>& times) {
  std::printf("%-34s median %7.2f ms  mean %7.2f ms  (%zu rounds)\n", what, Median(times), Mean(times), times.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  menu_test::CMenuOwner owner;
  if (!owner.Create()) {
    std::printf("no owner window\n");
    return 1;
  }
  CBitmapMenu tray;
  BuildTrayMenu(tray);
  CMenu plain;
  BuildPlainMenu(plain);
  const POINT at{120, 90};
  auto closeAtOnce = [](HWND) { return true; };
  // One of each first: the first showings load fonts and classes.
  owner.Track(tray, at, {closeAtOnce}, 0);
  owner.Track(plain, at, {closeAtOnce}, 0);

  std::vector<double> trayDrawn, trayIdle, plainIdle, ratios, measuring, drawing;
  for (int i = 0; i < rounds; ++i) {
    owner.Track(tray, at, {closeAtOnce}, 0);
    if (owner.timedOut || owner.draws.empty()) continue;
    LARGE_INTEGER lastDraw = owner.draws.front().done;
    for (const auto& draw : owner.draws) lastDraw.QuadPart = std::max(lastDraw.QuadPart, draw.done.QuadPart);
    const double drawn = Milliseconds(owner.tracked, lastDraw);
    const double idle = Milliseconds(owner.tracked, owner.firstIdle);
    double inMeasure = 0, inDraw = 0;
    for (const auto& measure : owner.measures) inMeasure += Milliseconds(measure.start, measure.done);
    for (const auto& draw : owner.draws) inDraw += Milliseconds(draw.start, draw.done);
    owner.Track(plain, at, {closeAtOnce}, 0);
    if (owner.timedOut) continue;
    const double plainTime = Milliseconds(owner.tracked, owner.firstIdle);
    trayDrawn.push_back(drawn);
    trayIdle.push_back(idle);
    measuring.push_back(inMeasure);
    drawing.push_back(inDraw);
    plainIdle.push_back(plainTime);
    if (plainTime > 0) ratios.push_back(idle / plainTime);
  }
  std::printf("menu_bench: TrackPopupMenu to the popup drawn, %d interleaved rounds\n", rounds);
  Print("tray menu, last item drawn:", trayDrawn);
  Print("tray menu, menu idle:", trayIdle);
  Print("  of which in MeasureItem:", measuring);
  Print("  of which in DrawItem:", drawing);
  Print("plain system menu, menu idle:", plainIdle);
  std::printf("ratio tray / plain (menu idle): %.2f of medians, %.2f median of paired rounds (goal: within 2)\n",
              Median(plainIdle) > 0 ? Median(trayIdle) / Median(plainIdle) : 0.0, Median(ratios));
  return 0;
}
