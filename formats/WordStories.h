// Where the stories of a Word file lie in CP space, and the tables that mark places in them:
// fields, notes, headers and footers. Also the page-number formats of both sides.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/WordFile.h"

namespace WinWord {

enum class TWordStory { Main, Footnotes, Headers, Annotations, Endnotes };
// The first CP of a story: the sum of the counts before it in ccpText, ccpFtn, ccpHdd, ccpAtn.
std::int32_t StoryStart(const TWordFile& file, TWordStory story);

// A field character: 19 begin, 20 separator, 21 end; for a begin the field type, otherwise
// the field's flags.
struct TWordFieldMark {
  std::int32_t Cp = 0;
  std::uint8_t Char = 0;
  std::uint8_t TypeOrFlags = 0;
};
std::vector<TWordFieldMark> ReadFieldMarks(const TWordFile& file, const TFibField& plc);

// A note: its reference CP, whether automatically numbered, and its text's CPs relative to the
// note story.
struct TWordNote {
  std::int32_t RefCp = 0;
  bool AutoNumbered = false;
  std::int32_t TextStart = 0, TextEnd = 0;
};
std::vector<TWordNote> ReadNotes(const TWordFile& file, bool endnotes);

// The ranges of PlcfHdd, relative to the header story: the six note separators, then six per
// section (even header, header, even footer, footer, first header, first footer). None when
// the table is damaged (its positions fall): the document has no headers then.
std::vector<std::pair<std::int32_t, std::int32_t>> ReadHeaderRanges(const TWordFile& file);

// Six ranges per section in both layouts (the note separators dropped). A Word 6 table lists
// only the stories that exist: a slot whose presence bit is clear gets an empty range. Which
// separators are present comes from the DOP's byte 1 (bit i for separator slot i), which
// sections' stories from their header-presence flags.
using THeaderRanges = std::vector<std::pair<std::int32_t, std::int32_t>>;
THeaderRanges NormalizeHeaderRanges(const THeaderRanges& listed, bool word97, std::uint8_t dopByte1,
                                    const std::vector<std::uint8_t>& sectionFlags);
// The same from the file: its PlcfHdd, DOP and sections.
THeaderRanges ReadSectionHeaderRanges(const TWordFile& file);

// Word's page-number nfc 0-4 to the model's page-number format and back; other values give 0.
int PageNumberFormatFromNfc(int nfc);
int NfcFromPageNumberFormat(int format);

}  // namespace WinWord
