#include "menu_pictures.h"

#include "dc.h"

namespace {

// The structure as Windows 95 and NT 4 know it (later systems accept it too).
constexpr UINT kNonClientMetricsSize = 340;
static_assert(sizeof(NONCLIENTMETRICSA) == kNonClientMetricsSize, "the 340-byte NONCLIENTMETRICSA");

// PSDPxax: the pattern where the source is black, the destination where it
// is white.
constexpr DWORD kPatternWhereBlack = 0x00B8074A;

}  // namespace

unique_hfont CreateMenuFont() noexcept {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = kNonClientMetricsSize;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0)) return {};
  return unique_hfont(CreateFontIndirectA(&metrics.lfMenuFont));
}

int MenuAverageCharWidth() noexcept {
  CClientDC screen(nullptr);
  if (!screen) return 0;
  unique_hfont font = CreateMenuFont();
  CSelectObject selected(screen.get(), font.get());
  TEXTMETRICA metrics{};
  if (!GetTextMetricsA(screen.get(), &metrics)) return 0;
  return metrics.tmAveCharWidth;
}

void DrawEmbossedImage(HDC dc, HIMAGELIST images, int index, int x, int y, int width, int height) noexcept {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  unique_hbrush faceBrush(CreateSolidBrush(face));
  unique_hbrush highlightBrush(CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT)));
  unique_hbrush shadowBrush(CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)));
  unique_memory_dc colourDc(CreateCompatibleDC(dc));
  unique_hbitmap colour(CreateCompatibleBitmap(dc, width, height));
  unique_memory_dc maskDc(CreateCompatibleDC(dc));
  unique_hbitmap mask(CreateBitmap(width, height, 1, 1, nullptr));
  if (!faceBrush || !highlightBrush || !shadowBrush || !colourDc || !colour || !maskDc || !mask) return;

  CSelectObject colourSelected(colourDc.get(), colour.get());
  CSelectObject maskSelected(maskDc.get(), mask.get());
  // The picture as it is shown, its transparent pixels in button face.
  RECT all{0, 0, width, height};
  FillRect(colourDc.get(), &all, faceBrush.get());
  ImageList_Draw(images, index, colourDc.get(), 0, 0, ILD_TRANSPARENT);
  // Mask: white where the colour is the source's background colour, so
  // button face and button highlight are the background, the rest the shape.
  SetBkColor(colourDc.get(), face);
  BitBlt(maskDc.get(), 0, 0, width, height, colourDc.get(), 0, 0, SRCCOPY);
  SetBkColor(colourDc.get(), GetSysColor(COLOR_BTNHIGHLIGHT));
  BitBlt(maskDc.get(), 0, 0, width, height, colourDc.get(), 0, 0, SRCPAINT);

  CSavedDC saved(dc);
  RECT area{x, y, x + width, y + height};
  FillRect(dc, &area, faceBrush.get());
  // A monochrome source reaches a colour destination as text colour (0
  // bits) and background colour (1 bits): black shape, white background.
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  {
    CSelectObject brush(dc, highlightBrush.get());
    BitBlt(dc, x + 1, y + 1, width, height, maskDc.get(), 0, 0, kPatternWhereBlack);
  }
  {
    CSelectObject brush(dc, shadowBrush.get());
    BitBlt(dc, x, y, width, height, maskDc.get(), 0, 0, kPatternWhereBlack);
  }
}
