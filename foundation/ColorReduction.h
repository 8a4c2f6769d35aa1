// Colour counting and reduction of bitmaps: the exact reduction of a picture of at most 256
// colours to a palette bitmap of 1, 4 or 8 bits, and the lossy reduction to 2 to 256 colours (a
// popularity palette for few colours, an octree palette with Sierra error diffusion for many),
// plus rotating and lightening.
//
// Colour values are 0x00RRGGBB (the byte order of a 24-bit row read as a little-endian number).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Jpeg.h"
#include "platform/Metafile.h"
#include "platform/ServiceSlot.h"

// ReduceBitmapToPalette stores pictures of 3 to 16 colours with 8 bits per pixel (e-books).
extern bool PaletteOfEightBits;

// Steps of a reduction's progress (rows done; ReduceColors reports up to twice the height) go
// to the registered progress display; the plain one shows nothing.
class IReductionProgress {
 public:
  virtual ~IReductionProgress() = default;
  virtual void Step(std::int32_t /*done*/) {}
};
inline platform::TServiceSlot<IReductionProgress> ReductionProgressSlot{"colour reduction progress",
                                                                       platform::PlainService};

// Adds each distinct colour not yet in the list (rows from the bottom, each from the right);
// stops after a row once the list holds more than 256. A transparent bitmap also gets white.
void CollectBitmapColors(const TBitmap& bitmap, std::vector<std::uint32_t>& colors);
// To 24 bits; with at most 256 colours, to a palette bitmap of the sorted colours (1 bit for 2
// colours, 4 for up to 16, else 8). Transparent pixels become white.
void ReduceBitmapToPalette(TBitmap& bitmap);
// An 8-bit bitmap of the same size with at most 2^(bits + 1) colours (bits 0..7). A picture of
// fewer colours gets a palette padded with black.
std::unique_ptr<TBitmap> ReduceColors(const TBitmap& bitmap, int bits);
// The octree reduction (dithered from 64 colours up).
std::unique_ptr<TBitmap> OctreeReduce(const TBitmap& bitmap, int bits);
std::int32_t ColorDistance(std::uint32_t a, std::uint32_t b);
// Turned 90 degrees counter-clockwise: (x, y) goes to (y, width - 1 - x). Pixels are copied for
// 8 and 24-bit bitmaps; other formats give a blank picture of the new size.
void RotateBitmapCounterClockwise(TBitmap& bitmap);
// To 24 bits, every channel c moved to c + (255 - c) * 7 / 10.
void LightenBitmap(TBitmap& bitmap);

// The octree of OctreeReduce.
class TColorQuantizer {
 public:
  explicit TColorQuantizer(std::int32_t maxColors);
  void AddColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  void ReduceTree();
  std::int32_t LeafCount() const { return leafCount_; }
  std::int32_t MaxColors() const { return maxColors_; }
  // The leaves' average colours in tree order.
  std::vector<std::uint32_t> Palette() const;

 private:
  struct TNode {
    bool IsLeaf = false;
    std::int64_t PixelCount = 0, RedSum = 0, GreenSum = 0, BlueSum = 0;
    std::int32_t Next = -1;
    std::array<std::int32_t, 8> Child{-1, -1, -1, -1, -1, -1, -1, -1};
  };
  std::int32_t NewNode(int level);
  void CollectLeaves(std::int32_t node, std::vector<std::uint32_t>& out) const;
  std::vector<TNode> nodes_;
  std::vector<std::int32_t> free_;
  std::int32_t leafCount_ = 0;
  std::array<std::int32_t, 8> reducible_{-1, -1, -1, -1, -1, -1, -1, -1};
  std::int32_t maxColors_;
};

// Nearest palette entries by the sum of the channel differences, cached per 15-bit colour.
class TColorLookup {
 public:
  explicit TColorLookup(const std::vector<std::uint32_t>& palette);
  // The palette index of the colour; colours of one cell share the first answer.
  std::int32_t Lookup(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  const std::vector<std::uint32_t>& Palette() const { return palette_; }

 private:
  std::vector<std::uint32_t> palette_;
  std::vector<std::int16_t> cache_;
};

// Serpentine Sierra error diffusion over the rows of a picture.
class TDitherer {
 public:
  TDitherer(std::int32_t width, TColorLookup& lookup, bool noDither);
  std::int32_t Dither(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  void NextLine();
  std::int32_t Column() const { return column_; }
  int Direction() const { return direction_; }

 private:
  void Spread(int channel, int at, int d);
  int direction_ = 1;
  std::int32_t column_ = 0;
  std::int32_t width_;
  TColorLookup& lookup_;
  bool noDither_;
  // [row 0 current, 1 next, 2 after][channel]: width + 4 values, index 2 is column 0.
  std::array<std::array<std::vector<std::int32_t>, 3>, 3> errors_;
};

// Conversions of metafiles. The size of a rendering: size when its width is not 0, else the
// metafile's frame in pixels of its reference device; never beyond the canvas pixel limit (a
// larger size is scaled down, keeping its proportions).
platform::TSize MetafileRenderSize(const platform::TMetafile& metafile, platform::TSize size);
// The bitmap gets the size, is filled white, the metafile is played into all of it, and the
// bitmap goes through ReduceBitmapToPalette. False when no canvas can be made.
bool DrawMetafileOnBitmap(const platform::TMetafile& metafile, TBitmap& bitmap, platform::TSize size);
// A new bitmap of the drawn metafile; nullptr on failure.
std::unique_ptr<TBitmap> MetafileToBitmap(const platform::TMetafile& metafile, platform::TSize size);
// The drawn metafile compressed into the JPEG image.
bool MetafileToJpeg(const platform::TMetafile& metafile, TJPEGImage& jpeg, platform::TSize size);
// An enhanced metafile of the bitmap's size that draws the bitmap; a transparent bitmap's
// transparent colour is drawn white.
std::unique_ptr<platform::TMetafile> BitmapToMetafile(const TBitmap& bitmap);

// An off-screen bitmap that painting shares: it grows to the largest size asked for, never
// beyond MaxWidth x MaxHeight (the windows raise those to the largest size they have seen),
// and never shrinks.
class TServiceBitmap {
 public:
  std::int32_t MaxWidth = 0;
  std::int32_t MaxHeight = 0;
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // The memory canvas (nullptr until the first size).
  platform::TCanvas* Canvas() const { return canvas_.get(); }
  // Width := min(max(w, Width), MaxWidth), height likewise; a new canvas when either changed.
  void EnsureSize(std::int32_t w, std::int32_t h);

 private:
  std::unique_ptr<platform::TCanvas> canvas_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

// A device-independent bitmap of a picture painter, with a canvas of its own; 16 and 32 bits
// per pixel are kept as 24.
class TDIBBitmap {
 public:
  explicit TDIBBitmap(int bitCount) { SetBitCount(bitCount); }
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  int BitCount() const { return bitCount_; }
  void SetBitCount(int bitCount) { bitCount_ = bitCount == 16 || bitCount == 32 ? 24 : bitCount; }
  // After Width and Height are set: a new canvas when they differ from the current one's.
  void Resize();
  platform::TCanvas* Canvas() const { return canvas_.get(); }

 private:
  int bitCount_ = 24;
  std::unique_ptr<platform::TCanvas> canvas_;
};
