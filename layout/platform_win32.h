// The layout store's platform on Windows: the login name, the registry's
// multi-user setting, the screen, the system directory, a message box.
#pragma once

#include <string>

#include "platform.h"

class Win32LayoutPlatform : public LayoutPlatform {
 public:
  enum class NameComparison { ascii, ansiCodePage };

  // caption: the application's name, shown on the checksum message box.
  explicit Win32LayoutPlatform(std::string caption = "Kelvane", NameComparison names = NameComparison::ascii)
      : m_caption(std::move(caption)), m_names(names) {}

  bool GetLoginName(std::string& name) override;
  bool IsMultiUserEnabled() override;
  bool GetDisplayMode(DisplayMode& mode) override;
  std::string SystemDirectory() override;
  void ShowChecksumMessage() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  bool NamesEqual(std::string_view a, std::string_view b) override;

 private:
  std::string m_caption;
  NameComparison m_names;
  int m_waitDepth = 0;
  void* m_savedCursor = nullptr;
};

// Where the settings live, under HKEY_CURRENT_USER.
inline constexpr const char kSettingsKey[] = "Software\\Tarnley Works\\Kelvane";
inline constexpr const char kChecksumMessage[] = "Ifjemjsh pbhauofqe!!!";
