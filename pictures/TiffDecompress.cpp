/*
 * Unpacks a strip or tile row by row, turns packed rows into samples, and holds the LZW encoder
 * used for saving. Fax rows become lists of the columns where the colour changes; these are
 * painted into the row and kept as the reference for the next one. LZW is decoded whole on the
 * first request and then handed out in slices. The position pos_ thus counts bits for fax data,
 * input bytes for uncompressed and PackBits data, and output bytes for LZW, which is why one
 * decoder must stay with one chunk.
 */
#include "pictures/TiffDecompress.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// ITU-T T.4 run-length codes: terminating codes of runs 0-63, make-up codes of 64-1728, the
// extended make-up codes of 1792-2560 that both colours share.
const char* const WhiteTerminating[64] = {
    "00110101", "000111",   "0111",     "1000",     "1011",     "1100",     "1110",     "1111",
    "10011",    "10100",    "00111",    "01000",    "001000",   "000011",   "110100",   "110101",
    "101010",   "101011",   "0100111",  "0001100",  "0001000",  "0010111",  "0000011",  "0000100",
    "0101000",  "0101011",  "0010011",  "0100100",  "0011000",  "00000010", "00000011", "00011010",
    "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
    "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100"};
const char* const WhiteMakeup[27] = {
    "11011",     "10010",     "010111",    "0110111",   "00110110",  "00110111",  "01100100",
    "01100101",  "01101000",  "01100111",  "011001100", "011001101", "011010010", "011010011",
    "011010100", "011010101", "011010110", "011010111", "011011000", "011011001", "011011010",
    "011011011", "010011000", "010011001", "010011010", "011000",    "010011011"};
const char* const BlackTerminating[64] = {
    "0000110111",   "010",          "11",           "10",           "011",          "0011",
    "0010",         "00011",        "000101",       "000100",       "0000100",      "0000101",
    "0000111",      "00000100",     "00000111",     "000011000",    "0000010111",   "0000011000",
    "0000001000",   "00001100111",  "00001101000",  "00001101100",  "00000110111",  "00000101000",
    "00000010111",  "00000011000",  "000011001010", "000011001011", "000011001100", "000011001101",
    "000001101000", "000001101001", "000001101010", "000001101011", "000011010010", "000011010011",
    "000011010100", "000011010101", "000011010110", "000011010111", "000001101100", "000001101101",
    "000011011010", "000011011011", "000001010100", "000001010101", "000001010110", "000001010111",
    "000001100100", "000001100101", "000001010010", "000001010011", "000000100100", "000000110111",
    "000000111000", "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
    "000000101100", "000001011010", "000001100110", "000001100111"};
const char* const BlackMakeup[27] = {
    "0000001111",    "000011001000",  "000011001001",  "000001011011",  "000000110011",
    "000000110100",  "000000110101",  "0000001101100", "0000001101101", "0000001001010",
    "0000001001011", "0000001001100", "0000001001101", "0000001110010", "0000001110011",
    "0000001110100", "0000001110101", "0000001110110", "0000001110111", "0000001010010",
    "0000001010011", "0000001010100", "0000001010101", "0000001011010", "0000001011011",
    "0000001100100", "0000001100101"};
const char* const ExtendedMakeup[13] = {"00000001000",  "00000001100",  "00000001101",  "000000010010", "000000010011",
                                        "000000010100", "000000010101", "000000010110", "000000010111", "000000011100",
                                        "000000011101", "000000011110", "000000011111"};

// The longest codes in the tables above have 13 bits, so one look at 13 bits settles any run code.
constexpr int LookupBits = 13;

struct TRunEntry {
  std::uint8_t Length = 0;  // 0: no code
  std::int16_t Run = 0;
};

