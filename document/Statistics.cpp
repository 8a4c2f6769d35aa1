/*
 * Counts what a document or its selection contains, shows the figures in a message box, keeps the
 * editing time and works out how often words and phrases occur. ShowStatistics drives the first
 * part: ComputeStatistics fills a TDocStatistics, and StatisticsText turns it into lines.
 * ComputeWordFrequencies works on its own, gathering the word lists of the paragraphs, grouping
 * equal entries and leaving the outcome in the document. That outcome carries the operation and
 * redo serials it was made for, and it is reused while both still match.
 */
#include "document/Statistics.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "document/Caret.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "foundation/Constant.h"
#include "foundation/Content.h"
#include "foundation/DateTimeFormat.h"
#include "foundation/MessageBox.h"
#include "foundation/OptionsHolder.h"
#include "foundation/OverusedWords.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "platform/Locale.h"
#include "platform/Sound.h"

namespace {

using TPair = std::pair<std::int32_t, std::int32_t>;

// Sorts the caller's vector and returns the number of different pairs. The vector is not
// shortened, so only the returned number is of use afterwards.
std::int32_t Distinct(std::vector<TPair>& pairs) {
  std::sort(pairs.begin(), pairs.end());
  return static_cast<std::int32_t>(std::unique(pairs.begin(), pairs.end()) - pairs.begin());
}

// Compares with the last pair only, which keeps the vector small. A repeat that comes later, from
// another fragment in the same line for instance, is left for Distinct to fold.
void PushUnlessRepeated(std::vector<TPair>& pairs, TPair pair) {
  if (pairs.empty() || pairs.back() != pair) pairs.push_back(pair);
}

bool IsCountedChar(std::uint8_t c) { return (c >= 12 && c <= 15) || (c >= 18 && c <= 21) || c >= 32; }
bool IsSpaceChar(std::uint8_t c) { return c == pcNoBreakSpace || c == pcEnSpace || c == pcEmSpace || c == pcQuarterEmSpace || c == ' '; }

// A strict order by paragraph and offset; line and page play no part. Equal positions are not
// before each other.
bool Before(const TDocPosition& a, const TDocPosition& b) {
  return a.Par < b.Par || (a.Par == b.Par && a.Offset < b.Offset);
}

AnsiString Grouped(std::int32_t n) {
  AnsiString text;
  FormatNumberGrouped(static_cast<double>(n), text);
  return text;
}

AnsiString FormatMoment(TDateTime moment) {
  const WideString text = FormatDateTimeInLanguage(u"ddddd HH:mm", platform::UserDefaultLanguage(), moment);
  AnsiString out;
  WideToAnsiInCodePage(text, platform::SystemAnsiCodePage(), out);
  return out;
}

AnsiString Narrow(const WideString& text) {
  AnsiString out;
  WideToAnsiInCodePage(text, platform::SystemAnsiCodePage(), out);
  return out;
}

}  // namespace

