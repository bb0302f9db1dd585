/*
 * Streams one icon as label, x, y, and compares icons by position and by the platform's label
 * comparison.
 */
#include "kelvane_item.h"

#include "archive.h"
#include "platform.h"

const CRuntimeClass CKelvaneItem::runtimeClass = {
    "CKelvaneItem", 0, [] { return std::unique_ptr<CObject>(new CKelvaneItem); }, &CObject::runtimeClass};

void CKelvaneItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteString(m_strText);
    ar.WriteInt32(m_x);
    ar.WriteInt32(m_y);
  } else {
    m_strText = ar.ReadString();
    m_x = ar.ReadInt32();
    m_y = ar.ReadInt32();
  }
}

bool CKelvaneItem::operator==(const CKelvaneItem& other) const {
  // Coordinates first: the platform's name comparison runs only for icons at the same place.
  return m_x == other.m_x && m_y == other.m_y && CurrentPlatform().NamesEqual(m_strText, other.m_strText);
}
