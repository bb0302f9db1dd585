// Kelvane.exe started for a tray test and quit after it, the way a user
// would, with the list of held windows empty before and after.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "app/shell_test_util.h"
#include "held_windows.h"
#include "target_process.h"
#include "tray_window_manager.h"

class KelvaneRunning : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WindowsTitled("Kelvane").empty()) << "a window titled Kelvane exists already";
    StoreHeldWindows(kHeldWindowsKey, {});
    kelvane = std::make_unique<KelvaneProcess>();
    ASSERT_TRUE(kelvane->started());
    frame = kelvane->WaitForMainWindow();
    ASSERT_NE(frame, nullptr);
    // The frame has its text before it installs the hooks and the hot key:
    // it answers only once its creation is over.
    Deliver(frame, WM_NULL, 0, 0);
  }
  void TearDown() override {
    Quit(kelvane.get());
    kelvane.reset();
    StoreHeldWindows(kHeldWindowsKey, {});
  }

  std::unique_ptr<KelvaneProcess> kelvane;
  HWND frame = nullptr;
  const std::string path = TargetExePath();
  const UINT h = TrayIconIdOf(TargetExePath());
};
