#include "strict_json.h"

#include <set>
#include <vector>

#include "kvz_error.h"
#include "set_json.h"

namespace {

using Json = nlohmann::ordered_json;

// nlohmann's id for a number no double holds; its parser stops there.
constexpr int kNumberOverflow = 406;

// "[json.exception.parse_error.101] parse error at line 1, column 5: ..."
// reads better without the bracketed id.
std::string WithoutExceptionId(const std::string& what) {
  const std::size_t close = what.find("] ");
  return what.rfind("[json.exception.", 0) == 0 && close != std::string::npos ? what.substr(close + 2) : what;
}

// A number as written, cut short when it would flood the message.
std::string ShownNumber(const std::string& token) {
  constexpr std::size_t kShown = 24;
  if (token.size() <= kShown + 16) return token;
  return token.substr(0, kShown) + "... (" + std::to_string(token.size()) + " characters)";
}

// Builds the document as nlohmann's own DOM parser does, refusing a repeated
// key. nlohmann's callback parser, which could refuse it too, scans the whole
// enclosing array after every object: quadratic in the number of icons.
class StrictDomBuilder : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Add(nullptr); }
  bool boolean(bool value) override { return Add(value); }
  bool number_integer(number_integer_t value) override { return Add(value); }
  bool number_unsigned(number_unsigned_t value) override { return Add(value); }
  bool number_float(number_float_t value, const string_t&) override { return Add(value); }
  bool string(string_t& value) override { return Add(std::move(value)); }
  bool binary(binary_t& value) override { return Add(Json(std::move(value))); }

  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool key(string_t& key) override {
    Container& object = m_open.back();
    if (!object.keys.insert(key).second) {
      m_failure = "invalid JSON: the key \"" + key + "\" appears twice in one object";
      return false;
    }
    // Appended directly: ordered_map's own insertion searches every key
    // (quadratic in a large object), and the set has just refused a repeat.
    auto& members = object.value->get_ref<Json::object_t&>();
    members.emplace_back(std::move(key), nullptr);
    m_member = &members.back().second;
    return true;
  }
  bool end_object() override { return Close(); }

  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t, const std::string& token, const Json::exception& error) override {
    m_failure = error.id == kNumberOverflow ? NumberOutOfRange(Where(), ShownNumber(token))
                                            : "invalid JSON: " + WithoutExceptionId(error.what());
    return false;
  }

  Json& Root() noexcept { return m_root; }
  const std::string& Failure() const noexcept { return m_failure; }

 private:
  struct Container {
    Json* value;
    std::set<std::string> keys;  // an object's keys so far
  };

  // Where the value being added goes. An open container stays where it is:
  // nothing is added to its parent until it closes.
  Json* Place(Json&& value) {
    if (m_open.empty()) {
      m_root = std::move(value);
      return &m_root;
    }
    Json& parent = *m_open.back().value;
    if (parent.is_array()) {
      auto& elements = parent.get_ref<Json::array_t&>();
      elements.push_back(std::move(value));
      return &elements.back();
    }
    *m_member = std::move(value);
    return m_member;
  }

  bool Add(Json&& value) {
    Place(std::move(value));
    return true;
  }

  bool Open(Json&& container) {
    m_open.push_back({Place(std::move(container)), {}});
    return true;
  }

  bool Close() {
    m_open.pop_back();
    return true;
  }

  // The path of the value the parser is at, as set_json names places:
  // "users[0].resolutions[1].width". An array's last element is still open
  // unless the array is the innermost container, whose next element is due.
  std::string Where() const {
    std::string where;
    for (std::size_t i = 0; i < m_open.size(); ++i) {
      const Json& container = *m_open[i].value;
      if (container.is_array()) {
        const std::size_t index = container.size() - (i + 1 < m_open.size() ? 1 : 0);
        where += '[';
        where += std::to_string(index);
        where += ']';
      } else if (!container.empty()) {
        if (!where.empty()) where += '.';
        where += container.get_ref<const Json::object_t&>().back().first;
      }
    }
    return where;
  }

  Json m_root;
  std::vector<Container> m_open;
  Json* m_member = nullptr;  // the value of the key just read
  std::string m_failure;
};

}  // namespace

nlohmann::ordered_json ParseStrictJson(std::string_view text, const std::string& source) {
  StrictDomBuilder builder;
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) throw KvzError(source + ": " + builder.Failure());
  return std::move(builder.Root());
}
