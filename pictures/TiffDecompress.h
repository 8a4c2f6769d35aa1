// Row by row decompression of TIFF strips and tiles: none, CCITT modified Huffman, Group 3 one-
// and two-dimensional, Group 4 (both CCITT codings with their uncompressed mode), LZW and
// PackBits, then the unpacking of narrow samples, the horizontal predictor and the scaling of
// 4-bit grey samples.
//
// Decoded bilevel CCITT rows use 1 bits for white, most significant bit first. Every decoder
// stays inside the strip's bytes and the row buffer, whatever the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::uint16_t tcNone = 1, tcHuffman = 2, tcGroup3 = 3, tcGroup4 = 4, tcLzw = 5, tcPackBits = 32773;

struct TTiffRowLayout {
  std::uint16_t Compression = tcNone;
  std::size_t RowBytes = 0;       // bytes of one row as stored (decompressed)
  std::int32_t Width = 0;         // pixels of one row
  std::size_t Rows = 1;           // rows of the strip or tile
  int FillOrder = 1;
  std::uint32_t T4Options = 0;
};

class TTiffRowDecoder {
 public:
  TTiffRowDecoder(const std::uint8_t* data, std::size_t size, const TTiffRowLayout& layout);
  // The next row's RowBytes bytes into row; false when the row cannot be decoded (LZW errors).
  // An unknown compression leaves the row as it was.
  bool NextRow(std::uint8_t* row);

 private:
  bool LzwRow(std::uint8_t* row);
  void PackBitsRow(std::uint8_t* row);
  void HuffmanRow(std::uint8_t* row, bool oneDimensional);
  bool ReadRun(int colour, std::int32_t& run);
  bool UncompressedPixels(std::vector<std::int32_t>& changes, std::int32_t& a, int& colour);
  std::uint32_t Peek(int bits) const;
  void FillChanges(std::uint8_t* row, const std::vector<std::int32_t>& changes) const;

  std::vector<std::uint8_t> ownBytes_;
  const std::uint8_t* data_;
  std::size_t size_;
  TTiffRowLayout layout_;
  std::size_t pos_ = 0;        // bytes (none, PackBits) or bits (CCITT)
  std::uint64_t bitCount_ = 0;
  std::vector<std::int32_t> reference_;
  // LZW: the whole strip decoded at the first row.
  bool lzwDone_ = false;
  std::vector<std::uint8_t> lzwOut_;
  std::size_t lzwErrorAt_ = SIZE_MAX;
};

// Turns a decompressed row into samples: 4-bit samples become one byte each, 2, 3, 5, 6 and 7-bit
// samples are unpacked (not for CCITT rows), the predictor is undone for LZW, 4-bit grey samples
// are scaled by 17 (0..255). samplesPerRow is width x samples per pixel (of the plane).
void TiffRowToSamples(const std::uint8_t* row, std::size_t rowBytes, std::vector<std::uint8_t>& out, int bitsPerSample,
                      std::size_t samplesPerRow, int samplesPerPixel, std::uint16_t compression, int predictor,
                      int photometric);

// TIFF's LZW coding (codes most significant bit first, the code width raised one code early):
// one stream over every row handed in.
class TTiffLzwEncoder {
 public:
  explicit TTiffLzwEncoder(std::vector<std::uint8_t>& out);
  void Encode(const std::uint8_t* data, std::size_t size);
  void Finish();

 private:
  void WriteCode(std::uint32_t code);
  std::vector<std::uint8_t>& out_;
  std::uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  int width_ = 9;
  std::uint32_t maxCode_ = 511;
  std::uint32_t nextCode_ = 258;
  bool clearFlag_ = false;
  std::vector<std::int32_t> keys_;
  std::vector<std::uint16_t> codes_;
  std::int32_t current_ = -1;
};
