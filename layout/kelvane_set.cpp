/*
 * Builds the default layout file path, streams the root user list, and finds the current user's
 * entry with the platform's name comparison.
 */
#include "kelvane_set.h"

#include "compressed_archive.h"
#include "keys.h"
#include "layout_classes.h"
#include "platform.h"

const CRuntimeClass CKelvaneSet::runtimeClass = {
    "CKelvaneSet", 0, [] { return std::unique_ptr<CObject>(new CKelvaneSet(std::string())); }, &CObject::runtimeClass};

CKelvaneSet::CKelvaneSet() {
  std::string path = CurrentPlatform().SystemDirectory();
  // Adds a separator unless the directory already ends in one, so an empty directory gives
  // "\Kelvane.cfg".
  if (path.empty() || path.back() != '\\') path += '\\';
  m_strFilePath = path + "Kelvane.cfg";
#if defined(KV_DESKTOP_CLIENT)
  FindDesktopListView(m_hDesktopListView);
#endif
}

void CKelvaneSet::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteList(ar, m_users);
  } else {
    // Clearing first stops a reload from appending to the users held.
    DeleteAll();
    ReadList(ar, m_users);
  }
}

CKelvaneUsername* CKelvaneSet::FindUser(ListPosition* position) const {
  const std::string key = CurrentUserKey();
  LayoutPlatform& platform = CurrentPlatform();
  for (std::size_t i = 0; i < m_users.size(); ++i) {
    if (platform.NamesEqual(m_users[i]->GetName(), key)) {
      if (position) *position = i;
      return m_users[i].get();
    }
  }
  // On a miss the caller's position is emptied, not left from an earlier lookup.
  if (position) position->reset();
  return nullptr;
}

void CKelvaneSet::AddUser(std::unique_ptr<CKelvaneUsername> user) { m_users.push_back(std::move(user)); }

std::string LayoutPassword() { return std::string("kqtz581#") + static_cast<char>(0xF3); }
