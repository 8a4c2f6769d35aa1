// What the spellchecker needs of the parts of the program around it that are built later or
// live above this library: the case choice when a word is added, the repainting of spelling
// marks, the restart of background checking, the string-list editor, the spelling-suggestion
// generator and the AutoCorrect lists of a language. The plain services answer: the word as
// given, nothing to repaint or restart, the editor cancelled, no suggestions, empty lists.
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
  // Repaints the spelling marks of a document.
  virtual void RepaintSpellingMarks(TDoc& /*doc*/) {}
  // Every open document whose background check is not idle starts it again.
  virtual void RestartBackgroundChecking() {}
  // The program's string-list editor on words (one entry a line); false on Cancel.
  virtual bool EditStringList(std::vector<AnsiString>& /*words*/, std::int32_t /*language*/,
                              const AnsiString& /*label*/, const AnsiString& /*title*/) {
    return false;
  }
  // Suggestions for a misspelt word (at most six), appended to list.
  virtual void GenerateSuggestions(TSpellchecker& /*spellchecker*/, const AnsiString& /*word*/,
                                   std::int32_t /*language*/, std::vector<AnsiString>& /*list*/) {}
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
