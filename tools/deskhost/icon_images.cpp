/*
 * Draws the icon images for the list view. For each of kIconImageCount shapes it fills a 32-pixel
 * bitmap with the key colour, draws an outlined coloured shape over it, and adds it to an image
 * list masked on that colour. Selection puts back the DC's previous object at scope end, so
 * bitmaps and brushes are no longer selected when they are freed.
 */
#include "icon_images.h"

namespace {

constexpr int kSize = 32;
// Drawn as the background and masked out: shows as the desktop behind.
constexpr COLORREF kTransparent = RGB(255, 0, 255);

// Puts back what a DC held before, so the bitmap can be deleted after.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) noexcept : m_dc(dc), m_old(SelectObject(dc, object)) {}
  ~Selection() { SelectObject(m_dc, m_old); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

// shape indexes kColours, so it must be below kIconImageCount; in range, anything past 4 draws the
// pie. Every shape is inset from the edges so its outline stays inside the bitmap.
void DrawShape(HDC dc, int shape) {
  static const COLORREF kColours[kIconImageCount] = {RGB(200, 40, 40),  RGB(40, 160, 60),  RGB(40, 80, 200),
                                                     RGB(230, 190, 30), RGB(150, 60, 170), RGB(30, 170, 180)};
  // Declared before the Selections, so it is destroyed after they have put the old brush back.
  unique_hbrush brush(CreateSolidBrush(kColours[shape]));
  Selection pen(dc, GetStockObject(BLACK_PEN));
  Selection fill(dc, brush.get());
  switch (shape) {
    case 0:
      Ellipse(dc, 2, 2, kSize - 2, kSize - 2);
      break;
    case 1:
      Rectangle(dc, 3, 3, kSize - 3, kSize - 3);
      break;
    case 2: {
      const POINT triangle[] = {{kSize / 2, 2}, {kSize - 2, kSize - 3}, {2, kSize - 3}};
      Polygon(dc, triangle, 3);
      break;
    }
    case 3: {
      const POINT diamond[] = {{kSize / 2, 1}, {kSize - 2, kSize / 2}, {kSize / 2, kSize - 2}, {1, kSize / 2}};
      Polygon(dc, diamond, 4);
      break;
    }
    case 4:
      RoundRect(dc, 2, 6, kSize - 2, kSize - 6, 12, 12);
      break;
    default:
      Pie(dc, 2, 2, kSize - 2, kSize - 2, kSize / 2, 2, kSize - 2, kSize / 2);
      break;
  }
}

}  // namespace

unique_himagelist CreateIconImages() {
  // 32-by-32 images with 24-bit colour and a mask, room for every shape, and no growth.
  unique_himagelist images(ImageList_Create(kSize, kSize, ILC_COLOR24 | ILC_MASK, kIconImageCount, 0));
  unique_screen_dc screen(GetDC(nullptr));
  unique_memory_dc dc(CreateCompatibleDC(screen.get()));
  // Any failure returns an empty list, which the host reports. The handles already made free
  // themselves.
  if (!images || !screen || !dc) return {};
  for (int shape = 0; shape < kIconImageCount; ++shape) {
    unique_hbitmap bitmap(CreateCompatibleBitmap(screen.get(), kSize, kSize));
    if (!bitmap) return {};
    {
      Selection drawing(dc.get(), bitmap.get());
      unique_hbrush background(CreateSolidBrush(kTransparent));
      const RECT all = {0, 0, kSize, kSize};
      FillRect(dc.get(), &all, background.get());
      DrawShape(dc.get(), shape);
    }
    // A negative index means the image list refused the image.
    if (ImageList_AddMasked(images.get(), bitmap.get(), kTransparent) < 0) return {};
  }
  return images;
}
