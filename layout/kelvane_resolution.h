// The layout of one user at one screen size.
#pragma once

#include <memory>
#include <vector>

#include "kelvane_item.h"
#include "object.h"

class CKelvaneResolution : public CObject {
 public:
  static const CRuntimeClass runtimeClass;
  using ItemList = std::vector<std::unique_ptr<CKelvaneItem>>;

  // The current display key (0 by 0 when the screen cannot be queried).
  CKelvaneResolution();
  CKelvaneResolution(std::int32_t width, std::int32_t height) : m_nWidth(width), m_nHeight(height) {}

  const CRuntimeClass* GetRuntimeClass() const noexcept override { return &runtimeClass; }
  // Loading clears the items first. Width, height, then the item list.
  void Serialize(CArchive& ar) override;

  // Appends at the tail; labels may repeat.
  void AddItem(std::string text, LayoutPoint point);
  void DeleteAll() noexcept { m_items.clear(); }

  std::int32_t GetWidth() const noexcept { return m_nWidth; }
  std::int32_t GetHeight() const noexcept { return m_nHeight; }
  const ItemList& Items() const noexcept { return m_items; }

  // Same size, same number of items, and every item here has an equal one there.
  bool operator==(const CKelvaneResolution& other) const;
  bool operator!=(const CKelvaneResolution& other) const { return !(*this == other); }

 private:
  struct StreamTag {};
  explicit CKelvaneResolution(StreamTag) {}
  friend struct LayoutClassFactory;

  std::int32_t m_nWidth = 0;
  std::int32_t m_nHeight = 0;
  ItemList m_items;
};
