// The archive's encodings of counts, strings and references, and how its
// reader refuses data that cannot be right.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "stream_util.h"

namespace {

Bytes Stored(void (*write)(CArchive&, std::uint32_t), std::uint32_t value) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  write(ar, value);
  ar.Close();
  return file.Detach();
}

Bytes Head(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size()))); }

TEST(ArchiveEncoding, CountsUseSixteenBitsBelowFFFF) {
  struct Case {
    std::uint32_t count;
    Bytes bytes;
  } cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
  };
  for (const Case& c : cases) {
    const Bytes bytes = Stored([](CArchive& ar, std::uint32_t v) { ar.WriteCount(v); }, c.count);
    EXPECT_EQ(bytes, c.bytes) << c.count;
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.ReadCount(), c.count);
  }
}

TEST(ArchiveEncoding, StringPrefixGrowsWithLength) {
  struct Case {
    std::uint32_t length;
    Bytes prefix;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {259, {0xFF, 0x03, 0x01}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    const std::string text(c.length, 'a');
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar.WriteString(text);
      ar.Close();
    }
    const Bytes bytes = file.Detach();
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(Head(bytes, c.prefix.size()), c.prefix) << c.length;
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    EXPECT_EQ(ar.ReadString(), text) << c.length;
    EXPECT_EQ(ar.GetRemaining(), 0u);
  }
}

TEST(ArchiveEncoding, IntegersAreLittleEndianAndSigned) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteInt32(-2);
    ar.WriteInt32(0x01020304);
    ar.Close();
  }
  const Bytes bytes = file.Detach();
  EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}));
  CMemFile in(bytes);
  CArchive ar(&in, CArchive::load);
  EXPECT_EQ(ar.ReadInt32(), -2);
  EXPECT_EQ(ar.ReadInt32(), 0x01020304);
}

// Lengths come from the data and are checked against what remains before
// anything is allocated or read.
TEST(ArchiveReading, RefusesLengthsTheDataCannotHold) {
  const auto readInt = [](CArchive& ar) { ar.ReadInt32(); };
  const auto readString = [](CArchive& ar) { ar.ReadString(); };
  struct Case {
    const char* name;
    void (*read)(CArchive&);
    Bytes bytes;
    CArchiveException::Cause cause;
  } cases[] = {
      {"int cut short", readInt, {0x01, 0x02, 0x03}, CArchiveException::endOfFile},
      {"string of 4 GiB", readString, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, CArchiveException::badCount},
      {"string one byte short", readString, {0x03, 'a', 'b'}, CArchiveException::badCount},
      {"wide string marker", readString, {0xFF, 0xFE, 0xFF, 0x01, 'a', 0x00}, CArchiveException::generic},
      {"prefix cut short", readString, {0xFF, 0x01}, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    CMemFile file(c.bytes);
    CArchive ar(&file, CArchive::load);
    try {
      c.read(ar);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause) << c.name;
    }
  }
}

// A few bytes per object make a flood of objects from a small file.
TEST(ArchiveReading, RefusesMoreObjectsThanItsLimit) {
  FakePlatform platform;
  CKelvaneSet set{std::string()};
  Fill(set, {{"a", {}}, {"b", {}}});  // user class, user, user: indices 1 to 3
  const Bytes stream = StreamOf(set);
  {
    CMemFile file(stream);
    CArchive ar(&file, CArchive::load, 4096, LayoutClasses());
    ar.SetMaxObjects(3);
    EXPECT_NO_THROW(set.Serialize(ar));
  }
  CMemFile file(stream);
  CArchive ar(&file, CArchive::load, 4096, LayoutClasses());
  ar.SetMaxObjects(2);
  try {
    set.Serialize(ar);
    ADD_FAILURE() << "loaded";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badCount);
  }
}

TEST(ArchiveReading, RefusesCountsLargerThanTheData) {
  CMemFile file(Bytes{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 0x01, 0x02});
  CArchive ar(&file, CArchive::load);
  EXPECT_THROW(ar.ReadCount(2), CArchiveException);
}

// Past index 0x7FFE a known class needs the 32-bit tag. Here 40,000 users
// come before the first resolution, so the second resolution's class
// reference must be 7F FF and 0x80000000 | index.
TEST(ArchiveReferences, BigClassIndexUsesThirtyTwoBitTag) {
  FakePlatform platform;
  CKelvaneSet set{std::string()};
  for (int i = 0; i < 40000; ++i) set.AddUser(std::make_unique<CKelvaneUsername>(""));
  auto user = std::make_unique<CKelvaneUsername>("last");
  user->AddResolution(std::make_unique<CKelvaneResolution>(1, 2));
  user->AddResolution(std::make_unique<CKelvaneResolution>(3, 4));
  set.AddUser(std::move(user));

  const Bytes stream = StreamOf(set);
  // Class 1 = user class, users take 2..40002, the resolution class 40003.
  const std::uint32_t resolutionClass = 40003;
  ByteWriter tail;
  tail.u16(0x7FFF).u32(0x80000000u | resolutionClass).u32(3).u32(4).u16(0);
  ASSERT_GE(stream.size(), tail.bytes.size());
  EXPECT_TRUE(std::equal(tail.bytes.begin(), tail.bytes.end(), stream.end() - static_cast<std::ptrdiff_t>(tail.bytes.size())));

  CKelvaneSet loaded{std::string()};
  LoadStream(stream, loaded);
  EXPECT_EQ(Describe(loaded), Describe(set));
}

