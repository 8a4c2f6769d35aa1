// What is checked at a document position: the word for spelling purposes (abbreviations keep
// their dots, hyphenated words whole or by their part, elided forms split at the apostrophe,
// addresses, Roman page numbers in fields and the parts of a word inside a note mark or a
// field left out, words glued by punctuation taken together) and its language.
#pragma once

#include <cstdint>
#include <string_view>

#include "document/Positions.h"
#include "platform/Core.h"

class TDoc;
class TSpellcheckManager;
class TSpellchecker;

// A word to check: Length 0 means nothing to check at the place; IsAddress an Internet or
// file address that checkers pass over whole.
struct TWordRange {
  std::int32_t Par = 0;
  std::int32_t Offset = 0;
  std::int32_t Line = 0;
  std::int32_t X = 0;
  std::int32_t Length = 0;
  bool IsAddress = false;

  std::int32_t End() const { return Offset + Length; }
};

// The word to check at the position and its language.
void GetWordRange(TSpellcheckManager& manager, TDoc& doc, const TDocPosition& position, TWordRange& out,
                  std::int32_t& language);

// Single characters each followed by one or more dots or hyphens, ending in a dot ("U.S.A.",
// "e.g."), leading dots, hyphens and quotes and trailing hyphens and quotes aside.
bool IsDottedAbbreviation(std::string_view text);

// A hyphenated word is checked as one unit (true) or by its part at the position (false).
bool CheckHyphenated(TSpellchecker& spellchecker, TDoc& doc, const TWordRange& range, const AnsiString& word,
                     std::int32_t language);

// The text of a word range (optional hyphens dropped).
AnsiString WordRangeText(TDoc& doc, const TWordRange& range);

// The two ranges hold the same word (ignoring case) in one paragraph with only spaces between
// them, and the word is not a number.
bool IsDoubledPhrase(TDoc& doc, const TWordRange& previous, const TWordRange& current);
