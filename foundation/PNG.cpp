/*
 * Reads PNG pictures into a TBitmap and writes a bitmap back as PNG. Loading gathers the known
 * chunks first, joining the image data into one, then builds the gamma table and hands the list to
 * TDecoder, which inflates the rows, undoes their filters and converts them to 1, 4, 8 or 24 bits
 * a pixel. Transparency of palette entries and of colour pixels is blended on white while
 * converting. Saving runs the other way: header, palette, rows filtered and deflated into a single
 * IDAT, end chunk. Both directions share the Paeth predictor, and malformed input ends in EAbort.
 */
#include "foundation/PNG.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// A chunk as kept from the file, without its CRC. Data can be longer than the file's chunk:
// LoadFromStream pads a short IHDR or gAMA with zeros.
struct TChunk {
  std::array<std::uint8_t, 4> Type;
  std::vector<std::uint8_t> Data;
};

bool IsType(const std::array<std::uint8_t, 4>& t, const char* name) { return std::memcmp(t.data(), name, 4) == 0; }

// Big-endian, as PNG stores its numbers: 00 00 01 02 gives 258. The casts come before the shifts
// so that a first byte of 128 or more does not overflow a signed int.
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Alpha 255 gives c and alpha 0 gives 255; the division truncates, so alpha 128 over c = 0 gives
// 255 * 127 / 255 = 127.
std::uint8_t BlendOnWhite(int alpha, int c) { return static_cast<std::uint8_t>((alpha * c + 255 * (255 - alpha)) / 255); }

// Row measures of a colour type and depth for a row of w pixels; 0 bytes for an unknown type.
std::int64_t RowBytesOf(int colorType, int depth, std::int64_t w) {
  switch (colorType) {
    case 0:
    case 3:
      // Samples below 8 bits are packed and the last byte may be partly used: 10 pixels of depth 1
      // take (10 + 7) / 8 = 2 bytes.
      return (w * depth + 7) / 8;
    case 2:
      return w * 3 * depth / 8;
    case 4:
      return w * 2 * depth / 8;
    case 6:
      return w * 4 * depth / 8;
    default:
      // Run calls this before it picks a pixel format, so an unknown colour type is refused here.
      throw EAbort();
  }
}
// Bytes of one complete pixel (at least 1): 16-bit grey has two.
int FilterUnitOf(int colorType, int depth) {
  // The filters work on bytes, so depths below 8 count as one byte: depth 1 gives 0, raised to 1,
  // while 16-bit colour with alpha gives 4 * 16 / 8 = 8.
  int unit = depth / 8;
  if (colorType == 2) unit = 3 * depth / 8;
  if (colorType == 4) unit = 2 * depth / 8;
  if (colorType == 6) unit = 4 * depth / 8;
  return std::max(unit, 1);
}

// Restores a row in place, going left to right so that row[j - unit] is already a restored byte.
// prior must be the restored row above, or zeros for the first row. Sums wrap modulo 256, which
// the filters rely on.
void UnfilterRow(int type, std::uint8_t* row, const std::uint8_t* prior, std::size_t n, std::size_t unit) {
  switch (type) {
    case 0:
      return;
    case 1:
      // The first pixel has no left neighbour, which counts as 0, so its bytes stay as they are.
      for (std::size_t j = unit; j < n; ++j) row[j] = static_cast<std::uint8_t>(row[j] + row[j - unit]);
      return;
    case 2:
      for (std::size_t j = 0; j < n; ++j) row[j] = static_cast<std::uint8_t>(row[j] + prior[j]);
      return;
    case 3:
      for (std::size_t j = 0; j < n; ++j) {
        const int left = j >= unit ? row[j - unit] : 0;
        // The sum is taken as int, without wrapping: left 200 and above 100 predict 150.
        row[j] = static_cast<std::uint8_t>(row[j] + (left + prior[j]) / 2);
      }
      return;
    case 4:
      for (std::size_t j = 0; j < n; ++j) {
        const int left = j >= unit ? row[j - unit] : 0;
        const int upLeft = j >= unit ? prior[j - unit] : 0;
        row[j] = static_cast<std::uint8_t>(row[j] + PaethPredictor(left, prior[j], upLeft));
      }
      return;
    default:
      throw EAbort();
  }
}

