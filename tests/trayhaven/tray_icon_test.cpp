// The notification-area helpers and CSystemTray, against Wine's real
// notification area, with windows of the test's own process.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "system_tray.h"
#include "trayhaven_test_util.h"

namespace {

// Callback message id given to every icon these tests add; the last test also sends it by hand to
// the tray's own window.
constexpr UINT kCallback = 0x800A;

TEST(CopyTipText, KeepsAtMostSizeMinusOneBytes) {
  const struct {
    const char* what;
    std::string text;
    size_t size;
    std::string expected;
  } cases[] = {
      {"short", "Kelvane Pro", 128, "Kelvane Pro"},
      {"long", std::string(200, 'x'), 128, std::string(127, 'x')},
      {"exactly fits", std::string(127, 'y'), 128, std::string(127, 'y')},
      {"empty", "", 128, ""},
  };
  // Each case fills the 128-byte buffer with '#' first, so a missing terminator would show as
  // stray '#' bytes; for example, 200 'x' with size 128 should come back as 127 'x' and a
  // terminator.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    char dest[128];
    std::memset(dest, '#', sizeof dest);
    CopyTipText(dest, c.size, c.text.c_str());
    EXPECT_EQ(std::string(dest), c.expected);
  }
}

// Each test gets a fresh owner window in the test's own process, and its WindowLog records the
// WM_COMMANDs that window receives.
class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = MakeWindow("tray icon owner", WS_OVERLAPPED, "KvTrayIconOwner", &log);
    ASSERT_TRUE(owner);
  }
  WindowLog log;
  unique_hwnd owner;
};

TEST_F(TrayIconTest, AddAndDeleteAPerWindowIcon) {
  const UINT id = 0x5EED0001;
  // Checked as absent first, so an icon left over from an earlier run fails here rather than at
  // the add.
  ASSERT_FALSE(TrayIconExists(owner.get(), id));
  ASSERT_TRUE(AddTrayIcon(owner.get(), kCallback, id, "a window", LoadIconA(nullptr, IDI_APPLICATION)));
  EXPECT_TRUE(TrayIconExists(owner.get(), id));
  // The shell refuses a second icon with the same owner and id.
  EXPECT_FALSE(AddTrayIcon(owner.get(), kCallback, id, "again", nullptr));
  EXPECT_TRUE(DeleteTrayIcon(owner.get(), id));
  EXPECT_FALSE(TrayIconExists(owner.get(), id));
  // Deleting an icon the shell no longer has fails, unlike CSystemTray::DeleteIcon on an icon it
  // already removed.
  EXPECT_FALSE(DeleteTrayIcon(owner.get(), id));
}

TEST_F(TrayIconTest, MainIconIsAddedWithItsTipCutAndDeletedOnce) {
  {
    CSystemTray tray;
    // A tray that has created nothing yet counts as removed.
    EXPECT_TRUE(tray.Removed());
    const std::string tip(300, 'k');
    ASSERT_TRUE(tray.CreateTrayIcon(owner.get(), kCallback, tip.c_str(), LoadIconA(nullptr, IDI_APPLICATION), 128));
    EXPECT_TRUE(tray.Enabled());
    EXPECT_FALSE(tray.Removed());
    const TrayIconData& data = tray.IconData();
    EXPECT_EQ(data.cbSize, 488u);
    EXPECT_EQ(data.hWnd, owner.get());
    EXPECT_EQ(data.uID, 128u);
    EXPECT_EQ(data.uFlags, 7u);
    EXPECT_EQ(data.uCallbackMessage, kCallback);
    // The 300-byte tip comes back cut to 127 'k's.
    EXPECT_EQ(std::string(data.szTip), std::string(127, 'k'));
    EXPECT_NE(tray.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(IsWindowVisible(tray.GetSafeHwnd()));
    EXPECT_TRUE(TrayIconExists(owner.get(), 128));

    EXPECT_TRUE(tray.DeleteIcon());
    EXPECT_FALSE(TrayIconExists(owner.get(), 128));
    // Already removed: true without asking the shell.
    EXPECT_TRUE(tray.DeleteIcon());
    // Creating again after the delete succeeds and leaves an icon for the destructor to remove
    // when the scope ends.
    ASSERT_TRUE(tray.CreateTrayIcon(owner.get(), kCallback, "again", nullptr, 128));
  }
  EXPECT_FALSE(TrayIconExists(owner.get(), 128)) << "the destructor deletes the icon";
}

TEST_F(TrayIconTest, DoubleClickSendsTheDefaultCommandAndOtherIdsAreIgnored) {
  CSystemTray tray;
  ASSERT_TRUE(tray.CreateTrayIcon(owner.get(), kCallback, "Kelvane Pro", nullptr, 128));
  tray.SetDefaultCommand(57664);
  const struct {
    const char* what;
    WPARAM id;
    UINT mouse;
    LRESULT answer;
    int commands;
  } cases[] = {
      {"double click", 128, WM_LBUTTONDBLCLK, 1, 1},
      {"single click", 128, WM_LBUTTONDOWN, 1, 0},
      {"right click", 128, WM_RBUTTONUP, 1, 0},
      {"another icon's double click", 0x1234, WM_LBUTTONDBLCLK, 0, 0},
  };
  // Any notification for id 128 answers 1 and any other id answers 0; only a double click makes
  // the owner log a command by the time OnIconNotify returns, with lParam 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log = WindowLog{};
    EXPECT_EQ(tray.OnIconNotify(c.id, c.mouse), c.answer);
    EXPECT_EQ(log.commandCount, c.commands);
    if (c.commands) {
      EXPECT_EQ(log.lastCommand, 57664u);
      EXPECT_EQ(log.lastCommandParam, 0);
    }
  }
}

TEST_F(TrayIconTest, WithoutAParentTheIconIsTheObjectsOwnAndNotifiesNobody) {
  CSystemTray tray;
  // With no parent, the icon belongs to the tray's own hidden window, so there is no owner to
  // notify: even a double click on its own id answers 0, both through OnIconNotify and when sent
  // straight to that window.
  ASSERT_TRUE(tray.CreateTrayIcon(nullptr, kCallback, "own", nullptr, 7));
  EXPECT_EQ(tray.IconData().hWnd, tray.GetSafeHwnd());
  EXPECT_TRUE(TrayIconExists(tray.GetSafeHwnd(), 7));
  EXPECT_EQ(tray.OnIconNotify(7, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(SendMessageA(tray.GetSafeHwnd(), kCallback, 7, WM_LBUTTONDBLCLK), 0);
}

}  // namespace
