/*
 * Holds one user key's per-screen layouts: lookups scan the list in order for the first exact
 * width and height match, RemoveResolution deletes through the position that lookup reports, and
 * equality compares names with the platform's comparison and resolutions regardless of order.
 */
#include "kelvane_username.h"

#include <algorithm>

#include "archive.h"
#include "keys.h"
#include "layout_classes.h"
#include "platform.h"

const CRuntimeClass CKelvaneUsername::runtimeClass = {
    "CKelvaneUsername", 0, &LayoutClassFactory::CreateUsername, &CObject::runtimeClass};

CKelvaneUsername::CKelvaneUsername() : m_strName(CurrentUserKey()) {}

void CKelvaneUsername::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteString(m_strName);
    WriteList(ar, m_resolutions);
  } else {
    // Clearing first keeps a reload from appending to the old resolutions.
    DeleteAll();
    m_strName = ar.ReadString();
    ReadList(ar, m_resolutions);
  }
}

CKelvaneResolution* CKelvaneUsername::FindResolution(ListPosition* position) const {
  const DisplayKey key = CurrentDisplayKey();
  return FindResolution(key.width, key.height, position);
}

CKelvaneResolution* CKelvaneUsername::FindResolution(std::int32_t width, std::int32_t height,
                                                     ListPosition* position) const {
  // Linear scan: with two entries of the same size, only the earlier is ever found.
  for (std::size_t i = 0; i < m_resolutions.size(); ++i) {
    CKelvaneResolution* candidate = m_resolutions[i].get();
    if (candidate->GetWidth() == width && candidate->GetHeight() == height) {
      if (position) *position = i;
      return candidate;
    }
  }
  if (position) position->reset();
  return nullptr;
}

void CKelvaneUsername::RemoveResolution() {
  ListPosition position;
  // The position is set only on a hit, so it is dereferenced only inside the found branch; at most
  // one entry is removed even when the size repeats.
  if (FindResolution(&position)) m_resolutions.erase(m_resolutions.begin() + static_cast<std::ptrdiff_t>(*position));
}

void CKelvaneUsername::AddResolution(std::unique_ptr<CKelvaneResolution> resolution) {
  m_resolutions.push_back(std::move(resolution));
}

bool CKelvaneUsername::operator==(const CKelvaneUsername& other) const {
  if (m_resolutions.size() != other.m_resolutions.size() || !CurrentPlatform().NamesEqual(m_strName, other.m_strName))
    return false;
  return std::all_of(m_resolutions.begin(), m_resolutions.end(), [&other](const auto& mine) {
    return std::any_of(other.m_resolutions.begin(), other.m_resolutions.end(),
                       [&mine](const auto& theirs) { return *mine == *theirs; });
  });
}
