/*
 * Loading keeps the entries of the file's last directory, gathers the layout from them into one
 * set of variables and picks a single pixel conversion. Each strip or tile then gets its own row
 * decoder; every row passes from the decoder through TiffRowToSamples into the bitmap, and
 * ConvertRow does the last step except for separate colour planes. The finished bitmap replaces
 * the picture as the last act, so a refusal on the way changes nothing. Saving builds the file in
 * one growing byte vector: pixel data first, then the directory, whose position is patched into
 * the header.
 */
#include "pictures/Tiff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "pictures/TiffDecompress.h"

namespace {

// One directory entry, used for reading and for writing. Value is the raw four-byte field: the
// data itself when it fits, otherwise an offset into the file.
struct TEntry {
  std::uint16_t Tag = 0, Type = 0;
  std::uint32_t Count = 0, Value = 0;
};

// A view of the file's bytes, which it does not own and which must outlive it. Reads past the end
// give 0 instead of failing, so a cut-off file shows up as zero counts and offsets. Entries and
// FieldOffsets must grow together, since valueAt_ finds a field by the entry's index.
class TTiffFile {
 public:
  TTiffFile(const std::uint8_t* data, std::size_t size, bool little) : data_(data), size_(size), little_(little) {}
  std::uint16_t U16(std::size_t at) const {
    if (at + 2 > size_) return 0;
    return little_ ? static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8) : static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1]);
  }
  std::uint32_t U32(std::size_t at) const {
    if (at + 4 > size_) return 0;
    const std::uint8_t* p = data_ + at;
    // The top byte is widened to unsigned before its shift by 24; as a plain int, a byte of 0x80
    // or more would run into the sign bit.
    return little_ ? static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24
                   : static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1] << 16 | p[2] << 8 | p[3]);
  }
  std::size_t Size() const { return size_; }
  const std::uint8_t* Data() const { return data_; }
  bool Little() const { return little_; }

  std::vector<TEntry> Entries;
  // The first of several entries with the same tag wins. The pointer leads into Entries, so it is
  // good only until another entry is added.
  const TEntry* Find(std::uint16_t tag) const {
    for (const TEntry& e : Entries)
      if (e.Tag == tag) return &e;
    return nullptr;
  }
  // Element i of a SHORT or LONG value.
  std::uint32_t Element(const TEntry& e, std::uint32_t i) const {
    // Types other than 3 (SHORT) and 4 (LONG) get width 0 and read as 0.
    const std::size_t width = e.Type == 3 ? 2 : e.Type == 4 ? 4 : 0;
    if (width == 0 || i >= e.Count) return 0;
    // Two SHORTs take 4 bytes and stand in the field; three take 6 and stand at an offset. Inline
    // values are read from the file's bytes, not from e.Value: in a big-endian file a single SHORT
    // 8 makes the whole field 0x00080000.
    if (width * e.Count <= 4) {
      // The value stands in the field itself, in the file's byte order.
      const std::size_t at = valueAt_(e) + width * i;
      return width == 2 ? U16(at) : U32(at);
    }
    const std::size_t at = static_cast<std::size_t>(e.Value) + width * i;
    return width == 2 ? U16(at) : U32(at);
  }
  // The fallback covers a missing tag, a count of 0 and other types. A present value whose offset
  // lies outside the file gives 0, not the fallback.
  std::uint32_t Value(std::uint16_t tag, std::uint32_t fallback) const {
    const TEntry* e = Find(tag);
    return e != nullptr && e->Count > 0 && (e->Type == 3 || e->Type == 4) ? Element(*e, 0) : fallback;
  }
  // A SHORT or LONG array, at most as many elements as the file could hold.
  std::vector<std::uint32_t> Array(std::uint16_t tag) const {
    std::vector<std::uint32_t> out;
    const TEntry* e = Find(tag);
    if (e == nullptr || (e->Type != 3 && e->Type != 4)) return out;
    // The count comes from the file, so it is capped before memory is reserved: a claimed count of
    // 0xFFFFFFFF SHORTs in a 1000-byte file yields 1000 / 2 + 1 = 501 elements.
    const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(e->Count, size_ / (e->Type == 3 ? 2 : 4) + 1));
    out.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) out.push_back(Element(*e, i));
    return out;
  }
  std::string String(std::uint16_t tag) const {
    const TEntry* e = Find(tag);
    if (e == nullptr) return {};
    // Up to four characters stand in the field itself, longer text at the offset; both are cut at
    // the end of the file. The bytes are taken as counted, so a closing zero stays in the string.
    if (e->Count <= 4) return std::string(reinterpret_cast<const char*>(data_ + valueAt_(*e)), std::min<std::size_t>(e->Count, size_ - std::min(size_, valueAt_(*e))));
    if (e->Value >= size_) return {};
    return std::string(reinterpret_cast<const char*>(data_ + e->Value), std::min<std::size_t>(e->Count, size_ - e->Value));
  }
  std::vector<std::size_t> FieldOffsets;  // where each entry's value field stands

 private:
  // The index comes from the entry's address, so e must be an element of Entries itself; a copy
  // would give a meaningless index.
  std::size_t valueAt_(const TEntry& e) const { return FieldOffsets[static_cast<std::size_t>(&e - Entries.data())]; }
  const std::uint8_t* data_;
  std::size_t size_;
  bool little_;
};