// Lookup by the next 13 bits. A code shorter than that fills every index that begins with it:
// black "11" (run 2) takes 2048 entries from 3 << 11 = 6144. This works because no code is the
// beginning of another one of the same colour.
struct TRunTables {
  std::array<std::vector<TRunEntry>, 2> Table;  // 0 white, 1 black
  TRunTables() {
    for (auto& t : Table) t.assign(1u << LookupBits, TRunEntry{});
    auto add = [this](int colour, const char* code, int run) {
      const int len = static_cast<int>(std::strlen(code));
      std::uint32_t value = 0;
      for (int i = 0; i < len; ++i) value = value << 1 | static_cast<std::uint32_t>(code[i] - '0');
      const std::uint32_t first = value << (LookupBits - len), count = 1u << (LookupBits - len);
      for (std::uint32_t i = 0; i < count; ++i) Table[static_cast<std::size_t>(colour)][first + i] = TRunEntry{static_cast<std::uint8_t>(len), static_cast<std::int16_t>(run)};
    };
    for (int i = 0; i < 64; ++i) {
      add(0, WhiteTerminating[i], i);
      add(1, BlackTerminating[i], i);
    }
    for (int i = 0; i < 27; ++i) {
      add(0, WhiteMakeup[i], 64 * (i + 1));
      add(1, BlackMakeup[i], 64 * (i + 1));
    }
    for (int i = 0; i < 13; ++i) {
      add(0, ExtendedMakeup[i], 1792 + 64 * i);
      add(1, ExtendedMakeup[i], 1792 + 64 * i);
    }
  }
};

// Built on the first call and shared by all decoders afterwards.
const TRunTables& RunTables() {
  static const TRunTables tables;
  return tables;
}

// Mirrors the bit order by swapping halves, then pairs, then single bits: 0x01 becomes 0x10, 0x40
// and at last 0x80.
std::uint8_t Reversed(std::uint8_t b) {
  b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

bool IsCcitt(std::uint16_t c) { return c == tcHuffman || c == tcGroup3 || c == tcGroup4; }

}  // namespace

TTiffRowDecoder::TTiffRowDecoder(const std::uint8_t* data, std::size_t size, const TTiffRowLayout& layout)
    : data_(data), size_(size), layout_(layout) {
  if (IsCcitt(layout.Compression)) {
    // With fill order 2 the first pixel is in the lowest bit. A mirrored copy lets the rest of the
    // decoder read from the highest bit; otherwise data_ stays on the caller's bytes, which must
    // outlive the decoder.
    if (layout.FillOrder == 2) {
      ownBytes_.resize(size);
      for (std::size_t i = 0; i < size; ++i) ownBytes_[i] = Reversed(data[i]);
      data_ = ownBytes_.data();
    }
    bitCount_ = static_cast<std::uint64_t>(size) * 8;
    // The first row refers to an imaginary white line, which has no change before its end. Two
    // entries at the width let a search for either colour stop there.
    reference_ = {layout.Width, layout.Width};
  }
}

// Looks at the next 1 to 32 bits without moving on. Bits past the end of the data read as 0, so
// callers compare pos_ with bitCount_ to notice the end.
std::uint32_t TTiffRowDecoder::Peek(int bits) const {
  std::uint32_t v = 0;
  std::size_t byte = pos_ >> 3;
  const int shift = static_cast<int>(pos_ & 7);
  // Five bytes cover any 32 bits at any bit offset.
  std::uint64_t window = 0;
  for (int i = 0; i < 5; ++i) window = window << 8 | (byte + static_cast<std::size_t>(i) < size_ ? data_[byte + static_cast<std::size_t>(i)] : 0);
  window <<= shift;
  // The mask removes earlier bits that the shift left above the wanted ones. 32 needs its own
  // case, as shifting a 32-bit one by 32 is undefined.
  v = static_cast<std::uint32_t>(window >> (40 - bits)) & ((bits == 32 ? 0 : (1u << bits)) - 1u);
  return v;
}

bool TTiffRowDecoder::ReadRun(int colour, std::int32_t& run) {
  // A run with its make-up codes; false at an EOL, a code that matches nothing or the end.
  run = 0;
  const auto& table = RunTables().Table[static_cast<std::size_t>(colour)];
  // A run is any number of make-up codes and one terminating code below 64: 100 is 64 + 36, and 64
  // is 64 + 0. The limit of 64 codes keeps damaged data from adding up without end.
  for (int guard = 0; guard < 64; ++guard) {
    if (pos_ >= bitCount_) return false;
    const TRunEntry e = table[Peek(LookupBits)];
    if (e.Length == 0) return false;
    pos_ += e.Length;
    run += e.Run;
    if (e.Run < 64) return true;
  }
  return false;
}

