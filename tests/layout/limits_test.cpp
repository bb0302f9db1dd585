// The writers hold to the limits the reader holds a layout file to: a set at
// a limit is written and reads back, one past it is refused before anything
// on disk is touched.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "compressed_archive.h"
#include "fake_platform.h"
#include "file_util.h"
#include "layout_limits.h"
#include "replace_by_moves.h"

namespace {

const std::vector<UserSpec> kSample = {{"", {{1024, 768, {{"Readme", 10, 20}, {"My Computer", 30, 40}}}}}};

std::uint32_t LE32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Bytes deflate cannot shrink, the same on every run; a shorter run is a
// prefix of a longer one.
std::string Incompressible(std::size_t n) {
  std::string text(n, '\0');
  std::uint64_t x = 0x9E3779B97F4A7C15u;
  for (std::size_t at = 0; at < n; at += sizeof x) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    std::memcpy(&text[at], &x, std::min(sizeof x, n - at));
  }
  return text;
}

std::unique_ptr<CKelvaneResolution> Screen() { return std::make_unique<CKelvaneResolution>(1024, 768); }

// Sets that grow with n, one byte or one object at a time.
using FillFunction = void (*)(CKelvaneSet&, std::size_t n);

void UserNamed(CKelvaneSet& set, std::size_t n) {
  set.AddUser(std::make_unique<CKelvaneUsername>(std::string(n, 'u')));
}

void OneLabel(CKelvaneSet& set, std::size_t n) {
  auto user = std::make_unique<CKelvaneUsername>("");
  auto screen = Screen();
  screen->AddItem(std::string(n, 'l'), {1, 2});
  user->AddResolution(std::move(screen));
  set.AddUser(std::move(user));
}

// A desktop's worth of labels as long as the icon view reports (272 stream
// bytes each), then one label of n characters.
void LongLabels(CKelvaneSet& set, std::size_t n) {
  auto user = std::make_unique<CKelvaneUsername>("");
  auto screen = Screen();
  for (std::size_t i = 0; i < (kMaxLayoutStreamSize - 0x20000) / 272; ++i)
    screen->AddItem(std::string(250, 'i') + std::to_string(100000000 + i), {static_cast<std::int32_t>(i), 0});
  screen->AddItem(std::string(n, 'l'), {0, 0});
  user->AddResolution(std::move(screen));
  set.AddUser(std::move(user));
}

void IncompressibleName(CKelvaneSet& set, std::size_t n) {
  set.AddUser(std::make_unique<CKelvaneUsername>(Incompressible(n)));
}

void Icons(CKelvaneSet& set, std::size_t n) {
  auto user = std::make_unique<CKelvaneUsername>("");
  auto screen = Screen();
  for (std::size_t i = 0; i < n; ++i) screen->AddItem("", {0, 0});
  user->AddResolution(std::move(screen));
  set.AddUser(std::move(user));
}

// n of a fill whose n is the length of one text: past 0xFFFD characters its
// length prefix no longer grows, and every character more is a byte more.
std::size_t StreamAtLimit(FillFunction fill) {
  CKelvaneSet set{std::string()};
  fill(set, 0xFFFE);
  const std::size_t size = StreamOf(set).size();
  EXPECT_LE(size, kMaxLayoutStreamSize);
  return 0xFFFE + (kMaxLayoutStreamSize - size);
}

