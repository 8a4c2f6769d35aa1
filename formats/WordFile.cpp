/*
 * Opens a compound file as a Word document and turns its raw bytes into tables, text pieces and
 * characters. The constructor loads the FIB image and settles the layout first; the field getters,
 * the table reads and the text reads depend on that choice. Text is fetched in two steps:
 * ReadPieceTable maps ranges of CPs to byte offsets, and ReadText follows that map into the main
 * stream.
 */
#include "formats/WordFile.h"

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/LittleEndian.h"

using platform::GetLE16;
using platform::GetLE32;

// Tests the two words at offsets 0 and 2, so a buffer of four bytes is enough; a shorter one gives
// false before anything is read.
bool WinWord::IsWordFib(const std::uint8_t* fib, std::size_t size) {
  if (size < 4) return false;
  const std::uint16_t ident = GetLE16(fib);
  return (ident == Word6Ident || ident == Word97Ident) && GetLE16(fib + 2) > 100;
}

// Solves size = 4 * (n + 1) + n * entrySize for n. With 8-byte entries a table of 28 bytes gives
// (28 - 4) / 12 = 2 entries between 3 positions; bytes left over by the division are ignored.
TWordPlc TWordPlc::Parse(const std::vector<std::uint8_t>& table, std::size_t entrySize) {
  TWordPlc plc;
  plc.EntrySize = entrySize;
  if (table.empty()) return plc;
  if (table.size() < 4) throw EWordReadError("PLC shorter than one position");
  const std::size_t n = (table.size() - 4) / (4 + entrySize);
  plc.Positions.resize(n + 1);
  for (std::size_t i = 0; i <= n; ++i) {
    plc.Positions[i] = WinWord::GetI32(table.data() + 4 * i);
    if (i > 0 && plc.Positions[i] < plc.Positions[i - 1]) throw EWordReadError("PLC positions fall");
  }
  const std::uint8_t* entries = table.data() + 4 * (n + 1);
  plc.Entries.assign(entries, entries + n * entrySize);
  return plc;
}

TWordFile::TWordFile(const platform::TCompoundFile& file) {
  main_ = file.OpenStream(WinWord::MainStreamName);
  if (!main_) throw EWordReadError("no main stream");
  fib_.resize(WinWord::FibSize);
  Read(main_.get(), 0, fib_.data(), static_cast<std::int64_t>(fib_.size()));
  if (!WinWord::IsWordFib(fib_.data(), fib_.size())) throw EWordReadError("no Word FIB");
  // Set before the first FibWord call, because the field getters choose the offset by word97_.
  word97_ = GetLE16(fib_.data()) == WinWord::Word97Ident;
  const std::uint16_t flags = FibWord(WinWord::Fib::Flags);
  if (flags & WinWord::FibEncrypted) throw EWordReadError("encrypted");
  if (word97_) {
    // Word 6 files skip this: TableStream() gives them the main stream, and table_ and data_ stay
    // null.
    table_ = file.OpenStream((flags & WinWord::FibWhichTblStm) ? WinWord::Table1StreamName : WinWord::Table0StreamName);
    if (!table_) throw EWordReadError("no table stream");
    // Documents without pictures have no Data stream; reading from it then fails.
    data_ = file.OpenStream(WinWord::DataStreamName);
  }
}

std::int32_t TWordFile::FibLong(const WinWord::TFibField& field) const {
  const int at = word97_ ? field.Word97 : field.Word6;
  return at < 0 ? 0 : WinWord::GetI32(fib_.data() + at);
}

std::uint16_t TWordFile::FibWord(const WinWord::TFibField& field) const {
  const int at = word97_ ? field.Word97 : field.Word6;
  return at < 0 ? 0 : GetLE16(fib_.data() + at);
}

// The test for -1 must come before the 4 is added, or a table the layout lacks would be read at
// offset 3.
std::int32_t TWordFile::TableLcb(const WinWord::TFibField& table) const {
  const int at = word97_ ? table.Word97 : table.Word6;
  return at < 0 ? 0 : WinWord::GetI32(fib_.data() + at + 4);
}

void TWordFile::Read(const platform::TCompoundStream* stream, std::int64_t offset, void* buffer, std::int64_t count) {
  // Tested before the stream pointer, so an empty read succeeds even where the Data stream is
  // absent.
  if (count <= 0) return;
  if (stream == nullptr || offset < 0 || !stream->ReadAt(static_cast<std::uint64_t>(offset), buffer, static_cast<std::size_t>(count)))
    throw EWordReadError("read past the end of a stream");
}

void TWordFile::ReadMain(std::int64_t offset, void* buffer, std::int64_t count) const { Read(main_.get(), offset, buffer, count); }
void TWordFile::ReadTableStream(std::int64_t offset, void* buffer, std::int64_t count) const {
  Read(&TableStream(), offset, buffer, count);
}
void TWordFile::ReadData(std::int64_t offset, void* buffer, std::int64_t count) const { Read(data_.get(), offset, buffer, count); }

std::vector<std::uint8_t> TWordFile::ReadTable(const WinWord::TFibField& table) const {
  const std::int32_t fc = TableFc(table), lcb = TableLcb(table);
  // fc is looked at only when lcb is positive, so an absent table may carry any offset. The test
  // below rules out fc > size first, which keeps the unsigned difference size - fc from wrapping.
  if (lcb <= 0) return {};
  const std::uint64_t size = TableStream().Size();
  // Checked before the buffer is made.
  if (fc < 0 || static_cast<std::uint64_t>(fc) > size || static_cast<std::uint64_t>(lcb) > size - static_cast<std::uint64_t>(fc))
    throw EWordReadError("table past the end of its stream");
  std::vector<std::uint8_t> out(static_cast<std::size_t>(lcb));
  ReadTableStream(fc, out.data(), lcb);
  return out;
}

