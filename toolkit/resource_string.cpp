#include "resource_string.h"

#include <vector>

std::string ResourceString(HINSTANCE module, UINT id) {
  // A string resource holds up to 65535 characters; LoadStringA truncates
  // silently, so grow until the text ends before the buffer does.
  std::vector<char> buffer(256);
  for (;;) {
    const int length = LoadStringA(module, id, buffer.data(), static_cast<int>(buffer.size()));
    if (length <= 0) return std::string();
    if (static_cast<std::size_t>(length) + 1 < buffer.size() || buffer.size() > 65536) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 4);
  }
}
