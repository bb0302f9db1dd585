// Direct reads of single registry values, for the checks that do not go
// through CRegistry.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "handle.h"

// `subkey` of `root` opened with KEY_QUERY_VALUE; empty on failure.
unique_hkey OpenKeyForQuery(HKEY root, const char* subkey) noexcept;

// Value `name` (null: the default value) read into a zeroed buffer of
// `bufferSize` bytes, as text up to its first zero; absent when it does not
// exist or does not fit. `type`, if given, receives the value's type.
std::optional<std::string> ReadTextValue(HKEY key, const char* name, DWORD bufferSize, DWORD* type = nullptr);
