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

// The space, the no-break space and the fixed spaces (codes 12, 19-21) of a paragraph's plain
// text.
bool IsSpacingBlank(std::uint8_t c);
