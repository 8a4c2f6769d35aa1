/*
 * Decodes the list definitions and the list overrides from raw table bytes into records. Both
 * tables put an array of fixed-size entries first and the level data of varying size behind it, so
 * the parsers go through the array and then move one cursor, at, through the rest. ParseLevel
 * serves both and advances that cursor by exactly what it consumed. Need raises as soon as the
 * bytes run out.
 */
#include "formats/WordLists.h"

#include "platform/LittleEndian.h"

using platform::GetLE16;
using platform::GetLE32;

namespace WinWord {

namespace {

// Compares n with what is left instead of forming at + n, which could wrap.
void Need(const std::vector<std::uint8_t>& t, std::size_t at, std::size_t n) {
  if (at > t.size() || n > t.size() - at) throw EWordReadError("list table past its end");
}

TWordListLevel ParseLevel(const std::vector<std::uint8_t>& t, std::size_t& at) {
  Need(t, at, 28);
  const std::uint8_t* p = t.data() + at;
  TWordListLevel level;
  level.StartAt = WinWord::GetI32(p);
  level.Nfc = p[4];
  level.Alignment = p[5] & 0x03;
  level.Legal = p[5] & 0x04;
  level.NoRestart = p[5] & 0x08;
  std::copy(p + 6, p + 15, level.NumberPositions.begin());
  level.Follow = p[15];
  level.DxaSpace = WinWord::GetI32(p + 16);
  level.DxaIndent = WinWord::GetI32(p + 20);
  // The header gives the Chpx size before the Papx size, but the Papx bytes come first behind it,
  // so the order of the two reads below matters.
  const std::size_t cbChpx = p[24], cbPapx = p[25];
  at += 28;
  Need(t, at, cbPapx);
  level.Papx.assign(t.begin() + static_cast<std::ptrdiff_t>(at), t.begin() + static_cast<std::ptrdiff_t>(at + cbPapx));
  at += cbPapx;
  Need(t, at, cbChpx);
  level.Chpx.assign(t.begin() + static_cast<std::ptrdiff_t>(at), t.begin() + static_cast<std::ptrdiff_t>(at + cbChpx));
  at += cbChpx;
  Need(t, at, 2);
  const std::size_t n = GetLE16(t.data() + at);
  at += 2;
  Need(t, at, 2 * n);
  for (std::size_t i = 0; i < n; ++i) level.NumberText += static_cast<char16_t>(GetLE16(t.data() + at + 2 * i));
  at += 2 * n;
  return level;
}

}  // namespace

std::vector<TWordList> ParseLists(const std::vector<std::uint8_t>& t) {
  std::vector<TWordList> lists;
  if (t.empty()) return lists;
  Need(t, 0, 2);
  const std::size_t count = GetLE16(t.data());
  Need(t, 2, 28 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = t.data() + 2 + 28 * i;
    TWordList list;
    list.Lsid = WinWord::GetI32(p);
    list.Tplc = WinWord::GetI32(p + 4);
    for (std::size_t k = 0; k < 9; ++k) list.Istd[k] = GetLE16(p + 8 + 2 * k);
    list.Simple = p[26] & 0x01;
    lists.push_back(list);
  }
  // The levels start behind the whole array: two lists put the first level at 2 + 56 = 58. They
  // can be told apart only by reading them in list order.
  std::size_t at = 2 + 28 * count;
  for (TWordList& list : lists)
    for (int k = 0; k < (list.Simple ? 1 : 9); ++k) list.Levels.push_back(ParseLevel(t, at));
  return lists;
}

std::vector<TWordList> ReadLists(const TWordFile& file) {
  const std::int32_t fc = file.TableFc(Fib::PlcfLst), lcb = file.TableLcb(Fib::PlcfLst);
  if (!file.IsWord97() || lcb <= 0) return {};
  // A PlfLfo that does not lie behind PlcfLst gives a size of 0 or less and raises.
  const std::int64_t size = static_cast<std::int64_t>(file.TableFc(Fib::PlfLfo)) - fc;
  if (fc < 0 || size <= 0 || static_cast<std::uint64_t>(fc) + static_cast<std::uint64_t>(size) > file.TableSize())
    throw EWordReadError("list table past its stream");
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  file.ReadTableStream(fc, data.data(), size);
  return ParseLists(data);
}

std::vector<TWordLfo> ParseLfos(const std::vector<std::uint8_t>& t) {
  std::vector<TWordLfo> lfos;
  if (t.empty()) return lfos;
  Need(t, 0, 4);
  const std::uint32_t count = GetLE32(t.data());
  // Dividing the bytes present by 16 bounds the count before it is used: a table of 36 bytes can
  // hold 2 overrides.
  if (count > (t.size() - 4) / 16) throw EWordReadError("more list overrides than the table holds");
  std::vector<std::uint8_t> levels;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = t.data() + 4 + 16 * i;
    lfos.push_back({WinWord::GetI32(p), {}});
    // Kept aside, because the level data start only after the last 16-byte entry.
    levels.push_back(p[12]);
  }
  std::size_t at = 4 + 16 * static_cast<std::size_t>(count);
  for (std::size_t i = 0; i < lfos.size(); ++i) {
    // Longs of 0xFFFFFFFF ahead of an override are filler and are stepped over.
    for (std::size_t k = 0; k < levels[i]; ++k) {
      while (at + 4 <= t.size() && GetLE32(t.data() + at) == 0xFFFFFFFF) at += 4;
      Need(t, at, 8);
      TWordLfoLevel o;
      o.StartAt = WinWord::GetI32(t.data() + at);
      // A value of 0x32 means level 2 with both a start value and formatting; the formatting's
      // level then follows the 8 bytes directly.
      const std::uint8_t flags = t[at + 4];
      o.Ilvl = flags & 0x0F;
      o.HasStartAt = flags & 0x10;
      o.HasFormatting = flags & 0x20;
      at += 8;
      if (o.HasFormatting) o.Level = ParseLevel(t, at);
      lfos[i].Overrides.push_back(std::move(o));
    }
  }
  return lfos;
}

}  // namespace WinWord
