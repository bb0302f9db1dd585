/*
 * Reads files whole through CFile and turns each open, read and load failure into a KvzError that
 * names the path. It loads and saves layout sets through ReadLayoutImage and CKelvaneSet::Save,
 * and describes how an image is stored from its first four bytes.
 */
#include "layout_io.h"

#include <cstdint>
#include <cstdio>

#include "file.h"
#include "kvz_error.h"

namespace {

// The core unpacks a whole file in memory and refuses one larger than this.
constexpr std::uint64_t kMaxInputSize = 256u << 20;

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  CFile file;
  // The cause starts as generic, so a failed Open that sets no cause still yields a message from
  // what().
  CFileException error(CFileException::generic, 0, path);
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    if (error.m_cause == CFileException::fileNotFound) throw KvzError(path + ": no such file");
    throw KvzError(std::string("cannot open ") + error.what());
  }
  try {
    const std::uint64_t length = file.GetLength();
    if (length > kMaxInputSize) throw KvzError(path + ": too large (" + std::to_string(length) + " bytes)");
    std::string bytes(static_cast<std::size_t>(length), '\0');
    std::size_t done = 0;
    // Reads until the buffer is full or Read returns 0. If the file shrank after GetLength, resize
    // keeps only the bytes actually read.
    while (done < bytes.size()) {
      const std::size_t n = file.Read(&bytes[done], bytes.size() - done);
      if (n == 0) break;
      done += n;
    }
    bytes.resize(done);
    return bytes;
  } catch (const CFileException& e) {
    throw KvzError(std::string("cannot read ") + e.what());
  }
}

std::string DescribeLayoutImage(const std::string& image) {
  if (image.empty()) return "empty file";
  if (image.compare(0, 3, "kvz") != 0) return "plain object stream";
  // The "kvz" mark with no fourth byte has no version to show.
  if (image.size() < 4) return "packed, without a version";
  const unsigned char version = static_cast<unsigned char>(image[3]);
  char shown[16];
  // A printable byte is shown as a character, e.g. '3', and any other byte in hex, e.g. 0x01.
  if (version >= 0x20 && version < 0x7F) {
    std::snprintf(shown, sizeof shown, "'%c'", static_cast<char>(version));
  } else {
    std::snprintf(shown, sizeof shown, "0x%02X", version);
  }
  // Only version '3' is unscrambled and checked; the core inflates any other as it is.
  return std::string(version == '3' ? "packed and scrambled" : "packed") + ", version " + shown;
}

std::string LoadLayoutFile(const std::string& path, CKelvaneSet& set) {
  const std::string image = ReadWholeFile(path);
  // The set is emptied only after the file was read, so an unreadable file leaves it as it was.
  set.DeleteAll();
  const LayoutFileResult result =
      ReadLayoutImage(reinterpret_cast<const unsigned char*>(image.data()), image.size(), set);
  if (result.status != LayoutFileStatus::ok) throw KvzError(path + ": " + result.message);
  return DescribeLayoutImage(image);
}

std::string SaveLayoutFile(CKelvaneSet& set, const std::string& path) {
  // Save writes to the set's own path, so that path is set first.
  set.SetFilePath(path);
  LayoutFileResult result;
  if (!set.Save(&result)) throw KvzError(path + ": not written: " + result.message);
  return result.keptAs;
}
