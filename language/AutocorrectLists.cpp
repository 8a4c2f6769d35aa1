/*
 * Turns word lists stored as "||"-joined ANSI text into sorted, duplicate-free vectors, and tests
 * single words for ordinal endings and French ligatures. User additions and removals are split,
 * encoded where they are replacement pairs, sorted and merged with a built-in list;
 * ListDifferences goes the other way and finds the additions and removals again. One comparison,
 * CompareListLines, decides order, duplicates and membership, so a list has to be sorted and
 * searched with the same case flag. Ordinal patterns have an order of their own: SortOrdinals has
 * to run before OrdinalEndingLength. Nothing here keeps state between calls.
 */
#include "language/AutocorrectLists.h"

#include <algorithm>
#include <array>

#include "platform/CodePage.h"

namespace {

// The cast comes first because char may be signed: a byte above 0x7F would otherwise index before
// the table.
unsigned char Fold(char c) { return ListFoldTable[static_cast<unsigned char>(c)]; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A capital is a byte that folding changes, so digits or signs that the table maps to themselves
// do not count.
bool IsUpperAnsi(unsigned char c) { return ListFoldTable[c] != c; }

// The accents that French capitals may leave out.
unsigned char DropAccent(unsigned char c) {
  // Only capital codes are listed, so the byte has to go through UpperAnsi first: 0xE9 becomes
  // 0xC9 there and 'E' here.
  switch (c) {
    case 0xC0: case 0xC1: case 0xC2: return 'A';
    case 0xC8: case 0xC9: case 0xCA: return 'E';
    case 0xCC: case 0xCD: case 0xCE: return 'I';
    case 0xD2: case 0xD3: case 0xD4: return 'O';
    case 0xD9: case 0xDA: case 0xDB: return 'U';
    default: return c;
  }
}

unsigned char UpperAnsi(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // 0xF7 is the division sign, which sits among the small letters but has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  // These three lie 16 above their capitals, not 32: 0x9C becomes 0x8C.
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
  if (c == 0xFF) return 0x9F;
  return c;
}

}  // namespace

char UpperListChar(char c) { return static_cast<char>(UpperAnsi(static_cast<unsigned char>(c))); }
bool IsCapitalListChar(char c) { return IsUpperAnsi(static_cast<unsigned char>(c)); }

// Folded bytes decide first, then length, so a prefix sorts before the longer text. With
// caseSensitive, texts that fold alike are ordered by their raw bytes: "Ab" comes before "ab",
// while without it the two are equal and the result is 0.
int CompareListText(std::string_view a, std::string_view b, bool caseSensitive) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (!caseSensitive) return 0;
  const int raw = a.compare(b);
  return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

// Orders by key first and by the rest of the line only for equal keys, so lines with one key stay
// together. A line without a tab is all key.
int CompareListLines(std::string_view a, std::string_view b, bool caseSensitive) {
  // The keys (up to a tab) compared as they are read: most lines differ in their first letters.
  std::size_t i = 0;
  for (;; ++i) {
    const bool aEnd = i >= a.size() || a[i] == '\t';
    const bool bEnd = i >= b.size() || b[i] == '\t';
    if (aEnd || bEnd) {
      // One key ended before the other and is a prefix of it: the shorter key goes first.
      if (!(aEnd && bEnd)) return aEnd ? -1 : 1;
      break;
    }
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // Both keys ended at i and fold alike. Their raw bytes have to decide before the text after the
  // tab does, or "Ab" and "ab" lines would mix according to their replacements.
  if (caseSensitive) {
    const int raw = a.substr(0, i).compare(b.substr(0, i));
    if (raw != 0) return raw < 0 ? -1 : 1;
  }
  return CompareListText(a, b, caseSensitive);
}

void SortListLines(TAnsiLines& lines, bool caseSensitive) {
  // The built-in lists come sorted: one pass tells.
  bool sortedUnique = true;
  // Strictly less for every neighbouring pair proves both the order and the absence of duplicates,
  // so sorting and erasing can both be skipped.
  for (std::size_t i = 1; i < lines.size() && sortedUnique; ++i)
    sortedUnique = CompareListLines(lines[i - 1], lines[i], caseSensitive) < 0;
  if (sortedUnique) return;
  std::sort(lines.begin(), lines.end(), [caseSensitive](const AnsiString& a, const AnsiString& b) {
    return CompareListLines(a, b, caseSensitive) < 0;
  });
  // Equality here is the comparison's: without caseSensitive, lines that differ only in case
  // collapse into one. Duplicates are neighbours only because the sort has just run.
  lines.erase(std::unique(lines.begin(), lines.end(),
                          [caseSensitive](const AnsiString& a, const AnsiString& b) {
                            return CompareListLines(a, b, caseSensitive) == 0;
                          }),
              lines.end());
}

// A binary search: sorted must have been ordered by SortListLines with the same caseSensitive, or
// a present line can be missed. The whole line has to match, not just its key.
bool ListContains(const TAnsiLines& sorted, std::string_view line, bool caseSensitive) {
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), line,
                                   [caseSensitive](const AnsiString& a, std::string_view b) {
                                     return CompareListLines(a, b, caseSensitive) < 0;
                                   });
  return it != sorted.end() && CompareListLines(*it, line, caseSensitive) == 0;
}

