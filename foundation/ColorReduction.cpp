/*
 * Turns pictures into palette bitmaps, either exactly when their colours fit or by choosing a
 * palette and mapping each pixel to an entry. ReduceColors counts colours for small palettes and
 * hands larger ones, or pictures with too many colours, to OctreeReduce. That feeds the pixels to
 * a TColorQuantizer, whose leaves become the palette, and then maps them through a TDitherer that
 * asks a TColorLookup for indexes, so the palette must be complete before those two are built.
 * Metafiles are drawn on a memory canvas and go through the exact reduction.
 */
#include "foundation/ColorReduction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "platform/BitmapCanvas.h"
#include "platform/MetafileWriter.h"

bool PaletteOfEightBits = false;

namespace {

void Step(std::int32_t done) { ReductionProgressSlot.Get().Step(done); }

std::uint32_t Rgb24(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0]; }

// A 24-bit copy of the bitmap, or the bitmap itself when it is one.
const TBitmap& As24(const TBitmap& bitmap, TBitmap& scratch) {
  // The result may refer to scratch, so scratch must outlive it. The caller's bitmap is not
  // changed.
  if (bitmap.BitCount() == 24) return bitmap;
  scratch = bitmap;
  scratch.SetPixelFormat(24);
  return scratch;
}

// Entries keep the vector's order, so an index into the vector can be written straight into a row
// as a pixel. Filling the pixels is left to the caller.
std::unique_ptr<TBitmap> PaletteBitmap(const TBitmap& source, const std::vector<std::uint32_t>& palette) {
  auto out = std::make_unique<TBitmap>();
  out->SetPixelFormat(8);
  out->Palette.clear();
  for (std::uint32_t c : palette) out->Palette.push_back(TRGBQuad::FromColor(c));
  out->SetSize(source.Width(), source.Height());
  return out;
}

}  // namespace


// The sum of the three channel differences, 0 to 765; the top byte is ignored. 0x102030 and
// 0x112233 are 1 + 2 + 3 = 6 apart.
std::int32_t ColorDistance(std::uint32_t a, std::uint32_t b) {
  return std::abs(static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF)) +
         std::abs(static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF)) +
         std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
}

void CollectBitmapColors(const TBitmap& bitmap, std::vector<std::uint32_t>& colors) {
  // Seeded with the colours already listed, so one list can gather the colours of several bitmaps
  // without duplicates.
  std::unordered_set<std::uint32_t> seen(colors.begin(), colors.end());
  // The limit is tested between rows, so one row can carry the list well past 257 entries. Callers
  // must test for more than 256, not for an exact count.
  for (std::int32_t y = bitmap.Height() - 1; y >= 0 && colors.size() <= 256; --y) {
    for (std::int32_t x = bitmap.Width() - 1; x >= 0; --x) {
      const std::uint32_t c = bitmap.PixelColor(x, y);
      if (seen.insert(c).second) colors.push_back(c);
    }
  }
  // ReduceBitmapToPalette turns transparent pixels white and needs to find white in the list. This
  // entry can raise a count of 256 to 257, and the picture then stays at 24 bits.
  if (bitmap.Transparent && seen.count(0xFFFFFF) == 0) colors.push_back(0xFFFFFF);
}

