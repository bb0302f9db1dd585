// Writes the seed corpus of fuzz_layout_reader into the folder given:
//   fuzz_make_corpus tests/fuzz/corpus
// Each file is a mode byte (see fuzz_layout_reader.cpp) and its payload, so a
// seed of route 0 minus its first byte is a layout file as the store writes it.
#include <cstdio>
#include <string>
#include <vector>

#include "archive.h"
#include "compressed_archive.h"
#include "kelvane_set.h"
#include "memfile.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char kRouteImage = 0;
constexpr unsigned char kRoutePlain = 1;
constexpr unsigned char kRoutePacked = 2;

Bytes PlainStream(const CKelvaneSet& set) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  const_cast<CKelvaneSet&>(set).Serialize(ar);
  ar.Close();
  return file.Detach();
}

// One user with the empty name, 1024 by 768, "Readme" at (10, 20).
void FillExample(CKelvaneSet& set) {
  auto user = std::make_unique<CKelvaneUsername>("");
  auto resolution = std::make_unique<CKelvaneResolution>(1024, 768);
  resolution->AddItem("Readme", {10, 20});
  user->AddResolution(std::move(resolution));
  set.AddUser(std::move(user));
}

// Two of each level, so the second of each is a back-reference to its class.
void FillTwoUsers(CKelvaneSet& set) {
  const char* const names[] = {"Alice", "bob"};
  for (const char* name : names) {
    auto user = std::make_unique<CKelvaneUsername>(name);
    auto wide = std::make_unique<CKelvaneResolution>(1024, 768);
    wide->AddItem("My Computer", {10, 10});
    wide->AddItem("Shortcut to Notepad.lnk", {10, 85});
    user->AddResolution(std::move(wide));
    auto small = std::make_unique<CKelvaneResolution>(800, 600);
    small->AddItem("Recycle Bin", {-5, 530});
    user->AddResolution(std::move(small));
    set.AddUser(std::move(user));
  }
}

// Two users, the second one's class named by the 32-bit tag, which a writer
// uses only past index 0x7FFE but a reader must take for any class.
Bytes BigTagStream() {
  const char name[] = "CKelvaneUsername";
  Bytes b = {0x02, 0x00, 0xFF, 0xFF, 0x00, 0x00, sizeof name - 1, 0x00};
  b.insert(b.end(), name, name + sizeof name - 1);
  b.insert(b.end(), {0x01, 'a', 0x00, 0x00});
  b.insert(b.end(), {0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80, 0x01, 'b', 0x00, 0x00});
  return b;
}

bool WriteSeed(const std::string& folder, const char* name, unsigned char mode, const Bytes& payload) {
  const std::string path = folder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  bool ok = std::fwrite(&mode, 1, 1, f) == 1 && std::fwrite(payload.data(), 1, payload.size(), f) == payload.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::perror(path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  CKelvaneSet empty{std::string()};
  CKelvaneSet example{std::string()};
  FillExample(example);
  CKelvaneSet twoUsers{std::string()};
  FillTwoUsers(twoUsers);

  bool ok = true;
  ok &= WriteSeed(folder, "empty-set-v3", kRouteImage, WriteLayoutImage(empty));
  ok &= WriteSeed(folder, "example-v3", kRouteImage, WriteLayoutImage(example));
  ok &= WriteSeed(folder, "example-v1", kRouteImage, CCompressedArchive::Pack(PlainStream(example), std::string()));
  ok &= WriteSeed(folder, "example-plain", kRoutePlain, PlainStream(example));
  ok &= WriteSeed(folder, "example-packed-here", kRoutePacked, PlainStream(example));
  ok &= WriteSeed(folder, "two-users-v3", kRouteImage, WriteLayoutImage(twoUsers));
  ok &= WriteSeed(folder, "two-users-packed-here", kRoutePacked, PlainStream(twoUsers));
  ok &= WriteSeed(folder, "big-tag-plain", kRoutePlain, BigTagStream());
  return ok ? 0 : 1;
}