void TTiffRowDecoder::FillChanges(std::uint8_t* row, const std::vector<std::int32_t>& changes) const {
  // White (1 bits) up to the first change, then alternating.
  std::memset(row, 0xFF, layout_.RowBytes);
  std::int32_t from = 0;
  bool white = true;
  const std::int32_t width = layout_.Width;
  // The extra turn after the last change paints the rest of the row. For width 8 and changes 3 and
  // 5, pixels 3 and 4 turn black, which gives 0xE7.
  for (std::size_t i = 0; i <= changes.size(); ++i) {
    const std::int32_t to = i < changes.size() ? std::min(changes[i], width) : width;
    if (!white) {
      for (std::int32_t x = from; x < to; ++x) row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~(0x80 >> (x & 7)));
    }
    // A change that lies further left than the last one paints nothing and does not pull the
    // position back, but it still switches the colour.
    from = std::max(from, to);
    white = !white;
    if (from >= width) break;
  }
}

namespace {

// Leading zero bits at the position (at most 32).
int LeadingZeros(std::uint32_t peek32) {
  // Must come first: with no bit set the loop below would not end.
  if (peek32 == 0) return 32;
  int n = 0;
  while ((peek32 & 0x80000000u) == 0) {
    peek32 <<= 1;
    ++n;
  }
  return n;
}

}  // namespace

// The pixels of the uncompressed mode from position a: "1" is one black pixel, one to four
// zeros before the 1 are as many white pixels in front of a black one, "000001" five white
// pixels; six to ten zeros before the 1 leave the mode after none to four white pixels, and
// the bit after that exit code gives the colour the coding goes on with. Pixels past the row's
// end are dropped. The changes keep their meaning: the colour after the last change is the
// colour their count's parity names (even white, odd black). False for a code the mode does
// not have, or the strip's end inside the mode.
bool TTiffRowDecoder::UncompressedPixels(std::vector<std::int32_t>& changes, std::int32_t& a, int& colour) {
  const std::int32_t width = layout_.Width;
  auto paint = [&](int c, std::int32_t count) {
    for (std::int32_t i = 0; i < count && a < width; ++i) {
      // A change is added only if the colour really differs from what the parity says, so equal
      // neighbours merge. On a fresh row "001" moves a to 2, records a change at 2 and leaves a at
      // 3.
      if (static_cast<int>(changes.size() & 1) != c) changes.push_back(a);
      ++a;
    }
  };
  while (pos_ < bitCount_) {
    const int zeros = LeadingZeros(Peek(32));
    if (zeros > 10) return false;
    if (zeros <= 4) {
      pos_ += static_cast<std::uint64_t>(zeros) + 1;
      paint(0, zeros);
      paint(1, 1);
    } else if (zeros == 5) {
      pos_ += 6;
      paint(0, 5);
    } else {
      pos_ += static_cast<std::uint64_t>(zeros) + 1;
      if (pos_ >= bitCount_) return false;
      // Six zeros stand for no white pixel, eight for two.
      paint(0, zeros - 6);
      colour = static_cast<int>(Peek(1));
      ++pos_;
      // Brings the parity in line with the colour that follows, since the caller goes on adding
      // changes by that rule.
      if (static_cast<int>(changes.size() & 1) != colour) changes.push_back(std::min(a, width));
      return true;
    }
  }
  return false;
}

