/*
 * Reads the base image in groups of two luma rows sharing one row of each chroma at half width,
 * and converts every pixel to RGB.
 */
#include "pictures/PhotoCd.h"

#include <algorithm>
#include <cmath>

std::uint32_t PhotoCdColor(int y, int c1, int c2) {
  // Chroma 156 and 137 are neutral: with them, y = 100 gives 141 in all three components.
  const double l = 1.407488 * y, a = c1 - 156, b = c2 - 137;
  auto clamp = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
  return clamp(l + 1.3230336 * b) << 16 | clamp(l - 0.3954176 * a - 0.67392 * b) << 8 | clamp(l + 2.0360448 * a);
}

bool TPCDImage::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
  if (size <= PhotoCdBaseOffset) return false;
  const bool landscape = (data[72] & 0x3F) == 8;
  TBitmap bmp(landscape ? 768 : 512, landscape ? 512 : 768, 24);
  auto at = [&](std::size_t i) -> int { return i < size ? data[i] : 0; };
  for (int g = 0; g < 256; ++g) {
    // A group is 2 * 768 luma bytes plus 384 and 384 chroma bytes, so 2304.
    const std::size_t group = PhotoCdBaseOffset + static_cast<std::size_t>(g) * 3 * 768;
    if (group >= size) break;
    for (int x = 0; x < 768; ++x) {
      const int c1 = at(group + 1536 + static_cast<std::size_t>(x / 2)), c2 = at(group + 1536 + 384 + static_cast<std::size_t>(x / 2));
      for (int k = 0; k < 2; ++k) {
        const std::uint32_t rgb = PhotoCdColor(at(group + static_cast<std::size_t>(k) * 768 + static_cast<std::size_t>(x)), c1, c2);
        if (landscape) bmp.SetPixelColor(x, 2 * g + k, rgb);
        else bmp.SetPixelColor(2 * g + k, 767 - x, rgb);
      }
    }
  }
  static_cast<TBitmap&>(*this) = std::move(bmp);
  return true;
}
