#include "strict_json.h"

#include <set>
#include <vector>

#include "kvz_error.h"

namespace {

struct DuplicateKey {
  std::string key;
};

// "[json.exception.parse_error.101] parse error at line 1, column 5: ..."
// reads better without the bracketed id.
std::string WithoutExceptionId(const std::string& what) {
  const std::size_t close = what.find("] ");
  return what.rfind("[json.exception.", 0) == 0 && close != std::string::npos ? what.substr(close + 2) : what;
}

}  // namespace

nlohmann::ordered_json ParseStrictJson(std::string_view text, const std::string& source) {
  // Keys seen so far in the object open at each depth; a key event comes at
  // its object's depth plus one.
  std::vector<std::set<std::string>> keysAtDepth;
  const auto callback = [&keysAtDepth](int depth, nlohmann::ordered_json::parse_event_t event,
                                       nlohmann::ordered_json& parsed) {
    const std::size_t d = static_cast<std::size_t>(depth);
    if (event == nlohmann::ordered_json::parse_event_t::object_start) {
      if (keysAtDepth.size() < d + 2) keysAtDepth.resize(d + 2);
      keysAtDepth[d + 1].clear();
    } else if (event == nlohmann::ordered_json::parse_event_t::key) {
      if (!keysAtDepth[d].insert(parsed.get<std::string>()).second) throw DuplicateKey{parsed.get<std::string>()};
    }
    return true;
  };
  try {
    return nlohmann::ordered_json::parse(text.begin(), text.end(), callback);
  } catch (const nlohmann::ordered_json::parse_error& e) {
    throw KvzError(source + ": invalid JSON: " + WithoutExceptionId(e.what()));
  } catch (const DuplicateKey& e) {
    throw KvzError(source + ": invalid JSON: the key \"" + e.key + "\" appears twice in one object");
  }
}
