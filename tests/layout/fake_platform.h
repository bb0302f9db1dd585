// A platform whose user, screen and UI the test controls.
#pragma once

#include <string>

#include "platform.h"

// Constructing a fake installs it through SetPlatform and keeps the platform it replaced, and the
// destructor puts that one back, so fakes must end in the reverse order of their creation. Tests
// steer the answers through the public fields and read the counters afterwards.
class FakePlatform : public LayoutPlatform {
 public:
  FakePlatform() : m_previous(SetPlatform(this)) {}
  ~FakePlatform() override { SetPlatform(m_previous); }

  bool GetLoginName(std::string& name) override {
    if (!loginOk) return false;
    name = login;
    return true;
  }
  bool IsMultiUserEnabled() override { return multiUser; }
  bool GetDisplayMode(DisplayMode& mode) override {
    if (!screenOk) return false;
    mode = {32, width, height, 60};
    return true;
  }
  std::string SystemDirectory() override { return systemDirectory; }
  void ShowChecksumMessage() override { ++checksumMessages; }
  void BeginWaitCursor() override { ++waitDepth; }
  void EndWaitCursor() override { --waitDepth; }

  std::string login = "Alice";
  bool loginOk = true;
  bool multiUser = false;
  bool screenOk = true;
  std::int32_t width = 1024;
  std::int32_t height = 768;
  std::string systemDirectory = "C:\\WINDOWS\\SYSTEM";
  int checksumMessages = 0;
  // Goes up on BeginWaitCursor and down on EndWaitCursor, so it is back at 0 only when every begin
  // was matched by an end.
  int waitDepth = 0;

 private:
  LayoutPlatform* m_previous;
};
