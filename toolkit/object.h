// Run-time class records and the persistent-object base of the toolkit.
#pragma once

#include <cstdint>
#include <memory>

class CArchive;
class CObject;

// Identifies a persistent class in an object stream: the name is stored in
// the stream, so it is part of the file format.
struct CRuntimeClass {
  const char* m_lpszClassName;
  std::uint16_t m_wSchema;
  std::unique_ptr<CObject> (*m_pfnCreateObject)();  // null for abstract classes
  const CRuntimeClass* m_pBaseClass;

  bool IsDerivedFrom(const CRuntimeClass* base) const noexcept;
};

class CObject {
 public:
  static const CRuntimeClass runtimeClass;

  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
  virtual ~CObject() = default;

  virtual const CRuntimeClass* GetRuntimeClass() const noexcept { return &runtimeClass; }
  virtual void Serialize(CArchive& ar);

  bool IsKindOf(const CRuntimeClass* cls) const noexcept {
    return GetRuntimeClass()->IsDerivedFrom(cls);
  }
};
