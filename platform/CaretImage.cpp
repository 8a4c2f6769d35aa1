#include "platform/CaretImage.h"

#include <algorithm>

namespace platform {

TCaretImage::TCaretImage(int width, int height)
    : width_(std::clamp(width, 0, kMaxCaretSide)), height_(std::clamp(height, 0, kMaxCaretSide)) {
  stride_ = (width_ + 7) / 8;
  bits_.assign(std::size_t(stride_) * std::size_t(height_), 0);
}

TCaretImage TCaretImage::Solid(int width, int height) {
  TCaretImage image(width, height);
  image.Fill(TRect{0, 0, image.width_, image.height_});
  return image;
}

TCaretImage TCaretImage::Italic(int height) {
  const int h = std::clamp(height, 0, kMaxCaretSide);
  const int steps = (h + 3) / 4;
  const int bar = h < 16 ? 1 : 2;
  TCaretImage image(steps + 1, h);
  for (int n = 0; n < steps; ++n) {
    const int y = h - 4 * n - 4;
    image.Fill(TRect{n, y, n + bar, y + 4});
  }
  return image;
}

bool TCaretImage::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return (bits_[std::size_t(y) * std::size_t(stride_) + std::size_t(x / 8)] & (0x80 >> (x % 8))) != 0;
}

void TCaretImage::Set(int x, int y, bool on) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t& byte = bits_[std::size_t(y) * std::size_t(stride_) + std::size_t(x / 8)];
  const std::uint8_t mask = std::uint8_t(0x80 >> (x % 8));
  byte = on ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}

void TCaretImage::Fill(const TRect& r) {
  const int left = std::max(r.left, 0), right = std::min(r.right, width_);
  const int top = std::max(r.top, 0), bottom = std::min(r.bottom, height_);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) Set(x, y, true);
}

bool TCaretImage::IsSolid() const {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (!Get(x, y)) return false;
  return true;
}

TRegion TCaretImage::Region() const {
  TRegion region;
  for (int y = 0; y < height_; ++y) {
    int x = 0;
    while (x < width_) {
      if (!Get(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width_ && Get(x, y)) ++x;
      region = TRegion::Combine(region, TRegion(TRect{start, y, x, y + 1}), TRegionOp::Or);
    }
  }
  return region;
}

}  // namespace platform
