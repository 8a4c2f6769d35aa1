// Character classes over code page 1252 for fast per-character tests, and the small maps
// between text characters and the special codes of a paragraph's plain-text array (codes 2
// to 21 stand for tags there).
//
// Every class is a 256-entry table (1 = member) so that a test is one indexed read. The tables
// hold the classes for a non-Spanish user from the start; BuildCharTables rebuilds them for the
// user's language once during start-up (the command-line parse calls it).
#pragma once

#include <array>
#include <cstdint>

#include "platform/Locale.h"

using TCharTable = std::array<std::uint8_t, 256>;

struct TCharTables {
  TCharTable WordSeparators;
  TCharTable WordSeparatorsNoBlank;
  TCharTable ObjectChars;
  TCharTable BreakAndSpaceChars;
  TCharTable SentenceEnds;
  TCharTable Blanks;
  TCharTable OpeningDelimiters;
  TCharTable ClosingDelimiters;
  TCharTable OpeningDelimiters2;
  TCharTable ClosingDelimiters2;
  TCharTable Digits;
  TCharTable RtfPlainChars;  // written as they are in RTF
  TCharTable UnsafeFileNameChars;
  TCharTable QuoteChars;
  TCharTable InvertedMarks;      // the Spanish inverted marks
  TCharTable NonTextCodes;       // 2..5, 10, 11, 16, 17
  TCharTable LowerCaseMap;       // A..Z to a..z, every other byte unchanged
  TCharTable LetterMap;          // A..Z and a..z to lower case, every other byte to 0
  TCharTable HexDigitValues;     // 0..15 for 0-9, a-f, A-F; 255 for every other byte
  TCharTable SpecialCodeToChar;  // the character shown for a special code; 0 for none
  TCharTable CharToSpecialCode;  // the special code a character stands for; 0 for none
};

// The tables for a user of language Lang: with Spanish as the primary language (Lang and
// 0x3FF is 10), the inverted marks are word separators and opening delimiters.
TCharTables MakeCharTables(platform::LangId lang);

// Rebuilds the program-wide tables for Lang.
void BuildCharTables(platform::LangId lang);

const TCharTables& CharTables();

namespace charclass_detail {
extern TCharTables Tables;
}

inline bool IsWordSeparator(unsigned char c) { return charclass_detail::Tables.WordSeparators[c] != 0; }
inline bool IsWordSeparatorNoBlank(unsigned char c) {
  return charclass_detail::Tables.WordSeparatorsNoBlank[c] != 0;
}
inline bool IsObjectChar(unsigned char c) { return charclass_detail::Tables.ObjectChars[c] != 0; }
inline bool IsBreakOrSpaceChar(unsigned char c) {
  return charclass_detail::Tables.BreakAndSpaceChars[c] != 0;
}
inline bool IsSentenceEnd(unsigned char c) { return charclass_detail::Tables.SentenceEnds[c] != 0; }
inline bool IsBlankChar(unsigned char c) { return charclass_detail::Tables.Blanks[c] != 0; }
inline bool IsOpeningDelimiter(unsigned char c) { return charclass_detail::Tables.OpeningDelimiters[c] != 0; }
inline bool IsClosingDelimiter(unsigned char c) { return charclass_detail::Tables.ClosingDelimiters[c] != 0; }
inline bool IsOpeningDelimiter2(unsigned char c) {
  return charclass_detail::Tables.OpeningDelimiters2[c] != 0;
}
inline bool IsClosingDelimiter2(unsigned char c) {
  return charclass_detail::Tables.ClosingDelimiters2[c] != 0;
}
inline bool IsDigitChar(unsigned char c) { return charclass_detail::Tables.Digits[c] != 0; }
inline bool IsRtfPlainChar(unsigned char c) { return charclass_detail::Tables.RtfPlainChars[c] != 0; }
inline bool IsUnsafeFileNameChar(unsigned char c) {
  return charclass_detail::Tables.UnsafeFileNameChars[c] != 0;
}
inline bool IsQuoteChar(unsigned char c) { return charclass_detail::Tables.QuoteChars[c] != 0; }
inline bool IsInvertedMark(unsigned char c) { return charclass_detail::Tables.InvertedMarks[c] != 0; }
inline bool IsNonTextCode(unsigned char c) { return charclass_detail::Tables.NonTextCodes[c] != 0; }

inline char LowerCaseChar(unsigned char c) {
  return static_cast<char>(charclass_detail::Tables.LowerCaseMap[c]);
}
// The lower-case letter for an ASCII letter, 0 for anything else.
inline char LetterChar(unsigned char c) { return static_cast<char>(charclass_detail::Tables.LetterMap[c]); }
// 0..15 for a hexadecimal digit, 255 for anything else.
inline std::uint8_t HexDigitValue(unsigned char c) { return charclass_detail::Tables.HexDigitValues[c]; }
inline std::uint8_t SpecialCodeDisplayChar(unsigned char code) {
  return charclass_detail::Tables.SpecialCodeToChar[code];
}
inline std::uint8_t SpecialCodeOfChar(unsigned char c) {
  return charclass_detail::Tables.CharToSpecialCode[c];
}
