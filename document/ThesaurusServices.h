// The thesaurus as the editing commands see it: whether one is available and the meanings of a
// word (each with its part of speech and synonyms), in the program's 8-bit text. The language
// tools register the back end that reads the thesaurus data; without it there is no thesaurus
// and its command stays disabled.
#pragma once

#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

struct TThesaurusMeaning {
  AnsiString PartOfSpeech;  // "(noun)", "(adj)", ...
  std::vector<AnsiString> Synonyms;
};

class IThesaurusServices {
 public:
  virtual ~IThesaurusServices() = default;
  // The data is there and not known to be damaged.
  virtual bool Available() { return false; }
  // The meanings of the word (none: not in the thesaurus). False when the data turned out to
  // be damaged: error then says so, and the thesaurus is no longer available.
  virtual bool Lookup(const AnsiString& /*word*/, std::vector<TThesaurusMeaning>& meanings, AnsiString& /*error*/) {
    meanings.clear();
    return true;
  }
};

inline platform::TServiceSlot<IThesaurusServices> ThesaurusServicesSlot{"thesaurus services",
                                                                        platform::PlainService};

// The replacement in the case of the word looked up: an all-capitals word gives an all-capitals
// result, a capitalised word a lower-case result with its first letter capitalised.
AnsiString AdaptThesaurusCase(const AnsiString& word, const AnsiString& result);
