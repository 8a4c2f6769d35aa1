#include "pictures/Lzw.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::uint32_t EndOfData = 0xFFFF;

// Codes of the sub-blocks, least significant bit first.
class TGifCodeReader {
 public:
  TGifCodeReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t Read(int width) {
    while (bits_ < width) {
      if (blockLeft_ == 0) {
        if (pos_ >= size_) return EndOfData;
        blockLeft_ = data_[pos_++];
        continue;
      }
      if (pos_ >= size_) return EndOfData;
      acc_ |= static_cast<std::uint64_t>(data_[pos_++]) << bits_;
      bits_ += 8;
      --blockLeft_;
    }
    const std::uint32_t code = static_cast<std::uint32_t>(acc_ & ((1u << width) - 1));
    acc_ >>= width;
    bits_ -= width;
    return code;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::size_t blockLeft_ = 0;
  std::uint64_t acc_ = 0;
  int bits_ = 0;
};

// Pixels written row by row in the frame's row order.
class TPixelSink {
 public:
  TPixelSink(TBitmap& bitmap, bool interlaced)
      : bitmap_(bitmap), bpp_(bitmap.BitCount()), width_(bitmap.Width()), height_(bitmap.Height()), interlaced_(interlaced) {
    row_ = bitmap_.ScanLine(0);
  }
  bool Done() const { return done_; }
  void Put(std::uint32_t value) {
    if (done_) return;
    switch (bpp_) {
      case 8: row_[col_] = static_cast<std::uint8_t>(value); break;
      case 4: {
        std::uint8_t& b = row_[col_ >> 1];
        if ((col_ & 1) == 0) b = static_cast<std::uint8_t>((b & 0x0F) | (value & 0x0F) << 4);
        else b = static_cast<std::uint8_t>((b & 0xF0) | (value & 0x0F));
        break;
      }
      default: {
        std::uint8_t& b = row_[col_ >> 3];
        const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (col_ & 7));
        b = (value & 1) != 0 ? (b | bit) : (b & ~bit);
        break;
      }
    }
    if (++col_ >= width_) NextRow();
  }
  // Whole runs of an 8-bit row at once.
  void PutString(const std::uint16_t* top, const std::uint16_t* bottom) {
    // Pixels from top - 1 down to bottom.
    while (top > bottom && !done_) {
      if (bpp_ == 8) {
        std::int32_t room = width_ - col_;
        std::int32_t n = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(top - bottom, room));
        std::uint8_t* out = row_ + col_;
        for (std::int32_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(*--top);
        col_ += n;
        if (col_ >= width_) NextRow();
      } else {
        Put(*--top);
      }
    }
  }

 private:
  void NextRow() {
    col_ = 0;
    if (!interlaced_) {
      ++y_;
    } else {
      static constexpr int Start[4] = {0, 4, 2, 1};
      static constexpr int Step[4] = {8, 8, 4, 2};
      y_ += Step[pass_];
      while (y_ >= height_ && pass_ < 3) {
        ++pass_;
        y_ = Start[pass_];
      }
    }
    if (y_ >= height_) {
      done_ = true;
      return;
    }
    row_ = bitmap_.ScanLine(y_);
  }
  TBitmap& bitmap_;
  int bpp_;
  std::int32_t width_, height_;
  bool interlaced_;
  std::uint8_t* row_;
  std::int32_t col_ = 0, y_ = 0;
  int pass_ = 0;
  bool done_ = false;
};

}  // namespace

