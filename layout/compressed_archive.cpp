/*
 * Reads and writes layout files either as a plain object stream or packed: the magic "kvz", a
 * version byte, the little-endian uncompressed length and an Adler-32 of the compressed bytes,
 * then zlib data that is XOR-scrambled when there is a password. CCompressedArchive puts a memory
 * file between CArchive and the real file. On loading, the memory file holds the unpacked stream
 * from the start; on storing, it collects the stream until Close packs it and writes it out.
 */
#include "compressed_archive.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "file.h"
#include "layout_limits.h"

namespace {

// The magic and the version byte fill the first four header bytes; input without the magic is
// taken as an unpacked stream.
constexpr unsigned char kMagic[3] = {'k', 'v', 'z'};
constexpr unsigned char kVersionScrambled = '3';
constexpr unsigned char kVersionPlain = '1';

std::uint32_t ReadLE32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteLE32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

[[noreturn]] void Fail(CArchiveException::Cause cause, const std::string& what) {
  throw CArchiveException(cause, what);
}

std::string OverLimit(const char* what, std::uint64_t size, std::uint64_t limit) {
  return std::string(what) + " of " + std::to_string(size) + " bytes, longer than its limit of " +
         std::to_string(limit) + " bytes";
}

// Inflates a zlib stream whose stated length is only an upper bound: the
// output starts at a few times the input and grows as the data proves
// itself, never past statedLength.
std::vector<unsigned char> Inflate(const unsigned char* data, std::size_t size, std::uint32_t statedLength) {
  // A stated length above the stream limit is cut to it, so no header can ask for more memory than
  // that.
  statedLength = std::min(statedLength, kMaxLayoutStreamSize);
  // Example: 1000 input bytes stating 100000 start at min(100000, 1000*8+4096) = 12096, then
  // double to 24192, 48384, 96768 and finally 100000; filling that with more still to come fails.
  const std::uint64_t first = std::min<std::uint64_t>(statedLength, std::uint64_t{size} * 8 + 4096);
  std::vector<unsigned char> out(static_cast<std::size_t>(std::max<std::uint64_t>(first, 1)));

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) Fail(CArchiveException::badCompression, "cannot start decompression");
  struct End {
    z_stream* zs;
    ~End() { inflateEnd(zs); }
  } end{&zs};

  std::size_t produced = 0;
  std::size_t consumed = 0;
  for (;;) {
    // zlib counts in uInt, so each call gets at most UINT_MAX bytes on each side; consumed and
    // produced carry the totals.
    const std::size_t inChunk = std::min<std::size_t>(size - consumed, UINT_MAX);
    const std::size_t outChunk = std::min<std::size_t>(out.size() - produced, UINT_MAX);
    zs.next_in = const_cast<unsigned char*>(data + consumed);
    zs.avail_in = static_cast<uInt>(inChunk);
    zs.next_out = out.data() + produced;
    zs.avail_out = static_cast<uInt>(outChunk);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    consumed += inChunk - zs.avail_in;
    produced += outChunk - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    // Z_BUF_ERROR only means no progress this round; the checks below tell a full buffer from
    // input that ran out.
    if (rc != Z_OK && rc != Z_BUF_ERROR) Fail(CArchiveException::badCompression, "compressed data is damaged");
    if (zs.avail_out == 0) {
      // Output that reached the stated or clamped length without the stream ending is an error;
      // the message names which bound was hit.
      if (produced >= statedLength)
        Fail(CArchiveException::badCompression,
             statedLength == kMaxLayoutStreamSize
                 ? "object stream longer than its limit of " + std::to_string(kMaxLayoutStreamSize) + " bytes"
                 : std::string("data longer than its stated length"));
      out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(statedLength, std::uint64_t{out.size()} * 2)));
    } else if (consumed == size) {
      Fail(CArchiveException::badCompression, "compressed data ends early");
    }
  }
  out.resize(produced);
  return out;
}

}  // namespace

bool CCompressedArchive::ApplyPassword(unsigned char* buffer, std::size_t length, std::string password) {
  // An empty password leaves the buffer as it is and returns false, so Pack can call this
  // unconditionally. For "ab" the key is 0x61 ^ 0x62 = 0x03, applied to every byte; applying it
  // twice restores the data.
  if (password.empty()) return false;
  // XOR-ing every byte with each password byte in turn equals one XOR with
  // the XOR of all of them.
  unsigned char key = 0;
  for (char c : password) key = static_cast<unsigned char>(key ^ static_cast<unsigned char>(c));
  for (std::size_t i = 0; i < length; ++i) buffer[i] ^= key;
  return true;
}

