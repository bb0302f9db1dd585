/*
 * Times, in the list view's own thread, the messages a desktop server sends, and returns the
 * figures as one JSON line. A Stopwatch on the performance counter gives one lap each for reading,
 * moving and the repaint, and the icons are put back untimed.
 */
#include "floor.h"

#include <commctrl.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "list_view.h"

namespace {

// Lap converts counter ticks to milliseconds and restarts from now, so laps never overlap:
// 3,000,000 ticks at 10,000,000 per second give 300 ms.
class Stopwatch {
 public:
  Stopwatch() noexcept {
    QueryPerformanceFrequency(&m_frequency);
    QueryPerformanceCounter(&m_start);
  }
  // Milliseconds since the last lap (or the start).
  double Lap() noexcept {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const double ms = 1000.0 * static_cast<double>(now.QuadPart - m_start.QuadPart) / m_frequency.QuadPart;
    m_start = now;
    return ms;
  }

 private:
  LARGE_INTEGER m_frequency{};
  LARGE_INTEGER m_start{};
};

}  // namespace

std::string MeasureFloor(HWND listView) {
  const int count = IconCount(listView);
  // Filled while reading, then reused to move and restore.
  std::vector<POINT> points(static_cast<std::size_t>(count));
  // What a desktop server reads with: one buffer of the usual size.
  char label[MAX_PATH];
  Stopwatch watch;
  for (int i = 0; i < count; ++i) {
    LVITEMA item{};
    item.pszText = label;
    item.cchTextMax = sizeof label;
    SendMessageA(listView, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    SendMessageA(listView, LVM_GETITEMPOSITION, i, reinterpret_cast<LPARAM>(&points[i]));
  }
  const double readMs = watch.Lap();
  for (int i = 0; i < count; ++i) MoveIcon(listView, i, points[i].x + 1, points[i].y);
  const double moveMs = watch.Lap();
  // Paints the region the moves invalidated right away, so its cost lands in this lap.
  UpdateWindow(listView);
  const double repaintMs = watch.Lap();
  for (int i = 0; i < count; ++i) MoveIcon(listView, i, points[i].x, points[i].y);
  UpdateWindow(listView);
  return nlohmann::json{{"icons", count}, {"readMs", readMs}, {"moveMs", moveMs}, {"repaintMs", repaintMs}}.dump() +
         "\n";
}
