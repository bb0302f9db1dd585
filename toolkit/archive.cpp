/*
 * Turns values, strings and polymorphic objects into a little-endian byte stream through a
 * fixed-size buffer over a CFile, and reads them back. Writing and reading number classes and
 * objects from one shared counter, m_nMapCount, in the same order, so a class reference written as
 * an index names the same class on both sides. WriteObject writes a full class record the first
 * time a class appears and only its index afterwards. ReadObject refuses null and object
 * back-references, so every object read is new and has one owner. Close flushes the buffer and
 * detaches the file; Abort detaches it without writing.
 */
#include "archive.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "file.h"

// A buffer of at least 16 bytes always holds the largest fixed-size read, 4 bytes, so FillBuffer
// can satisfy it.
CArchive::CArchive(CFile* file, unsigned mode, std::size_t bufferSize,
                   std::vector<const CRuntimeClass*> classes)
    : m_pFile(file), m_nMode(mode), m_buffer(std::max<std::size_t>(bufferSize, 16)),
      m_catalog(std::move(classes)) {}

CArchive::~CArchive() {
  // Close can throw when the file write fails, so the destructor catches everything here.
  if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (...) {
      // A destructor cannot report; the caller that cares calls Close itself.
    }
  }
  // Runs even after Close, so the file pointer and buffer positions end cleared on every path.
  Abort();
}

// ---- storing ----

void CArchive::WriteBytes(const void* data, std::size_t count) {
  if (count == 0) return;
  // The check is written as a subtraction so that adding count to m_nStored cannot overflow first.
  if (count > m_nMaxLength || m_nStored > m_nMaxLength - count) {
    throw CArchiveException(CArchiveException::unwritable,
                            "object stream longer than its limit of " + std::to_string(m_nMaxLength) + " bytes");
  }
  m_nStored += count;
  if (m_nBufPos + count > m_buffer.size()) {
    Flush();
    // A block at least as large as the buffer skips it once the pending bytes are flushed, which
    // keeps the file order right.
    if (count >= m_buffer.size()) {
      m_pFile->Write(data, count);
      return;
    }
  }
  std::memcpy(m_buffer.data() + m_nBufPos, data, count);
  m_nBufPos += count;
}

void CArchive::WriteUInt16(std::uint16_t value) {
  const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  WriteBytes(b, sizeof b);
}

void CArchive::WriteUInt32(std::uint32_t value) {
  const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                              static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  WriteBytes(b, sizeof b);
}

void CArchive::WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }

void CArchive::WriteCount(std::uint32_t count) {
  // For example, 70000 is written as FF FF followed by the four bytes 70 11 01 00; 0xFFFF itself
  // also takes the long form, because the reader treats a 16-bit 0xFFFF as the marker.
  if (count < 0xFFFF) {
    WriteUInt16(static_cast<std::uint16_t>(count));
  } else {
    WriteUInt16(0xFFFF);
    WriteUInt32(count);
  }
}

void CArchive::WriteString(const std::string& text) {
  const std::size_t n = text.size();
  if (n > 0xFFFFFFFFu) throw CArchiveException(CArchiveException::unwritable, "string longer than 4294967295 bytes");
  // For example, a 300-byte string is written as FF 2C 01 followed by its bytes.
  if (n < 255) {
    const unsigned char b = static_cast<unsigned char>(n);
    WriteBytes(&b, 1);
  } else if (n < 0xFFFE) {
    const unsigned char b = 0xFF;
    WriteBytes(&b, 1);
    WriteUInt16(static_cast<std::uint16_t>(n));
  } else {
    const unsigned char b = 0xFF;
    WriteBytes(&b, 1);
    WriteUInt16(0xFFFF);
    WriteUInt32(static_cast<std::uint32_t>(n));
  }
  WriteBytes(text.data(), n);
}

void CArchive::NewMapIndex() {
  // The limit is tested before the increment, so the counter stops one past m_nMaxObjects. Writing
  // and reading share this check and differ only in the kind of exception.
  if (m_nMapCount > m_nMaxObjects) {
    throw CArchiveException(IsStoring() ? CArchiveException::unwritable : CArchiveException::badCount,
                            "more than " + std::to_string(m_nMaxObjects) + " classes and objects in one stream");
  }
  ++m_nMapCount;
}

// What ReadClassRecord and ReadObject refuse of a class, refused before its
// record is written.
void CArchive::CheckStorable(const CRuntimeClass* cls) const {
  const std::string name = cls->m_lpszClassName;
  const auto refuse = [&name](const std::string& why) {
    throw CArchiveException(CArchiveException::unwritable, "class " + name + why);
  };
  if (name.size() > nMaxClassName)
    refuse(" has a name longer than " + std::to_string(nMaxClassName) + " characters");
  if (cls->m_pfnCreateObject == nullptr) refuse(" cannot be created by a reader");
  // An empty catalog skips only this test.
  if (!m_catalog.empty() && std::find(m_catalog.begin(), m_catalog.end(), cls) == m_catalog.end())
    refuse(" is not one of the stream's classes");
}

