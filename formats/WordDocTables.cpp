/*
 * Turns the font table, style sheet, section table, bookmark tables and document properties of a
 * Word file into the reader's records. The font and style parsers work on bytes the caller has
 * already read, while the other three fetch theirs through TWordFile. Damage is met in different
 * ways: a font record that does not fit raises EWordReadError, a broken style becomes an empty
 * slot or ends the list, and a bookmark with a bad end index is skipped. No state is kept between
 * calls.
 */
#include "formats/WordDocTables.h"

#include <algorithm>

#include "formats/WordTables.h"
#include "platform/CodePage.h"
#include "platform/LittleEndian.h"

using platform::GetLE16;
using platform::GetLE32;

namespace WinWord {

namespace {

// The size is compared with what remains after at, because at + n could wrap around and pass. The
// order of the two tests matters: t.size() - at is only meaningful once at is known to lie within
// the table.
void Need(const std::vector<std::uint8_t>& t, std::size_t at, std::size_t n, const char* what) {
  if (at > t.size() || n > t.size() - at) throw EWordReadError(what);
}

// UTF-16 characters up to the first NUL or the end of the range.
std::u16string WideUntilNul(const std::uint8_t* p, std::size_t chars) {
  // The caller must have checked that 2 * chars bytes are readable; a missing NUL is fine.
  std::u16string s;
  for (std::size_t i = 0; i < chars; ++i) {
    const char16_t c = static_cast<char16_t>(GetLE16(p + 2 * i));
    if (c == 0) break;
    s += c;
  }
  return s;
}

// The NUL is searched in the raw bytes, so only the text before it goes through the code page.
std::u16string NarrowUntilNul(const std::uint8_t* p, std::size_t bytes, int codePage) {
  std::size_t n = 0;
  while (n < bytes && p[n] != 0) ++n;
  std::u16string s;
  platform::MultiByteToWide(codePage, std::string_view(reinterpret_cast<const char*>(p), n), s);
  return s;
}

}  // namespace

std::vector<TWordFont> ParseFontTable(const std::vector<std::uint8_t>& table, bool word97, int codePage) {
  std::vector<TWordFont> fonts;
  if (table.empty()) return fonts;
  if (word97) {
    Need(table, 0, 4, "font table past its end");
    const std::size_t count = GetLE16(table.data());
    std::size_t at = 4;
    for (std::size_t i = 0; i < count; ++i) {
      Need(table, at, 1, "font table past its end");
      // The length byte does not count itself. A byte of 51 gives a 52-byte record: 40 fixed
      // bytes, then (52 - 40) / 2 = 6 characters.
      const std::size_t length = table[at] + 1u;
      Need(table, at, length, "font past the font table");
      if (length < 40) throw EWordReadError("font record too short");
      const std::uint8_t* ffn = table.data() + at;
      TWordFont font;
      font.Flags = ffn[1];
      font.Charset = ffn[4];
      const std::size_t chars = (length - 40) / 2;
      font.Name = WideUntilNul(ffn + 40, chars);
      const std::size_t alt = ffn[5];
      // The index of the second name counts characters, not bytes: with alt = 4 that name starts
      // at byte 48 of the record. 0 means there is none, and an index past the characters is
      // ignored.
      if (alt != 0 && alt < chars) font.AltName = WideUntilNul(ffn + 40 + 2 * alt, chars - alt);
      fonts.push_back(std::move(font));
      at += length;
    }
    return fonts;
  }
  Need(table, 0, 2, "font table past its end");
  // This layout has no font count. Its first word is the table's size including the word itself,
  // cut here to the bytes really present.
  const std::size_t end = std::min<std::size_t>(GetLE16(table.data()), table.size());
  for (std::size_t at = 2; at < end;) {
    const std::size_t length = table[at] + 1u;
    Need(table, at, length, "font past the font table");
    if (length < 6) throw EWordReadError("font record too short");
    const std::uint8_t* ffn = table.data() + at;
    TWordFont font;
    font.Flags = ffn[1];
    font.Charset = ffn[4];
    const std::size_t bytes = length - 6;
    font.Name = NarrowUntilNul(ffn + 6, bytes, codePage);
    const std::size_t alt = ffn[5];
    if (alt != 0 && alt < bytes) font.AltName = NarrowUntilNul(ffn + 6 + alt, bytes - alt, codePage);
    fonts.push_back(std::move(font));
    at += length;
  }
  return fonts;
}

std::vector<TWordStyle> ParseStyleSheet(const std::vector<std::uint8_t>& table, bool word97, int codePage) {
  std::vector<TWordStyle> styles;
  if (table.empty()) return styles;
  Need(table, 0, 2, "style sheet past its end");
  const std::size_t cbStshi = GetLE16(table.data());
  Need(table, 2, cbStshi, "style sheet past its end");
  if (cbStshi < 4) throw EWordReadError("style sheet header too short");
  // base is the size of the fixed part of each style, and so the offset at which its name starts.
  const std::size_t cstd = GetLE16(table.data() + 2), base = GetLE16(table.data() + 4);
  // Every entry takes at least its size word.
  if (cstd > (table.size() - 2 - cbStshi) / 2) throw EWordReadError("more styles than the style sheet holds");
  std::size_t at = 2 + cbStshi;
  auto fits = [](const std::vector<std::uint8_t>& in, std::size_t from, std::size_t n) {
    return from <= in.size() && n <= in.size() - from;
  };
  // A style that runs past the sheet ends it; one whose parts run past the style is dropped
  // (an empty slot: its paragraphs take Normal).
  for (std::size_t istd = 0; istd < cstd; ++istd) {
    if (!fits(table, at, 2)) break;
    const std::size_t cbStd = GetLE16(table.data() + at);
    if (!fits(table, at + 2, cbStd)) break;
    const std::vector<std::uint8_t> std(table.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                        table.begin() + static_cast<std::ptrdiff_t>(at + 2 + cbStd));
    at += 2 + cbStd;
    TWordStyle style;
    // The empty slot is still stored, since styles refer to each other by position and a missing
    // one would shift all that follow.
    if (cbStd < 8) {
      styles.push_back(style);
      continue;
    }
    style.Sti = GetLE16(std.data()) & 0x0FFF;
    style.Sgc = GetLE16(std.data() + 2) & 0x0F;
    // One word holds two values: 0x00A1 gives kind 1 in the low 4 bits and base style 10 in the
    // upper 12.
    style.BaseIstd = GetLE16(std.data() + 2) >> 4;
    style.NextIstd = GetLE16(std.data() + 4) >> 4;
    std::size_t p = base;
    bool sound = true;
    if (word97) {
      const std::size_t n = fits(std, p, 2) ? GetLE16(std.data() + p) : 0;
      sound = fits(std, p, 2) && fits(std, p + 2, 2 * n);
      if (sound) style.Name = WideUntilNul(std.data() + p + 2, n);
      // Steps over the length word, the characters and a terminator that the length does not
      // count.
      p += 2 + 2 * n + 2;
    } else {
      const std::size_t n = fits(std, p, 1) ? std[p] : 0;
      sound = fits(std, p, 1) && fits(std, p + 1, n);
      if (sound) style.Name = NarrowUntilNul(std.data() + p + 1, n, codePage);
      p += 1 + n + 1;
    }
    // Reads the next property block, moving p and clearing sound for the code around it. Blocks
    // start at even offsets from the style's start: with p = 15 the size word is at 16, and a
    // 5-byte block leaves p at 23, so the next starts at 24. After one failure later calls do
    // nothing.
    auto upx = [&](std::vector<std::uint8_t>& out) {
      if (!sound) return;
      p += p % 2;
      const std::size_t cb = fits(std, p, 2) ? GetLE16(std.data() + p) : 0;
      sound = fits(std, p, 2) && fits(std, p + 2, cb);
      if (!sound) return;
      out.assign(std.begin() + static_cast<std::ptrdiff_t>(p + 2), std.begin() + static_cast<std::ptrdiff_t>(p + 2 + cb));
      p += 2 + cb;
    };
    // The order of the calls is the order of the blocks in the record; a paragraph style has its
    // paragraph block first. Other kinds keep just their name and header values.
    if (style.Sgc == 1) {
      upx(style.ParUpx);
      upx(style.CharUpx);
    } else if (style.Sgc == 2) {
      upx(style.CharUpx);
    }
    // A fresh record also discards the name and blocks read before the failure.
    if (!sound) style = TWordStyle();
    else style.Empty = false;
    styles.push_back(std::move(style));
  }
  return styles;
}

std::vector<TWordSection> ReadSections(const TWordFile& file) {
  const TWordPlc plc = TWordPlc::Parse(file.ReadTable(Fib::PlcfSed), 12);
  std::vector<TWordSection> sections;
  for (std::size_t i = 0; i < plc.Count(); ++i) {
    TWordSection s;
    // There is one more position than entries, so i + 1 is where section i ends.
    s.CpLimit = plc.Positions[i + 1];
    s.FcSepx = static_cast<std::int32_t>(GetLE32(plc.Entry(i) + 2));
    // An offset of -1 marks a section without a property list; Sepx then stays empty.
    if (s.FcSepx != -1) {
      std::uint8_t cb[2];
      file.ReadMain(s.FcSepx, cb, 2);
      const std::size_t size = GetLE16(cb);
      if (static_cast<std::uint64_t>(s.FcSepx) + 2 + size > file.MainSize()) throw EWordReadError("SEPX past the main stream");
      s.Sepx.resize(size);
      file.ReadMain(s.FcSepx + 2, s.Sepx.data(), static_cast<std::int64_t>(size));
    }
    sections.push_back(std::move(s));
  }
  return sections;
}

std::vector<TWordBookmark> ReadBookmarks(const TWordFile& file) {
  std::vector<TWordBookmark> out;
  const std::vector<std::uint8_t> ends = file.ReadTable(Fib::PlcfBkl);
  // Even a single bookmark needs two 4-byte positions here.
  if (ends.size() < 8) return out;
  const TWordPlc bkl = TWordPlc::Parse(ends, 0);
  const TWordPlc bkf = TWordPlc::Parse(file.ReadTable(Fib::PlcfBkf), 4);
  const std::vector<std::u16string> names = ParseSttb(file.ReadTable(Fib::SttbfBkmk), file.IsWord97());
  const std::size_t count = std::min(bkl.Count(), bkf.Count());
  for (std::size_t i = 0; i < count; ++i) {
    // Starts and ends are each in their own order, so a start names its end by index. With starts
    // 10, 20 and ends 30, 50, an outer bookmark from 10 to 50 carries index 1. Names follow the
    // order of the starts.
    const std::size_t ibkl = GetLE16(bkf.Entry(i));
    if (ibkl >= bkl.Count()) continue;
    out.push_back({i < names.size() ? names[i] : std::u16string(), bkf.Positions[i], bkl.Positions[ibkl]});
  }
  return out;
}

std::vector<std::uint8_t> ReadDop(const TWordFile& file) {
  // The result has DopSize bytes whatever the file holds: a shorter table leaves zeros at the end,
  // a longer one is cut.
  std::vector<std::uint8_t> dop(DopSize, 0);
  const std::vector<std::uint8_t> table = file.ReadTable(Fib::Dop);
  std::copy_n(table.begin(), std::min(table.size(), DopSize), dop.begin());
  return dop;
}

}  // namespace WinWord
