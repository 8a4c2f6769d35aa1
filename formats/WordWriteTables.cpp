/*
 * Builds the byte images of the tables that make up a Word 97 file. Most of the functions stand
 * alone: they take finished positions and records and return bytes, whose place in the file
 * SetTable then enters in the FIB. Position tables go through MakePlc, which needs one position
 * more than there are entries. TFkpWriter instead gathers state: AddRun collects runs and their
 * distinct property lists, and Finish lays them into pages, appends these to the main stream and
 * returns the bin table.
 */
#include "formats/WordWriteTables.h"

#include <algorithm>
#include <stdexcept>

#include "formats/WordTables.h"
#include "platform/LittleEndian.h"

using platform::PutLE16;
using platform::PutLE32;

namespace WinWord {

namespace {

// Writes the bare units; callers add the length, and a closing zero where the record has one.
void PutWide(std::vector<std::uint8_t>& out, const std::u16string& s) {
  for (char16_t c : s) PutLE16(out, c);
}

}  // namespace

// The image starts zeroed, so a table that is never passed to SetTable keeps offset 0 and length
// 0.
TWordFibWriter::TWordFibWriter() : fib_(FibSize, 0) {
  SetWord(Fib::Ident, Word97Ident);
  SetWord(Fib::NFib, 193);
  SetWord(Fib::Lid, 1033);
  SetWord(Fib::Flags, 0x1200);
  SetWord(Fib::NFibBack, 101);
  SetLong(Fib::FcMin, static_cast<std::int32_t>(FibSize));
  SetWord(Fib::Csw, 14);
  SetWord(Fib::Clw, 22);
  SetWord(Fib::CbRgFcLcb, 164);
  platform::SetLE16(fib_, 0x05BA, 2);
  platform::SetLE16(fib_, 0x05BC, 0x010C);
  fib_[0x03FA] = 0x02, fib_[0x03FB] = 0x00, fib_[0x03FC] = 0xD9, fib_[0x03FD] = 0x00;
}

void TWordFibWriter::SetLong(const TFibField& field, std::int32_t value) {
  platform::SetLE32(fib_, static_cast<std::size_t>(field.Word97), static_cast<std::uint32_t>(value));
}
void TWordFibWriter::SetWord(const TFibField& field, std::uint16_t value) { platform::SetLE16(fib_, static_cast<std::size_t>(field.Word97), value); }
// A table's entry is a pair: its offset, then its length in the four bytes behind it.
void TWordFibWriter::SetTable(const TFibField& table, std::uint32_t fc, std::uint32_t lcb) {
  platform::SetLE32(fib_, static_cast<std::size_t>(table.Word97), fc);
  platform::SetLE32(fib_, static_cast<std::size_t>(table.Word97) + 4, lcb);
}
void TWordFibWriter::SetHasPicture() {
  // The present flags are read back so that their other bits survive. A later SetWord on
  // Fib::Flags would drop the picture bit again.
  SetWord(Fib::Flags, static_cast<std::uint16_t>(platform::GetLE16(fib_.data() + Fib::Flags.Word97) | FibHasPic));
}

// Nothing here checks that the parts match. A reader gets the count from the total size: three
// positions and two 4-byte entries make 20 bytes, and (20 - 4) / (4 + 4) = 2.
std::vector<std::uint8_t> MakePlc(const std::vector<std::int32_t>& positions, const std::vector<std::uint8_t>& entries) {
  std::vector<std::uint8_t> out;
  for (std::int32_t p : positions) PutLE32(out, static_cast<std::uint32_t>(p));
  out.insert(out.end(), entries.begin(), entries.end());
  return out;
}

std::vector<std::uint8_t> MakeFontTable(const std::vector<TWordFont>& fonts) {
  std::vector<std::uint8_t> out;
  PutLE16(out, static_cast<std::uint32_t>(fonts.size()));
  PutLE16(out, 0);
  for (const TWordFont& font : fonts) {
    // The name is cut where the record's length byte ends.
    const std::u16string name = font.Name.substr(0, 100);
    const std::size_t at = out.size();
    // The fixed part of 40 bytes is zero except for the fields set below.
    out.resize(at + 40, 0);
    // The length leaves out its own byte: 40 fixed bytes, the name and its 2-byte zero, less 1.
    // "Arial" gives 51 for a record of 52 bytes; the longest name, 100 units, gives 241 and still
    // fits in a byte.
    out[at] = static_cast<std::uint8_t>(2 * name.size() + 41);
    out[at + 4] = font.Charset;
    PutWide(out, name);
    PutLE16(out, 0);
  }
  return out;
}

std::vector<std::uint8_t> MakeStyleSheet(const std::vector<TWordStyle>& styles) {
  std::vector<std::uint8_t> out;
  // Counts the ten words that follow: six values and four zeros.
  PutLE16(out, 20);  // cbStshi
  PutLE16(out, static_cast<std::uint32_t>(styles.size()));
  PutLE16(out, 10);  // cbSTDBaseInFile
  PutLE16(out, 1);   // fStdStylenamesWritten
  PutLE16(out, 105);  // stiMaxWhenSaved
  PutLE16(out, 15);   // istdMaxFixedWhenSaved
  PutLE16(out, 3);    // nVerBuiltInNamesWhenSaved
  for (int i = 0; i < 4; ++i) PutLE16(out, 0);
  for (const TWordStyle& s : styles) {
    if (s.Empty) {
      // The zero length keeps the slot, so the styles behind it keep their index, by which
      // BaseIstd and NextIstd name them.
      PutLE16(out, 0);
      continue;
    }
    std::vector<std::uint8_t> std;
    // A style with Sgc 1 carries two property blocks, paragraph then character; others carry the
    // character block alone. The count must agree with the upx calls below.
    const std::uint32_t cupx = s.Sgc == 1 ? 2 : 1;
    PutLE16(std, s.Sti & 0x0FFFu);
    // Sgc fills the low 4 bits and the base style the 12 above: Sgc 1 with base 4095 gives 0xFFF1.
    // The next word packs cupx and the following style the same way.
    PutLE16(std, (s.Sgc & 0x0Fu) | static_cast<std::uint32_t>(s.BaseIstd) << 4);
    PutLE16(std, cupx | static_cast<std::uint32_t>(s.NextIstd) << 4);
    // A placeholder at byte 6 for the total size, filled in at the end. With the next word the
    // fixed part comes to the 10 bytes stated in the header.
    PutLE16(std, 0);
    PutLE16(std, 0);
    PutLE16(std, static_cast<std::uint32_t>(s.Name.size()));
    PutWide(std, s.Name);
    PutLE16(std, 0);
    auto upx = [&](const std::vector<std::uint8_t>& bytes) {
      // Each block starts at an even offset within the record; the padding byte is not part of the
      // block's stated length.
      if (std.size() % 2) std.push_back(0);
      PutLE16(std, static_cast<std::uint32_t>(bytes.size()));
      std.insert(std.end(), bytes.begin(), bytes.end());
    };
    if (s.Sgc == 1) upx(s.ParUpx);
    upx(s.CharUpx);
    if (std.size() % 2) std.push_back(0);
    // Only now is the size final, padding included.
    platform::SetLE16(std, 6, static_cast<std::uint16_t>(std.size()));  // bchUpe
    PutLE16(out, static_cast<std::uint32_t>(std.size()));
    out.insert(out.end(), std.begin(), std.end());
  }
  return out;
}

std::vector<std::uint8_t> MakeClx(std::int32_t count, std::uint32_t fc, bool eightBit) {
  std::vector<std::uint8_t> out = {2};
  // 16 bytes follow: two 4-byte CPs (0 and count) and one 8-byte piece descriptor of 2 + 4 + 2
  // bytes.
  PutLE32(out, 4 * 2 + 8);
  PutLE32(out, 0);
  PutLE32(out, static_cast<std::uint32_t>(count));
  PutLE16(out, 0);
  // For 8-bit text the offset is stored doubled with bit 30 set: 1536 becomes 0x40000C00. UTF-16
  // text keeps the plain offset.
  PutLE32(out, eightBit ? (fc * 2) | 0x40000000u : fc);
  PutLE16(out, 0);
  return out;
}

void TFkpWriter::AddRun(std::int32_t fcStart, std::int32_t fcLimit, const std::vector<std::uint8_t>& grpprl) {
  std::string bytes(grpprl.begin(), grpprl.end());
  // The new index is the size of properties_ before the push below, so map and vector must grow
  // together. Equal lists then share one index, and Finish can compare indexes instead of bytes.
  // The map copies the key, which leaves bytes free to be moved.
  const auto [at, added] = propertyIndex_.try_emplace(bytes, static_cast<std::uint32_t>(properties_.size()));
  if (added) properties_.push_back(std::move(bytes));
  runs_.push_back({fcStart, fcLimit, at->second});
}

std::vector<std::uint8_t> TFkpWriter::Finish(std::vector<std::uint8_t>& main, std::int32_t& pageCount,
                                             std::uint64_t written, const std::function<void()>& pageWritten) {
  // Rounds up to whole pages: 1000 bytes become 1024, while 1024 stay as they are.
  main.resize((main.size() + FkpSize - 1) / FkpSize * FkpSize, 0);
  const std::size_t entry = paragraphs_ ? 13 : 1;
  std::vector<std::int32_t> limits;
  // The pages go straight into the main stream, each as it is made.
  const std::uint32_t firstPage = static_cast<std::uint32_t>((written + main.size()) / FkpSize);
  pageCount = 0;
  limits.push_back(runs_.empty() ? 0 : runs_.front().Start);
  for (std::size_t i = 0; i < runs_.size();) {
    std::vector<std::uint8_t> page(FkpSize, 0);
    // FCs and entries grow up from the page start while properties grow down from the count byte;
    // the page is full when they would meet.
    std::size_t top = FkpSize - 1;  // properties are placed downward from here
    std::size_t n = 0;
    // Runs fit while their FCs, entries and properties stay apart.
    std::vector<std::size_t> offsets, stored;  // stored: the run's properties are written at its offset
    while (i + n < runs_.size()) {
      const std::string& g = properties_[runs_[i + n].Properties];
      // A run whose properties equal those of a run already in the page shares them.
      std::size_t shared = 0;
      // A run with the same property index as an earlier run in this page reuses its offset and
      // costs only an FC and an entry.
      for (std::size_t k = 0; k < n && !g.empty() && shared == 0; ++k)
        if (offsets[k] != 0 && runs_[i + k].Properties == runs_[i + n].Properties) shared = offsets[k];
      std::size_t size = 0;
      // A paragraph list takes two header bytes and is padded to even length; a character list
      // takes one length byte.
      if (!g.empty() && shared == 0) size = paragraphs_ ? 2 + g.size() + g.size() % 2 : 1 + g.size();
      std::size_t place = top;
      // Rounded down to an even offset because the entry stores half of it. Five character codes
      // need 6 bytes: 511 - 6 = 505 becomes 504, stored as 252.
      if (size) place = (top - size) & ~std::size_t(1);
      // The space with this run added: n + 2 FCs and n + 1 entries.
      const std::size_t fixed = 4 * (n + 2) + entry * (n + 1);
      // The run count is one byte, hence 255. When size exceeds top, the subtraction above has
      // wrapped, so top < size is tested before place is compared.
      if (n == 255 || fixed > top || (size && (top < size || place < fixed)) || fixed > FkpSize - 1) break;
      offsets.push_back(shared ? shared : size ? place : 0);
      stored.push_back(size ? 1 : 0);
      if (size) top = place;
      ++n;
    }
    // Not even an empty page takes this run. Without the throw, i would not advance and the loop
    // would never end.
    if (n == 0) throw std::length_error("property run larger than a page");
    for (std::size_t k = 0; k < n; ++k) {
      const TRun& r = runs_[i + k];
      const std::string& grpprl = properties_[r.Properties];
      platform::SetLE32(page, 4 * k, static_cast<std::uint32_t>(r.Start));
      // Only the last limit is written. The other limits are the next run's start, which is why
      // runs must follow each other without gaps.
      if (k + 1 == n) platform::SetLE32(page, 4 * n, static_cast<std::uint32_t>(r.Limit));
      const std::size_t at = offsets[k];
      page[4 * (n + 1) + entry * k] = static_cast<std::uint8_t>(at / 2);
      // Runs without properties or with shared ones need only their entry byte.
      if (at == 0 || stored[k] == 0) continue;
      if (paragraphs_) {
        const std::size_t cw = (grpprl.size() + 1) / 2;
        // The zero byte announces a word count in the next byte, as FindPapxRun expects. A list of
        // 5 bytes gives count 3, and its sixth byte is the zero already in the page.
        page[at] = 0;
        page[at + 1] = static_cast<std::uint8_t>(cw);
        std::copy(grpprl.begin(), grpprl.end(), page.begin() + static_cast<std::ptrdiff_t>(at + 2));
      } else {
        page[at] = static_cast<std::uint8_t>(grpprl.size());
        std::copy(grpprl.begin(), grpprl.end(), page.begin() + static_cast<std::ptrdiff_t>(at + 1));
      }
    }
    page[FkpSize - 1] = static_cast<std::uint8_t>(n);
    limits.push_back(runs_[i + n - 1].Limit);
    main.insert(main.end(), page.begin(), page.end());
    ++pageCount;
    i += n;
    if (pageWritten) pageWritten();
  }
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<TRun>().swap(runs_);
  std::vector<std::uint8_t> entries;
  for (std::int32_t p = 0; p < pageCount; ++p) PutLE32(entries, firstPage + static_cast<std::uint32_t>(p));
  return MakePlc(limits, entries);
}

std::vector<std::uint8_t> MakeFieldPlc(const std::vector<TWordFieldMark>& marks, std::int32_t storyCount) {
  std::vector<std::int32_t> cps;
  std::vector<std::uint8_t> entries;
  for (const TWordFieldMark& m : marks) {
    cps.push_back(m.Cp);
    if (m.Char == 19) entries.insert(entries.end(), {19, m.TypeOrFlags});
    else if (m.Char == 20) entries.insert(entries.end(), {0x94, 0xFF});
    else entries.insert(entries.end(), {0x95, 0x80});
  }
  // A story without fields gets no table at all, not a PLC with only the closing position.
  if (cps.empty()) return {};
  cps.push_back(storyCount);
  return MakePlc(cps, entries);
}

TWordBookmarkTables MakeBookmarkTables(const std::vector<TWordBookmark>& bookmarks, std::int32_t lastCp) {
  TWordBookmarkTables out;
  if (bookmarks.empty()) return out;
  // The ends sorted by CP; each start names its end's index.
  std::vector<std::size_t> order(bookmarks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so bookmarks with the same end keep their given order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return bookmarks[a].End < bookmarks[b].End; });
  std::vector<std::size_t> endIndex(bookmarks.size());
  std::vector<std::int32_t> ends;
  for (std::size_t k = 0; k < order.size(); ++k) {
    // The inverse of order: it leads from a bookmark to its place among the sorted ends. Ends 30
    // and 10 give order 1, 0, so the first bookmark names end 1.
    endIndex[order[k]] = k;
    ends.push_back(bookmarks[order[k]].End);
  }
  ends.push_back(lastCp);
  std::vector<std::int32_t> starts;
  std::vector<std::uint8_t> bkf;
  std::vector<std::u16string> names;
  for (std::size_t i = 0; i < bookmarks.size(); ++i) {
    // Starts are not sorted here, so the bookmarks must come in the order of their starts. Names
    // go out in the same order, and the shared index ties a name to its start.
    starts.push_back(bookmarks[i].Start);
    PutLE16(bkf, static_cast<std::uint32_t>(endIndex[i]));
    PutLE16(bkf, 0);
    names.push_back(bookmarks[i].Name);
  }
  starts.push_back(lastCp);
  out.Names = MakeSttb(names);
  out.Starts = MakePlc(starts, bkf);
  out.Ends = MakePlc(ends, {});
  return out;
}

