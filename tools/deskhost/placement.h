// Where generated and scrambled icons go. Portable and deterministic, so that
// a test can predict every position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct IconPoint {
  int x = 0;
  int y = 0;
};

// Position of icon index out of count on the grid of GenerateIcons.
IconPoint GridPosition(std::size_t index, std::size_t count, int width, int height);

// count places with the top-left corner of a 64-pixel cell on the screen,
// the same for the same seed, count and screen size.
std::vector<IconPoint> ScrambledPositions(std::uint32_t seed, std::size_t count, int width, int height);
