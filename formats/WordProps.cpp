/*
 * Converts a Word file's packed document settings to a plain record and back, and carries the text
 * properties between the model and the two places Word keeps them. ParseDop and MakeDop work at
 * the same byte offsets, so a field moved in one must move in the other; the writer produces only
 * the Word 97 layout. The four property functions share one table pairing a model field with its
 * two numbers, so a new property needs only a new row there.
 */
#include "formats/WordProps.h"

#include "formats/WordDocTables.h"
#include "platform/LittleEndian.h"

using platform::GetLE16;
using platform::GetLE32;

namespace WinWord {

TWordDop ParseDop(const std::vector<std::uint8_t>& d, bool word97) {
  TWordDop dop;
  // A short buffer gives the record's defaults; this test is also what allows the fixed offsets
  // below, up to byte 495, to be read unchecked.
  if (d.size() < DopSize) return dop;
  dop.FacingPages = d[0] & 1;
  dop.FootnotePosition = (d[0] >> 5) & 3;
  dop.FootnoteRestart = GetLE16(d.data() + 2) & 3;
  // The low two bits are the restart rule and the fourteen above them the start number: 0x0015
  // gives restart 1 and start 5.
  dop.FootnoteStart = GetLE16(d.data() + 2) >> 2;
  dop.HyphenateCaps = d[5] & 0x08;
  dop.AutoHyphenate = d[5] & 0x10;
  dop.MirrorMargins = d[6] & 0x20;
  dop.DefaultTab = GetLE16(d.data() + 10);
  dop.HyphenationZone = GetLE16(d.data() + 14);
  dop.ConsecutiveHyphens = GetLE16(d.data() + 16);
  dop.DefaultLanguage = GetLE16(d.data() + 18);
  dop.Created = GetLE32(d.data() + 20);
  dop.Revised = GetLE32(d.data() + 24);
  dop.Printed = GetLE32(d.data() + 28);
  dop.EndnoteRestart = GetLE16(d.data() + 52) & 3;
  dop.EndnoteStart = GetLE16(d.data() + 52) >> 2;
  const std::uint16_t w54 = GetLE16(d.data() + 54);
  dop.EndnotePosition = w54 & 3;
  if (word97) {
    dop.FootnoteFormat = GetLE16(d.data() + 492);
    dop.EndnoteFormat = GetLE16(d.data() + 494);
  } else {
    // Word 6 keeps both formats above the position in the same word: 0x0106 gives position 2,
    // footnote format 1 and endnote format 4.
    dop.FootnoteFormat = (w54 >> 2) & 0xF;
    dop.EndnoteFormat = (w54 >> 6) & 0xF;
  }
  const std::uint16_t zoom = GetLE16(d.data() + 82);
  // Nine bits of percentage lie above three ignored ones, and two bits of kind follow: 0x1320
  // gives 100 percent and kind 1.
  dop.ZoomPercent = (zoom >> 3) & 0x1FF;
  dop.ZoomKind = (zoom >> 12) & 3;
  return dop;
}

std::vector<std::uint8_t> MakeDop(const TWordDop& dop) {
  std::vector<std::uint8_t> d(DopSize, 0);
  d[0] = static_cast<std::uint8_t>((dop.FacingPages ? 1 : 0) | (dop.FootnotePosition & 3) << 5);
  platform::SetLE16(d, 2, static_cast<std::uint32_t>((dop.FootnoteRestart & 3) | dop.FootnoteStart << 2));
  d[5] = static_cast<std::uint8_t>((dop.HyphenateCaps ? 0x08 : 0) | (dop.AutoHyphenate ? 0x10 : 0));
  d[6] = dop.MirrorMargins ? 0x20 : 0;
  platform::SetLE16(d, 10, static_cast<std::uint32_t>(dop.DefaultTab));
  platform::SetLE16(d, 14, static_cast<std::uint32_t>(dop.HyphenationZone));
  platform::SetLE16(d, 16, static_cast<std::uint32_t>(dop.ConsecutiveHyphens));
  platform::SetLE16(d, 18, static_cast<std::uint32_t>(dop.DefaultLanguage));
  platform::SetLE32(d, 20, dop.Created);
  platform::SetLE32(d, 24, dop.Revised);
  platform::SetLE32(d, 28, dop.Printed);
  platform::SetLE16(d, 52, static_cast<std::uint32_t>((dop.EndnoteRestart & 3) | dop.EndnoteStart << 2));
  // The note formats go to 492 and 494, so the bits above the position stay zero.
  platform::SetLE16(d, 54, static_cast<std::uint32_t>(dop.EndnotePosition & 3));
  platform::SetLE16(d, 82, static_cast<std::uint32_t>((dop.ZoomPercent & 0x1FF) << 3 | (dop.ZoomKind & 3) << 12));
  d[410] = 0x12;
  platform::SetLE16(d, 492, static_cast<std::uint32_t>(dop.FootnoteFormat));
  platform::SetLE16(d, 494, static_cast<std::uint32_t>(dop.EndnoteFormat));
  return d;
}

namespace {

// The property fields by SttbfAssoc entry and by summary-information identifier.
struct TPropField {
  std::size_t Assoc;
  std::uint32_t Summary;
  WideString TDocProps::*Field;
};
// The two numberings differ: the author is entry 6 but summary string 4, the keywords entry 4 but
// string 5.
constexpr TPropField PropFields[] = {
    {2, 2, &TDocProps::Title},    {3, 3, &TDocProps::Subject},  {4, 5, &TDocProps::Keywords},
    {5, 6, &TDocProps::Comments}, {6, 4, &TDocProps::Author},   {7, 8, &TDocProps::Operator},
};

}  // namespace

void DocPropsFromAssoc(const std::vector<std::u16string>& assoc, TDocProps& props) {
  for (const TPropField& f : PropFields)
    if (f.Assoc < assoc.size()) props.*f.Field = assoc[f.Assoc];
}

std::vector<std::u16string> AssocOfDocProps(const TDocProps& props) {
  std::vector<std::u16string> assoc(18);
  for (const TPropField& f : PropFields) assoc[f.Assoc] = props.*f.Field;
  return assoc;
}

void DocPropsFromSummary(const platform::TSummaryInformation& summary, TDocProps& props) {
  for (const TPropField& f : PropFields)
    if (const auto it = summary.Strings.find(f.Summary); it != summary.Strings.end()) props.*f.Field = it->second;
}

std::map<std::uint32_t, std::u16string> SummaryOfDocProps(const TDocProps& props, const std::u16string& application) {
  std::map<std::uint32_t, std::u16string> strings;
  for (const TPropField& f : PropFields) strings[f.Summary] = props.*f.Field;
  // Identifier 18 has no row in the table, so DocPropsFromSummary does not read it back.
  strings[18] = application;
  return strings;
}

}  // namespace WinWord
