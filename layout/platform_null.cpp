/*
 * Supplies NullPlatform as the default, one function-local static built on first use.
 */
#include "platform.h"

LayoutPlatform& DefaultPlatform() {
  static NullPlatform platform;
  return platform;
}