TWordNoteTables MakeNoteTables(const std::vector<TWordNote>& notes, std::int32_t referencesEnd) {
  TWordNoteTables out;
  if (notes.empty()) return out;
  std::vector<std::int32_t> refs, texts;
  std::vector<std::uint8_t> frds;
  for (const TWordNote& n : notes) {
    refs.push_back(n.RefCp);
    PutLE16(frds, n.AutoNumbered ? 1 : 0);
    texts.push_back(n.TextStart);
  }
  refs.push_back(referencesEnd);
  texts.push_back(notes.back().TextEnd);
  // The text PLC thus has two positions more than there are notes. One note with text 0 to 12 and
  // referencesEnd 50 gives 0, 12, 53.
  texts.push_back(referencesEnd + 3);
  out.References = MakePlc(refs, frds);
  out.Texts = MakePlc(texts, {});
  return out;
}

std::vector<std::uint8_t> MakeListNames(std::size_t lists) { return MakeSttb(std::vector<std::u16string>(lists)); }

std::vector<std::uint8_t> MakeSectionTable(const std::vector<TWordSection>& sections) {
  // The first section starts at 0 and each limit is also the next start: limits 120 and 300 give
  // 0, 120, 300.
  std::vector<std::int32_t> cps = {0};
  std::vector<std::uint8_t> seds;
  for (const TWordSection& s : sections) {
    cps.push_back(s.CpLimit);
    PutLE16(seds, 0);
    PutLE32(seds, static_cast<std::uint32_t>(s.FcSepx));
    PutLE16(seds, 0);
    PutLE32(seds, 0xFFFFFFFF);
  }
  return MakePlc(cps, seds);
}