void CArchive::WriteObject(const CObject* object) {
  // The reader refuses null references: every object it reads has one owner.
  if (object == nullptr) throw CArchiveException(CArchiveException::unwritable, "null object, which no reader accepts");
  const CRuntimeClass* cls = object->GetRuntimeClass();
  // This is a linear search over every class written so far in this stream.
  auto known = std::find_if(m_classIndex.begin(), m_classIndex.end(),
                            [cls](const auto& entry) { return entry.second == cls; });
  if (known != m_classIndex.end()) {
    const std::uint32_t index = known->first;
    // Indices below wBigObjectTag fit in a single 16-bit tag; larger ones need the wBigObjectTag
    // marker followed by a 32-bit tag.
    if (index < wBigObjectTag) {
      WriteUInt16(static_cast<std::uint16_t>(wClassTag | index));
    } else {
      WriteUInt16(wBigObjectTag);
      WriteUInt32(dwBigClassTag | index);
    }
  } else {
    CheckStorable(cls);
    const std::size_t nameLength = std::strlen(cls->m_lpszClassName);
    WriteUInt16(wNewClassTag);
    WriteUInt16(cls->m_wSchema);
    WriteUInt16(static_cast<std::uint16_t>(nameLength));
    WriteBytes(cls->m_lpszClassName, nameLength);
    // The class takes the current counter value and then one index, just as ReadClassRecord
    // records it, so both sides give the class the same number.
    m_classIndex.emplace_back(m_nMapCount, cls);
    NewMapIndex();
  }
  NewMapIndex();  // the object's own index, taken before its data
  const_cast<CObject*>(object)->Serialize(*this);
}

void CArchive::Flush() {
  // While loading, the buffer holds read-ahead data, which must never be written back to the file.
  if (IsLoading() || m_nBufPos == 0) return;
  m_pFile->Write(m_buffer.data(), m_nBufPos);
  m_nBufPos = 0;
}

// ---- loading ----

std::uint64_t CArchive::GetRemaining() const {
  const std::uint64_t buffered = m_nBufEnd - m_nBufPos;
  // With no file attached, only the bytes still in the buffer count as remaining.
  if (m_pFile == nullptr) return buffered;
  const std::uint64_t length = m_pFile->GetLength();
  const std::uint64_t position = m_pFile->GetPosition();
  return buffered + (length > position ? length - position : 0);
}

void CArchive::FillBuffer(std::size_t needed) {
  const std::size_t have = m_nBufEnd - m_nBufPos;
  if (have >= needed) return;
  // Unread bytes move to the front so that the file read can use the rest of the buffer.
  if (have != 0) std::memmove(m_buffer.data(), m_buffer.data() + m_nBufPos, have);
  m_nBufPos = 0;
  m_nBufEnd = have;
  if (m_pFile != nullptr) {
    m_nBufEnd += m_pFile->Read(m_buffer.data() + m_nBufEnd, m_buffer.size() - m_nBufEnd);
  }
  // This relies on needed being no larger than the buffer; ReadBytes only calls it with less than
  // the buffer size.
  if (m_nBufEnd < needed) throw CArchiveException(CArchiveException::endOfFile, "data ends early");
}

void CArchive::ReadBytes(void* data, std::size_t count) {
  auto* out = static_cast<unsigned char*>(data);
  const std::size_t buffered = std::min(count, m_nBufEnd - m_nBufPos);
  std::memcpy(out, m_buffer.data() + m_nBufPos, buffered);
  m_nBufPos += buffered;
  count -= buffered;
  if (count == 0) return;
  // A remainder at least as large as the buffer is read straight into the caller's memory.
  if (count >= m_buffer.size()) {
    if (m_pFile == nullptr || m_pFile->Read(out + buffered, count) != count)
      throw CArchiveException(CArchiveException::endOfFile, "data ends early");
    return;
  }
  FillBuffer(count);
  std::memcpy(out + buffered, m_buffer.data() + m_nBufPos, count);
  m_nBufPos += count;
}

std::uint8_t CArchive::ReadUInt8() {
  FillBuffer(1);
  return m_buffer[m_nBufPos++];
}