// Empty pieces are kept: "a||" gives "a" and an empty line. Only an empty text gives no lines at
// all.
TAnsiLines SplitBarLines(const AnsiString& text) {
  TAnsiLines lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find("||", start);
    if (bar == AnsiString::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, bar - start));
    start = bar + 2;
  }
  return lines;
}

// SplitBarLines takes the result apart again, except that a list of one empty line joins to an
// empty text and comes back as no lines.
AnsiString JoinBarLines(const TAnsiLines& lines) {
  AnsiString out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "||";
    out += lines[i];
  }
  return out;
}

// Four digits per UTF-16 unit, low byte first: U+2013 becomes "1320". A surrogate pair takes eight
// digits.
AnsiString HexOfWide(const WideString& text) {
  static const char digits[] = "0123456789ABCDEF";
  AnsiString out(text.size() * 4, '0');
  std::size_t at = 0;
  for (const char16_t u : text) {
    const unsigned lo = u & 0xFFu, hi = (u >> 8) & 0xFFu;
    out[at++] = digits[lo >> 4];
    out[at++] = digits[lo & 15];
    out[at++] = digits[hi >> 4];
    out[at++] = digits[hi & 15];
  }
  return out;
}

// Reads what HexOfWide writes, in either letter case. The text ends at the first group with a
// non-hex character, and fewer than four digits left at the end are ignored.
WideString WideOfHex(std::string_view hex) {
  WideString out;
  out.reserve(hex.size() / 4);
  for (std::size_t i = 0; i + 4 <= hex.size(); i += 4) {
    int d[4];
    for (int k = 0; k < 4; ++k) d[k] = HexDigit(hex[i + static_cast<std::size_t>(k)]);
    if (d[0] < 0 || d[1] < 0 || d[2] < 0 || d[3] < 0) break;
    // The first two digits are the low byte: "1320" gives 0x13 | 0x20 << 8, which is 0x2013.
    out += static_cast<char16_t>((d[0] << 4 | d[1]) | (d[2] << 4 | d[3]) << 8);
  }
  return out;
}

