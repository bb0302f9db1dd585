/*
 * Builds the icon lists a host shows and converts them to and from layout JSON. GenerateIcons
 * makes the labels and asks GridPosition for each spot. ParseLayoutIcons and ParseDumpIcons parse
 * with ParseStrictJson, load the result into a CKelvaneSet with JsonToSet and take the items of
 * one resolution; IconsToJson goes the other way through SetToJson. The checks here report faults
 * by throwing KvzError.
 */
#include "desk_icons.h"

#include <cstdio>
#include <memory>

#include "kelvane_set.h"
#include "kvz_error.h"
#include "placement.h"
#include "set_json.h"
#include "strict_json.h"

namespace {

// Labels of a lived-in desktop; the last two carry windows-1252 bytes
// (0xE9, 0xFC, and 0x96, an en dash, from the range Latin-1 lacks).
const char* const kEverydayLabels[] = {
    "My Computer", "My Documents", "Recycle Bin", "Notepad.lnk", "Caf\xE9 Men\xFC.lnk", "Report \x96 2004.doc",
};
// Six labels, counted from the array itself.
constexpr std::size_t kEverydayCount = sizeof kEverydayLabels / sizeof kEverydayLabels[0];

bool FitsShort(std::int32_t value) { return value >= -32768 && value <= 32767; }

}  // namespace

std::vector<DeskIcon> GenerateIcons(std::size_t count, const std::string& prefix, int width, int height) {
  std::vector<DeskIcon> icons(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Example: count 8 with prefix "Icon " gives the six everyday labels, then "Icon 0001.lnk" and
    // "Icon 0002.lnk"; %04zu pads to four digits and widens past 9999.
    if (i < kEverydayCount) {
      icons[i].label = kEverydayLabels[i];
    } else {
      char number[32];
      std::snprintf(number, sizeof number, "%04zu.lnk", i - kEverydayCount + 1);
      icons[i].label = prefix + number;
    }
    // GridPosition also gets count, so a spot depends on how many icons there are as well as on
    // the index.
    const IconPoint point = GridPosition(i, count, width, height);
    icons[i].x = point.x;
    icons[i].y = point.y;
  }
  return icons;
}

std::vector<DeskIcon> ParseLayoutIcons(const std::string& json, const std::string& source, int width, int height) {
  CKelvaneSet set(source);
  JsonToSet(ParseStrictJson(json, source), set);
  if (set.Users().empty()) throw KvzError(source + ": the layout holds no user");
  const CKelvaneUsername& user = *set.Users().front();
  if (user.Resolutions().empty()) throw KvzError(source + ": the first user has no resolution");
  const CKelvaneResolution* resolution = user.FindResolution(width, height);
  // When no resolution matches the screen size, the first one is used.
  if (!resolution) resolution = user.Resolutions().front().get();
  std::vector<DeskIcon> icons;
  icons.reserve(resolution->Items().size());
  for (const auto& item : resolution->Items()) {
    const LayoutPoint point = item->GetPoint();
    // LVM_SETITEMPOSITION carries 16-bit coordinates; wrapping would put the
    // icon somewhere the file never said.
    if (!FitsShort(point.x) || !FitsShort(point.y)) {
      // icons.size() is the index of this item, since one icon has been pushed for each item
      // before it.
      throw KvzError(source + ": item " + std::to_string(icons.size()) + " lies beyond 16-bit coordinates");
    }
    icons.push_back({item->GetText(), point.x, point.y});
  }
  return icons;
}

std::string IconsToJson(const std::vector<DeskIcon>& icons, int width, int height) {
  auto resolution = std::make_unique<CKelvaneResolution>(width, height);
  for (const DeskIcon& icon : icons) resolution->AddItem(icon.label, {icon.x, icon.y});
  // The user and the set get empty names.
  auto user = std::make_unique<CKelvaneUsername>(std::string());
  user->AddResolution(std::move(resolution));
  CKelvaneSet set{std::string()};
  set.AddUser(std::move(user));
  // dump(1) indents by one space; the file ends with a newline.
  return SetToJson(set).dump(1) + "\n";
}

std::vector<DeskIcon> ParseDumpIcons(const std::string& json, const std::string& source, int* width, int* height) {
  CKelvaneSet set{source};
  JsonToSet(ParseStrictJson(json, source), set);
  // Exactly one user with exactly one resolution; anything else is refused. width and height are
  // filled only when given.
  if (set.Users().size() != 1 || set.Users().front()->Resolutions().size() != 1) {
    throw KvzError(source + ": a dump holds one user with one resolution");
  }
  const CKelvaneResolution& resolution = *set.Users().front()->Resolutions().front();
  if (width) *width = resolution.GetWidth();
  if (height) *height = resolution.GetHeight();
  std::vector<DeskIcon> icons;
  icons.reserve(resolution.Items().size());
  for (const auto& item : resolution.Items()) icons.push_back({item->GetText(), item->GetPoint().x, item->GetPoint().y});
  return icons;
}