// Decodes one picture into the given bitmap. It keeps references to the bitmap and the chunk list,
// so both must outlive it, and the gamma table must be set before Run because the palettes are
// built through it.
class TDecoder {
 public:
  TDecoder(TBitmap& bitmap, const std::vector<TChunk>& chunks) : bmp_(bitmap), chunks_(chunks) {}

  // Needs the front chunk to be an IHDR of at least 13 bytes, which LoadFromStream ensures, and
  // idat to hold the joined image data. The order is: check the header, set format and palette,
  // bound the size, then allocate and decode.
  void Run(const TChunk& idat) {
    const TChunk& h = chunks_.front();
    width_ = Get32(h.Data.data());
    height_ = Get32(h.Data.data() + 4);
    depth_ = h.Data[8];
    colorType_ = h.Data[9];
    const int interlace = h.Data[12];
    if (!IsValidPictureSize(width_, height_)) throw EAbort();
    const std::int64_t rowBytes = RowBytesOf(colorType_, depth_, width_);
    if (interlace != 0 && interlace != 1) throw EAbort();
    unit_ = static_cast<std::size_t>(FilterUnitOf(colorType_, depth_));

    // Pixel format and palette.
    // Grey and palette pictures of every depth and the others of 8 or 16 bits are converted. Any
    // other colour type and depth would give only a black picture of the declared size, which
    // its data need not even fill (rows of depth 0 hold no pixels), and grey with alpha below 8
    // bits has no conversion at all: refused.
    const bool greyOrPalette = colorType_ == 0 || colorType_ == 3;
    int bits = 0;
    // Samples of 2 bits go into a 4-bit bitmap and samples of 16 bits are cut down to 8.
    if (greyOrPalette) bits = depth_ == 1 ? 1 : (depth_ == 2 || depth_ == 4) ? 4 : (depth_ == 8 || depth_ == 16) ? 8 : 0;
    if (colorType_ == 4 && (depth_ == 8 || depth_ == 16)) bits = 8;
    if ((colorType_ == 2 || colorType_ == 6) && (depth_ == 8 || depth_ == 16)) bits = 24;
    if (bits == 0) throw EAbort();
    bmp_.Palette.clear();
    bmp_.SetSize(0, 0);
    bmp_.SetPixelFormat(bits);
    // Cleared again after the format is set, so that the entries appended below start at index 0.
    bmp_.Palette.clear();
    if (colorType_ == 0 || colorType_ == 4) {
      // Grey becomes a palette of evenly spaced levels: depth 2 gives 0, 85, 170 and 255. Grey
      // samples can then be stored as indexes, and gamma is applied here and not to the pixels.
      const int n = depth_ == 16 ? 256 : (depth_ <= 8 ? 1 << depth_ : 256);
      for (int k = 0; k < n; ++k) {
        const auto v = Gamma(static_cast<int>(std::lround(k * 255.0 / (n - 1))));
        bmp_.Palette.push_back(TRGBQuad{v, v, v, 0});
      }
    } else if (colorType_ == 3) {
      BuildPalette();
    }
    // A 2-bit sample s is stored as 5 * s, that is 0, 5, 10 or 15. Repeating the four colours
    // through 16 entries makes those indexes find them, as 5 % 4 = 1, 10 % 4 = 2 and 15 % 4 = 3.
    // The resize first fills up a palette of fewer than four colours.
    if (depth_ == 2 && bmp_.Palette.size() < 16) {
      bmp_.Palette.resize(4);
      for (int i = 4; i < 16; ++i) bmp_.Palette.push_back(bmp_.Palette[static_cast<std::size_t>(i % 4)]);
    }
    // A file may give fewer colours than the depth can address; the padding gives each possible
    // index an entry.
    if (bits <= 8 && bmp_.Palette.size() < (std::size_t{1} << bits)) bmp_.Palette.resize(std::size_t{1} << bits);
    // The bitmap is made only for a picture the image data can hold: deflate yields at most
    // about 1032 bytes per compressed byte, so a tiny stream cannot fill a huge picture.
    if (FilteredBytes(interlace) > (static_cast<std::int64_t>(idat.Data.size()) + 1) * MaxInflateRatio) throw EAbort();
    bmp_.SetSize(static_cast<std::int32_t>(width_), static_cast<std::int32_t>(height_));

    TMemoryStream source(idat.Data.data(), idat.Data.size());
    TZDecompressionStream inflater(source, 15);
    inflater.InputLimit = static_cast<std::int32_t>(std::min<std::size_t>(idat.Data.size(), INT32_MAX));
    // Reads one filtered row; false once the stream has no more. A damaged or short stream
    // leaves the rest of a row it began as it stands; the rows after it are not decoded.
    bool streamEnded = false;
    // A partly read row still returns true, so it is shown; the next call returns false. Because
    // the two row buffers are swapped, the unread tail holds bytes of the row two above, or zeros
    // at the start.
    auto readRow = [&inflater, &streamEnded](std::uint8_t* buffer, std::size_t n) {
      if (streamEnded) return false;
      std::size_t done = 0;
      while (done < n) {
        const std::int32_t got = inflater.Read(buffer + done, static_cast<std::int32_t>(n - done));
        if (got <= 0) {
          streamEnded = true;
          break;
        }
        done += static_cast<std::size_t>(got);
      }
      return done > 0;
    };

    if (interlace == 0) {
      const auto n = static_cast<std::size_t>(rowBytes);
      // One byte more than the pixels need, for the filter type in front of each row. The zeroed
      // prior stands for the row above the first.
      std::vector<std::uint8_t> current(n + 1, 0), prior(n + 1, 0);
      for (std::int64_t y = 0; y < height_; ++y) {
        // Running out of data is no error here: the rows decoded so far are kept and the load
        // succeeds.
        if (!readRow(current.data(), n + 1)) return;
        UnfilterRow(current[0], current.data() + 1, prior.data() + 1, n, unit_);
        ConvertRow(current.data() + 1, static_cast<std::int32_t>(y));
        // The restored row becomes the one above the next row, and the older buffer is reused for
        // reading.
        std::swap(current, prior);
      }
      return;
    }
    for (int pass = 0; pass < 7; ++pass) {
      const std::int64_t pixels = PassPixels(pass);
      // A pass without pixels has no bytes in the stream, not even filter types, so reading a row
      // for it would shift all later data. A picture 4 wide has nothing in pass 1, which starts at
      // column 4.
      if (pixels == 0 || height_ <= StartRow[pass]) continue;
      const auto n = static_cast<std::size_t>(RowBytesOf(colorType_, depth_, pixels));
      // Each pass is filtered as a picture of its own, so it starts again with a zero row above.
      std::vector<std::uint8_t> current(n + 1, 0), prior(n + 1, 0);
      for (std::int64_t y = StartRow[pass]; y < height_; y += RowStep[pass]) {
        if (!readRow(current.data(), n + 1)) return;
        UnfilterRow(current[0], current.data() + 1, prior.data() + 1, n, unit_);
        for (std::int64_t k = 0; k < pixels; ++k)
          PlacePixel(current.data() + 1, k, static_cast<std::int32_t>(StartCol[pass] + k * ColStep[pass]), static_cast<std::int32_t>(y));
        std::swap(current, prior);
      }
    }
  }

