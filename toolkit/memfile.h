// A file in memory: the image a compressed archive packs or unpacks.
#pragma once

#include <vector>

#include "file.h"

class CMemFile : public CFile {
 public:
  CMemFile() = default;
  explicit CMemFile(std::vector<unsigned char> image) : m_data(std::move(image)) {}

  std::uint64_t GetLength() const override { return m_data.size(); }
  std::uint64_t GetPosition() const override { return m_position; }
  void SeekToBegin() override { m_position = 0; }
  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  void Flush() override {}
  void Close() override { Abort(); }
  void Abort() noexcept override;

  // Hands the image over and leaves the file empty.
  std::vector<unsigned char> Detach() noexcept;
  void Reserve(std::size_t capacity) { m_data.reserve(capacity); }

 private:
  std::vector<unsigned char> m_data;
  std::size_t m_position = 0;
};