TWordPieceTable TWordFile::ReadPieceTable() const {
  TWordPieceTable table;
  const bool complex = FibWord(WinWord::Fib::Flags) & WinWord::FibComplex;
  if (!word97_ && !complex) {
    // Summed in 64 bits, so that large counts cannot overflow before the test against INT32_MAX.
    const std::int64_t count = static_cast<std::int64_t>(FibLong(WinWord::Fib::CcpText)) + FibLong(WinWord::Fib::CcpFtn) +
                               FibLong(WinWord::Fib::CcpHdd) + FibLong(WinWord::Fib::CcpEdn);
    const std::int32_t fcMin = FibLong(WinWord::Fib::FcMin);
    if (count < 0 || count > INT32_MAX || fcMin < 0) throw EWordReadError("bad text size");
    table.Pieces.push_back({0, static_cast<std::int32_t>(count), static_cast<std::uint32_t>(fcMin), true, 0});
    return table;
  }
  const std::vector<std::uint8_t> clx = ReadTable(WinWord::Fib::Clx);
  std::size_t at = 0;
  // The Clx is a run of entries led by a type byte. Type 1 entries are collected until the type 2
  // entry, which ends the walk; bytes behind it are not read.
  while (at < clx.size()) {
    const std::uint8_t type = clx[at];
    if (type == 1) {
      if (clx.size() - at < 3) throw EWordReadError("Clx entry past its end");
      const std::size_t cb = GetLE16(clx.data() + at + 1);
      if (clx.size() - at - 3 < cb) throw EWordReadError("Clx entry past its end");
      table.Grpprls.emplace_back(clx.begin() + static_cast<std::ptrdiff_t>(at + 3), clx.begin() + static_cast<std::ptrdiff_t>(at + 3 + cb));
      at += 3 + cb;
    } else if (type == 2) {
      if (clx.size() - at < 5) throw EWordReadError("Clx entry past its end");
      const std::int32_t lcb = WinWord::GetI32(clx.data() + at + 1);
      if (lcb < 0 || clx.size() - at - 5 < static_cast<std::size_t>(lcb)) throw EWordReadError("piece table past its end");
      const std::vector<std::uint8_t> plcBytes(clx.begin() + static_cast<std::ptrdiff_t>(at + 5),
                                               clx.begin() + static_cast<std::ptrdiff_t>(at + 5 + static_cast<std::size_t>(lcb)));
      // A piece entry has 8 bytes, with the offset at 2 and the Prm at 6. Neighbouring positions
      // bound a piece, so 28 bytes of PLC give two pieces.
      const TWordPlc plc = TWordPlc::Parse(plcBytes, 8);
      for (std::size_t i = 0; i < plc.Count(); ++i) {
        const std::uint8_t* pcd = plc.Entry(i);
        const std::uint32_t fc = GetLE32(pcd + 2);
        TWordPiece piece{plc.Positions[i], plc.Positions[i + 1], fc, false, GetLE16(pcd + 6)};
        // Word 6 offsets are used as they stand. In Word 97 bit 30 marks 8-bit text and the rest
        // is twice the byte offset: 0x40000800 becomes 0x800 / 2 = 0x400.
        if (!word97_) {
          piece.Compressed = true;
        } else if (fc & 0x40000000u) {
          piece.Compressed = true;
          piece.Fc = (fc & ~0x40000000u) / 2;
        }
        table.Pieces.push_back(piece);
      }
      return table;
    } else {
      throw EWordReadError("unknown Clx entry");
    }
  }
  throw EWordReadError("no piece table");
}

std::u16string TWordFile::ReadText(const TWordPieceTable& pieces, std::int32_t cp, std::int32_t cpEnd) const {
  std::u16string out;
  for (const TWordPiece& piece : pieces.Pieces) {
    // The overlap of the piece with the range asked for: piece 10 to 20 and range 15 to 30 give 15
    // to 20.
    const std::int32_t from = std::max(cp, piece.Cp), to = std::min(cpEnd, piece.CpEnd);
    if (from >= to) continue;
    const std::int64_t chars = to - from;
    // Every character takes at least one byte of the main stream: pieces reading the same bytes
    // again and again cannot make the text larger than that.
    if (static_cast<std::uint64_t>(out.size()) + static_cast<std::uint64_t>(chars) > main_->Size())
      throw EWordReadError("text larger than the main stream");
    const std::int64_t width = piece.Compressed ? 1 : 2;
    // Fc belongs to the piece's first character, so a start inside the piece is scaled by the
    // width: Fc 1000, Cp 10 and from 15 give 1010 for 16-bit text and 1005 for 8-bit text.
    const std::int64_t offset = static_cast<std::int64_t>(piece.Fc) + (from - piece.Cp) * width;
    if (offset < 0 || static_cast<std::uint64_t>(offset) > main_->Size() ||
        static_cast<std::uint64_t>(chars * width) > main_->Size() - static_cast<std::uint64_t>(offset))
      throw EWordReadError("piece past the end of the main stream");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(chars * width));
    ReadMain(offset, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    if (piece.Compressed) {
      std::u16string text;
      platform::MultiByteToWide(1252, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), text);
      out += text;
    } else {
      for (std::size_t i = 0; i < bytes.size(); i += 2) out += static_cast<char16_t>(GetLE16(bytes.data() + i));
    }
  }
  return out;
}
