#include <cstring>
#include <vector>

#include "handle.h"
#include "platform_checks.h"

namespace {

constexpr DWORD kSignature = 0xFEEF04BD;

}  // namespace

bool ReadFileVersion(const char* fileName, VS_FIXEDFILEINFO& info) noexcept {
  info = {};
  if (!fileName) return false;
  try {
    // Loaded as a module so that a bare name is found the way the system
    // finds modules; the version functions then get its full path.
    unique_hmodule module(LoadLibraryA(fileName));
    if (!module) return false;
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(module.get(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;  // missing or cut short

    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0) return false;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path, 0, size, data.data())) return false;
    void* block = nullptr;
    UINT blockSize = 0;
    if (!VerQueryValueA(data.data(), "\\", &block, &blockSize) || !block || blockSize < sizeof info) return false;
    std::memcpy(&info, block, sizeof info);
    return info.dwSignature == kSignature;
  } catch (...) {
    return false;
  }
}