 private:
  // The Adam7 grid, indexed by pass: pass 3 takes rows 0, 4, 8 and so on, and in them columns 2,
  // 6, 10 and so on.
  static constexpr int StartRow[7] = {0, 0, 4, 0, 2, 0, 1};
  static constexpr int StartCol[7] = {0, 4, 0, 2, 0, 1, 0};
  static constexpr int RowStep[7] = {8, 8, 8, 4, 4, 2, 2};
  static constexpr int ColStep[7] = {8, 8, 4, 4, 2, 2, 1};
  // With 99 bytes of image data, Run accepts at most (99 + 1) * 1032 = 103200 filtered bytes.
  static constexpr std::int64_t MaxInflateRatio = 1032;

  // Pixels per row of an Adam7 pass.
  std::int64_t PassPixels(int pass) const {
    // Rounds up, since a started step still holds a pixel: width 10 in pass 3 gives (10 - 2 + 4 -
    // 1) / 4 = 2, columns 2 and 6.
    return width_ > StartCol[pass] ? (width_ - StartCol[pass] + ColStep[pass] - 1) / ColStep[pass] : 0;
  }
  // The bytes of filtered rows (filter bytes included) the whole picture takes.
  std::int64_t FilteredBytes(int interlace) const {
    // Must skip the same passes and count the same row lengths as Run, or the size bound no longer
    // fits what is read. An 8-bit grey picture of 10 by 10 takes 10 * (10 + 1) = 110 bytes.
    if (interlace == 0) return height_ * (RowBytesOf(colorType_, depth_, width_) + 1);
    std::int64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
      const std::int64_t pixels = PassPixels(pass);
      if (pixels == 0 || height_ <= StartRow[pass]) continue;
      const std::int64_t rows = (height_ - StartRow[pass] + RowStep[pass] - 1) / RowStep[pass];
      total += rows * (RowBytesOf(colorType_, depth_, pixels) + 1);
    }
    return total;
  }

  // v must lie in 0 to 255, as it indexes the table; without a table it is returned unchanged.
  std::uint8_t Gamma(int v) const { return gamma_ ? (*gamma_)[static_cast<std::size_t>(v)] : static_cast<std::uint8_t>(v); }

  void BuildPalette() {
    const TChunk* plte = Find("PLTE");
    // Entries are three bytes each, so a length that is no multiple of 3 is refused, as is a
    // missing PLTE.
    if (plte == nullptr || plte->Data.size() % 3 != 0) throw EAbort();
    const TChunk* trns = Find("tRNS");
    // A palette holds at most 256 entries: a longer PLTE keeps the first 256.
    const std::size_t entries = std::min<std::size_t>(plte->Data.size() / 3, 256);
    for (std::size_t i = 0; i < entries; ++i) {
      // PLTE stores red, green, blue, while the quad starts with blue, hence the reversed offsets.
      TRGBQuad q{Gamma(plte->Data[3 * i + 2]), Gamma(plte->Data[3 * i + 1]), Gamma(plte->Data[3 * i]), 0};
      // tRNS holds one alpha per entry and may be shorter than the palette; the entries past its
      // end stay opaque. Gamma is applied before the blend, so the white background is not altered
      // by it.
      if (trns != nullptr && i < trns->Data.size()) {
        const int a = trns->Data[i];
        q = TRGBQuad{BlendOnWhite(a, q.Blue), BlendOnWhite(a, q.Green), BlendOnWhite(a, q.Red), 0};
      }
      bmp_.Palette.push_back(q);
    }
  }

  // The first chunk of the type wins when there are several; its place relative to IDAT does not
  // matter, as all chunks are collected before decoding.
  const TChunk* Find(const char* type) const {
    for (const TChunk& c : chunks_)
      if (IsType(c.Type, type)) return &c;
    return nullptr;
  }

 public:
  // The table is not copied and must stay alive until Run has returned.
  void SetGamma(const std::array<std::uint8_t, 256>* table) { gamma_ = table; }

 private:
  // The k-th sample of a row of samples of the depth.
  int Sample(const std::uint8_t* row, std::int64_t k) const {
    // The leftmost sample sits in the highest bits: at depth 2 the byte 0x1B holds 0, 1, 2, 3.
    switch (depth_) {
      case 1:
        return (row[k >> 3] >> (7 - (k & 7))) & 1;
      case 2:
        return (row[k >> 2] >> (6 - 2 * (k & 3))) & 3;
      case 4:
        return (row[k >> 1] >> (4 - 4 * (k & 1))) & 15;
      case 8:
        return row[k];
      default:
        return row[2 * k];  // 16 bits: the high byte
    }
  }

  // p points at the pixel's red sample. With 16-bit samples sampleBytes is 2, so the offsets 0, 2,
  // 4 and 6 pick the high bytes. Alpha is used as it stands, without gamma.
  void SetColour(std::int32_t x, std::int32_t y, const std::uint8_t* p, int sampleBytes) {
    std::uint8_t r = Gamma(p[0]), g = Gamma(p[sampleBytes]), b = Gamma(p[2 * sampleBytes]);
    if (colorType_ == 6) {
      const int a = p[3 * sampleBytes];
      r = BlendOnWhite(a, r), g = BlendOnWhite(a, g), b = BlendOnWhite(a, b);
    }
    std::uint8_t* d = bmp_.ScanLine(y) + 3 * static_cast<std::size_t>(x);
    // The bitmap's 24-bit rows are stored blue, green, red.
    d[0] = b, d[1] = g, d[2] = r;
  }

  // Takes a restored row of a picture that is not interlaced. PlacePixel does the same conversion
  // for single pixels, so a change to one belongs in both.
  void ConvertRow(const std::uint8_t* row, std::int32_t y) {
    std::uint8_t* out = bmp_.ScanLine(y);
    const std::int32_t w = bmp_.Width();
    if (colorType_ == 0 || colorType_ == 3) {
      if (depth_ == 1 || depth_ == 4 || depth_ == 8) {
        // At these depths the file packs its indexes as the bitmap does, so the row is copied
        // whole.
        std::memcpy(out, row, static_cast<std::size_t>(RowBytesOf(colorType_, depth_, w)));
      } else if (depth_ == 2) {
        for (std::int32_t x = 0; x < w; ++x) bmp_.SetPixelValue(x, y, static_cast<std::uint32_t>(5 * Sample(row, x)));
      } else {
        for (std::int32_t x = 0; x < w; ++x) out[x] = row[2 * static_cast<std::size_t>(x)];
      }
    } else if (colorType_ == 4) {
      // Steps over grey and alpha together, taking the grey sample's first byte, which at 16 bits
      // is the high one.
      const std::size_t step = depth_ == 16 ? 4 : 2;
      for (std::int32_t x = 0; x < w; ++x) out[x] = row[step * static_cast<std::size_t>(x)];
    } else {
      const int sampleBytes = depth_ / 8;
      const std::size_t step = static_cast<std::size_t>((colorType_ == 6 ? 4 : 3) * sampleBytes);
      for (std::int32_t x = 0; x < w; ++x) SetColour(x, y, row + step * static_cast<std::size_t>(x), sampleBytes);
    }
  }

  // k counts pixels within the pass's row, while x and y are the place in the full picture.
  void PlacePixel(const std::uint8_t* row, std::int64_t k, std::int32_t x, std::int32_t y) {
    if (colorType_ == 0 || colorType_ == 3) {
      const int s = Sample(row, k);
      bmp_.SetPixelValue(x, y, static_cast<std::uint32_t>(depth_ == 2 ? 5 * s : s));
    } else if (colorType_ == 4) {
      bmp_.SetPixelValue(x, y, row[static_cast<std::size_t>(k) * (depth_ == 16 ? 4 : 2)]);
    } else {
      const int sampleBytes = depth_ / 8;
      const std::size_t step = static_cast<std::size_t>((colorType_ == 6 ? 4 : 3) * sampleBytes);
      SetColour(x, y, row + step * static_cast<std::size_t>(k), sampleBytes);
    }
  }

  TBitmap& bmp_;
  const std::vector<TChunk>& chunks_;
  const std::array<std::uint8_t, 256>* gamma_ = nullptr;
  // 64 bits hold the header's unsigned 32-bit values without turning negative, and leave room for
  // the row and size products.
  std::int64_t width_ = 0, height_ = 0;
  int depth_ = 0, colorType_ = 0;
  // Distance in bytes from a byte to the matching one of the pixel to its left.
  std::size_t unit_ = 1;
};

