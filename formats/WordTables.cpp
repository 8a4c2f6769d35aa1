/*
 * Decodes the binary tables of a Word document into dates, string lists and property runs, and
 * finds the formatting run that covers a file position. A lookup goes from the bin table, which
 * turns a position into a page number, to FindIn, which loads that 512-byte page, and then to the
 * CHPX or PAPX search inside it. Find keeps state between calls: the page last loaded, the page
 * shift that last worked and the switch to sequential pages. The answer for a position can
 * therefore depend on earlier lookups.
 */
#include "formats/WordTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/CodePage.h"
#include "platform/LittleEndian.h"

using platform::GetLE16;
using platform::GetLE32;

namespace WinWord {

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
// month must be 1 to 12 because it indexes the array; DttmToDate tests the month first and relies
// on || stopping there.
int DaysInMonth(int year, int month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

}  // namespace

TDateTime DttmToDate(std::uint32_t dttm) {
  if (dttm == 0) return 0;
  // Fields from the low bit up: minute 6 bits, hour 5, day 5, month 4, then 9 bits of years since
  // 1900. 0x06837A9E gives minute 30, hour 10, day 15, month 3 and year 1900 + 104 = 2004. The top
  // three bits are ignored.
  const int minute = dttm & 0x3F, hour = (dttm >> 6) & 0x1F, day = (dttm >> 11) & 0x1F, month = (dttm >> 16) & 0x0F;
  const int year = 1900 + static_cast<int>((dttm >> 20) & 0x1FF);
  // The bit fields are wider than their ranges (a minute can read 63, a month 0 or 15), so they
  // are tested before encoding.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59)
    return CurrentDateTime();
  return EncodeDateTime(year, month, day, hour, minute);
}

std::uint32_t DateToDttm(TDateTime date) {
  if (date == 0 || std::isnan(date)) return 0;
  const TDateTimeParts p = DecodeDateTime(date);
  // Nine bits hold the years 1900 to 2411; the mask keeps a larger difference out of the top three
  // bits.
  return (static_cast<std::uint32_t>(p.Year - 1900) & 0x1FF) << 20 | static_cast<std::uint32_t>(p.Month) << 16 |
         static_cast<std::uint32_t>(p.Day) << 11 | static_cast<std::uint32_t>(p.Hour) << 6 |
         static_cast<std::uint32_t>(p.Minute);
}

std::vector<std::u16string> ParseSttb(const std::vector<std::uint8_t>& table, bool word97, int codePage) {
  std::vector<std::u16string> out;
  if (table.empty()) return out;
  const std::size_t size = table.size();
  // Testing at first keeps size - at from wrapping below zero, and at + n is never formed, so a
  // huge length cannot overflow past the check.
  auto need = [&](std::size_t at, std::size_t n) {
    if (at > size || n > size - at) throw EWordReadError("string table past its end");
  };
  auto eightBit = [&](std::size_t at, std::size_t n) {
    std::u16string s;
    platform::MultiByteToWide(codePage, std::string_view(reinterpret_cast<const char*>(table.data() + at), n), s);
    return s;
  };
  need(0, 2);
  if (!word97) {
    // The first word is the table's size in bytes, itself included.
    const std::size_t end = std::min<std::size_t>(GetLE16(table.data()), size);
    // The bytes 07 00 02 41 42 01 43 give a two-byte string at 2 and a one-byte string at 5, and
    // the loop ends at 7.
    for (std::size_t at = 2; at < end;) {
      const std::size_t n = table[at];
      need(at + 1, n);
      out.push_back(eightBit(at + 1, n));
      at += 1 + n;
    }
    return out;
  }
  const bool wide = GetLE16(table.data()) == 0xFFFF;
  // Without the 0xFFFF marker the first word is already the string count, so the header starts at
  // 0 instead of 2.
  const std::size_t head = wide ? 2 : 0;
  need(head, 4);
  const std::size_t count = GetLE16(table.data() + head), extra = GetLE16(table.data() + head + 2);
  // Every string takes at least its length field: a count the table cannot hold is damage.
  if (count > (size - head - 4) / (wide ? 2 : 1) + 1) throw EWordReadError("string table past its end");
  std::size_t at = head + 4;
  for (std::size_t i = 0; i < count; ++i) {
    if (wide) {
      need(at, 2);
      // The length counts UTF-16 units, hence the doubled byte counts here; in the 8-bit branch it
      // counts bytes.
      const std::size_t n = GetLE16(table.data() + at);
      need(at + 2, 2 * n);
      std::u16string s;
      for (std::size_t k = 0; k < n; ++k) s += static_cast<char16_t>(GetLE16(table.data() + at + 2 + 2 * k));
      out.push_back(std::move(s));
      at += 2 + 2 * n;
    } else {
      need(at, 1);
      const std::size_t n = table[at];
      need(at + 1, n);
      out.push_back(eightBit(at + 1, n));
      at += 1 + n;
    }
    // This also runs after the last string, so a table that ends before its final extra data
    // raises.
    need(at, extra);
    at += extra;
  }
  return out;
}

// ParseSttb with word97 set reads this layout back. The count and the lengths take one 16-bit word
// each, so neither can state more than 65535.
std::vector<std::uint8_t> MakeSttb(const std::vector<std::u16string>& strings) {
  std::vector<std::uint8_t> out;
  platform::PutLE16(out, 0xFFFF);
  platform::PutLE16(out, static_cast<std::uint32_t>(strings.size()));
  platform::PutLE16(out, 0);
  for (const std::u16string& s : strings) {
    platform::PutLE16(out, static_cast<std::uint32_t>(s.size()));
    for (char16_t c : s) platform::PutLE16(out, c);
  }
  return out;
}

namespace {

// The index of the run holding fc in a page of crun runs with entries of entrySize bytes;
// -1 when none does.
int FindRun(const std::uint8_t* page, std::int32_t fc, std::size_t entrySize, TFkpRun& run) {
  const std::size_t crun = page[FkpSize - 1];
  // crun runs have crun + 1 FCs, since a run's limit is the next run's start. These and the
  // entries must end before the count byte at 511: with 1-byte entries 101 runs fit (408 + 101 =
  // 509) and 102 do not (412 + 102 = 514).
  if (4 * (crun + 1) + crun * entrySize > FkpSize - 1) throw EWordReadError("FKP runs beyond the page");
  for (std::size_t i = 0; i < crun; ++i) {
    const std::int32_t start = static_cast<std::int32_t>(GetLE32(page + 4 * i));
    const std::int32_t limit = static_cast<std::int32_t>(GetLE32(page + 4 * (i + 1)));
    if (start <= fc && fc < limit) {
      run.FcStart = start;
      run.FcLimit = limit;
      // Emptied here so that a run whose offset is 0 comes back with no codes; without a match,
      // run is not touched.
      run.Grpprl.clear();
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

bool FindChpxRun(const std::uint8_t* page, std::int32_t fc, TFkpRun& run) {
  const int i = FindRun(page, fc, 1, run);
  if (i < 0) return false;
  const std::size_t crun = page[FkpSize - 1];
  // The entry byte counts 2-byte words from the page start. With 3 runs, the entry of run 1 is at
  // 4 * 4 + 1 = 17, and a value of 0xF0 there means offset 480.
  const std::size_t offset = 2u * page[4 * (crun + 1) + static_cast<std::size_t>(i)];
  if (offset == 0) return true;  // the default character format
  const std::size_t cb = page[offset];
  // The codes may reach up to the run count in the last byte, but not include it.
  if (offset + 1 + cb > FkpSize - 1) throw EWordReadError("CHPX beyond the page");
  run.Grpprl.assign(page + offset + 1, page + offset + 1 + cb);
  return true;
}

bool FindPapxRun(const std::uint8_t* page, std::int32_t fc, bool word97, TFkpRun& run) {
  const std::size_t bxSize = word97 ? 13 : 7;
  const int i = FindRun(page, fc, bxSize, run);
  if (i < 0) return false;
  const std::size_t crun = page[FkpSize - 1];
  // Only the first byte of the 7- or 13-byte entry is used: the property offset in words.
  const std::size_t offset = 2u * page[4 * (crun + 1) + bxSize * static_cast<std::size_t>(i)];
  if (offset == 0) return true;
  std::size_t cw = page[offset], data = offset + 1;
  // In Word 97 a zero count byte means that the real count follows in the next byte. With 00 03 at
  // offset 400, six bytes are taken from 402. TFkpWriter::Finish writes this form.
  if (word97 && cw == 0) {
    // At offset 510 the second byte would be the page's run count, not a length.
    if (offset + 1 >= FkpSize - 1) throw EWordReadError("PAPX beyond the page");
    cw = page[offset + 1];
    data = offset + 2;
  }
  if (data + 2 * cw > FkpSize - 1) throw EWordReadError("PAPX beyond the page");
  run.Grpprl.assign(page + data, page + data + 2 * cw);
  return true;
}

TWordBinTable TWordBinTable::Parse(const std::vector<std::uint8_t>& table, bool word97) {
  // The entry width set here must match the one PageFor reads.
  return {TWordPlc::Parse(table, word97 ? 4 : 2), word97};
}

std::int64_t TWordBinTable::PageFor(std::int32_t fc) const {
  if (Plc.Count() == 0) return -1;
  // The limits do not fall (the PLC checks it): the first above fc by binary search.
  const auto limit = std::upper_bound(Plc.Positions.begin() + 1, Plc.Positions.end(), fc);
  if (limit == Plc.Positions.end()) return -1;
  const std::size_t i = static_cast<std::size_t>(limit - Plc.Positions.begin()) - 1;
  return Word97 ? GetLE32(Plc.Entry(i)) : GetLE16(Plc.Entry(i));
}

// The file is kept by reference and must outlive this object. A Word 97 file counts as complex
// whatever its flag says, so it never switches to sequential pages.
TWordPropertyPages::TWordPropertyPages(const TWordFile& file, bool paragraphs)
    : file_(file),
      bins_(TWordBinTable::Parse(file.ReadTable(paragraphs ? Fib::PlcfBtePapx : Fib::PlcfBteChpx), file.IsWord97())),
      paragraphs_(paragraphs),
      complex_(file.IsWord97() || (file.FibWord(Fib::Flags) & FibComplex) != 0),
      page_(FkpSize) {}

bool TWordPropertyPages::FindIn(std::int64_t pn, std::int32_t fc, TFkpRun& run) {
  if (pn < 0 || static_cast<std::uint64_t>(pn + 1) * FkpSize > file_.MainSize()) {
    if (sequential_) return false;
    throw EWordReadError("property page past the main stream");
  }
  if (pn != cachedPage_) {
    // Cleared before the read: if ReadMain throws, the half-filled buffer must not pass for the
    // old page.
    cachedPage_ = -1;
    file_.ReadMain(pn * static_cast<std::int64_t>(FkpSize), page_.data(), FkpSize);
    cachedPage_ = pn;
  }
  // Set even when the page turns out not to hold fc, since the sequential search starts from the
  // page used last.
  lastPage_ = pn;
  return paragraphs_ ? FindPapxRun(page_.data(), fc, file_.IsWord97(), run) : FindChpxRun(page_.data(), fc, run);
}

bool TWordPropertyPages::Find(std::int32_t fc, TFkpRun& run) {
  if (!sequential_) {
    const std::int64_t pn = bins_.PageFor(fc);
    // The range is tested here because FindIn raises for a page outside the stream, which would
    // prevent the shifted search below.
    if (pn >= 0 && pn + pageShift_ >= 0 && static_cast<std::uint64_t>(pn + pageShift_ + 1) * FkpSize <= file_.MainSize() &&
        FindIn(pn + pageShift_, fc, run))
      return true;
    if (pn >= 0 && file_.IsWord97()) {
      // Page numbers written modulo 65536 (as one writer does for pages past 32 MB): the same
      // number in a later 32 MB of the stream.
      for (std::int64_t shift = 0; static_cast<std::uint64_t>(pn + shift + 1) * FkpSize <= file_.MainSize(); shift += 65536) {
        // The current shift was tried above. A page past 0x3FFFFF would end beyond 2 GB (0x400000
        // * 512 = 2^31). With pn 5, the second round tries page 65541.
        if (shift == pageShift_ || pn + shift > 0x3FFFFF) continue;
        if (FindIn(pn + shift, fc, run)) {
          // Remembered so that the next lookup tries this part of the stream first.
          pageShift_ = shift;
          return true;
        }
      }
    }
    if (pn >= 0 && pageShift_ == 0 && static_cast<std::uint64_t>(pn + 1) * FkpSize > file_.MainSize())
      throw EWordReadError("property page past the main stream");
    if (complex_) return false;
    sequential_ = true;
    // If no page has been used yet, the sequential search starts at the bin table's first page.
    if (lastPage_ < 0 && bins_.Plc.Count() > 0) lastPage_ = bins_.PageFor(bins_.Plc.Positions[0]);
  }
  if (lastPage_ < 0) return false;
  // A copy, because FindIn moves lastPage_. If the next page is tried and fails too, lastPage_
  // stays there and LastRun works on that page.
  const std::int64_t last = lastPage_;
  if (FindIn(last, fc, run) || (IsFkp(last + 1) && FindIn(last + 1, fc, run))) return true;
  return LastRun(fc, run);
}

bool TWordPropertyPages::IsFkp(std::int64_t pn) {
  if (pn < 0 || static_cast<std::uint64_t>(pn + 1) * FkpSize > file_.MainSize()) return false;
  // A separate buffer keeps page_ and cachedPage_ in step when the tested page is rejected, as
  // LastRun still needs the old page.
  std::vector<std::uint8_t> page(FkpSize);
  file_.ReadMain(pn * static_cast<std::int64_t>(FkpSize), page.data(), FkpSize);
  const std::size_t crun = page[FkpSize - 1];
  const std::size_t entrySize = paragraphs_ ? (file_.IsWord97() ? 13 : 7) : 1;
  if (crun == 0 || 4 * (crun + 1) + crun * entrySize > FkpSize - 1) return false;
  for (std::size_t i = 0; i < crun; ++i)
    if (static_cast<std::int32_t>(GetLE32(page.data() + 4 * i)) >= static_cast<std::int32_t>(GetLE32(page.data() + 4 * (i + 1))))
      return false;
  return true;
}

bool TWordPropertyPages::LastRun(std::int32_t fc, TFkpRun& run) {
  if (lastPage_ < 0 || cachedPage_ != lastPage_) return false;
  const std::size_t crun = page_[FkpSize - 1];
  if (crun == 0) return false;
  const std::int32_t limit = static_cast<std::int32_t>(GetLE32(page_.data() + 4 * crun));
  // limit - 1 is the last position inside the last run, so searching for it returns that run. With
  // last FCs 3000 and 3400, fc 3500 is answered by searching for 3399.
  if (fc < limit || !FindIn(lastPage_, limit - 1, run)) return false;
  run.FcLimit = std::numeric_limits<std::int32_t>::max();
  return true;
}

}  // namespace WinWord
