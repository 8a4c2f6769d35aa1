// Bitmaps on canvases: drawing a TBitmap stretched into a rectangle of a canvas (nearest pixel,
// as StretchBlt), and reading a canvas's pixels into a 24-bit bitmap. A canvas backend may
// register a fast way for its own canvases; the general way goes pixel by pixel.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace platform {

class IBitmapCanvasBridge {
 public:
  virtual ~IBitmapCanvasBridge() = default;
  // False when the canvas is not one of the backend's (plain: no canvas is).
  virtual bool Draw(TCanvas& /*canvas*/, const TRect& /*dst*/, const TBitmap& /*bitmap*/) { return false; }
  virtual bool Read(const TCanvas& /*canvas*/, TBitmap& /*out*/) { return false; }
};
inline TServiceSlot<IBitmapCanvasBridge> BitmapCanvasBridgeSlot{"bitmap canvas bridge", PlainService};

// Draws the bitmap into dst (logical coordinates, exclusive edges), within the clip.
void DrawBitmap(TCanvas& canvas, const TRect& dst, const TBitmap& bitmap);
// The canvas's pixels as a 24-bit bitmap of its size; false when it keeps none.
bool CanvasToBitmap(const TCanvas& canvas, TBitmap& out);

}  // namespace platform
