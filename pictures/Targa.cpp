/*
 * Reads uncompressed and run-length Targa files into a 1, 8 or 24-bit bitmap. After the header
 * checks it reads the colour map, then fetches the pixels value by value through a bounded reader
 * into a row buffer, which is mirrored if needed and copied to its place. Packet state lives
 * outside the row loop, so rows have to be read in file order.
 */
#include "pictures/Targa.h"

#include <algorithm>
#include <vector>

namespace {

// Five bits to eight, so that 31 is 255.
std::uint8_t Expand5(std::uint32_t v) { return static_cast<std::uint8_t>((v & 31) << 3 | (v & 31) >> 2); }

class TSource {
 public:
  TSource(const std::uint8_t* data, std::size_t size, std::size_t pos) : data_(data), size_(size), pos_(pos) {}
  // Past the end it gives 0 and still advances, so truncated pixel data needs no checks in the
  // callers.
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : (++pos_, 0); }
  bool AtEnd() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_;
};

}  // namespace

bool TTargaImage::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
  if (size < 18) return false;
  const std::uint8_t* h = data;
  const int type = h[2], depth = h[16], descriptor = h[17];
  if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) return false;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  auto u16 = [h](int at) { return static_cast<std::int32_t>(h[at] | h[at + 1] << 8); };
  const std::int32_t width = u16(12), height = u16(14);
  if (!IsValidPictureSize(width, height)) return false;
  // Run-length packets of 2 bytes give at most 128 pixels.
  if (static_cast<std::int64_t>(width) * height > static_cast<std::int64_t>(size) * 128 + 65536) return false;
  // The byte h[0] is the length of a field between header and colour map.
  std::size_t pos = 18 + h[0];
  std::vector<TRGBQuad> palette(256);
  if (h[1] != 0) {
    const std::int32_t first = u16(3), length = u16(5);
    const int entryBits = h[7];
    const std::size_t entryBytes = static_cast<std::size_t>((entryBits + 7) / 8);
    for (std::int32_t i = 0; i < length; ++i) {
      const std::size_t at = pos + static_cast<std::size_t>(i) * entryBytes;
      const std::int32_t index = first + i;
      // Entries beyond index 255 or the end of the file are skipped one by one; the rest of the
      // map is still used.
      if (index > 255 || at + entryBytes > size) continue;
      if (entryBits == 15 || entryBits == 16) {
        const std::uint32_t v = data[at] | data[at + 1] << 8;
        palette[static_cast<std::size_t>(index)] = TRGBQuad{Expand5(v), Expand5(v >> 5), Expand5(v >> 10), 0};
      } else if (entryBits == 24 || entryBits == 32) {
        palette[static_cast<std::size_t>(index)] = TRGBQuad{data[at], data[at + 1], data[at + 2], 0};
      }
    }
    // Whatever its entry size, the map is skipped by its declared bytes.
    pos += static_cast<std::size_t>(length) * entryBytes;
  } else if (depth == 8) {
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = TRGBQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0};
  }
  TBitmap bmp;
  if (depth == 1) {
    bmp.SetPixelFormat(1);
    bmp.Palette = {TRGBQuad{0, 0, 0, 0}, TRGBQuad{255, 255, 255, 0}};
  } else if (depth == 8) {
    bmp.SetPixelFormat(8);
    bmp.Palette = palette;
  } else {
    bmp.SetPixelFormat(24);
  }
  bmp.SetSize(width, height);
  const std::size_t rowBytes = depth == 1 ? static_cast<std::size_t>((width + 7) / 8) : depth == 8 ? static_cast<std::size_t>(width) : static_cast<std::size_t>(width) * 3;
  // A value is what one read delivers and what packets count. At depth 1 that is a byte of eight
  // pixels, so a width of 9 gives 2 values per row.
  const std::size_t rowValues = depth == 1 ? rowBytes : static_cast<std::size_t>(width);
  const std::size_t valueBytes = depth == 1 || depth == 8 ? 1 : 3;
  const bool rle = type >= 9;
  TSource in(data, size, pos);
  std::vector<std::uint8_t> row(rowBytes + 4, 0);
  auto readValue = [&](std::uint8_t* out) {
    switch (depth) {
      case 1:
      case 8: out[0] = in.Byte(); break;
      case 16: {
        const std::uint32_t v = in.Byte() | static_cast<std::uint32_t>(in.Byte()) << 8;
        out[0] = Expand5(v);
        out[1] = Expand5(v >> 5);
        out[2] = Expand5(v >> 10);
        break;
      }
      case 24:
        out[0] = in.Byte();
        out[1] = in.Byte();
        out[2] = in.Byte();
        break;
      case 32:
        out[0] = in.Byte();
        out[1] = in.Byte();
        out[2] = in.Byte();
        // The fourth byte is read only to move on to the next pixel.
        in.Byte();
        break;
      default: break;
    }
  };
  // A packet that runs past a row's end goes on in the next row.
  std::size_t packetLeft = 0;
  bool packetRun = false;
  std::uint8_t runValue[3] = {0, 0, 0};
  for (std::int32_t r = 0; r < height && depth != 4; ++r) {
    std::fill(row.begin(), row.end(), 0);
    if (!rle) {
      for (std::size_t i = 0; i < rowValues; ++i) readValue(&row[i * valueBytes]);
    } else {
      std::size_t i = 0;
      // An open packet is finished even at the end of the data, with zeros from the reader; a new
      // one is begun only while bytes are left.
      while (i < rowValues && (packetLeft > 0 || !in.AtEnd())) {
        if (packetLeft == 0) {
          const std::uint8_t head = in.Byte();
          // The low 7 bits hold the count less one: head 131 is a run of 4 pixels, head 3 is 4
          // separate pixels.
          packetLeft = (head & 127u) + 1;
          packetRun = head >= 128;
          if (packetRun) readValue(runValue);
        }
        for (; packetLeft > 0 && i < rowValues; --packetLeft, ++i) {
          if (packetRun) std::copy_n(runValue, valueBytes, &row[i * valueBytes]);
          else readValue(&row[i * valueBytes]);
        }
      }
    }
    // This bit marks rows stored right to left. Whole values are swapped so that the colour bytes
    // keep their order; at depth 1 that would not reverse the pixels inside a byte, so such rows
    // are left as they are.
    if ((descriptor & 0x10) != 0 && depth != 1) {
      for (std::size_t a = 0, b = rowValues - 1; a < b; ++a, --b)
        std::swap_ranges(&row[a * valueBytes], &row[a * valueBytes] + valueBytes, &row[b * valueBytes]);
    }
    // Without this bit the first stored row is the bottom one: for height 10, r = 0 goes to row 9.
    const std::int32_t y = (descriptor & 0x20) != 0 ? r : height - 1 - r;
    std::copy_n(row.begin(), rowBytes, bmp.ScanLine(y));
  }
  // All refusals return earlier, so the old picture survives a failed load.
  static_cast<TBitmap&>(*this) = std::move(bmp);
  return true;
}
