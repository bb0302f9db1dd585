#include "placement.h"

#include <algorithm>

namespace {

// The desktop's default spacing, and the room an icon with its label takes.
constexpr int kSpacing = 75;
constexpr int kCell = 64;
constexpr int kMargin = 25;

std::size_t Cells(int extent, int spacing) {
  return static_cast<std::size_t>(std::max(0, extent - 2 * kMargin - kCell) / spacing + 1);
}

// SplitMix32: a fixed formula, unlike std's distributions, so positions do
// not change with the compiler.
std::uint32_t NextRandom(std::uint32_t& state) {
  state += 0x9E3779B9u;
  std::uint32_t z = state;
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}

}  // namespace

IconPoint GridPosition(std::size_t index, std::size_t count, int width, int height) {
  int spacing = kSpacing;
  while (spacing > 1 && Cells(width, spacing) * Cells(height, spacing) < count) --spacing;
  const std::size_t rows = Cells(height, spacing);
  const std::size_t slot = index % (Cells(width, spacing) * rows);
  return {kMargin + static_cast<int>(slot / rows) * spacing, kMargin + static_cast<int>(slot % rows) * spacing};
}

std::vector<IconPoint> ScrambledPositions(std::uint32_t seed, std::size_t count, int width, int height) {
  const std::uint32_t columns = static_cast<std::uint32_t>(std::max(1, width - kCell));
  const std::uint32_t rows = static_cast<std::uint32_t>(std::max(1, height - kCell));
  std::vector<IconPoint> points(count);
  std::uint32_t state = seed;
  for (IconPoint& point : points) {
    point.x = static_cast<int>(NextRandom(state) % columns);
    point.y = static_cast<int>(NextRandom(state) % rows);
  }
  return points;
}
