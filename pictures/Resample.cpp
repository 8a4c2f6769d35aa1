/*
 * Resizes in two passes, each driven by a list that names, for every target column or row, the
 * source pixels and their weights. The lists are computed once per direction and reused for all
 * lines. FastResampling is read at each call and selects the filter together with its support,
 * which must match.
 */
#include "pictures/Resample.h"

#include <cmath>
#include <vector>

bool FastResampling = false;

namespace {

struct TContributor {
  int Source;
  float Weight;
};
using TContributors = std::vector<std::vector<TContributor>>;

float Triangle(float x) {
  const float a = std::fabs(x);
  return a < 1.0f ? 1.0f - a : 0.0f;
}

// At distance 0 the weight is 8/9 and at 1 it is 1/18, so pixels are slightly softened even when
// the size stays the same. Between 1 and 2 the weights are negative.
float Mitchell(float x) {
  const float a = std::fabs(x);
  if (a < 1.0f) return (7.0f * a * a * a - 12.0f * a * a + 16.0f / 3.0f) / 6.0f;
  if (a < 2.0f) return (-(7.0f / 3.0f) * a * a * a + 12.0f * a * a - 20.0f * a + 32.0f / 3.0f) / 6.0f;
  return 0.0f;
}

TContributors Contributors(int sourceSize, int targetSize, float (*filter)(float), float support) {
  const float scale = ResampleScale(sourceSize, targetSize);
  TContributors out(static_cast<std::size_t>(targetSize));
  const bool enlarging = scale >= 1.0f;
  // When reducing, the filter is stretched to cover all source pixels that fall on a target pixel:
  // at scale 0.5 a support of 2 reaches 4 source pixels each way. The weights are multiplied by
  // the scale to keep their sum near 1.
  const float width = enlarging ? support : support / scale;
  for (int k = 0; k < targetSize; ++k) {
    // From 5 to 3 pixels the scale is 0.5 and the centres are 0, 2 and 4, so the outer pixels of
    // both sizes coincide.
    const float centre = static_cast<float>(k) / scale;
    std::vector<TContributor>& list = out[static_cast<std::size_t>(k)];
    list.reserve(static_cast<std::size_t>(2 * width + 1) + 2);
    const int first = static_cast<int>(std::floor(centre - width));
    const int last = static_cast<int>(std::ceil(centre + width));
    for (int j = first; j <= last; ++j) {
      const float weight = enlarging ? filter(centre - static_cast<float>(j))
                                     : filter((centre - static_cast<float>(j)) * scale) * scale;
      if (weight == 0.0f) continue;
      // Left of the picture mirrored, right of it the last pixel.
      const int source = std::min(sourceSize - 1, std::abs(j));
      list.push_back({source, weight});
    }
  }
  return out;
}

// The negative weights can push a sum outside 0..255, so it is clamped before the conversion.
std::uint8_t ToByte(float v) {
  if (v > 255.0f) return 255;
  if (v < 0.0f) return 0;
  return static_cast<std::uint8_t>(std::nearbyint(v));  // halves to even
}

}  // namespace

float ResampleScale(int s, int t) {
  // Avoids dividing by zero for s = 1, and a scale of 0 for t = 1, by which Contributors would
  // divide.
  if (s == 1 || t == 1) return static_cast<float>(t) / static_cast<float>(s);
  return static_cast<float>(t - 1) / static_cast<float>(s - 1);
}

void ResampleBitmap(const TBitmap& source, TBitmap& target) {
  target.SetPixelFormat(24);
  if (source.Empty() || target.Empty()) return;
  TBitmap copy;
  const TBitmap* src = &source;
  if (source.BitCount() != 24) {
    copy = source;
    copy.SetPixelFormat(24);
    src = &copy;
  }
  float (*filter)(float) = FastResampling ? Triangle : Mitchell;
  const float support = FastResampling ? 1.0f : 2.0f;
  const int sw = src->Width(), sh = src->Height(), tw = target.Width(), th = target.Height();

  // Already as wide as the target but still as high as the source; its values are rounded to bytes
  // between the passes.
  TBitmap work(tw, sh, 24);
  const TContributors across = Contributors(sw, tw, filter, support);
  for (int y = 0; y < sh; ++y) {
    const std::uint8_t* in = src->ScanLine(y);
    std::uint8_t* out = work.ScanLine(y);
    for (int x = 0; x < tw; ++x) {
      float sum[3] = {0, 0, 0};
      for (const TContributor& c : across[static_cast<std::size_t>(x)]) {
        const std::uint8_t* p = in + 3 * static_cast<std::size_t>(c.Source);
        for (int i = 0; i < 3; ++i) sum[i] += c.Weight * static_cast<float>(p[i]);
      }
      for (int i = 0; i < 3; ++i) out[3 * static_cast<std::size_t>(x) + static_cast<std::size_t>(i)] = ToByte(sum[i]);
    }
  }
  const TContributors down = Contributors(sh, th, filter, support);
  for (int y = 0; y < th; ++y) {
    std::uint8_t* out = target.ScanLine(y);
    const std::vector<TContributor>& list = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < tw; ++x) {
      float sum[3] = {0, 0, 0};
      for (const TContributor& c : list) {
        const std::uint8_t* p = work.ScanLine(c.Source) + 3 * static_cast<std::size_t>(x);
        for (int i = 0; i < 3; ++i) sum[i] += c.Weight * static_cast<float>(p[i]);
      }
      for (int i = 0; i < 3; ++i) out[3 * static_cast<std::size_t>(x) + static_cast<std::size_t>(i)] = ToByte(sum[i]);
    }
  }
}
