// The capitalisation a word that contains capitals is added to a user dictionary in: its
// lower-case, capitalised and upper-case forms and the one to offer first.
#pragma once

#include <cstdint>

#include "platform/Core.h"

class TLexiconCollation;

struct TWordCaseForms {
  bool Ask = false;  // false: the word goes in as it is
  AnsiString Lower;
  AnsiString Capital;  // first letter, and letters after "-" (and "'" in English, French, Italian), upper
  AnsiString Upper;
  int Preselected = 2;  // 1 lower, 2 capital, 3 upper
};

// No question for a single character, a word without capitals or one of irregular case
// ("McDonald").
TWordCaseForms WordCaseForms(const TLexiconCollation& collation, const AnsiString& word, std::int32_t language);
