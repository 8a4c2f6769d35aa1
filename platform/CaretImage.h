// The shape of a system caret as a one-bit image: set pixels invert the screen, clear ones leave
// it. An upright caret is a solid bar; the italic caret is a slanted bar drawn in steps.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Canvas.h"

namespace platform {

class TCaretImage {
 public:
  TCaretImage() = default;
  // All clear; sides below 0 count as 0, above kMaxCaretSide as that.
  TCaretImage(int width, int height);
  static constexpr int kMaxCaretSide = 1024;

  // Every pixel set.
  static TCaretImage Solid(int width, int height);
  // The italic caret: with Steps = height / 4 rounded up, the width is Steps + 1; for n = 0 ..
  // Steps - 1 the bar width x 4 pixels at x = n, y = height - 4n - 4 is set (1 pixel wide below
  // 16 pixels of height, else 2): one pixel to the right for every 4 pixels upwards.
  static TCaretImage Italic(int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Get(int x, int y) const;
  void Set(int x, int y, bool on);
  // Sets the pixels of a rectangle (clipped to the image).
  void Fill(const TRect& r);
  bool IsSolid() const;
  // The set pixels as a region with its top-left corner at (0, 0).
  TRegion Region() const;
  friend bool operator==(const TCaretImage&, const TCaretImage&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;  // bytes a row; bit 7 of a byte is its leftmost pixel
  std::vector<std::uint8_t> bits_;
};

}  // namespace platform