// Words, characters and pictures are counted in every mode. Without sentences, lines and
// paragraphs are left at 0 too; the quick mode also leaves out pages, notes and the file's data,
// and does not have the pagination completed.
void ComputeStatistics(TDoc& doc, TDocStatistics& stats) {
  const bool quick = doc.Flag(dsStatisticsQuick);
  const bool light = quick || doc.Flag(dsStatisticsNoSentences);
  ICaretServices& layout = CaretServices();
  // Pages and lines are read from the layout further down, so the pagination is completed before
  // anything is counted.
  if (!quick) layout.CompletePagination(doc);
  stats = TDocStatistics();
  TCompoundFragment fragment;
  if (doc.HasSelection()) {
    fragment = doc.Selection;
  } else {
    TDocRange all;
    doc.GetTextAndNotesRange(all);
    fragment.SetSingleRange(all.Start.Par, all.Start.Offset, all.End.Par, all.End.Offset);
  }
  const bool havePages = LayoutServices().PageCount(doc) > 0;
  std::vector<TPair> words, sentences, lines;
  std::vector<std::int32_t> paragraphs;
  std::int32_t lastPage = -1;
  for (std::int32_t r = 0; r < fragment.Count(); ++r) {
    // A copy, so that putting its ends in order and locating them does not change the selection.
    TDocRange range = *fragment.GetRange(r);
    if (Before(range.End, range.Start)) std::swap(range.Start, range.End);
    if (!quick && havePages) {
      layout.LocatePosition(doc, range.Start, false);
      range.End.Line = 0;
      layout.LocatePosition(doc, range.End, true);
      for (std::int32_t p = range.Start.Page; p <= range.End.Page; ++p)
        if (p != lastPage) {
          ++stats.Pages;
          lastPage = p;
        }
    }
    for (std::int32_t pi = range.Start.Par; pi <= range.End.Par; ++pi) {
      TPar* par = doc.Par(pi);
      if (!par) continue;
      const std::uint8_t* text = par->PlainText.Data();
      const std::int32_t length = par->CharCount();
      const std::int32_t from = pi == range.Start.Par ? std::clamp(range.Start.Offset, 0, length) : 0;
      const std::int32_t to = pi == range.End.Par ? std::clamp(range.End.Offset, 0, length) : length;
      // A selection from paragraph 3 to offset 0 of paragraph 5 covers paragraphs 3 and 4 only;
      // without this, paragraph 5 would be counted although none of it is selected.
      if (pi == range.End.Par && pi != range.Start.Par && to == 0) break;  // ends at the paragraph's start
      const std::int32_t mark = length - 1;  // the paragraph mark
      if (!light) {
        paragraphs.push_back(pi);
        // A paragraph that has no laid-out lines counts as one line.
        if (par->LineCount() == 0) {
          lines.emplace_back(pi, 0);
        } else {
          const std::int32_t first = par->LineOfOffset(from, LastLineHint, false);
          const std::int32_t last = par->LineOfOffset(std::max(from, to), 0, true);
          for (std::int32_t l = first; l <= last; ++l) PushUnlessRepeated(lines, {pi, l});
        }
      }
      // Words: the one at the start when it reaches into the span, then every word start.
      TDocPosition pos;
      MakePosition(pi, from, pos);
      TDocSpan word;
      doc.GetWordAt(pos, word);
      // A partly selected word counts as a whole. For a span from 2 to 10, a word at 0 with length
      // 5 ends behind 2 and is counted. It is recorded by its own start, so two fragments inside
      // one word still give one.
      if (word.Length > 0 && word.Start.Par == pi && word.Start.Offset < to && word.Start.Offset + word.Length > from)
        PushUnlessRepeated(words, {pi, word.Start.Offset});
      for (TDocPosition at = pos;;) {
        TDocPosition next;
        doc.GetNextWordStart(at, next);
        // The next start must lie further on, or the loop would not end. It must also lie inside
        // the span and before the paragraph mark.
        if (next.Par != pi || next.Offset <= at.Offset || next.Offset >= to || next.Offset >= mark) break;
        doc.GetWordAt(next, word);
        if (word.Length > 0) PushUnlessRepeated(words, {pi, word.Start.Par == pi ? word.Start.Offset : next.Offset});
        at = next;
      }
      for (std::int32_t i = from; i < to; ++i) {
        const std::uint8_t c = text[i];
        // Stands before the filter, so a picture is counted whether or not its code counts as a
        // character.
        if (c == pcPicture) ++stats.Pictures;
        if (!IsCountedChar(c)) continue;
        ++stats.CharsWithSpaces;
        if (!IsSpaceChar(c)) ++stats.CharsWithoutSpaces;
      }
      if (!light) {
        TDocPosition at = pos;
        std::int32_t lastStart = -1;
        // Steps from sentence to sentence within this paragraph. Each pass must find a start
        // beyond lastStart, which ensures that the loop ends.
        while (at.Par == pi && at.Offset < mark) {
          TDocRange sentence;
          doc.GetSentenceAt(at, sentence);
          if (sentence.Start.Par != pi || !Before(sentence.Start, sentence.End)) break;
          if (sentence.Start.Offset <= lastStart || sentence.Start.Offset >= to) break;
          if (sentence.End.Par == pi && sentence.End.Offset <= from) break;
          lastStart = sentence.Start.Offset;
          AnsiString sentenceText;
          doc.GetParagraphRangeText(sentence, sentenceText);
          // A sentence with no text is not counted, but the walk goes on behind it.
          if (!sentenceText.empty()) PushUnlessRepeated(sentences, {pi, sentence.Start.Offset});
          // A sentence that reaches into another paragraph is the last one that can start here.
          if (sentence.End.Par != pi) break;
          TDocPosition next;
          doc.GetNextWordStart(sentence.End, next);
          if (next.Par != pi || next.Offset <= sentence.Start.Offset) break;
          at = next;
        }
      }
    }
  }
  // Different fragments can record the same word, sentence or line, so the totals are taken only
  // after all of them were walked.
  stats.Words = Distinct(words);
  stats.Sentences = Distinct(sentences);
  stats.Lines = Distinct(lines);
  if (quick) return;
  std::sort(paragraphs.begin(), paragraphs.end());
  stats.Paragraphs = static_cast<std::int32_t>(std::unique(paragraphs.begin(), paragraphs.end()) - paragraphs.begin());
  // The starts of the note references are compared with the fragments below, so the field
  // positions are brought up to date first.
  doc.UpdateFieldPositions();
  for (const auto& field : doc.Fields) {
    if (field->Kind != fkNoteReference) continue;
    for (std::int32_t r = 0; r < fragment.Count(); ++r) {
      const TDocRange& range = *fragment.GetRange(r);
      // The start of a fragment belongs to it and its end does not, so a reference where one
      // fragment ends and the next begins is counted in one of them.
      if (!Before(field->Start, range.Start) && Before(field->Start, range.End)) {
        if (field->NoteText != nullptr && field->NoteText->IsEndnote)
          ++stats.Endnotes;
        else
          ++stats.Footnotes;
        // One fragment is enough; a reference covered by two must not count twice.
        break;
      }
    }
  }
  // Size and format describe the whole file even when the counts are for a selection.
  stats.FileSize = doc.Props.FileSize;
  stats.FileFormat = doc.Format;
}