// LoadFromStream skips the data of any chunk not named here.
bool IsKnown(const std::array<std::uint8_t, 4>& t) {
  for (const char* name : {"IEND", "IHDR", "gAMA", "IDAT", "PLTE", "tRNS"})
    if (IsType(t, name)) return true;
  return false;
}

// The length field counts the data alone, while the CRC covers type and data. The 12 extra bytes
// are length, type and CRC, so an empty chunk such as IEND is 12 bytes long.
void WriteChunk(TStream& stream, const char* type, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + 12);
  Put32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, ChunkCrc(reinterpret_cast<const std::uint8_t*>(type), data.data(), data.size()));
  stream.WriteBuffer(out.data(), static_cast<std::int32_t>(out.size()));
}

}  // namespace

// The running value is carried from the type into the data, giving the CRC of both as one
// sequence. data is not touched when size is 0.
std::uint32_t ChunkCrc(const std::uint8_t type[4], const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = UpdateCrc32(0xFFFFFFFF, type, 4);
  if (size > 0) crc = UpdateCrc32(crc, data, size);
  return ~crc;
}

// Picks whichever of left, above and upper left is nearest to a + b - c: for 100, 50 and 60 that
// is 90, so 100 is returned. Ties go to a, then b; reader and writer must break them alike or the
// rows come out wrong.
std::uint8_t PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Decodes into a local bitmap and moves it into this object at the end, so an exception on the way
// leaves the present picture as it was.
void TPNGImage::LoadFromStream(TStream& stream) {
  std::uint8_t signature[8];
  stream.ReadBuffer(signature, 8);
  if (std::memcmp(signature, PngSignature, 8) != 0) throw EAbort();
  const std::int64_t size = stream.Size();
  std::vector<TChunk> chunks;
  std::size_t idatIndex = SIZE_MAX;
  for (;;) {
    std::uint8_t head[8];
    stream.ReadBuffer(head, 8);
    const std::uint32_t length = Get32(head);
    TChunk chunk;
    std::memcpy(chunk.Type.data(), head + 4, 4);
    const std::int64_t left = size - stream.Position();
    if (length > 0x7FFFFFFF || static_cast<std::int64_t>(length) + 4 > left) throw EAbort();  // runs past the end
    if (!IsKnown(chunk.Type)) {
      stream.Seek(static_cast<std::int64_t>(length) + 4, TSeekOrigin::soCurrent);
    } else {
      // Zero-filled to full size so that Run can read header byte 12, and Get32 a gamma value,
      // from a chunk that is too short.
      if (IsType(chunk.Type, "IHDR")) chunk.Data.assign(13, 0);
      if (IsType(chunk.Type, "gAMA")) chunk.Data.assign(4, 0);
      if (length > 0) {
        if (chunk.Data.size() < length) chunk.Data.resize(length);
        stream.ReadBuffer(chunk.Data.data(), static_cast<std::int32_t>(length));
      }
      stream.Seek(4, TSeekOrigin::soCurrent);  // the CRC is not checked
      const bool isEnd = IsType(chunk.Type, "IEND");
      // The compressed stream may be split between IDAT chunks at any byte, so the pieces are
      // joined before inflating. An index is kept, not a pointer, because chunks can reallocate as
      // it grows.
      if (IsType(chunk.Type, "IDAT") && idatIndex != SIZE_MAX) {
        std::vector<std::uint8_t>& all = chunks[idatIndex].Data;
        all.insert(all.end(), chunk.Data.begin(), chunk.Data.begin() + length);
      } else {
        if (IsType(chunk.Type, "IDAT")) {
          idatIndex = chunks.size();
          chunk.Data.resize(length);
        }
        chunks.push_back(std::move(chunk));
      }
      if (isEnd) break;
    }
    // A stream that ends after a whole chunk is accepted without IEND.
    if (stream.Position() >= size) break;
  }
  if (chunks.empty() || !IsType(chunks.front().Type, "IHDR") || idatIndex == SIZE_MAX) throw EAbort();

  TBitmap result;
  TDecoder decoder(result, chunks);
  // Declared outside the loop because the decoder keeps a pointer to the table until Run.
  std::optional<std::array<std::uint8_t, 256>> gamma;
  for (const TChunk& chunk : chunks) {
    if (IsType(chunk.Type, "gAMA")) {
      // A value of 0 would mean an infinite exponent: such a file has no usable gamma.
      const std::uint32_t g = Get32(chunk.Data.data());
      if (g == 0) continue;
      gamma.emplace();
      // gAMA stores the gamma times 100000. 45455 gives an exponent of about 1 and leaves colours
      // as they are; 100000 gives 1 / 2.2, which turns 64 into 136.
      const double exponent = 1.0 / (g * 0.00001 * 2.2);
      for (int i = 0; i < 256; ++i)
        (*gamma)[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(std::nearbyint(255.0 * std::pow(i / 255.0, exponent)), 0.0, 255.0));
      decoder.SetGamma(&*gamma);
    } else if (IsType(chunk.Type, "IDAT")) {
      decoder.Run(chunk);
      break;  // the one IDAT holds all image data
    }
  }
  static_cast<TBitmap&>(*this) = std::move(result);
}

