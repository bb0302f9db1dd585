// The icons a host shows: labels as windows-1252 bytes, as the ANSI list view
// messages carry them, and positions in list-view coordinates. Portable.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct DeskIcon {
  std::string label;
  int x = 0;
  int y = 0;
};

// Labels compare as bytes: the view keeps them as it was given them.
inline bool operator==(const DeskIcon& a, const DeskIcon& b) {
  return a.label == b.label && a.x == b.x && a.y == b.y;
}
inline bool operator!=(const DeskIcon& a, const DeskIcon& b) { return !(a == b); }

// The icons of --icons: a few everyday labels (some with windows-1252 letters
// beyond ASCII) and then prefix + "0001.lnk", "0002.lnk", ... on a grid
// filled column by column, as the desktop fills it. All labels differ. The
// grid narrows when count icons would not fit on the screen otherwise, so
// that every position is on screen and, up to hundreds of thousands of
// icons, distinct.
std::vector<DeskIcon> GenerateIcons(std::size_t count, const std::string& prefix, int width, int height);

// The icons of the first user of a layout document ({"users":[{"name",
// "resolutions":[{"width","height","items":[{"text","x","y"}]}]}]}): those of
// the resolution of the screen size, else of the first resolution. Throws
// KvzError naming the fault (a syntax error, a text windows-1252 cannot hold,
// no user or resolution, a position beyond 16 bits).
std::vector<DeskIcon> ParseLayoutIcons(const std::string& json, const std::string& source, int width, int height);

// A dump: the icons as one resolution of a user named "".
std::string IconsToJson(const std::vector<DeskIcon>& icons, int width, int height);

// Reads a dump back. Throws KvzError.
std::vector<DeskIcon> ParseDumpIcons(const std::string& json, const std::string& source, int* width = nullptr,
                                     int* height = nullptr);