void ReduceBitmapToPalette(TBitmap& bitmap) {
  // Comes first because the rows are read below as three bytes per pixel. The bitmap keeps this
  // format when it is empty or has too many colours.
  bitmap.SetPixelFormat(24);
  std::vector<std::uint32_t> colors;
  CollectBitmapColors(bitmap, colors);
  if (colors.size() > 256 || bitmap.Empty()) return;
  std::sort(colors.begin(), colors.end());
  // Pads the list to 17 colours so that the bit count below becomes 8 instead of 4. Fillers are
  // the smallest values not yet present, inserted in place to keep the list sorted and free of
  // duplicates: {0, 5, 9} grows to 0 through 16.
  if (PaletteOfEightBits && colors.size() >= 3 && colors.size() <= 16) {
    for (std::uint32_t filler = 0; colors.size() < 17; ++filler)
      if (!std::binary_search(colors.begin(), colors.end(), filler)) colors.insert(std::lower_bound(colors.begin(), colors.end(), filler), filler);
  }
  const int bits = colors.size() <= 2 ? 1 : colors.size() <= 16 ? 4 : 8;
  TBitmap out;
  out.SetPixelFormat(bits);
  out.Palette.clear();
  for (std::uint32_t c : colors) out.Palette.push_back(TRGBQuad::FromColor(c));
  // Fills the palette up to its full size: 5 colours take 4 bits, so 11 default entries follow
  // them.
  out.Palette.resize(std::size_t{1} << bits);
  out.SetSize(bitmap.Width(), bitmap.Height());
  const std::uint32_t transparent = bitmap.TransparentColor & 0xFFFFFF;
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
      std::uint32_t c = Rgb24(row + 3 * static_cast<std::size_t>(x));
      if (bitmap.Transparent && c == transparent) c = 0xFFFFFF;
      // Finds the colour itself, not just a neighbour: with at most 256 colours listed, the
      // collecting scan skipped no row. The position in the sorted list is the palette index.
      const auto index = std::lower_bound(colors.begin(), colors.end(), c) - colors.begin();
      out.SetPixelValue(x, y, static_cast<std::uint32_t>(index));
    }
  }
  bitmap = std::move(out);
}

std::unique_ptr<TBitmap> ReduceColors(const TBitmap& bitmap, int bits) {
  bits = std::clamp(bits, 0, 7);
  if (bits >= 4) return OctreeReduce(bitmap, bits);
  TBitmap scratch;
  const TBitmap& src = As24(bitmap, scratch);
  // Only 2, 4, 8 or 16 colours get this far.
  const std::size_t k = std::size_t{1} << (bits + 1);
  // Popularity: 256 short sorted lists, chosen by the blue byte.
  std::array<std::vector<std::pair<std::uint32_t, std::int64_t>>, 256> lists;
  for (std::int32_t y = src.Height() - 1; y >= 0; --y) {
    const std::uint8_t* row = src.ScanLine(y);
    for (std::int32_t x = src.Width() - 1; x >= 0; --x) {
      const std::uint32_t c = Rgb24(row + 3 * static_cast<std::size_t>(x));
      auto& list = lists[c & 0xFF];
      auto it = std::lower_bound(list.begin(), list.end(), c, [](const auto& e, std::uint32_t v) { return e.first < v; });
      if (it != list.end() && it->first == c) {
        ++it->second;
      } else {
        // Counts start at 0, so each is one less than the number of pixels; the ranking is
        // unaffected.
        list.insert(it, {c, 0});
        // The limit keeps the sorted insertions short. The fallback starts again from the original
        // bitmap, so its progress steps restart at 1.
        if (list.size() > 256) return OctreeReduce(bitmap, bits);
      }
    }
    Step(src.Height() - y);
  }
  std::vector<std::pair<std::uint32_t, std::int64_t>> all;
  for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
  // Stable, so equally frequent colours keep the order of the lists: by blue byte, then by value.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::uint32_t> palette;
  for (std::size_t i = 0; i < std::min(k, all.size()); ++i) palette.push_back(all[i].first);
  palette.resize(k, 0);  // fewer colours than asked: the rest is black
  // Two colours always means black and white, however rare they are in the picture.
  if (bits == 0) palette[0] = 0, palette[1] = 0xFFFFFF;
  auto out = PaletteBitmap(src, palette);
  for (std::int32_t y = 0; y < src.Height(); ++y) {
    const std::uint8_t* row = src.ScanLine(y);
    std::uint8_t* dst = out->ScanLine(y);
    for (std::int32_t x = 0; x < src.Width(); ++x) {
      const std::uint32_t c = Rgb24(row + 3 * static_cast<std::size_t>(x));
      // Searches from the last entry down and replaces only on a smaller distance, so the higher
      // index wins a tie. With white followed by three black entries, a black pixel gets index 3.
      std::size_t best = k - 1;
      std::int32_t bestDistance = ColorDistance(c, palette[best]);
      for (std::size_t i = k - 1; i-- > 0;) {
        const std::int32_t d = ColorDistance(c, palette[i]);
        if (d < bestDistance) bestDistance = d, best = i;
      }
      dst[x] = static_cast<std::uint8_t>(best);
    }
    Step(src.Height() + y + 1);
  }
  return out;
}