// Decodes one row. Both codings only collect changes; painting and the new reference line follow
// at the end. Damage is not reported: the row is painted from the changes found up to that point.
void TTiffRowDecoder::HuffmanRow(std::uint8_t* row, bool oneDimensional) {
  const std::int32_t width = layout_.Width;
  std::vector<std::int32_t> changes;
  // An EOL at the row's start (after fill bits) is skipped; in two-dimensional Group 3 its
  // tag bit says how the row is coded.
  for (int eols = 0; eols < 8 && pos_ < bitCount_; ++eols) {
    const int zeros = LeadingZeros(Peek(32));
    // An EOL is at least 11 zeros and a one. With exactly 11 zeros, 12 bits are skipped; fewer
    // zeros belong to the row's own codes.
    if (zeros < 11 || zeros > 31) break;
    pos_ += static_cast<std::uint64_t>(zeros) + 1;
    if (layout_.Compression == tcGroup3 && (layout_.T4Options & 1) != 0) {
      oneDimensional = Peek(1) == 1;
      ++pos_;
    }
  }
  int colour = 0;
  if (oneDimensional) {
    std::int32_t a0 = 0;
    while (a0 < width && pos_ < bitCount_) {
      // Must be tested before ReadRun, whose tables have no such code and which would end the row
      // here.
      if (Peek(12) == 0x00F) {  // uncompressed mode in place of a run
        pos_ += 12;
        if (!UncompressedPixels(changes, a0, colour)) break;
        continue;
      }
      std::int32_t run = 0;
      if (!ReadRun(colour, run)) break;  // an EOL or a damaged code ends the row in its colour
      a0 += run;
      // A change at the width is not needed. With width 8, three white and five black pixels leave
      // just the change at 3, and FillChanges carries black to the end.
      if (a0 < width) changes.push_back(a0);
      colour ^= 1;
    }
    // A row that ends early keeps its last colour to the end (an odd count of changes is black).
  } else {
    const std::vector<std::int32_t>& ref = reference_;
    // -1 stands for the place before the first pixel, so that a reference change at column 0 can
    // still be b1. Later searches start strictly to the right of a0.
    std::int32_t a0 = -1;
    // Even entries of the reference turn white into black, odd ones back, so the index must have
    // the parity of the current colour. It is stepped back before each search, because codes that
    // move left can put a0 before changes already passed.
    std::size_t refIndex = 0;
    while (a0 < width && pos_ < bitCount_) {
      // b1: the first change of the reference line right of a0 to the other colour.
      const std::int32_t from = a0 < 0 ? 0 : a0 + 1;
      while (refIndex > 0 && ref[refIndex - 1] >= from) --refIndex;
      while (refIndex < ref.size() && (ref[refIndex] < from || static_cast<int>(refIndex & 1) != colour)) ++refIndex;
      const std::int32_t b1 = refIndex < ref.size() ? ref[refIndex] : width;
      const std::int32_t b2 = refIndex + 1 < ref.size() ? ref[refIndex + 1] : width;
      const std::uint32_t bits = Peek(12);
      // Pixels are counted from here, since a0 may still be -1.
      const std::int32_t start = std::max(a0, 0);
      // The tests look at ever longer beginnings of the same 12 bits. A vertical code puts the
      // change at b1 or up to three columns beside it: with b1 = 10, "011" gives 11 and "010"
      // gives 9.
      if ((bits >> 11) == 1) {  // V0
        pos_ += 1;
        changes.push_back(b1);
        a0 = b1;
        colour ^= 1;
      } else if ((bits >> 9) == 3 || (bits >> 9) == 2) {  // VR1, VL1
        pos_ += 3;
        const std::int32_t a1 = (bits >> 9) == 3 ? b1 + 1 : b1 - 1;
        // A shift to the left may not go behind the pixels already coded. A shift past the right
        // edge is cut later, in FillChanges and in the new reference.
        changes.push_back(std::max(a1, start));
        a0 = std::max(a1, start);
        colour ^= 1;
      } else if ((bits >> 9) == 1) {  // horizontal
        pos_ += 3;
        std::int32_t r1 = 0, r2 = 0;
        // Both runs are read before either change is stored, so a damaged pair adds nothing.
        if (!ReadRun(colour, r1) || !ReadRun(colour ^ 1, r2)) break;
        const std::int32_t a1 = start + r1, a2 = a1 + r2;
        changes.push_back(a1);
        changes.push_back(a2);
        a0 = a2;
      } else if ((bits >> 8) == 1) {  // pass
        pos_ += 4;
        // Moves on below b2 without a change: the current colour simply continues.
        a0 = b2;
      } else if ((bits >> 6) == 3 || (bits >> 6) == 2) {  // VR2, VL2
        pos_ += 6;
        const std::int32_t a1 = (bits >> 6) == 3 ? b1 + 2 : b1 - 2;
        changes.push_back(std::max(a1, start));
        a0 = std::max(a1, start);
        colour ^= 1;
      } else if ((bits >> 5) == 3 || (bits >> 5) == 2) {  // VR3, VL3
        pos_ += 7;
        const std::int32_t a1 = (bits >> 5) == 3 ? b1 + 3 : b1 - 3;
        changes.push_back(std::max(a1, start));
        a0 = std::max(a1, start);
        colour ^= 1;
      } else if (bits == 1) {  // EOL inside a row: the next row meets it at its start
        break;
      } else if ((bits >> 2) == 0x0F) {  // uncompressed mode
        pos_ += 10;
        std::int32_t a = start;
        if (!UncompressedPixels(changes, a, colour)) break;
        // If the mode ended at the row's start without coding a pixel, a0 stays -1 and a reference
        // change at column 0 can still be found.
        if (a > start || a0 >= 0) a0 = a;
      } else {
        // Unknown bits are skipped, so the loop moves forward through damaged data until the row
        // or the strip ends.
        pos_ += 12;
      }
      if (a0 >= width) break;
    }
  }
  FillChanges(row, changes);
  // The decoded row is the next row's reference, as its changes.
  std::vector<std::int32_t> next;
  next.reserve(changes.size() + 2);
  std::int32_t last = -1;
  // The reference must rise strictly. A run of length 0 records the same column twice, and both
  // entries are dropped: 4, 4, 9 becomes 9. As they go in pairs, the parity of the later entries
  // is kept.
  for (std::int32_t c : changes) {
    c = std::min(c, width);
    if (c <= last && !next.empty()) {
      // A change that does not move cancels the previous one.
      next.pop_back();
      last = next.empty() ? -1 : next.back();
      continue;
    }
    next.push_back(c);
    last = c;
  }
  while (!next.empty() && next.back() >= width) next.pop_back();
  // Two closing entries at the width let b1 be found for either colour.
  next.push_back(width);
  next.push_back(width);
  reference_ = std::move(next);
}

