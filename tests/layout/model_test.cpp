// Keys, lookups and equality of the layout tree.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "keys.h"
#include "stream_util.h"

namespace {

TEST(LayoutKeys, UserKeyFollowsTheMultiUserSetting) {
  FakePlatform platform;
  platform.login = "Alice";
  EXPECT_EQ(CurrentUserKey(), "");
  platform.multiUser = true;
  EXPECT_EQ(CurrentUserKey(), "Alice");
  platform.loginOk = false;
  EXPECT_EQ(CurrentUserKey(), "");
}

// A failed screen query yields a 0 by 0 key, and a resolution built from the current key then has
// width 0 as well.
TEST(LayoutKeys, DisplayKeyIsZeroWithoutAScreen) {
  FakePlatform platform;
  platform.width = 1280;
  platform.height = 1024;
  EXPECT_EQ(CurrentDisplayKey().width, 1280);
  EXPECT_EQ(CurrentDisplayKey().height, 1024);
  platform.screenOk = false;
  EXPECT_EQ(CurrentDisplayKey().width, 0);
  EXPECT_EQ(CurrentDisplayKey().height, 0);
  EXPECT_EQ(CKelvaneResolution().GetWidth(), 0);
}

// The no-argument constructors read the user and display keys when they run, so each picks up the
// platform state set just before it.
TEST(LayoutKeys, DefaultConstructorsTakeTheCurrentKeys) {
  FakePlatform platform;
  platform.multiUser = true;
  platform.login = "Carol";
  platform.width = 800;
  platform.height = 600;
  EXPECT_EQ(CKelvaneUsername().GetName(), "Carol");
  CKelvaneResolution r;
  EXPECT_EQ(r.GetWidth(), 800);
  EXPECT_EQ(r.GetHeight(), 600);
}

TEST(LayoutKeys, FilePathIsInTheSystemDirectory) {
  FakePlatform platform;
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\SYSTEM\\Kelvane.cfg"},
      {"C:\\", "C:\\Kelvane.cfg"},
      {"", "\\Kelvane.cfg"},
  };
  // The file name is joined to the system directory with one backslash, with none added when the
  // directory already ends in one, so an empty directory gives a path starting at the root.
  for (const auto& [dir, path] : cases) {
    platform.systemDirectory = dir;
    EXPECT_EQ(CKelvaneSet().GetFilePath(), path);
  }
}

TEST(LayoutLookups, UsersMatchIgnoringCaseAndTheFirstWins) {
  FakePlatform platform;
  CKelvaneSet set{std::string()};
  Fill(set, {{"", {{1, 1, {}}}}, {"ALICE", {{2, 2, {}}}}, {"alice", {{3, 3, {}}}}});
  platform.multiUser = true;
  platform.login = "Alice";
  ListPosition pos;
  // Names compare without case and the list is walked in order, so "ALICE" at index 1 wins over
  // "alice" at 2, and pos receives 1.
  CKelvaneUsername* user = set.FindUser(&pos);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->GetName(), "ALICE");
  EXPECT_EQ(pos, 1u);

  // Switching the mode off finds the empty-named user instead.
  platform.multiUser = false;
  user = set.FindUser(&pos);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->GetName(), "");
  EXPECT_EQ(pos, 0u);

  platform.multiUser = true;
  platform.login = "Zed";
  // A login that matches no user gives null and leaves pos without a value.
  EXPECT_EQ(set.FindUser(&pos), nullptr);
  EXPECT_FALSE(pos.has_value());
}

TEST(LayoutLookups, ResolutionsMatchExactSizeOnly) {
  FakePlatform platform;
  CKelvaneUsername user("u");
  // pos starts at 7 to show that a miss clears it instead of leaving the old index.
  ListPosition pos = 7;
  EXPECT_EQ(user.FindResolution(&pos), nullptr);  // empty list
  EXPECT_FALSE(pos.has_value());

  user.AddResolution(std::make_unique<CKelvaneResolution>(1024, 768));
  user.AddResolution(std::make_unique<CKelvaneResolution>(768, 1024));
  user.AddResolution(std::make_unique<CKelvaneResolution>(1024, 768));
  user.AddResolution(std::make_unique<CKelvaneResolution>(0, 0));
  // Only the exact width and height match, and the repeat of 1024 by 768 at index 2 is never
  // returned while index 0 exists.
  EXPECT_EQ(user.FindResolution(1024, 768, &pos), user.Resolutions()[0].get());
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(user.FindResolution(768, 1024, &pos), user.Resolutions()[1].get());
  EXPECT_EQ(user.FindResolution(1024, 769), nullptr);

  platform.width = 768;
  platform.height = 1024;
  EXPECT_EQ(user.FindResolution(&pos), user.Resolutions()[1].get());
  // Without a screen the key is 0 by 0, which finds only a 0-by-0 entry.
  platform.screenOk = false;
  EXPECT_EQ(user.FindResolution(&pos), user.Resolutions()[3].get());
}

TEST(LayoutLookups, RemoveResolutionDeletesOnlyTheFirstOfTheCurrentSize) {
  FakePlatform platform;
  CKelvaneUsername user("u");
  user.AddResolution(std::make_unique<CKelvaneResolution>(800, 600));
  user.AddResolution(std::make_unique<CKelvaneResolution>(1024, 768));
  user.AddResolution(std::make_unique<CKelvaneResolution>(1024, 768));
  // The item marks the later duplicate, so a survivor at index 1 with one item shows that the
  // first 1024 by 768 entry was removed, the one matching the platform's current size here.
  user.Resolutions()[2]->AddItem("second", {1, 1});
  user.RemoveResolution();
  ASSERT_EQ(user.Resolutions().size(), 2u);
  EXPECT_EQ(user.Resolutions()[0]->GetWidth(), 800);
  EXPECT_EQ(user.Resolutions()[1]->Items().size(), 1u);
  platform.width = 640;
  user.RemoveResolution();  // nothing of that size: nothing happens
  EXPECT_EQ(user.Resolutions().size(), 2u);
}

TEST(LayoutEquality, ComparesKeysIgnoringCaseAndContentsAsSets) {
  FakePlatform platform;
  // Item names compare without case but otherwise exactly, so a trailing space counts, and both
  // coordinates must match.
  CKelvaneItem a("Readme", {10, 20});
  EXPECT_EQ(a, CKelvaneItem("README", {10, 20}));
  EXPECT_NE(a, CKelvaneItem("Readme", {10, 21}));
  EXPECT_NE(a, CKelvaneItem("Readme ", {10, 20}));

  CKelvaneResolution left(1024, 768), right(1024, 768);
  left.AddItem("a", {1, 1});
  left.AddItem("b", {2, 2});
  right.AddItem("B", {2, 2});
  right.AddItem("A", {1, 1});
  EXPECT_EQ(left, right);  // order does not matter
  right.AddItem("c", {3, 3});
  EXPECT_NE(left, right);  // count does
  EXPECT_NE(CKelvaneResolution(1024, 768), CKelvaneResolution(768, 1024));

  // User names compare without case, and users differ as soon as their resolution lists differ.
  CKelvaneUsername u1("Bob"), u2("BOB");
  EXPECT_EQ(u1, u2);
  u1.AddResolution(std::make_unique<CKelvaneResolution>(1, 1));
  EXPECT_NE(u1, u2);
  u2.AddResolution(std::make_unique<CKelvaneResolution>(1, 1));
  EXPECT_EQ(u1, u2);
}

}  // namespace