bool GifLzwDecode(const std::uint8_t* data, std::size_t size, int colorBits, bool interlaced, TBitmap& target) {
  if (size == 0 || target.Empty()) return false;
  int s = data[0];
  bool damaged = false;
  if (s < 2 || s > 9) {
    damaged = true;
    s = std::clamp(s, 2, 9);
  }
  const std::uint32_t clear = 1u << s, end = clear + 1;
  std::uint32_t next = clear + 2;
  int width = s + 1;
  std::uint32_t capacity = 1u << width;
  std::uint32_t prev = 0, first = 0;
  const std::uint32_t mask = (1u << std::clamp(colorBits, 1, 8)) - 1;
  std::vector<std::uint16_t> prefix(4096, 0), suffix(4096, 0), stack(4097 + 1);
  bool full = false;
  TGifCodeReader reader(data + 1, size - 1);
  TPixelSink sink(target, interlaced);
  std::uint32_t code = 0;
  while (!sink.Done()) {
    code = reader.Read(width);
    if (code == EndOfData || code == end) break;
    if (code == clear) {
      width = s + 1;
      capacity = 1u << width;
      next = clear + 2;
      code = reader.Read(width);
      if (code == EndOfData) break;
      first = code & mask;
      sink.Put(first);
      full = false;
      prev = code;
      continue;
    }
    if (damaged) return true;
    std::uint16_t* sp = stack.data();
    std::uint32_t c = code;
    if (code >= next) {
      *sp++ = static_cast<std::uint16_t>(first);
      c = prev;
    }
    std::size_t pushes = 0;
    while (c >= clear) {
      if (++pushes > 4096) return true;
      *sp++ = suffix[c];
      c = prefix[c];
    }
    first = c & mask;
    *sp++ = static_cast<std::uint16_t>(first);
    sink.PutString(sp, stack.data());
    if (!full) {
      prefix[next] = static_cast<std::uint16_t>(prev);
      suffix[next] = static_cast<std::uint16_t>(first);
      ++next;
      if (next >= capacity) {
        if (width == 12) full = true;
        else {
          ++width;
          capacity <<= 1;
        }
      }
    }
    prev = code;
  }
  return code != EndOfData;
}

namespace {

class TGifCodeWriter {
 public:
  explicit TGifCodeWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void Write(std::uint32_t code, int width) {
    acc_ |= static_cast<std::uint64_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void Flush() {
    if (bits_ > 0) bytes_.push_back(static_cast<std::uint8_t>(acc_));
    acc_ = 0;
    bits_ = 0;
  }

 private:
  std::vector<std::uint8_t>& bytes_;
  std::uint64_t acc_ = 0;
  int bits_ = 0;
};

constexpr std::size_t HashSize = 17777;

}  // namespace

void GifLzwEncode(const TBitmap& bitmap, std::vector<std::uint8_t>& out) {
  const int bpp = bitmap.BitCount();
  const int w0 = bpp == 1 ? 3 : bpp + 1;
  out.push_back(static_cast<std::uint8_t>(w0 - 1));
  const std::uint32_t clear = 1u << (w0 - 1), end = clear + 1;
  std::vector<std::uint8_t> codes;
  codes.reserve(bitmap.RowBytes() * static_cast<std::size_t>(bitmap.Height()) / 2 + 16);
  TGifCodeWriter writer(codes);
  // Slots hold (prefix << 8 | pixel) + 1 and the code of that string; 0 is empty.
  std::vector<std::uint32_t> keys(HashSize, 0);
  std::vector<std::uint16_t> values(HashSize, 0);
  int width = w0;
  std::uint32_t nextCode = clear + 2;
  writer.Write(clear, width);
  bool haveCurrent = false;
  std::uint32_t current = 0;
  bool resetPending = false;
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
      std::uint32_t pixel;
      if (bpp == 8) pixel = row[x];
      else if (bpp == 4) pixel = (x & 1) == 0 ? row[x >> 1] >> 4 : row[x >> 1] & 0x0F;
      else pixel = (row[x >> 3] >> (7 - (x & 7))) & 1;
      if (!haveCurrent || resetPending) {
        current = pixel;
        haveCurrent = true;
        resetPending = false;
        continue;
      }
      const std::uint32_t key = (current << 8 | pixel) + 1;
      std::size_t h = (static_cast<std::size_t>(current) * 31 + pixel * 7919u + (current >> 3)) % HashSize;
      while (keys[h] != 0 && keys[h] != key) h = h + 1 == HashSize ? 0 : h + 1;
      if (keys[h] == key) {
        current = values[h];
        continue;
      }
      writer.Write(current, width);
      const std::uint32_t made = nextCode++;
      keys[h] = key;
      values[h] = static_cast<std::uint16_t>(made);
      current = pixel;
      if (made >= (1u << width)) {
        ++width;
      } else if (made >= 4094) {
        writer.Write(current, width);
        writer.Write(clear, width);
        width = w0;
        nextCode = clear + 2;
        std::fill(keys.begin(), keys.end(), 0);
        resetPending = true;
      }
    }
  }
  if (haveCurrent && !resetPending) writer.Write(current, width);
  writer.Write(end, width);
  writer.Flush();
  for (std::size_t at = 0; at < codes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(at), codes.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.push_back(0);
}