// A header byte from 0 to 127 is followed by that many bytes plus one; a negative n repeats the
// next byte 1 - n times, so 0xFE (-2) gives three; -128 does nothing. When the input ends early,
// the rest of the row stays as the caller left it.
void TTiffRowDecoder::PackBitsRow(std::uint8_t* row) {
  std::size_t done = 0;
  const std::size_t want = layout_.RowBytes;
  while (done < want && pos_ < size_) {
    const auto n = static_cast<std::int8_t>(data_[pos_++]);
    if (n >= 0) {
      const std::size_t count = static_cast<std::size_t>(n) + 1;
      const std::size_t take = std::min({count, want - done, size_ - pos_});
      std::memcpy(row + done, data_ + pos_, take);
      done += take;
      // Literal bytes that do not fit the row are skipped as well, so the next row starts at a
      // header byte and not inside the data.
      pos_ += std::min(count, size_ - pos_);
    } else if (n != -128) {
      if (pos_ >= size_) break;
      const std::size_t count = static_cast<std::size_t>(1 - n);
      const std::size_t take = std::min(count, want - done);
      std::memset(row + done, data_[pos_++], take);
      done += take;
    }
  }
}

bool TTiffRowDecoder::LzwRow(std::uint8_t* row) {
  // Codes run on across row ends, so a row cannot be decoded alone.
  if (!lzwDone_) {
    lzwDone_ = true;
    // The strip decoded at once; no strip yields more than 4096 bytes per input bit.
    std::vector<std::uint16_t> prefix(4096), length(4096);
    // Each code stands for the string of its prefix followed by its suffix. The first byte and the
    // length are stored too, which spares walking the chain to its start when an entry is added or
    // a string is measured.
    std::vector<std::uint8_t> suffix(4096), first(4096);
    for (std::uint32_t i = 0; i < 256; ++i) {
      suffix[i] = static_cast<std::uint8_t>(i);
      first[i] = static_cast<std::uint8_t>(i);
      length[i] = 1;
    }
    std::size_t bitPos = 0;
    const std::size_t totalBits = size_ * 8;
    int width = 9;
    std::uint32_t next = 258;
    // No previous code yet. Data without an opening clear code is accepted as long as it starts
    // with a plain byte.
    std::int32_t prev = -1;
    std::vector<std::uint8_t>& out = lzwOut_;
    auto readCode = [&](std::uint32_t& code) {
      // Too few bits for another code end the strip quietly, without an error mark.
      if (bitPos + static_cast<std::size_t>(width) > totalBits) return false;
      std::uint32_t v = 0;
      std::size_t byte = bitPos >> 3;
      std::uint32_t window = 0;
      // Three bytes are enough: an offset of up to 7 bits and a code of up to 12 make 19 of the 24
      // bits.
      for (int i = 0; i < 3; ++i) window = window << 8 | (byte + static_cast<std::size_t>(i) < size_ ? data_[byte + static_cast<std::size_t>(i)] : 0);
      v = (window >> (24 - static_cast<int>(bitPos & 7) - width)) & ((1u << width) - 1);
      bitPos += static_cast<std::size_t>(width);
      code = v;
      return true;
    };
    // The output is sized once (no strip gives more than about 3641 bytes per input byte) and
    // filled up to outSize.
    std::size_t outSize = 0;
    auto emit = [&](std::uint32_t code) {
      const std::size_t len = length[code];
      if (outSize + len > out.size()) out.resize(std::max(out.size() * 2, outSize + len));
      std::uint8_t* at = out.data() + outSize;
      std::uint32_t c = code;
      // The chain leads from the last byte of the string to the first, so it is written from the
      // back.
      for (std::size_t i = len; i-- > 0;) {
        at[i] = suffix[c];
        c = prefix[c];
      }
      outSize += len;
    };
    std::uint32_t code = 0;
    const std::size_t expected = layout_.RowBytes * layout_.Rows;
    // The factor is the longest string for the shortest code: 4096 bytes per 9 bits is about 3641
    // per byte. Together with the 64 MiB limit it keeps a large claimed size from reserving memory
    // that a small strip cannot fill; emit grows the buffer if needed.
    out.resize(std::min<std::size_t>({expected, size_ * 3641, std::size_t{64} << 20}) + 4096);
    while (outSize < expected && readCode(code)) {
      if (code == 257) break;
      if (code == 256) {
        next = 258;
        width = 9;
        if (!readCode(code) || code == 257) break;
        // Right after a clear only plain bytes are defined, so any higher code is an error.
        if (code > 255) {
          lzwErrorAt_ = outSize;
          break;
        }
        emit(code);
        prev = static_cast<std::int32_t>(code);
        continue;
      }
      if (prev < 0) {
        if (code > 255) {
          lzwErrorAt_ = outSize;
          break;
        }
        emit(code);
        prev = static_cast<std::int32_t>(code);
        continue;
      }
      if (static_cast<std::uint32_t>(prev) >= next && prev > 255) {
        lzwErrorAt_ = outSize;
        break;
      }
      // The tables have 4096 entries. A further code without a clear would write behind them.
      if (next > 4095) {
        lzwErrorAt_ = outSize;
        break;
      }
      const auto p = static_cast<std::uint32_t>(prev);
      // A known code adds the previous string plus the first byte of this one.
      if (code < next) {
        emit(code);
        prefix[next] = static_cast<std::uint16_t>(p);
        suffix[next] = first[code];
        first[next] = first[p];
        length[next] = static_cast<std::uint16_t>(std::min<std::uint32_t>(length[p] + 1u, 4096));
        ++next;
      } else {
        // A code that is not in the table yet can only be the entry being made now: the previous
        // string plus its own first byte. For "AAA" the codes are 65 and 258, and 258 is created
        // as "AA" just before it is written.
        prefix[next] = static_cast<std::uint16_t>(p);
        suffix[next] = first[p];
        first[next] = first[p];
        length[next] = static_cast<std::uint16_t>(std::min<std::uint32_t>(length[p] + 1u, 4096));
        emit(next);
        ++next;
      }
      // The width grows one entry early, at 511 and not at 512. TTiffLzwEncoder does the same: on
      // both sides the 254th code after a clear is the last one with 9 bits.
      if (next == 511) width = 10;
      else if (next == 1023) width = 11;
      else if (next == 2047) width = 12;
      prev = static_cast<std::int32_t>(code < next ? code : next - 1);
    }
    out.resize(outSize);
  }
  const std::size_t want = layout_.RowBytes;
  const std::size_t at = pos_;
  pos_ += want;
  // Rows that end before the damaged place are still delivered; the first one that reaches past it
  // fails, and with it the load.
  if (lzwErrorAt_ != SIZE_MAX && at + want > lzwErrorAt_) return false;
  if (at < lzwOut_.size()) std::memcpy(row, lzwOut_.data() + at, std::min(want, lzwOut_.size() - at));
  return true;
}

