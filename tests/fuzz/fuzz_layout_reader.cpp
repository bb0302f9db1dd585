// libFuzzer target of the layout reader.
//
// The first input byte is a mode; its low two bits route the rest:
//   0  a layout file image, as it is
//   1  a plain object stream, also read by a bare archive with a small buffer
//      (bits 2-7 pick its size); both readers must agree
//   2  an object stream packed here into a sound version-'3' file, so the
//      checksum and inflate pass and mutations land in the object parser
//   3  as 2, but bit 2 packs it as version '1' and bits 3-7 move the stated
//      length by -16..15; a file stating less than its data must be refused,
//      and any other must read as the sound file or be refused
// Every successful read is written back, read again, and must give the same
// tree and the same bytes. Any disagreement traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive.h"
#include "compressed_archive.h"
#include "kelvane_set.h"
#include "layout_classes.h"
#include "memfile.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_layout_reader: %s\n", what);
  std::fflush(stderr);
  __builtin_trap();
}

// Exact equality, in order and byte for byte: the set's own comparisons fold
// case and ignore order, which would hide a reader that reorders or alters.
bool Same(const CKelvaneSet& a, const CKelvaneSet& b) {
  const auto& ua = a.Users();
  const auto& ub = b.Users();
  if (ua.size() != ub.size()) return false;
  for (std::size_t u = 0; u < ua.size(); ++u) {
    if (ua[u]->GetName() != ub[u]->GetName()) return false;
    const auto& ra = ua[u]->Resolutions();
    const auto& rb = ub[u]->Resolutions();
    if (ra.size() != rb.size()) return false;
    for (std::size_t r = 0; r < ra.size(); ++r) {
      if (ra[r]->GetWidth() != rb[r]->GetWidth() || ra[r]->GetHeight() != rb[r]->GetHeight()) return false;
      const auto& ia = ra[r]->Items();
      const auto& ib = rb[r]->Items();
      if (ia.size() != ib.size()) return false;
      for (std::size_t i = 0; i < ia.size(); ++i) {
        if (ia[i]->GetText() != ib[i]->GetText() || ia[i]->GetPoint().x != ib[i]->GetPoint().x ||
            ia[i]->GetPoint().y != ib[i]->GetPoint().y)
          return false;
      }
    }
  }
  return true;
}

// Reads start from a set that already holds something, so a reader that
// appends instead of replacing, or leaves debris after a failure, shows.
std::unique_ptr<CKelvaneSet> SetWithSentinel() {
  auto set = std::make_unique<CKelvaneSet>(std::string());
  auto user = std::make_unique<CKelvaneUsername>("\x7F" "sentinel");
  auto resolution = std::make_unique<CKelvaneResolution>(1, 1);
  resolution->AddItem("sentinel", {7, 7});
  user->AddResolution(std::move(resolution));
  set->AddUser(std::move(user));
  return set;
}

bool Ok(const LayoutFileResult& r) { return r.status == LayoutFileStatus::ok; }

// Reads an image; on success checks the write-read round trip. Returns the set read.
std::unique_ptr<CKelvaneSet> ReadChecked(const unsigned char* data, std::size_t size, LayoutFileResult& result) {
  auto set = SetWithSentinel();
  result = ReadLayoutImage(data, size, *set);
  if (!Ok(result)) {
    Require(set->Users().empty(), "a failed read left objects in the set");
    Require(result.status == LayoutFileStatus::checksum || result.status == LayoutFileStatus::damaged,
            "a failed read from memory reported neither checksum nor damage");
    return set;
  }
  const Bytes image = WriteLayoutImage(*set);
  auto again = SetWithSentinel();
  Require(Ok(ReadLayoutImage(image.data(), image.size(), *again)), "the written image does not read back");
  Require(Same(*set, *again), "the written image reads back as another tree");
  Require(WriteLayoutImage(*again) == image, "writing the tree read back gives other bytes");
  return set;
}

void RouteImage(const unsigned char* data, std::size_t size) {
  LayoutFileResult result;
  ReadChecked(data, size, result);
}

void RoutePlainStream(unsigned mode, const unsigned char* data, std::size_t size) {
  LayoutFileResult result;
  const auto set = ReadChecked(data, size, result);
  // An empty image or one with the magic is not read as a plain stream.
  if (size == 0 || (size >= 3 && std::memcmp(data, "kvz", 3) == 0)) return;

  // A buffer of a few bytes makes every read cross a refill, and strings
  // longer than it take the direct path past the buffer.
  const std::size_t bufferSize = 16 + (mode >> 2);
  CKelvaneSet bare{std::string()};
  bool bareOk = true;
  try {
    CMemFile file(Bytes(data, data + size));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, bufferSize, LayoutClasses());
    bare.Serialize(ar);
  } catch (const CArchiveException&) {
    bareOk = false;
  }
  Require(bareOk == Ok(result), "the buffer size changes whether a stream reads");
  if (bareOk) Require(Same(bare, *set), "the buffer size changes the tree read");
}

void RoutePacked(unsigned mode, const unsigned char* data, std::size_t size) {
  const Bytes stream(data, data + size);
  const Bytes sound = CCompressedArchive::Pack(stream, LayoutPassword());
  LayoutFileResult soundResult;
  const auto soundSet = ReadChecked(sound.data(), sound.size(), soundResult);
  // A packed file never skips its stream, so a failure is the stream's own.
  if ((mode & 3) == 2) return;

  const bool plainVersion = (mode & 4) != 0;
  const int delta = static_cast<int>(mode >> 3) - 16;
  Bytes variant = plainVersion ? CCompressedArchive::Pack(stream, std::string()) : sound;
  const std::uint32_t stated = static_cast<std::uint32_t>(size) + static_cast<std::uint32_t>(delta);
  for (int i = 0; i < 4; ++i) variant[4 + i] = static_cast<unsigned char>(stated >> (8 * i));

  LayoutFileResult variantResult;
  const auto variantSet = ReadChecked(variant.data(), variant.size(), variantResult);
  if (stated < size) {
    Require(!Ok(variantResult), "a file whose data is longer than its stated length was read");
  } else if (Ok(variantResult)) {
    Require(Ok(soundResult) && Same(*variantSet, *soundSet), "the version or stated length changes the tree read");
  }
  if (delta == 0) Require(Ok(variantResult) == Ok(soundResult), "version '1' and '3' of one stream disagree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0];
  const unsigned char* payload = data + 1;
  const std::size_t payloadSize = size - 1;
  switch (mode & 3) {
    case 0: RouteImage(payload, payloadSize); break;
    case 1: RoutePlainStream(mode, payload, payloadSize); break;
    default: RoutePacked(mode, payload, payloadSize); break;
  }
  return 0;
}
