/*
 * Turns GIF data into frames and back, keeping each frame's picture in compressed form until
 * someone asks for it. Loading fills an item per frame with its colour table and data blocks as
 * they stood in the file, and Bitmap() unpacks them on first use. In the other direction SetBitmap
 * leaves the item empty, which is the sign for SaveToMemory to have EncodeFrame build one. Items
 * and the global table are held through shared pointers that Assign hands to another image, so
 * code here installs a new object where it would otherwise change a shared one.
 */
#include "pictures/Gif.h"

#include <algorithm>
#include <cstring>

#include "foundation/ColorReduction.h"
#include "pictures/Lzw.h"

namespace {

// A bounded cursor over bytes owned by the caller. The position never passes the size, so Left()
// cannot wrap below zero; every method that moves it has to keep this.
class TReader {
 public:
  TReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  std::size_t Left() const { return size_ - pos_; }
  bool Byte(std::uint8_t& b) {
    if (pos_ >= size_) return false;
    b = data_[pos_++];
    return true;
  }
  bool Bytes(std::uint8_t* out, std::size_t n) {
    // A short read fails as a whole: nothing is copied and the position stays where it was.
    if (Left() < n) return false;
    if (n > 0) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  const std::uint8_t* Here() const { return data_ + pos_; }
  void Skip(std::size_t n) { pos_ += std::min(n, Left()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The count may be at most 256, which fills the 768-byte buffer. Colors gets 256 entries whatever
// the count, so that any byte can index it; entries past the count are black. The file stores red,
// green, blue, while the quad starts with blue.
bool ReadTable(TReader& in, std::int32_t count, TGifColorTable& table) {
  std::uint8_t rgb[768];
  if (!in.Bytes(rgb, static_cast<std::size_t>(count) * 3)) return false;
  table.Count = count;
  table.Colors.assign(256, TRGBQuad{});
  for (std::int32_t i = 0; i < count; ++i) table.Colors[static_cast<std::size_t>(i)] = TRGBQuad{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
  return true;
}

void ReadBlocks(TReader& in, std::vector<std::vector<std::uint8_t>>& blocks) {
  std::uint8_t n = 0;
  while (in.Byte(n) && n > 0) {
    // A last block that claims more bytes than remain is kept with what there is.
    const std::size_t take = std::min<std::size_t>(n, in.Left());
    blocks.emplace_back(in.Here(), in.Here() + take);
    in.Skip(take);
  }
}

bool ReadExtension(TReader& in, TGifExtension& ext) {
  std::uint8_t label = 0;
  if (!in.Byte(label)) return false;
  // The fixed part includes its leading size byte, so fields start at index 1. For 0xF9 the 6
  // bytes are size, flags, two of delay, the transparent index and the closing zero, which is why
  // no blocks are read after it. A comment (0xFE) has no fixed part, just blocks.
  std::size_t fixed = 0;
  switch (label) {
    case 0xF9: ext.Kind = 0; fixed = 6; break;
    case 0x01: ext.Kind = 1; fixed = 13; break;
    case 0xFF: ext.Kind = 2; fixed = 12; break;
    case 0xFE: ext.Kind = 3; break;
    default: return false;
  }
  ext.Fixed.resize(fixed);
  if (!in.Bytes(ext.Fixed.data(), fixed)) return false;
  if (label != 0xF9) ReadBlocks(in, ext.Blocks);
  return true;
}

// Exact powers from 2 to 256 give their exponent (16 gives 4); any other count gives 0, which
// callers that write a table treat as failure.
int ExponentOf(std::int32_t count) {
  for (int b = 1; b <= 8; ++b)
    if (count == 1 << b) return b;
  return 0;
}

// Rounds up where ExponentOf refuses: 5 colours need 3 bits. The result stays within 1 to 8.
int BitsFor(std::int32_t count) {
  int b = 1;
  while ((1 << b) < count && b < 8) ++b;
  return b;
}

// Whether a frame of this size could be filled by this much image data: one 12-bit code never
// stands for more than 4096 pixels, and the table needs 4096 codes to reach that length.
bool PlausibleSize(std::int64_t w, std::int64_t h, std::size_t dataBytes) {
  // The size is checked before the product is formed. With 1000 data bytes the limit is 4,096,000
  // + 16,777,216 pixels.
  if (!IsValidPictureSize(w, h)) return false;
  return w * h <= static_cast<std::int64_t>(dataBytes) * 4096 + 4096 * 4096;
}

}  // namespace

bool IsGifSignature(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return false;
  // Setting bit 0x20 folds the letters to lower case, and the version digits are not looked at.
  return (data[0] | 0x20) == 'g' && (data[1] | 0x20) == 'i' && (data[2] | 0x20) == 'f';
}

// The frame keeps ownership of the result. A failed decode is not remembered, so each later call
// tries again.
const TBitmap* TGIFFrame::Bitmap() {
  if (HasBitmap()) return bitmap_.get();
  if (!Item->Data.empty() && Decode()) return bitmap_.get();
  return nullptr;
}

void TGIFFrame::SetBitmap(const TBitmap& bitmap) {
  bitmap_ = std::make_unique<TBitmap>(bitmap);
  // A new item, not a cleared one, because the old one may be shared with another image. Its empty
  // data makes the next save encode this bitmap.
  Item = std::make_shared<TGifItem>();
}

bool TGIFFrame::Decode() {
  const TGifItem& item = *Item;
  const int bits = item.ColorBits;
  int bpp;
  if (bits == 1) bpp = 1;
  else if (bits >= 2 && bits <= 4) bpp = 4;
  else if (bits >= 5 && bits <= 8) bpp = 8;
  else return false;
  if (!PlausibleSize(item.Width, item.Height, item.Data.size())) return false;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(bpp);
  // Indexes the colour table does not cover show as mid grey. With 3 colour bits the bitmap has 4
  // bits a pixel and 16 palette entries: 8 from the table, 8 grey.
  bitmap->Palette.assign(static_cast<std::size_t>(1) << bpp, TRGBQuad{128, 128, 128, 0});
  for (std::int32_t i = 0; i < std::min<std::int32_t>(item.Table.Count, 1 << bpp); ++i)
    bitmap->Palette[static_cast<std::size_t>(i)] = item.Table.Colors[static_cast<std::size_t>(i)];
  bitmap->SetSize(item.Width, item.Height);
  if (!GifLzwDecode(item.Data.data(), item.Data.size(), bits, Interlaced, *bitmap)) return false;
  // The member is replaced after decoding has succeeded, so a failure leaves the frame as it was.
  bitmap_ = std::move(bitmap);
  return true;
}

void TGIFImage::Clear() {
  // The old global data may still belong to an image made by Assign, so it is let go, not emptied.
  global_ = std::make_shared<TGifData>();
  frames_.clear();
  CurrentIndex = -1;
  screenWidth_ = screenHeight_ = 0;
}

void TGIFImage::Assign(const TGIFImage& other) {
  // Compressed items and the global table are shared with the other image, while decoded bitmaps
  // are copied below.
  global_ = other.global_;
  frames_.clear();
  for (const auto& f : other.frames_) {
    auto frame = std::make_unique<TGIFFrame>();
    frame->Item = f->Item;
    frame->Extensions = f->Extensions;
    frame->Left = f->Left;
    frame->Top = f->Top;
    frame->Interlaced = f->Interlaced;
    frame->HasLocalTable = f->HasLocalTable;
    if (f->bitmap_) frame->bitmap_ = std::make_unique<TBitmap>(*f->bitmap_);
    frames_.push_back(std::move(frame));
  }
  screenWidth_ = other.screenWidth_;
  screenHeight_ = other.screenHeight_;
  CurrentIndex = other.CurrentIndex;
  Transparent = other.Transparent;
}

std::int32_t TGIFImage::AddFrame(const TBitmap& bitmap) {
  auto frame = std::make_unique<TGIFFrame>();
  frame->SetBitmap(bitmap);
  // Provisional: EncodeFrame decides at save time whether the table becomes the global one.
  frame->HasLocalTable = true;
  screenWidth_ = std::max(screenWidth_, bitmap.Width());
  screenHeight_ = std::max(screenHeight_, bitmap.Height());
  frames_.push_back(std::move(frame));
  CurrentIndex = FrameCount() - 1;
  return CurrentIndex;
}

const TBitmap* TGIFImage::GetBitmap() {
  if (frames_.empty()) return nullptr;
  // An index out of range falls back to the first frame here, whereas Width and Height answer 0
  // for it.
  const std::int32_t index = CurrentIndex >= 0 && CurrentIndex < FrameCount() ? CurrentIndex : 0;
  return frames_[static_cast<std::size_t>(index)]->Bitmap();
}

std::int32_t TGIFImage::Width() {
  if (CurrentIndex < 0 || CurrentIndex >= FrameCount()) return 0;
  // Asking for the size may decode the frame, and a frame that cannot be decoded has width 0.
  const TBitmap* b = frames_[static_cast<std::size_t>(CurrentIndex)]->Bitmap();
  return b ? b->Width() : 0;
}

std::int32_t TGIFImage::Height() {
  if (CurrentIndex < 0 || CurrentIndex >= FrameCount()) return 0;
  const TBitmap* b = frames_[static_cast<std::size_t>(CurrentIndex)]->Bitmap();
  return b ? b->Height() : 0;
}

bool TGIFImage::Empty() const {
  if (frames_.empty()) return true;
  const TGIFFrame& f = *frames_[static_cast<std::size_t>(std::max(CurrentIndex, 0))];
  // Answered without decoding, so data that later fails to decode still counts as content.
  return !f.HasBitmap() && f.Item->Data.empty();
}

bool TGIFImage::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
  Clear();
  TReader in(data, size);
  std::uint8_t head[13];
  if (!in.Bytes(head, 13) || !IsGifSignature(head, 3)) return false;
  screenWidth_ = U16(head + 6);
  screenHeight_ = U16(head + 8);
  const std::uint8_t packed = head[10];
  // The low three bits hold the exponent less one: a packed byte of 0xF7 has the table flag set
  // and 7 + 1 = 8 bits, hence 256 colours.
  global_->GlobalBits = static_cast<std::uint8_t>((packed & 7) + 1);
  if ((packed & 0x80) != 0 && !ReadTable(in, 1 << ((packed & 7) + 1), global_->Global)) {
    Clear();
    return false;
  }
  // Extensions come before the image they apply to, so they wait here until the next frame takes
  // them.
  std::vector<TGifExtension> pending;
  std::uint8_t b = 0;
  // Data that ends early is handled like a trailer, which keeps the frames read so far.
  if (!in.Byte(b)) b = ';';
  while (b != 0 && b != ';') {
    while (b == '!') {
      TGifExtension ext;
      if (!ReadExtension(in, ext)) {
        Clear();
        return false;
      }
      pending.push_back(std::move(ext));
      if (!in.Byte(b)) b = ';';
    }
    if (b != ',') break;
    auto frame = std::make_unique<TGIFFrame>();
    TGifItem& item = *frame->Item;
    // The default for frames that use the global table; a local table below overrides it.
    if (global_->Global.Count > 0) item.ColorBits = static_cast<std::uint8_t>(ExponentOf(global_->Global.Count));
    frame->Extensions = std::move(pending);
    pending.clear();
    std::uint8_t desc[9];
    if (!in.Bytes(desc, 9)) {
      Clear();
      return false;
    }
    frame->Left = U16(desc);
    frame->Top = U16(desc + 2);
    item.Width = U16(desc + 4);
    item.Height = U16(desc + 6);
    item.Packed = desc[8];
    frame->Interlaced = (desc[8] & 0x40) != 0;
    if ((desc[8] & 0x80) != 0) {
      item.ColorBits = static_cast<std::uint8_t>((desc[8] & 7) + 1);
      frame->HasLocalTable = true;
      if (!ReadTable(in, 1 << item.ColorBits, item.Table)) {
        Clear();
        return false;
      }
    } else {
      item.Table = global_->Global;
    }
    std::uint8_t codeSize = 0;
    if (!in.Byte(codeSize)) {
      Clear();
      return false;
    }
    // Data keeps the file's own layout: the code size, then each block behind its length byte, up
    // to the zero that ends them. Decode passes it on whole and SaveToMemory copies it out
    // unchanged.
    item.Data.push_back(codeSize);
    std::uint8_t n = 0;
    while (in.Byte(n)) {
      if (in.Left() < n) break;
      item.Data.push_back(n);
      if (n == 0) break;
      item.Data.insert(item.Data.end(), in.Here(), in.Here() + n);
      in.Skip(n);
    }
    // A zero dimension in the frame takes that of the screen.
    if (item.Width == 0) item.Width = screenWidth_;
    if (item.Height == 0) item.Height = screenHeight_;
    // The first graphic control with its transparency flag set paints its transparent colour
    // white. This alters the frame's own copy of the table, and must come before decoding, which
    // copies the table into the palette.
    for (const TGifExtension& ext : frame->Extensions) {
      if (ext.Kind != 0 || ext.Fixed.size() < 5 || (ext.Fixed[1] & 1) == 0) continue;
      if (ext.Fixed[4] < item.Table.Count) item.Table.Colors[ext.Fixed[4]] = TRGBQuad{255, 255, 255, 0};
      break;
    }
    frames_.push_back(std::move(frame));
    if (in.AtEnd()) {
      b = ';';
    } else {
      // Zero bytes between blocks are skipped. Any other unexpected byte ends the loop, and the
      // frames already read are kept.
      in.Byte(b);
      while (b == 0 && !in.AtEnd()) in.Byte(b);
      if (b != '!' && b != ',' && b != ';') b = 0;
    }
  }
  if (!frames_.empty()) {
    CurrentIndex = 0;
    // The first frame is decoded at once so that unusable picture data fails the load; later
    // frames wait until their bitmap is asked for.
    if (!frames_[0]->Decode()) {
      Clear();
      return false;
    }
  }
  return true;
}

bool TGIFImage::EncodeFrame(TGIFFrame& frame) {
  if (!frame.bitmap_ || frame.bitmap_->Empty()) return false;
  TBitmap& source = *frame.bitmap_;
  std::unique_ptr<TBitmap> reduced;
  const TBitmap* paletteImage = &source;
  // Other depths are reduced to a palette image first, since the table and the encoder need
  // indexed pixels.
  if (source.BitCount() != 1 && source.BitCount() != 4 && source.BitCount() != 8) {
    reduced = PopularityReduce(source);
    if (!reduced) return false;
    paletteImage = reduced.get();
  }
  // Colours are counted on a 24-bit copy. The table size starts as the smallest power of two that
  // holds them, or 256 when there are more than 128.
  TBitmap colours24(source);
  colours24.SetPixelFormat(24);
  std::vector<std::uint32_t> colors;
  CollectBitmapColors(colours24, colors);
  const std::size_t n = colors.size();
  std::int32_t count = 256;
  for (std::int32_t c = 2; c <= 128; c *= 2) {
    if (n >= 1 && n <= static_cast<std::size_t>(c)) {
      count = c;
      break;
    }
  }
  // The table reaches every palette index the pixels use, and no further than the palette.
  std::uint32_t highest = 0;
  // Few colours may still sit at high indexes: three colours at 0, 1 and 200 start with a count of
  // 4, which is doubled up to 256 so that index 200 has an entry.
  if (!reduced) {
    for (std::int32_t y = 0; y < paletteImage->Height(); ++y)
      for (std::int32_t x = 0; x < paletteImage->Width(); ++x) highest = std::max(highest, paletteImage->PixelValue(x, y));
  }
  while (static_cast<std::uint32_t>(count) <= highest && count < 256) count *= 2;
  count = std::min<std::int32_t>(count, 1 << paletteImage->BitCount());
  if (count < 2) count = 2;
  auto item = std::make_shared<TGifItem>();
  item->Table.Count = count;
  item->Table.Colors.assign(256, TRGBQuad{});
  for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < paletteImage->Palette.size(); ++i)
    item->Table.Colors[static_cast<std::size_t>(i)] = paletteImage->Palette[static_cast<std::size_t>(i)];
  GifLzwEncode(*paletteImage, item->Data);
  item->ColorBits = static_cast<std::uint8_t>(BitsFor(count));
  item->Width = paletteImage->Width();
  item->Height = paletteImage->Height();
  // The first table encoded becomes the global one if there is none. It goes into a copy of the
  // global data, because an image made by Assign may hold the same object.
  if (global_->Global.Count == 0) {
    auto global = std::make_shared<TGifData>(*global_);
    global->Global = item->Table;
    global->GlobalBits = item->ColorBits;
    global_ = global;
    frame.HasLocalTable = false;
  } else {
    frame.HasLocalTable = true;
  }
  frame.Item = item;
  screenWidth_ = std::max(screenWidth_, frame.Left + item->Width);
  screenHeight_ = std::max(screenHeight_, frame.Top + item->Height);
  return true;
}

namespace {

// Low byte first, so 300 is written as 0x2C, 0x01. Bits above the lowest 16 are dropped.
void PutU16(std::vector<std::uint8_t>& out, std::int32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutTable(std::vector<std::uint8_t>& out, const TGifColorTable& table) {
  for (std::int32_t i = 0; i < table.Count; ++i) {
    const TRGBQuad& q = table.Colors[static_cast<std::size_t>(i)];
    out.push_back(q.Red);
    out.push_back(q.Green);
    out.push_back(q.Blue);
  }
}

}  // namespace

std::vector<std::uint8_t> TGIFImage::SaveToMemory() {
  // Encoding must precede the header, since it can create the global table written there. Frames
  // that already have data are not encoded again, and one failure makes the whole result empty.
  for (auto& frame : frames_) {
    if (frame->Item->Data.empty() && !EncodeFrame(*frame)) return {};
  }
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '7', 'a'};
  // The screen is computed afresh as the smallest that reaches every frame's right and bottom
  // edge, so it can also shrink.
  std::int32_t w = 0, h = 0;
  for (const auto& frame : frames_) {
    w = std::max(w, frame->Left + frame->Item->Width);
    h = std::max(h, frame->Top + frame->Item->Height);
  }
  screenWidth_ = w;
  screenHeight_ = h;
  PutU16(out, w);
  PutU16(out, h);
  const TGifColorTable& global = global_->Global;
  std::uint8_t packed = 0;
  if (global.Count > 0) {
    const int c = ExponentOf(global.Count);
    if (c == 0) return {};
    // Bits 4 to 6 take the exponent less one, and so in the end do the lowest three. For 4 colours
    // and GlobalBits 8 this gives 0x80 + 0x10 + 7 = 0x97, which the next step turns into 0x91.
    packed = static_cast<std::uint8_t>(0x80 + ((c - 1) << 4) + (std::clamp<int>(global_->GlobalBits, 1, 8) - 1));
    // The table's size field is its own exponent, whatever the bits the colours use.
    packed = static_cast<std::uint8_t>((packed & 0xF8) | (c - 1));
  }
  out.push_back(packed);
  out.push_back(0);
  out.push_back(0);
  PutTable(out, global);
  for (const auto& frame : frames_) {
    const TGifItem& item = *frame->Item;
    out.push_back(',');
    PutU16(out, frame->Left);
    PutU16(out, frame->Top);
    PutU16(out, item.Width);
    PutU16(out, item.Height);
    std::uint8_t fp = 0;
    if (frame->HasLocalTable) {
      const int b = ExponentOf(item.Table.Count);
      if (b == 0) return {};
      // A local table of 16 colours gives 0x80 + 4 - 1 = 0x83.
      fp = static_cast<std::uint8_t>(0x80 + b - 1);
    }
    if (frame->Interlaced) fp |= 0x40;
    out.push_back(fp);
    if (frame->HasLocalTable) PutTable(out, item.Table);
    out.insert(out.end(), item.Data.begin(), item.Data.end());
  }
  out.push_back(';');
  return out;
}
