// kvz build of layouts past a limit of the layout file: a clear error, exit
// code 1, and whatever was at the output left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "kelvane_set.h"
#include "kvz_test_util.h"
#include "layout_limits.h"

namespace {

// One user named with n letters, with nothing saved for it.
std::string OneUserNamed(std::size_t n) {
  return R"({"users":[{"name":")" + std::string(n, 'u') + R"(","resolutions":[]}]})";
}

// Past 0xFFFD characters a name's length prefix no longer grows: the stream
// is the name and a fixed remainder.
std::size_t NameAtLimit() {
  CKelvaneSet set{std::string()};
  set.AddUser(std::make_unique<CKelvaneUsername>(std::string(0xFFFE, 'u')));
  const std::vector<unsigned char> image = WriteLayoutImage(set);
  const std::uint32_t stream = image[4] | image[5] << 8 | image[6] << 16 | static_cast<std::uint32_t>(image[7]) << 24;
  return 0xFFFE + (kMaxLayoutStreamSize - stream);
}

// One folder, one build after another: each refused build leaves what the
// last good one wrote, or no file at all.
TEST(KvzLimits, BuildRefusesAFileNoReaderAcceptsAndLeavesTheOutputAsItWas) {
  const std::size_t atLimit = NameAtLimit();
  const struct {
    const char* name;
    std::size_t length;  // of the user name
    bool written;
  } builds[] = {
      {"past the limit, with no file", atLimit + 1, false},
      {"at the limit", atLimit, true},
      {"one byte past the limit", atLimit + 1, false},
      {"a name of 17 MB", 17000000, false},
  };
  KvzScratch in;  // the JSON files, apart from the output's folder
  KvzScratch out;
  const std::string path = out.File("Kelvane.cfg");
  std::string last;  // what the last good build wrote
  for (const auto& b : builds) {
    SCOPED_TRACE(b.name);
    WriteFile(in.File("in.json"), OneUserNamed(b.length));
    const KvzRun run = out.Run({"build", in.File("in.json"), "-o", "@Kelvane.cfg"});
    if (b.written) {
      ASSERT_EQ(run.code, 0) << run.err;
      EXPECT_EQ(run.out, path + ": wrote 1 user, 0 resolutions, 0 icons\n");
      const KvzRun check = out.Run({"check", "@Kelvane.cfg"});
      EXPECT_EQ(check.code, 0) << check.err;
      last = ReadFile(path);
      continue;
    }
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("kvz: " + path + ": not written: object stream longer than its limit of " +
                                std::to_string(kMaxLayoutStreamSize) + " bytes",
                            0),
              0u)
        << run.err;
    EXPECT_NE(run.err.find(path + " is left as it was\n"), std::string::npos) << run.err;
    EXPECT_EQ(std::filesystem::exists(path), !last.empty());
    EXPECT_TRUE(ReadFile(path) == last);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.Path()), {}), last.empty() ? 0 : 1)
        << "stray files";
  }
}

}  // namespace
