/*
 * Maps each decoded ControlCommand onto the list-view helpers and turns the outcome into a
 * HostReply. The reply is listViewFailed when the view refused, noSuchIcon for an index out of
 * range, and cannotWrite when a file cannot be written. dump, style and floor write their result
 * to the file named in command.text instead of returning it.
 */
#include "host_commands.h"

#include <cstdio>

#include "desk_icons.h"
#include "floor.h"
#include "list_view.h"
#include "placement.h"

namespace {

// stdio rather than the C++ file streams, whose imports the msvcrt.dll of
// the older systems lacks.
bool WriteFile(const std::string& path, const std::string& text) {
  // Binary mode writes the text byte for byte. Success needs a full write and a successful fclose,
  // since closing can flush and fail.
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return (std::fclose(out) == 0) && written;
}

HostReply Written(const std::string& path, const std::string& text) {
  return WriteFile(path, text) ? HostReply::ok : HostReply::cannotWrite;
}

HostReply Done(bool succeeded) { return succeeded ? HostReply::ok : HostReply::listViewFailed; }

}  // namespace

HostReply RunCommand(HWND listView, const ControlCommand& command) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // Valid indexes run from 0 to count - 1: with 5 icons, 5 or -1 answers noSuchIcon for move and
  // remove.
  const bool indexKnown = command.index >= 0 && command.index < IconCount(listView);
  switch (command.kind) {
    case CommandKind::dump:
      return Written(command.text, IconsToJson(ReadIcons(listView), width, height));
    case CommandKind::scramble: {
      const auto points = ScrambledPositions(command.seed, static_cast<std::size_t>(IconCount(listView)), width, height);
      bool moved = true;
      for (std::size_t i = 0; i < points.size(); ++i) {
        // The call comes before && so every icon is still tried after one fails; a single failure
        // makes the whole reply listViewFailed.
        moved = MoveIcon(listView, static_cast<int>(i), points[i].x, points[i].y) && moved;
      }
      return Done(moved);
    }
    case CommandKind::move:
      if (!indexKnown) return HostReply::noSuchIcon;
      return Done(MoveIcon(listView, static_cast<int>(command.index), command.x, command.y));
    case CommandKind::add:
      return Done(AddIcon(listView, command.text, command.x, command.y));
    case CommandKind::remove:
      if (!indexKnown) return HostReply::noSuchIcon;
      return Done(RemoveIcon(listView, static_cast<int>(command.index)));
    case CommandKind::autoArrange:
      SetAutoArrange(listView, command.on);
      return HostReply::ok;
    case CommandKind::style:
      // Cast to DWORD so the style bits print as an unsigned number.
      return Written(command.text, std::to_string(static_cast<DWORD>(GetWindowLongA(listView, GWL_STYLE))) + "\n");
    case CommandKind::floor:
      return Written(command.text, MeasureFloor(listView));
    case CommandKind::quit:
      // Only WM_QUIT is posted, so this ok still reaches the sender before the loop ends.
      PostQuitMessage(0);
      return HostReply::ok;
  }
  // Reached only for a kind the switch does not list.
  return HostReply::badCommand;
}
