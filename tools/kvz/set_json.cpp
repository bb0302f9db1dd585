/*
 * Converts a layout set to and from JSON shaped as users, each with a name and resolutions, each
 * resolution with width, height and items of text, x and y. Reading is strict at every level:
 * exact keys, 32-bit integers, and strings windows-1252 can hold. It stops at the first problem,
 * with a location such as users[0].resolutions[1].items[2].x in the message. Text passes through
 * windows-1252 in both directions.
 */
#include "set_json.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "cp1252.h"
#include "kvz_error.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr char kInt32Range[] = "an integer from -2147483648 to 2147483647";

// An empty location is the root, so a bad root reads "the document: expected an object, found
// array".
std::string Located(const std::string& where, const std::string& what) {
  return (where.empty() ? std::string("the document") : where) + ": " + what;
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw KvzError(Located(where, what)); }

// A key at the root has no leading dot: Member("", "users") is "users", and Member("users[0]",
// "name") is "users[0].name".
std::string Member(const std::string& where, const char* key) {
  return where.empty() ? std::string(key) : where + "." + key;
}

std::string Element(const std::string& where, std::size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

// An object with exactly these keys.
void ExpectObject(const Json& value, const std::string& where, std::initializer_list<const char*> keys) {
  // Reports the wrong type first, then the first missing key in list order, then the first unknown
  // key in document order.
  if (!value.is_object()) Fail(where, std::string("expected an object, found ") + value.type_name());
  for (const char* key : keys) {
    if (!value.contains(key)) Fail(where, std::string("missing key \"") + key + "\"");
  }
  for (const auto& entry : value.items()) {
    bool known = false;
    for (const char* key : keys) known = known || entry.key() == key;
    if (!known) Fail(where, "unknown key \"" + entry.key() + "\"");
  }
}

const Json& ExpectArray(const Json& value, const std::string& where) {
  if (!value.is_array()) Fail(where, std::string("expected an array, found ") + value.type_name());
  return value;
}

std::int32_t ExpectInt32(const Json& value, const std::string& where) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  if (!value.is_number()) Fail(where, std::string("expected ") + kInt32Range + ", found " + value.type_name());
  // A large unsigned value is compared as uint64_t rather than read as int64_t. A float such as
  // 1.0 is a number but neither integer kind, so it fails the check. For example, 2147483648 fails
  // and -2147483648 passes.
  const bool inRange = value.is_number_unsigned()
                           ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                           : value.is_number_integer() && value.get<std::int64_t>() >= kMin && value.get<std::int64_t>() <= kMax;
  if (!inRange) throw KvzError(NumberOutOfRange(where, value.dump()));
  // After the range check, the int64_t value fits in 32 bits exactly.
  return static_cast<std::int32_t>(value.get<std::int64_t>());
}

std::string ExpectCp1252String(const Json& value, const std::string& where) {
  if (!value.is_string()) Fail(where, std::string("expected a string, found ") + value.type_name());
  const std::string& utf8 = value.get_ref<const std::string&>();
  std::string bytes;
  char32_t unmappable = 0;
  // "€" (U+20AC) encodes to 0x80, while "中" (U+4E2D) fails with unmappable set to U+4E2D.
  if (!EncodeCp1252(utf8, bytes, unmappable)) {
    if (unmappable == kInvalidUtf8) Fail(where, "the string is not well-formed UTF-8");
    Fail(where, "\"" + utf8 + "\" holds " + CodePointName(unmappable) +
                    ", a character windows-1252 (the ANSI code page of layout files) cannot hold");
  }
  return bytes;
}

std::unique_ptr<CKelvaneResolution> ResolutionFromJson(const Json& value, const std::string& where) {
  ExpectObject(value, where, {"width", "height", "items"});
  const std::int32_t width = ExpectInt32(value.at("width"), Member(where, "width"));
  const std::int32_t height = ExpectInt32(value.at("height"), Member(where, "height"));
  // Width and height are checked before the items, so their errors come first.
  auto resolution = std::make_unique<CKelvaneResolution>(width, height);
  const std::string itemsAt = Member(where, "items");
  const Json& items = ExpectArray(value.at("items"), itemsAt);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Json& item = items[i];
    const std::string at = Element(itemsAt, i);
    ExpectObject(item, at, {"text", "x", "y"});
    std::string text = ExpectCp1252String(item.at("text"), Member(at, "text"));
    const LayoutPoint point{ExpectInt32(item.at("x"), Member(at, "x")), ExpectInt32(item.at("y"), Member(at, "y"))};
    // Items are added in array order, so the JSON order becomes the set's order.
    resolution->AddItem(std::move(text), point);
  }
  return resolution;
}

std::unique_ptr<CKelvaneUsername> UserFromJson(const Json& value, const std::string& where) {
  ExpectObject(value, where, {"name", "resolutions"});
  auto user = std::make_unique<CKelvaneUsername>(ExpectCp1252String(value.at("name"), Member(where, "name")));
  const std::string resolutionsAt = Member(where, "resolutions");
  const Json& resolutions = ExpectArray(value.at("resolutions"), resolutionsAt);
  for (std::size_t i = 0; i < resolutions.size(); ++i)
    user->AddResolution(ResolutionFromJson(resolutions[i], Element(resolutionsAt, i)));
  return user;
}

}  // namespace

std::string NumberOutOfRange(const std::string& where, const std::string& number) {
  return Located(where, number + " is not " + kInt32Range);
}

// ordered_json keeps keys in insertion order, so the output always lists text, x, y and width,
// height, items in that order.
Json SetToJson(const CKelvaneSet& set) {
  Json users = Json::array();
  for (const auto& user : set.Users()) {
    Json resolutions = Json::array();
    for (const auto& resolution : user->Resolutions()) {
      Json items = Json::array();
      for (const auto& item : resolution->Items()) {
        items.push_back({{"text", Cp1252ToUtf8(item->GetText())},
                         {"x", item->GetPoint().x},
                         {"y", item->GetPoint().y}});
      }
      resolutions.push_back(
          {{"width", resolution->GetWidth()}, {"height", resolution->GetHeight()}, {"items", std::move(items)}});
    }
    users.push_back({{"name", Cp1252ToUtf8(user->GetName())}, {"resolutions", std::move(resolutions)}});
  }
  return Json{{"users", std::move(users)}};
}

// Users are appended to whatever the set already holds, and a failure partway leaves the users
// added before it in place. Build passes a fresh set and discards it when this throws.
void JsonToSet(const Json& doc, CKelvaneSet& set) {
  ExpectObject(doc, "", {"users"});
  const Json& users = ExpectArray(doc.at("users"), "users");
  for (std::size_t i = 0; i < users.size(); ++i) set.AddUser(UserFromJson(users[i], Element("users", i)));
}
