/*
 * Loads strings, bitmaps, icons and cursors from the module GetModuleHandleA(nullptr) returns, the
 * executable's; images come back in owning handles that free them.
 */
#include "resources.h"

#include "resource_string.h"

HINSTANCE ResourceModule() noexcept { return GetModuleHandleA(nullptr); }

// ResourceString handles strings longer than its first buffer.
std::string LoadResourceString(UINT id) { return ResourceString(ResourceModule(), id); }

unique_hbitmap LoadBitmapResource(UINT id, UINT flags) noexcept {
  return LoadBitmapResource(MAKEINTRESOURCEA(id), flags);
}

unique_hbitmap LoadBitmapResource(const char* name, UINT flags) noexcept {
  // A failed LoadImageA returns null, which gives an empty handle.
  return unique_hbitmap(static_cast<HBITMAP>(LoadImageA(ResourceModule(), name, IMAGE_BITMAP, 0, 0, flags)));
}

unique_hicon LoadIconResource(UINT id, int width, int height) noexcept {
  // Loaded without LR_SHARED, so the icon is the caller's own and DestroyIcon, through the handle,
  // frees it.
  return unique_hicon(
      static_cast<HICON>(LoadImageA(ResourceModule(), MAKEINTRESOURCEA(id), IMAGE_ICON, width, height, LR_DEFAULTCOLOR)));
}

unique_hcursor LoadCursorResource(UINT id) noexcept {
  return unique_hcursor(
      static_cast<HCURSOR>(LoadImageA(ResourceModule(), MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR)));
}
