/*
 * Totals a set's users, their resolutions and those resolutions' items, and joins the three counts
 * into one phrase.
 */
#include "set_summary.h"

namespace {

// Only exactly 1 takes the singular, so zero gives "0 icons".
std::string Count(std::size_t n, const char* singular, const char* plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

}  // namespace

std::string SummarizeSet(const CKelvaneSet& set) {
  std::size_t resolutions = 0;
  std::size_t icons = 0;
  for (const auto& user : set.Users()) {
    resolutions += user->Resolutions().size();
    for (const auto& resolution : user->Resolutions()) icons += resolution->Items().size();
  }
  return Count(set.Users().size(), "user", "users") + ", " + Count(resolutions, "resolution", "resolutions") + ", " +
         Count(icons, "icon", "icons");
}