enum class TConversion { None, Rgb8, Rgb16, Rgb555, Palette, Grey, Bilevel, Cmyk, Lab, Grey16 };

// Turns a linear intensity into a byte, with the square root as gamma curve: 0.25 gives 0.5 * 256
// = 128. The negated test also sends NaN to 0, and a v below 1 stays under 256 after scaling, so
// the cast does not overflow.
std::uint8_t Clamp255(double v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(std::sqrt(v) * 256);
}

void LabToRgb(std::uint8_t L, std::uint8_t a8, std::uint8_t b8, std::uint8_t* bgr) {
  // Maps the byte to -127..128, which the + 127 below turns into 0..255 and the scaling into
  // -100..100. Without the special case 0x80 would be -128 and fall below that range.
  auto signedByte = [](std::uint8_t v) { return v == 0x80 ? 128 : static_cast<int>(static_cast<std::int8_t>(v)); };
  const double l = L * 100.0 / 255.0;
  const double a = (signedByte(a8) + 127) / 255.0 * 200.0 - 100.0;
  const double b = (signedByte(b8) + 127) / 255.0 * 200.0 - 100.0;
  const double fy = (l + 16) / 116, fx = fy + a * 0.002, fz = fy - b * 0.005;
  double X, Y, Z;
  // Dark colours use the straight part of the CIELab curve. The two branches meet at the
  // threshold: for l = 8 both give a Y of about 0.00886, so there is no visible step.
  if (l >= 7.9996) {
    X = fx * fx * fx;
    Y = fy * fy * fy;
    Z = fz * fz * fz;
  } else {
    Y = l / 903.3;
    X = Y + a / 3893.5;
    Z = Y - b / 1557.4;
  }
  // The bitmap stores blue, green, red, so red goes to index 2.
  bgr[2] = Clamp255(2.69 * X - 1.276 * Y - 0.414 * Z);
  bgr[1] = Clamp255(-1.022 * X + 1.978 * Y + 0.044 * Z);
  bgr[0] = Clamp255(0.061 * X - 0.224 * Y + 1.163 * Z);
}

// The layout as read from the directory. The 64-bit fields let a 32-bit tag value be multiplied by
// samples and bits without overflow. TileWidth and TileLength stay -1 when their tags are missing.
struct TImageVars {
  std::int64_t Width = 0, Height = 0, Samples = 1, Bits = 1, RowsPerStrip = 0, TileWidth = -1, TileLength = -1;
  std::uint16_t Photometric = 2, Planar = 1, Compression = 1;
  std::uint32_t Predictor = 1, T4Options = 0, FillOrder = 1;
  std::vector<TRGBQuad> ColorMap;
  std::string Software;
  TConversion Conversion = TConversion::None;
};

