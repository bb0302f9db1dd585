// The browser command line of OpenDocument's fallback.
#include <gtest/gtest.h>

#include "browser_command.h"

namespace {

struct Case {
  const char* name;
  const char* command;
  const char* target;
  const char* expected;
};

// The command is cut at the placeholder, or at its opening quote when quoted, then a blank and the
// target follow. E.g. browser.exe "%1" -new keeps "browser.exe " and yields browser.exe plus two
// blanks and a.htm; text after the placeholder is gone.
TEST(BuildBrowserCommandLine, PlaceholderAndQuoting) {
  const Case cases[] = {
      {"quoted placeholder: cut at its quote", R"("C:\IE\iexplore.exe" -nohome "%1")", R"(C:\Help\Help.htm)",
       R"("C:\IE\iexplore.exe" -nohome  C:\Help\Help.htm)"},
      {"no placeholder: appended", R"("C:\IE\iexplore.exe" -nohome)", "http://www.example.com/",
       R"("C:\IE\iexplore.exe" -nohome http://www.example.com/)"},
      {"bare placeholder", R"(C:\IE\iexplore.exe %1)", "a.htm", R"(C:\IE\iexplore.exe  a.htm)"},
      {"text after the placeholder is dropped", R"(browser.exe "%1" -new)", "a.htm", "browser.exe  a.htm"},
      {"placeholder first", "%1", "a.htm", " a.htm"},
      {"empty command", "", "a.htm", " a.htm"},
      {"blank in target: quoted", R"("C:\IE\iexplore.exe" -nohome "%1")",
       R"(C:\Program Files\Kelvane\Help\Help.htm)",
       R"("C:\IE\iexplore.exe" -nohome  "C:\Program Files\Kelvane\Help\Help.htm")"},
      {"tab in target: quoted", "b.exe", "a\tb.htm", "b.exe \"a\tb.htm\""},
  };
  for (const Case& c : cases) {
    // Seeded with stale text, so each case shows the result replaces line rather than adding to
    // it.
    std::string line = "stale";
    EXPECT_TRUE(BuildBrowserCommandLine(c.command, c.target, line)) << c.name;
    EXPECT_EQ(line, c.expected) << c.name;
  }
}

TEST(BuildBrowserCommandLine, RefusesWhatCannotBePassedSafely) {
  std::string line = "stale";
  // A target holding a quote could close its argument and start others; the call refuses it and
  // leaves line empty.
  EXPECT_FALSE(BuildBrowserCommandLine("b.exe \"%1\"", R"(a.htm" -evil ")", line));
  EXPECT_EQ(line, "");
}

// The line and its zero fill the buffer exactly, or fail one byte later:
// with and without the quotes a blank adds.
TEST(BuildBrowserCommandLine, CapacityIsExactAndNeverExceeded) {
  const std::string command(260, 'c');
  for (bool blank : {false, true}) {
    // One blank separates command and target; a blank inside the target adds two quotes around it.
    std::size_t overhead = 1 + (blank ? 2 : 0);
    // E.g. with no blank, fits is capacity − 1 − 260 − 1, and the line is then exactly capacity −
    // 1 bytes, the last byte kept for the zero.
    std::size_t fits = kCommandLineCapacity - 1 - command.size() - overhead;
    for (std::size_t length : {fits, fits + 1}) {
      std::string target(length, 't');
      if (blank) target[0] = ' ';
      std::string line;
      bool built = BuildBrowserCommandLine(command, target, line);
      SCOPED_TRACE(testing::Message() << "blank " << blank << " target " << length);
      EXPECT_EQ(built, length == fits);
      EXPECT_EQ(line.size(), built ? kCommandLineCapacity - 1 : 0u);
    }
  }
}

}  // namespace
