// The packed layout file: its header, scrambling and checks, and the
// guarantees of Load and Save.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>

#include "compressed_archive.h"
#include "fake_platform.h"
#include "file_util.h"

namespace {

const std::vector<UserSpec> kSample = {
    {"", {{1024, 768, {{"Readme", 10, 20}, {"My Computer", 30, 40}}}}},
    {"Alice", {{800, 600, {{"Recycle Bin", -3, 700}}}, {1280, 1024, {}}}},
};

std::uint32_t LE32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

Bytes Compress(const Bytes& stream) {
  uLongf n = compressBound(static_cast<uLong>(stream.size()));
  Bytes out(n);
  EXPECT_EQ(compress(out.data(), &n, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
  out.resize(n);
  return out;
}

unsigned char PasswordKey() {
  unsigned char key = 0;
  for (char c : LayoutPassword()) key ^= static_cast<unsigned char>(c);
  return key;
}

// A packed file built by hand, to craft headers the program never writes.
Bytes Packed(char version, std::uint32_t length, const Bytes& data, bool scramble, std::uint32_t checksum) {
  ByteWriter w;
  w.chars("kvz").u8(static_cast<unsigned char>(version)).u32(length).u32(checksum);
  for (unsigned char b : data) w.u8(scramble ? b ^ PasswordKey() : b);
  return w.bytes;
}

std::uint32_t Adler(const Bytes& data) {
  return static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
}

class LayoutFile : public ::testing::Test {
 protected:
  FakePlatform platform;
  ScratchDir dir;
  std::string path = dir.File("Kelvane.cfg");

  Bytes SampleStream() {
    CKelvaneSet set{std::string()};
    Fill(set, kSample);
    return StreamOf(set);
  }
  void SaveSample() {
    CKelvaneSet set(path);
    Fill(set, kSample);
    ASSERT_TRUE(set.Save());
  }
};

TEST_F(LayoutFile, SaveWritesHeaderChecksumAndScrambledZlib) {
  SaveSample();
  const Bytes file = ReadAll(path);
  const Bytes stream = SampleStream();
  const Bytes compressed = Compress(stream);
  ASSERT_EQ(file.size(), 12 + compressed.size());
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{'k', 'v', 'z', '3'}));
  EXPECT_EQ(LE32(file, 4), stream.size());
  EXPECT_EQ(LE32(file, 8), Adler(compressed));
  for (std::size_t i = 0; i < compressed.size(); ++i) ASSERT_EQ(file[12 + i], compressed[i] ^ PasswordKey()) << i;
  EXPECT_FALSE(CFile::Exists(path + ".new"));
}

TEST_F(LayoutFile, EmptySetFileIsHeaderPlusCompressedTwoZeroBytes) {
  CKelvaneSet set(path);
  ASSERT_TRUE(set.Save());
  EXPECT_EQ(ReadAll(path).size(), 12 + Compress({0, 0}).size());
  Fill(set, kSample);
  ASSERT_TRUE(set.Load());
  EXPECT_TRUE(set.Users().empty());
}

TEST_F(LayoutFile, ScramblingUndoesItselfAndNeedsAPassword) {
  Bytes buffer = {0x00, 0x01, 0x7F, 0x80, 0xFF};
  const Bytes original = buffer;
  Bytes byHand = buffer;
  for (unsigned char& b : byHand)
    for (char p : LayoutPassword()) b ^= static_cast<unsigned char>(p);
  EXPECT_TRUE(CCompressedArchive::ApplyPassword(buffer.data(), buffer.size(), LayoutPassword()));
  EXPECT_EQ(buffer, byHand);
  EXPECT_TRUE(CCompressedArchive::ApplyPassword(buffer.data(), buffer.size(), LayoutPassword()));
  EXPECT_EQ(buffer, original);
  EXPECT_FALSE(CCompressedArchive::ApplyPassword(buffer.data(), buffer.size(), ""));
  EXPECT_EQ(buffer, original);
}

TEST_F(LayoutFile, LoadReadsEveryFormItAccepts) {
  const Bytes stream = SampleStream();
  const Bytes compressed = Compress(stream);
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"version 3", Packed('3', static_cast<std::uint32_t>(stream.size()), compressed, true, Adler(compressed))},
      {"version 1 ignores a wrong checksum", Packed('1', static_cast<std::uint32_t>(stream.size()), compressed, false, 12345)},
      {"other versions are neither scrambled nor checked", Packed('2', static_cast<std::uint32_t>(stream.size()), compressed, false, 0)},
      {"stated length is only an upper bound", Packed('3', 0xFFFFFFFFu, compressed, true, Adler(compressed))},
      {"plain object stream", stream},
  };
  for (const Case& c : cases) {
    WriteAll(path, c.file);
    CKelvaneSet set(path);
    LayoutFileResult r;
    EXPECT_TRUE(set.Load(&r)) << c.name << ": " << r.message;
    EXPECT_EQ(Describe(set), kSample) << c.name;
  }
  EXPECT_EQ(platform.checksumMessages, 0);
  EXPECT_EQ(platform.waitDepth, 0);
}

