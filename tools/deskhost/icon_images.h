// The pictures of the icons: a few 32x32 shapes drawn with GDI, so that the
// view draws real images without any icon file.
#pragma once

#include "handle.h"

inline constexpr int kIconImageCount = 6;

// kIconImageCount images, or an empty handle when GDI fails.
unique_himagelist CreateIconImages();
