/*
 * Finds a bitmap resource in the module, checks each length against the resource size, and hands
 * its pixels to GDI with chosen colour-table entries swapped for system colours. FindDibResource
 * validates the resource and records where the colour table and bits lie. MappedInfo copies
 * everything before the bits and rewrites the copy's table. Both public functions pass that copy,
 * together with the resource's own pixel rows, to CreateDIBitmap or to StretchDIBits. The resource
 * memory is never written, so each call starts again from the stored colours.
 */
#include "bitmap_resource.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "dc.h"
#include "resources.h"

namespace {

// Compares only red, green and blue: rgbReserved is ignored, and so is COLORREF's upper byte.
bool SameColour(const RGBQUAD& entry, COLORREF colour) noexcept {
  return entry.rgbRed == GetRValue(colour) && entry.rgbGreen == GetGValue(colour) && entry.rgbBlue == GetBValue(colour);
}

// RGBQUAD stores blue, green, red and reserved in that order, the reverse of COLORREF's red-low
// layout, so the channels are taken out one by one.
RGBQUAD Quad(COLORREF colour) noexcept {
  return RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
}

// A bitmap resource where it lies in the module, its lengths checked.
struct DibResource {
  // Points into the locked resource, which stays mapped as long as the module is loaded; nothing
  // here frees it.
  const BYTE* data = nullptr;
  BITMAPINFOHEADER header{};
  size_t tableAt = 0;  // the colour table, after the header (and masks)
  // Offset of the pixel rows from data, and also the number of bytes MappedInfo copies.
  size_t bitsAt = 0;
  // Count of RGBQUADs in the table; it can be nonzero for a 16-, 24- or 32-bit bitmap that carries
  // an optional table.
  uint32_t entries = 0;
  // True for 1, 4 or 8 bits per pixel; only these have their table remapped.
  bool indexed = false;
};

std::optional<DibResource> FindDibResource(UINT id) noexcept {
  HINSTANCE module = ResourceModule();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));  // RT_BITMAP
  if (found == nullptr) return std::nullopt;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const auto* data = static_cast<const BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  // The size check comes first, so the memcpy below never reads past the resource.
  if (data == nullptr || size < sizeof(BITMAPINFOHEADER)) return std::nullopt;
  DibResource dib;
  dib.data = data;
  BITMAPINFOHEADER& header = dib.header;
  std::memcpy(&header, data, sizeof header);
  // A resource is a file of the program, but it is read with the care of
  // one: every length is checked before the bits are handed on.
  if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0 || header.biHeight == 0 ||
      header.biWidth > 4096 || std::abs(header.biHeight) > 4096 || header.biPlanes != 1)
    return std::nullopt;
  dib.indexed = header.biBitCount == 1 || header.biBitCount == 4 || header.biBitCount == 8;
  if (!dib.indexed && header.biBitCount != 16 && header.biBitCount != 24 && header.biBitCount != 32)
    return std::nullopt;
  if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS) return std::nullopt;
  // Indexed depths allow 2^bits entries (16 for 4 bits); direct-colour depths may still carry an
  // optional table of up to 256 entries.
  const uint32_t maxEntries = dib.indexed ? 1u << header.biBitCount : 256u;
  dib.entries = header.biClrUsed != 0 ? header.biClrUsed : (dib.indexed ? maxEntries : 0);
  if (dib.entries > maxEntries) return std::nullopt;
  // Three DWORD masks (12 bytes) follow only a plain BITMAPINFOHEADER; larger header versions hold
  // the masks inside biSize.
  const uint64_t masks = header.biCompression == BI_BITFIELDS && header.biSize == sizeof header ? 12 : 0;
  const uint64_t tableAt = uint64_t{header.biSize} + masks;
  const uint64_t bitsAt = tableAt + uint64_t{dib.entries} * sizeof(RGBQUAD);
  // Rows are padded to whole DWORDs: a 16-pixel row at 4 bits takes (64 + 31) / 32 * 4 = 8 bytes.
  // For a 16 × 15 image at 4 bits, bitsAt = 40 + 16 * 4 = 104, and 104 + 8 * 15 = 224 bytes must
  // fit in size.
  const uint64_t stride = (uint64_t{static_cast<uint32_t>(header.biWidth)} * header.biBitCount + 31) / 32 * 4;
  // At the 4096 limits the 64-bit sums cannot wrap, so an oversized claim fails here instead of
  // overflowing.
  if (bitsAt + stride * static_cast<uint64_t>(std::abs(header.biHeight)) > size) return std::nullopt;
  dib.tableAt = static_cast<size_t>(tableAt);
  dib.bitsAt = static_cast<size_t>(bitsAt);
  return dib;
}

