// Kelvane.exe's resources, read from the built file: every text of the
// string table, the version block and the icons.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <vector>

#include "handle.h"
#include "resource.h"
#include "resource_string.h"
#include "shell_test_util.h"
#include "version.h"
#include "version_text.h"

namespace {

// The built program is loaded as a data file, so its resources can be read without running its
// code.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(KelvaneExePath().empty()) << "KV_SOURCE_DIR is not set";
    m_exe.reset(LoadLibraryExA(KelvaneExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(m_exe) << "cannot read " << KelvaneExePath();
  }
  // The module is released after each test through its owning handle.
  unique_hmodule m_exe;
};

struct StringCase {
  UINT id;
  const char* text;
};

// Every text the program shows, as it must read.
const StringCase kStrings[] = {
    {128, "Kelvane Pro"},
    {57344, "Kelvane"},
    {9000, "Your operating system is not supported by this software."},
    {9001, "Internet Explorer v4.0 or superior must be installed on your computer."},
    {10000, "Backup Desktop"},
    {10001, "Restore Desktop"},
    {10002, "About Kelvane..."},
    {10003, "Close"},
    {10004, "Configure Kelvane..."},
    {10005, "Tarnley Works on the Web"},
    {10006, "Display Help..."},
    {10020, "No backup of the desktop icons position has been done under this resolution.\n\n"
            "Do you want to make a backup now?"},
    {10050, "Development"},
    {10051, "Translation"},
    {10052, "Design"},
    {10053, "Informations"},
    {10054, "Technical Support"},
    {10055, "Close the \"About...\" dialog"},
    {10056, "Tarnley Works on the Web"},
    {10058, "Kelvane permits to protect and to restore"},
    {10059, "the icons position easily on the"},
    {10060, "Windows Desktop."},
    {10061, "Kelvane permits to protect the icons position"},
    {10062, "by user and by resolution."},
    {10063, "When needed, every user can re-establish"},
    {10064, "its favorite arrangement whatever the"},
    {10065, "current resolution."},
    {10066, "Besides, Kelvane permits you to win room "},
    {10067, "on the taskbar with the used of"},
    {10068, "the \"Trayhaven\""},
    {10100, "Click-here to validate modifications"},
    {10101, "Click-here to cancel modifications"},
    {10102, "Click-here to answer \"Yes\" to the question"},
    {10103, "Click-here to answer \"No\" to the question"},
    {10104, "Click-here to close the information dialog box"},
};

TEST_F(ResourcesTest, StringTableHoldsEveryTextExactly) {
  for (const StringCase& c : kStrings) {
    EXPECT_EQ(ResourceString(m_exe.get(), c.id), c.text) << "string " << c.id;
  }
}

TEST_F(ResourcesTest, WebAddressIsAnHttpAddress) {
  // rfind starting at position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(ResourceString(m_exe.get(), IDS_WEB_ADDRESS).rfind("http://", 0), 0u);
}

TEST_F(ResourcesTest, VersionBlockGivesVersionText301) {
  const std::string exe = KelvaneExePath();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The root path "\\" gives the fixed information block, which must have exactly the size of that
  // structure and the standard signature.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
  // The macro lists four 16-bit parts, most significant first. MAKELONG takes the low word first,
  // so part 0 lands in the high word of the first field.
  const std::uint16_t version[] = {KV_VERSION_BINARY};
  EXPECT_EQ(info->dwFileVersionMS, MAKELONG(version[1], version[0]));
  EXPECT_EQ(info->dwFileVersionLS, MAKELONG(version[3], version[2]));
  EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(FormatVersionText(info->dwFileVersionMS, info->dwFileVersionLS), "3.01");
}

TEST_F(ResourcesTest, TrayIconAndFrameIconLoadInBothSizes) {
  for (UINT id : {IDI_KELVANE, IDR_MAINFRAME}) {
    // Size 0 requests no explicit size, and the test then expects the system's icon width.
    for (int size : {0, 16, 32}) {
      unique_hicon icon(static_cast<HICON>(
          LoadImageA(m_exe.get(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
      ASSERT_TRUE(icon) << "icon " << id << " at size " << size;
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(icon.get(), &info));
      // GetIconInfo creates both bitmaps, and the caller must delete them; the owners do that.
      unique_hbitmap mask(info.hbmMask);
      unique_hbitmap colour(info.hbmColor);
      BITMAP bitmap{};
      ASSERT_TRUE(GetObjectA(colour.get(), sizeof bitmap, &bitmap));
      EXPECT_EQ(bitmap.bmWidth, size == 0 ? GetSystemMetrics(SM_CXICON) : size) << "icon " << id;
    }
  }
}

}  // namespace