std::unique_ptr<TBitmap> OctreeReduce(const TBitmap& bitmap, int bits) {
  bits = std::clamp(bits, 0, 7);
  TBitmap scratch;
  const TBitmap& src = As24(bitmap, scratch);
  const std::int32_t k = 1 << (bits + 1);
  std::vector<std::uint32_t> palette;
  if (bits == 0) {
    palette = {0, 0xFFFFFF};
  } else {
    TColorQuantizer quantizer(k);
    for (std::int32_t y = src.Height() - 1; y >= 0; --y) {
      const std::uint8_t* row = src.ScanLine(y);
      for (std::int32_t x = 0; x < src.Width(); ++x) {
        const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        // The tree is cut back after every pixel, so it never grows far beyond k leaves. Folding a
        // node with a single child leaves the count unchanged, which is why the reduction is
        // repeated in a loop.
        quantizer.AddColor(p[2], p[1], p[0]);
        while (quantizer.LeafCount() > k) quantizer.ReduceTree();
      }
    }
    palette = quantizer.Palette();
  }
  // The tree holds at most k leaves by now, so this only pads with black.
  palette.resize(static_cast<std::size_t>(k), 0);
  auto out = PaletteBitmap(src, palette);
  TColorLookup lookup(palette);
  TDitherer ditherer(src.Width(), lookup, bits < 5);
  for (std::int32_t y = 0; y < src.Height(); ++y) {
    const std::uint8_t* row = src.ScanLine(y);
    std::uint8_t* dst = out->ScanLine(y);
    for (std::int32_t n = 0; n < src.Width(); ++n) {
      // Read before Dither, which moves the column on. n merely counts pixels, since every second
      // row runs from right to left.
      const std::int32_t x = ditherer.Column();
      const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      dst[x] = static_cast<std::uint8_t>(ditherer.Dither(p[2], p[1], p[0]));
    }
    Step(y + 1);
    ditherer.NextLine();
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

TColorQuantizer::TColorQuantizer(std::int32_t maxColors) : maxColors_(maxColors) { NewNode(0); }

// Returns an index, not a pointer, because nodes_ may move its elements as it grows. A node at
// level 8 is a leaf at once; one above it goes to the head of its level's reducible list. The
// constructor's call makes the root, which is therefore index 0.
std::int32_t TColorQuantizer::NewNode(int level) {
  std::int32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
    // A recycled slot still holds the sums and leaf flag of its former node.
    nodes_[static_cast<std::size_t>(index)] = TNode{};
  } else {
    index = static_cast<std::int32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  TNode& node = nodes_[static_cast<std::size_t>(index)];
  if (level == 8) {
    node.IsLeaf = true;
    ++leafCount_;
  } else {
    node.Next = reducible_[static_cast<std::size_t>(level)];
    reducible_[static_cast<std::size_t>(level)] = index;
  }
  return index;
}

// Walks down from the root, using one bit of each channel per level from the highest, and adds the
// colour to the leaf it reaches. Level 8 nodes are leaves, so the shift never passes 7. For (200,
// 100, 50) the top bits 1, 0, 0 choose child 4, and the next bits 1, 1, 0 choose child 6.
void TColorQuantizer::AddColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::int32_t node = 0;
  for (int level = 0;; ++level) {
    if (nodes_[static_cast<std::size_t>(node)].IsLeaf) {
      TNode& n = nodes_[static_cast<std::size_t>(node)];
      ++n.PixelCount;
      n.RedSum += r, n.GreenSum += g, n.BlueSum += b;
      return;
    }
    const int m = 0x80 >> level, s = 7 - level;
    const int child = ((r & m) >> s) << 2 | ((g & m) >> s) << 1 | ((b & m) >> s);
    std::int32_t next = nodes_[static_cast<std::size_t>(node)].Child[static_cast<std::size_t>(child)];
    if (next < 0) {
      next = NewNode(level + 1);
      // Indexes nodes_ afresh, because NewNode may have reallocated it.
      nodes_[static_cast<std::size_t>(node)].Child[static_cast<std::size_t>(child)] = next;
    }
    node = next;
  }
}

// Folds the children of one node into it and makes it a leaf. The node comes from the deepest
// level that still has an inner node, so all its children are leaves and their sums are complete;
// within a level the newest node goes first.
void TColorQuantizer::ReduceTree() {
  int level = 7;
  while (level > 0 && reducible_[static_cast<std::size_t>(level)] < 0) --level;
  const std::int32_t index = reducible_[static_cast<std::size_t>(level)];
  if (index < 0) return;
  TNode& node = nodes_[static_cast<std::size_t>(index)];
  reducible_[static_cast<std::size_t>(level)] = node.Next;
  int children = 0;
  for (std::int32_t& c : node.Child) {
    if (c < 0) continue;
    const TNode& child = nodes_[static_cast<std::size_t>(c)];
    node.PixelCount += child.PixelCount;
    node.RedSum += child.RedSum, node.GreenSum += child.GreenSum, node.BlueSum += child.BlueSum;
    free_.push_back(c);
    c = -1;
    ++children;
  }
  node.IsLeaf = true;
  // The children vanish and the node itself becomes a leaf: five children lower the count by 4, a
  // single one by 0.
  leafCount_ -= children - 1;
}

// Averages are truncated: a red sum of 301 over 2 pixels gives 150. Recursion goes at most eight
// levels below the root. A root without children adds nothing, so an empty picture yields an empty
// palette.
void TColorQuantizer::CollectLeaves(std::int32_t index, std::vector<std::uint32_t>& out) const {
  const TNode& node = nodes_[static_cast<std::size_t>(index)];
  if (node.IsLeaf) {
    if (node.PixelCount == 0) {
      out.push_back(0);
    } else {
      out.push_back(static_cast<std::uint32_t>(node.RedSum / node.PixelCount) << 16 |
                    static_cast<std::uint32_t>(node.GreenSum / node.PixelCount) << 8 |
                    static_cast<std::uint32_t>(node.BlueSum / node.PixelCount));
    }
    return;
  }
  for (std::int32_t c : node.Child)
    if (c >= 0) CollectLeaves(c, out);
}

std::vector<std::uint32_t> TColorQuantizer::Palette() const {
  std::vector<std::uint32_t> out;
  CollectLeaves(0, out);
  return out;
}

// One cell for each combination of the top five bits of the channels, 32 * 32 * 32 = 32768, with
// -1 for not yet known. Palette colours claim their own cells in advance; when two share a cell
// the earlier index holds it, and even the later colour then gets that index.
TColorLookup::TColorLookup(const std::vector<std::uint32_t>& palette) : palette_(palette), cache_(32768, -1) {
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const std::uint32_t c = palette_[i];
    const std::size_t cell = ((c & 0xFF) >> 3) << 10 | (((c >> 8) & 0xFF) >> 3) << 5 | (((c >> 16) & 0xFF) >> 3);
    if (cache_[cell] < 0) cache_[cell] = static_cast<std::int16_t>(i);
  }
}

