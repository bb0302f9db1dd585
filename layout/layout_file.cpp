// Load and Save of the layout file.
#include <string>

#include "compressed_archive.h"
#include "file.h"
#include "kelvane_set.h"
#include "layout_classes.h"
#include "layout_limits.h"
#include "platform.h"
#include "replace_by_moves.h"

namespace {

constexpr unsigned kLoadMode = CArchive::load | CArchive::bNoFlushOnDelete;
constexpr unsigned kStoreMode = CArchive::store | CArchive::bNoFlushOnDelete;
constexpr std::size_t kArchiveBuffer = 4096;

LayoutFileResult Result(LayoutFileStatus status, std::string message) {
  LayoutFileResult r;
  r.status = status;
  r.message = std::move(message);
  return r;
}

// Reads set from an open file (packed or plain); on failure the set is empty.
LayoutFileResult ReadFromFile(CFile& file, CKelvaneSet& set) {
  try {
    CCompressedArchive ar(&file, kLoadMode, kArchiveBuffer, LayoutPassword(), false, LayoutClasses());
    ar.SetMaxObjects(kMaxLayoutObjects);
    if (file.GetLength() != 0) set.Serialize(ar);
    ar.Close();
    return {};
  } catch (const CArchiveException& e) {
    set.DeleteAll();
    return Result(e.m_cause == CArchiveException::badChecksum ? LayoutFileStatus::checksum : LayoutFileStatus::damaged,
                  e.m_cause == CArchiveException::badChecksum ? std::string("layout file fails its checksum")
                                                              : std::string("layout file is damaged: ") + e.what());
  } catch (const CFileException& e) {
    set.DeleteAll();
    return Result(LayoutFileStatus::openFailed, e.what());
  } catch (const std::bad_alloc&) {
    set.DeleteAll();
    return Result(LayoutFileStatus::damaged, "layout file is damaged: out of memory reading it");
  } catch (const std::exception& e) {
    set.DeleteAll();  // e.g. a length the library cannot allocate
    return Result(LayoutFileStatus::damaged, std::string("layout file is damaged: ") + e.what());
  }
}

// Where Save writes the new file before it replaces the layout file.
std::string TempName(const std::string& path) { return path + ".new"; }

// Reads a file a save cut short left beside a missing layout file. An empty
// one is a write cut short too: a layout file is never empty when written.
bool ReadLeftover(const std::string& path, CKelvaneSet& set) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  try {
    if (file.GetLength() == 0) return false;
  } catch (const CFileException&) {
    return false;
  }
  return ReadFromFile(file, set).status == LayoutFileStatus::ok;
}

std::string ReadWholeFile(CFile& file) {
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  return bytes;
}

void WriteWholeFile(const std::string& path, const void* data, std::size_t size) {
  CFile file;
  CFileException error(CFileException::generic, 0, path);
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error)) throw error;
  file.Write(data, size);
  file.Flush();
  file.Close();
}

// The whole file Save writes, built before anything on disk is touched, so
// that a set no reader would accept is refused with the old file as it was.
LayoutFileResult BuildImage(const CKelvaneSet& set, const std::string& path, std::vector<unsigned char>& image) {
  try {
    image = WriteLayoutImage(set);
    return {};
  } catch (const CArchiveException& e) {
    if (e.m_cause == CArchiveException::unwritable)
      return Result(LayoutFileStatus::unwritable, std::string(e.what()) + "; " + path + " is left as it was");
    return Result(LayoutFileStatus::writeFailed, std::string("cannot pack the layouts: ") + e.what());
  } catch (const std::exception& e) {
    return Result(LayoutFileStatus::writeFailed, std::string("cannot pack the layouts: ") + e.what());
  }
}

}  // namespace

LayoutFileResult ReadLayoutImage(const unsigned char* data, std::size_t size, CKelvaneSet& set) {
  CMemFile image(std::vector<unsigned char>(data, data + size));
  return ReadFromFile(image, set);
}

std::vector<unsigned char> WriteLayoutImage(const CKelvaneSet& set) {
  CMemFile image;
  // The classes and the object limit the reader holds a file to.
  CCompressedArchive ar(&image, kStoreMode, kArchiveBuffer, LayoutPassword(), false, LayoutClasses());
  ar.SetMaxObjects(kMaxLayoutObjects);
  const_cast<CKelvaneSet&>(set).Serialize(ar);  // storing leaves the set as it is
  ar.Close();
  return image.Detach();
}

