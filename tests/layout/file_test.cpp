// The packed layout file: its header, scrambling and checks, and the
// guarantees of Load and Save.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <climits>
#include <map>
#include <set>
#include <sstream>

#include "compressed_archive.h"
#include "fake_platform.h"
#include "file_util.h"
#include "replace_by_moves.h"

namespace {

// Covers a user with an empty name, a negative value and a resolution with an empty list, so a
// round trip that drops any of them shows up in Describe.
const std::vector<UserSpec> kSample = {
    {"", {{1024, 768, {{"Readme", 10, 20}, {"My Computer", 30, 40}}}}},
    {"Alice", {{800, 600, {{"Recycle Bin", -3, 700}}}, {1280, 1024, {}}}},
};

// Reads four bytes little-endian. The top byte is widened to 32 bits before its shift by 24, so
// the high bit is never shifted into int's sign. For example, bytes 78 56 34 12 give 0x12345678.
std::uint32_t LE32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

Bytes Compress(const Bytes& stream) {
  // compressBound gives room for the worst case; compress then sets n to the length it used, and
  // the vector is cut to that. Save's data is compared byte for byte against this result, so it
  // must compress the same way.
  uLongf n = compressBound(static_cast<uLong>(stream.size()));
  Bytes out(n);
  EXPECT_EQ(compress(out.data(), &n, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
  out.resize(n);
  return out;
}

unsigned char PasswordKey() {
  // XOR-ing a byte with every password character in turn equals one XOR with the characters folded
  // together, so one key byte stands for the whole password.
  unsigned char key = 0;
  for (char c : LayoutPassword()) key ^= static_cast<unsigned char>(c);
  return key;
}

// A packed file built by hand, to craft headers the program never writes.
Bytes Packed(char version, std::uint32_t length, const Bytes& data, bool scramble, std::uint32_t checksum) {
  ByteWriter w;
  // Twelve header bytes: the three magic characters, the version character, the stated stream
  // length and the checksum. The data follows, XOR-ed with the key when scrambled. The checksum is
  // an argument, so cases can state a wrong one.
  w.chars("kvz").u8(static_cast<unsigned char>(version)).u32(length).u32(checksum);
  for (unsigned char b : data) w.u8(scramble ? b ^ PasswordKey() : b);
  return w.bytes;
}

std::uint32_t Adler(const Bytes& data) {
  // adler32(0, nullptr, 0) yields zlib's starting value. The checksum is taken over the compressed
  // bytes before scrambling, as the Save test expects.
  return static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
}

// Every test gets its own fake platform and scratch directory. dir is declared before path, so it
// is built before path's initializer calls dir.File.
class LayoutFile : public ::testing::Test {
 protected:
  FakePlatform platform;
  ScratchDir dir;
  std::string path = dir.File("Kelvane.cfg");

  Bytes SampleStream() {
    // The object stream of kSample, uncompressed, from a set with no path; this is the reference
    // that a saved file must decompress to.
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
  // The file is the 12-byte header and the compressed stream, with nothing else after it. Bytes 4
  // to 7 hold the uncompressed length, bytes 8 to 11 the checksum of the unscrambled compressed
  // data.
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
  // An empty set stores only its user count, two zero bytes in the 16-bit count form.
  EXPECT_EQ(ReadAll(path).size(), 12 + Compress({0, 0}).size());
  Fill(set, kSample);
  // Loading that file replaces the filled set with the empty one it holds.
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
  // An empty password is refused with false and leaves the buffer as it was.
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
  // Each case overwrites the same path and loads into a fresh set. None may show a checksum
  // message, and every wait cursor must be ended again.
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
  // Changes one byte inside the zlib data; version 1 does no checksum, so only decompression can
  // catch it.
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
         // 64 KiB from a fixed linear congruential sequence, each byte the top 8 bits of the
         // state, so the junk is the same on every run. Its checksum is right, so only
         // decompression can refuse it.
         Bytes junk(1 << 16);
         std::uint32_t x = 12345;
         for (unsigned char& b : junk) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
         return Packed('3', 0xFFFFFFFFu, junk, true, Adler(junk));
       }(),
       LayoutFileStatus::damaged},
  };
  // Each load starts from a set holding "before", so the empty set afterwards proves that a failed
  // load cleared it. Only a checksum failure may show the message, and the file on disk must be
  // unchanged.
  for (const Case& c : cases) {
    WriteAll(path, c.file);
    CKelvaneSet set(path);
    Fill(set, {{"before", {}}});
    // Cleared per case, so the count checked below is this case's alone.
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
  // Flips one bit in each byte past the 12-byte header in turn. Every flip must end as a checksum
  // failure with exactly one message, never as damaged data, and must empty the set.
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

// A missing file fails with status missing, while an empty file loads with success; neither
// changes the set.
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

// Saving over a sound file keeps nothing aside and leaves no .new or .bad file behind.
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
  // Two rounds: the first damaged file is kept as .bad and the second as .bad1, because .bad is
  // taken. The last check shows the second round did not overwrite the first.
  std::vector<Bytes> incidents;
  for (const char* kept : {".bad", ".bad1"}) {
    SaveSample();
    Bytes damaged = ReadAll(path);
    // Flipping the last data byte makes the file fail its checksum.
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
  // The magic and a single byte, too short for a header; Save must still move it to .bad even
  // though Load never ran.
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
  // A directory where the temporary file would go makes writing it fail. The set is emptied before
  // saving, so a save that got through would show in what loads back.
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

// The folder does not exist, so nothing can be written; the result must still carry a message.
TEST_F(LayoutFile, SaveIntoAMissingFolderFailsCleanly) {
  CKelvaneSet set(dir.File("no-such-folder/Kelvane.cfg"));
  LayoutFileResult r;
  EXPECT_FALSE(set.Save(&r));
  EXPECT_EQ(r.status, LayoutFileStatus::writeFailed);
  EXPECT_FALSE(r.message.empty());
}

// A save cut short, or refused by the system, while it puts the new file in
// place. Each replace is a row of steps numbered from 0: the one-step move is
// step 0; the moves of Windows 95, 98 and Me are 0 "does the file exist",
// 1 remove a stale aside, 2 move the file aside, 3 move the new file in,
// 4 remove the aside (or move it back, when 3 failed).
constexpr int kNever = INT_MAX;

// Thrown from the replace function once the kill step has been reached, so Save returns no result,
// as if the process ended there.
struct Killed {};

// A refused step fails and changes nothing; from the step the process is
// killed at on, nothing is done any more, and Save gets no chance to clean up.
class Faults {
 public:
  Faults(unsigned refused, int killedAt) : m_refused(refused), m_killedAt(killedAt) {}
  // Steps are counted from 0. Step k succeeds only if k is below killedAt and bit k of the refused
  // mask is clear. For example, with refused 1<<3 | 1<<4 and no kill, steps 0 to 2 succeed and 3
  // and 4 fail; with killedAt 2, steps 0 and 1 succeed and all later ones fail.
  bool Step() noexcept {
    const int k = m_steps++;
    return k < m_killedAt && (m_refused & (1u << k)) == 0;
  }
  int Steps() const noexcept { return m_steps; }
  // True once a step at or past killedAt was tried. With killedAt 0, the first step makes m_steps
  // 1, and 1 is greater than 0.
  bool KilledNow() const noexcept { return m_steps > m_killedAt; }

 private:
  unsigned m_refused;
  int m_killedAt;
  int m_steps = 0;
};

// The real files, behind the faults.
class FaultyMoves final : public FileMoves {
 public:
  explicit FaultyMoves(Faults& faults) : m_faults(faults) {}
  bool Move(const std::string& from, const std::string& to) noexcept override {
    // The fault is consulted before the file system, so a refused or killed step touches no file.
    // Exists is a step too, and when it fails it reports false.
    return m_faults.Step() && CFile::Rename(from, to);
  }
  bool Remove(const std::string& path) noexcept override { return m_faults.Step() && CFile::Remove(path); }
  bool Exists(const std::string& path) noexcept override { return m_faults.Step() && CFile::Exists(path); }

 private:
  Faults& m_faults;
};

// Layouts that differ from kSample and from each other, so Left and Describe can tell which file
// survived.
const std::vector<UserSpec> kOlder = {{"", {{800, 600, {{"Readme", 1, 1}}}}}};
const std::vector<UserSpec> kNewer = {{"Bob", {{1024, 768, {{"Readme", 5, 6}}}}}};

// The layout file and what a save leaves beside it, written and read as
// "file=old temp=new aside=older": each a role and what it holds.
class LeftoverFiles : public LayoutFile {
 protected:
  std::vector<std::pair<std::string, std::string>> Roles() const {
    // The aside name comes from AsideName, the same function the replace uses.
    return {{"file", path}, {"temp", path + ".new"}, {"aside", AsideName(path)}};
  }
  // The bytes of a whole layout file as a save writes them, so files put in place by hand match
  // those a save writes.
  static Bytes Image(const std::vector<UserSpec>& users) {
    CKelvaneSet set{std::string()};
    Fill(set, users);
    return WriteLayoutImage(set);
  }
  std::vector<std::pair<std::string, Bytes>> Contents() const {
    const Bytes old = Image(kSample);
    // Six bytes is shorter than the 12-byte header.
    const Bytes cut(old.begin(), old.begin() + 6);              // damaged
    const Bytes half(old.begin(), old.begin() + old.size() / 2);  // fails its checksum
    return {{"old", old}, {"new", Image(kNewer)}, {"older", Image(kOlder)},
            {"cut", cut}, {"half", half},         {"empty", {}}};
  }

  // Each word is "role=content". An unknown role fails the assertion, and an empty state writes no
  // files.
  void Put(const std::string& state) {
    std::istringstream words(state);
    for (std::string word; words >> word;) {
      const std::string role = word.substr(0, word.find('=')), content = word.substr(word.find('=') + 1);
      std::string at;
      for (const auto& [r, p] : Roles())
        if (r == role) at = p;
      Bytes bytes;
      for (const auto& [c, b] : Contents())
        if (c == content) bytes = b;
      ASSERT_FALSE(at.empty()) << word;
      WriteAll(at, bytes);
    }
  }
  // Lists the roles whose files exist, in the order of Roles, naming a content that matches none
  // "?". Any other file in the folder is added as stray, so a leftover under an unexpected name is
  // caught.
  std::string Left() const {
    std::string state;
    for (const auto& [role, at] : Roles()) {
      if (!CFile::Exists(at)) continue;
      std::string content = "?";
      for (const auto& [c, b] : Contents())
        if (ReadAll(at) == b) content = c;
      state += (state.empty() ? "" : " ") + role + "=" + content;
    }
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
      bool known = false;
      for (const auto& [role, at] : Roles()) known |= entry.path() == at;
      if (!known) state += " stray:" + entry.path().filename().string();
    }
    return state;
  }
  // Any name other than old or new maps to kOlder.
  static std::vector<UserSpec> Layout(const std::string& content) {
    return content == "old" ? kSample : content == "new" ? kNewer : kOlder;
  }
};

// Whatever step fails or is the last, the layout file loads to a sound set,
// and the next save leaves the layout file alone.
TEST_F(LeftoverFiles, AnInterruptedReplaceLosesNoLayoutAndTheNextSaveCleansUp) {
  struct Case {
    const char* before;  // before the save of "new"
    bool byMoves;
    unsigned refused;    // bit k: step k fails
    int killedAt;
    bool saved;          // unless killed
    const char* after;
    const char* loads;
  } cases[] = {
      {"file=old", false, 0, kNever, true, "file=new", "new"},
      {"file=old", false, 1 << 0, kNever, false, "file=old", "old"},
      {"file=old", false, 0, 0, false, "file=old temp=new", "old"},
      {"", false, 0, kNever, true, "file=new", "new"},
      {"", false, 1 << 0, kNever, false, "temp=new", "new"},
      {"", false, 0, 0, false, "temp=new", "new"},

      {"file=old aside=older", true, 0, kNever, true, "file=new", "new"},
      {"file=old aside=older", true, 1 << 0, kNever, false, "file=old aside=older", "old"},
      {"file=old aside=older", true, 0, 0, false, "file=old temp=new aside=older", "old"},
      {"file=old aside=older", true, 1 << 1, kNever, false, "file=old aside=older", "old"},
      {"file=old aside=older", true, 0, 1, false, "file=old temp=new aside=older", "old"},
      {"file=old aside=older", true, 1 << 2, kNever, false, "file=old", "old"},
      {"file=old aside=older", true, 0, 2, false, "file=old temp=new", "old"},
      {"file=old aside=older", true, 1 << 3, kNever, false, "file=old", "old"},
      {"file=old aside=older", true, 0, 3, false, "temp=new aside=old", "new"},
      {"file=old aside=older", true, 1 << 3 | 1 << 4, kNever, false, "temp=new aside=old", "new"},
      {"file=old aside=older", true, 1 << 3, 4, false, "temp=new aside=old", "new"},
      {"file=old aside=older", true, 1 << 4, kNever, true, "file=new", "new"},
      {"file=old aside=older", true, 0, 4, false, "file=new aside=old", "new"},
      // With no file, the aside may be all there is: nothing removes it
      // until the new file is in place.
      {"aside=old", true, 0, kNever, true, "file=new", "new"},
      {"aside=old", true, 1 << 0, kNever, true, "file=new", "new"},
      {"aside=old", true, 0, 0, false, "temp=new aside=old", "new"},
      {"aside=old", true, 1 << 1, kNever, false, "temp=new aside=old", "new"},
      {"aside=old", true, 0, 1, false, "temp=new aside=old", "new"},
  };
  // The row names tell four kinds apart: one step or by moves, each from two starting states.
  std::map<std::string, int> steps;                   // of each kind of replace without a fault
  std::map<std::string, std::set<int>> refused, killed;  // the steps the rows fault
  for (const Case& c : cases) {
    ScratchDir caseDir;
    path = caseDir.File("Kelvane.cfg");
    const std::string name = std::string(c.byMoves ? "by moves" : "one step") + ", from \"" + c.before + "\"";
    const std::string row = name + ", refused " + std::to_string(c.refused) + ", killed at " + std::to_string(c.killedAt);
    Put(c.before);

    Faults faults(c.refused, c.killedAt);
    CKelvaneSet set(path);
    Fill(set, kNewer);
    // A one-step replace is a single counted step; a replace by moves runs ReplaceByMoves against
    // the faulty files. The kill check comes after the step has run, so a kill at the last step
    // still throws. Example: by moves killed at 3 does steps 0 to 2, which removes the older aside
    // and moves the old file aside, leaving "temp=new aside=old", and a reload reads the new
    // layout from the temporary file.
    set.SetReplaceFunction([&](const std::string& from, const std::string& to) {
      bool done = false;
      if (c.byMoves) {
        FaultyMoves files(faults);
        done = ReplaceByMoves(from, to, files);
      } else {
        done = faults.Step() && CFile::Replace(from, to);
      }
      if (faults.KilledNow()) throw Killed{};
      return done;
    });
    bool saved = false;
    try {
      saved = set.Save();
    } catch (const Killed&) {
    }
    EXPECT_EQ(saved, c.saved) << row;
    EXPECT_EQ(Left(), c.after) << row;
    // Only fault-free rows record how many steps a kind takes.
    if (c.refused == 0 && c.killedAt == kNever) steps[name] = faults.Steps();
    // A row counts as refusing step k only if its mask holds that bit alone; combined masks such
    // as 1<<3 | 1<<4 add nothing here.
    for (int k = 0; k < 32; ++k)
      if (c.refused == 1u << k) refused[name].insert(k);
    if (c.killedAt != kNever) killed[name].insert(c.killedAt);

    // Whatever the row left behind must load as the expected layout, and the next save must leave
    // the layout file alone on disk.
    CKelvaneSet back(path);
    LayoutFileResult r;
    ASSERT_TRUE(back.Load(&r)) << row << ": " << r.message;
    EXPECT_EQ(Describe(back), Layout(c.loads)) << row;
    ASSERT_TRUE(back.Save(&r)) << row << ": " << r.message;
    EXPECT_EQ(Left(), std::string("file=") + c.loads) << row;
  }
  // Coverage check: for every step a fault-free run of a kind takes, some row must refuse just
  // that step and some row must be killed at it.
  for (const auto& [name, n] : steps)
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(refused[name].count(k), 1u) << name << ": no row refuses step " << k;
      EXPECT_EQ(killed[name].count(k), 1u) << name << ": no row is killed at step " << k;
    }
  // Four kinds of replace must each have run without a fault.
  EXPECT_EQ(steps.size(), 4u);
  EXPECT_EQ(platform.checksumMessages, 0);
  EXPECT_EQ(platform.waitDepth, 0);
}

// A set read from a leftover new file is saved over that very file: until
// the new one is complete, the leftover must live on under the layout name.
TEST_F(LeftoverFiles, SavingASetReadFromALeftoverNewFileKeepsThatFileUntilTheEnd) {
  // Only the temporary file exists, so Load reads the set from it and Save then writes the
  // temporary file anew.
  Put("temp=new");
  CKelvaneSet set(path);
  ASSERT_TRUE(set.Load());
  std::string duringWrite;
  set.SetReplaceFunction([&](const std::string& from, const std::string& to) {
    duringWrite = Left();
    return CFile::Replace(from, to);
  });
  ASSERT_TRUE(set.Save());
  // While the replace runs, the content read from the leftover is already at the layout name, so
  // at no point is that layout only in the file being rewritten.
  EXPECT_EQ(duringWrite, "file=new temp=new");
  EXPECT_EQ(Left(), "file=new");
}

// With the layout file missing, Load takes what a save cut short left: the
// new file before the old one, and only one that reads whole.
TEST_F(LeftoverFiles, LoadOfAMissingFileReadsWhatASaveLeft) {
  struct Case {
    const char* files;
    LayoutFileStatus status;
    const char* loads;  // "as it was", "emptied", or the layout read
  } cases[] = {
      {"temp=new aside=old", LayoutFileStatus::ok, "new"},
      {"temp=new", LayoutFileStatus::ok, "new"},
      {"aside=old", LayoutFileStatus::ok, "old"},
      {"temp=cut aside=old", LayoutFileStatus::ok, "old"},
      {"temp=half aside=old", LayoutFileStatus::ok, "old"},
      {"temp=empty aside=old", LayoutFileStatus::ok, "old"},
      {"temp=cut aside=half", LayoutFileStatus::missing, "as it was"},
      {"temp=empty", LayoutFileStatus::missing, "as it was"},
      {"", LayoutFileStatus::missing, "as it was"},
      // A file at its name is the layout file, whatever lies beside it.
      {"file=cut temp=new aside=old", LayoutFileStatus::damaged, "emptied"},
      {"file=empty temp=new aside=old", LayoutFileStatus::ok, "as it was"},
  };
  // Each case uses a fresh folder, starts from a set holding "before", and must leave every file
  // as Put wrote it. A temporary file is preferred over the aside only if it reads whole; a cut,
  // half or empty one falls back to the aside. When nothing reads, the status is missing and the
  // set is unchanged.
  for (const Case& c : cases) {
    ScratchDir caseDir;
    path = caseDir.File("Kelvane.cfg");
    Put(c.files);
    const std::vector<UserSpec> before = {{"before", {}}};
    CKelvaneSet set(path);
    Fill(set, before);
    LayoutFileResult r;
    EXPECT_EQ(set.Load(&r), c.status == LayoutFileStatus::ok) << c.files;
    EXPECT_EQ(r.status, c.status) << c.files << ": " << r.message;
    const std::string loads = c.loads;
    EXPECT_EQ(Describe(set), loads == "as it was" ? before : loads == "emptied" ? std::vector<UserSpec>{} : Layout(loads))
        << c.files;
    EXPECT_EQ(Left(), c.files) << "loading changed the files";
  }
  EXPECT_EQ(platform.checksumMessages, 0);
  EXPECT_EQ(platform.waitDepth, 0);
}

}  // namespace
