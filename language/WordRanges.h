// What is checked at a document position: the word for spelling purposes (abbreviations keep
// their dots, hyphenated words whole or by their part, elided forms split at the apostrophe,
// addresses, Roman page numbers in fields and the parts of a word inside a note mark or a
// field left out, words glued by punctuation taken together) and its language.
#pragma once

#include <cstdint>
#include <string_view>

#include "document/Positions.h"
#include "foundation/FormatRecords.h"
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

class TPar;

// What the word ranges of one pass over unchanged text (the slices of a background tick, one
// range checked) learn about the paragraph they are in, so that it is found once a paragraph
// instead of once a word: the language, read by one walk over the paragraph's formats that
// goes on from word to word, and whether an Internet address or a file path can stand in the
// paragraph at all. It follows the paragraph it was last asked about and starts again when
// another one (or the same one changed in size) is asked about; the text must not change
// while it is kept otherwise.
class TWordRangeContext {
 public:
  // doc.GetLanguageAt(par's index, offset).
  std::int32_t LanguageAt(TPar& par, std::int32_t offset);
  // False when no address or file path can be found anywhere in the paragraph.
  bool MayHoldAddress(TPar& par);
  // False when no field, note reference or note-number mark overlaps the paragraph (of index
  // parIndex in doc), so that none is found at any of its characters.
  bool MayHoldField(TDoc& doc, TPar& par, std::int32_t parIndex);

 private:
  void Follow(TPar& par);

  const TPar* Par_ = nullptr;
  const std::uint8_t* Content_ = nullptr;
  std::int32_t ContentSize_ = -1;
  std::int32_t PlainSize_ = -1;
  // The walk: Pos_ is the content offset of character Char_ (at it or at the tags in front of
  // it) and Format_ the format the tags before Pos_ set.
  std::int32_t Pos_ = 0;
  std::int32_t Char_ = 0;
  TCharFormat Format_;
  bool Walking_ = false;
  std::int8_t MayHoldAddress_ = -1;
  std::int8_t MayHoldField_ = -1;
};

// The word to check at the position and its language; a context keeps what it learns about
// the paragraph for the next word.
void GetWordRange(TSpellcheckManager& manager, TDoc& doc, const TDocPosition& position, TWordRange& out,
                  std::int32_t& language, TWordRangeContext* context = nullptr);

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