// An object of whatever class record it is given; its own data is empty.
class Probe : public CObject {
 public:
  explicit Probe(const CRuntimeClass* cls) : m_class(cls) {}
  const CRuntimeClass* GetRuntimeClass() const noexcept override { return m_class; }

 private:
  const CRuntimeClass* m_class;
};

std::unique_ptr<CObject> CreateProbe() { return std::make_unique<Probe>(&CObject::runtimeClass); }

const std::string kName63(63, 'N');
const std::string kName64(64, 'N');
const CRuntimeClass kProbeClass = {"CProbe", 0, CreateProbe, &CObject::runtimeClass};
const CRuntimeClass kName63Class = {kName63.c_str(), 0, CreateProbe, &CObject::runtimeClass};
const CRuntimeClass kName64Class = {kName64.c_str(), 0, CreateProbe, &CObject::runtimeClass};
const CRuntimeClass kAbstractClass = {"CAbstractProbe", 0, nullptr, &CObject::runtimeClass};
const CRuntimeClass kForeignClass = {"CForeignProbe", 0, CreateProbe, &CObject::runtimeClass};

// Storing refuses every object a loading archive with the same classes
// would refuse, and writes the rest so that it reads back.
TEST(ArchiveStoring, RefusesTheObjectsItsReaderRefuses) {
  struct Case {
    const char* name;
    const CRuntimeClass* cls;  // null: a null object
    std::vector<const CRuntimeClass*> classes;
    bool written;
  } cases[] = {
      {"a class of the stream", &kProbeClass, {&kProbeClass}, true},
      {"a class name of 63 characters", &kName63Class, {&kName63Class}, true},
      {"a class name of 64 characters", &kName64Class, {&kName64Class}, false},
      {"a class without a creation function", &kAbstractClass, {&kAbstractClass}, false},
      {"a class outside the stream's", &kForeignClass, {&kProbeClass}, false},
      {"a null object", nullptr, {&kProbeClass}, false},
  };
  for (const Case& c : cases) {
    const Probe probe(c.cls);
    CMemFile file;
    CArchive store(&file, CArchive::store, 4096, c.classes);
    try {
      store.WriteObject(c.cls ? &probe : nullptr);
      store.Close();
      EXPECT_TRUE(c.written) << c.name << ": written";
    } catch (const CArchiveException& e) {
      EXPECT_FALSE(c.written) << c.name << ": " << e.what();
      EXPECT_EQ(e.m_cause, CArchiveException::unwritable) << c.name;
      continue;
    }
    CMemFile in(file.Detach());
    CArchive load(&in, CArchive::load, 4096, c.classes);
    EXPECT_NO_THROW(load.ReadObject(&CObject::runtimeClass)) << c.name;
    EXPECT_EQ(load.GetRemaining(), 0u) << c.name;
  }
}

// The same limit on both sides: what storing writes up to it, loading reads;
// one more is refused before any byte past it reaches the file.
TEST(ArchiveStoring, HoldsToTheLimitsItsReaderHoldsTo) {
  FakePlatform platform;
  struct Case {
    const char* name;
    std::vector<UserSpec> atLimit, pastLimit;
    std::uint32_t maxObjects;  // 0: none
    std::uint64_t maxLength;   // 0: none
  } cases[] = {
      // The user class and three users take indices 1 to 4.
      {"objects", std::vector<UserSpec>(3), std::vector<UserSpec>(4), 4, 0},
      // Count, class record of 22 bytes, a name of one byte, resolution count.
      {"bytes", {{"a", {}}}, {{"ab", {}}}, 0, 2 + 22 + 2 + 2},
  };
  for (const Case& c : cases) {
    const auto limit = [&c](CArchive& ar) {
      if (c.maxObjects != 0) ar.SetMaxObjects(c.maxObjects);
      if (c.maxLength != 0) ar.SetMaxLength(c.maxLength);
    };
    CKelvaneSet at{std::string()}, past{std::string()};
    Fill(at, c.atLimit);
    Fill(past, c.pastLimit);
    CMemFile file;
    {
      CArchive store(&file, CArchive::store);
      limit(store);
      at.Serialize(store);
      store.Close();
    }
    CMemFile in(file.Detach());
    CArchive load(&in, CArchive::load, 4096, LayoutClasses());
    limit(load);
    CKelvaneSet back{std::string()};
    EXPECT_NO_THROW(back.Serialize(load)) << c.name;
    EXPECT_EQ(Describe(back), c.atLimit) << c.name;

    // A small buffer, flushed often: the refusal must come before the flush.
    CArchive store(&file, CArchive::store, 16);
    limit(store);
    try {
      past.Serialize(store);
      ADD_FAILURE() << c.name << ": written";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::unwritable) << c.name << ": " << e.what();
    }
    store.Close();
    if (c.maxLength != 0) {
      EXPECT_LE(file.GetLength(), c.maxLength) << c.name;
    }
  }
}

}  // namespace
