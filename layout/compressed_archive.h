// The archive of the layout file: the object stream is built and read in
// memory; the file holds it compressed (zlib), scrambled with a password,
// behind a 12-byte header:
//
//   0  "kvz"               magic, no terminator
//   3  '3' or '1'          scrambled with a non-empty password, or not
//   4  uint32 LE          length of the object stream
//   8  uint32 LE          Adler-32 of the compressed bytes, before scrambling
//   12 ...                 the compressed, scrambled stream
//
// A file without the magic is read as a plain object stream. Encoded, both
// directions hold to the limits of layout_limits.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "archive.h"
#include "memfile.h"

class CCompressedArchive : public CArchive {
 public:
  static constexpr std::size_t kHeaderSize = 12;

  // Loading reads and unpacks the whole file here: a damaged file throws
  // CArchiveException (badChecksum, badCompression, badHeader), one past a
  // limit badCount or badCompression. Storing refuses (unwritable) to build a
  // stream past its limit. Encoded when force is set or the password is not
  // empty; otherwise a plain archive on the file, without the limits.
  CCompressedArchive(CFile* file, unsigned mode, std::size_t bufferSize, std::string password, bool force,
                     std::vector<const CRuntimeClass*> classes = {});
  ~CCompressedArchive() override;

  // After storing, packs the image and writes header and data to the file;
  // a packed file past its limit is refused (unwritable) and nothing written.
  void Close() override;
  void Abort() noexcept override;

  // Scrambles or unscrambles in place; false (buffer untouched) for an empty
  // password. Applying it twice restores the buffer.
  static bool ApplyPassword(unsigned char* buffer, std::size_t length, std::string password);

  // The file image for a stream image, and back. Pack refuses
  // (CArchiveException::unwritable) a stream or a packed file past its limit.
  static std::vector<unsigned char> Pack(const std::vector<unsigned char>& stream, const std::string& password);
  static std::vector<unsigned char> Unpack(std::vector<unsigned char> file, const std::string& password);

 private:
  std::string m_strPassword;
  bool m_bEncoded;
  CFile* m_pRealFile;
  std::unique_ptr<CMemFile> m_pMemFile;
};