// The selection is asked about first, so text selected while a header or footer is being edited
// gets the selection title.
AnsiString StatisticsTitle(const TDoc& doc) {
  if (doc.HasSelection()) return "Selection Statistics";
  if (doc.EditedHeaderFooter != nullptr) return "Header/Footer Statistics";
  return "Document Statistics";
}

AnsiString StatisticsText(TDoc& doc, const TDocStatistics& s) {
  const AnsiString size = doc.FileName.empty() ? AnsiString("(unsaved document)") : Grouped(s.FileSize) + " bytes";
  // Keeps the index between 0 and 6 for the table of names; a format number of 9 would show the
  // name of entry 6.
  const std::size_t format = static_cast<std::size_t>(std::clamp(s.FileFormat, 0, 6));
  AnsiString text = "Words: " + Grouped(s.Words) + "\rSentences: " + Grouped(s.Sentences) +
                    "\rChar. (without spaces): " + Grouped(s.CharsWithoutSpaces) +
                    "\rChar. (with spaces): " + Grouped(s.CharsWithSpaces) + "\rParagraphs: " + Grouped(s.Paragraphs) +
                    "\rLines: " + Grouped(s.Lines) + "\rFootnotes: " + std::to_string(s.Footnotes) +
                    "\rEndnotes: " + std::to_string(s.Endnotes) + "\rPictures: " + Grouped(s.Pictures) +
                    "\r\r           Global Statistics:\r\rFile size: " + size + "\rFormat: " + DocFormatNames[format];
  // Added in front of the finished text. The number of fragments is put in front later still, so
  // it ends up above the pages.
  if (doc.ViewMode == vmPrintLayout) text = "Pages: " + Grouped(s.Pages) + "\r" + text;
  std::vector<AnsiString> block;
  const TDocProps& props = doc.Props;
  // A moment of 0 means that none is recorded, and its line is left out. The modification line is
  // also left out when it would repeat the creation moment.
  if (props.Created != 0) block.push_back("Created: " + FormatMoment(props.Created));
  if (props.Revised != 0 && props.Revised != props.Created) block.push_back("Modified: " + FormatMoment(props.Revised));
  // The author stands in when no operator is recorded; with both empty, or with flag 45 set, the
  // line is missing.
  const WideString& editor = props.Operator.empty() ? props.Author : props.Operator;
  if (!editor.empty() && !doc.Flag(45)) block.push_back("Last saved by: " + Narrow(editor));
  if (props.Printed != 0) block.push_back("Last printed: " + FormatMoment(props.Printed));
  if (!block.empty()) {
    // Ends the last line above, and the break before each entry then leaves one empty line in
    // between.
    text += "\r";
    for (const AnsiString& line : block) text += "\r" + line;
  }
  if (doc.HasSelection()) text = "Selected fragments: " + std::to_string(doc.Selection.Count()) + "\r" + text;
  return text;
}