namespace {

struct THistEntry {
  std::uint8_t Blue, Green, Red;
  std::uint32_t Count;
  std::int32_t Index;
};

constexpr std::size_t HistHash = 5191;
constexpr std::size_t MaxEntries = 2049;

bool BuildHistogram(const TBitmap& bmp, std::uint8_t mr, std::uint8_t mg, std::uint8_t mb, std::vector<THistEntry>& entries,
                    std::vector<std::uint16_t>& slots, std::vector<std::uint16_t>* pixelEntries) {
  entries.clear();
  std::fill(slots.begin(), slots.end(), 0xFFFF);
  for (std::int32_t y = 0; y < bmp.Height(); ++y) {
    const std::uint8_t* row = bmp.ScanLine(y);
    for (std::int32_t x = 0; x < bmp.Width(); ++x) {
      const std::uint8_t b = row[3 * x] & mb, g = row[3 * x + 1] & mg, r = row[3 * x + 2] & mr;
      std::size_t h = static_cast<std::size_t>((r + g) * (g + b) * (r + b)) % HistHash;
      for (;;) {
        const std::uint16_t e = slots[h];
        if (e == 0xFFFF) {
          if (entries.size() >= MaxEntries) return false;
          slots[h] = static_cast<std::uint16_t>(entries.size());
          entries.push_back({b, g, r, 1, -1});
          if (pixelEntries) pixelEntries->push_back(slots[h]);
          break;
        }
        THistEntry& en = entries[e];
        if (en.Blue == b && en.Green == g && en.Red == r) {
          ++en.Count;
          if (pixelEntries) pixelEntries->push_back(e);
          break;
        }
        h = h + 1 == HistHash ? 0 : h + 1;
      }
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<TBitmap> PopularityReduce(const TBitmap& bitmap) {
  TBitmap work(bitmap);
  if (work.BitCount() != 24) work.SetPixelFormat(24);
  if (work.BitCount() != 24) return nullptr;
  std::uint8_t mr = 0xFF, mg = 0xFF, mb = 0xFF;
  std::vector<THistEntry> entries;
  std::vector<std::uint16_t> slots(HistHash);
  while (!BuildHistogram(work, mr, mg, mb, entries, slots, nullptr)) {
    if (mr < mg) mg = static_cast<std::uint8_t>(mg << 1);
    else if (mr > mb) mr = static_cast<std::uint8_t>(mr << 1);
    else mb = static_cast<std::uint8_t>(mb << 1);
  }
  auto out = std::make_unique<TBitmap>(work.Width(), work.Height(), 8);
  out->Palette.assign(256, TRGBQuad{128, 128, 128, 0});
  // The most frequent entries first, the earlier on a tie.
  std::vector<std::uint32_t> order(entries.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return entries[a].Count > entries[b].Count; });
  const std::size_t chosen = std::min<std::size_t>(256, order.size());
  for (std::size_t i = 0; i < chosen; ++i) {
    THistEntry& e = entries[order[i]];
    e.Index = static_cast<std::int32_t>(i);
    out->Palette[i] = TRGBQuad{e.Blue, e.Green, e.Red, 0};
  }
  for (THistEntry& e : entries) {
    if (e.Index >= 0) continue;
    std::int32_t best = 0;
    std::int64_t bestDistance = -1;
    for (std::size_t i = 0; i < chosen; ++i) {
      const TRGBQuad& p = out->Palette[i];
      const std::int64_t dr = e.Red - p.Red, dg = e.Green - p.Green, db = e.Blue - p.Blue;
      const std::int64_t d = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = static_cast<std::int32_t>(i);
      }
    }
    e.Index = best;
  }
  for (std::int32_t y = 0; y < work.Height(); ++y) {
    const std::uint8_t* row = work.ScanLine(y);
    std::uint8_t* dst = out->ScanLine(y);
    for (std::int32_t x = 0; x < work.Width(); ++x) {
      const std::uint8_t b = row[3 * x] & mb, g = row[3 * x + 1] & mg, r = row[3 * x + 2] & mr;
      std::size_t h = static_cast<std::size_t>((r + g) * (g + b) * (r + b)) % HistHash;
      while (true) {
        const THistEntry& en = entries[slots[h]];
        if (en.Blue == b && en.Green == g && en.Red == r) {
          dst[x] = static_cast<std::uint8_t>(en.Index);
          break;
        }
        h = h + 1 == HistHash ? 0 : h + 1;
      }
    }
  }
  return out;
}