std::uint64_t PackedSize(const CKelvaneSet& set) {
  const Bytes stream = StreamOf(set);
  uLongf n = compressBound(static_cast<uLong>(stream.size()));
  Bytes out(n);
  EXPECT_EQ(compress(out.data(), &n, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
  return CCompressedArchive::kHeaderSize + n;
}

// Incompressible data packs to a few kilobytes more than itself, a byte
// more for every byte more but for a few bytes at each block of the packed
// data: a stream within its limit that packs to exactly the file's limit.
std::size_t FileAtLimit(FillFunction fill) {
  std::size_t n = kMaxLayoutStreamSize - 0x4000;
  for (int attempt = 0; attempt < 4; ++attempt) {
    CKelvaneSet set{std::string()};
    fill(set, n);
    const std::uint64_t size = PackedSize(set);
    if (size == kMaxLayoutFileSize) return n;
    n = static_cast<std::size_t>(static_cast<std::int64_t>(n) + std::int64_t{kMaxLayoutFileSize} -
                                 static_cast<std::int64_t>(size));
  }
  ADD_FAILURE() << "no name packs to exactly " << kMaxLayoutFileSize << " bytes";
  return n;
}

// Three classes, the user and the screen: the rest are icons.
std::size_t ObjectsAtLimit(FillFunction) { return kMaxLayoutObjects - 5; }

// What each limit bounds, in a file that was written and the set read from it.
std::uint64_t StreamLength(const CKelvaneSet&, const Bytes& file) { return LE32(file, 4); }
std::uint64_t FileLength(const CKelvaneSet&, const Bytes& file) { return file.size(); }
std::uint64_t ObjectCount(const CKelvaneSet& set, const Bytes&) {
  std::uint64_t n = 3;  // the classes
  for (const auto& user : set.Users()) {
    n += 1 + user->Resolutions().size();
    for (const auto& screen : user->Resolutions()) n += screen->Items().size();
  }
  return n;
}

struct LimitCase {
  const char* id;  // the test's name
  const char* name;
  FillFunction fill;
  std::size_t (*atLimit)(FillFunction);  // the n that meets the limit exactly; n + 1 is past it
  std::uint64_t (*measure)(const CKelvaneSet& read, const Bytes& file);
  std::uint64_t limit;
  std::string refusal;  // what the message of a refused save says
};

std::vector<LimitCase> LimitCases() {
  const std::string stream =
      "object stream longer than its limit of " + std::to_string(kMaxLayoutStreamSize) + " bytes";
  const std::string file = "packed file of " + std::to_string(kMaxLayoutFileSize + 1) +
                           " bytes, longer than its limit of " + std::to_string(kMaxLayoutFileSize) + " bytes";
  const std::string objects = "more than " + std::to_string(kMaxLayoutObjects) + " classes and objects";
  return {
      {"UserName", "a user name", UserNamed, StreamAtLimit, StreamLength, kMaxLayoutStreamSize, stream},
      {"IconLabel", "an icon label", OneLabel, StreamAtLimit, StreamLength, kMaxLayoutStreamSize, stream},
      {"LongLabels", "61,000 labels of 259 characters and one more", LongLabels, StreamAtLimit, StreamLength,
       kMaxLayoutStreamSize, stream},
      {"IncompressibleName", "a user name that does not compress", IncompressibleName, FileAtLimit, FileLength,
       kMaxLayoutFileSize, file},
      {"Icons", "a million icons", Icons, ObjectsAtLimit, ObjectCount, kMaxLayoutObjects, objects},
  };
}

// Every file of a folder by name, with its bytes.
std::map<std::string, Bytes> FolderOf(const std::string& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadAll(entry.path().string());
  return files;
}

// Names and sizes: a failure shows these, not megabytes of content.
std::string Show(const std::map<std::string, Bytes>& folder) {
  std::string shown;
  for (const auto& [name, bytes] : folder) shown += name + " (" + std::to_string(bytes.size()) + " bytes) ";
  return shown;
}

class LayoutLimits : public ::testing::Test {
 protected:
  FakePlatform platform;
  ScratchDir dir;
  std::string path = dir.File("Kelvane.cfg");

  void SaveSample(const std::string& at) {
    CKelvaneSet set(at);
    Fill(set, kSample);
    ASSERT_TRUE(set.Save());
  }
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// One process per case: each builds up to 16 MiB or a million objects.
class LayoutLimit : public LayoutLimits, public ::testing::WithParamInterface<LimitCase> {};

// Both writers: Save (the desktop server's backup, kvz build) and
// WriteLayoutImage. The file written at the limit is the old file the save
// past it must leave as it was.
TEST_P(LayoutLimit, IsWrittenAtItAndRefusedOnePast) {
  const LimitCase& c = GetParam();
  SaveSample(path);
  const std::size_t n = c.atLimit(c.fill);
  {
    CKelvaneSet set(path);
    c.fill(set, n);
    LayoutFileResult r;
    ASSERT_TRUE(set.Save(&r)) << r.message;
  }
  const Bytes written = ReadAll(path);
  {
    CKelvaneSet back(path);
    LayoutFileResult r;
    ASSERT_TRUE(back.Load(&r)) << r.message;
    EXPECT_EQ(c.measure(back, written), c.limit);
    EXPECT_TRUE(WriteLayoutImage(back) == written) << "read back as another tree";
  }

  CKelvaneSet past(path);
  c.fill(past, n + 1);
  LayoutFileResult r;
  EXPECT_FALSE(past.Save(&r));
  EXPECT_EQ(r.status, LayoutFileStatus::unwritable) << r.message;
  EXPECT_NE(r.message.find(c.refusal), std::string::npos) << r.message;
  const std::map<std::string, Bytes> left = FolderOf(dir.Path());
  EXPECT_TRUE(left == (std::map<std::string, Bytes>{{"Kelvane.cfg", written}})) << Show(left);
  try {
    WriteLayoutImage(past);
    ADD_FAILURE() << "WriteLayoutImage wrote it";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::unwritable) << e.what();
  }
  EXPECT_EQ(platform.waitDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(EachLimit, LayoutLimit, ::testing::ValuesIn(LimitCases()),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.id); });

// Tools pack streams of their own: Pack holds to the same limit, whether
// the file is scrambled or not.
TEST(LayoutPack, RefusesAStreamPastItsLimit) {
  for (const std::string& password : {LayoutPassword(), std::string()}) {
    const Bytes atLimit(kMaxLayoutStreamSize, 0);
    EXPECT_TRUE(CCompressedArchive::Unpack(CCompressedArchive::Pack(atLimit, password), password) == atLimit);
    try {
      CCompressedArchive::Pack(Bytes(kMaxLayoutStreamSize + 1, 0), password);
      ADD_FAILURE() << "packed";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::unwritable) << e.what();
    }
  }
}

// A resolution of a class the reader does not create.
class ForeignResolution : public CKelvaneResolution {
 public:
  static const CRuntimeClass runtimeClass;
  ForeignResolution() : CKelvaneResolution(640, 480) {}
  const CRuntimeClass* GetRuntimeClass() const noexcept override { return &runtimeClass; }
};
const CRuntimeClass ForeignResolution::runtimeClass = {
    "CKelvaneResolutionEx", 0, [] { return std::unique_ptr<CObject>(new ForeignResolution); },
    &CKelvaneResolution::runtimeClass};

// Whatever lies at the path and beside it, and whether it was read, a
// refused save changes nothing there: it keeps nothing aside, moves no
// leftover into place and leaves no new file.
TEST_F(LayoutLimits, ARefusedSaveLeavesEveryFileAsItWas) {
  struct Refused {
    const char* name;
    void (*add)(CKelvaneSet&);
  } refused[] = {
      {"a null user", [](CKelvaneSet& set) { set.AddUser(nullptr); }},
      {"a null resolution",
       [](CKelvaneSet& set) {
         auto user = std::make_unique<CKelvaneUsername>("Bob");
         user->AddResolution(nullptr);
         set.AddUser(std::move(user));
       }},
      {"a resolution of a class no reader creates",
       [](CKelvaneSet& set) {
         auto user = std::make_unique<CKelvaneUsername>("Bob");
         user->AddResolution(std::make_unique<ForeignResolution>());
         set.AddUser(std::move(user));
       }},
      {"a label past the stream's limit", [](CKelvaneSet& set) { OneLabel(set, kMaxLayoutStreamSize); }},
  };
  struct Before {
    const char* name;
    const char* file;    // at the path: "sound", "damaged" or none
    const char* beside;  // a sound ".new" or "aside" in place of a missing file, or none
    bool load;
  } befores[] = {
      {"a sound file, read", "sound", nullptr, true},
      {"a sound file, never read", "sound", nullptr, false},
      {"a damaged file, read", "damaged", nullptr, true},
      {"a damaged file, never read", "damaged", nullptr, false},
      {"no file", nullptr, nullptr, false},
      {"the new file of a save cut short, read", nullptr, ".new", true},
      {"the old file a save cut short moved aside, read", nullptr, "aside", true},
  };
  for (const Before& b : befores) {
    for (const Refused& f : refused) {
      SCOPED_TRACE(std::string(b.name) + ", " + f.name);
      ScratchDir caseDir;
      path = caseDir.File("Kelvane.cfg");
      if (b.file) {
        SaveSample(path);
        if (std::string(b.file) == "damaged") {
          Bytes damaged = ReadAll(path);
          damaged.back() ^= 0xFF;
          WriteAll(path, damaged);
        }
      }
      if (b.beside) SaveSample(std::string(b.beside) == "aside" ? AsideName(path) : path + ".new");
      CKelvaneSet set(path);
      if (b.load) set.Load();
      f.add(set);
      const std::map<std::string, Bytes> before = FolderOf(caseDir.Path());

      LayoutFileResult r;
      EXPECT_FALSE(set.Save(&r));
      EXPECT_EQ(r.status, LayoutFileStatus::unwritable) << r.message;
      EXPECT_NE(r.message.find(path + " is left as it was"), std::string::npos) << r.message;
      const std::map<std::string, Bytes> after = FolderOf(caseDir.Path());
      EXPECT_TRUE(after == before) << "before: " << Show(before) << "\nafter: " << Show(after);
    }
  }
  EXPECT_EQ(platform.waitDepth, 0);
}

// The desktop server's backup: the layouts read from the file, the desktop's
// icons added for the current screen size, the whole set saved.
TEST_F(LayoutLimits, ABackupOf70000LongLabelsIsRefusedAndTheLayoutsStay) {
  SaveSample(path);
  const Bytes before = ReadAll(path);
  CKelvaneSet set(path);
  ASSERT_TRUE(set.Load());
  auto screen = std::make_unique<CKelvaneResolution>(1280, 1024);
  for (int i = 0; i < 70000; ++i) screen->AddItem(std::string(250, 'i') + std::to_string(100000000 + i), {i, i});
  ASSERT_NE(set.FindUser(), nullptr);
  set.FindUser()->AddResolution(std::move(screen));

  LayoutFileResult r;
  EXPECT_FALSE(set.Save(&r));
  EXPECT_EQ(r.status, LayoutFileStatus::unwritable);
  EXPECT_NE(r.message.find("limit of " + std::to_string(kMaxLayoutStreamSize) + " bytes"), std::string::npos)
      << r.message;
  EXPECT_TRUE(ReadAll(path) == before);
  EXPECT_FALSE(CFile::Exists(path + ".new"));
  CKelvaneSet back(path);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(Describe(back), kSample);
}

}  // namespace
