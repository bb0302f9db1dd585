// CFile on Windows: ANSI file functions, share modes as the layout store
// expects them (readers deny writers, writers are exclusive).
#include <windows.h>

#include <algorithm>

#include "file.h"
#include "replace_by_moves.h"
#include "system_version.h"

namespace {

// Maps a Win32 error code to the exception's cause; any code not listed becomes generic, and
// ERROR_LOCK_VIOLATION counts as a sharing violation.
CFileException::Cause CauseOf(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE:
      return CFileException::fileNotFound;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT:
      return CFileException::accessDenied;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
      return CFileException::sharingViolation;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL:
      return CFileException::diskFull;
    default:
      return CFileException::generic;
  }
}

// Gives ReplaceByMoves CFile's static name operations; each member forwards its arguments
// unchanged.
class CFileMoves final : public FileMoves {
 public:
  bool Move(const std::string& from, const std::string& to) noexcept override { return CFile::Rename(from, to); }
  bool Remove(const std::string& path) noexcept override { return CFile::Remove(path); }
  bool Exists(const std::string& path) noexcept override { return CFile::Exists(path); }
};

// m_handle keeps the HANDLE as an integer; every API call converts it back here.
HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// Message text such as "C:\a.dat: open failed (error 5)".
std::string Describe(const std::string& path, const char* operation, DWORD err) {
  return path + ": " + operation + " failed (error " + std::to_string(err) + ")";
}

}  // namespace

CFile::~CFile() { Abort(); }

bool CFile::Open(const std::string& path, unsigned flags, CFileException* error) {
  // Closes any handle from an earlier Open without throwing, so reopening an object does not leak
  // it.
  Abort();
  DWORD access = GENERIC_READ;
  // modeReadWrite is tested first, so it wins when both write bits are set; with neither, the file
  // is read-only.
  if (flags & modeReadWrite) access = GENERIC_READ | GENERIC_WRITE;
  else if (flags & modeWrite) access = GENERIC_WRITE;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  if (flags & shareDenyWrite) share = FILE_SHARE_READ;
  // Tested last, so shareExclusive overrides shareDenyWrite; with no share flag, others may both
  // read and write.
  if (flags & shareExclusive) share = 0;
  // With modeCreate an existing file is truncated; without it a missing file fails as
  // fileNotFound.
  const DWORD disposition = (flags & modeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
  HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    // `error` is optional; with null the failure shows only as false, and the object stays closed.
    if (error) *error = CFileException(CauseOf(err), err, Describe(path, "open", err));
    return false;
  }
  m_handle = reinterpret_cast<std::intptr_t>(h);
  // Set only on success; ThrowLastError names this path in its messages.
  m_path = path;
  return true;
}

void CFile::ThrowLastError(const char* operation) const {
  // Read first, so this must run straight after the failing call, before anything else can change
  // the thread's error code.
  const DWORD err = GetLastError();
  throw CFileException(CauseOf(err), err, Describe(m_path, operation, err));
}

std::uint64_t CFile::GetLength() const {
  DWORD high = 0;
  const DWORD low = GetFileSize(AsHandle(m_handle), &high);
  // INVALID_FILE_SIZE is also a valid low word of a large file (size 0x1FFFFFFFF has it), so only
  // a nonzero last error marks failure.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) ThrowLastError("size");
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::uint64_t CFile::GetPosition() const {
  LONG high = 0;
  const DWORD low = SetFilePointer(AsHandle(m_handle), 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) ThrowLastError("seek");
  // `high` is a signed LONG; going through DWORD joins its bits instead of sign-extending them:
  // high 1, low 0x10 gives 0x100000010.
  return (static_cast<std::uint64_t>(static_cast<DWORD>(high)) << 32) | low;
}

void CFile::SeekToBegin() {
  LONG high = 0;
  if (SetFilePointer(AsHandle(m_handle), 0, &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
      GetLastError() != NO_ERROR)
    ThrowLastError("seek");
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
  auto* p = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    // ReadFile takes a DWORD count, so each call asks for at most 1 GiB; a 3 GiB request takes
    // three calls on a 64-bit build.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
    DWORD n = 0;
    if (!ReadFile(AsHandle(m_handle), p + done, chunk, &n, nullptr)) ThrowLastError("read");
    // Zero bytes means end of file: the bytes read so far are returned, fewer than `count`.
    if (n == 0) break;
    done += n;
  }
  return done;
}

void CFile::Write(const void* buffer, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(buffer);
  while (count != 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(AsHandle(m_handle), p, chunk, &n, nullptr)) ThrowLastError("write");
    // A write that succeeds with nothing written would loop forever; it is reported as disk full
    // so the exception's cause says so.
    if (n == 0) {
      SetLastError(ERROR_DISK_FULL);
      ThrowLastError("write");
    }
    p += n;
    count -= n;
  }
}

void CFile::Flush() {
  if (!FlushFileBuffers(AsHandle(m_handle))) ThrowLastError("flush");
}

void CFile::Close() {
  if (m_handle == kNoHandle) return;
  HANDLE h = AsHandle(m_handle);
  // Cleared before CloseHandle, so a close that throws still leaves the object closed and the
  // destructor's Abort does not close the handle again.
  m_handle = kNoHandle;
  if (!CloseHandle(h)) ThrowLastError("close");
}

void CFile::Abort() noexcept {
  if (m_handle == kNoHandle) return;
  // Failure is ignored here: Abort serves the destructor and Open, which must not throw.
  CloseHandle(AsHandle(m_handle));
  m_handle = kNoHandle;
}

bool CFile::Exists(const std::string& path) noexcept {
  // Any attributes count, so a directory also exists here.
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CFile::Remove(const std::string& path) noexcept { return DeleteFileA(path.c_str()) != FALSE; }

bool CFile::Replace(const std::string& from, const std::string& to) noexcept {
  if (IsWindows9x()) {
    // MoveFileExA is a stub there, and deleting the old file before moving
    // the new one in leaves neither under the name for a moment.
    CFileMoves files;
    return ReplaceByMoves(from, to, files);
  }
  // On NT one call replaces the target; MOVEFILE_WRITE_THROUGH returns only after the move has
  // been flushed to disk.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool CFile::Rename(const std::string& from, const std::string& to) noexcept {
  // MoveFileA fails when `to` exists, which is what FileMoves::Move promises.
  return MoveFileA(from.c_str(), to.c_str()) != FALSE;
}