std::int32_t TColorLookup::Lookup(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::size_t cell = static_cast<std::size_t>(b >> 3) << 10 | static_cast<std::size_t>(g >> 3) << 5 | static_cast<std::size_t>(r >> 3);
  if (cache_[cell] < 0) {
    const std::uint32_t c = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
    // The starting distance is above the largest possible 765, so the first entry is taken at
    // once. Ties keep the lower index.
    std::int32_t best = 0, bestDistance = 1 << 30;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      const std::int32_t d = ColorDistance(c, palette_[i]);
      if (d < bestDistance) bestDistance = d, best = static_cast<std::int32_t>(i);
    }
    cache_[cell] = static_cast<std::int16_t>(best);
  }
  return cache_[cell];
}

// Without dithering the error rows stay empty and must not be touched. Otherwise the four extra
// values give two spare places at each end, so Spread can reach two columns past the edge without
// a bounds check. The lookup is held by reference and must outlive this object.
TDitherer::TDitherer(std::int32_t width, TColorLookup& lookup, bool noDither)
    : width_(width), lookup_(lookup), noDither_(noDither) {
  if (!noDither_)
    for (auto& row : errors_)
      for (auto& channel : row) channel.assign(static_cast<std::size_t>(width) + 4, 0);
}

// Errors are stored times 32, the sum of the weights: 8 for this row, 17 for the next and 7 for
// the one after. Multiplying by direction_ mirrors the pattern on rows that run leftwards, so
// errors in the current row reach only pixels still to come.
void TDitherer::Spread(int channel, int at, int d) {
  static constexpr int Current[2] = {5, 3};
  static constexpr int Next[5] = {2, 4, 5, 4, 2};
  static constexpr int After[3] = {2, 3, 2};
  auto add = [&](int row, int offset, int weight) {
    errors_[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)][static_cast<std::size_t>(at + 2 + offset * direction_)] += weight * d;
  };
  add(0, 1, Current[0]);
  add(0, 2, Current[1]);
  for (int i = -2; i <= 2; ++i) add(1, i, Next[i + 2]);
  for (int i = -1; i <= 1; ++i) add(2, i, After[i + 1]);
}

