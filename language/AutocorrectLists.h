// AutoCorrect's word lists: the front-coded text resources they ship in, the encoded form of a
// replacement pair ("key", TAB, "^_#U" and four hexadecimal digits per UTF-16 unit, low byte
// first), the one comparison that sorts and searches every list, the merging of a built-in
// list with the user's additions and removals, ordinal endings and French ligatures.
// Everything here reads outside data (resources and settings) and stops at the first damaged
// part without reading past the end.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/FrontCoding.h"
#include "platform/Core.h"

using TAnsiLines = std::vector<AnsiString>;

// The mark before the hexadecimal text of an encoded replacement.
inline constexpr std::string_view EncodedMark = "^_#U";

// Comparison of the lists: Windows-1252 letters folded to lower case first; with caseSensitive
// equal folded texts are then ordered by their bytes, so all case variants of a key lie next to
// each other. Negative, 0 or positive.
int CompareListText(std::string_view a, std::string_view b, bool caseSensitive);
// The folding: A-Z and the Windows-1252 capitals to their lower case (inline: the pair search
// folds every character it compares).
constexpr std::array<unsigned char, 256> MakeListFoldTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 32);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 32);
  t[0x8A] = 0x9A;
  t[0x8C] = 0x9C;
  t[0x8E] = 0x9E;
  t[0x9F] = 0xFF;
  return t;
}
inline constexpr std::array<unsigned char, 256> ListFoldTable = MakeListFoldTable();
inline char FoldListChar(char c) { return static_cast<char>(ListFoldTable[static_cast<unsigned char>(c)]); }
// Windows-1252 upper case, and whether a character is a capital (has a lower-case form).
char UpperListChar(char c);
bool IsCapitalListChar(char c);
// Lines by their keys (the text before the first TAB, the whole line without one) first, then
// whole; all lines of one key, in any case, lie together.
int CompareListLines(std::string_view a, std::string_view b, bool caseSensitive);
// Sorts and removes exact duplicates.
void SortListLines(TAnsiLines& lines, bool caseSensitive);
// Binary search in a list sorted with the same case sensitivity.
bool ListContains(const TAnsiLines& sorted, std::string_view line, bool caseSensitive);

// The front-coded resources are read with foundation/FrontCoding.h.

// A stored line, "||" standing for each line break.
TAnsiLines SplitBarLines(const AnsiString& text);
AnsiString JoinBarLines(const TAnsiLines& lines);

// The encoded form of a replacement line whose replacement is text in the code page; an
// encoded line stays as it is.
AnsiString EncodeReplacementLine(const AnsiString& line, int codePage);
// UTF-16 text as the hexadecimal digits of the encoded form (without the mark).
AnsiString HexOfWide(const WideString& text);
// The digits after the mark: four per unit, low byte first; decoding stops at the first
// incomplete or damaged group.
WideString WideOfHex(std::string_view hex);

struct TReplaceText_Pair {
  AnsiString Replace;      // the key
  AnsiString EncodedWith;  // "^_#U" and the hexadecimal UTF-16 text
  WideString With;         // may hold "^s^" (a no-break space) and "^^" (superscript after it)
};
// Splits an encoded line at its first TAB.
void DecodeReplacementLine(std::string_view line, TReplaceText_Pair& pair);
std::string_view KeyOfLine(std::string_view line);

// A built-in list with the user's additions and removals (both "||"-joined texts); with
// encoded, every line is brought into the encoded form first. The result is sorted.
TAnsiLines MergeBuiltInList(const AnsiString& additions, const TAnsiLines& builtIn, const AnsiString& removals,
                            bool encoded, bool caseSensitive, int codePage);
// What a list changed against its built-in form: the lines added (in list order) and the
// built-in lines removed.
void ListDifferences(const TAnsiLines& list, TAnsiLines builtIn, bool caseSensitive, TAnsiLines& added,
                     TAnsiLines& removed);

// ---- ordinals
// A leading number (digits, or with allowRoman upper-case Roman letters C D I L M V X, then its
// decimal value or "" when invalid) and the rest; true when both are not empty.
bool SplitOrdinal(const AnsiString& text, bool allowRoman, AnsiString& number, bool& isRoman, AnsiString& ending);
// Longest number part first, then the comparison of the lists.
void SortOrdinals(TAnsiLines& ordinals);
// The length of the ordinal ending of word (0: no ordinal) by a list sorted with SortOrdinals;
// otherEx (sorted, case-insensitive) blocks a word.
std::int32_t OrdinalEndingLength(const TAnsiLines& sortedOrdinals, const TAnsiLines& otherEx, std::int32_t language,
                                 const AnsiString& word);

// ---- French ligatures (Windows-1252 text)
AnsiString MakeLigaturesInWord(const AnsiString& word, bool ignoreAccents);
AnsiString MakeFrenchLigaturesText(const AnsiString& text, bool ignoreAccents);
bool ExpandLigaturesInWord(AnsiString& word);
