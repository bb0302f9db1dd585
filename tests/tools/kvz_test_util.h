// Running kvz in-process, scratch folders, whole files, the source tree.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "kvz.h"
#include "scratch_dir.h"

struct KvzRun {
  int code = -1;
  std::string out;
  std::string err;
};

// An argument starting with '@' names a file in dir.
inline KvzRun RunIn(const std::string& dir, std::vector<std::string> args, const std::string& input = "") {
  for (std::string& arg : args) {
    if (!arg.empty() && arg[0] == '@') arg = (std::filesystem::path(dir) / arg.substr(1)).string();
  }
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  KvzRun run;
  run.code = RunKvz(args, in, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// A scratch folder the kvz runs of a test work in.
class KvzScratch : public ScratchDir {
 public:
  KvzRun Run(std::vector<std::string> args, const std::string& input = "") const {
    return RunIn(Path(), std::move(args), input);
  }
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file of the source tree. Under Wine the tree is reached through drive Z:.
inline std::string SourceFile(const std::string& relative) {
  const char* root = std::getenv("KV_SOURCE_DIR");
  std::string path = std::string(root ? root : ".") + "/" + relative;
#ifdef _WIN32
  if (path[0] == '/') path = "Z:" + path;
#endif
  return path;
}
