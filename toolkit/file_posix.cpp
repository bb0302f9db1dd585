// CFile on POSIX systems (the native build of the portable core and tools).
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file.h"

namespace {

CFileException::Cause CauseOf(int err) {
  switch (err) {
    case ENOENT: case ENOTDIR: return CFileException::fileNotFound;
    case EACCES: case EPERM: case EROFS: case EISDIR: return CFileException::accessDenied;
    case ENOSPC: case EFBIG: case EDQUOT: return CFileException::diskFull;
    default: return CFileException::generic;
  }
}

}  // namespace

CFile::~CFile() { Abort(); }

bool CFile::Open(const std::string& path, unsigned flags, CFileException* error) {
  Abort();
  int oflags = O_CLOEXEC;
  if (flags & modeReadWrite) oflags |= O_RDWR;
  else if (flags & modeWrite) oflags |= O_WRONLY;
  else oflags |= O_RDONLY;
  if (flags & modeCreate) oflags |= O_CREAT | O_TRUNC;
  // Share modes have no POSIX counterpart; writers replace files by rename.
  const int fd = ::open(path.c_str(), oflags, 0644);
  if (fd < 0) {
    const int err = errno;
    if (error) *error = CFileException(CauseOf(err), static_cast<unsigned long>(err), path + ": " + std::strerror(err));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (error) *error = CFileException(CFileException::accessDenied, EISDIR, path + ": is a directory");
    return false;
  }
  m_handle = fd;
  m_path = path;
  return true;
}

void CFile::ThrowLastError(const char* operation) const {
  const int err = errno;
  throw CFileException(CauseOf(err), static_cast<unsigned long>(err),
                       m_path + ": " + operation + ": " + std::strerror(err));
}

std::uint64_t CFile::GetLength() const {
  struct stat st {};
  if (::fstat(static_cast<int>(m_handle), &st) != 0) ThrowLastError("stat");
  return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t CFile::GetPosition() const {
  const off_t pos = ::lseek(static_cast<int>(m_handle), 0, SEEK_CUR);
  if (pos < 0) ThrowLastError("seek");
  return static_cast<std::uint64_t>(pos);
}

void CFile::SeekToBegin() {
  if (::lseek(static_cast<int>(m_handle), 0, SEEK_SET) < 0) ThrowLastError("seek");
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
  auto* p = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(static_cast<int>(m_handle), p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowLastError("read");
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(buffer);
  while (count != 0) {
    const ssize_t n = ::write(static_cast<int>(m_handle), p, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowLastError("write");
    }
    p += n;
    count -= static_cast<std::size_t>(n);
  }
}

void CFile::Flush() {
  if (::fsync(static_cast<int>(m_handle)) != 0) ThrowLastError("flush");
}

void CFile::Close() {
  if (m_handle == kNoHandle) return;
  const int fd = static_cast<int>(m_handle);
  m_handle = kNoHandle;
  if (::close(fd) != 0) ThrowLastError("close");
}

void CFile::Abort() noexcept {
  if (m_handle == kNoHandle) return;
  ::close(static_cast<int>(m_handle));
  m_handle = kNoHandle;
}

bool CFile::Exists(const std::string& path) noexcept {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool CFile::Remove(const std::string& path) noexcept { return ::unlink(path.c_str()) == 0; }

bool CFile::Replace(const std::string& from, const std::string& to) noexcept {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CFile::Rename(const std::string& from, const std::string& to) noexcept {
  // link() refuses an existing target, which a plain rename would replace.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  return ::unlink(from.c_str()) == 0;
}
