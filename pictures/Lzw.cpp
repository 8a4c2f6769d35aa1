/*
 * Decodes GIF code streams into bitmap rows, encodes bitmaps the same way round, and reduces
 * true-colour pictures to 256 colours. Decoding fills one flat pixel buffer that also serves as
 * storage for the string table, and copies rows to the target only afterwards. Encoding hashes
 * prefix and pixel pairs to codes, packs them and cuts the bytes into sub-blocks at the end. The
 * decoder makes an entry one code later than the encoder does, so their width tests differ by one
 * and must be changed together. The colour reduction builds a histogram and later finds each pixel
 * again through the same hash.
 */
#include "pictures/Lzw.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Codes are at most 12 bits wide, so this value cannot be mistaken for one.
constexpr std::uint32_t EndOfData = 0xFFFF;

// Codes of the sub-blocks, least significant bit first.
class TGifCodeReader {
 public:
  TGifCodeReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Gathers bytes until width bits are there, stepping over the sub-block length bytes, so a code
  // may straddle two blocks. A zero length byte leaves blockLeft_ at 0 and the next byte is taken
  // as a length again; only the end of the given bytes yields EndOfData.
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

}  // namespace

bool GifLzwDecode(const std::uint8_t* data, std::size_t size, int colorBits, bool interlaced, TBitmap& target) {
  if (size == 0 || target.Empty()) return false;
  int s = data[0];
  bool damaged = false;
  // A code size out of range is clamped so that the shifts and tables stay in bounds. The loop
  // then accepts only clear codes and the one pixel after each, and stops at anything else with ok
  // still true.
  if (s < 2 || s > 9) {
    damaged = true;
    s = std::clamp(s, 2, 9);
  }
  const std::uint32_t clear = 1u << s, end = clear + 1;
  std::uint32_t next = clear + 2;
  int width = s + 1;
  std::uint32_t capacity = 1u << width;
  // Keeps pixels inside the colour table when the code size is larger than it: with colorBits 4
  // the mask is 15, and code 200 becomes pixel 8.
  const std::uint32_t mask = (1u << std::clamp(colorBits, 1, 8)) - 1;
  // The pixels in stream order, one byte each. A string is copied from where it was written
  // before: an entry is the previous string (where it stands) plus the next string's first
  // pixel, which follows it in the output.
  const std::size_t total = static_cast<std::size_t>(target.Width()) * static_cast<std::size_t>(target.Height());
  std::vector<std::uint8_t> pixels(total + 1, 0);
  std::vector<std::uint32_t> position(4096, 0);
  std::vector<std::uint16_t> length(4096, 0);
  std::size_t out = 0;
  std::uint32_t prevPos = 0, prevLen = 0;
  bool full = false;
  TGifCodeReader reader(data + 1, size - 1);
  std::uint32_t code = 0;
  bool ok = true;
  auto put = [&](std::uint8_t value) {
    pixels[out] = value;
    ++out;
  };
  while (out < total) {
    code = reader.Read(width);
    if (code == EndOfData) {
      ok = false;
      break;
    }
    if (code == end) break;
    // A clear code restarts the table at the initial width. The code after it has no string before
    // it, so it is written as a single pixel and makes no entry; the next code makes the first
    // one.
    if (code == clear) {
      width = s + 1;
      capacity = 1u << width;
      next = clear + 2;
      code = reader.Read(width);
      if (code == EndOfData) {
        ok = false;
        break;
      }
      prevPos = static_cast<std::uint32_t>(out);
      prevLen = 1;
      put(static_cast<std::uint8_t>(code & mask));
      full = false;
      continue;
    }
    if (damaged) break;
    const std::uint32_t here = static_cast<std::uint32_t>(out);
    std::uint32_t len;
    if (code < clear) {
      len = 1;
      put(static_cast<std::uint8_t>(code & mask));
    } else if (code < next && length[code] > 0) {
      len = length[code];
      // The copy is cut at the end of the picture, so a last string that is too long cannot run
      // past the buffer. Source and destination do not overlap, because an entry's pixels were all
      // written before out.
      const std::size_t n = std::min<std::size_t>(len, total - out);
      std::memcpy(&pixels[out], &pixels[position[code]], n);
      out += n;
    } else {
      // The previous string and its own first pixel (the code that is being made).
      if (prevLen == 0) {
        len = 1;
        put(0);
      } else {
        len = prevLen + 1;
        const std::size_t n = std::min<std::size_t>(prevLen, total - out);
        const std::uint8_t first = pixels[prevPos];
        std::memmove(&pixels[out], &pixels[prevPos], n);
        out += n;
        if (out < total) put(first);
      }
    }
    if (len > 4096) break;
    // The new entry needs no pixels of its own: prevPos with prevLen + 1 also covers the first
    // pixel of the string just written. This works only because strings lie in the buffer without
    // gaps.
    if (!full && prevLen > 0 && next < 4096) {
      position[next] = prevPos;
      length[next] = static_cast<std::uint16_t>(std::min<std::uint32_t>(prevLen + 1, 4097));
      ++next;
      // The width grows as soon as the next entry would need another bit: at width 3, once entry 7
      // is made, codes are read with 4 bits. At 12 bits the table is frozen and decoding goes on
      // with the existing entries until a clear code.
      if (next >= capacity) {
        if (width == 12) full = true;
        else {
          ++width;
          capacity <<= 1;
        }
      }
    }
    prevPos = here;
    prevLen = len;
  }
  // Rows to the bitmap, in the interlace order for an interlaced frame.
  const std::int32_t w = target.Width(), h = target.Height();
  const int bpp = target.BitCount();
  std::int32_t y = 0;
  int pass = 0;
  static constexpr int Start[4] = {0, 4, 2, 1};
  static constexpr int Step[4] = {8, 8, 4, 2};
  // This runs after a failed read too, so the target holds the pixels decoded so far even when the
  // result is false.
  for (std::int32_t r = 0; r < h; ++r) {
    const std::uint8_t* src = &pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(w)];
    std::uint8_t* row = target.ScanLine(y);
    if (bpp == 8) {
      std::memcpy(row, src, static_cast<std::size_t>(w));
    } else if (bpp == 4) {
      // The left pixel goes into the high nibble; an odd width leaves the last low nibble 0.
      for (std::int32_t x = 0; x < w; x += 2)
        row[x / 2] = static_cast<std::uint8_t>((src[x] & 15) << 4 | (x + 1 < w ? src[x + 1] & 15 : 0));
    } else {
      for (std::int32_t x = 0; x < w; x += 8) {
        std::uint8_t b = 0;
        for (int k = 0; k < 8 && x + k < w; ++k) b = static_cast<std::uint8_t>(b | (src[x + k] & 1) << (7 - k));
        row[x / 8] = b;
      }
    }
    if (!interlaced) {
      ++y;
    } else {
      y += Step[pass];
      // A loop rather than a test, since a low picture can have passes without rows. For h = 10
      // the stored rows go to 0, 8, 4, 2, 6, 1, 3, 5, 7, 9; for h = 1 passes 1 to 3 are all
      // skipped.
      while (y >= h && pass < 3) {
        ++pass;
        y = Start[pass];
      }
    }
    if (y >= h) break;
  }
  return ok;
}