std::vector<unsigned char> CCompressedArchive::Pack(const std::vector<unsigned char>& stream,
                                                    const std::string& password) {
  // Refused here as the reader would refuse it: past the limit it never inflates.
  if (stream.size() > kMaxLayoutStreamSize)
    Fail(CArchiveException::unwritable, OverLimit("object stream", stream.size(), kMaxLayoutStreamSize));
  // compressBound, unlike a fixed 10 % margin, fits every input.
  uLongf compressedLength = compressBound(static_cast<uLong>(stream.size()));
  std::vector<unsigned char> file(kHeaderSize + compressedLength);
  const int rc = compress(file.data() + kHeaderSize, &compressedLength, stream.data(), static_cast<uLong>(stream.size()));
  if (rc != Z_OK) Fail(CArchiveException::badCompression, rc == Z_MEM_ERROR ? "out of memory compressing" : "compression failed");
  file.resize(kHeaderSize + compressedLength);
  // Data that does not compress grows a little: a stream within its limit
  // may still make a file past the file's.
  if (file.size() > kMaxLayoutFileSize)
    Fail(CArchiveException::unwritable, OverLimit("packed file", file.size(), kMaxLayoutFileSize));

  unsigned char* data = file.data() + kHeaderSize;
  // The checksum covers the compressed bytes before scrambling, so Unpack can match it only after
  // unscrambling with the same password.
  const std::uint32_t checksum = static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), data, static_cast<uInt>(compressedLength)));
  ApplyPassword(data, compressedLength, password);

  std::memcpy(file.data(), kMagic, sizeof kMagic);
  file[3] = password.empty() ? kVersionPlain : kVersionScrambled;
  WriteLE32(file.data() + 4, static_cast<std::uint32_t>(stream.size()));
  WriteLE32(file.data() + 8, checksum);
  return file;
}

std::vector<unsigned char> CCompressedArchive::Unpack(std::vector<unsigned char> file, const std::string& password) {
  // Anything without the full magic, including a file shorter than three bytes, is returned
  // unchanged as a plain stream.
  if (file.size() < sizeof kMagic || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
    return file;  // a plain object stream
  }
  if (file.size() < kHeaderSize) Fail(CArchiveException::badHeader, "file shorter than its header");
  const unsigned char version = file[3];
  const std::uint32_t statedLength = ReadLE32(file.data() + 4);
  const std::uint32_t storedChecksum = ReadLE32(file.data() + 8);
  unsigned char* data = file.data() + kHeaderSize;
  const std::size_t size = file.size() - kHeaderSize;

  // Only the scrambled version is unscrambled and checked; every other version byte goes to
  // Inflate as it stands, with no checksum comparison.
  if (version == kVersionScrambled) {
    ApplyPassword(data, size, password);
    uLong checksum = adler32(0, nullptr, 0);
    for (std::size_t done = 0; done < size;) {
      // adler32 takes a uInt length, so the data is summed in pieces of 1 GiB; carrying the
      // running value gives the same result as one call.
      const uInt chunk = static_cast<uInt>(std::min<std::size_t>(size - done, 1u << 30));
      checksum = adler32(checksum, data + done, chunk);
      done += chunk;
    }
    if (static_cast<std::uint32_t>(checksum) != storedChecksum) Fail(CArchiveException::badChecksum, "checksum mismatch");
  }
  return Inflate(data, size, statedLength);
}

CCompressedArchive::CCompressedArchive(CFile* file, unsigned mode, std::size_t bufferSize, std::string password,
                                       bool force, std::vector<const CRuntimeClass*> classes)
    : CArchive(file, mode, bufferSize, std::move(classes)),
      m_strPassword(std::move(password)),
      m_bEncoded(force || !m_strPassword.empty()),
      m_pRealFile(file) {
  // Without a password or force, the archive works directly on the real file and nothing is
  // packed.
  if (!m_bEncoded) return;
  if (IsLoading()) {
    const std::uint64_t length = m_pRealFile->GetLength();
    if (length > kMaxLayoutFileSize) Fail(CArchiveException::badCount, OverLimit("file", length, kMaxLayoutFileSize));
    // A short read shrinks the buffer to what arrived.
    std::vector<unsigned char> raw(static_cast<std::size_t>(length));
    m_pRealFile->SeekToBegin();
    raw.resize(m_pRealFile->Read(raw.data(), raw.size()));
    m_pMemFile = std::make_unique<CMemFile>(Unpack(std::move(raw), m_strPassword));
  } else {
    m_pMemFile = std::make_unique<CMemFile>();
    m_pMemFile->Reserve(1024);
    SetMaxLength(kMaxLayoutStreamSize);  // refused as it grows, not once it is all in memory
  }
  // From here the base archive reads or writes the memory file; the real file is reached only
  // through m_pRealFile.
  SetFile(m_pMemFile.get());
}

CCompressedArchive::~CCompressedArchive() {
  // The base destructor cannot reach these overrides.
  if (GetFile() != nullptr && !(Mode() & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (...) {
      // Nothing can be reported from a destructor; Close is the way to learn.
    }
  }
  Abort();
}

void CCompressedArchive::Close() {
  if (!m_bEncoded || GetFile() == nullptr) {
    CArchive::Close();
    return;
  }
  CArchive::Close();  // flushes the last buffered bytes into the image
  if (IsStoring()) {
    // Pack throws for a stream or file over its limit before anything reaches the real file.
    const std::vector<unsigned char> file = Pack(m_pMemFile->Detach(), m_strPassword);
    m_pRealFile->Write(file.data(), file.size());
  }
  m_pMemFile.reset();
}

void CCompressedArchive::Abort() noexcept {
  m_pMemFile.reset();
  CArchive::Abort();
}
