// The words of a command, as typed and as sent: what is refused, and that
// what is accepted reaches the host unchanged.
#include <gtest/gtest.h>

#include "control_command.h"

namespace {

// Refused: no words, unknown verbs, wrong word counts, negative indexes, signs, spaces or trailing
// characters in numbers, coordinates outside -32768..32767, indexes and seeds beyond their range,
// words other than on or off, empty file names and extra words; each refusal also sets an error.
TEST(CommandWords, RefusesMalformedCommands) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"jump"},
      {"move", "1", "2"},
      {"move", "-1", "0", "0"},
      {"move", "1", "2", "3x"},
      {"move", "1", " 2", "3"},
      {"move", "1", "+2", "3"},
      {"move", "1", "32768", "0"},
      {"add", "label", "0", "-32769"},
      {"add", "label", "", "0"},
      {"remove", "9999999999999"},
      {"scramble", "-1"},
      {"scramble", "4294967296"},
      {"autoarrange", "yes"},
      {"dump", ""},
      {"quit", "now"},
  };
  for (const auto& words : bad) {
    ControlCommand command;
    std::string error;
    EXPECT_FALSE(ParseCommandWords(words, command, error)) << (words.empty() ? "(none)" : words[0]);
    EXPECT_FALSE(error.empty());
  }
}

TEST(CommandWords, SurviveTheTrip) {
  const std::vector<std::vector<std::string>> good = {
      {"dump", "Z:\\tmp\\a b.json"},  {"scramble", "4294967295"}, {"move", "3", "-32768", "32767"},
      {"add", "", "0", "0"},          {"add", "\x80 \xFF", "1", "2"}, {"remove", "0"},
      {"autoarrange", "off"},         {"style", "s"},             {"floor", "f"},
      {"quit"},
  };
  for (const auto& words : good) {
    ControlCommand command;
    std::string error;
    ASSERT_TRUE(ParseCommandWords(words, command, error)) << words[0] << ": " << error;
    std::string payload;
    ASSERT_TRUE(EncodeCommand(command, payload));
    ControlCommand decoded;
    ASSERT_TRUE(DecodeCommand(payload, decoded)) << words[0];
    EXPECT_EQ(CommandWords(decoded), words);
  }
  ControlCommand truncated;
  // A move payload cut short after its second number, in eight bytes; decoding must refuse it
  // rather than produce a command.
  EXPECT_FALSE(DecodeCommand(std::string("move\0" "1\0" "2", 8), truncated));
}

}  // namespace
