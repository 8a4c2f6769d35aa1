// Spelling suggestions for a misspelt word: the lexicons' own spellings, known corrections,
// single edits (transposition, deletion, insertion, replacement), rotations of three letters,
// English and French rules, splits into two words and Roman numerals; only words the lexicons
// know, ranked by the user's word use, in the case of the word, at most six.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"

class TSpellchecker;

inline constexpr std::size_t MaxSuggestions = 6;
// The letters of a word the generator edits (a longer word is edited on its first ones).
inline constexpr std::size_t MaxEditedLength = 63;
// The lookups one word's suggestions may make.
inline constexpr std::size_t MaxSuggestionLookups = 12000;

// Fills list (appending, duplicates left out) with suggestions for the misspelt word; raw
// leaves them unranked and uncut.
void GenerateSpellingSuggestions(TSpellchecker& spellchecker, const AnsiString& word, std::int32_t language,
                                 std::vector<AnsiString>& list, bool raw = false);

// Words of the user's own use that rank suggestions (the words of the open documents); empty
// until someone fills it. Counts by word.
void SetSuggestionWordCounts(const std::vector<std::pair<AnsiString, std::int32_t>>& counts);
