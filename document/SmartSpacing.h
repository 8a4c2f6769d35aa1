// Smart spacing (TDoc::GetSmartSpacingContext, TDoc::ApplySmartSpacing in Document.h): the
// separator sets as the classification reads them.
#pragma once

#include <array>
#include <cstdint>

#include "document/LanguageServices.h"

struct TSmartSpacingSets {
  std::array<std::uint8_t, 256> SepL{};
  std::array<std::uint8_t, 256> SepR{};
  std::uint8_t Quotes = 0;
};

// Copies of the language's sets for its quote style: with style 2 the opening quote 147 takes
// the flags of 148, with style 3 the guillemets 171 and 187 exchange theirs.
TSmartSpacingSets AdjustedSeparatorSets(const TSpacingOptions& options);

// The same sets read where they are kept, without a copy: each character's entry is looked up
// where the quote style moved it.
struct TSeparatorSetsView {
  const std::array<std::uint8_t, 256>& SepL;
  const std::array<std::uint8_t, 256>& SepR;
  std::uint8_t Quotes = 0;

  std::uint8_t Entry(std::uint8_t c) const {
    if (Quotes == 2) return c == 147 ? 148 : c;
    if (Quotes == 3) return c == 171 ? 187 : (c == 187 ? 171 : c);
    return c;
  }
  bool Left(std::uint8_t c) const { return SepL[Entry(c)] != 0; }
  bool Right(std::uint8_t c) const { return SepR[Entry(c)] != 0; }
};
inline TSeparatorSetsView SeparatorSetsOf(const TSpacingOptions& options) {
  return {options.SepL, options.SepR, options.Quotes};
}

// The space, the no-break space and the fixed spaces (codes 12, 19-21) of a paragraph's plain
// text.
inline bool IsSpacingBlank(std::uint8_t c) { return c == ' ' || c == 12 || (c >= 19 && c <= 21); }

// Smart spacing classes c as a word character (3) before and at every position it stands at,
// whatever is around it: it is no blank, no quote mark that becomes a curly one, not the time
// separator (0: none) and in neither set.
inline bool IsWordSpacingChar(const TSeparatorSetsView& sets, std::uint8_t c, std::uint8_t timeSeparator) {
  return !IsSpacingBlank(c) && c != 34 && c != 39 && c != 145 && c != 146 && (timeSeparator == 0 || c != timeSeparator) &&
         !sets.Left(c) && !sets.Right(c);
}

// The characters smart spacing classifies: a paragraph's text before its mark, or a text with
// edits not made yet (the join of line breaks decides every joint before it changes the
// paragraph once).
class ISpacingText {
 public:
  virtual ~ISpacingText() = default;
  virtual std::int32_t Length() const = 0;
  virtual std::uint8_t At(std::int32_t i) const = 0;
  // A link (TDoc::GetLinkAt) that starts before offset covers character i.
  virtual bool LinkCovers(std::int32_t i, std::int32_t offset) const = 0;
  // An extent start or end tag stands between the character before offset (the content's
  // start at 0) and the character at offset.
  virtual bool ExtentTagAt(std::int32_t offset) const = 0;
};

// The user locale's time separator as a byte; 0 when it is none.
std::uint8_t SpacingTimeSeparator();

class TDoc;
class TPar;
// TDoc::GetSmartSpacingContext for paragraph par (number parIndex of doc, nullptr: none) with the
// sets as they are kept and the time separator asked once by the caller.
void GetSmartSpacingContext(TDoc& doc, std::int32_t parIndex, const TPar* par, std::int32_t offset,
                            const TSeparatorSetsView& sets, std::uint8_t timeSeparator,
                            std::array<std::uint8_t, 5>& out);

// What smart spacing does at a position: one space put in there, or ordinary spaces taken out
// before and after it; nothing when all are zero.
struct TSmartSpacingDecision {
  bool AddSpace = false;
  std::int32_t RemoveBefore = 0;
  std::int32_t RemoveAfter = 0;
};
TSmartSpacingDecision DecideSmartSpacing(const ISpacingText& text, std::int32_t position,
                                         const TSpacingOptions& options, std::uint8_t timeSeparator);