namespace {

class TGifCodeWriter {
 public:
  explicit TGifCodeWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  // Adds the code above the bits still waiting, then moves out whole bytes, so fewer than 8 bits
  // remain between calls. Flush must follow the last code or those bits are lost.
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

// Far more slots than the roughly 4096 codes that can exist between two clears, so probing always
// meets a free slot.
constexpr std::size_t HashSize = 17777;

}  // namespace

void GifLzwEncode(const TBitmap& bitmap, std::vector<std::uint8_t>& out) {
  const int bpp = bitmap.BitCount();
  // One-bit pictures use code size 2, the smallest the decoder accepts: codes start 3 bits wide,
  // clear is 4 and end is 5. For 8 bits they start at 9, with clear 256 and end 257.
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
      // The added 1 keeps the key of prefix 0 with pixel 0 apart from an empty slot.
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
      // The test is on the code just made, not on the next one, because the decoder is an entry
      // behind. Starting at width 3, codes 6 and 7 keep it and making 8 raises it to 4, just when
      // the decoder has made 7.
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

// Counts the distinct masked colours, with slots holding indexes into entries and 0xFFFF meaning
// empty. Returns false at the first colour beyond MaxEntries; as that limit is well below
// HistHash, probing always ends.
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
  // Bits are dropped in the order blue, red, green, then blue again, so green keeps its precision
  // longest. It ends after at most 13 drops: the 11 bits left allow 2048 colours, which fit.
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
  // Only colours outside the palette are searched for; the smallest squared distance wins, and the
  // lower index on a tie.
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
      // Masks, hash and probing must match BuildHistogram exactly. Each colour is then certain to
      // be found, which is why the loop has no test for an empty slot.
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
