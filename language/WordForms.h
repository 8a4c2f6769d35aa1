// Word forms of a language (inflections: "write", "writes", "written"): candidate base forms of
// a word found by stripping English prefixes and suffixes with spelling repairs (and the French
// plural "s"), whether two words are forms of one word, and the capitalisation kind of a word.
// The seam IWordForms lets the overused-words tool reach them; the program registers
// TWordFormsService.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TOverusedWords_LangData;
class TSpellchecker;

class IWordForms {
 public:
  virtual ~IWordForms() = default;
  // The forms of the word in the language, the word itself included (only the word here).
  virtual void FormsOf(const AnsiString& word, std::int32_t /*language*/, std::vector<AnsiString>& forms) {
    forms.assign(1, word);
  }
};

inline platform::TServiceSlot<IWordForms> WordFormsSlot{"word forms", platform::PlainService};

// While set, GetBaseForms strips no prefixes (word completion groups its candidates so).
extern bool SkipPrefixes;

// The affix tables of English (34 prefixes, 441 suffixes ordered by their last character).
const std::vector<const char*>& EnglishPrefixes();
const std::vector<const char*>& EnglishSuffixes();

// Lower and upper case of code page 1252 text.
AnsiString LowerAnsi(const AnsiString& text);
AnsiString UpperAnsi(const AnsiString& text);
bool IsUpperAnsi(unsigned char c);
bool IsLowerAnsi(unsigned char c);

// Appends to list the word in lower case and its candidate base forms; afterwards each entry
// it appended that is shorter than 4 characters, or that the built-in inflection index of
// data holds (when given), is removed again. Earlier entries are left alone.
// minLength: the shortest entry kept (the comparison of forms keeps three-letter stems).
void GetBaseForms(const AnsiString& word, std::int32_t language, std::vector<AnsiString>& list,
                  const TOverusedWords_LangData* data = nullptr, std::size_t minLength = 4);
// X without the suffix s and its English spelling repairs, appended to forms (nothing unless X
// is longer than s + 2 and ends with s).
void TrySuffix(const AnsiString& x, const AnsiString& s, bool english, std::vector<AnsiString>& forms);

// 0: no upper-case letter; 3: no lower-case letter; 1: a part (split at space, "'" and "-")
// has a capital first letter and no other capital; 2: mixed case.
int GetCaseClass(const AnsiString& word, std::int32_t language);

// The related forms of a word: its custom group, its built-in group (or, when that adds
// nothing, its base forms down to three letters, so that "running" and "runs" meet in "run")
// and the word itself.
void CollectRelatedForms(const AnsiString& word, std::int32_t language, const TOverusedWords_LangData& data,
                         std::vector<AnsiString>& forms, int depth = 0);

// A and B are forms of one word. The answers are kept in the language data's cache keyed by
// A + "/" + B; spellchecker (may be null) gives the dictionary spellings whose case classes
// must agree unless a group lists both words.
bool AreInflectedForms(const AnsiString& a, const AnsiString& b, std::int32_t language, TOverusedWords_LangData& data,
                       TSpellchecker* spellchecker);

// The seam's answer in the program: the word and its base forms.
class TWordFormsService : public IWordForms {
 public:
  void FormsOf(const AnsiString& word, std::int32_t language, std::vector<AnsiString>& forms) override;
};
TWordFormsService& WordFormsService();
