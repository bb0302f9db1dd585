// The object stream of a layout set, byte for byte, and the reader's
// refusal of streams the program never writes.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "stream_util.h"

namespace {

// One user with the empty name, one resolution 1024 by 768, one item
// "Readme" at (10, 20).
Bytes WorkedExample() {
  ByteWriter w;
  w.u16(1).newClass("CKelvaneUsername").str("");
  w.u16(1).newClass("CKelvaneResolution").u32(1024).u32(768);
  w.u16(1).newClass("CKelvaneItem").str("Readme").u32(10).u32(20);
  return w.bytes;
}

// A new class is written as the tag 0xFFFF, a 16-bit schema of 0, a 16-bit name length and the
// name, such as 0x10 for the 16 letters of CKelvaneUsername. Texts carry a one-byte length, 0x06
// for Readme. Numbers are 32-bit little-endian, so 1024 is 00 04 00 00 and 20 is 14 00 00 00.
TEST(LayoutStream, WorkedExampleToTheByte) {
  CKelvaneSet set{std::string()};
  Fill(set, {{"", {{1024, 768, {{"Readme", 10, 20}}}}}});
  const Bytes expected = {
      0x01, 0x00,                                                  // one user
      0xFF, 0xFF, 0x00, 0x00, 0x10, 0x00, 'C', 'K', 'e', 'l', 'v', 'a', 'n', 'e', 'U', 's', 'e', 'r', 'n', 'a', 'm', 'e',
      0x00,                                                        // empty name
      0x01, 0x00,
      0xFF, 0xFF, 0x00, 0x00, 0x12, 0x00, 'C', 'K', 'e', 'l', 'v', 'a', 'n', 'e', 'R', 'e', 's', 'o', 'l', 'u', 't', 'i', 'o', 'n',
      0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,
      0x01, 0x00,
      0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00, 'C', 'K', 'e', 'l', 'v', 'a', 'n', 'e', 'I', 't', 'e', 'm',
      0x06, 'R', 'e', 'a', 'd', 'm', 'e',
      0x0A, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,
  };
  EXPECT_EQ(StreamOf(set), expected);
  EXPECT_EQ(WorkedExample(), expected);
}

TEST(LayoutStream, KnownClassesAreTaggedByTheirIndex) {
  CKelvaneSet set{std::string()};
  Fill(set, {{"a", {{800, 600, {{"x", 1, 2}, {"y", 3, 4}}}, {640, 480, {}}}}, {"b", {}}});
  ByteWriter w;
  // Each new class and each object takes the next index from 1 in stream order. A later object of
  // a known class is tagged 0x8000 plus its class index, so the second item is 0x8005 and the
  // second user is 0x8001.
  w.u16(2).newClass("CKelvaneUsername").str("a");                 // class 1, user 2
  w.u16(2).newClass("CKelvaneResolution").u32(800).u32(600);      // class 3, resolution 4
  w.u16(2).newClass("CKelvaneItem").str("x").u32(1).u32(2);       // class 5, item 6
  w.u16(0x8005).str("y").u32(3).u32(4);                           // item 7
  // A resolution with no items, and a user with no resolutions, still end with a zero count.
  w.u16(0x8003).u32(640).u32(480).u16(0);                         // resolution 8
  w.u16(0x8001).str("b").u16(0);                                  // user 9
  EXPECT_EQ(StreamOf(set), w.bytes);
}

TEST(LayoutStream, EmptySetIsTwoZeroBytes) {
  CKelvaneSet set{std::string()};
  // An empty set writes only a zero user count, and loading that count into a filled set leaves it
  // with no users.
  EXPECT_EQ(StreamOf(set), (Bytes{0x00, 0x00}));
  Fill(set, {{"x", {}}});
  LoadStream({0x00, 0x00}, set);
  EXPECT_TRUE(set.Users().empty());
}

TEST(LayoutStream, RoundTripKeepsOrderDuplicatesAndLongTexts) {
  FakePlatform platform;
  CKelvaneSet set{std::string()};
  // Lengths of 254, 255 and 259 cover texts near and past what one length byte counts, and the
  // bytes above 0x7F check that such text comes back as it went in.
  const std::string long254(254, 'a'), long255(255, 'b'), long259(259, 'c');
  Fill(set, {
                {"", {{1024, 768, {{"Readme", 10, 20}, {"Readme", 10, 20}, {long254, -5, -7}}}, {0, 0, {}}}},
                {"Bob", {{1280, 1024, {{long255, 1, 1}, {long259, 2, 2}, {"\xE9t\xE9 \x80", 3, 3}}}}},
                {"bob", {}},
            });
  const Bytes stream = StreamOf(set);
  CKelvaneSet loaded{std::string()};
  LoadStream(stream, loaded);
  EXPECT_EQ(Describe(loaded), Describe(set));
  // Writing the loaded set again must give the same bytes, so duplicate items, negative positions,
  // a 0 by 0 resolution and users differing only in case all survive in order.
  EXPECT_EQ(StreamOf(loaded), stream);
}

// Loading into a set that holds data replaces it at every level.
TEST(LayoutStream, LoadingReplacesWhatTheSetHeld) {
  FakePlatform platform;
  CKelvaneSet set{std::string()};
  Fill(set, {{"old", {{1, 1, {{"gone", 0, 0}}}}}, {"older", {}}});
  // The old users, their resolution and its item must all be gone, not merged with what was read.
  LoadStream(WorkedExample(), set);
  EXPECT_EQ(Describe(set), (std::vector<UserSpec>{{"", {{1024, 768, {{"Readme", 10, 20}}}}}}));
}

TEST(LayoutStream, RefusesStreamsTheProgramNeverWrites) {
  // Writes a user named u with an empty resolution list, the object that the later tags point back
  // to.
  const auto user = [](ByteWriter& w) -> ByteWriter& { return w.newClass("CKelvaneUsername").str("u").u16(0); };
  // The tag 0x7FFF is followed by a 32-bit tag, and the count 0xFFFF by a 32-bit count. In the
  // wide tag, 2 names the stored user, while 0x80000009 names class 9, which is never assigned.
  // Tag 0 is a null reference, and both it and a tag pointing back to an object already stored
  // give badIndex.
  struct Case {
    const char* name;
    Bytes bytes;
    CArchiveException::Cause cause;
  } cases[] = {
      {"unknown class", ByteWriter().u16(1).newClass("CKelvaneUser").str("").u16(0).bytes, CArchiveException::badClass},
      {"class name in another case", ByteWriter().u16(1).newClass("ckelvaneusername").str("").u16(0).bytes,
       CArchiveException::badClass},
      {"class name of 64 characters", ByteWriter().u16(1).newClass(std::string(64, 'C')).bytes, CArchiveException::badClass},
      {"schema 1", ByteWriter().u16(1).newClass("CKelvaneUsername", 1).str("").u16(0).bytes, CArchiveException::badSchema},
      {"null reference", ByteWriter().u16(1).u16(0).bytes, CArchiveException::badIndex},
      {"back-reference to a stored user", [&] { ByteWriter w; w.u16(2); user(w).u16(2); return w.bytes; }(),
       CArchiveException::badIndex},
      {"class index never assigned", ByteWriter().u16(1).u16(0x8005).bytes, CArchiveException::badIndex},
      {"known-class tag naming an object", [&] { ByteWriter w; w.u16(2); user(w).u16(0x8002); return w.bytes; }(),
       CArchiveException::badIndex},
      {"big tag naming an object", ByteWriter().u16(1).u16(0x7FFF).u32(2).bytes, CArchiveException::badIndex},
      {"big tag naming no class", ByteWriter().u16(1).u16(0x7FFF).u32(0x80000009u).bytes, CArchiveException::badIndex},
      {"item in the user list", ByteWriter().u16(1).newClass("CKelvaneItem").str("x").u32(0).u32(0).bytes,
       CArchiveException::badClass},
      {"the root class in the user list", ByteWriter().u16(1).newClass("CKelvaneSet").u16(0).bytes,
       CArchiveException::badClass},
      {"user in a resolution list",
       ByteWriter().u16(1).newClass("CKelvaneUsername").str("").u16(1).u16(0x8001).str("").u16(0).bytes,
       CArchiveException::badClass},
      {"count of 4 billion users", ByteWriter().u16(0xFFFF).u32(0xFFFFFFFFu).u16(0).bytes, CArchiveException::badCount},
      {"item count larger than the data",
       ByteWriter().u16(1).newClass("CKelvaneUsername").str("").u16(1).newClass("CKelvaneResolution").u32(1).u32(1).u16(
           0xFFFE).bytes,
       CArchiveException::badCount},
  };
  // Each case loads into a fresh set and passes only if LoadStream throws with the expected cause.
  for (const Case& c : cases) {
    CKelvaneSet set{std::string()};
    try {
      LoadStream(c.bytes, set);
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause) << c.name << ": " << e.what();
    }
  }
}

TEST(LayoutStream, EveryTruncationIsAnError) {
  const Bytes full = WorkedExample();
  // Every proper prefix, from zero bytes to one byte short of the whole, must throw. Loading the
  // full stream is checked by the tests above.
  for (std::size_t n = 0; n < full.size(); ++n) {
    CKelvaneSet set{std::string()};
    EXPECT_THROW(LoadStream(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)), set), CArchiveException)
        << n << " bytes";
  }
}

}  // namespace