// Leaves the key and its tab in the code page and rewrites the text after them as EncodedMark plus
// hex. Without a tab the whole line is treated as that text.
AnsiString EncodeReplacementLine(const AnsiString& line, int codePage) {
  const std::size_t tab = line.find('\t');
  const std::string_view after = tab == AnsiString::npos ? std::string_view(line) : std::string_view(line).substr(tab + 1);
  // A line that already carries the mark and some text passes through unchanged, so lists mixing
  // plain and encoded lines can be prepared together.
  if (after.size() > EncodedMark.size() && after.substr(0, EncodedMark.size()) == EncodedMark) return line;
  AnsiString out = tab == AnsiString::npos ? AnsiString() : line.substr(0, tab + 1);
  out += EncodedMark;
  // ASCII is the same in every ANSI code page.
  if (std::all_of(after.begin(), after.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    static const char digits[] = "0123456789ABCDEF";
    std::size_t at = out.size();
    out.resize(at + after.size() * 4);
    // Gives the same digits as HexOfWide without the conversion: the high byte of an ASCII
    // character is zero, so 'A' becomes "4100".
    for (const char c : after) {
      const auto b = static_cast<unsigned char>(c);
      out[at++] = digits[b >> 4];
      out[at++] = digits[b & 15];
      out[at++] = '0';
      out[at++] = '0';
    }
    return out;
  }
  WideString wide;
  platform::MultiByteToWide(codePage, after, wide);
  out += HexOfWide(wide);
  return out;
}

// Without a tab, find gives npos and the whole line is the key. The result points into the
// caller's text and must not outlive it.
std::string_view KeyOfLine(std::string_view line) { return line.substr(0, line.find('\t')); }

// Expects a line from EncodeReplacementLine: the mark is cut off by its length and not compared.
// With no text behind the mark, With is empty.
void DecodeReplacementLine(std::string_view line, TReplaceText_Pair& pair) {
  const std::size_t tab = line.find('\t');
  pair.Replace = AnsiString(line.substr(0, tab));
  pair.EncodedWith = tab == std::string_view::npos ? AnsiString() : AnsiString(line.substr(tab + 1));
  pair.With = pair.EncodedWith.size() > EncodedMark.size()
                  ? WideOfHex(std::string_view(pair.EncodedWith).substr(EncodedMark.size()))
                  : WideString();
}

namespace {

TAnsiLines PrepareLines(const AnsiString& text, bool encoded, bool caseSensitive, int codePage) {
  TAnsiLines lines = SplitBarLines(text);
  if (encoded)
    for (AnsiString& l : lines) l = EncodeReplacementLine(l, codePage);
  // Sorting comes after encoding, since the lists are searched for lines in their encoded form.
  SortListLines(lines, caseSensitive);
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  return lines;
}

}  // namespace

// Removals filter only the built-in lines, so a line that is in both additions and removals stays
// in the result.
TAnsiLines MergeBuiltInList(const AnsiString& additions, const TAnsiLines& builtIn, const AnsiString& removals,
                            bool encoded, bool caseSensitive, int codePage) {
  const TAnsiLines added = PrepareLines(additions, encoded, caseSensitive, codePage);
  const TAnsiLines rmv = PrepareLines(removals, encoded, caseSensitive, codePage);
  TAnsiLines list;
  list.reserve(added.size() + builtIn.size());
  for (const AnsiString& raw : builtIn) {
    if (raw.empty()) continue;
    // Brought into the same form as the prepared additions and removals, otherwise no pair would
    // ever match them.
    AnsiString line = encoded ? EncodeReplacementLine(raw, codePage) : raw;
    // A built-in line equal to an addition gives way to it, so the spelling of the addition is the
    // one kept. A pair with the same key but another replacement is a different line and stays
    // unless it is removed.
    if ((!rmv.empty() && ListContains(rmv, line, caseSensitive)) ||
        (!added.empty() && ListContains(added, line, caseSensitive)))
      continue;
    list.push_back(std::move(line));
  }
  // The built-in lines in their order first, the additions after them.
  list.insert(list.end(), added.begin(), added.end());
  SortListLines(list, caseSensitive);
  return list;
}

// Both lists must be in the same form, encoded or plain. A changed replacement shows up twice: the
// new pair in added, the old one in removed. The outputs are cleared before list is read, so
// neither may be list itself.
void ListDifferences(const TAnsiLines& list, TAnsiLines builtIn, bool caseSensitive, TAnsiLines& added,
                     TAnsiLines& removed) {
  SortListLines(builtIn, caseSensitive);
  // A sorted copy serves the searches, and added keeps the order of list.
  TAnsiLines sortedList = list;
  SortListLines(sortedList, caseSensitive);
  added.clear();
  removed.clear();
  for (const AnsiString& l : list)
    if (!ListContains(builtIn, l, caseSensitive)) added.push_back(l);
  for (const AnsiString& l : builtIn)
    if (!ListContains(sortedList, l, caseSensitive)) removed.push_back(l);
}

// ---- ordinals

namespace {

int RomanValue(char c) {
  switch (c) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    case 'D': return 500;
    case 'M': return 1000;
    default: return 0;
  }
}

// The value of an upper-case Roman numeral with subtractive pairs; 0 when invalid.
int ParseRoman(std::string_view s) {
  int total = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int v = RomanValue(s[i]);
    const int next = i + 1 < s.size() ? RomanValue(s[i + 1]) : 0;
    if (next > v) {
      // Only I, X and C may be subtracted, and from at most ten times their value: IX is 9, while
      // VX and IC are invalid.
      if (!(v == 1 || v == 10 || v == 100) || next > v * 10) return 0;
      total += next - v;
      ++i;
    } else {
      total += v;
    }
  }
  return total;
}

}  // namespace

