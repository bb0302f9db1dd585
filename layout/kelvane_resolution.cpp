/*
 * Holds one screen size's icons; the default constructor queries the display, the reader's factory
 * does not, since loading overwrites the size.
 */
#include "kelvane_resolution.h"

#include <algorithm>

#include "archive.h"
#include "keys.h"
#include "layout_classes.h"

const CRuntimeClass CKelvaneResolution::runtimeClass = {
    "CKelvaneResolution", 0, &LayoutClassFactory::CreateResolution, &CObject::runtimeClass};

CKelvaneResolution::CKelvaneResolution() {
  const DisplayKey key = CurrentDisplayKey();
  m_nWidth = key.width;
  m_nHeight = key.height;
}

void CKelvaneResolution::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(m_nWidth);
    ar.WriteInt32(m_nHeight);
    WriteList(ar, m_items);
  } else {
    // Clearing first keeps a reload from appending to the old items.
    DeleteAll();
    m_nWidth = ar.ReadInt32();
    m_nHeight = ar.ReadInt32();
    ReadList(ar, m_items);
  }
}

void CKelvaneResolution::AddItem(std::string text, LayoutPoint point) {
  m_items.push_back(std::make_unique<CKelvaneItem>(std::move(text), point));
}

bool CKelvaneResolution::operator==(const CKelvaneResolution& other) const {
  if (m_nWidth != other.m_nWidth || m_nHeight != other.m_nHeight || m_items.size() != other.m_items.size())
    return false;
  // Order is ignored and matches are not one to one: [A,A] equals [A,B], since each item here
  // finds some equal item there.
  return std::all_of(m_items.begin(), m_items.end(), [&other](const auto& mine) {
    return std::any_of(other.m_items.begin(), other.m_items.end(),
                       [&mine](const auto& theirs) { return *mine == *theirs; });
  });
}
