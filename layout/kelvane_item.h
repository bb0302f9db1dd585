// One desktop icon of a saved layout: its label and its position.
#pragma once

#include <cstdint>
#include <string>

#include "object.h"

struct LayoutPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

class CKelvaneItem : public CObject {
 public:
  static const CRuntimeClass runtimeClass;

  CKelvaneItem() = default;
  CKelvaneItem(std::string text, LayoutPoint point) : m_strText(std::move(text)), m_x(point.x), m_y(point.y) {}

  const CRuntimeClass* GetRuntimeClass() const noexcept override { return &runtimeClass; }
  // Text, x, y.
  void Serialize(CArchive& ar) override;

  const std::string& GetText() const noexcept { return m_strText; }
  LayoutPoint GetPoint() const noexcept { return {m_x, m_y}; }

  // Same label (ignoring case) at the same place.
  bool operator==(const CKelvaneItem& other) const;
  bool operator!=(const CKelvaneItem& other) const { return !(*this == other); }

 private:
  std::string m_strText;  // as the icon view reports it, at most 259 characters
  std::int32_t m_x = 0;
  std::int32_t m_y = 0;
};
