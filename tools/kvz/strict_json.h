// Parses JSON for kvz build, refusing what nlohmann's parser lets through:
// the same key twice in one object (the later one would silently win). A
// number no double holds (1e999) ends nlohmann's parse; it is refused as
// JsonToSet refuses any number outside 32 bits, naming where it is.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Throws KvzError naming source, and the line and column of a syntax error.
nlohmann::ordered_json ParseStrictJson(std::string_view text, const std::string& source);
