// A layout set as JSON, and back:
//   {"users":[{"name":S,"resolutions":[{"width":I,"height":I,
//     "items":[{"text":S,"x":I,"y":I}]}]}]}
// in stored order. Names and texts are windows-1252 bytes in the file and
// Unicode strings in JSON (see cp1252.h); integers are signed 32-bit.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "kelvane_set.h"

nlohmann::ordered_json SetToJson(const CKelvaneSet& set);

// Appends the users of doc to set. Every key is required and no other key is
// allowed. Throws KvzError naming the first fault and where it is
// ("users[0].resolutions[1].width: ..."); set is then unspecified.
void JsonToSet(const nlohmann::ordered_json& doc, CKelvaneSet& set);

// "WHERE: NUMBER is not an integer from -2147483648 to 2147483647" (WHERE ""
// is the document): how a number outside 32 bits is refused, also one too
// large for the JSON reader to hold at all.
std::string NumberOutOfRange(const std::string& where, const std::string& number);
