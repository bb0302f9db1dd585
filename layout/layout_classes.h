// What the four layout classes share: their catalog for the stream reader,
// the creation functions the reader uses, and the list encoding.
#pragma once

#include <memory>
#include <vector>

#include "archive.h"

class CKelvaneResolution;
class CKelvaneUsername;

// The classes a layout stream may name.
std::vector<const CRuntimeClass*> LayoutClasses();

// The reader overwrites every key it creates an object with, so it creates
// objects without asking the system for the current keys.
struct LayoutClassFactory {
  static std::unique_ptr<CObject> CreateUsername();
  static std::unique_ptr<CObject> CreateResolution();
};

// A list is its count, then each element as an object reference.
template <class T>
void WriteList(CArchive& ar, const std::vector<std::unique_ptr<T>>& list) {
  ar.WriteCount(static_cast<std::uint32_t>(list.size()));
  for (const auto& element : list) ar.WriteObject(element.get());
}

template <class T>
void ReadList(CArchive& ar, std::vector<std::unique_ptr<T>>& list) {
  const std::uint32_t count = ar.ReadCount(2);  // every reference takes at least its tag
  for (std::uint32_t i = 0; i < count; ++i) list.push_back(ar.ReadObject<T>());
}