void ShowStatistics(TDoc& doc) {
  TDocStatistics stats;
  ComputeStatistics(doc, stats);
  platform::PlaySoundEvent(seStatistics);
  MessageBoxCaption = StatisticsTitle(doc);
  ShowMessageBox(StatisticsText(doc, stats), mkCustom, mbsOK);
}

void AddEditingTime(TDoc& doc, std::uint32_t tick) {
  // Unsigned: the difference stays right when the tick counter wraps.
  const std::uint32_t elapsed = tick - doc.LastEditTick;
  // Times are in milliseconds. The first edit, when LastEditTick is still 0, and an edit after a
  // pause longer than MaxEditingPause add a flat 1000, so idle time is not counted as work.
  doc.EditingTime += doc.LastEditTick != 0 && elapsed <= MaxEditingPause ? elapsed : 1000;
  doc.LastEditTick = tick;
}

void AddEditingTime(TDoc& doc) { AddEditingTime(doc, platform::TickCount()); }

void StoreEditingTime(TDoc& doc) {
  // The record is filed under the file name, so a document without one has nowhere to keep it.
  if (doc.FileName.empty() || !OptionsHolderCreated()) return;
  TEditingTimeRecord record;
  // Rounds to whole seconds, 1499 to 1 and 1500 to 2, and stops at the largest 32-bit value so
  // that the cast cannot overflow.
  record.EditingSeconds = static_cast<std::int32_t>(std::min<std::int64_t>((doc.EditingTime + 500) / 1000, 2147483647));
  record.TypingCount = doc.TypingCount;
  record.DayStamp = TodayDateSortKey();
  OptionsHolder().WritingData.Set(doc.FileName, record);
}

// Each paragraph has one vote, the language at its first character, however long it is. A document
// with no paragraphs gives 0.
std::int32_t GetMostCommonLanguage(const TDoc& doc) {
  std::vector<std::pair<std::int32_t, std::int32_t>> counts;  // language, count; in the order met
  for (std::int32_t p = doc.StoryEnd(stEndnotes); p >= 0; --p) {
    const TPar* par = doc.Par(p);
    if (!par) continue;
    TCharFormat format;
    par->GetCharFormatAt(0, format);
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == format.Language; });
    if (it == counts.end())
      counts.emplace_back(format.Language, 1);
    else
      ++it->second;
  }
  std::int32_t best = 0, bestCount = 0;
  for (const auto& [language, count] : counts)
    if (count >= bestCount) {
      best = language;
      bestCount = count;
    }
  return best;
}

namespace {

bool IsEnglishStopWord(std::string_view word, const TWordFold& fold) {
  for (const char* stop : {"a", "and", "or", "that", "the", "to"})
    if (fold.Equal(word, stop)) return true;
  return false;
}

// Without a space find gives npos, and substr then returns the whole phrase.
std::string_view FirstWord(std::string_view phrase) { return phrase.substr(0, phrase.find(' ')); }
std::string_view LastWord(std::string_view phrase) {
  const std::size_t space = phrase.rfind(' ');
  return space == std::string_view::npos ? phrase : phrase.substr(space + 1);
}
// Counts spaces and adds one, so it relies on single spaces between the words.
std::size_t WordCount(std::string_view phrase) { return static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1; }

}  // namespace

