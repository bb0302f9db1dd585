// The files kvz reads and writes, with every failure as a KvzError.
#pragma once

#include <string>

#include "kelvane_set.h"

// The whole file. Refuses a missing, unreadable or implausibly large file.
std::string ReadWholeFile(const std::string& path);

// How a layout file image is stored: "empty file", "plain object stream",
// "packed and scrambled, version '3'" and the like.
std::string DescribeLayoutImage(const std::string& image);

// Reads the layout file at path into set (emptied first). A zero-length file
// is an empty set. Returns the image's description.
std::string LoadLayoutFile(const std::string& path, CKelvaneSet& set);

// Writes set to path as the program does. Returns where a damaged file that
// was there is kept, or the empty string. On failure path is untouched.
std::string SaveLayoutFile(CKelvaneSet& set, const std::string& path);
