// TJPEGImage: a JPEG picture kept as its compressed bytes, decoded to a 24-bit bitmap on demand
// (libjpeg). Assigning a bitmap compresses it at CompressionQuality. Damaged data never ends the
// program: libjpeg's errors come back as a failed call, and pictures beyond MaxPicturePixels or
// beyond what their data could carry are refused; rows after the end of the data stay black.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"

class TJPEGImage {
 public:
  // The quality of compression, 1..100.
  int CompressionQuality = 70;

  // Takes the bytes of a JPEG file; false (and empty) when its header cannot be read or the
  // picture is too large.
  bool LoadFromMemory(const void* data, std::size_t size);
  // Compresses the bitmap (any depth). False when compression fails.
  bool Assign(const TBitmap& bitmap);

  bool Empty() const { return data_.empty(); }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  const std::vector<std::uint8_t>& Data() const { return data_; }

  // The decoded picture (24 bits), made on first use; nullptr when the data cannot be decoded.
  // Rows the data does not reach stay as libjpeg leaves them.
  const TBitmap* GetBitmap();
  // Frees the decoded picture (kept compressed).
  void DropBitmap() { bitmap_.reset(); }
  bool HasBitmap() const { return bitmap_ != nullptr; }

 private:
  std::vector<std::uint8_t> data_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::unique_ptr<TBitmap> bitmap_;
};

// Decodes JPEG bytes into a 24-bit bitmap; false on damaged or too large pictures.
bool DecodeJpeg(const void* data, std::size_t size, TBitmap& out);
// Compresses a bitmap at the quality; false on failure.
bool EncodeJpeg(const TBitmap& bitmap, int quality, std::vector<std::uint8_t>& out);