// The number comes out in decimal digits even for a Roman numeral, so both kinds compare alike:
// "XXe" gives "20" and "e". False when either part is empty or the numeral is invalid; isRoman may
// be true even then.
bool SplitOrdinal(const AnsiString& text, bool allowRoman, AnsiString& number, bool& isRoman, AnsiString& ending) {
  isRoman = false;
  number.clear();
  std::size_t run = 0;
  if (allowRoman && !text.empty() && RomanValue(text[0]) != 0) {
    while (run < text.size() && RomanValue(text[run]) != 0) ++run;
    isRoman = true;
    const int v = ParseRoman(std::string_view(text).substr(0, run));
    if (v > 0) number = std::to_string(v);
  } else {
    while (run < text.size() && text[run] >= '0' && text[run] <= '9') ++run;
    number = text.substr(0, run);
  }
  ending = text.substr(run);
  return !number.empty() && !ending.empty();
}

namespace {

std::size_t NumberLength(const AnsiString& pattern) {
  std::size_t n = 0;
  while (n < pattern.size() && pattern[n] >= '0' && pattern[n] <= '9') ++n;
  return n;
}

}  // namespace

// Puts the patterns with the longest leading number first, so that "11th" is met before "1st".
// OrdinalEndingLength relies on this to stop early.
void SortOrdinals(TAnsiLines& ordinals) {
  std::stable_sort(ordinals.begin(), ordinals.end(), [](const AnsiString& a, const AnsiString& b) {
    const std::size_t na = NumberLength(a), nb = NumberLength(b);
    if (na != nb) return na > nb;
    return CompareListText(a, b, false) < 0;
  });
}

// Returns how many bytes at the end of word are an ordinal ending, 0 for none: "21st" gives 2.
// otherEx holds whole words to leave alone and must be sorted without regard to case.
std::int32_t OrdinalEndingLength(const TAnsiLines& sortedOrdinals, const TAnsiLines& otherEx, std::int32_t language,
                                 const AnsiString& word) {
  if (sortedOrdinals.empty() || word.empty()) return 0;
  const bool roman = language == 9 || language == 12;
  // Only a word that starts with a digit (or a Roman numeral's letter) has a number to split off.
  if (!(word[0] >= '0' && word[0] <= '9') && !(roman && RomanValue(word[0]) != 0)) return 0;
  AnsiString number, ending;
  bool isRoman = false;
  if (!SplitOrdinal(word, roman, number, isRoman, ending)) return 0;
  if (isRoman) {
    // A capital after the numeral means an abbreviation rather than an ordinal: "IBM" would split
    // into 1 and "BM".
    for (const char c : ending)
      if (IsUpperAnsi(static_cast<unsigned char>(c))) return 0;
    // The limit keeps out ordinary words that begin with a numeral letter: "Le" would read as 50.
    // Testing the length first also means stoi gets two digits at most.
    if (number.size() > 2 || std::stoi(number) > 30) return 0;
    if (language == 12) {
      AnsiString lower;
      for (const char c : word) lower += FoldListChar(c);
      static const char* const excluded[] = {"le", "les", "ce", "ces", "cet", "cette", "de", "des", "me", "mes"};
      for (const char* e : excluded)
        if (lower == e) return 0;
    }
  }
  std::size_t best = 0;
  for (const AnsiString& pattern : sortedOrdinals) {
    AnsiString pNumber, pEnding;
    bool pRoman = false;
    if (!SplitOrdinal(pattern, true, pNumber, pRoman, pEnding)) continue;
    // The pattern's number has to be the tail of the word's number: "1st" fits 21 but "11th" does
    // not.
    if (number.size() < pNumber.size() || number.compare(number.size() - pNumber.size(), pNumber.size(), pNumber) != 0)
      continue;
    // A longer number has already fitted with another ending, so shorter ones no longer apply.
    // With "11th" and "1st" in the list, "11st" fits 11, fails on the ending and stops here before
    // "1st" could accept it.
    if (pNumber.size() < best) break;
    const bool same = CompareListText(ending, pEnding, false) == 0 && (language != 12 || ending == pEnding);
    if (same && !ListContains(otherEx, word, false)) return static_cast<std::int32_t>(ending.size());
    best = pNumber.size();
  }
  return 0;
}

