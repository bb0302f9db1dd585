// The icons a host starts with: generated or from a layout file, with their
// labels and positions as given, and the start-ups it refuses.
#include <gtest/gtest.h>

#include <set>

#include "deskhost_control.h"
#include "deskhost_test_util.h"

namespace {

// Failure is recorded with EXPECT rather than ASSERT, so the calling test goes on and compares
// against the empty vector it gets back.
std::vector<DeskIcon> IconsOf(const DeskhostProcess& host) {
  std::vector<DeskIcon> icons;
  std::string error;
  EXPECT_TRUE(DeskhostReadIcons(icons, &error, host.progman())) << error;
  return icons;
}

TEST(GeneratedIcons, AreInPlaceWithDistinctLabels) {
  struct Case {
    std::vector<std::string> args;
    std::size_t count;
    std::string prefix;
  };
  // Each case pairs the start-up arguments with the count and prefix handed to GenerateIcons for
  // the expected list; the default, with no arguments, is 24 icons.
  const Case cases[] = {
      {{}, 24, "Icon "},
      {{"--icons", "0"}, 0, ""},
      {{"--icons", "3"}, 3, ""},
      // Enough to need the narrowed grid, with a prefix that makes labels
      // longer than MAX_PATH.
      {{"--icons", "400", "--label-prefix", std::string(300, 'L')}, 400, std::string(300, 'L')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // A fresh host per case, destroyed at the end of each loop pass, so no case sees another's
    // icons.
    DeskhostProcess host;
    std::string error;
    ASSERT_TRUE(host.Start(c.args, &error)) << error;
    const std::vector<DeskIcon> icons = IconsOf(host);
    // The host must lay out exactly what GenerateIcons computes for the same screen size, in the
    // same order.
    EXPECT_EQ(icons, GenerateIcons(c.count, c.prefix, ScreenWidth(), ScreenHeight()));
    std::set<std::string> labels;
    std::set<std::pair<int, int>> places;
    for (const DeskIcon& icon : icons) {
      labels.insert(icon.label);
      places.insert({icon.x, icon.y});
      // Positions keep 32 pixels clear of the right and bottom edges, so on a 1024 by 768 screen x
      // stays below 992 and y below 736.
      EXPECT_TRUE(icon.x >= 0 && icon.y >= 0 && icon.x < ScreenWidth() - 32 && icon.y < ScreenHeight() - 32)
          << icon.x << "," << icon.y;
    }
    // Sets fold duplicates, so sizes equal to the count prove every label and every position
    // distinct.
    EXPECT_EQ(labels.size(), c.count);
    EXPECT_EQ(places.size(), c.count);
  }
}

// One user has a layout for the screen's size among others; labels repeat,
// run past MAX_PATH and use windows-1252 letters beyond Latin-1.
std::string LayoutJson(int width, int height) {
  // Splicing the screen's own size into both users' layouts makes the second user's entry match
  // too, so only picking the first user excludes "Not me".
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  return R"({"users":[
  {"name":"first","resolutions":[
    {"width":640,"height":480,"items":[{"text":"Elsewhere","x":1,"y":2}]},
    {"width":)" + w + R"(,"height":)" + h + R"(,"items":[
      {"text":"Trash","x":100,"y":40},
      {"text":"Trash","x":300,"y":40},
      {"text":"\u20ac and \u2013 and \u00e9","x":0,"y":0},
      {"text":")" + std::string(300, 'x') + R"(","x":500,"y":600},
      {"text":"Edge","x":-20,"y":5}]}]},
  {"name":"second","resolutions":[
    {"width":)" + w + R"(,"height":)" + h + R"(,"items":[{"text":"Not me","x":9,"y":9}]}]}]})";
}