TEST_F(LayoutFile, DamagedFilesEmptyTheSetAndFail) {
  const Bytes stream = SampleStream();
  const Bytes compressed = Compress(stream);
  const auto n = static_cast<std::uint32_t>(stream.size());
  Bytes cut = compressed;
  cut.resize(cut.size() / 2);
  Bytes garbled = compressed;
  garbled[4] ^= 0x55;
  struct Case {
    const char* name;
    Bytes file;
    LayoutFileStatus status;
  } cases[] = {
      {"header cut short", {'k', 'v', 'z', '3', 1, 0}, LayoutFileStatus::damaged},
      {"magic alone", {'k', 'v', 'z'}, LayoutFileStatus::damaged},
      {"magic in another case is a plain stream", [&] {
         Bytes b = Packed('3', n, compressed, true, Adler(compressed));
         b[0] = 'K';
         return b;
       }(),
       LayoutFileStatus::damaged},
      {"stated length too small", Packed('3', n - 1, compressed, true, Adler(compressed)), LayoutFileStatus::damaged},
      {"stated length zero", Packed('1', 0, compressed, false, 0), LayoutFileStatus::damaged},
      {"zlib data cut short", Packed('1', n, cut, false, 0), LayoutFileStatus::damaged},
      {"zlib data garbled under version 1", Packed('1', n, garbled, false, 0), LayoutFileStatus::damaged},
      {"no data after the header", Packed('3', n, {}, true, Adler({})), LayoutFileStatus::damaged},
      {"valid zlib of a bad stream", [&] { Bytes bad = Compress({0x01, 0x00, 0x00, 0x00}); return Packed('3', 4, bad, true, Adler(bad)); }(),
       LayoutFileStatus::damaged},
      {"wrong checksum", Packed('3', n, compressed, true, Adler(compressed) + 1), LayoutFileStatus::checksum},
      {"junk with a valid checksum and a stated length of 4 GiB", [] {
         Bytes junk(1 << 16);
         std::uint32_t x = 12345;
         for (unsigned char& b : junk) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
         return Packed('3', 0xFFFFFFFFu, junk, true, Adler(junk));
       }(),
       LayoutFileStatus::damaged},
  };
  for (const Case& c : cases) {
    WriteAll(path, c.file);
    CKelvaneSet set(path);
    Fill(set, {{"before", {}}});
    platform.checksumMessages = 0;
    LayoutFileResult r;
    EXPECT_FALSE(set.Load(&r)) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.message;
    EXPECT_TRUE(set.Users().empty()) << c.name;
    EXPECT_EQ(platform.checksumMessages, c.status == LayoutFileStatus::checksum ? 1 : 0) << c.name;
    EXPECT_EQ(ReadAll(path), c.file) << c.name << ": loading changed the file";
  }
  EXPECT_EQ(platform.waitDepth, 0);
}

TEST_F(LayoutFile, AnyChangedDataByteFailsTheChecksumOnce) {
  SaveSample();
  const Bytes good = ReadAll(path);
  for (std::size_t i = 12; i < good.size(); ++i) {
    Bytes bad = good;
    bad[i] ^= 0x01;
    WriteAll(path, bad);
    CKelvaneSet set(path);
    platform.checksumMessages = 0;
    LayoutFileResult r;
    EXPECT_FALSE(set.Load(&r));
    EXPECT_EQ(r.status, LayoutFileStatus::checksum) << "byte " << i;
    EXPECT_EQ(platform.checksumMessages, 1) << "byte " << i;
    EXPECT_TRUE(set.Users().empty());
  }
}