struct ColourMapping {
  COLORREF from;
  int to;  // system colour
};

// The header and colour table of `dib`, the entries of `mapping` replaced by
// the system's colours. Empty when out of memory.
std::vector<BYTE> MappedInfo(const DibResource& dib, const ColourMapping* mapping, size_t count) noexcept {
  std::vector<BYTE> info;
  try {
    // Copies header, masks and colour table, so the table can be rewritten while the resource
    // stays unchanged.
    info.assign(dib.data, dib.data + dib.bitsAt);
  } catch (...) {
    return {};
  }
  if (!dib.indexed) return info;
  auto* table = reinterpret_cast<RGBQUAD*>(info.data() + dib.tableAt);
  // Each table entry takes the first mapping that matches. The break keeps a colour that was just
  // replaced from being matched again by a later mapping.
  for (uint32_t i = 0; i < dib.entries; ++i) {
    for (size_t k = 0; k < count; ++k) {
      if (SameColour(table[i], mapping[k].from)) {
        table[i] = Quad(GetSysColor(mapping[k].to));
        break;
      }
    }
  }
  return info;
}

}  // namespace

unique_hbitmap LoadSysColorBitmap(UINT id) noexcept {
  // GetSysColor is read on every call, so the next bitmap made shows a changed colour scheme.
  static constexpr ColourMapping kToolbar[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                                               {RGB(128, 128, 128), COLOR_BTNSHADOW},
                                               {RGB(192, 192, 192), COLOR_BTNFACE},
                                               {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
  const std::optional<DibResource> dib = FindDibResource(id);
  if (!dib) return {};
  const std::vector<BYTE> info = MappedInfo(*dib, kToolbar, std::size(kToolbar));
  // The screen DC makes the result compatible with the display. CreateDIBitmap takes the header
  // and remapped table from the copy and the pixel rows straight from the resource.
  CClientDC screen(nullptr);
  if (info.empty() || !screen) return {};
  const auto* bitmapInfo = reinterpret_cast<const BITMAPINFO*>(info.data());
  return unique_hbitmap(CreateDIBitmap(screen.get(), &bitmapInfo->bmiHeader, CBM_INIT, dib->data + dib->bitsAt,
                                       bitmapInfo, DIB_RGB_COLORS));
}

bool StretchBitmapResource(HDC dc, UINT id, int x, int y, int width, int height) noexcept {
  // LR_LOADMAP3DCOLORS's mapping.
  static constexpr ColourMapping k3dColours[] = {{RGB(128, 128, 128), COLOR_3DSHADOW},
                                                 {RGB(192, 192, 192), COLOR_3DFACE},
                                                 {RGB(223, 223, 223), COLOR_3DLIGHT}};
  const std::optional<DibResource> dib = FindDibResource(id);
  if (!dib) return false;
  const std::vector<BYTE> info = MappedInfo(*dib, k3dColours, std::size(k3dColours));
  if (info.empty()) return false;
  // A negative biHeight marks a top-down bitmap, but the source rectangle needs the positive row
  // count either way.
  const int sourceHeight = std::abs(static_cast<int>(dib->header.biHeight));
  const int lines = StretchDIBits(dc, x, y, width, height, 0, 0, dib->header.biWidth, sourceHeight,
                                  dib->data + dib->bitsAt, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                  DIB_RGB_COLORS, SRCCOPY);
  // StretchDIBits returns the number of scan lines copied; both 0 and GDI_ERROR mean nothing was
  // drawn.
  return lines != 0 && lines != static_cast<int>(GDI_ERROR);
}