// ---- French ligatures

AnsiString MakeLigaturesInWord(const AnsiString& word, bool ignoreAccents) {
  static const char* const kept[] = {"Caen",    "Defoe",     "Groenland", "groenlandais", "maelstr\xF6m",
                                     "maerl",   "maestoso",  "maestria",  "maestro",      "reggae"};
  // These words keep their separate letters. They are compared without regard to case, and with
  // ignoreAccents also without the accents DropAccent knows.
  for (const char* k : kept) {
    const std::string_view kv(k);
    if (kv.size() != word.size()) continue;
    bool equal = true;
    for (std::size_t i = 0; i < kv.size() && equal; ++i) {
      unsigned char a = UpperAnsi(static_cast<unsigned char>(word[i])), b = UpperAnsi(static_cast<unsigned char>(kv[i]));
      if (ignoreAccents) {
        a = DropAccent(a);
        b = DropAccent(b);
      }
      equal = a == b;
    }
    if (equal) return word;
  }
  AnsiString lower;
  for (const char c : word) lower += FoldListChar(c);
  const bool loess = lower == "loess" || lower == "loessique";
  AnsiString w = word;
  // Runs from the end so that erasing a letter does not move those still to be visited. It stops
  // at index 1 because each step looks at the letter before.
  for (std::size_t i = w.size(); i-- > 1;) {
    if (w[i] != 'E' && w[i] != 'e') continue;
    const char p = w[i - 1];
    if (p == 'A' || p == 'a') {
      w[i - 1] = p == 'A' ? '\xC6' : '\xE6';
      w.erase(i, 1);
      --i;
    } else if (p == 'O' || p == 'o') {
      // "oe" before a doubled l, f, t, s, n or m stays apart, as in "moelle", while "coeur" is
      // joined. The two loess words are joined in spite of their double s.
      if (!loess && i + 2 < w.size()) {
        const char a = FoldListChar(w[i + 1]), b = FoldListChar(w[i + 2]);
        if (a == b && std::string_view("lftsnm").find(a) != std::string_view::npos) continue;
      }
      // The case of the ligature follows the O; that of the E is dropped.
      w[i - 1] = p == 'O' ? '\x8C' : '\x9C';
      w.erase(i, 1);
      --i;
    }
  }
  return w;
}

// Only bytes below 32 separate the runs, and they are copied as they are. Spaces stay inside a
// run, which is handed on whole.
AnsiString MakeFrenchLigaturesText(const AnsiString& text, bool ignoreAccents) {
  AnsiString out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 32) {
      out += text[i++];
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && static_cast<unsigned char>(text[j]) >= 32) ++j;
    out += MakeLigaturesInWord(text.substr(i, j - i), ignoreAccents);
    i = j;
  }
  return out;
}

bool ExpandLigaturesInWord(AnsiString& word) {
  const std::size_t before = word.size();
  // Going backwards keeps the remaining indexes valid while each replacement lengthens the word by
  // one.
  for (std::size_t i = word.size(); i-- > 0;) {
    const auto c = static_cast<unsigned char>(word[i]);
    const char* repl = nullptr;
    bool restLower = true;
    for (std::size_t k = i + 1; k < word.size(); ++k)
      if (IsUpperAnsi(static_cast<unsigned char>(word[k]))) restLower = false;
    switch (c) {
      // At the start of a word without further capitals only the first letter is capital,
      // "Oeuvre"; before capitals, inside a word or standing alone it becomes "OE".
      case 0x8C: repl = i == 0 && restLower && word.size() > 1 ? "Oe" : "OE"; break;
      case 0x9C: repl = "oe"; break;
      case 0xC6: repl = i == 0 && restLower && word.size() > 1 ? "Ae" : "AE"; break;
      case 0xE6: repl = "ae"; break;
      default: break;
    }
    if (repl != nullptr) word.replace(i, 1, repl);
  }
  // Each expansion adds exactly one byte, so a changed length means that something was replaced.
  return word.size() != before;
}
