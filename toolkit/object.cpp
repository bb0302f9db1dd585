/*
 * Defines CObject's run-time class record and tests derivation by walking the chain of base
 * records.
 */
#include "object.h"

const CRuntimeClass CObject::runtimeClass = {"CObject", 0xFFFF, nullptr, nullptr};

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const noexcept {
  // A class counts as derived from itself; the walk ends at a record whose base is null, as
  // CObject's is.
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
    if (c == base) return true;
  }
  return false;
}

void CObject::Serialize(CArchive&) {}
