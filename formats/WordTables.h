// Tables of the Word binary document that the reader and writer share: string tables (STTB),
// bin tables and formatted disk pages (FKPs) of character and paragraph properties, and the
// DTTM dates. Damaged tables raise EWordReadError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/DateTimeFormat.h"
#include "formats/WordFile.h"

namespace WinWord {

// A DTTM to a date value: 0 is no date (0); a value that is no valid date gives the moment now.
TDateTime DttmToDate(std::uint32_t dttm);
// A date value to a DTTM: 0 gives 0; the day of week is left 0 and seconds are dropped.
std::uint32_t DateToDttm(TDateTime date);

// The strings of a string table. Word 97: UTF-16 when the first word is 0xFFFF, otherwise
// 8-bit strings with a length byte; Word 6: a total size and 8-bit strings with a length byte.
// 8-bit strings are in the code page. The extra data behind each string are skipped.
std::vector<std::u16string> ParseSttb(const std::vector<std::uint8_t>& table, bool word97, int codePage = 1252);
// A UTF-16 string table with no extra data, as the writer puts it down.
std::vector<std::uint8_t> MakeSttb(const std::vector<std::u16string>& strings);

inline constexpr std::size_t FkpSize = 512;

// The run of an FKP that covers an FC, and its property codes.
struct TFkpRun {
  std::int32_t FcStart = 0, FcLimit = 0;
  std::vector<std::uint8_t> Grpprl;  // CHPX: the codes; PAPX: istd and codes
};
// Finds the run of a CHPX or PAPX page holding fc; false when the page has none. Raises when
// the page's run count, FCs or property offsets leave the page.
bool FindChpxRun(const std::uint8_t* page, std::int32_t fc, TFkpRun& run);
bool FindPapxRun(const std::uint8_t* page, std::int32_t fc, bool word97, TFkpRun& run);

// A bin table: the FKP page numbers by FC range (u32 entries in Word 97, u16 in Word 6).
struct TWordBinTable {
  TWordPlc Plc;
  bool Word97 = true;
  static TWordBinTable Parse(const std::vector<std::uint8_t>& table, bool word97);
  // The page of the first entry whose limit is above fc; -1 when there is none.
  std::int64_t PageFor(std::int32_t fc) const;
};

// The character or paragraph properties of FCs of the main text: the page the bin table names
// for an FC, the last page read kept. When the FC is not in that page, a file without fComplex
// (a Word 6 file whose bin table is incomplete) switches to sequential pages for good: from
// then on the page used last and, failing that, the page after it when that page is one of
// runs; a position past the last run found that way takes that run. In a complex file such a
// lookup fails. Page numbers that a writer stored modulo 65536 (pages past 32 MB of the main
// stream) are found in the later parts of the stream.
class TWordPropertyPages {
 public:
  TWordPropertyPages(const TWordFile& file, bool paragraphs);
  // The run holding fc; false when there is none (the properties stay as they were).
  bool Find(std::int32_t fc, TFkpRun& run);
  bool Sequential() const { return sequential_; }

 private:
  bool FindIn(std::int64_t pn, std::int32_t fc, TFkpRun& run);
  // Whether page pn of the main stream holds runs in rising order (a page after the bin
  // table's may hold anything).
  bool IsFkp(std::int64_t pn);
  // A position past the last run of the page used last takes that run (to the end of the text).
  bool LastRun(std::int32_t fc, TFkpRun& run);
  const TWordFile& file_;
  TWordBinTable bins_;
  bool paragraphs_, complex_;
  bool sequential_ = false;
  std::int64_t lastPage_ = -1, cachedPage_ = -1;
  std::int64_t pageShift_ = 0;  // added to the bin table's page numbers
  std::vector<std::uint8_t> page_;
};

}  // namespace WinWord
