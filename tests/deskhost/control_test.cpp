// The control channel: every command against a running host, through the
// library and through a second invocation of deskhost.exe.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <nlohmann/json.hpp>

#include "deskhost_control.h"
#include "deskhost_test_util.h"
#include "placement.h"

namespace {

// Twenty icons, so index 20 is the first missing one in the error texts below.
constexpr std::size_t kIcons = 20;

class Control : public ::testing::Test {
 protected:
  // Each test starts a fresh host and keeps its initial icons in m_start for comparison.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_host.Start({"--icons", std::to_string(kIcons)}, &error)) << error;
    m_start = Icons();
  }
  std::vector<DeskIcon> Icons() {
    std::vector<DeskIcon> icons;
    std::string error;
    EXPECT_TRUE(DeskhostReadIcons(icons, &error, m_host.progman())) << error;
    return icons;
  }
  DWORD Style() {
    DWORD style = 0;
    std::string error;
    EXPECT_TRUE(DeskhostReadStyle(style, &error, m_host.progman())) << error;
    return style;
  }
  DeskhostProcess m_host;
  std::vector<DeskIcon> m_start;
};

// ScrambledPositions gives each icon's expected point from seed, count and screen size while
// labels keep their order; scrambling with 7 again after 8 reproduces the first result, so
// positions depend on the seed alone, not on where the icons were.
TEST_F(Control, ScrambleMovesEveryIconTheSameWayForTheSameSeed) {
  std::string error;
  ASSERT_TRUE(DeskhostScramble(7, &error)) << error;
  const std::vector<DeskIcon> scrambled = Icons();
  const auto points = ScrambledPositions(7, kIcons, ScreenWidth(), ScreenHeight());
  ASSERT_EQ(scrambled.size(), kIcons);
  for (std::size_t i = 0; i < kIcons; ++i) {
    EXPECT_EQ(scrambled[i], (DeskIcon{m_start[i].label, points[i].x, points[i].y})) << i;
    EXPECT_NE(scrambled[i], m_start[i]) << i;
  }
  ASSERT_TRUE(DeskhostScramble(8, &error)) << error;
  EXPECT_NE(Icons(), scrambled);
  ASSERT_TRUE(DeskhostScramble(7, &error)) << error;
  EXPECT_EQ(Icons(), scrambled);
}

