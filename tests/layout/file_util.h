// Whole-file reads and writes for tests.
#pragma once

#include <fstream>
#include <string>

#include "scratch_dir.h"
#include "stream_util.h"

// A missing file reads as empty. In blocks: files of 16 MiB are read too.
inline Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) bytes.insert(bytes.end(), block, block + in.gcount());
  return bytes;
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