namespace {

void PutLevel(std::vector<std::uint8_t>& out, const TWordListLevel& level) {
  PutLE32(out, static_cast<std::uint32_t>(level.StartAt));
  out.push_back(level.Nfc);
  // Alignment takes bits 0 and 1, Legal bit 2 and NoRestart bit 3: alignment 1 with both flags
  // gives 13.
  out.push_back(static_cast<std::uint8_t>((level.Alignment & 3) | (level.Legal ? 4 : 0) | (level.NoRestart ? 8 : 0)));
  out.insert(out.end(), level.NumberPositions.begin(), level.NumberPositions.end());
  out.push_back(level.Follow);
  PutLE32(out, static_cast<std::uint32_t>(level.DxaSpace));
  PutLE32(out, static_cast<std::uint32_t>(level.DxaIndent));
  // The stated lengths are single bytes, so the lists are cut to what those can express and the
  // bytes written match them.
  const std::size_t chpx = std::min<std::size_t>(level.Chpx.size(), 255), papx = std::min<std::size_t>(level.Papx.size(), 255);
  out.push_back(static_cast<std::uint8_t>(chpx));
  out.push_back(static_cast<std::uint8_t>(papx));
  PutLE16(out, 0);
  // The order turns round here: the length of Chpx comes before that of Papx, but the Papx bytes
  // come first.
  out.insert(out.end(), level.Papx.begin(), level.Papx.begin() + static_cast<std::ptrdiff_t>(papx));
  out.insert(out.end(), level.Chpx.begin(), level.Chpx.begin() + static_cast<std::ptrdiff_t>(chpx));
  PutLE16(out, static_cast<std::uint32_t>(level.NumberText.size()));
  PutWide(out, level.NumberText);
}

}  // namespace

