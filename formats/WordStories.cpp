/*
 * Turns tables of a Word file into plain lists of character positions: where each story starts,
 * and the field marks, notes and header or footer ranges. Each reader fetches its table through
 * TWordFile and splits it with TWordPlc into positions and fixed-size entries. For headers,
 * ReadSectionHeaderRanges joins the raw ranges with the section and document flags, so that both
 * file layouts come out as six slots per section.
 */
#include "formats/WordStories.h"

#include "formats/WordCodes.h"
#include "formats/WordDocTables.h"
#include "platform/LittleEndian.h"

namespace WinWord {

std::int32_t StoryStart(const TWordFile& file, TWordStory story) {
  const TFibField counts[] = {Fib::CcpText, Fib::CcpFtn, Fib::CcpHdd, Fib::CcpAtn};
  // Summed in 64 bits so that large counts from a damaged file reach the range check below instead
  // of wrapping.
  std::int64_t start = 0;
  for (int i = 0; i < static_cast<int>(story) && i < 4; ++i) start += file.FibLong(counts[i]);
  if (start < 0 || start > INT32_MAX) throw EWordReadError("story counts out of range");
  return static_cast<std::int32_t>(start);
}

std::vector<TWordFieldMark> ReadFieldMarks(const TWordFile& file, const TFibField& table) {
  const TWordPlc plc = TWordPlc::Parse(file.ReadTable(table), 2);
  std::vector<TWordFieldMark> marks;
  // Only the low five bits hold the character: 0x93 & 0x1F gives 19, a field begin.
  for (std::size_t i = 0; i < plc.Count(); ++i)
    marks.push_back({plc.Positions[i], static_cast<std::uint8_t>(plc.Entry(i)[0] & 0x1F), plc.Entry(i)[1]});
  return marks;
}

std::vector<TWordNote> ReadNotes(const TWordFile& file, bool endnotes) {
  const TWordPlc refs = TWordPlc::Parse(file.ReadTable(endnotes ? Fib::PlcfendRef : Fib::PlcffndRef), 2);
  const TWordPlc texts = TWordPlc::Parse(file.ReadTable(endnotes ? Fib::PlcfendTxt : Fib::PlcffndTxt), 0);
  std::vector<TWordNote> notes;
  for (std::size_t i = 0; i < refs.Count(); ++i) {
    TWordNote note;
    note.RefCp = refs.Positions[i];
    note.AutoNumbered = platform::GetLE16(refs.Entry(i)) != 0;
    // A note without a text range in the table has empty text.
    if (i + 1 < texts.Positions.size()) {
      // Text i runs from position i to i + 1, so two notes need three positions.
      note.TextStart = texts.Positions[i];
      note.TextEnd = texts.Positions[i + 1];
    }
    notes.push_back(note);
  }
  return notes;
}

std::vector<std::pair<std::int32_t, std::int32_t>> ReadHeaderRanges(const TWordFile& file) {
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  const std::vector<std::uint8_t> table = file.ReadTable(Fib::PlcfHdd);
  // A falling pair is caught before parsing and drops all headers; equal neighbours pass as an
  // empty range.
  for (std::size_t at = 4; at + 4 <= table.size(); at += 4)
    if (GetI32(table.data() + at) < GetI32(table.data() + at - 4)) return ranges;
  const TWordPlc plc = TWordPlc::Parse(table, 0);
  for (std::size_t i = 0; i < plc.Count(); ++i) ranges.emplace_back(plc.Positions[i], plc.Positions[i + 1]);
  return ranges;
}

THeaderRanges NormalizeHeaderRanges(const THeaderRanges& listed, bool word97, std::uint8_t dopByte1,
                                    const std::vector<std::uint8_t>& sectionFlags) {
  if (word97) return listed.size() > 6 ? THeaderRanges(listed.begin() + 6, listed.end()) : THeaderRanges{};
  THeaderRanges out;
  std::size_t next = 0;
  std::int32_t at = listed.empty() ? 0 : listed.front().first;
  // Fills one slot. With dopByte1 = 0x05, separator slots 0 and 2 take listed[0] and listed[1],
  // while slot 1 becomes empty at the end of listed[0]. A present slot also becomes empty once the
  // list runs out.
  auto slot = [&](bool present) {
    if (present && next < listed.size()) {
      out.push_back(listed[next++]);
      at = out.back().second;
    } else {
      out.emplace_back(at, at);
    }
  };
  // Bit i of the byte marks separator slot i present, for each of the six.
  for (int i = 0; i < 6; ++i) slot((dopByte1 >> i) & 1);
  for (const std::uint8_t flags : sectionFlags)
    for (int i = 0; i < 6; ++i) slot((flags >> i) & 1);
  // The separator loop always adds six slots, so these exist even without sections.
  out.erase(out.begin(), out.begin() + 6);
  return out;
}

THeaderRanges ReadSectionHeaderRanges(const TWordFile& file) {
  const THeaderRanges listed = ReadHeaderRanges(file);
  if (file.IsWord97()) return NormalizeHeaderRanges(listed, true, 0, {});
  std::vector<std::uint8_t> flags;
  for (const TWordSection& section : ReadSections(file)) {
    TWordSectionProps props;
    ApplySectionCodes(section.Sepx.data(), section.Sepx.size(), false, props);
    props.FillDefaults();
    flags.push_back(static_cast<std::uint8_t>(props.Values[wsHeaderFlags]));
  }
  return NormalizeHeaderRanges(listed, false, ReadDop(file)[1], flags);
}

int PageNumberFormatFromNfc(int nfc) {
  // The mapping is its own inverse (1 gives 4, 4 gives 1), so this table and the one below must
  // stay identical.
  static constexpr int formats[5] = {0, 4, 3, 2, 1};
  return nfc >= 0 && nfc < 5 ? formats[nfc] : 0;
}

int NfcFromPageNumberFormat(int format) {
  static constexpr int nfcs[5] = {0, 4, 3, 2, 1};
  return format >= 0 && format < 5 ? nfcs[format] : 0;
}

}  // namespace WinWord