// Returns true with doc.WordFrequencyResult up to date. False means cancelled: the old result is
// already gone and no partial one is stored.
bool ComputeWordFrequencies(TDoc& doc, const std::function<bool()>& cancelled) {
  const std::int32_t serial = doc.GetLastOperationSerial(), redo = doc.GetRedoSerial();
  if (doc.WordFrequencyResult && doc.WordFrequencyResult->OperationSerial == serial &&
      doc.WordFrequencyResult->RedoSerial == redo)
    return true;
  doc.WordFrequencyResult.reset();
  // Asks the callback only at multiples of 50, and an empty callback never cancels. Index 0 passes
  // the test, so stop(0) asks every time.
  auto stop = [&](std::int32_t index) { return index % 50 == 0 && cancelled && cancelled(); };
  const TWordFold fold(9);
  struct TItem {
    std::string_view Key;
    const TParWordList* List;
    std::int32_t Entry;
  };
  // The keys are views into the paragraphs' word lists, which therefore have to stay unchanged
  // until the function returns. The phrases in the result are copies.
  std::vector<TItem> items;
  std::vector<const TParWordList*> lists(static_cast<std::size_t>(std::max(doc.StoryEnd(stEndnotes) + 1, 0)), nullptr);
  for (std::int32_t p = doc.StoryEnd(stEndnotes); p >= 0; --p) {
    TPar* par = doc.Par(p);
    if (!par) continue;
    const TParWordList& list = BuildWordList(*par, p);
    lists[static_cast<std::size_t>(p)] = &list;
    for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back({list.Key(i), &list, i});
    if (stop(p)) return false;
  }
  // Equal keys become neighbours, as the grouping below needs. The stable sort keeps them in the
  // order they were gathered, from the last paragraph back, so the key found nearest the end names
  // the group.
  std::stable_sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) { return fold.Compare(a.Key, b.Key) < 0; });
  auto result = std::make_shared<TWordFrequencies>();
  // Runs of equal phrases become one group; its records sorted by position.
  std::vector<std::size_t> groupOf(items.size());
  for (std::size_t i = 0; i < items.size();) {
    std::size_t j = i + 1;
    while (j < items.size() && items[j].Key.size() == items[i].Key.size() && fold.Equal(items[j].Key, items[i].Key)) ++j;
    const auto first = static_cast<std::int32_t>(result->Records.size());
    // The number beside a phrase is the index of its first record; the group's other records
    // follow it directly.
    result->Phrases.emplace_back(AnsiString(items[i].Key), first);
    for (std::size_t k = i; k < j; ++k) {
      result->Records.push_back({items[k].List->Record(items[k].Entry), 0});
      groupOf[k] = result->Phrases.size() - 1;
    }
    std::sort(result->Records.begin() + first, result->Records.end(), [](const TWordOccurrence& a, const TWordOccurrence& b) {
      return a.Entry.Par != b.Entry.Par ? a.Entry.Par < b.Entry.Par : a.Entry.Start < b.Entry.Start;
    });
    // Only the first record carries the count, and it is set after the sort, which could otherwise
    // move it. For three occurrences starting at record 5, record 5 holds 3 and records 6 and 7
    // hold 0.
    result->Records[static_cast<std::size_t>(first)].Count = static_cast<std::int32_t>(j - i);
    i = j;
  }
  if (stop(0)) return false;
  result->Language = GetMostCommonLanguage(doc);
  const TOverusedWords_LangData& data = OptionsHolder().GetOverusedWordsData(result->Language);
  // The low ten bits of a Windows language identifier are the primary language, so 1033 and 2057
  // both give 9 and count as English.
  const bool english = (result->Language & 0x3FF) == 9;
  // Phrases are only marked at first. Erasing them during the pass would shift the indices that
  // the lookups return.
  std::vector<std::uint8_t> dropped(result->Phrases.size(), 0);
  auto countOf = [&](std::size_t g) { return result->Records[static_cast<std::size_t>(result->Phrases[g].second)].Count; };
  auto groupOfKey = [&](std::string_view key) -> std::ptrdiff_t {
    // The binary search works because the phrases were appended in the order of the same
    // fold.Compare.
    auto it = std::lower_bound(result->Phrases.begin(), result->Phrases.end(), key,
                               [&](const auto& e, std::string_view k) { return fold.Compare(e.first, k) < 0; });
    return it != result->Phrases.end() && fold.Equal(it->first, key) ? it - result->Phrases.begin() : -1;
  };
  // Runs from the last group down to 0; testing before decrementing keeps the unsigned index from
  // wrapping. The marks of all higher groups are settled by the time a group is looked at.
  for (std::size_t g = result->Phrases.size(); g-- > 0;) {
    const std::string_view phrase = result->Phrases[g].first;
    TWordOccurrence& head = result->Records[static_cast<std::size_t>(result->Phrases[g].second)];
    if (std::any_of(data.UnwantedWords.begin(), data.UnwantedWords.end(),
                    [&](const AnsiString& w) { return fold.Equal(w, phrase); })) {
      // An unwanted word is marked and stays in the result, and none of the rules below can drop
      // it.
      head.Entry.Unwanted = 1;
      continue;
    }
    // Single words are kept whatever their count. The rules from here on thin out phrases only,
    // and one that occurs just once goes first.
    if (!head.Entry.IsPhrase) continue;
    if (head.Count == 1) {
      dropped[g] = 1;
      continue;
    }
    if (english) {
      const bool toPhrase = fold.Equal(FirstWord(phrase), "to") && WordCount(phrase) >= 3;
      const bool ends = IsEnglishStopWord(LastWord(phrase), fold);
      // "the house" goes because of its first word and "look at the" because of its last. "to go
      // home" stays, since a leading "to" is allowed from three words on, while "to go" is
      // dropped.
      if (ends || (!toPhrase && IsEnglishStopWord(FirstWord(phrase), fold))) {
        dropped[g] = 1;
        continue;
      }
    }
    // A longer phrase around the first occurrence that is kept and occurs as often covers it.
    const TParWordList* list = head.Entry.Par >= 0 && static_cast<std::size_t>(head.Entry.Par) < lists.size()
                                   ? lists[static_cast<std::size_t>(head.Entry.Par)]
                                   : nullptr;
    if (!list) continue;
    std::int32_t own = -1;
    // Finds this occurrence in its paragraph's list, because the sentence number is kept there and
    // not in the record.
    for (std::int32_t i = 0; i < list->Count() && own < 0; ++i)
      if (list->Record(i).Start == head.Entry.Start && list->Record(i).End == head.Entry.End) own = i;
    if (own < 0) continue;
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      const TWordEntry& e = list->Record(i);
      // Only a phrase of the same sentence that encloses this one and is really longer is a
      // candidate.
      if (i == own || !e.IsPhrase || list->Sentence(i) != list->Sentence(own) || e.Start > head.Entry.Start ||
          e.End < head.Entry.End || e.End - e.Start <= head.Entry.End - head.Entry.Start)
        continue;
      const std::ptrdiff_t longer = groupOfKey(list->Key(i));
      // A longer phrase found 5 times cannot account for 7 occurrences of the shorter one, so it
      // is passed over. This test also keeps firstLong + k within the longer group's records.
      if (longer < 0 || static_cast<std::size_t>(longer) == g || dropped[static_cast<std::size_t>(longer)] ||
          countOf(static_cast<std::size_t>(longer)) < head.Count)
        continue;
      bool inside = false;
      const std::int32_t firstLong = result->Phrases[static_cast<std::size_t>(longer)].second;
      for (std::int32_t k = 0; k < head.Count && !inside; ++k) {
        const TWordEntry& s = result->Records[static_cast<std::size_t>(result->Phrases[g].second + k)].Entry;
        const TWordEntry& l = result->Records[static_cast<std::size_t>(firstLong + k)].Entry;
        inside = l.Par == s.Par && l.Start > s.Start && l.End < s.End;
      }
      if (!inside) {
        dropped[g] = 1;
        break;
      }
    }
    if (stop(static_cast<std::int32_t>(g))) return false;
  }
  std::vector<std::pair<AnsiString, std::int32_t>> kept;
  for (std::size_t g = 0; g < result->Phrases.size(); ++g)
    if (!dropped[g]) kept.push_back(std::move(result->Phrases[g]));
  result->Phrases = std::move(kept);
  // The serials read at the start are stored, and the result is handed to the document only once
  // it is complete.
  result->OperationSerial = serial;
  result->RedoSerial = redo;
  doc.WordFrequencyResult = std::move(result);
  return true;
}