// Writes one decoded row of samples into the bitmap at column byte xBytes of row y.
void ConvertRow(const TImageVars& v, const std::vector<std::uint8_t>& s, TBitmap& bmp, std::int32_t y, std::int64_t x0,
                std::int64_t pixels, bool little) {
  if (y < 0 || y >= bmp.Height()) return;
  std::uint8_t* row = bmp.ScanLine(y);
  const std::int64_t width = bmp.Width();
  // Tiles may reach past the right edge. With a picture 100 wide and tiles of 64, the second tile
  // starts at x0 = 64 and only min(64, 36) = 36 of its pixels are written.
  const std::int64_t n = std::min(pixels, width - x0);
  if (n <= 0) return;
  const std::size_t spp = static_cast<std::size_t>(v.Samples);
  auto at = [&](std::int64_t x) { return row + 3 * (x0 + x); };
  // Samples missing from a short row read as 0, so the loops below need no bounds checks of their
  // own.
  auto sample = [&](std::size_t i) -> std::uint8_t { return i < s.size() ? s[i] : 0; };
  switch (v.Conversion) {
    case TConversion::Rgb8:
      for (std::int64_t x = 0; x < n; ++x) {
        const std::size_t i = static_cast<std::size_t>(x) * spp;
        std::uint8_t* p = at(x);
        p[0] = sample(i + 2);
        p[1] = sample(i + 1);
        p[2] = sample(i);
      }
      break;
    case TConversion::Rgb16:
      for (std::int64_t x = 0; x < n; ++x) {
        // Only the high byte of each 16-bit sample is kept. In a little-endian file it is the
        // second one: 0x1234 is stored as 34 12, and the + 1 picks 0x12.
        const std::size_t i = static_cast<std::size_t>(x) * spp * 2 + (little ? 1 : 0);
        std::uint8_t* p = at(x);
        p[0] = sample(i + 4);
        p[1] = sample(i + 2);
        p[2] = sample(i);
      }
      break;
    case TConversion::Rgb555:
      for (std::int64_t x = 0; x < n; ++x) {
        const std::size_t i = static_cast<std::size_t>(x) * 2;
        const std::uint32_t w = sample(i) | sample(i + 1) << 8;
        std::uint8_t* p = at(x);
        p[0] = static_cast<std::uint8_t>((w & 31) * 8);
        p[1] = static_cast<std::uint8_t>(((w >> 5) & 31) * 8);
        p[2] = static_cast<std::uint8_t>(((w >> 10) & 31) * 8);
      }
      break;
    case TConversion::Palette:
      for (std::int64_t x = 0; x < n; ++x) {
        const std::uint8_t idx = sample(static_cast<std::size_t>(x));
        // The map is empty when the file has no SHORT colour map, so an index without an entry
        // takes a default quad.
        const TRGBQuad q = idx < v.ColorMap.size() ? v.ColorMap[idx] : TRGBQuad{};
        std::uint8_t* p = at(x);
        p[0] = q.Blue;
        p[1] = q.Green;
        p[2] = q.Red;
      }
      break;
    case TConversion::Grey:
      for (std::int64_t x = 0; x < n; ++x) {
        std::uint8_t g = sample(static_cast<std::size_t>(x));
        // With photometric 0 the value 0 means white. Four-bit samples arrive here already spread
        // to 0..255: a 3 has become 51 and turns into 204.
        if (v.Photometric == 0) g = static_cast<std::uint8_t>(255 - g);
        std::uint8_t* p = at(x);
        p[0] = p[1] = p[2] = g;
      }
      break;
    case TConversion::Grey16: {
      const bool molli = v.Software.compare(0, 15, "Look@Molli v1.1") == 0;
      for (std::int64_t x = 0; x < n; ++x) {
        const std::size_t i = static_cast<std::size_t>(x) * 2;
        std::uint32_t w = sample(i) | sample(i + 1) << 8;
        if (v.Photometric == 0) w = 65535 - w;
        // Files whose Software text starts with these 15 characters are scaled as 12-bit data:
        // 4095 >> 4 = 255, and anything larger is capped at 255. Other files keep the high byte.
        const std::uint32_t g = std::min<std::uint32_t>(molli ? w >> 4 : w >> 8, 255);
        std::uint8_t* p = at(x);
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(g);
      }
      break;
    }
    case TConversion::Cmyk:
      for (std::int64_t x = 0; x < n; ++x) {
        const std::size_t i = static_cast<std::size_t>(x) * spp;
        // k is the light that black ink leaves. Each colour is (255 - ink) * k / 255: cyan 55
        // without black gives red 200, and black 255 gives 0 whatever the other inks are.
        const int k = 255 - sample(i + 3);
        std::uint8_t* p = at(x);
        p[2] = static_cast<std::uint8_t>((255 - sample(i)) * k / 255);
        p[1] = static_cast<std::uint8_t>((255 - sample(i + 1)) * k / 255);
        p[0] = static_cast<std::uint8_t>((255 - sample(i + 2)) * k / 255);
      }
      break;
    case TConversion::Lab:
      for (std::int64_t x = 0; x < n; ++x) {
        const std::size_t i = static_cast<std::size_t>(x) * spp;
        LabToRgb(sample(i), sample(i + 1), sample(i + 2), at(x));
      }
      break;
    // The bitmap's palette has 0 as black and 1 as white. Uncompressed, LZW and PackBits data with
    // photometric 0 has it the other way round and is flipped. The decoder for compressions 2 to 4
    // already writes white as 1, so there photometric 1 is the case to flip.
    case TConversion::Bilevel: {
      // Bits from pixel x0 (a multiple of 8 for tiles of a width that is one).
      const bool invert = (v.Photometric == 0 && (v.Compression == 1 || v.Compression >= 5)) ||
                          (v.Photometric == 1 && v.Compression >= 2 && v.Compression <= 4);
      for (std::int64_t x = 0; x < n; ++x) {
        const std::size_t byte = static_cast<std::size_t>(x >> 3);
        bool bit = byte < s.size() && ((s[byte] >> (7 - (x & 7))) & 1) != 0;
        if (invert) bit = !bit;
        const std::int64_t px = x0 + x;
        std::uint8_t& b = row[px >> 3];
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (px & 7));
        // Single bits are set or cleared, so neighbouring pixels in the same byte, perhaps from
        // another tile, are kept.
        b = bit ? (b | mask) : (b & ~mask);
      }
      break;
    }
    case TConversion::None: break;
  }
}

