// Writing metafiles: TEmfWriter records an enhanced metafile, TWmfWriter a Windows metafile;
// ConvertEmfToWmf plays an enhanced metafile into a Windows metafile recorder (the pictures of
// RTF's \wmetafile8).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Metafile.h"

namespace platform {

class TEmfWriter {
 public:
  // A metafile of width x height device pixels at 96 dpi.
  TEmfWriter(std::int32_t width, std::int32_t height);
  // Draws the bitmap stretched into the rectangle.
  void StretchDib(const TRect& dst, const TBitmap& bitmap);
  void Rectangle(const TRect& r, TColorRef fill, TColorRef pen);
  void Polyline(const std::vector<TPoint>& points, TColorRef pen, int width);
  // The metafile; the writer is spent.
  std::unique_ptr<TMetafile> Finish();

 private:
  void Record(std::uint32_t type, const std::vector<std::uint8_t>& body);
  std::vector<std::uint8_t> bits_;
  std::int32_t width_, height_;
  std::uint32_t records_ = 0;
  std::uint32_t handles_ = 1;
};

// The metafile as a Windows metafile (MM_ANISOTROPIC, window of the picture's bounds); pict
// receives the mapping mode and the extents in 0.01 mm. nullptr when it cannot be converted.
std::unique_ptr<TMetafile> ConvertEmfToWmf(const TMetafile& emf, TMetafilePict& pict);

}  // namespace platform
