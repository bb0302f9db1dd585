// The binary object archive: little-endian integers, counts, ANSI strings and
// object references with one shared index for classes and objects.
//
// Storing writes through a buffer to the file; loading reads from it. Every
// read checks the data that remains before it consumes or allocates anything:
// malformed input raises CArchiveException, never reads past the end. Storing
// refuses what loading would refuse (CArchiveException::unwritable), so that
// nothing is written that cannot be read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exceptions.h"
#include "object.h"

class CFile;

class CArchive {
 public:
  enum Mode : unsigned { store = 0, load = 1, bNoFlushOnDelete = 2 };

  // Tags of object references.
  static constexpr std::uint16_t wNullTag = 0x0000;
  static constexpr std::uint16_t wNewClassTag = 0xFFFF;
  static constexpr std::uint16_t wClassTag = 0x8000;
  static constexpr std::uint16_t wBigObjectTag = 0x7FFF;
  static constexpr std::uint32_t dwBigClassTag = 0x80000000u;
  static constexpr std::uint32_t nMaxMapCount = 0x3FFFFFFEu;
  static constexpr std::size_t nMaxClassName = 63;

  // classes: the classes a loading archive may create; a stream naming any
  // other class is refused. A storing archive given classes refuses to write
  // an object of any other.
  CArchive(CFile* file, unsigned mode, std::size_t bufferSize = 4096,
           std::vector<const CRuntimeClass*> classes = {});
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  // Closes (flushing a store) unless the mode has bNoFlushOnDelete; never throws.
  virtual ~CArchive();

  bool IsLoading() const noexcept { return (m_nMode & load) != 0; }
  bool IsStoring() const noexcept { return !IsLoading(); }
  CFile* GetFile() const noexcept { return m_pFile; }

  void WriteInt32(std::int32_t value);
  void WriteUInt16(std::uint16_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteBytes(const void* data, std::size_t count);
  // Below 0xFFFF: 16 bits; otherwise 0xFFFF and 32 bits.
  void WriteCount(std::uint32_t count);
  // Length prefix of 8, 8+16 or 8+16+32 bits, then the characters.
  void WriteString(const std::string& text);
  // A new-class record or a known-class tag, then the object's data. Refuses
  // what no reader takes: a null object, a class named in more than
  // nMaxClassName characters or without a creation function, a class outside
  // the given classes.
  void WriteObject(const CObject* object);

  std::int32_t ReadInt32();
  std::uint16_t ReadUInt16();
  std::uint32_t ReadUInt32();
  std::uint8_t ReadUInt8();
  void ReadBytes(void* data, std::size_t count);
  // minElementSize: the fewest bytes one counted element takes; a count the
  // remaining data cannot hold is refused before anything is allocated.
  std::uint32_t ReadCount(std::size_t minElementSize = 0);
  std::string ReadString();
  // Reads a reference to a new object of a class derived from expected. Null
  // references and back-references are refused: the layout store never
  // writes them, and refusing them keeps every object owned exactly once.
  std::unique_ptr<CObject> ReadObject(const CRuntimeClass* expected);
  template <class T>
  std::unique_ptr<T> ReadObject() {
    return std::unique_ptr<T>(static_cast<T*>(ReadObject(&T::runtimeClass).release()));
  }

  // Loading refuses a stream with more classes and objects than this; storing
  // refuses to write one.
  void SetMaxObjects(std::uint32_t count) noexcept { m_nMaxObjects = count < nMaxMapCount ? count : nMaxMapCount; }
  // Storing refuses to make the stream longer than this many bytes, before it
  // writes or buffers the bytes past it. Loading ignores it.
  void SetMaxLength(std::uint64_t bytes) noexcept { m_nMaxLength = bytes; }

  // Bytes left to read: buffered plus unread in the file.
  std::uint64_t GetRemaining() const;

  // Writes buffered data to the file (storing).
  void Flush();
  // Ends the archive: flushes a store. Detaches the file either way.
  virtual void Close();
  // Ends the archive without writing anything; never throws.
  virtual void Abort() noexcept;

 protected:
  void SetFile(CFile* file) noexcept { m_pFile = file; }
  unsigned Mode() const noexcept { return m_nMode; }

 private:
  void FillBuffer(std::size_t needed);
  void NewMapIndex();
  void CheckStorable(const CRuntimeClass* cls) const;
  const CRuntimeClass* ReadClassRecord();
  const CRuntimeClass* LoadedClass(std::uint32_t index) const;

  CFile* m_pFile;
  unsigned m_nMode;
  std::vector<unsigned char> m_buffer;
  std::size_t m_nBufPos = 0;   // next byte to read, or bytes written so far
  std::size_t m_nBufEnd = 0;   // end of valid data when loading
  std::uint32_t m_nMapCount = 1;  // index 0 is the null reference
  std::uint32_t m_nMaxObjects = nMaxMapCount;
  std::uint64_t m_nStored = 0;  // bytes of the stream so far, storing
  std::uint64_t m_nMaxLength = UINT64_MAX;
  std::vector<const CRuntimeClass*> m_catalog;
  // Class indices in ascending order, with their classes.
  std::vector<std::pair<std::uint32_t, const CRuntimeClass*>> m_classIndex;
};