TEST_F(LayoutFile, MissingAndEmptyFilesLeaveTheSetAsItWas) {
  CKelvaneSet set(path);
  Fill(set, {{"kept", {}}});
  LayoutFileResult r;
  EXPECT_FALSE(set.Load(&r));
  EXPECT_EQ(r.status, LayoutFileStatus::missing);
  EXPECT_EQ(set.Users().size(), 1u);

  WriteAll(path, {});
  EXPECT_TRUE(set.Load(&r));
  EXPECT_EQ(set.Users().size(), 1u);
  EXPECT_EQ(platform.waitDepth, 0);
}

TEST_F(LayoutFile, SaveAfterLoadReplacesTheWholeFile) {
  SaveSample();
  CKelvaneSet set(path);
  ASSERT_TRUE(set.Load());
  set.AddUser(std::make_unique<CKelvaneUsername>("Bob"));
  LayoutFileResult r;
  ASSERT_TRUE(set.Save(&r)) << r.message;
  EXPECT_TRUE(r.keptAs.empty());
  CKelvaneSet back(path);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(back.Users().size(), 3u);
  EXPECT_FALSE(CFile::Exists(path + ".new"));
  EXPECT_FALSE(CFile::Exists(path + ".bad"));
}

// A damaged file is what a user had: saving over it keeps it aside first,
// under a name no earlier incident took.
TEST_F(LayoutFile, SaveKeepsADamagedFileAside) {
  std::vector<Bytes> incidents;
  for (const char* kept : {".bad", ".bad1"}) {
    SaveSample();
    Bytes damaged = ReadAll(path);
    damaged.back() ^= 0xFF;
    WriteAll(path, damaged);
    incidents.push_back(damaged);

    CKelvaneSet set(path);
    EXPECT_FALSE(set.Load());
    Fill(set, {{"", {{640, 480, {{"new", 1, 1}}}}}});
    LayoutFileResult r;
    ASSERT_TRUE(set.Save(&r)) << r.message;
    EXPECT_EQ(r.keptAs, path + kept);
    EXPECT_EQ(ReadAll(path + kept), damaged);
    CKelvaneSet back(path);
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(Describe(back), Describe(set));
  }
  EXPECT_EQ(ReadAll(path + ".bad"), incidents[0]);
}

TEST_F(LayoutFile, SaveOfANeverLoadedSetAlsoKeepsADamagedFile) {
  WriteAll(path, {'k', 'v', 'z', '3', 0xFF});
  CKelvaneSet set(path);
  LayoutFileResult r;
  ASSERT_TRUE(set.Save(&r)) << r.message;
  EXPECT_EQ(ReadAll(path + ".bad"), (Bytes{'k', 'v', 'z', '3', 0xFF}));
}

// A save that cannot complete must leave the old file exactly as it was.
TEST_F(LayoutFile, FailedSaveLeavesTheOldFileIntact) {
  SaveSample();
  const Bytes before = ReadAll(path);
  std::filesystem::create_directory(path + ".new");  // the new file cannot be written

  CKelvaneSet set(path);
  ASSERT_TRUE(set.Load());
  set.DeleteAll();
  LayoutFileResult r;
  EXPECT_FALSE(set.Save(&r));
  EXPECT_EQ(r.status, LayoutFileStatus::writeFailed);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(platform.waitDepth, 0);
  CKelvaneSet back(path);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(Describe(back), kSample);
}

TEST_F(LayoutFile, SaveIntoAMissingFolderFailsCleanly) {
  CKelvaneSet set(dir.File("no-such-folder/Kelvane.cfg"));
  LayoutFileResult r;
  EXPECT_FALSE(set.Save(&r));
  EXPECT_EQ(r.status, LayoutFileStatus::writeFailed);
  EXPECT_FALSE(r.message.empty());
}

}  // namespace
