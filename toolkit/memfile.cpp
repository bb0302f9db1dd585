/*
 * Reads and writes a byte vector at one cursor: Read copies what is left up to `count`, Write
 * overwrites and extends the vector past its end, Abort and Detach empty it and reset the cursor.
 */
#include "memfile.h"

#include <algorithm>
#include <cstring>

std::size_t CMemFile::Read(void* buffer, std::size_t count) {
  // The cursor never passes the end, since Write moves it to the new end and Read only by what it
  // copied, so this subtraction cannot wrap.
  const std::size_t n = std::min(count, m_data.size() - m_position);
  if (n != 0) std::memcpy(buffer, m_data.data() + m_position, n);
  m_position += n;
  return n;
}

void CMemFile::Write(const void* buffer, std::size_t count) {
  if (count == 0) return;
  // Geometric growth: a fixed step would copy a large image once per step.
  const std::size_t end = m_position + count;
  if (end > m_data.size()) m_data.resize(end);
  std::memcpy(m_data.data() + m_position, buffer, count);
  m_position = end;
}

void CMemFile::Abort() noexcept {
  // Swapping with an empty vector also frees the capacity, which clear would keep.
  std::vector<unsigned char>().swap(m_data);
  m_position = 0;
}

std::vector<unsigned char> CMemFile::Detach() noexcept {
  std::vector<unsigned char> image;
  image.swap(m_data);
  m_position = 0;
  return image;
}