std::uint16_t CArchive::ReadUInt16() {
  FillBuffer(2);
  const unsigned char* p = m_buffer.data() + m_nBufPos;
  m_nBufPos += 2;
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t CArchive::ReadUInt32() {
  FillBuffer(4);
  const unsigned char* p = m_buffer.data() + m_nBufPos;
  m_nBufPos += 4;
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t CArchive::ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }

std::uint32_t CArchive::ReadCount(std::size_t minElementSize) {
  std::uint32_t count = ReadUInt16();
  if (count == 0xFFFF) count = ReadUInt32();
  // This rejects a count the data cannot hold before the caller allocates anything. For example, a
  // count of 1000 with minElementSize 4 needs 4000 bytes to remain.
  if (minElementSize != 0 && static_cast<std::uint64_t>(count) * minElementSize > GetRemaining())
    throw CArchiveException(CArchiveException::badCount, "count larger than the data");
  return count;
}

std::string CArchive::ReadString() {
  std::uint32_t length = ReadUInt8();
  if (length == 0xFF) {
    length = ReadUInt16();
    // 0xFFFE announces a wide string, which an ANSI stream never holds.
    if (length == 0xFFFE) throw CArchiveException(CArchiveException::generic, "wide string in an ANSI stream");
    if (length == 0xFFFF) length = ReadUInt32();
  }
  // The length is checked against the remaining data before the string is allocated.
  if (length > GetRemaining()) throw CArchiveException(CArchiveException::badCount, "string longer than the data");
  std::string text(length, '\0');
  ReadBytes(text.data(), length);
  return text;
}

const CRuntimeClass* CArchive::ReadClassRecord() {
  const std::uint16_t schema = ReadUInt16();
  const std::uint16_t nameLength = ReadUInt16();
  // Bounding the length first keeps ReadBytes inside the stack array.
  if (nameLength > nMaxClassName) throw CArchiveException(CArchiveException::badClass, "class name too long");
  char name[nMaxClassName + 1] = {};
  ReadBytes(name, nameLength);
  const std::string_view wanted(name, nameLength);
  for (const CRuntimeClass* cls : m_catalog) {
    if (wanted == cls->m_lpszClassName) {
      if (cls->m_wSchema != schema) throw CArchiveException(CArchiveException::badSchema, "unexpected schema");
      // Indices are appended in increasing order, so m_classIndex stays sorted, which
      // LoadedClass's lower_bound depends on.
      m_classIndex.emplace_back(m_nMapCount, cls);
      NewMapIndex();
      return cls;
    }
  }
  throw CArchiveException(CArchiveException::badClass, "unknown class " + std::string(wanted));
}

const CRuntimeClass* CArchive::LoadedClass(std::uint32_t index) const {
  // An index that belonged to an object rather than a class has no entry and is refused.
  auto it = std::lower_bound(m_classIndex.begin(), m_classIndex.end(), index,
                             [](const auto& entry, std::uint32_t i) { return entry.first < i; });
  if (it == m_classIndex.end() || it->first != index)
    throw CArchiveException(CArchiveException::badIndex, "reference to an unassigned class index");
  return it->second;
}

std::unique_ptr<CObject> CArchive::ReadObject(const CRuntimeClass* expected) {
  const std::uint16_t tag = ReadUInt16();
  const CRuntimeClass* cls = nullptr;
  if (tag == wNewClassTag) {
    cls = ReadClassRecord();
  } else {
    std::uint32_t objectTag;
    if (tag == wBigObjectTag) {
      objectTag = ReadUInt32();
    } else {
      // This rebuilds the 32-bit form from the 16-bit tag: the wClassTag bit moves into the upper
      // half and the remaining bits stay as the index.
      objectTag = (static_cast<std::uint32_t>(tag & wClassTag) << 16) | (tag & ~wClassTag & 0xFFFFu);
    }
    if (!(objectTag & dwBigClassTag)) {
      throw CArchiveException(CArchiveException::badIndex,
                              objectTag == 0 ? "null reference" : "back-reference to a stored object");
    }
    cls = LoadedClass(objectTag & ~dwBigClassTag);
  }
  // Checked before creating: a wrong class here could otherwise nest without end.
  if (!cls->IsDerivedFrom(expected) || cls->m_pfnCreateObject == nullptr)
    throw CArchiveException(CArchiveException::badClass, std::string("unexpected ") + cls->m_lpszClassName);
  std::unique_ptr<CObject> object = cls->m_pfnCreateObject();
  // The object takes its index before its data is read, matching the order in WriteObject, so
  // nested objects receive later numbers on both sides.
  NewMapIndex();
  object->Serialize(*this);
  return object;
}

// ---- ending ----

void CArchive::Close() {
  if (m_pFile == nullptr) return;
  // Clearing m_pFile makes a second Close, including the one from the destructor, do nothing.
  Flush();
  m_pFile = nullptr;
}

void CArchive::Abort() noexcept {
  // No flush happens here; bytes still in the buffer are dropped.
  m_pFile = nullptr;
  m_nBufPos = m_nBufEnd = 0;
}
