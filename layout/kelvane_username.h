// The layouts of one user key, one per screen size.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelvane_resolution.h"
#include "object.h"

// Where a lookup found its element; empty when it found none.
using ListPosition = std::optional<std::size_t>;

class CKelvaneUsername : public CObject {
 public:
  static const CRuntimeClass runtimeClass;
  using ResolutionList = std::vector<std::unique_ptr<CKelvaneResolution>>;

  // The current user key.
  CKelvaneUsername();
  explicit CKelvaneUsername(std::string name) : m_strName(std::move(name)) {}

  const CRuntimeClass* GetRuntimeClass() const noexcept override { return &runtimeClass; }
  // Loading clears the resolutions first. Name, then the resolution list.
  void Serialize(CArchive& ar) override;

  void DeleteAll() noexcept { m_resolutions.clear(); }
  // The first resolution of the current display key.
  CKelvaneResolution* FindResolution(ListPosition* position = nullptr) const;
  // The first resolution of the given size.
  CKelvaneResolution* FindResolution(std::int32_t width, std::int32_t height, ListPosition* position = nullptr) const;
  // Deletes the first resolution of the current display key, if any.
  void RemoveResolution();
  // Appends at the tail and takes ownership.
  void AddResolution(std::unique_ptr<CKelvaneResolution> resolution);

  const std::string& GetName() const noexcept { return m_strName; }
  const ResolutionList& Resolutions() const noexcept { return m_resolutions; }

  // Same name (ignoring case), same number of resolutions, and every
  // resolution here has an equal one there.
  bool operator==(const CKelvaneUsername& other) const;
  bool operator!=(const CKelvaneUsername& other) const { return !(*this == other); }

 private:
  struct StreamTag {};
  explicit CKelvaneUsername(StreamTag) {}
  friend struct LayoutClassFactory;

  std::string m_strName;
  ResolutionList m_resolutions;
};
