// The document's settings and properties in a Word file: the DOP decoded to a record and made
// from one, the title, subject, keywords, comments and authors of SttbfAssoc, and the standard
// summary information of the compound file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "document/Document.h"
#include "platform/CompoundFile.h"

namespace WinWord {

struct TWordDop {
  bool FacingPages = false, MirrorMargins = false;
  int FootnotePosition = 0, FootnoteRestart = 0, FootnoteStart = 1, FootnoteFormat = 0;
  int EndnotePosition = 0, EndnoteRestart = 0, EndnoteStart = 1, EndnoteFormat = 0;
  bool HyphenateCaps = false, AutoHyphenate = false;
  int DefaultTab = 0;  // 0: the document's default stays
  int HyphenationZone = 0, ConsecutiveHyphens = 0;
  int DefaultLanguage = 0;
  std::uint32_t Created = 0, Revised = 0, Printed = 0;  // DTTMs
  int ZoomPercent = 0, ZoomKind = 0;  // kind 0 none, 1 whole page, 2 page width, 3 text width
  friend bool operator==(const TWordDop&, const TWordDop&) = default;
};
// From the 500-byte DOP buffer (ReadDop); the note number formats from 492 and 494 in Word 97
// files, from the word at 54 in Word 6 files.
TWordDop ParseDop(const std::vector<std::uint8_t>& dop, bool word97);
// The writer's 500 bytes (Word 97), byte 410 0x12.
std::vector<std::uint8_t> MakeDop(const TWordDop& dop);

// SttbfAssoc: 2 title, 3 subject, 4 keywords, 5 comments, 6 author, 7 last author. Entries the
// table lacks leave the properties as they are.
void DocPropsFromAssoc(const std::vector<std::u16string>& assoc, TDocProps& props);
// The writer's 18 entries (0-1 and 8-17 empty).
std::vector<std::u16string> AssocOfDocProps(const TDocProps& props);

// Summary information: 2 title, 3 subject, 4 author, 5 keywords, 6 comments, 8 last author;
// properties the set lacks leave the fields as they are.
void DocPropsFromSummary(const platform::TSummaryInformation& summary, TDocProps& props);
// The strings the writer puts into the set (18: the application's name).
std::map<std::uint32_t, std::u16string> SummaryOfDocProps(const TDocProps& props, const std::u16string& application);

}  // namespace WinWord
