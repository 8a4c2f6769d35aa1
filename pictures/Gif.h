// GIF pictures: every frame of a file is read with its colour table, position, interlace flag
// and the extensions in front of it; frames are decoded into palette bitmaps when first asked
// for (frame 0 at once). Written are GIF87a files of every frame, true-colour frames reduced to
// 256 colours; the first frame's table is the global one. Transparency, delays and comments of a
// read file are not written.
//
// Damaged files are refused (the load returns false): a wrong signature, an unknown extension,
// a short descriptor or colour table, a first frame whose data ends inside the codes, a frame
// beyond the pixel limit or larger than its data could ever fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

struct TGifColorTable {
  std::int32_t Count = 0;  // 0: none; else 2, 4, ... 256
  std::vector<TRGBQuad> Colors = std::vector<TRGBQuad>(256);
};

// An extension read in front of an image.
struct TGifExtension {
  std::uint8_t Kind = 0;  // 0 graphic control, 1 plain text, 2 application, 3 comment
  std::vector<std::uint8_t> Fixed;
  std::vector<std::vector<std::uint8_t>> Blocks;
};

// The image data of a frame as stored in the file (code size byte and sub-blocks).
struct TGifItem {
  std::vector<std::uint8_t> Data;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint8_t Packed = 0;
  std::uint8_t ColorBits = 0;
  TGifColorTable Table;
};

struct TGifData {
  std::uint8_t GlobalBits = 1;
  TGifColorTable Global;
};

class TGIFImage;

class TGIFFrame {
 public:
  std::shared_ptr<TGifItem> Item = std::make_shared<TGifItem>();
  std::vector<TGifExtension> Extensions;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  bool Interlaced = false;
  bool HasLocalTable = false;
  // The frame's bitmap, decoded when needed; nullptr when the data cannot be decoded.
  const TBitmap* Bitmap();
  bool HasBitmap() const { return bitmap_ != nullptr && !bitmap_->Empty(); }
  void SetBitmap(const TBitmap& bitmap);
  // Decodes the data into the bitmap; false when it ends inside the codes.
  bool Decode();

 private:
  friend class TGIFImage;
  std::unique_ptr<TBitmap> bitmap_;
};

class TGIFImage {
 public:
  TGIFImage() = default;
  TGIFImage(const TGIFImage& other) { Assign(other); }
  TGIFImage& operator=(const TGIFImage& other) {
    if (this != &other) Assign(other);
    return *this;
  }

  // Reads a GIF file; false when refused (the image is then empty).
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size);
  // The image as a GIF file; empty when it cannot be written.
  std::vector<std::uint8_t> SaveToMemory();

  void Clear();
  void Assign(const TGIFImage& other);
  // A copy of the bitmap as a new frame, made current; its index.
  std::int32_t AddFrame(const TBitmap& bitmap);

  std::int32_t FrameCount() const { return static_cast<std::int32_t>(frames_.size()); }
  TGIFFrame& Frame(std::int32_t index) { return *frames_[static_cast<std::size_t>(index)]; }
  std::int32_t CurrentIndex = -1;
  // The current frame's bitmap (frame 0 for an index out of range); nullptr when empty.
  const TBitmap* GetBitmap();
  std::int32_t Width();
  std::int32_t Height();
  bool Empty() const;
  std::int32_t ScreenWidth() const { return screenWidth_; }
  std::int32_t ScreenHeight() const { return screenHeight_; }
  const TGifData& Global() const { return *global_; }
  bool Transparent = true;

 private:
  bool EncodeFrame(TGIFFrame& frame);
  std::shared_ptr<TGifData> global_ = std::make_shared<TGifData>();
  std::vector<std::unique_ptr<TGIFFrame>> frames_;
  std::int32_t screenWidth_ = 0;
  std::int32_t screenHeight_ = 0;
};

// Whether the bytes start like a GIF file ("GIF", any case).
bool IsGifSignature(const std::uint8_t* data, std::size_t size);
