// Metafiles: enhanced metafiles (EMF) and Windows metafiles (WMF, also with the placeable
// header), read record by record with every size and count checked against the data, played
// onto a canvas, and written: TEmfWriter records EMF, TWmfWriter records WMF, and ConvertEmfToWmf
// plays an EMF into a WMF recorder.
//
// The player does what document pictures use: mapping modes with window and viewport extents
// and origins, world transforms, save and restore, pens, brushes, fonts, lines, polylines,
// polygons, rectangles, rounded rectangles, ellipses, arcs, Béziers, paths (filled and
// stroked), text, clipping rectangles, and device-independent bitmaps; other records are
// skipped. A damaged record ends the playing; what was drawn stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Core.h"

namespace platform {

// The METAFILEPICT of Windows metafile data: mapping mode (8 anisotropic) and extents (0.01 mm
// for the anisotropic and isotropic modes).
struct TMetafilePict {
  std::int32_t MappingMode = 8;
  std::int32_t XExt = 0;
  std::int32_t YExt = 0;
};

class TMetafile {
 public:
  // nullptr when the bytes do not start with a header of that kind.
  static std::unique_ptr<TMetafile> FromEmf(const void* data, std::size_t size);
  static std::unique_ptr<TMetafile> FromWmf(const void* data, std::size_t size, const TMetafilePict& pict = {});
  // Either kind, recognised by its header.
  static std::unique_ptr<TMetafile> FromBytes(const void* data, std::size_t size);

  bool IsWmf() const { return wmf_; }
  const std::vector<std::uint8_t>& Bits() const { return bits_; }
  // The picture's frame in 0.01 mm.
  TRect Frame() const { return frame_; }
  // The frame in pixels of the reference device (each side at least 1).
  TSize PixelSize() const;
  // The logical bounds the records draw in (EMF: the bounds in device units of the reference
  // device; WMF: the window or the placeable header's box).
  TRect Bounds() const { return bounds_; }
  std::int32_t RecordCount() const { return records_; }

  // Plays the records into rect of the canvas (logical coordinates).
  void Play(TCanvas& canvas, const TRect& rect) const;

 private:
  std::vector<std::uint8_t> bits_;
  bool wmf_ = false;
  TRect frame_;
  TRect bounds_;
  TSize devicePixels_{1024, 768};
  TSize deviceMillimeters_{320, 240};
  std::int32_t records_ = 0;
  TMetafilePict pict_;
  std::size_t wmfStart_ = 0;  // after a placeable header
};

// Pixel limit of every rendering of a metafile.
inline bool IsValidRenderSize(std::int64_t w, std::int64_t h) { return IsValidPictureSize(w, h); }

}  // namespace platform