// Chooses by photometric, samples per pixel and depth. None is not a failure: the load still
// succeeds, with a bitmap into which no pixels are written.
TConversion ChooseConversion(const TImageVars& v) {
  const auto ph = v.Photometric;
  const auto spp = v.Samples, bits = v.Bits;
  if (ph == 2 && (spp == 3 || spp == 4) && bits == 8) return TConversion::Rgb8;
  if (ph == 2 && (spp == 3 || spp == 4) && bits == 16) return TConversion::Rgb16;
  if (ph == 2 && spp == 1 && bits == 16) return TConversion::Rgb555;
  if (ph == 3 && spp == 1 && bits >= 1 && bits <= 8) return TConversion::Palette;
  if (ph <= 1 && spp == 1 && (bits == 8 || bits == 4)) return TConversion::Grey;
  if (ph <= 1 && spp == 1 && bits == 1) return TConversion::Bilevel;
  if (ph == 5 && spp == 4 && bits == 8) return TConversion::Cmyk;
  if (ph == 8 && spp == 3 && bits == 8) return TConversion::Lab;
  if (ph <= 1 && spp == 1 && bits == 16 && v.Compression == 1) return TConversion::Grey16;
  return TConversion::None;
}

struct TChunk {
  const std::uint8_t* Data;
  std::size_t Size;
};

// The bytes of strip or tile i, which must be a valid index of offsets. A missing or zero count
// means up to the end of the file, a count that is too long is cut there, and an offset past the
// end gives an empty chunk.
TChunk ChunkAt(const TTiffFile& f, const std::vector<std::uint32_t>& offsets, const std::vector<std::uint32_t>& counts, std::size_t i) {
  const std::size_t off = offsets[i];
  if (off >= f.Size()) return {f.Data(), 0};
  std::size_t n = i < counts.size() && counts[i] != 0 ? counts[i] : f.Size() - off;
  n = std::min(n, f.Size() - off);
  return {f.Data() + off, n};
}

}  // namespace

