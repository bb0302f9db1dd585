// A file on disk, and the operations on file names the layout store needs.
// Errors are thrown as CFileException, except by Open (which reports them)
// and Abort (which swallows them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "exceptions.h"

class CFile {
 public:
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyNone = 0x0040,
    modeCreate = 0x1000,  // create, or truncate an existing file
  };

  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();  // closes without raising

  // False when the file cannot be opened; error (if given) then tells why.
  bool Open(const std::string& path, unsigned flags, CFileException* error = nullptr);
  bool IsOpen() const noexcept { return m_handle != kNoHandle; }
  const std::string& GetFilePath() const noexcept { return m_path; }

  virtual std::uint64_t GetLength() const;
  virtual std::uint64_t GetPosition() const;
  virtual void SeekToBegin();
  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual std::size_t Read(void* buffer, std::size_t count);
  virtual void Write(const void* buffer, std::size_t count);
  // Forces written data to the disk, not just to the system's cache.
  virtual void Flush();
  virtual void Close();
  virtual void Abort() noexcept;

  // File-name operations; each returns false on failure.
  static bool Exists(const std::string& path) noexcept;
  static bool Remove(const std::string& path) noexcept;
  // Moves from onto to, replacing to; readers see the old or the new file,
  // never neither. Windows 95, 98 and Me have no such move: there the old
  // file is moved aside first (see ReplaceByMoves), and a replace cut short
  // may leave to missing, with the old file aside and from still there.
  static bool Replace(const std::string& from, const std::string& to) noexcept;
  // Renames without replacing: fails when to exists.
  static bool Rename(const std::string& from, const std::string& to) noexcept;

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  [[noreturn]] void ThrowLastError(const char* operation) const;

  std::intptr_t m_handle = kNoHandle;
  std::string m_path;
};