TEST_F(Control, MoveAddAndRemoveChangeWhatADumpShows) {
  std::string error;
  std::vector<DeskIcon> expected = m_start;
  ASSERT_TRUE(DeskhostMove(2, 400, 300, &error)) << error;
  expected[2].x = 400;
  expected[2].y = 300;
  // A duplicate label, and one no desktop server may cut short.
  const std::string longLabel(400, 'q');
  ASSERT_TRUE(DeskhostAdd(m_start[0].label, 600, 100, &error)) << error;
  ASSERT_TRUE(DeskhostAdd(longLabel, -10, 700, &error)) << error;
  expected.push_back({m_start[0].label, 600, 100});
  expected.push_back({longLabel, -10, 700});
  ASSERT_TRUE(DeskhostRemove(0, &error)) << error;
  // Removing index 0 shifts every later icon down by one, including the two just added.
  expected.erase(expected.begin());
  EXPECT_EQ(Icons(), expected);
  // The list view itself must hold the same count that the dump reports.
  EXPECT_EQ(SendMessageA(m_host.listView(), LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
}

TEST_F(Control, RefusesMissingIconsAndUnsendableLabels) {
  std::string error;
  EXPECT_FALSE(DeskhostMove(static_cast<long>(kIcons), 1, 1, &error));
  EXPECT_NE(error.find("no icon 20"), std::string::npos) << error;
  EXPECT_FALSE(DeskhostRemove(static_cast<long>(kIcons), &error));
  EXPECT_NE(error.find("no icon 20"), std::string::npos) << error;
  // A label with an embedded NUL is refused, and no icon changes.
  EXPECT_FALSE(DeskhostAdd(std::string("a\0b", 3), 1, 1, &error));
  EXPECT_EQ(Icons(), m_start);
}

TEST_F(Control, AutoArrangeSetsOnlyItsStyleBit) {
  const DWORD off = Style();
  // Style() reports the list view's own window style.
  EXPECT_EQ(off, static_cast<DWORD>(GetWindowLongA(m_host.listView(), GWL_STYLE)));
  ASSERT_EQ(off & LVS_AUTOARRANGE, 0u);
  std::string error;
  ASSERT_TRUE(DeskhostSetAutoArrange(true, &error)) << error;
  EXPECT_EQ(Style(), off | LVS_AUTOARRANGE);
  ASSERT_TRUE(DeskhostSetAutoArrange(false, &error)) << error;
  EXPECT_EQ(Style(), off);
}

TEST(ControlStart, AutoArrangeOnAtStartIsInTheStyle) {
  DeskhostProcess host;
  std::string error;
  ASSERT_TRUE(host.Start({"--autoarrange", "on", "--icons", "5"}, &error)) << error;
  EXPECT_TRUE(GetWindowLongA(host.listView(), GWL_STYLE) & LVS_AUTOARRANGE);
  std::vector<DeskIcon> icons;
  ASSERT_TRUE(DeskhostReadIcons(icons, &error)) << error;
  EXPECT_EQ(icons.size(), 5u);
}

// The floor moves every icon to measure it: the icons must end where they were.
TEST_F(Control, FloorReportsFiguresAndLeavesIconsInPlace) {
  DeskhostFloor floor;
  std::string error;
  ASSERT_TRUE(DeskhostReadFloor(floor, &error)) << error;
  EXPECT_EQ(floor.icons, static_cast<long>(kIcons));
  EXPECT_GE(floor.readMs, 0);
  EXPECT_GE(floor.moveMs, 0);
  EXPECT_GE(floor.repaintMs, 0);
  EXPECT_EQ(Icons(), m_start);
}

TEST_F(Control, QuitEndsTheHost) {
  std::string error;
  ASSERT_TRUE(DeskhostQuit(&error)) << error;
  EXPECT_EQ(WaitForSingleObject(m_host.process(), 0), WAIT_OBJECT_0) << "--quit returns once the host is gone";
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(m_host.process(), &code);
  EXPECT_EQ(code, 0u);
  // No host window remains to be found.
  EXPECT_EQ(FindDeskhost(), nullptr);
}

// A second invocation: relative file names are the caller's, and labels
// reach the dump as Unicode.
TEST_F(Control, SecondInvocationCarriesCommandsOut) {
  ScratchDir dir;
  const std::string dump = dir.File("dump.json");
  EXPECT_EQ(RunDeskhost({"--move", "4", "111", "222"}).code, 0u);
  EXPECT_EQ(RunDeskhost({"--add", "Zw\xF6lf \x80", "5", "6"}).code, 0u);
  const DeskhostRun run = RunDeskhost({"--dump", dump});
  ASSERT_EQ(run.code, 0u) << run.err;
  const auto doc = nlohmann::json::parse(ReadText(dump));
  const auto& resolution = doc.at("users").at(0).at("resolutions").at(0);
  EXPECT_EQ(doc.at("users").at(0).at("name"), "");
  EXPECT_EQ(resolution.at("width"), ScreenWidth());
  EXPECT_EQ(resolution.at("height"), ScreenHeight());
  const auto& items = resolution.at("items");
  // The twenty starting icons plus the one added above, which comes last.
  ASSERT_EQ(items.size(), kIcons + 1);
  // The starting label is checked first, so a changed icon set fails here rather than in the
  // Unicode comparison below.
  ASSERT_EQ(m_start[4].label, "Caf\xE9 Men\xFC.lnk");
  EXPECT_EQ(items.at(4), nlohmann::json({{"text", "Caf\u00e9 Men\u00fc.lnk"}, {"x", 111}, {"y", 222}}));
  EXPECT_EQ(items.at(5).at("text"), "Report \u2013 2004.doc");
  EXPECT_EQ(items.at(kIcons), nlohmann::json({{"text", "Zw\u00f6lf \u20ac"}, {"x", 5}, {"y", 6}}));
  EXPECT_EQ(RunDeskhost({"--autoarrange", "on"}).code, 0u) << "a lone --autoarrange addresses the running host";
  EXPECT_TRUE(GetWindowLongA(m_host.listView(), GWL_STYLE) & LVS_AUTOARRANGE);
  const std::string style = dir.File("style.txt");
  ASSERT_EQ(RunDeskhost({"--style", style}).code, 0u);
  // std::stoul reads the file as a decimal number, which must equal the list view's current style.
  EXPECT_EQ(std::stoul(ReadText(style)), static_cast<DWORD>(GetWindowLongA(m_host.listView(), GWL_STYLE)));
  const DeskhostRun bad = RunDeskhost({"--remove", "99"});
  // A refused command makes the second invocation exit 1 with the host's error on its error
  // output.
  EXPECT_EQ(bad.code, 1u);
  EXPECT_NE(bad.err.find("no icon 99"), std::string::npos) << bad.err;
  EXPECT_EQ(RunDeskhost({"--quit"}).code, 0u);
  EXPECT_EQ(WaitForSingleObject(m_host.process(), 0), WAIT_OBJECT_0);
}

TEST(NoHost, EveryCommandFailsCleanly) {
  // The lock is held for the rest of the test and is waited for for up to 60 s before checking
  // that no host runs.
  DeskhostDesktopLock lock;
  std::string error;
  ASSERT_TRUE(lock.Acquire(60000, &error)) << error;
  ASSERT_EQ(FindDeskhost(), nullptr);
  std::vector<DeskIcon> icons;
  EXPECT_FALSE(DeskhostReadIcons(icons, &error));
  EXPECT_EQ(error, "no deskhost is running");
  EXPECT_FALSE(DeskhostQuit(&error));
  // Rows shorter than four words are padded with null pointers, which the loop below skips.
  const char* const commands[][4] = {
      {"--dump", "x.json"}, {"--scramble", "1"}, {"--move", "0", "1", "1"}, {"--quit"}, {"--floor", "f.json"},
  };
  for (const auto& words : commands) {
    std::vector<std::string> args;
    for (const char* word : words) {
      if (word) args.push_back(word);
    }
    const DeskhostRun run = RunDeskhost(args);
    // Every command exits 1 and names the missing host in its error output.
    EXPECT_EQ(run.code, 1u) << args[0];
    EXPECT_NE(run.err.find("no deskhost is running"), std::string::npos) << run.err;
  }
}

}  // namespace
