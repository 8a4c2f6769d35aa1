// The metafile player's inside, shared by playing onto a canvas and by recording another
// metafile: records are interpreted into drawing calls in device coordinates on a target.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/Metafile.h"

namespace platform {

struct TMetaPen {
  TPenStyle Style = TPenStyle::Solid;
  int Width = 1;  // device pixels
  TColorRef Color = 0;
};
struct TMetaBrush {
  bool Null = false;
  TColorRef Color = 0xFFFFFF;
};

// What playing draws on: device coordinates of the destination.
class IMetafileTarget {
 public:
  virtual ~IMetafileTarget() = default;
  virtual void FillPolygons(const std::vector<std::vector<TPoint>>& polygons, TFillMode mode, const TMetaBrush& brush) = 0;
  virtual void StrokePolyline(const std::vector<TPoint>& points, const TMetaPen& pen) = 0;
  // Text at a reference point with the alignment; lf.Height is in device pixels.
  virtual void Text(TPoint at, const WideString& text, const TLogFont& lf, TColorRef color, bool opaque,
                    TColorRef background, unsigned align) = 0;
  // rop: the raster operation (SRCCOPY 0x00CC0020, SRCAND 0x008800C6, SRCPAINT 0x00EE0086,
  // SRCINVERT 0x00660046; others draw as SRCCOPY).
  virtual void Bitmap(const TRect& dst, const TBitmap& bitmap, std::uint32_t rop) = 0;
  // The clip rectangle in device coordinates; nullopt: none.
  virtual void Clip(const std::optional<TRect>& clip) = 0;
};

// Plays the metafile into rect (device coordinates of the target).
void PlayMetafile(const TMetafile& metafile, const std::vector<std::uint8_t>& bits, bool wmf, std::size_t wmfStart,
                  const TRect& bounds, const TRect& rect, IMetafileTarget& target);

}  // namespace platform