std::int32_t TDitherer::Dither(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::int32_t index;
  if (noDither_) {
    index = lookup_.Lookup(r, g, b);
  } else {
    int v[3] = {r, g, b};
    for (int c = 0; c < 3; ++c) {
      const int e = errors_[0][static_cast<std::size_t>(c)][static_cast<std::size_t>(column_ + 2)];
      // Adding 16 rounds before the scale of 32 is removed: 50 gives 66 / 32 = 2, while -50 gives
      // -34 / 32 = -1, as the division truncates towards zero. The clamp keeps the value within a
      // byte for the lookup.
      v[c] = std::clamp(v[c] + (e + 16) / 32, 0, 255);
    }
    index = lookup_.Lookup(static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2]));
    const std::uint32_t p = lookup_.Palette()[static_cast<std::size_t>(index)];
    const int pv[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    for (int c = 0; c < 3; ++c) Spread(c, column_, v[c] - pv[c]);
  }
  // After the last pixel of a row this lies outside the picture, so NextLine must run before the
  // next Dither.
  column_ += direction_;
  return index;
}

void TDitherer::NextLine() {
  direction_ = -direction_;
  column_ = direction_ > 0 ? 0 : width_ - 1;
  if (noDither_) return;
  for (auto& channel : errors_[0]) std::fill(channel.begin(), channel.end(), 0);
  std::swap(errors_[0], errors_[1]);  // next becomes current
  std::swap(errors_[1], errors_[2]);  // after becomes next, the cleared row after next
}

void RotateBitmapCounterClockwise(TBitmap& bitmap) {
  const std::int32_t w = bitmap.Width(), h = bitmap.Height();
  TBitmap out;
  out.SetPixelFormat(bitmap.BitCount());
  // Pixel values of an 8-bit bitmap are copied as indexes, so they need the same palette. In a
  // bitmap 4 wide, the top right pixel (3, 0) lands at (0, 0).
  out.Palette = bitmap.Palette;
  out.SetSize(h, w);
  if (bitmap.BitCount() == 8 || bitmap.BitCount() == 24)
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x) out.SetPixelValue(y, w - 1 - x, bitmap.PixelValue(x, y));
  bitmap = std::move(out);
}

void LightenBitmap(TBitmap& bitmap) {
  bitmap.SetPixelFormat(24);
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    // Works on bytes, as all channels are treated alike, and stops before any row padding. 0
    // becomes 178, 100 becomes 208 and 255 stays.
    for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(bitmap.Width()); ++i) row[i] = static_cast<std::uint8_t>(row[i] + (255 - row[i]) * 7 / 10);
  }
}

// ---------------------------------------------------------------------------------------------
// Metafiles and bitmaps

platform::TSize MetafileRenderSize(const platform::TMetafile& metafile, platform::TSize size) {
  // Held in 64 bits so that the product of two int sides cannot overflow. A height given with
  // width 0 is ignored.
  std::int64_t w = size.cx, h = size.cy;
  if (w == 0) {
    const platform::TSize px = metafile.PixelSize();
    w = px.cx, h = px.cy;
  }
  w = std::max<std::int64_t>(w, 1), h = std::max<std::int64_t>(h, 1);
  const std::int64_t limit = std::min<std::int64_t>(MaxPicturePixels, platform::kMaxCanvasPixels);
  if (w * h > limit || w > limit || h > limit) {
    // The square root shares the reduction between both sides: with a limit of 1000000, 4000 x
    // 1000 gets f = 0.5 and becomes 2000 x 500. Dividing the limit by w below keeps the area
    // within it even when w was raised to 1.
    const double f = std::sqrt(static_cast<double>(limit) / (static_cast<double>(w) * static_cast<double>(h)));
    w = std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(w) * f), 1, limit);
    h = std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(h) * f), 1, limit / w);
  }
  return platform::TSize{static_cast<int>(w), static_cast<int>(h)};
}

