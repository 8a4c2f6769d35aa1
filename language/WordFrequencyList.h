// The word frequencies list of the overused-words tool, without its window: the document's
// counted words, numbers and phrases filtered by the content options, inflected forms grouped
// into one item, ordered alphabetically or by frequency with the unwanted items on top when
// asked, the occurrence to go to next or before, and the list as text for the clipboard.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Positions.h"
#include "document/Statistics.h"
#include "platform/Core.h"

class TOverusedWords_LangData;

struct TFrequencyOptions {
  bool AlphaSort = false;
  bool BringUnwantedToTop = false;
  bool GroupInflected = false;
  bool ReportNumerals = false;
  bool ReportPhrases = false;
};

struct TFrequencyItem {
  AnsiString Text;                    // a group's forms joined by " / "
  std::vector<TWordEntry> Records;    // in document order
  bool Numeral = false;
  bool Phrase = false;
  bool Unwanted = false;
  std::int32_t Count() const { return static_cast<std::int32_t>(Records.size()); }
};

// Groups of the language data (custom, then built-in) and the word-forms seam decide which
// words are forms of one another; without language data only the seam does.
std::vector<TFrequencyItem> BuildFrequencyList(const TWordFrequencies& frequencies, const TFrequencyOptions& options,
                                               const TOverusedWords_LangData* langData);

// The record of the item to go to from the caret: the first starting after it (forward) or
// the last starting before it, wrapping round; -1 for an item without records.
std::int32_t FindOccurrence(const TFrequencyItem& item, const TDocPosition& caret, bool forward);

// "text", a tab and the count for every item, the lines separated by CR LF.
AnsiString FrequencyListText(const std::vector<TFrequencyItem>& items);
