// The searches of the overused-words tool without its window: the next or previous word (or
// phrase) repeated within a few words, counting inflected forms and homophones when asked and
// leaving out the user's ignored pairs; the next or previous overlong sentence; and the
// cleaning of the tool's custom word lists.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Positions.h"
#include "platform/Core.h"

class TDoc;
class TOverusedWords_LangData;

// A word of the main text or the notes: its place, its text with quotes made plain (straight
// double quotes and apostrophes) and apostrophes at its edges cut off, and its language.
struct TToolWord {
  std::int32_t Par = 0;
  std::int32_t Start = 0;
  std::int32_t End = 0;
  AnsiString Text;
  std::int32_t Language = 0;
};

// The words of the main text and the notes in document order; words that are only apostrophes
// are left out.
std::vector<TToolWord> CollectToolWords(TDoc& doc);

struct TRepetitionOptions {
  std::int32_t MinDistance = 15;
  bool ReportInflected = true;
  bool ReportHomophones = true;
};

// Equal with case ignored; with inflections, forms of one word (groups of the data, the user's
// groups, the word-forms seam); with homophones, sharing a group of either homophone index.
bool IsRepetitionMatch(const AnsiString& a, const AnsiString& b, const TRepetitionOptions& options,
                       const TOverusedWords_LangData& data);
// "a,b" or "b,a" is one of the data's ignored pairs.
bool IsIgnoredPair(const AnsiString& a, const AnsiString& b, const TOverusedWords_LangData& data);

struct TRepetition {
  TDocRange First;
  TDocRange Second;
  AnsiString FirstText;
  AnsiString SecondText;
};

// From the position forwards (words starting at or after it; with afterStart only after it)
// or backwards (words starting before it): the first word repeated within the distance, the
// pair grown over the words around it that repeat as well. The language data of a word's
// primary language comes from the options holder.
bool FindRepetition(TDoc& doc, const TDocPosition& from, bool forward, bool afterStart,
                    const TRepetitionOptions& options, TRepetition& out);

// The number of words of a range (in one or more paragraphs).
std::int32_t CountRangeWords(TDoc& doc, const TDocRange& range);

// The first sentence of at least minWords words from the position: forwards those starting at
// or after it, backwards those starting before it. The sentence and its word count on success.
bool FindOverlongSentence(TDoc& doc, const TDocPosition& from, bool forward, std::int32_t minWords,
                          TDocRange& sentence, std::int32_t& words);

// A line of a custom list the editor accepts: no comma at its end, no empty item, at least two
// items (exactly two for the pairs to ignore).
bool IsCustomListLineAccepted(const AnsiString& line, bool pairs);
// Every line trimmed, spaces around commas and empty items dropped; lines of fewer than two
// items deleted.
std::vector<AnsiString> CleanCustomListLines(const std::vector<AnsiString>& lines);