TEST(LayoutIcons, ComeFromTheFirstUsersLayoutOfTheScreenSize) {
  ScratchDir dir;
  const std::string file = dir.File("layout.json");
  WriteText(file, LayoutJson(ScreenWidth(), ScreenHeight()));
  DeskhostProcess host;
  std::string error;
  ASSERT_TRUE(host.Start({"--layout", file}, &error)) << error;
  // Repeated labels, a label past MAX_PATH and a negative x are all kept as given; the escaped
  // letters arrive as the single bytes shown.
  const std::vector<DeskIcon> expected = {
      {"Trash", 100, 40},
      {"Trash", 300, 40},
      {"\x80 and \x96 and \xE9", 0, 0},
      {std::string(300, 'x'), 500, 600},
      {"Edge", -20, 5},
  };
  EXPECT_EQ(IconsOf(host), expected);
}

TEST(LayoutIcons, ComeFromTheFirstLayoutWhenNoneHasTheScreenSize) {
  ScratchDir dir;
  const std::string file = dir.File("layout.json");
  // One pixel wider than the screen, so no resolution matches and the host falls back to the first
  // one in the file, the 640 by 480 entry.
  WriteText(file, LayoutJson(ScreenWidth() + 1, ScreenHeight()));
  DeskhostProcess host;
  std::string error;
  ASSERT_TRUE(host.Start({"--layout", file}, &error)) << error;
  EXPECT_EQ(IconsOf(host), std::vector<DeskIcon>({{"Elsewhere", 1, 2}}));
}

TEST(HostStart, RefusesWhatItCannotShow) {
  ScratchDir dir;
  const std::string snowman = dir.File("snowman.json");
  WriteText(snowman, R"({"users":[{"name":"","resolutions":[{"width":1,"height":1,"items":[)"
                     R"({"text":"\u2603","x":0,"y":0}]}]}]})");
  const std::string distant = dir.File("far.json");
  // 40000 is past 32767, the largest signed 16-bit value, hence the expected "16-bit" message.
  WriteText(distant, R"({"users":[{"name":"","resolutions":[{"width":1,"height":1,"items":[)"
                 R"({"text":"far","x":40000,"y":0}]}]}]})");
  const std::string noUser = dir.File("nouser.json");
  WriteText(noUser, R"({"users":[]})");
  const std::string broken = dir.File("broken.json");
  WriteText(broken, R"({"users":[)");
  struct Case {
    std::vector<std::string> args;
    DWORD code;
    const char* says;
  };
  // Exit code 2 marks rejected arguments, 1 a layout that cannot be used; stderr must contain the
  // given phrase.
  const Case cases[] = {
      {{"--icons", "many"}, 2, "--icons takes a count"},
      {{"--icons", "-1"}, 2, "--icons takes a count"},
      {{"--icons", "2", "--layout", broken}, 2, "exclude each other"},
      {{"--autoarrange", "maybe"}, 2, "on or off"},
      {{"--icons"}, 2, "needs a value"},
      {{"--bogus"}, 2, "unknown option"},
      {{"--icons", "2", "--quit"}, 2, "goes alone"},
      {{"--quit", "now"}, 2, "takes 0 argument"},
      {{"--layout", dir.File("missing.json")}, 1, "missing.json"},
      {{"--layout", snowman}, 1, "U+2603"},
      {{"--layout", distant}, 1, "16-bit"},
      {{"--layout", noUser}, 1, "no user"},
      {{"--layout", broken}, 1, "invalid JSON"},
  };
  for (const Case& c : cases) {
    // Labels each case by its first two arguments, for example "--icons many".
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const DeskhostRun run = RunDeskhost(c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

TEST(HostStart, RefusesASecondDesktop) {
  DeskhostProcess host;
  std::string error;
  ASSERT_TRUE(host.Start({"--icons", "1"}, &error)) << error;
  // While one host runs, a second one started with --host must exit with code 1 and leave the
  // first running.
  const DeskhostRun second = RunDeskhost({"--host", "--icons", "1"});
  EXPECT_EQ(second.code, 1u);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  EXPECT_TRUE(host.running());
}

}  // namespace