// Writes the next row and moves on. Only LZW can report failure. Missing data or an unknown
// compression leaves bytes of the row untouched, so the caller clears it beforehand.
bool TTiffRowDecoder::NextRow(std::uint8_t* row) {
  switch (layout_.Compression) {
    case tcNone: {
      if (pos_ < size_) std::memcpy(row, data_ + pos_, std::min(layout_.RowBytes, size_ - pos_));
      pos_ += layout_.RowBytes;
      return true;
    }
    case tcHuffman:
      HuffmanRow(row, true);
      // With this compression each row starts on a byte boundary: position 21 moves to 24. Group 3
      // and Group 4 rows follow without this step.
      pos_ = (pos_ + 7) & ~static_cast<std::size_t>(7);
      return true;
    case tcGroup3: HuffmanRow(row, (layout_.T4Options & 1) == 0); return true;
    case tcGroup4: HuffmanRow(row, false); return true;
    case tcLzw: return LzwRow(row);
    case tcPackBits: PackBitsRow(row); return true;
    default: return true;
  }
}

// Unpacks samples of 2 to 7 bits into one byte each; other depths are copied as they are, so 1-bit
// rows stay packed and 16-bit samples keep two bytes. The predictor is undone after that, because
// it works on whole samples.
void TiffRowToSamples(const std::uint8_t* row, std::size_t rowBytes, std::vector<std::uint8_t>& out, int bitsPerSample,
                      std::size_t samplesPerRow, int samplesPerPixel, std::uint16_t compression, int predictor,
                      int photometric) {
  if (bitsPerSample == 4) {
    out.assign(samplesPerRow + 2, 0);
    for (std::size_t i = 0; i < samplesPerRow && i / 2 < rowBytes; ++i)
      out[i] = (i & 1) == 0 ? row[i / 2] >> 4 : row[i / 2] & 0x0F;
  } else if (bitsPerSample >= 2 && bitsPerSample <= 7 && !IsCcitt(compression)) {
    out.assign(samplesPerRow + 1, 0);
    std::size_t bit = 0;
    for (std::size_t i = 0; i < samplesPerRow; ++i) {
      std::uint32_t v = 0;
      // The highest bit comes first: at 2 bits per sample 0x1B gives 0, 1, 2, 3. Bits past the row
      // read as 0.
      for (int b = 0; b < bitsPerSample; ++b, ++bit) {
        const std::size_t byte = bit >> 3;
        const std::uint32_t set = byte < rowBytes ? (row[byte] >> (7 - (bit & 7))) & 1 : 0;
        v = v << 1 | set;
      }
      out[i] = static_cast<std::uint8_t>(v);
    }
  } else {
    out.assign(row, row + rowBytes);
  }
  if (predictor == 2 && compression == tcLzw) {
    const std::size_t spp = static_cast<std::size_t>(samplesPerPixel);
    if (bitsPerSample == 8 && (spp == 1 || spp == 3 || spp == 4)) {
      // Going left to right, the neighbour is already restored when it is added: 10, 2, 3 become
      // 10, 12, 15. Sums wrap at 256, as the differences did when they were made.
      for (std::size_t i = spp; i < std::min(out.size(), samplesPerRow); ++i) out[i] = static_cast<std::uint8_t>(out[i] + out[i - spp]);
    } else if (bitsPerSample == 16 && spp == 3) {
      for (std::size_t i = 3; i < samplesPerRow && 2 * i + 1 < out.size(); ++i) {
        // Six bytes back is the same colour of the previous pixel: three samples of two bytes.
        const std::uint16_t v = static_cast<std::uint16_t>((out[2 * i] | out[2 * i + 1] << 8) + (out[2 * i - 6] | out[2 * i - 5] << 8));
        out[2 * i] = static_cast<std::uint8_t>(v);
        out[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
      }
    }
  }
  // Only grey is spread out; palette indices must stay 0 to 15 to find their colours. This comes
  // last, since the predictor works on the unscaled values.
  if (bitsPerSample == 4 && photometric < 2) {
    // 15 x 17 = 255: the lightest grey is white.
    for (std::uint8_t& v : out) v = static_cast<std::uint8_t>(v * 17);
  }
}

// The table has 5003 slots, and -1 marks a free one. It holds fewer than 4096 strings between
// clears, so a search always meets a free slot. The output opens with a clear code.
TTiffLzwEncoder::TTiffLzwEncoder(std::vector<std::uint8_t>& out) : out_(out), keys_(5003, -1), codes_(5003, 0) {
  WriteCode(256);
}

void TTiffLzwEncoder::WriteCode(std::uint32_t code) {
  // New bits go directly below those still waiting at the top of the buffer. At most 7 wait, so
  // with a 12-bit code 19 bits are in use.
  bitBuffer_ |= code << (32 - width_ - bitCount_);
  bitCount_ += width_;
  while (bitCount_ >= 8) {
    out_.push_back(static_cast<std::uint8_t>(bitBuffer_ >> 24));
    bitBuffer_ <<= 8;
    bitCount_ -= 8;
  }
  // Takes effect after the clear code itself, which still has to go out in the old width because
  // the reader has not changed yet.
  if (clearFlag_) {
    width_ = 9;
    maxCode_ = 511;
    clearFlag_ = false;
  } else if (nextCode_ >= maxCode_ && width_ < 12) {
    ++width_;
    maxCode_ = (1u << width_) - 1;
  }
}

void TTiffLzwEncoder::Encode(const std::uint8_t* data, std::size_t size) {
  std::size_t i = 0;
  // The unfinished string stays in current_ between calls, so strings continue from one row into
  // the next.
  if (current_ < 0 && size > 0) current_ = data[i++];
  for (; i < size; ++i) {
    const std::int32_t c = data[i];
    // Identifies the string current_ followed by c. Codes stay below 4096, so no two pairs share a
    // key: c = 65 after code 258 gives 266498 and starts at slot 1040 ^ 258 = 1298.
    const std::int32_t key = c * 4096 + current_;
    std::int32_t slot = (c << 4) ^ current_;
    if (keys_[static_cast<std::size_t>(slot)] == key) {
      current_ = codes_[static_cast<std::size_t>(slot)];
      continue;
    }
    bool found = false;
    if (keys_[static_cast<std::size_t>(slot)] >= 0) {
      // The step depends on the first slot: from 1298 it is 3705, which leads to -2407 + 5003 =
      // 2596. As 5003 is prime, such steps reach every slot before repeating. Slot 0 needs its own
      // step, since 5003 would lead back to itself.
      const std::int32_t step = slot == 0 ? 1 : 5003 - slot;
      for (;;) {
        slot -= step;
        if (slot < 0) slot += 5003;
        if (keys_[static_cast<std::size_t>(slot)] == key) {
          current_ = codes_[static_cast<std::size_t>(slot)];
          found = true;
          break;
        }
        if (keys_[static_cast<std::size_t>(slot)] < 0) break;
      }
    }
    if (found) continue;
    // The longer string is unknown, so the known part goes out and a new string starts with c. The
    // loop above left slot at a free place, where the longer string is stored below.
    WriteCode(static_cast<std::uint32_t>(current_));
    current_ = c;
    // 4093 is the last code given to a string. The table is then emptied instead of growing past
    // 12 bits, and the string just missed is not stored.
    if (nextCode_ > 4093) {
      std::fill(keys_.begin(), keys_.end(), -1);
      nextCode_ = 258;
      clearFlag_ = true;
      WriteCode(256);
    } else {
      keys_[static_cast<std::size_t>(slot)] = key;
      codes_[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(nextCode_++);
    }
  }
}

// To be called once after the last Encode: it writes the string still held back, the end code and
// the last started byte, filled up with zero bits. Without it the end of the picture would be
// lost.
void TTiffLzwEncoder::Finish() {
  if (current_ >= 0) WriteCode(static_cast<std::uint32_t>(current_));
  WriteCode(257);
  if (bitCount_ > 0) out_.push_back(static_cast<std::uint8_t>(bitBuffer_ >> 24));
  bitBuffer_ = 0;
  bitCount_ = 0;
}