bool DrawMetafileOnBitmap(const platform::TMetafile& metafile, TBitmap& bitmap, platform::TSize size) {
  const platform::TSize s = MetafileRenderSize(metafile, size);
  std::unique_ptr<platform::TCanvas> canvas = platform::CreateMemoryCanvas(s.cx, s.cy);
  if (!canvas || canvas->Width() != s.cx || canvas->Height() != s.cy) return false;
  // A metafile need not paint its whole area; the rest must show as white.
  canvas->FillSolidRect(TRect{0, 0, s.cx, s.cy}, 0xFFFFFF);
  metafile.Play(*canvas, TRect{0, 0, s.cx, s.cy});
  TBitmap out;
  if (!platform::CanvasToBitmap(*canvas, out)) return false;
  ReduceBitmapToPalette(out);
  // Assigned only at the end, so a failure leaves the caller's bitmap as it was.
  bitmap = std::move(out);
  return true;
}

std::unique_ptr<TBitmap> MetafileToBitmap(const platform::TMetafile& metafile, platform::TSize size) {
  auto out = std::make_unique<TBitmap>();
  if (!DrawMetafileOnBitmap(metafile, *out, size)) return nullptr;
  return out;
}

bool MetafileToJpeg(const platform::TMetafile& metafile, TJPEGImage& jpeg, platform::TSize size) {
  TBitmap bmp;
  // The JPEG image is not touched when the drawing fails.
  return DrawMetafileOnBitmap(metafile, bmp, size) && jpeg.Assign(bmp);
}

std::unique_ptr<platform::TMetafile> BitmapToMetafile(const TBitmap& bitmap) {
  if (bitmap.Empty()) return nullptr;
  TBitmap copy = bitmap;
  // At 24 bits the pixel values are colours, not palette indexes, and can be compared with the
  // transparent colour. Only the copy is changed.
  copy.SetPixelFormat(24);
  if (bitmap.Transparent) {
    const std::uint32_t transparent = bitmap.TransparentColor & 0xFFFFFF;
    for (std::int32_t y = 0; y < copy.Height(); ++y)
      for (std::int32_t x = 0; x < copy.Width(); ++x)
        if (copy.PixelValue(x, y) == transparent) copy.SetPixelValue(x, y, 0xFFFFFF);
  }
  platform::TEmfWriter writer(copy.Width(), copy.Height());
  writer.StretchDib(TRect{0, 0, copy.Width(), copy.Height()}, copy);
  return writer.Finish();
}

// ---------------------------------------------------------------------------------------------
// Off-screen bitmaps

void TServiceBitmap::EnsureSize(std::int32_t w, std::int32_t h) {
  // The cap is applied last: width 800, cap 1024 and a request for 1200 give 1024. While both caps
  // are 0 the sizes stay 0 and no canvas is made.
  const std::int32_t newWidth = std::min(std::max(w, width_), MaxWidth);
  const std::int32_t newHeight = std::min(std::max(h, height_), MaxHeight);
  if (newWidth == width_ && newHeight == height_) return;
  // The old canvas goes away with its picture, so pointers taken from Canvas() earlier become
  // invalid.
  canvas_ = platform::CreateMemoryCanvas(newWidth, newHeight);
  width_ = newWidth;
  height_ = newHeight;
}

void TDIBBitmap::Resize() {
  // A canvas of the right size is kept with its contents; otherwise a new one replaces it, and
  // negative sizes count as 0.
  if (canvas_ && canvas_->Width() == Width && canvas_->Height() == Height) return;
  canvas_ = platform::CreateMemoryCanvas(std::max(0, Width), std::max(0, Height));
}
