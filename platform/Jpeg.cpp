#include "platform/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg's error handling ends in a long jump back to the call instead of exit().
// DataEnded records that the compressed data ran out (libjpeg then makes up the rest).
struct TErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  bool DataEnded;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<TErrorManager*>(info->err);
  std::longjmp(manager->Jump, 1);
}
void Silent(j_common_ptr) {}
void NoteWarning(j_common_ptr info, int level) {
  auto* manager = reinterpret_cast<TErrorManager*>(info->err);
  if (level < 0 && (manager->Base.msg_code == JWRN_JPEG_EOF || manager->Base.msg_code == JWRN_HIT_MARKER))
    manager->DataEnded = true;
}

void InstallErrors(TErrorManager& errors) {
  jpeg_std_error(&errors.Base);
  errors.Base.error_exit = ErrorExit;
  errors.Base.output_message = Silent;
  errors.Base.emit_message = NoteWarning;
  errors.DataEnded = false;
}

// Huffman-coded data takes at least one bit for each 8 x 8 block of the first component, so
// a file holds at most this many pixels per byte; a picture declaring more than its data can
// carry is refused before anything is made for it. (Arithmetic coding has no such bound.)
constexpr std::int64_t MaxPixelsPerByte = 8 * 64;

// Reads the header (the size of the picture into width and height) and, when out is given,
// decodes into its rows (the caller sized it from the header). False when unreadable. Only
// plain data here: a long jump must not pass over objects with destructors.
bool Decompress(const std::uint8_t* data, std::size_t size, std::int32_t& width, std::int32_t& height, TBitmap* out,
                std::uint8_t* scratch) {
  jpeg_decompress_struct info;
  TErrorManager errors;
  info.err = &errors.Base;
  InstallErrors(errors);
  if (setjmp(errors.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  width = static_cast<std::int32_t>(info.image_width);
  height = static_cast<std::int32_t>(info.image_height);
  if (!info.arith_code && static_cast<std::int64_t>(width) * height > MaxPixelsPerByte * static_cast<std::int64_t>(size)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  if (out == nullptr || width != out->Width() || height != out->Height()) {
    jpeg_destroy_decompress(&info);
    return out == nullptr;
  }
  jpeg_start_decompress(&info);
  // Once the data of a sequential picture has run out, the rows of the block row being decoded
  // are still taken (its data may have been complete); the rows after it are not made up and
  // stay black. (A progressive picture has read all its data here.)
  const JDIMENSION blockRows = static_cast<JDIMENSION>(8 * info.max_v_samp_factor);
  JDIMENSION lastRow = info.output_height;
  while (info.output_scanline < lastRow) {
    JSAMPROW row = scratch;
    const JDIMENSION y = info.output_scanline;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    if (errors.DataEnded && !info.progressive_mode && lastRow == info.output_height)
      lastRow = std::min(info.output_height, (y / blockRows + 1) * blockRows);
    std::uint8_t* dst = out->ScanLine(static_cast<std::int32_t>(y));
    for (JDIMENSION x = 0; x < info.output_width; ++x) {
      if (cmyk) {  // Adobe files store CMYK inverted
        const std::uint8_t* p = scratch + 4 * x;
        dst[3 * x + 2] = static_cast<std::uint8_t>(p[0] * p[3] / 255);
        dst[3 * x + 1] = static_cast<std::uint8_t>(p[1] * p[3] / 255);
        dst[3 * x + 0] = static_cast<std::uint8_t>(p[2] * p[3] / 255);
      } else {
        const std::uint8_t* p = scratch + 3 * x;
        dst[3 * x + 2] = p[0];
        dst[3 * x + 1] = p[1];
        dst[3 * x + 0] = p[2];
      }
    }
  }
  if (lastRow == info.output_height) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool EncodeRows(const TBitmap& bmp, int quality, unsigned char** buffer, unsigned long* length, std::uint8_t* scratch) {
  jpeg_compress_struct info;
  TErrorManager errors;
  info.err = &errors.Base;
  InstallErrors(errors);
  if (setjmp(errors.Jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, length);
  info.image_width = static_cast<JDIMENSION>(bmp.Width());
  info.image_height = static_cast<JDIMENSION>(bmp.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const std::uint8_t* src = bmp.ScanLine(static_cast<std::int32_t>(info.next_scanline));
    for (std::int32_t x = 0; x < bmp.Width(); ++x) {
      scratch[3 * x] = src[3 * x + 2];
      scratch[3 * x + 1] = src[3 * x + 1];
      scratch[3 * x + 2] = src[3 * x];
    }
    JSAMPROW row = scratch;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(const void* data, std::size_t size, TBitmap& out) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::int32_t w = 0, h = 0;
  if (bytes == nullptr || size == 0 || !Decompress(bytes, size, w, h, nullptr, nullptr) || !IsValidPictureSize(w, h))
    return false;
  TBitmap bmp(w, h, 24);
  std::vector<std::uint8_t> scratch(4 * static_cast<std::size_t>(w));
  if (!Decompress(bytes, size, w, h, &bmp, scratch.data())) return false;
  out = std::move(bmp);
  return true;
}

bool EncodeJpeg(const TBitmap& bitmap, int quality, std::vector<std::uint8_t>& out) {
  if (bitmap.Empty()) return false;
  TBitmap copy;
  const TBitmap* bmp = &bitmap;
  if (bitmap.BitCount() != 24) {
    copy = bitmap;
    copy.SetPixelFormat(24);
    bmp = &copy;
  }
  std::vector<std::uint8_t> scratch(3 * static_cast<std::size_t>(bmp->Width()));
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  const bool ok = EncodeRows(*bmp, quality, &buffer, &length, scratch.data());
  if (ok) out.assign(buffer, buffer + length);
  std::free(buffer);
  return ok;
}

bool TJPEGImage::LoadFromMemory(const void* data, std::size_t size) {
  data_.clear();
  bitmap_.reset();
  width_ = height_ = 0;
  std::int32_t w = 0, h = 0;
  if (data == nullptr || size == 0 || !Decompress(static_cast<const std::uint8_t*>(data), size, w, h, nullptr, nullptr) ||
      !IsValidPictureSize(w, h))
    return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  data_.assign(bytes, bytes + size);
  width_ = w;
  height_ = h;
  return true;
}

bool TJPEGImage::Assign(const TBitmap& bitmap) {
  std::vector<std::uint8_t> out;
  if (!EncodeJpeg(bitmap, CompressionQuality, out)) return false;
  data_ = std::move(out);
  width_ = bitmap.Width();
  height_ = bitmap.Height();
  bitmap_.reset();
  return true;
}

const TBitmap* TJPEGImage::GetBitmap() {
  if (bitmap_) return bitmap_.get();
  auto bmp = std::make_unique<TBitmap>();
  if (data_.empty() || !DecodeJpeg(data_.data(), data_.size(), *bmp)) return nullptr;
  bitmap_ = std::move(bmp);
  return bitmap_.get();
}
