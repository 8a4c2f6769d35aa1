// The Word 97-2003 and Word 6/95 binary document as stored in a compound file: the streams, the
// File Information Block (FIB) with the field offsets of both layouts, tables located through
// fc/lcb pairs, PLCs and the piece table.
//
// Every read is exact and checked against its stream before anything is allocated: a short
// read, an offset past the stream or a malformed table raises EWordReadError, which the reader
// catches at its entry.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/CompoundFile.h"
#include "platform/LittleEndian.h"

class EWordReadError : public std::runtime_error {
 public:
  explicit EWordReadError(const std::string& what) : std::runtime_error(what) {}
};

namespace WinWord {

// Signed little-endian numbers of the file.
inline std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(platform::GetLE32(p)); }
inline std::int16_t GetI16(const std::uint8_t* p) { return static_cast<std::int16_t>(platform::GetLE16(p)); }

inline constexpr char16_t MainStreamName[] = u"WordDocument";
inline constexpr char16_t Table0StreamName[] = u"0Table";
inline constexpr char16_t Table1StreamName[] = u"1Table";
inline constexpr char16_t DataStreamName[] = u"Data";

inline constexpr std::uint16_t Word6Ident = 0xA5DC;
inline constexpr std::uint16_t Word97Ident = 0xA5EC;
inline constexpr std::size_t FibSize = 1536;

// FIB flags (the word at 0x000A).
inline constexpr std::uint16_t FibComplex = 0x0004;
inline constexpr std::uint16_t FibHasPic = 0x0008;
inline constexpr std::uint16_t FibEncrypted = 0x0100;
inline constexpr std::uint16_t FibWhichTblStm = 0x0200;
inline constexpr std::uint16_t FibExtChar = 0x1000;

// A FIB field's offset in the Word 6 and the Word 97 layout; -1 where the layout lacks it.
struct TFibField {
  int Word6, Word97;
};
namespace Fib {
inline constexpr TFibField Ident{0x0000, 0x0000}, NFib{0x0002, 0x0002}, Lid{0x0006, 0x0006}, Flags{0x000A, 0x000A},
    Chse{0x0014, 0x0014},
    NFibBack{-1, 0x000C}, FcMin{0x0018, 0x0018}, FcMac{-1, 0x001C}, Csw{-1, 0x0020}, Clw{-1, 0x003E}, CbMac{-1, 0x0040},
    CcpText{0x0034, 0x004C}, CcpFtn{0x0038, 0x0050}, CcpHdd{0x003C, 0x0054}, CcpAtn{0x0044, 0x005C},
    CcpEdn{0x0048, 0x0060}, CpnBteChp{-1, 0x0074}, CpnBtePap{-1, 0x0080}, CpnBteLvc{-1, 0x008C},
    CbRgFcLcb{-1, 0x0098};
// Tables: the offset of the fc; its lcb follows four bytes later.
inline constexpr TFibField Stsh{0x0060, 0x00A2}, PlcffndRef{0x0068, 0x00AA}, PlcffndTxt{0x0070, 0x00B2},
    PlcfSed{0x0088, 0x00CA}, PlcfHdd{0x00B0, 0x00F2}, PlcfBteChpx{0x00B8, 0x00FA}, PlcfBtePapx{0x00C0, 0x0102},
    SttbfFfn{0x00D0, 0x0112}, PlcfFldMom{0x00D8, 0x011A}, PlcfFldHdr{0x00E0, 0x0122}, PlcfFldFtn{0x00E8, 0x012A},
    SttbfBkmk{0x0100, 0x0142}, PlcfBkf{0x0108, 0x014A}, PlcfBkl{0x0110, 0x0152}, Dop{0x0150, 0x0192},
    SttbfAssoc{0x0158, 0x019A}, Clx{0x0160, 0x01A2}, PlcfendRef{0x01D2, 0x020A}, PlcfendTxt{0x01DA, 0x0212},
    PlcfFldEdn{0x01E2, 0x021A}, PlcspaMom{-1, 0x01DA}, PlcspaHdr{-1, 0x01E2}, DggInfo{-1, 0x022A},
    PlcfLst{-1, 0x02E2}, PlfLfo{-1, 0x02EA}, PlcfbteLvc{-1, 0x034A}, SttbListNames{-1, 0x0372};
}  // namespace Fib

