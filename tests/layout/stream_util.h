// Building object streams and layout sets for tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "archive.h"
#include "kelvane_set.h"
#include "layout_classes.h"
#include "memfile.h"

using Bytes = std::vector<unsigned char>;

// Appends little-endian values, as the archive writes them.
struct ByteWriter {
  // Holds everything written so far, in call order; each method returns the writer, so a whole
  // stream can be built in one chained expression.
  Bytes bytes;
  ByteWriter& u8(unsigned v) { bytes.push_back(static_cast<unsigned char>(v)); return *this; }
  // Low byte first: u16(0x1234) appends 0x34 then 0x12.
  ByteWriter& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  // Two words, low word first: u32(0x12345678) appends 78 56 34 12.
  ByteWriter& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  ByteWriter& chars(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); return *this; }
  // A one-byte length, then the characters with no terminator: str("ab") gives 02 'a' 'b'.
  ByteWriter& str(const std::string& s) { return u8(static_cast<unsigned>(s.size())).chars(s); }  // short strings
  ByteWriter& newClass(const std::string& name, unsigned schema = 0) {
    // A 0xFFFF word, the schema word, the name length as a word, then the name: newClass("CX")
    // gives FF FF 00 00 02 00 'C' 'X'.
    return u16(0xFFFF).u16(schema).u16(static_cast<unsigned>(name.size())).chars(name);
  }
};

// The plain object stream of a set.
inline Bytes StreamOf(const CKelvaneSet& set) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  // Serialize takes a non-const set, hence the cast on the set the caller passed as const.
  const_cast<CKelvaneSet&>(set).Serialize(ar);
  // The archive is closed before the bytes are taken from the file, so the returned stream holds
  // everything it wrote.
  ar.Close();
  return file.Detach();
}

// Reads a plain object stream into set; throws what the reader throws.
inline void LoadStream(const Bytes& stream, CKelvaneSet& set) {
  CMemFile file(stream);
  // Unlike the store side, loading is given a 4096-byte buffer size and the LayoutClasses() list.
  CArchive ar(&file, CArchive::load, 4096, LayoutClasses());
  set.Serialize(ar);
}

// Plain value copies of the tree user, resolution, item, so tests can write whole sets as brace
// lists and compare them.
struct ItemSpec {
  std::string text;
  std::int32_t x, y;
};
struct ResolutionSpec {
  std::int32_t width, height;
  std::vector<ItemSpec> items;
};
struct UserSpec {
  std::string name;
  std::vector<ResolutionSpec> resolutions;
};

// Users, their resolutions and their items are added in the order given; each user is built whole
// and only then handed to the set by move.
inline void Fill(CKelvaneSet& set, const std::vector<UserSpec>& users) {
  for (const UserSpec& u : users) {
    auto user = std::make_unique<CKelvaneUsername>(u.name);
    for (const ResolutionSpec& r : u.resolutions) {
      auto res = std::make_unique<CKelvaneResolution>(r.width, r.height);
      for (const ItemSpec& i : r.items) res->AddItem(i.text, {i.x, i.y});
      user->AddResolution(std::move(res));
    }
    set.AddUser(std::move(user));
  }
}

// The set as specs, for comparing whole trees in order.
inline std::vector<UserSpec> Describe(const CKelvaneSet& set) {
  // Walks the same three levels as Fill, in the set's own order, copying the values out.
  std::vector<UserSpec> out;
  for (const auto& u : set.Users()) {
    UserSpec us{u->GetName(), {}};
    for (const auto& r : u->Resolutions()) {
      ResolutionSpec rs{r->GetWidth(), r->GetHeight(), {}};
      for (const auto& i : r->Items()) rs.items.push_back({i->GetText(), i->GetPoint().x, i->GetPoint().y});
      us.resolutions.push_back(rs);
    }
    out.push_back(us);
  }
  return out;
}

// Field by field; the vector comparisons in the other two operators use these and go by position,
// so the same items in another order are unequal.
inline bool operator==(const ItemSpec& a, const ItemSpec& b) { return a.text == b.text && a.x == b.x && a.y == b.y; }
inline bool operator==(const ResolutionSpec& a, const ResolutionSpec& b) {
  return a.width == b.width && a.height == b.height && a.items == b.items;
}
inline bool operator==(const UserSpec& a, const UserSpec& b) { return a.name == b.name && a.resolutions == b.resolutions; }
