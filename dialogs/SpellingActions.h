// What the spelling context menu knows and does about the word at the caret: the finding
// (misspelt, doubled or without spellchecker, with its suggestions and the spellchecker's user
// dictionaries) and the actions of its items, carried out by the spellcheck manager.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Positions.h"
#include "platform/Core.h"

class TDoc;

struct TSpellingFinding {
  bool Found = false;
  bool Doubled = false;
  bool NoSpellchecker = false;
  AnsiString Word;  // the word, or the doubled phrase
  std::int32_t Language = 0;
  AnsiString LanguageName;
  TDocRange Span;  // the word, or the doubled phrase
  std::vector<AnsiString> Suggestions;
  std::vector<AnsiString> Dictionaries;  // the user dictionaries by name
  // The language items: the first six recently used languages, then the word's own when it is
  // not among them.
  std::vector<std::pair<std::int32_t, AnsiString>> Languages;
};

// The spelling problem of the word at the caret (Found false when there is none, or when
// spelling as you type or its marks are off).
TSpellingFinding FindSpellingProblemAtCaret(TDoc& doc);
// Some spellchecker is installed (the Spellcheck command is enabled).
bool SpellcheckersInstalled();
// The selection is exactly a misspelt word (or one without spellchecker).
bool IsSelectionMisspeltWord(TDoc& doc);

// The word replaced by the suggestion (one undo step).
void ReplaceFoundWord(TDoc& doc, const TSpellingFinding& finding, const AnsiString& suggestion);
// A doubled word: the second word and the spaces before it go.
void DeleteDoubledWord(TDoc& doc, const TSpellingFinding& finding);
void IgnoreFoundWordEverywhere(const TSpellingFinding& finding);
// The words ignored with "Ignore All" of the finding's spellchecker are checked again.
void ClearIgnoredWords(const TSpellingFinding& finding);
// Index: the user dictionary (-1: the first, offering to create one when there is none).
bool AddFoundWordToDictionary(const TSpellingFinding& finding, int index);
void EditFoundWordDictionary(const TSpellingFinding& finding, int index);
// An AutoCorrect entry from the word to the suggestion in the word's language.
void AddFoundWordToAutoCorrect(const TSpellingFinding& finding, const AnsiString& suggestion);
void AddAutoCorrectPair(std::int32_t language, const AnsiString& word, const AnsiString& replacement);
// The word (or phrase) gets the language, one undo step.
void SetFoundWordLanguage(TDoc& doc, const TSpellingFinding& finding, std::int32_t language);
