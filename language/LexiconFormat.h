// The packed lexicon file: a 24-byte header (little-endian) and a zlib body. The body is a
// front-coded list of entries in the lexicon's sort order, each ended by the byte 0x7F; a
// first byte of 0x3F or less is the number of leading bytes taken from the entry before; a
// last byte 0x00 switches the case of the entry's first character. Shared by the reader and
// the converter tool.
#pragma once

#include <cstdint>

namespace lexformat {

inline constexpr std::uint32_t Magic = 0xBFE54C02u;
inline constexpr int HeaderSize = 24;
inline constexpr unsigned char EntryEnd = 0x7F;
inline constexpr unsigned char MaxPrefixByte = 0x3F;
inline constexpr unsigned char CaseSwitch = 0x00;
inline constexpr char TailSeparator = '\t';

// Limits of what the reader accepts (a header beyond them is damaged).
inline constexpr std::uint32_t MaxWordCount = 16u << 20;
inline constexpr std::uint32_t MaxBodySize = 256u << 20;

struct THeader {
  std::uint32_t Magic = 0;
  std::uint32_t WordCount = 0;
  std::uint32_t PackedSize = 0;
  std::uint32_t WordStoreSize = 0;
  std::int32_t Locale = 0;
  std::uint8_t HasTails = 0;
};

inline std::uint32_t ReadU32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
inline void WriteU32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
inline THeader ReadHeader(const unsigned char* p) {
  THeader h;
  h.Magic = ReadU32(p);
  h.WordCount = ReadU32(p + 4);
  h.PackedSize = ReadU32(p + 8);
  h.WordStoreSize = ReadU32(p + 12);
  h.Locale = static_cast<std::int32_t>(ReadU32(p + 16));
  h.HasTails = p[20];
  return h;
}
inline void WriteHeader(const THeader& h, unsigned char* p) {
  WriteU32(p, h.Magic);
  WriteU32(p + 4, h.WordCount);
  WriteU32(p + 8, h.PackedSize);
  WriteU32(p + 12, h.WordStoreSize);
  WriteU32(p + 16, static_cast<std::uint32_t>(h.Locale));
  p[20] = h.HasTails;
  p[21] = p[22] = p[23] = 0;
}

}  // namespace lexformat