// Whether the first bytes of a main stream are a Word FIB we read: wIdent 0xA5DC or 0xA5EC and
// nFib above 100.
bool IsWordFib(const std::uint8_t* fib, std::size_t size);

}  // namespace WinWord

// A PLC: n + 1 CPs (or FCs) and n entries of a fixed size. The positions must not fall.
struct TWordPlc {
  std::vector<std::int32_t> Positions;
  std::vector<std::uint8_t> Entries;
  std::size_t EntrySize = 0;

  std::size_t Count() const { return Positions.empty() ? 0 : Positions.size() - 1; }
  const std::uint8_t* Entry(std::size_t i) const { return Entries.data() + i * EntrySize; }
  // Parses a table of lcb bytes; an empty table gives an empty PLC.
  static TWordPlc Parse(const std::vector<std::uint8_t>& table, std::size_t entrySize);
};

// One piece of the text: CPs [Cp, next piece's Cp), at byte offset Fc of the main stream.
struct TWordPiece {
  std::int32_t Cp = 0, CpEnd = 0;
  std::uint32_t Fc = 0;
  bool Compressed = false;  // 8-bit text
  std::uint16_t Prm = 0;
};

struct TWordPieceTable {
  std::vector<TWordPiece> Pieces;
  std::vector<std::vector<std::uint8_t>> Grpprls;  // the type-1 entries in order
};

// The opened document: its streams and FIB image.
class TWordFile {
 public:
  // Opens the streams of a compound file; raises when the main stream is missing or shorter
  // than a FIB, the FIB is no Word FIB, the file is encrypted, or the table stream of a
  // Word 97 file is missing. A Word 97 file without a "Data" stream gets an empty one.
  explicit TWordFile(const platform::TCompoundFile& file);

  bool IsWord97() const { return word97_; }
  const std::vector<std::uint8_t>& FibImage() const { return fib_; }
  // The field of the layout that applies (0 when the layout lacks it).
  std::int32_t FibLong(const WinWord::TFibField& field) const;
  std::uint16_t FibWord(const WinWord::TFibField& field) const;
  // The fc and lcb of a table.
  std::int32_t TableFc(const WinWord::TFibField& table) const { return FibLong(table); }
  std::int32_t TableLcb(const WinWord::TFibField& table) const;

  std::uint64_t MainSize() const { return main_->Size(); }
  std::uint64_t TableSize() const { return TableStream().Size(); }
  std::uint64_t DataSize() const { return data_ ? data_->Size() : 0; }
  // Exact reads; a count of 0 or less does nothing.
  void ReadMain(std::int64_t offset, void* buffer, std::int64_t count) const;
  void ReadTableStream(std::int64_t offset, void* buffer, std::int64_t count) const;
  void ReadData(std::int64_t offset, void* buffer, std::int64_t count) const;
  // A table: empty when its lcb is 0 or less; otherwise lcb bytes at fc of the table stream
  // (the main stream in Word 6 files).
  std::vector<std::uint8_t> ReadTable(const WinWord::TFibField& table) const;

  // The text's pieces: the Clx when the file is Word 97 or complex, otherwise one 8-bit piece
  // from fcMin over every story.
  TWordPieceTable ReadPieceTable() const;
  // The main text's characters, from the pieces (8-bit pieces in Windows-1252).
  std::u16string ReadText(const TWordPieceTable& pieces, std::int32_t cp, std::int32_t cpEnd) const;

 private:
  const platform::TCompoundStream& TableStream() const { return word97_ ? *table_ : *main_; }
  static void Read(const platform::TCompoundStream* stream, std::int64_t offset, void* buffer, std::int64_t count);

  std::unique_ptr<platform::TCompoundStream> main_, table_, data_;
  std::vector<std::uint8_t> fib_;
  bool word97_ = false;
};
