// The services of the running system behind the layout store's keys and its
// only two pieces of UI. The Windows build installs the Win32 implementation;
// tests install fakes. The core itself never talks to the system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct DisplayMode {
  std::int32_t bitsPerPixel = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t refreshRate = 0;
};

class LayoutPlatform {
 public:
  virtual ~LayoutPlatform() = default;

  // The login name; false (and name untouched) when the system cannot tell.
  virtual bool GetLoginName(std::string& name) = 0;
  // The "EnableMultiUser" setting, read anew on every call.
  virtual bool IsMultiUserEnabled() = 0;
  // False (and mode untouched) when the screen cannot be queried.
  virtual bool GetDisplayMode(DisplayMode& mode) = 0;
  // The Windows system directory, without a guaranteed trailing backslash.
  virtual std::string SystemDirectory() = 0;
  // Tells the user that the layout file failed its checksum.
  virtual void ShowChecksumMessage() = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  // Whether two user names or icon labels name the same thing.
  // The default folds ASCII letters only.
  virtual bool NamesEqual(std::string_view a, std::string_view b);
};

// The platform every layout object uses. Never null.
LayoutPlatform& CurrentPlatform();
// Installs a platform (null restores the built-in one); returns the previous.
LayoutPlatform* SetPlatform(LayoutPlatform* platform);

bool EqualNoCaseAscii(std::string_view a, std::string_view b) noexcept;

// The built-in platform of the native build: no user, no screen, no UI.
class NullPlatform : public LayoutPlatform {
 public:
  bool GetLoginName(std::string&) override { return false; }
  bool IsMultiUserEnabled() override { return false; }
  bool GetDisplayMode(DisplayMode&) override { return false; }
  std::string SystemDirectory() override { return "."; }
  void ShowChecksumMessage() override {}
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
};

class WaitCursor {
 public:
  WaitCursor() { CurrentPlatform().BeginWaitCursor(); }
  ~WaitCursor() { CurrentPlatform().EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};
