// The kvz commands end to end, in-process: what they print, the files they
// write, and how every bad input ends.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "compressed_archive.h"
#include "kelvane_set.h"
#include "kvz_test_util.h"

namespace {

// The counts the sample JSON holds; build prints them after "wrote" and check prints them after
// "ok:", so both lines are expected to carry this same text.
const std::string kSampleSummary = "2 users, 3 resolutions, 7 icons";

// Reads the sample through SourceFile, so it is found under KV_SOURCE_DIR when that is set and
// under the working folder otherwise.
std::string SampleJson() { return ReadFile(SourceFile("tests/tools/sample.json")); }

// The file the program would write for a set of one user holding text.
std::string LayoutWithText(const std::string& text) {
  // A set built directly through the core classes, so the expected bytes come from the library's
  // own writer and not from kvz build.
  CKelvaneSet set{std::string()};
  auto user = std::make_unique<CKelvaneUsername>(text);
  auto resolution = std::make_unique<CKelvaneResolution>(1024, 768);
  resolution->AddItem(text, {-1, 1});
  user->AddResolution(std::move(resolution));
  set.AddUser(std::move(user));
  // The image is the packed and scrambled form: the "scrambled" case of KvzFormats uses it as it
  // stands and expects version '3'.
  const std::vector<unsigned char> image = WriteLayoutImage(set);
  return std::string(image.begin(), image.end());
}

std::string Unpacked(const std::string& packed) {
  // Undoes the packing with the layout password, which gives the plain object stream that the
  // "plain" and "unscrambled" format cases start from.
  const std::vector<unsigned char> stream =
      CCompressedArchive::Unpack(std::vector<unsigned char>(packed.begin(), packed.end()), LayoutPassword());
  return std::string(stream.begin(), stream.end());
}

// A sound packed file with one data byte changed: the checksum no longer fits.
std::string WithFlippedDataByte(std::string packed) {
  // Only the lowest bit of the fourth byte after the header changes, so the length and header
  // still parse and the checksum is what fails.
  packed[CCompressedArchive::kHeaderSize + 3] ^= 0x01;
  return packed;
}

TEST(KvzRoundTrip, DumpThenBuildGivesBackTheSameBytes) {
  std::string everyByte;
  // Bytes 1 to 255, then the NUL, so every one of the 256 byte values appears in a single label.
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  everyByte += '\0';  // a NUL inside a label, too
  // Each label, including the empty one and the 300 repeated high bytes, is given its own scratch
  // folder and its own dump and build.
  for (const std::string& text : {everyByte, std::string(), std::string(300, '\x81')}) {
    KvzScratch dir;
    const std::string original = LayoutWithText(text);
    WriteFile(dir.File("original.cfg"), original);
    const KvzRun dump = dir.Run({"dump", "@original.cfg"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    // With "-", build reads its JSON from standard input, so the dump's stdout is passed straight
    // in as the input.
    const KvzRun build = dir.Run({"build", "-", "-o", "@rebuilt.cfg"}, dump.out);
    ASSERT_EQ(build.code, 0) << build.err;
    EXPECT_EQ(ReadFile(dir.File("rebuilt.cfg")), original);
  }
}

// Many users, resolutions and icons in one file, each kept in its place.
TEST(KvzRoundTrip, DumpThenBuildGivesBackTheSameBytesForALargeSet) {
  CKelvaneSet set{std::string()};
  for (int u = 0; u < 3; ++u) {
    auto user = std::make_unique<CKelvaneUsername>("user" + std::to_string(u));
    for (int r = 0; r < 2; ++r) {
      // The width depends on the resolution and the height on the user, so a resolution stored
      // under the wrong user or in the wrong slot would change the rebuilt bytes.
      auto resolution = std::make_unique<CKelvaneResolution>(800 + r, 600 + u);
      // Labels never repeat: user 2, resolution 1, icon 1999 gives "icon 26999", and the ranges of
      // the six resolutions do not overlap.
      for (int i = 0; i < 2000; ++i) resolution->AddItem("icon " + std::to_string(u * 10000 + r * 5000 + i), {i, -i});
      user->AddResolution(std::move(resolution));
    }
    set.AddUser(std::move(user));
  }
  const std::vector<unsigned char> image = WriteLayoutImage(set);
  KvzScratch dir;
  WriteFile(dir.File("original.cfg"), std::string(image.begin(), image.end()));
  const KvzRun dump = dir.Run({"dump", "@original.cfg"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  const KvzRun build = dir.Run({"build", "-", "-o", "@rebuilt.cfg"}, dump.out);
  ASSERT_EQ(build.code, 0) << build.err;
  // 3 users, each with 2 resolutions of 2000 icons, gives 6 resolutions and 12000 icons.
  EXPECT_EQ(build.out, dir.File("rebuilt.cfg") + ": wrote 3 users, 6 resolutions, 12000 icons\n");
  EXPECT_EQ(ReadFile(dir.File("rebuilt.cfg")), std::string(image.begin(), image.end()));
}

TEST(KvzRoundTrip, BuildThenDumpThenBuildIsStable) {
  KvzScratch dir;
  WriteFile(dir.File("sample.json"), SampleJson());
  ASSERT_EQ(dir.Run({"build", "@sample.json", "-o", "@first.cfg"}).code, 0);
  const KvzRun dump = dir.Run({"dump", "@first.cfg"});
  ASSERT_EQ(dump.code, 0);
  ASSERT_EQ(dir.Run({"build", "-", "-o", "@second.cfg"}, dump.out).code, 0);
  EXPECT_EQ(ReadFile(dir.File("second.cfg")), ReadFile(dir.File("first.cfg")));
  // ordered_json keeps the keys in the order they were read, and dump(2, ' ', true) indents by two
  // spaces and escapes non-ASCII, which is what --pretty --ascii is expected to print.
  EXPECT_EQ(dir.Run({"dump", "--pretty", "--ascii", "@second.cfg"}).out,
            nlohmann::ordered_json::parse(dump.out).dump(2, ' ', true) + "\n");
}

TEST(KvzSample, BuildCheckDump) {
  KvzScratch dir;
  WriteFile(dir.File("sample.json"), SampleJson());
  const KvzRun build = dir.Run({"build", "@sample.json", "-o", "@Kelvane.cfg"});
  ASSERT_EQ(build.code, 0) << build.err;
  EXPECT_EQ(build.out, dir.File("Kelvane.cfg") + ": wrote " + kSampleSummary + "\n");
  EXPECT_EQ(build.err, "");
  // The first four bytes carry the '3' that check reports as the version.
  EXPECT_EQ(ReadFile(dir.File("Kelvane.cfg")).substr(0, 4), "kvz3");

  const KvzRun check = dir.Run({"check", "@Kelvane.cfg"});
  EXPECT_EQ(check.code, 0);
  EXPECT_EQ(check.out, dir.File("Kelvane.cfg") + ": ok: " + kSampleSummary + "; packed and scrambled, version '3'\n");
  EXPECT_EQ(check.err, "");

  // Stored order and every value, on one line.
  const KvzRun dump = dir.Run({"dump", "@Kelvane.cfg"});
  EXPECT_EQ(dump.code, 0);
  // Dump is compact, one line, and in the sample's own key order; ordered_json keeps that order
  // when it parses.
  EXPECT_EQ(dump.out, nlohmann::ordered_json::parse(SampleJson()).dump() + "\n");
  // The same dump is also held against a stored copy, so a change in the sample alone cannot hide
  // a change in kvz's output.
  EXPECT_EQ(dump.out, ReadFile(SourceFile("tests/tools/data/sample.dump.json")));
}

TEST(KvzSample, TheCommittedFixtureIsTheSample) {
  const std::string fixture = SourceFile("tests/tools/data/sample.cfg");
  // The fixture path has no '@', so RunIn passes it unchanged.
  const KvzRun dump = RunIn(".", {"dump", fixture});
  ASSERT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(nlohmann::ordered_json::parse(dump.out), nlohmann::ordered_json::parse(SampleJson()));
}

// The committed fixture was built by an earlier kvz: building the sample
// again must give its every byte.
TEST(KvzSample, BuildingTheSampleGivesTheCommittedFixture) {
  KvzScratch dir;
  WriteFile(dir.File("sample.json"), SampleJson());
  const KvzRun build = dir.Run({"build", "@sample.json", "-o", "@sample.cfg"});
  ASSERT_EQ(build.code, 0) << build.err;
  // Compared byte for byte, so build must write exactly the same bytes for the same input every
  // time.
  EXPECT_EQ(ReadFile(dir.File("sample.cfg")), ReadFile(SourceFile("tests/tools/data/sample.cfg")));
}

TEST(KvzFormats, ReadsEveryFormThatTheCoreReads) {
  const std::string packed = LayoutWithText("Readme");
  const struct {
    const char* name;
    std::string image;
    std::string format;
    std::string summary;
  } cases[] = {
      {"empty", "", "empty file", "0 users, 0 resolutions, 0 icons"},
      {"plain", Unpacked(packed), "plain object stream", "1 user, 1 resolution, 1 icon"},
      {"unscrambled", [&] {
         const std::string stream = Unpacked(packed);
         const auto image = CCompressedArchive::Pack(std::vector<unsigned char>(stream.begin(), stream.end()), "");
         return std::string(image.begin(), image.end());
       }(),
       "packed, version '1'", "1 user, 1 resolution, 1 icon"},
      {"scrambled", packed, "packed and scrambled, version '3'", "1 user, 1 resolution, 1 icon"},
  };
  // Each case gets a fresh folder; a dump is only required to succeed here, while its text is
  // checked only for the empty file below.
  for (const auto& c : cases) {
    KvzScratch dir;
    WriteFile(dir.File("in.cfg"), c.image);
    const KvzRun check = dir.Run({"check", "@in.cfg"});
    EXPECT_EQ(check.code, 0) << c.name << ": " << check.err;
    EXPECT_EQ(check.out, dir.File("in.cfg") + ": ok: " + c.summary + "; " + c.format + "\n") << c.name;
    const KvzRun dump = dir.Run({"dump", "@in.cfg"});
    EXPECT_EQ(dump.code, 0) << c.name;
  }
  KvzScratch dir;
  WriteFile(dir.File("empty.cfg"), "");
  // An empty file reads as a set with no users, not as an error.
  EXPECT_EQ(dir.Run({"dump", "@empty.cfg"}).out, "{\"users\":[]}\n");
}

// Every failure: its exit code, a message on stderr naming the fault, and
// nothing on stdout.
TEST(KvzErrors, EveryBadInputEndsWithItsCodeAndAMessage) {
  const std::string good = LayoutWithText("Readme");
  const std::string goodJson = R"({"users":[]})";
  // fragment needs only to appear somewhere in stderr; code 1 marks a bad file or bad JSON and
  // code 2 a bad command line.
  const struct {
    std::vector<std::string> args;
    std::string input;  // standard input
    int code;
    std::string fragment;
  } cases[] = {
      // Layout files that cannot be read.
      {{"check", "@missing.cfg"}, "", 1, "missing.cfg: no such file"},
      {{"dump", "@missing.cfg"}, "", 1, "no such file"},
      {{"check", "@damaged.cfg"}, "", 1, "checksum"},
      {{"dump", "@damaged.cfg"}, "", 1, "checksum"},
      {{"check", "@truncated.cfg"}, "", 1, "checksum"},
      {{"check", "@header-only.cfg"}, "", 1, "checksum"},
      {{"check", "@bad-deflate.cfg"}, "", 1, "damaged"},
      {{"check", "@short-header.cfg"}, "", 1, "shorter than its header"},
      {{"check", "@junk.cfg"}, "", 1, "damaged"},
      {{"check", "@folder"}, "", 1, "cannot open"},
      // JSON that build refuses.
      {{"build", "@missing.json", "-o", "@out.cfg"}, "", 1, "missing.json: no such file"},
      {{"build", "-", "-o", "@out.cfg"}, "", 1, "standard input: invalid JSON"},
      {{"build", "-", "-o", "@out.cfg"}, "{\"users\":[}", 1, "line 1, column 11"},
      {{"build", "-", "-o", "@out.cfg"}, R"({"users":[{"name":"\u20AD","resolutions":[]}]})", 1,
       "users[0].name: \"\xE2\x82\xAD\" holds U+20AD"},
      {{"build", "-", "-o", "@out.cfg"}, R"({"users":[{"name":"a","resolutions":[{"width":-2147483649,"height":1,"items":[]}]}]})",
       1, "width: -2147483649 is not an integer"},
      {{"build", "-", "-o", "@out.cfg"}, R"({"users":[{"name":"a"}]})", 1, "missing key \"resolutions\""},
      // Numbers too large for the JSON reader to hold, in every numeric field.
      {{"build", "-", "-o", "@out.cfg"}, R"({"users":[{"name":"a","resolutions":[{"width":1e999,"height":1,"items":[]}]}]})",
       1, "standard input: users[0].resolutions[0].width: 1e999 is not an integer from -2147483648 to 2147483647"},
      {{"build", "-", "-o", "@out.cfg"},
       R"({"users":[{"name":"a","resolutions":[{"width":1,"height":)" + std::string(400, '9') + R"(,"items":[]}]}]})", 1,
       "users[0].resolutions[0].height: 999999999999999999999999... (400 characters) is not an integer"},
      {{"build", "-", "-o", "@out.cfg"},
       R"({"users":[{"name":"a","resolutions":[{"width":1,"height":1,"items":[{"text":"t","x":-1e999,"y":0}]}]}]})", 1,
       "items[0].x: -1e999 is not an integer"},
      {{"build", "-", "-o", "@out.cfg"},
       R"({"users":[{"name":"a","resolutions":[{"width":1,"height":1,"items":[{"text":"t","x":0,"y":-)" +
           std::string(400, '1') + "}]}]}]}",
       1, "items[0].y: -11111111111111111111111... (401 characters) is not an integer"},
      {{"build", "-", "-o", "@no-such-folder/out.cfg"}, goodJson, 1, "not written"},
      // Command lines.
      {{}, "", 2, "no command given"},
      {{"frob", "@good.cfg"}, "", 2, "unknown command 'frob'"},
      {{"check"}, "", 2, "check needs a layout file"},
      {{"dump", "@good.cfg", "@good.cfg"}, "", 2, "dump takes one layout file"},
      {{"check", "--frob", "@good.cfg"}, "", 2, "unknown option '--frob'"},
      {{"check", "@good.cfg", "-o", "@x.cfg"}, "", 2, "check does not take -o"},
      {{"check", "--ascii", "@good.cfg"}, "", 2, "check does not take --ascii"},
      {{"dump", "@good.cfg", "-o", "@x.json"}, "", 2, "dump does not take -o"},
      {{"build", "-"}, goodJson, 2, "build needs -o FILE"},
      {{"build", "-", "-o"}, goodJson, 2, "-o needs a file name"},
      {{"build", "-", "-o", "@a.cfg", "-o", "@b.cfg"}, goodJson, 2, "-o given twice"},
      {{"build", "-o", "@out.cfg"}, goodJson, 2, "build needs a JSON file"},
      {{"build", "--pretty", "-", "-o", "@out.cfg"}, goodJson, 2, "build does not take --pretty"},
  };
  for (const auto& c : cases) {
    KvzScratch dir;
    WriteFile(dir.File("good.cfg"), good);
    WriteFile(dir.File("damaged.cfg"), WithFlippedDataByte(good));
    // Dropping the last four bytes is also expected to fail as a checksum error.
    WriteFile(dir.File("truncated.cfg"), good.substr(0, good.size() - 4));
    WriteFile(dir.File("header-only.cfg"), good.substr(0, CCompressedArchive::kHeaderSize));
    // Six bytes fall short of the header, so this fails before any checksum is read.
    WriteFile(dir.File("short-header.cfg"), good.substr(0, 6));
    WriteFile(dir.File("junk.cfg"), "not a layout file at all\n");
    // An unscrambled packed file is not checked, so the inflater meets the junk.
    WriteFile(dir.File("bad-deflate.cfg"), std::string("kvz1\x10\0\0\0\0\0\0\0", 12) + "no zlib data");
    // A folder where a file is expected makes opening it fail.
    std::filesystem::create_directory(dir.File("folder"));

    const KvzRun run = dir.Run(c.args, c.input);
    std::string shown;
    // The arguments joined by spaces, so any failure names the case it came from.
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(run.code, c.code) << shown << "\n" << run.err;
    // rfind at position 0 is a prefix test: stderr must begin with "kvz: ".
    EXPECT_EQ(run.err.rfind("kvz: ", 0), 0u) << shown << "\n" << run.err;
    EXPECT_NE(run.err.find(c.fragment), std::string::npos) << shown << "\n" << run.err;
    EXPECT_EQ(run.out, "") << shown;
    // Only usage errors, those with exit code 2, are also expected to print the usage text.
    if (c.code == 2) {
      EXPECT_NE(run.err.find("usage: kvz"), std::string::npos) << shown;
    }
    // No failing case may leave out.cfg behind, including the cases whose -o names another file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.cfg"))) << shown;
  }
}

TEST(KvzErrors, AFailedBuildLeavesTheExistingFileAsItWas) {
  // JSON cut short, a name holding U+2603, a height of 4294967296 (2^32, past the int range), an
  // item with no "y", and a width too large for the JSON reader.
  const std::string badJson[] = {
      "{\"users\":",
      R"({"users":[{"name":"\u2603","resolutions":[]}]})",
      R"({"users":[{"name":"a","resolutions":[{"width":1,"height":4294967296,"items":[]}]}]})",
      R"({"users":[{"name":"a","resolutions":[{"width":1,"height":1,"items":[{"text":"a","x":1}]}]}]})",
      R"({"users":[{"name":"a","resolutions":[{"width":1e999,"height":1,"items":[]}]}]})",
  };
  // A sound file, a damaged one and one that is not a layout file at all.
  const std::string existing[] = {LayoutWithText("Readme"), WithFlippedDataByte(LayoutWithText("Readme")), "notes\n"};
  for (const std::string& json : badJson) {
    for (const std::string& before : existing) {
      KvzScratch dir;
      WriteFile(dir.File("out.cfg"), before);
      const KvzRun run = dir.Run({"build", "-", "-o", "@out.cfg"}, json);
      EXPECT_EQ(run.code, 1) << json;
      EXPECT_EQ(ReadFile(dir.File("out.cfg")), before) << json;
      // Only out.cfg is left in the folder; a temporary file or a .bad copy would make the count
      // 2.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "stray files for " << json;
    }
  }
}

TEST(KvzErrors, AFailedWriteLeavesTheExistingFileAsItWas) {
  KvzScratch dir;
  const std::string before = LayoutWithText("Readme");
  WriteFile(dir.File("out.cfg"), before);
  // The new file is written beside the old one first; a folder in its way
  // makes that fail.
  std::filesystem::create_directory(dir.File("out.cfg.new"));
  // Valid JSON, so the failure can only come from writing the new file.
  const KvzRun run = dir.Run({"build", "-", "-o", "@out.cfg"}, R"({"users":[]})");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("not written"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(dir.File("out.cfg")), before);
}

TEST(KvzBuild, KeepsADamagedFileItReplacesAside) {
  KvzScratch dir;
  const std::string damaged = WithFlippedDataByte(LayoutWithText("Readme"));
  WriteFile(dir.File("out.cfg"), damaged);
  const KvzRun run = dir.Run({"build", "-", "-o", "@out.cfg"}, R"({"users":[]})");
  EXPECT_EQ(run.code, 0) << run.err;
  // The build still exits 0, and the damaged file is moved to out.cfg.bad instead of being lost.
  EXPECT_NE(run.err.find("kept as " + dir.File("out.cfg.bad")), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(dir.File("out.cfg.bad")), damaged);
  EXPECT_EQ(dir.Run({"check", "@out.cfg"}).code, 0);
}

TEST(KvzBuild, ReplacesASoundFile) {
  KvzScratch dir;
  WriteFile(dir.File("out.cfg"), LayoutWithText("Old"));
  ASSERT_EQ(dir.Run({"build", "-", "-o", "@out.cfg"}, R"({"users":[]})").code, 0);
  EXPECT_EQ(dir.Run({"dump", "@out.cfg"}).out, "{\"users\":[]}\n");
  // A file that checks sound is overwritten without any copy being kept.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.cfg.bad")));
}

TEST(KvzOutput, HelpDocumentsItselfOnStdout) {
  // Four ways to ask for help, including --help after a command; each one prints on stdout and
  // exits 0.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"help"}, {"dump", "--help"}}) {
    const KvzRun run = RunIn(".", args);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    for (const char* topic : {"dump", "build", "check", "Exit codes", "windows-1252", "\"users\"", "checksum"})
      EXPECT_NE(run.out.find(topic), std::string::npos) << topic;
  }
}

TEST(KvzOutput, AFailingStdoutIsAnError) {
  KvzScratch dir;
  WriteFile(dir.File("good.cfg"), LayoutWithText("Readme"));
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  // badbit makes every write to out fail, so RunKvz is called directly with that stream and not
  // through RunIn.
  out.setstate(std::ios::badbit);
  EXPECT_EQ(RunKvz({"dump", dir.File("good.cfg")}, in, out, err), 1);
  EXPECT_NE(err.str().find("cannot write to standard output"), std::string::npos);
}

}  // namespace
