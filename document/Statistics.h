// What the user asks about a document: the counts of the Statistics command (pages, words,
// sentences, characters, paragraphs, lines, notes and pictures of the document or the
// selection), the editing time kept per file name, and the document's most common language.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "document/WordLists.h"

#include "document/DocumentFlags.h"
#include "platform/Core.h"

class TDoc;

struct TDocStatistics {
  std::int32_t Pages = 0;
  std::int32_t Words = 0;
  std::int32_t Sentences = 0;
  std::int32_t CharsWithoutSpaces = 0;
  std::int32_t CharsWithSpaces = 0;
  std::int32_t Paragraphs = 0;
  std::int32_t Lines = 0;
  std::int32_t Footnotes = 0;
  std::int32_t Endnotes = 0;
  std::int32_t Pictures = 0;
  std::int32_t FileSize = 0;
  std::int32_t FileFormat = 0;
  friend bool operator==(const TDocStatistics&, const TDocStatistics&) = default;
};

// Counts over the selection, or without one over the text being edited (the header or footer
// in editing, else the main text and the notes).
void ComputeStatistics(TDoc& doc, TDocStatistics& stats);
// The text of the Statistics box and its title.
AnsiString StatisticsText(TDoc& doc, const TDocStatistics& stats);
AnsiString StatisticsTitle(const TDoc& doc);
// The Statistics command: computes and shows the box.
void ShowStatistics(TDoc& doc);

// Called by every typing or editing command at the tick count given: the time since the last
// command counts when it is at most 30 seconds (a wrapped tick counter included), a longer
// pause counts one second.
void AddEditingTime(TDoc& doc, std::uint32_t tick);
void AddEditingTime(TDoc& doc);
inline constexpr std::uint32_t MaxEditingPause = 30000;
// Stores the document's editing time and typed characters under its file name in the
// writing data, with today's day stamp.
void StoreEditingTime(TDoc& doc);

// The language of most paragraphs (at their first character), walking from the last
// paragraph of the endnotes back; of equal counts the one met later wins.
std::int32_t GetMostCommonLanguage(const TDoc& doc);

// Word and phrase frequencies for the overused-words tool: every phrase of the document with
// its occurrences, in the order of the phrases (letter case folded); the occurrence records of
// a phrase lie together, sorted by position, and the first holds the count of the group.
struct TWordOccurrence {
  TWordEntry Entry;
  std::int32_t Count = 0;
};
struct TWordFrequencies {
  std::vector<std::pair<AnsiString, std::int32_t>> Phrases;  // phrase, index of its first record
  std::vector<TWordOccurrence> Records;
  std::int32_t Language = 0;
  std::int32_t OperationSerial = 0;
  std::int32_t RedoSerial = 0;
};
// Fills doc.WordFrequencyResult unless it is there for the same editing state. The cancel
// check (called every 50 paragraphs and phrases) ends the computation without a result when
// it answers true; false is then returned.
bool ComputeWordFrequencies(TDoc& doc, const std::function<bool()>& cancelled = {});
