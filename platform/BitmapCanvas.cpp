/*
 * Copies pictures between TBitmap and canvases in both directions, asking the registered bridge
 * first and going pixel by pixel when it declines.
 */
#include "platform/BitmapCanvas.h"

namespace platform {

namespace {

// Red sits in the high byte of rgb but the low byte of a COLORREF, so 0x112233 becomes 0x332211.
TColorRef ToColorRef(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
}  // namespace

void DrawBitmap(TCanvas& canvas, const TRect& dst, const TBitmap& bitmap) {
  if (bitmap.Empty() || dst.right <= dst.left || dst.bottom <= dst.top) return;
  if (BitmapCanvasBridgeSlot.Get().Draw(canvas, dst, bitmap)) return;
  const TRect clip = canvas.ClipBox();
  const int w = dst.right - dst.left, h = dst.bottom - dst.top;
  for (int y = std::max(dst.top, clip.top); y < std::min(dst.bottom, clip.bottom); ++y) {
    // Source rows count from dst.top, not from the clip, so a clipped redraw picks the same
    // pixels; 2 rows drawn over 4 give 0, 0, 1, 1.
    const auto sy = static_cast<std::int32_t>(static_cast<std::int64_t>(y - dst.top) * bitmap.Height() / h);
    for (int x = std::max(dst.left, clip.left); x < std::min(dst.right, clip.right); ++x) {
      const auto sx = static_cast<std::int32_t>(static_cast<std::int64_t>(x - dst.left) * bitmap.Width() / w);
      canvas.SetPixel(x, y, ToColorRef(bitmap.PixelColor(sx, sy)));
    }
  }
}

bool CanvasToBitmap(const TCanvas& canvas, TBitmap& out) {
  if (BitmapCanvasBridgeSlot.Get().Read(canvas, out)) return true;
  const int w = canvas.Width(), h = canvas.Height();
  if (!IsValidPictureSize(w, h)) return false;
  TBitmap bmp(w, h, 24);
  const TPoint origin = canvas.Origin();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // GetPixel takes logical coordinates, so the origin is subtracted to reach device pixel (x,
      // y).
      const TColorRef c = canvas.GetPixel(x - origin.x, y - origin.y);
      // One unreadable pixel, such as one outside the clip, fails the whole read; here out is
      // still untouched.
      if (c == CLR_INVALID) return false;
      bmp.SetPixelValue(x, y, static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8 | static_cast<std::uint32_t>(GetBValue(c)));
    }
  out = std::move(bmp);
  return true;
}

}  // namespace platform
