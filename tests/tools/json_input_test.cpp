// What build accepts as JSON: syntax, duplicate keys, the shape of a set, the
// range of its integers and the characters of its strings.
#include <gtest/gtest.h>

#include <climits>

#include "kvz_error.h"
#include "set_json.h"
#include "strict_json.h"

namespace {

// The message of the KvzError that reading text as a set throws, or "" when
// it is accepted.
std::string RejectionOf(const std::string& text) {
  // Only KvzError is caught; any other exception leaves this function and fails the calling test.
  try {
    CKelvaneSet set{std::string()};
    JsonToSet(ParseStrictJson(text, "in.json"), set);
    return "";
  } catch (const KvzError& e) {
    // Every rejection, whether of syntax or of shape, must carry kExitBadData.
    EXPECT_EQ(e.ExitCode(), kExitBadData) << text;
    return e.what();
  }
}

// One resolution around the given width, height and item.
std::string WithItem(const std::string& width, const std::string& item) {
  // The width is pasted in raw, so a test can put a string, a boolean or an out-of-range number
  // there; item goes inside the items array, and "" leaves the array empty.
  return R"({"users":[{"name":"u","resolutions":[{"width":)" + width + R"(,"height":600,"items":[)" + item + "]}]}]}";
}

TEST(JsonInput, RefusesMalformedJsonWithItsPosition) {
  const struct {
    std::string text;
    std::string fragment;
  } cases[] = {
      {"", "line 1, column 1"},
      {"{\"users\":[]", "line 1, column 12"},
      {"{\"users\":[\n  {\"name\":1,]}", "line 2, column 13"},
      {"{\"users\":[]} x", "line 1, column 14"},
      {"{'users':[]}", "invalid literal"},
      {"{\"users\":[],}", "expected string literal"},
      {"{\"users\":[\"\xC3\x28\"]}", "ill-formed UTF-8"},
      {"{\"users\":[\"\\ud800\"]}", "surrogate"},
      {"{\"users\":[\"a\x01\"]}", "control character"},
  };
  for (const auto& c : cases) {
    const std::string message = RejectionOf(c.text);
    // Every syntax error names the source passed to ParseStrictJson, here "in.json".
    EXPECT_NE(message.find("in.json: invalid JSON"), std::string::npos) << c.text << "\n" << message;
    // Fragments are matched as substrings, not as whole messages.
    EXPECT_NE(message.find(c.fragment), std::string::npos) << c.text << "\n" << message;
  }
}

TEST(JsonInput, RefusesAKeyRepeatedInOneObjectOnly) {
  // The first key appears again in the same object.
  EXPECT_NE(RejectionOf(R"({"users":[],"users":[]})").find("\"users\" appears twice"), std::string::npos);
  EXPECT_NE(RejectionOf(WithItem("800", R"({"text":"a","x":1,"x":2,"y":3})")).find("\"x\" appears twice"),
            std::string::npos);
  // Still seen after a nested object with keys of its own has closed.
  EXPECT_NE(RejectionOf(R"({"users":[{"name":"x","resolutions":[]}],"users":[]})").find("\"users\" appears twice"),
            std::string::npos);
  // The same key in sibling or nested objects is no repeat.
  EXPECT_EQ(RejectionOf(WithItem("800", R"({"text":"a","x":1,"y":3},{"text":"a","x":1,"y":3})")), "");
  // Two users with the same name are accepted: repeats are judged by key within one object, not by
  // value.
  EXPECT_EQ(RejectionOf(R"({"users":[{"name":"x","resolutions":[]},{"name":"x","resolutions":[]}]})"), "");
}

TEST(JsonInput, RefusesTheWrongShapeNamingWhere) {
  const struct {
    std::string text;
    std::string fragment;
  } cases[] = {
      {"[]", "the document: expected an object, found array"},
      {"{}", "the document: missing key \"users\""},
      {R"({"users":[],"version":3})", "the document: unknown key \"version\""},
      {R"({"users":{}})", "users: expected an array, found object"},
      {R"({"users":[null]})", "users[0]: expected an object, found null"},
      {R"({"users":[{"resolutions":[]}]})", "users[0]: missing key \"name\""},
      {R"({"users":[{"name":7,"resolutions":[]}]})", "users[0].name: expected a string, found number"},
      {R"({"users":[{"name":"u"}]})", "users[0]: missing key \"resolutions\""},
      {R"({"users":[{"name":"u","resolutions":[],"Name":"v"}]})", "users[0]: unknown key \"Name\""},
      {R"({"users":[{"name":"u","resolutions":[[]]}]})", "users[0].resolutions[0]: expected an object, found array"},
      {R"({"users":[{"name":"u","resolutions":[{"width":1,"height":2}]}]})",
       "users[0].resolutions[0]: missing key \"items\""},
      {R"({"users":[{"name":"u","resolutions":[{"width":1,"height":2,"items":{}}]}]})",
       "users[0].resolutions[0].items: expected an array, found object"},
      {WithItem("\"800\"", ""), "users[0].resolutions[0].width: expected an integer from -2147483648 to 2147483647, found string"},
      {WithItem("true", ""), "width: expected an integer from -2147483648 to 2147483647, found boolean"},
      {WithItem("800", R"({"x":1,"y":2})"), "users[0].resolutions[0].items[0]: missing key \"text\""},
      {WithItem("800", R"({"text":null,"x":1,"y":2})"), "items[0].text: expected a string, found null"},
      {WithItem("800", R"({"text":"a","x":1,"y":2,"z":3})"), "items[0]: unknown key \"z\""},
      {WithItem("800", R"({"text":"a","x":1,"y":2},{"text":"b","x":1})"), "items[1]: missing key \"y\""},
  };
  // Shape errors name a path from the root, such as users[0].resolutions[0], or "the document" for
  // the root itself; the shorter fragments, such as "width:", check only the end of the path.
  for (const auto& c : cases) {
    const std::string message = RejectionOf(c.text);
    EXPECT_NE(message.find(c.fragment), std::string::npos) << c.text << "\n" << message;
  }
}

TEST(JsonInput, TakesOnlySigned32BitIntegers) {
  const struct {
    std::string number;
    bool accepted;
  } cases[] = {
      {"2147483647", true},
      {"-2147483648", true},
      {"0", true},
      {"-0", true},
      {"2147483648", false},
      {"-2147483649", false},
      {"4294967296", false},
      {"18446744073709551615", false},
      {"-9223372036854775808", false},
      {"99999999999999999999999", false},
      {"1.5", false},
      {"1.0", false},
      {"1e3", false},
      // Beyond any double: nlohmann's parser stops at these.
      {"1e999", false},
      {"-1e999", false},
      {"1.7976931348623159e308", false},
      {std::string(400, '9'), false},
      {"-" + std::string(400, '9'), false},
      {"0." + std::string(400, '0') + "1e999", false},
  };
  // Each number is tried as a width and as both coordinates of an item, so every integer field is
  // held to the same rule.
  for (const auto& c : cases) {
    const struct {
      std::string text;
      std::string where;
    } places[] = {
        {WithItem(c.number, ""), "users[0].resolutions[0].width: "},
        {WithItem("800", R"({"text":"a","x":)" + c.number + R"(,"y":0})"), "users[0].resolutions[0].items[0].x: "},
        {WithItem("800", R"({"text":"a","x":0,"y":)" + c.number + "}"), "users[0].resolutions[0].items[0].y: "},
    };
    for (const auto& place : places) {
      const std::string message = RejectionOf(place.text);
      // "-0" and the two int32 extremes must pass in all three places; "1.0" must not, since a
      // number written with a fraction is refused even when its value is whole.
      if (c.accepted) {
        EXPECT_EQ(message, "") << place.text;
      } else {
        EXPECT_NE(message.find(place.where), std::string::npos) << place.text << "\n" << message;
        // Out-of-range and fractional numbers get "is not an integer", while values of the wrong
        // type, tested earlier, get "expected an integer".
        EXPECT_NE(message.find("is not an integer from -2147483648 to 2147483647"), std::string::npos)
            << place.text << "\n" << message;
      }
    }
  }
}

// The JSON reader cannot hold these at all, so it names the place itself,
// wherever the number is, beside the source as for a syntax error.
TEST(JsonInput, NamesWhereANumberTooLargeToReadIs) {
  // Begins with a space so it follows the number directly.
  const std::string range = " is not an integer from -2147483648 to 2147483647";
  const std::string item = R"({"text":"a","x":1,"y":2})";
  // Paths are built for any document, not only the set's shape: "[3]" is the fourth element of a
  // root array, and "extra" is named although a set has no such key.
  const struct {
    std::string text;
    // Four hundred nines are shown as their first 24 followed by "... (400 characters)".
    std::string message;
  } cases[] = {
      {"1e999", "the document: 1e999" + range},
      {"[1,[],{},-1e999]", "[3]: -1e999" + range},
      {"[[1,[2,1e999]]]", "[0][1][1]: 1e999" + range},
      {R"({"users":[],"extra":{"a":[1e999]}})", "extra.a[0]: 1e999" + range},
      {R"({"users":[{"name":1e999,"resolutions":[]}]})", "users[0].name: 1e999" + range},
      {R"({"users":[{"name":"a","resolutions":[]},{"name":"b","resolutions":[{"width":1,"height":1,"items":[]},)"
       R"({"width":1,"height":1,"items":[)" + item + "," + item + R"(,{"text":"c","x":1,"y":1e999}]}]}]})",
       "users[1].resolutions[1].items[2].y: 1e999" + range},
      {WithItem(std::string(400, '9'), ""),
       "users[0].resolutions[0].width: " + std::string(24, '9') + "... (400 characters)" + range},
  };
  // Unlike the other tests, this compares whole messages: "in.json: ", the path, the number as
  // written, then the range.
  for (const auto& c : cases) EXPECT_EQ(RejectionOf(c.text), "in.json: " + c.message) << c.text;
}

TEST(JsonInput, RefusesACharacterTheCodePageCannotHoldNamingTextAndCharacter) {
  EXPECT_EQ(RejectionOf(WithItem("800", R"({"text":"snow \u2603 man","x":0,"y":0})")),
            "users[0].resolutions[0].items[0].text: \"snow \xE2\x98\x83 man\" holds U+2603, a character "
            "windows-1252 (the ANSI code page of layout files) cannot hold");
  // U+0080 is a valid JSON character but not a windows-1252 one, since that code page's byte 0x80
  // stands for U+20AC.
  EXPECT_NE(RejectionOf(R"({"users":[{"name":"\u0080","resolutions":[]}]})").find("users[0].name: \"\xC2\x80\" holds U+0080"),
            std::string::npos);
  // The surrogate pair is joined into one code point before the check, so the message names
  // U+1F600 rather than either half.
  EXPECT_NE(RejectionOf(R"({"users":[{"name":"\ud83d\ude00","resolutions":[]}]})").find("U+1F600"), std::string::npos);
}

// Every kind of value, nesting and order, as nlohmann's own parser reads them.
TEST(JsonInput, ReadsTheSameDocumentAsNlohmannsParser) {
  // The numbers include the largest unsigned 64-bit value and the smallest signed one, beyond the
  // 32-bit range that sets accept, to show that ParseStrictJson on its own still reads them.
  const std::string text =
      R"({"z":null,"a":[true,false,0,-0,-1,18446744073709551615,-9223372036854775808,1.5,-2.5e-3,1e308,)"
      R"("",["nested",[[]],{}],{"k":{"deep":[1,{"x":"\u00e9\ud83d\ude00"}]}}],"m":{},"b":"\"\\\/\b\f\n\r\t"})";
  const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(text);
  const nlohmann::ordered_json read = ParseStrictJson(text, "in.json");
  EXPECT_EQ(read, expected);
  // dump writes keys in their stored order, so this also fails if the keys were reordered.
  EXPECT_EQ(read.dump(), expected.dump());  // key order too
  // Index 5 holds 18446744073709551615, which fits only as unsigned; index 6 is the negative
  // 64-bit extreme; index 7 is 1.5.
  EXPECT_TRUE(read.at("a").at(5).is_number_unsigned());
  EXPECT_TRUE(read.at("a").at(6).is_number_integer());
  EXPECT_TRUE(read.at("a").at(7).is_number_float());
}

TEST(JsonInput, KeepsStoredOrderAndEveryValue) {
  // Users are "b" then "a", and items "z" then "a", so a reader that sorted them would fail; x and
  // y are the int32 extremes.
  const std::string text =
      R"({"users":[{"name":"b","resolutions":[{"width":2,"height":-1,"items":[{"text":"z","x":2147483647,"y":-2147483648},)"
      R"({"text":"a","x":0,"y":1}]},{"width":1,"height":1,"items":[]}]},{"name":"a","resolutions":[]}]})";
  CKelvaneSet set{std::string()};
  JsonToSet(ParseStrictJson(text, "in.json"), set);
  ASSERT_EQ(set.Users().size(), 2u);
  EXPECT_EQ(set.Users()[0]->GetName(), "b");
  const auto& first = *set.Users()[0]->Resolutions()[0];
  EXPECT_EQ(first.GetHeight(), -1);
  EXPECT_EQ(first.Items()[0]->GetText(), "z");
  EXPECT_EQ(first.Items()[0]->GetPoint().y, INT32_MIN);
  // Writing the set back must give the input text byte for byte: the same key order, compact, with
  // no spaces.
  EXPECT_EQ(SetToJson(set).dump(), text);
}

}  // namespace
