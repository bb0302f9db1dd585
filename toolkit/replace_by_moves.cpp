/*
 * Carries out ReplaceByMoves through FileMoves: the old target goes aside, the new file moves in,
 * and the old file is moved back when that fails.
 */
#include "replace_by_moves.h"

#include <exception>

std::string AsideName(const std::string& to) { return to + ".old"; }

bool ReplaceByMoves(const std::string& from, const std::string& to, FileMoves& files) noexcept {
  std::string aside;
  try {
    // Building the name can throw bad_alloc; the function is noexcept, so that becomes a failure
    // with nothing touched.
    aside = AsideName(to);
  } catch (const std::exception&) {
    return false;
  }
  const bool hadOld = files.Exists(to);
  if (hadOld) {
    files.Remove(aside);  // if it stays, the move aside fails and nothing has changed
    if (!files.Move(to, aside)) return false;
  }
  if (!files.Move(from, to)) {
    // The restore's result is not checked: if it fails, the old file stays under the aside name.
    if (hadOld) files.Move(aside, to);
    return false;
  }
  if (hadOld) files.Remove(aside);
  return true;
}