bool CKelvaneSet::Load(LayoutFileResult* result) {
  LayoutFileResult r;
  m_leftover.clear();
  CFile file;
  CFileException error(CFileException::generic, 0, m_strFilePath);
  if (!file.Open(m_strFilePath, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    const bool missing = error.m_cause == CFileException::fileNotFound;
    if (missing && LoadLeftover()) {
      m_loadState = LoadState::loaded;
    } else {
      r = Result(missing ? LayoutFileStatus::missing : LayoutFileStatus::openFailed, error.what());
      // Nothing was read, so nothing of the file is at stake when Save replaces it,
      // unless it exists and could not be opened.
      m_loadState = missing ? LoadState::never : LoadState::failed;
    }
  } else {
    {
      WaitCursor wait;
      r = ReadFromFile(file, *this);
    }
    file.Abort();  // read only: nothing to lose by not checking the close
    m_loadState = r.status == LayoutFileStatus::ok ? LoadState::loaded : LoadState::failed;
    if (r.status == LayoutFileStatus::checksum) CurrentPlatform().ShowChecksumMessage();
  }
  if (result) *result = r;
  return r.status == LayoutFileStatus::ok;
}

bool CKelvaneSet::LoadLeftover() {
  WaitCursor wait;
  // Both complete means the replace was cut short after the move aside, and
  // the new file is the newer one.
  for (const std::string& path : {TempName(m_strFilePath), AsideName(m_strFilePath)}) {
    CKelvaneSet read{std::string()};  // a candidate that fails must leave this set as it was
    if (ReadLeftover(path, read)) {
      m_users = std::move(read.m_users);
      m_leftover = path;
      return true;
    }
  }
  return false;
}

LayoutFileResult CKelvaneSet::KeepUnreadableFile() const {
  CFile old;
  CFileException error(CFileException::generic, 0, m_strFilePath);
  if (!old.Open(m_strFilePath, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    if (error.m_cause == CFileException::fileNotFound) return {};
    return Result(LayoutFileStatus::refused, std::string("cannot check the layout file it would replace: ") + error.what());
  }
  std::string bytes;
  try {
    bytes = ReadWholeFile(old);
  } catch (const std::exception& e) {
    return Result(LayoutFileStatus::refused, std::string("cannot read the layout file it would replace: ") + e.what());
  }
  old.Abort();

  CKelvaneSet scratch{std::string()};
  const LayoutFileResult check =
      ReadLayoutImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), scratch);
  if (check.status == LayoutFileStatus::ok) {
    if (m_loadState == LoadState::failed)
      return Result(LayoutFileStatus::refused, m_strFilePath + " holds layouts that could not be read before; not replaced");
    return {};
  }
  // Damaged: keep it under the first free name, never over an earlier one.
  for (int n = 0; n < 100; ++n) {
    const std::string keep = m_strFilePath + ".bad" + (n == 0 ? std::string() : std::to_string(n));
    if (CFile::Exists(keep)) continue;
    try {
      WriteWholeFile(keep, bytes.data(), bytes.size());
    } catch (const std::exception& e) {
      CFile::Remove(keep);
      return Result(LayoutFileStatus::refused, std::string("cannot keep the damaged layout file aside: ") + e.what());
    }
    LayoutFileResult kept;
    kept.keptAs = keep;
    return kept;
  }
  return Result(LayoutFileStatus::refused, "no free name to keep the damaged layout file aside");
}

LayoutFileResult CKelvaneSet::WriteAndReplace(const std::vector<unsigned char>& image) {
  const std::string temp = TempName(m_strFilePath);
  // Read from the new file of a save cut short, this set may have no other
  // complete copy: that file takes the layout file's name before a new one is
  // written over it.
  if (m_leftover == temp && !CFile::Exists(m_strFilePath)) CFile::Rename(temp, m_strFilePath);
  m_leftover.clear();
  CFile file;
  CFileException error(CFileException::generic, 0, temp);
  if (!file.Open(temp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error))
    return Result(LayoutFileStatus::writeFailed, error.what());
  try {
    file.Write(image.data(), image.size());
    file.Flush();
    file.Close();
  } catch (const std::exception& e) {
    file.Abort();
    CFile::Remove(temp);
    return Result(LayoutFileStatus::writeFailed, std::string("cannot write ") + temp + ": " + e.what());
  }
  if (!(m_replace ? m_replace(temp, m_strFilePath) : CFile::Replace(temp, m_strFilePath))) {
    std::string message = "cannot put the new layout file in place of " + m_strFilePath;
    // Without the layout file at its name, the new file may be the only complete one.
    if (CFile::Exists(m_strFilePath)) CFile::Remove(temp);
    else message += "; the new layouts stay in " + temp;
    return Result(LayoutFileStatus::writeFailed, message);
  }
  CFile::Remove(AsideName(m_strFilePath));  // left by a replace cut short, now older than the file
  return {};
}

bool CKelvaneSet::Save(LayoutFileResult* result) {
  LayoutFileResult r;
  {
    WaitCursor wait;
    std::vector<unsigned char> image;
    r = BuildImage(*this, m_strFilePath, image);
    if (r.status == LayoutFileStatus::ok && m_loadState != LoadState::loaded) r = KeepUnreadableFile();
    if (r.status == LayoutFileStatus::ok) {
      const std::string keptAs = r.keptAs;
      r = WriteAndReplace(image);
      r.keptAs = keptAs;
    }
  }
  if (r.status == LayoutFileStatus::ok) m_loadState = LoadState::loaded;  // the file now holds this set
  if (result) *result = r;
  return r.status == LayoutFileStatus::ok;
}
