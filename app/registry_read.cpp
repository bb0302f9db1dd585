#include "registry_read.h"

#include <cstring>
#include <vector>

unique_hkey OpenKeyForQuery(HKEY root, const char* subkey) noexcept {
  // Opened into a local: what the call leaves in its out parameter on
  // failure is not a handle to own.
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return unique_hkey();
  return unique_hkey(opened);
}

std::optional<std::string> ReadTextValue(HKEY key, const char* name, DWORD bufferSize, DWORD* type) {
  std::vector<char> buffer(bufferSize, '\0');
  DWORD size = bufferSize;
  DWORD valueType = REG_NONE;
  if (RegQueryValueExA(key, name, nullptr, &valueType, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  if (type) *type = valueType;
  // A value that fills the buffer need not end in a zero.
  return std::string(buffer.data(), strnlen(buffer.data(), size < bufferSize ? size : bufferSize));
}
