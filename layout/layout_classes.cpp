/*
 * Lists the four classes a layout stream may name and builds users and resolutions through private
 * stream constructors, skipping the key queries of their default constructors.
 */
#include "layout_classes.h"

#include "kelvane_set.h"

std::vector<const CRuntimeClass*> LayoutClasses() {
  return {&CKelvaneSet::runtimeClass, &CKelvaneUsername::runtimeClass, &CKelvaneResolution::runtimeClass,
          &CKelvaneItem::runtimeClass};
}

std::unique_ptr<CObject> LayoutClassFactory::CreateUsername() {
  return std::unique_ptr<CObject>(new CKelvaneUsername(CKelvaneUsername::StreamTag{}));
}

std::unique_ptr<CObject> LayoutClassFactory::CreateResolution() {
  return std::unique_ptr<CObject>(new CKelvaneResolution(CKelvaneResolution::StreamTag{}));
}