bool IsTiffSignature(const std::uint8_t* data, std::size_t size) {
  return size >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                       (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

bool TTiffImage::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return false;
  bool little;
  if (data[0] == 'I' && data[1] == 'I') little = true;
  else if (data[0] == 'M' && data[1] == 'M') little = false;
  else return false;
  TTiffFile f(data, size, little);
  std::uint32_t offset = f.U32(4);
  if (offset == 0) return true;
  // The directory chain, to its last directory; a directory met again ends it.
  std::set<std::uint32_t> seen;
  std::uint32_t last = 0;
  // The set stops a chain that loops back. An offset past the end also stops it, and the last
  // directory reached is the one used.
  while (offset != 0 && offset < size && seen.insert(offset).second) {
    last = offset;
    // A directory is a 2-byte count, 12 bytes per entry and the next offset: one at 8 with 10
    // entries has its link at 8 + 2 + 120 = 130.
    offset = f.U32(offset + 2 + static_cast<std::size_t>(f.U16(offset)) * 12);
  }
  if (last == 0) return false;
  const std::size_t count = f.U16(last);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = last + 2 + i * 12;
    // A directory cut off by the end of the file keeps its complete entries.
    if (at + 12 > size) break;
    f.Entries.push_back(TEntry{f.U16(at), f.U16(at + 2), f.U32(at + 4), f.U32(at + 8)});
    f.FieldOffsets.push_back(at + 8);
  }
  TImageVars v;
  v.Width = f.Value(256, 0);
  v.Height = f.Value(257, 0);
  v.Samples = f.Value(277, 1);
  // All samples must share one depth: 8, 8, 8 passes and 5, 6, 5 is refused. Array is empty for a
  // type other than SHORT or LONG, which is refused too.
  if (const TEntry* e = f.Find(258); e != nullptr && e->Count > 0) {
    const std::vector<std::uint32_t> bits = f.Array(258);
    if (bits.empty()) return false;
    for (std::uint32_t b : bits)
      if (b != bits[0]) return false;
    v.Bits = bits[0];
  }
  const std::uint32_t rps = f.Value(278, 0xFFFFFFFF);
  // Without a usable value the whole picture counts as one strip.
  v.RowsPerStrip = rps == 0xFFFFFFFF || rps == 0 ? v.Height : rps;
  v.TileWidth = f.Find(322) ? static_cast<std::int64_t>(f.Value(322, 0)) : -1;
  v.TileLength = f.Find(323) ? static_cast<std::int64_t>(f.Value(323, 0)) : -1;
  v.Photometric = static_cast<std::uint16_t>(f.Value(262, 2));
  v.Planar = static_cast<std::uint16_t>(f.Value(284, 1));
  v.Compression = static_cast<std::uint16_t>(f.Value(259, 1));
  v.Predictor = f.Value(317, 1);
  v.T4Options = f.Value(292, 0);
  v.FillOrder = f.Value(266, 1);
  v.Software = f.String(305);
  // For compressions 2 to 4 the value becomes 0 because their decoder writes white as 1, and 0 is
  // what keeps ConvertRow from inverting the row.
  if (v.Samples == 1 && v.Bits == 1 && v.Compression >= 1 && v.Compression <= 4 && v.Photometric == 2)
    v.Photometric = v.Compression == 1 ? 1 : 0;  // an RGB bilevel picture: 0 bits black
  if (v.Bits >= 1 && v.Bits <= 8) {
    const std::size_t n = std::size_t{1} << v.Bits;
    const TEntry* map = f.Find(320);
    if (map != nullptr && map->Type == 3) {
      v.ColorMap.resize(n);
      // The map holds all reds, then all greens, then all blues, as 16-bit values of which the
      // high byte is kept. With 4 bits n is 16, so colour 5 is made from elements 5, 21 and 37.
      for (std::size_t i = 0; i < n; ++i) {
        v.ColorMap[i].Red = static_cast<std::uint8_t>(f.Element(*map, static_cast<std::uint32_t>(i)) >> 8);
        v.ColorMap[i].Green = static_cast<std::uint8_t>(f.Element(*map, static_cast<std::uint32_t>(i + n)) >> 8);
        v.ColorMap[i].Blue = static_cast<std::uint8_t>(f.Element(*map, static_cast<std::uint32_t>(i + 2 * n)) >> 8);
      }
    }
  }
  // Checked before the bitmap is created, as both numbers come straight from the file.
  if (!IsValidPictureSize(v.Width, v.Height)) return false;
  // Must agree with ChooseConversion: the Bilevel conversion writes single bits, the others three
  // bytes per pixel. One-bit palette pictures therefore get a 24-bit bitmap.
  const bool bilevel = v.Bits == 1 && v.Samples == 1 && v.Photometric != 3;
  const bool tiled = v.TileWidth > 0 || v.TileLength > 0;
  const std::vector<std::uint32_t> offsets = f.Array(tiled ? 324 : 273);
  const std::vector<std::uint32_t> counts = f.Array(tiled ? 325 : 279);
  if (offsets.empty()) return false;
  if (tiled && v.Planar == 2) return false;
  TBitmap bmp(static_cast<std::int32_t>(v.Width), static_cast<std::int32_t>(v.Height), bilevel ? 1 : 24);
  if (bilevel) bmp.Palette = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
  v.Conversion = ChooseConversion(v);
  const bool sane = v.Samples >= 1 && v.Samples <= 16 && v.Bits >= 1 && v.Bits <= 16;
  if (v.Conversion != TConversion::None && sane) {
    // Bytes in a packed row. The division rounds down, so a partly filled last byte is added: 13
    // one-bit pixels give 1 + 1 = 2 bytes, 5 four-bit pixels 2 + 1 = 3.
    auto rowBytesOf = [&](std::int64_t pixels, std::int64_t samples) {
      std::int64_t b = pixels * samples * v.Bits / 8;
      if ((v.Bits == 4 && (pixels & 1) != 0) || (v.Bits == 1 && (pixels % 8) != 0)) ++b;
      return static_cast<std::size_t>(b);
    };
    TTiffRowLayout layout;
    layout.Compression = v.Compression;
    layout.FillOrder = static_cast<int>(v.FillOrder);
    layout.T4Options = v.T4Options;
    std::vector<std::uint8_t> row, samples, planes[3];
    if (tiled) {
      if (!IsValidPictureSize(v.TileWidth, v.TileLength)) return false;
      layout.Width = static_cast<std::int32_t>(v.TileWidth);
      layout.RowBytes = rowBytesOf(v.TileWidth, v.Samples);
      layout.Rows = static_cast<std::size_t>(v.TileLength);
      row.assign(layout.RowBytes + 8, 0);
      std::int64_t x = 0, y = 0;
      for (std::size_t i = 0; i < offsets.size() && y < v.Height; ++i) {
        const TChunk chunk = ChunkAt(f, offsets, counts, i);
        // One decoder serves one tile, since its position, reference line and LZW output carry
        // over from row to row. Rows must be fetched in order from the first.
        TTiffRowDecoder decoder(chunk.Data, chunk.Size, layout);
        for (std::int64_t r = 0; r < v.TileLength && y + r < v.Height; ++r) {
          // The decoder may fill only part of a row, or nothing once its data has run out; without
          // the clearing, the previous row would show through.
          std::fill(row.begin(), row.end(), 0);
          if (!decoder.NextRow(row.data())) return false;
          TiffRowToSamples(row.data(), layout.RowBytes, samples, static_cast<int>(v.Bits),
                           static_cast<std::size_t>(v.TileWidth * v.Samples), static_cast<int>(v.Samples), v.Compression,
                           static_cast<int>(v.Predictor), v.Photometric);
          ConvertRow(v, samples, bmp, static_cast<std::int32_t>(y + r), x, v.TileWidth, little);
        }
        x += v.TileWidth;
        // Tiles run left to right, then down. For a width of 100 and tiles of 64, x goes 0, 64,
        // and at 128 back to 0 with y one tile lower.
        if (x >= v.Width) {
          x = 0;
          y += v.TileLength;
        }
      }
    } else if (v.Planar == 1) {
      layout.Width = static_cast<std::int32_t>(v.Width);
      layout.RowBytes = rowBytesOf(v.Width, v.Samples);
      // Limited to the picture's height, so an oversized tag value does not inflate layout.Rows,
      // from which the LZW decoder works out its output size.
      const std::int64_t perStrip = std::max<std::int64_t>(1, std::min(v.RowsPerStrip, v.Height));
      layout.Rows = static_cast<std::size_t>(perStrip);
      row.assign(layout.RowBytes + 8, 0);
      std::int64_t done = 0;
      for (std::size_t i = 0; i < offsets.size() && done < v.Height; ++i) {
        const TChunk chunk = ChunkAt(f, offsets, counts, i);
        TTiffRowDecoder decoder(chunk.Data, chunk.Size, layout);
        // The last strip may be shorter: 100 rows in strips of 64 give 64 and then 36.
        const std::int64_t rows = std::min(perStrip, v.Height - done);
        for (std::int64_t r = 0; r < rows; ++r) {
          std::fill(row.begin(), row.end(), 0);
          if (!decoder.NextRow(row.data())) return false;
          TiffRowToSamples(row.data(), layout.RowBytes, samples, static_cast<int>(v.Bits),
                           static_cast<std::size_t>(v.Width * v.Samples), static_cast<int>(v.Samples), v.Compression,
                           static_cast<int>(v.Predictor), v.Photometric);
          ConvertRow(v, samples, bmp, static_cast<std::int32_t>(done + r), 0, v.Width, little);
        }
        done += rows;
      }
    } else if (v.Planar == 2 && v.Photometric == 2 && v.Samples == 3 && v.Bits == 8) {
      layout.Width = static_cast<std::int32_t>(v.Width);
      layout.RowBytes = rowBytesOf(v.Width, 1);
      const std::int64_t perStrip = std::max<std::int64_t>(1, std::min(v.RowsPerStrip, v.Height));
      layout.Rows = static_cast<std::size_t>(perStrip);
      // The offsets list all strips of red, then of green, then of blue. With 6 offsets n is 2,
      // and green's second strip is number 1 * 2 + 1 = 3.
      const std::size_t n = offsets.size() / 3;
      row.assign(layout.RowBytes + 8, 0);
      std::int64_t done = 0;
      for (std::size_t i = 0; i < n && done < v.Height; ++i) {
        std::vector<TTiffRowDecoder> decoders;
        for (std::size_t p = 0; p < 3; ++p) {
          const TChunk chunk = ChunkAt(f, offsets, counts, p * n + i);
          decoders.emplace_back(chunk.Data, chunk.Size, layout);
        }
        const std::int64_t rows = std::min(perStrip, v.Height - done);
        for (std::int64_t r = 0; r < rows; ++r) {
          // The three decoders advance together, one row each, because a pixel needs all three
          // planes. Each plane is unpacked as one sample per pixel, so the predictor adds the left
          // neighbour of the same colour.
          for (std::size_t p = 0; p < 3; ++p) {
            std::fill(row.begin(), row.end(), 0);
            if (!decoders[p].NextRow(row.data())) return false;
            TiffRowToSamples(row.data(), layout.RowBytes, planes[p], 8, static_cast<std::size_t>(v.Width), 1, v.Compression,
                             static_cast<int>(v.Predictor), v.Photometric);
          }
          std::uint8_t* dst = bmp.ScanLine(static_cast<std::int32_t>(done + r));
          for (std::int64_t x = 0; x < v.Width; ++x) {
            const auto xi = static_cast<std::size_t>(x);
            dst[3 * x] = xi < planes[2].size() ? planes[2][xi] : 0;
            dst[3 * x + 1] = xi < planes[1].size() ? planes[1][xi] : 0;
            dst[3 * x + 2] = xi < planes[0].size() ? planes[0][xi] : 0;
          }
        }
        done += rows;
      }
    }
  }
  static_cast<TBitmap&>(*this) = std::move(bmp);
  return true;
}

namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.resize(out.size() + 4);
  Put32(out, out.size() - 4, v);
}

}  // namespace

// Converts this object itself to 24 bits, so the picture stays in that format afterwards.
std::vector<std::uint8_t> TTiffImage::SaveToMemory(std::int32_t xPixelsPerInch, std::int32_t yPixelsPerInch) {
  SetPixelFormat(24);
  // Room for the header, filled in once the directory's position is known.
  std::vector<std::uint8_t> out(8, 0);
  std::vector<TEntry> entries;
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    entries.push_back(TEntry{tag, type, count, value});
  };
  // Appends the two numbers to the file and returns where they start, for the entry's value field.
  auto rational = [&](std::uint32_t num, std::uint32_t den) {
    const auto at = static_cast<std::uint32_t>(out.size());
    Append32(out, num);
    Append32(out, den);
    return at;
  };
  const auto w = static_cast<std::uint32_t>(Width()), h = static_cast<std::uint32_t>(Height());
  entry(256, 4, 1, w);
  entry(257, 4, 1, h);
  const auto bitsAt = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), {8, 0, 8, 0, 8, 0});
  entry(258, 3, 3, bitsAt);
  entry(259, 3, 1, 5);
  entry(262, 3, 1, 2);
  const auto stripAt = static_cast<std::uint32_t>(out.size());
  {
    // The encoder appends directly to out. Nothing else may be added until Finish, or foreign
    // bytes would land inside the strip.
    TTiffLzwEncoder encoder(out);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * 3);
    for (std::int32_t y = 0; y < Height(); ++y) {
      const std::uint8_t* src = ScanLine(y);
      for (std::uint32_t x = 0; x < w; ++x) {
        rgb[3 * x] = src[3 * x + 2];
        rgb[3 * x + 1] = src[3 * x + 1];
        rgb[3 * x + 2] = src[3 * x];
      }
      // Each byte becomes its difference from the same colour one pixel to the left. Going from
      // the end keeps that neighbour unchanged until it has been used: reds 10, 12, 15 become 10,
      // 2, 3.
      for (std::size_t i = rgb.size(); i-- > 3;) rgb[i] = static_cast<std::uint8_t>(rgb[i] - rgb[i - 3]);
      encoder.Encode(rgb.data(), rgb.size());
    }
    encoder.Finish();
  }
  const auto stripBytes = static_cast<std::uint32_t>(out.size() - stripAt);
  entry(273, 4, 1, stripAt);
  entry(277, 3, 1, 3);
  entry(278, 4, 1, h);
  entry(279, 4, 1, stripBytes);
  entry(317, 3, 1, 2);
  entry(282, 5, 1, rational(static_cast<std::uint32_t>(std::max(1, xPixelsPerInch)), 1));
  entry(283, 5, 1, rational(static_cast<std::uint32_t>(std::max(1, yPixelsPerInch)), 1));
  entry(286, 5, 1, rational(0, 10000));
  entry(287, 5, 1, rational(0, 10000));
  entry(296, 3, 1, 2);
  // TIFF readers expect the directory in ascending tag order.
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Tag < b.Tag; });
  // TIFF wants the directory at an even offset.
  if ((out.size() & 1) != 0) out.push_back(0);
  const auto dirAt = static_cast<std::uint32_t>(out.size());
  out[0] = 'I';
  out[1] = 'I';
  Put16(out, 2, 42);
  Put32(out, 4, dirAt);
  // The zero fill also supplies the closing next-directory offset of 0 and the unused half of
  // single SHORT fields.
  out.resize(out.size() + 2 + entries.size() * 12 + 4, 0);
  Put16(out, dirAt, static_cast<std::uint32_t>(entries.size()));
  std::size_t at = dirAt + 2;
  for (const TEntry& e : entries) {
    Put16(out, at, e.Tag);
    Put16(out, at + 2, e.Type);
    Put32(out, at + 4, e.Count);
    if (e.Type == 3 && e.Count == 1) Put16(out, at + 8, e.Value);
    else Put32(out, at + 8, e.Value);
    at += 12;
  }
  return out;
}
