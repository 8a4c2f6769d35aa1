// What the spellchecker needs of the parts of the program around it that are built later or
// live above this library: the case choice when a word is added, the string-list editor and
// the AutoCorrect lists of a language. The plain services answer: the word as given, the
// editor cancelled, empty lists.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TSpellchecker;

class ILanguageToolSeams {
 public:
  virtual ~ILanguageToolSeams() = default;
  // Settles the capitalisation of a word the user adds to a dictionary (may change word);
  // false when the user cancels.
  virtual bool ChooseWordCase(TSpellchecker& /*spellchecker*/, AnsiString& /*word*/) { return true; }
  // The program's string-list editor on words (one entry a line); false on Cancel.
  virtual bool EditStringList(std::vector<AnsiString>& /*words*/, std::int32_t /*language*/,
                              const AnsiString& /*label*/, const AnsiString& /*title*/) {
    return false;
  }
  // The AutoCorrect exception entries of a language ("CapSentEx" and "OtherEx").
  virtual std::vector<AnsiString> AutocorrectExceptions(std::int32_t /*language*/) { return {}; }
  // The keys of the AutoCorrect replacement pairs usable by the spellchecker, each with its
  // pair index.
  virtual std::vector<std::pair<AnsiString, std::int32_t>> AutocorrectReplacementKeys(std::int32_t /*language*/) {
    return {};
  }
  // The French AutoCorrect flag "Accept unaccented UPPERCASE characters".
  virtual bool AcceptUnaccentedCapitals(std::int32_t /*language*/) { return false; }
};

inline platform::TServiceSlot<ILanguageToolSeams> LanguageToolSeamsSlot{"language tool seams",
                                                                     platform::PlainService};
inline ILanguageToolSeams& LanguageToolSeams() { return LanguageToolSeamsSlot.Get(); }