// Returns false on any std::exception, running out of memory included.
bool TPNGImage::LoadFromMemory(const void* data, std::size_t size) {
  try {
    TMemoryStream stream(data, size);
    LoadFromStream(stream);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Changes this bitmap itself when it has more than 8 bits a pixel: it is converted to 24 bits
// first and stays so.
void TPNGImage::SaveToStream(TStream& stream) {
  stream.WriteBuffer(PngSignature, 8);
  int bits = BitCount();
  if (bits > 8) {
    SetPixelFormat(24);
    bits = 24;
  }
  const std::int32_t w = Width(), h = Height();
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(w));
  Put32(ihdr, static_cast<std::uint32_t>(h));
  // The header wants bits per sample, so 24-bit colour is written as depth 8 with colour type 2;
  // smaller formats keep their bits and use type 3, palette. The three zeros that follow are
  // compression, filter method and no interlace.
  ihdr.push_back(static_cast<std::uint8_t>(bits == 24 ? 8 : bits));
  ihdr.push_back(bits == 24 ? 2 : 3);
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  WriteChunk(stream, "IHDR", ihdr);
  if (bits <= 8 && !Palette.empty()) {
    std::vector<std::uint8_t> plte;
    // Entries beyond what the depth can index are left out: at most 16 for 4 bits.
    const std::size_t entries = std::min<std::size_t>(Palette.size(), std::size_t{1} << bits);
    for (std::size_t i = 0; i < entries; ++i) {
      plte.push_back(Palette[i].Red);
      plte.push_back(Palette[i].Green);
      plte.push_back(Palette[i].Blue);
    }
    WriteChunk(stream, "PLTE", plte);
  }

  TMemoryStream idat;
  {
    // The deflater lives in its own block so that it is finished and gone before the bytes of idat
    // are used.
    TZCompressionStream deflater(idat, CompressionLevel.load(), 15, true);
    const std::size_t n = static_cast<std::size_t>(bits == 24 ? 3 * static_cast<std::int64_t>(w) : (static_cast<std::int64_t>(w) * bits + 7) / 8);
    const std::size_t unit = bits == 24 ? 3 : 1;
    std::vector<std::uint8_t> row(n), prior(n, 0);
    std::array<std::vector<std::uint8_t>, 4> out;
    for (auto& o : out) o.resize(n + 1);
    // The filter type numbers stay in byte 0 for all rows, as the loop writes from byte 1 on.
    // Index and type differ: out[2] carries type 3.
    out[0][0] = 0, out[1][0] = 1, out[2][0] = 3, out[3][0] = 4;
    for (std::int32_t y = 0; y < h; ++y) {
      const std::uint8_t* line = ScanLine(y);
      if (bits == 24) {
        for (std::size_t j = 0; j < n; j += 3) row[j] = line[j + 2], row[j + 1] = line[j + 1], row[j + 2] = line[j];
      } else {
        std::memcpy(row.data(), line, n);
      }
      // None, Sub, Average and Paeth; the one with the most runs of five equal bytes wins.
      for (std::size_t j = 0; j < n; ++j) {
        // Predictions use the unfiltered bytes, which are what UnfilterRow will have restored at
        // that point. Differences wrap: 10 after a left byte of 20 is stored as 246, and 246 + 20
        // comes back as 10.
        const int left = j >= unit ? row[j - unit] : 0;
        const int upLeft = j >= unit ? prior[j - unit] : 0;
        out[0][j + 1] = row[j];
        out[1][j + 1] = static_cast<std::uint8_t>(row[j] - left);
        out[2][j + 1] = static_cast<std::uint8_t>(row[j] - (left + prior[j]) / 2);
        out[3][j + 1] = static_cast<std::uint8_t>(row[j] - PaethPredictor(left, prior[j], upLeft));
      }
      std::size_t best = 0;
      int bestCount = 0;
      // A byte counts when it equals the four before it, so a run of 7 scores 3. A later filter
      // must score strictly more, so ties go to the earlier one and rows under 5 bytes are left
      // unfiltered.
      for (std::size_t f = 0; f < 4; ++f) {
        int count = 0;
        const std::uint8_t* o = out[f].data() + 1;
        for (std::size_t j = 4; j < n; ++j)
          if (o[j] == o[j - 1] && o[j] == o[j - 2] && o[j] == o[j - 3] && o[j] == o[j - 4]) ++count;
        if (count > bestCount) bestCount = count, best = f;
      }
      deflater.WriteBuffer(out[best].data(), static_cast<std::int32_t>(n + 1));
      std::swap(row, prior);
    }
    deflater.Finish();
  }
  WriteChunk(stream, "IDAT", idat.Bytes());
  WriteChunk(stream, "IEND", {});
}

// The result is moved out of the local stream, not copied. The bitmap may be converted as in
// SaveToStream.
std::vector<std::uint8_t> TPNGImage::SaveToMemory() {
  TMemoryStream stream;
  SaveToStream(stream);
  return std::move(stream.Bytes());
}
