// The drawn artwork as Kelvane.exe carries it, read from this tree's built
// file as the program's own loaders read it: bitmaps, icons and cursors.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "handle.h"
#include "resource.h"
#include "windows_path.h"

namespace {

class ArtworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mapped as a data file, so none of the program's code runs; only its resources are read,
    // which is all FindResourceA and LoadImageA need.
    m_exe.reset(LoadLibraryExA(ExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    // An assertion failing in SetUp ends the test before its body runs, so every test body can
    // rely on m_exe.
    ASSERT_TRUE(m_exe) << "cannot read " << ExePath();
  }
  static std::string ExePath() { return WindowsPathOf(KV_KELVANE_EXE); }

  // The bytes of a resource, empty when it is missing.
  std::vector<BYTE> Raw(const char* name, const char* type) const {
    HRSRC found = FindResourceA(m_exe.get(), name, type);
    // Any failure, whether finding, loading or locking, gives an empty vector, which the callers'
    // size assertions then reject.
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(m_exe.get(), found);
    const auto* data = static_cast<const BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (data == nullptr) return {};
    // SizeofResource gives the stored length, so the vector holds exactly the resource's bytes.
    return std::vector<BYTE>(data, data + SizeofResource(m_exe.get(), found));
  }

  unique_hbitmap Bitmap(const char* name, UINT flags) const {
    // A width and height of 0 keep the size stored in the resource, which is the size the tests
    // then check.
    return unique_hbitmap(static_cast<HBITMAP>(LoadImageA(m_exe.get(), name, IMAGE_BITMAP, 0, 0, flags)));
  }

  unique_hmodule m_exe;
};

struct BitmapCase {
  const char* name;  // MAKEINTRESOURCE id, or a resource name
  int width;
  int height;
  bool menuPicture;  // magenta background, loaded with the toolbar colours
};

// Every entry but the last is addressed by number; IDB_CREDITS_LINE is looked up by its string
// name.
const BitmapCase kBitmaps[] = {
    {MAKEINTRESOURCEA(IDB_BACKGROUND), 318, 131, false},
    {MAKEINTRESOURCEA(IDB_ABOUT), 454, 340, false},
    {MAKEINTRESOURCEA(IDB_MENU_BANNER), 22, 200, false},
    {MAKEINTRESOURCEA(IDB_MENU_WEB), 16, 15, true},
    {MAKEINTRESOURCEA(IDB_MENU_ABOUT), 16, 15, true},
    {MAKEINTRESOURCEA(IDB_MENU_CONFIGURE), 16, 15, true},
    {MAKEINTRESOURCEA(IDB_MENU_CLOSE), 16, 15, true},
    {MAKEINTRESOURCEA(IDB_MENU_BACKUP), 16, 15, true},
    {MAKEINTRESOURCEA(IDB_MENU_RESTORE), 16, 15, true},
    {MAKEINTRESOURCEA(IDB_MENU_HELP), 16, 15, true},
    {"IDB_CREDITS_LINE", 133, 1, false},
};

std::string Describe(const char* name) {
  // IS_INTRESOURCE tells a number cast to a pointer from a real string, so the trace shows either
  // the number or the quoted name.
  return IS_INTRESOURCE(name) ? "bitmap " + std::to_string(reinterpret_cast<ULONG_PTR>(name))
                              : std::string("bitmap \"") + name + "\"";
}

TEST_F(ArtworkTest, BitmapsHaveTheirSizesAndMenuPicturesAreMappableWithTransparentCorners) {
  unique_memory_dc dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  for (const BitmapCase& c : kBitmaps) {
    SCOPED_TRACE(Describe(c.name));
    // Menu pictures get LR_LOADMAP3DCOLORS, which maps grey shades to the system colours, which is
    // why they must be palettised below.
    unique_hbitmap bitmap = Bitmap(c.name, c.menuPicture ? LR_LOADMAP3DCOLORS : LR_DEFAULTCOLOR);
    ASSERT_TRUE(bitmap);
    BITMAP facts{};
    ASSERT_TRUE(GetObjectA(bitmap.get(), sizeof facts, &facts));
    EXPECT_EQ(facts.bmWidth, c.width);
    EXPECT_EQ(facts.bmHeight, c.height);
    // Pictures that are not menu pictures are checked for size only.
    if (!c.menuPicture) continue;
    // The system colours are put in through the colour table: only a
    // palettised picture has one.
    const std::vector<BYTE> raw = Raw(c.name, MAKEINTRESOURCEA(2));  // RT_BITMAP
    // A raw RT_BITMAP resource starts with its BITMAPINFOHEADER, with no file header before it.
    ASSERT_GE(raw.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, raw.data(), sizeof header);
    EXPECT_TRUE(header.biBitCount == 4 || header.biBitCount == 8) << header.biBitCount << " bpp";
    HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
    // The four corners: for a 16 by 15 picture these are (0,0), (15,0), (0,14) and (15,14).
    for (auto [x, y] : {std::pair{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1}}) {
      // The magenta background must come through the colour mapping unchanged.
      EXPECT_EQ(GetPixel(dc.get(), x, y), RGB(255, 0, 255)) << "corner " << x << ", " << y;
    }
    SelectObject(dc.get(), old);
  }
}

TEST_F(ArtworkTest, CreditsLineIsANamedBitmapInTealThroughout) {
  unique_hbitmap line = Bitmap("IDB_CREDITS_LINE", LR_DEFAULTCOLOR);
  ASSERT_TRUE(line);
  unique_memory_dc dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  HGDIOBJ old = SelectObject(dc.get(), line.get());
  int other = 0;
  // Each comparison adds 0 or 1, so other counts the pixels of the single row that are not teal;
  // 133 is the width listed in kBitmaps.
  for (int x = 0; x < 133; ++x) other += GetPixel(dc.get(), x, 0) != RGB(0, 128, 128);
  SelectObject(dc.get(), old);
  EXPECT_EQ(other, 0) << "pixels of another colour";
}

// A group icon's directory entry as resources store it.
#pragma pack(push, 2)
struct GroupEntry {
  // With pack(2) the fields take 4 + 4 + 4 + 2 = 14 bytes; with the DWORD aligned to 4 the struct
  // would be 16, and every entry after the first would be read from the wrong offset.
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_F(ArtworkTest, IconsHoldDibImagesAt16And32In16And256Colours) {
  for (UINT id : {IDR_MAINFRAME, IDI_KELVANE, IDI_TICK, IDI_CROSS}) {
    SCOPED_TRACE("icon " + std::to_string(id));
    // Windows 95 to XP read only DIB entries, and show 16 colours where the
    // display has no more.
    const std::vector<BYTE> group = Raw(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    // The group header is three words, and the count is the third, at offset 4.
    ASSERT_GE(group.size(), 6u);
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, sizeof count);
    // The group must be exactly the header plus count entries, e.g. four entries make 6 + 4 × 14 =
    // 62 bytes; a longer or shorter group fails here before any entry is read.
    ASSERT_EQ(group.size(), 6u + count * sizeof(GroupEntry));
    std::set<std::pair<int, int>> found;
    for (WORD i = 0; i < count; ++i) {
      GroupEntry entry;
      std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
      // entry.id names the RT_ICON resource that holds this entry's image.
      const std::vector<BYTE> image = Raw(MAKEINTRESOURCEA(entry.id), MAKEINTRESOURCEA(3));  // RT_ICON
      ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER)) << "image " << entry.id;
      BITMAPINFOHEADER header;
      std::memcpy(&header, image.data(), sizeof header);
      // A DIB image begins with a BITMAPINFOHEADER whose biSize is the header's own size; a PNG
      // image begins with other bytes.
      EXPECT_EQ(header.biSize, sizeof header) << "image " << entry.id << " is no DIB (a PNG?)";
      EXPECT_EQ(header.biWidth, entry.width);
      // The height covers the colour bits and the AND mask stacked one above the other, so a
      // 32-wide image states 64.
      EXPECT_EQ(header.biHeight, 2 * entry.width) << "colour bits and AND mask";
      EXPECT_EQ(header.biBitCount, entry.bitCount);
      found.insert({entry.width, entry.bitCount});
    }
    // The set drops repeats, so this requires all four pairs of size and depth and no others, in
    // any order.
    EXPECT_EQ(found, (std::set<std::pair<int, int>>{{16, 4}, {16, 8}, {32, 4}, {32, 8}}));
    // Beyond the stored entries, the loader must pick an image at each size and give a colour
    // bitmap of that width.
    for (int size : {16, 32}) {
      unique_hicon icon(static_cast<HICON>(
          LoadImageA(m_exe.get(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
      ASSERT_TRUE(icon) << "at " << size;
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(icon.get(), &info));
      // GetIconInfo hands back new bitmaps that the caller must delete; the wrappers delete them
      // even when an assertion returns early.
      unique_hbitmap mask(info.hbmMask);
      unique_hbitmap colour(info.hbmColor);
      BITMAP facts{};
      ASSERT_TRUE(GetObjectA(colour.get(), sizeof facts, &facts));
      EXPECT_EQ(facts.bmWidth, size);
    }
  }
}

struct FirstName {
  bool seen = false;
  ULONG_PTR id = 0;
};

// Returning FALSE stops the enumeration after the first name; a name that is a string rather than
// a number leaves id at 0.
BOOL CALLBACK TakeFirst(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) noexcept {
  auto* first = reinterpret_cast<FirstName*>(param);
  first->seen = true;
  first->id = IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0;
  return FALSE;
}

TEST_F(ArtworkTest, ProgramIconIsTheFirstIconTheShellFinds) {
  FirstName first;
  // The callback stops the enumeration early, so seen, not the return value, shows that a name was
  // found.
  EnumResourceNamesA(m_exe.get(), MAKEINTRESOURCEA(14), TakeFirst, reinterpret_cast<LONG_PTR>(&first));
  ASSERT_TRUE(first.seen);
  EXPECT_EQ(first.id, static_cast<ULONG_PTR>(IDR_MAINFRAME));
}

TEST_F(ArtworkTest, CursorsPointWithTheirHotSpotOnTheShape) {
  const struct {
    UINT id;
    POINT hotSpot;
  } cases[] = {{IDC_KV_ARROW, {6, 7}}, {IDC_KV_HAND, {0, 0}}};
  unique_memory_dc dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  for (const auto& c : cases) {
    SCOPED_TRACE("cursor " + std::to_string(c.id));
    // Loaded at 32 by 32, so (31,31) below is the mask's far corner.
    unique_hcursor cursor(
        static_cast<HCURSOR>(LoadImageA(m_exe.get(), MAKEINTRESOURCEA(c.id), IMAGE_CURSOR, 32, 32, LR_DEFAULTCOLOR)));
    ASSERT_TRUE(cursor);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor.get(), &info));
    unique_hbitmap mask(info.hbmMask);
    unique_hbitmap colour(info.hbmColor);
    // GetIconInfo reports a cursor with fIcon FALSE.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, static_cast<DWORD>(c.hotSpot.x));
    EXPECT_EQ(info.yHotspot, static_cast<DWORD>(c.hotSpot.y));
    // The AND mask is 0 where the cursor covers the screen: the point that
    // clicks is drawn, not beside the shape.
    HGDIOBJ old = SelectObject(dc.get(), mask.get());
    // Black in the AND mask keeps the colour image drawn at the hot spot.
    EXPECT_EQ(GetPixel(dc.get(), c.hotSpot.x, c.hotSpot.y), RGB(0, 0, 0));
    // And the shape stops short of the far corner (a mask that hides nothing
    // would pass the first look).
    EXPECT_EQ(GetPixel(dc.get(), 31, 31), RGB(255, 255, 255));
    // The old bitmap goes back into the DC before the mask's wrapper deletes it at the end of the
    // iteration.
    SelectObject(dc.get(), old);
  }
}

}  // namespace