std::vector<std::uint8_t> MakeListTable(const std::vector<TWordList>& lists) {
  std::vector<std::uint8_t> out;
  PutLE16(out, static_cast<std::uint32_t>(lists.size()));
  for (const TWordList& list : lists) {
    PutLE32(out, static_cast<std::uint32_t>(list.Lsid));
    PutLE32(out, static_cast<std::uint32_t>(list.Tplc));
    for (std::size_t k = 0; k < list.Istd.size(); ++k) PutLE16(out, 4095);
    out.push_back(list.Simple ? 1 : 0);
    out.push_back(0);
  }
  // A second pass, because the levels of the lists stand behind the last list record, in the same
  // list order.
  for (const TWordList& list : lists) {
    // The level count must agree with the Simple byte written above, as nothing else tells a
    // reader how many follow. Levels the list lacks are written with default values, and surplus
    // ones are left out.
    const std::size_t count = list.Simple ? 1 : 9;
    for (std::size_t k = 0; k < count; ++k) PutLevel(out, k < list.Levels.size() ? list.Levels[k] : TWordListLevel{});
  }
  return out;
}

std::vector<std::uint8_t> MakeLfoTable(const std::vector<TWordList>& lists) {
  std::vector<std::int32_t> lsids;
  for (const TWordList& list : lists) {
    // size() + 1 is the number the next entry gets. At 2046 entries the previous list is repeated
    // as number 2047, so list 2047 gets number 2048, just as LfoNumberOfList gives it.
    if (lsids.size() + 1 == static_cast<std::size_t>(ReservedLfoNumber)) lsids.push_back(lsids.back());
    lsids.push_back(list.Lsid);
  }
  std::vector<std::uint8_t> out;
  PutLE32(out, static_cast<std::uint32_t>(lsids.size()));
  for (std::int32_t lsid : lsids) {
    PutLE32(out, static_cast<std::uint32_t>(lsid));
    // Pads the record to 16 bytes with zeros, which state no overrides.
    out.resize(out.size() + 12, 0);
  }
  // One closing value per LFO, placeholder included, behind the last record.
  for (std::size_t i = 0; i < lsids.size(); ++i) PutLE32(out, 0xFFFFFFFF);
  return out;
}

}  // namespace WinWord
