// What one layout file may hold. The reader refuses a file past any of these
// limits, so that a crafted file costs no more memory than a real one could;
// the writers refuse to write one, since a file no reader accepts loses every
// layout in it. Reader and writer take them from here alone.
#pragma once

#include <cstdint>

// A layout file is a few kilobytes. 100,000 icons with short labels make a
// 3 MiB stream; 61,000 with labels of 259 characters fill 16 MiB.

// Bytes of the packed file, header included.
inline constexpr std::uint32_t kMaxLayoutFileSize = 16u << 20;
// Bytes of the object stream, before packing.
inline constexpr std::uint32_t kMaxLayoutStreamSize = 16u << 20;
// Classes and objects of one stream, which share one index: far beyond any
// desktop (100,000 icons are 100,250 objects), and a bound on what a small
// crafted file can make the reader build.
inline constexpr std::uint32_t kMaxLayoutObjects = 1u << 20;
