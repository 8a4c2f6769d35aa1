/*
 * Checks spelling in short bursts driven by Tick and keeps, per document, a state and the place to
 * go on from. Tick passes over paragraphs already covered or lets CheckSlices cut slices of whole
 * words. CheckRange is the one loop that looks words up: it marks them for the slices, for
 * painting and for the typed word, and stops at the first problem for GoToNextProblem. It reports
 * through MarksMade_ and MissingLanguage_, which the slices fold into the document's state.
 * Restart puts the place back to the top, and a final state is set only when the place reaches the
 * end.
 */
#include "language/BackgroundSpellcheck.h"
#include "language/WordCompletion.h"

#include <algorithm>
#include <vector>

#include "document/DocManagerServices.h"
#include "document/DocumentFlags.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "foundation/CharClasses.h"
#include "language/Spellcheck.h"

namespace {

inline constexpr std::uint16_t soDoubledWords = 0x40;
inline constexpr std::uint16_t soAsYouType = 0x80;
// Text carrying this language id is never looked up; CheckRange only notes that its language is
// missing.
inline constexpr std::int32_t NoLanguage = 0x400;

// Strict: with an end at paragraph 3, offset 6, offset 5 is before it and offset 6 is not, so
// loops built on this stop exactly at the end.
bool Before(std::int32_t par, std::int32_t offset, const TDocPosition& end) {
  return par < end.Par || (par == end.Par && offset < end.Offset);
}

// The paragraph's text without its mark.
std::int32_t TextLength(const TPar& par) { return std::max(par.CharCount() - 1, 0); }

// Reads the character without a range check, so callers keep i between 0 and the text length less
// one.
bool Delimiter(const TPar& par, std::int32_t i) { return par.IsWordDelimiterAt(par.PlainText.Data()[i], i); }

// The problem found is selected with the caret after it.
void SelectFound(TDoc& doc, std::int32_t par, std::int32_t start, std::int32_t end) {
  doc.ClearSelection(1);
  doc.PlaceCaret(TDocPosition{par, start, 0, 0}, 4);
  doc.SetSelection(par, start, par, end, 2);
  doc.PlaceCaret(TDocPosition{par, end, 0, 0}, 0);
}

}  // namespace

TBackgroundSpellcheck::TBackgroundSpellcheck(TSpellcheckManager& manager)
    : Clock([] { return platform::TickCount(); }), Manager_(manager) {}

// Makes an idle entry for a document not seen before. Map entries do not move, so a reference
// stays good until that document's own entry is erased.
TDocSpellState& TBackgroundSpellcheck::StateOf(TDoc& doc) { return States_[&doc]; }

bool TBackgroundSpellcheck::IsCheckedDoc(TDoc& doc) {
  return AnyDocument || DocManagerServices().IsDispatcherDoc(&doc);
}

// Searches instead of calling StateOf, so that merely asking does not create an entry.
bool TBackgroundSpellcheck::ShowsMarks(TDoc& doc) {
  const auto it = States_.find(&doc);
  return it != States_.end() && it->second.State != bsIdle;
}

void TBackgroundSpellcheck::Repaint(TDoc& doc, const TDocRange* range) {
  if (range != nullptr)
    ReformatServices().RepaintRange(doc, *range);
  else
    ReformatServices().Redraw(doc);
}

void TBackgroundSpellcheck::Restart(TDoc& doc) {
  if (!IsCheckedDoc(doc)) return;
  // Documents closed since are forgotten (their states would follow a new one at the address).
  if (!AnyDocument)
    for (auto it = States_.begin(); it != States_.end();)
      it = it->first != &doc && !DocManagerServices().IsDispatcherDoc(const_cast<TDoc*>(it->first)) ? States_.erase(it)
                                                                                                   : std::next(it);
  TDocSpellState& s = StateOf(doc);
  s.MisspellingsSeen = false;
  s.UncheckedTextSeen = false;
  // Leaving bsIdle turns ShowsMarks on, so the document needs one full redraw; the next Tick that
  // gets through does it.
  if (s.State == bsIdle) s.RepaintPending = true;
  s.State = bsChecking;
  TDocRange area;
  doc.GetTextAndNotesRange(area);
  // While a header or footer is edited, checking begins at the start of the area given; otherwise
  // at the very first paragraph.
  s.NextPar = (doc.EditedHeaderFooter != nullptr) ? area.Start.Par : 0;
  s.NextOffset = 0;
}

void TBackgroundSpellcheck::RestartAll() {
  // The documents are gathered first because Restart may erase entries of States_, which would
  // break a loop running over the map.
  std::vector<TDoc*> docs;
  for (auto& [doc, state] : States_)
    if (state.State != bsIdle) docs.push_back(const_cast<TDoc*>(doc));
  for (TDoc* doc : docs)
    if (AnyDocument || DocManagerServices().IsDispatcherDoc(doc)) Restart(*doc);
}

void TBackgroundSpellcheck::RepaintAll() {
  for (auto& [doc, state] : States_)
    if (state.State != bsIdle && (AnyDocument || DocManagerServices().IsDispatcherDoc(const_cast<TDoc*>(doc))))
      Repaint(*const_cast<TDoc*>(doc), nullptr);
}

void TBackgroundSpellcheck::Tick(TDoc& doc) {
  const std::uint16_t options = Manager_.OptionWord();
  // Running() keeps a tick from starting slices while a range is still being checked.
  if ((options & soAsYouType) == 0 || Running()) return;
  TDocSpellState& s = StateOf(doc);
  if (s.State != bsChecking) return;
  // A word that waits too long is checked after all.
  const TDoc::TPendingSpellWord& pending = doc.PendingSpellWord;
  if (pending.Pending != 0) {
    const TDoc::TPendingSpellWord& seen = s.SeenPending;
    // Only paragraph and start are compared, so a word that merely grows keeps its first time. The
    // unsigned difference survives the clock's wrap: first seen at 0xFFFFFF00 and now 0x1488 gives
    // 5512 ms, which is past the limit.
    if (seen.Pending == 0 || seen.Par != pending.Par || seen.Start != pending.Start) {
      s.SeenPending = pending;
      s.PendingTime = Clock();
    } else if (Clock() - s.PendingTime >= PendingWordTimeoutMs) {
      // This also calls Restart, so the rest of this tick works from the top again; s stays valid
      // because Restart never erases the entry of its own document.
      CheckPendingWord(doc, true);
    }
  } else {
    s.SeenPending = {};
  }
  TDocRange area;
  doc.GetTextAndNotesRange(area);
  const TDocPosition& end = area.End;
  ParagraphsSkipped = 0;
  SlicesRun = 0;
  if (Before(s.NextPar, s.NextOffset, end)) {
    // Paragraphs checked over their whole length are passed over without lookups.
    if (s.NextOffset == 0 && !(doc.EditedHeaderFooter != nullptr)) {
      // Stops at the first paragraph not fully checked and at the one holding the word being
      // typed. Empty paragraphs count as checked, and the end paragraph is left to CheckSlices.
      while (ParagraphsSkipped < FastSkipParagraphs && s.NextPar < end.Par) {
        if (doc.PendingSpellWord.Pending != 0 && doc.PendingSpellWord.Par == s.NextPar) break;
        TPar* par = doc.Par(s.NextPar);
        if (par == nullptr) break;
        const std::int32_t length = TextLength(*par);
        if (length > 0 && !par->IsSpellChecked(0, length)) break;
        if (length > 0) {
          // Skipped paragraphs still hand on what was found in them earlier; without this a
          // document with old marks would end as bsCorrect.
          s.MisspellingsSeen |= par->HasMisspellings != 0;
          s.UncheckedTextSeen |= par->HasUnknownLanguage != 0;
        }
        ++s.NextPar;
        ++ParagraphsSkipped;
      }
    }
    // A tick that skipped anything looks up nothing. With 3000 checked paragraphs ahead, three
    // ticks skip 1025, 1025 and 950, and slices start on a later one.
    if (ParagraphsSkipped == 0) {
      // A paragraph is always checked from its start.
      if (TPar* par = doc.Par(s.NextPar); par != nullptr && s.NextOffset == 0 &&
                                           par->SpellStamp == LanguageServices().SpellcheckGeneration() &&
                                           par->CheckedFrom != 0) {
        // Painting may have checked only lines in the middle. Giving up the current stamp makes
        // that partial result count as out of date.
        par->SpellStamp = 0;
      }
      CheckSlices(doc);
    }
  }
  // A waiting word keeps the state at bsChecking even at the end, since its result is not known
  // yet. Misspellings outrank text that could not be checked.
  if (!Before(s.NextPar, s.NextOffset, end) && doc.PendingSpellWord.Pending == 0) {
    s.State = s.MisspellingsSeen ? bsMisspelt : s.UncheckedTextSeen ? bsUnchecked : bsCorrect;
  }
  if (s.RepaintPending) {
    s.RepaintPending = false;
    Repaint(doc, nullptr);
  }
}

void TBackgroundSpellcheck::CheckSlices(TDoc& doc) {
  TDocSpellState& s = StateOf(doc);
  TDocRange area;
  doc.GetTextAndNotesRange(area);
  const TDocPosition end = area.End;
  ++RunningCount_;
  s.Running = true;
  const std::uint32_t t0 = Clock();
  // The slices of one tick check unchanged text one after the other.
  TWordRangeContext context;
  // The time is tested after a slice, so even a slow machine gets one slice done per call.
  do {
    TDocRange slice{TDocPosition{s.NextPar, s.NextOffset, 0, 0}, {}};
    // Passing a paragraph's end costs one character, so a run of empty paragraphs cannot make a
    // slice endless. From the top of paragraphs of 10 and 40 characters, 10 and 1 are spent and
    // the slice ends at offset 21 of the second, before it is widened to a whole word.
    std::int32_t par = s.NextPar, offset = s.NextOffset, left = SliceCharacters;
    while (left > 0 && Before(par, offset, end)) {
      const TPar* p = doc.Par(par);
      if (p == nullptr) break;
      const std::int32_t length = TextLength(*p);
      if (offset >= length) {
        ++par;
        offset = 0;
        --left;
      } else {
        const std::int32_t step = std::min(left, length - offset);
        offset += step;
        left -= step;
      }
    }
    // A step is measured by the paragraph's length, not by the area's end, so it can overshoot and
    // is cut back here.
    if (!Before(par, offset, end)) {
      par = end.Par;
      offset = end.Offset;
    }
    s.NextPar = par;
    s.NextOffset = offset;
    slice.End = TDocPosition{par, offset, 0, 0};
    // Whole words at both ends.
    if (const TPar* p = doc.Par(slice.Start.Par))
      while (slice.Start.Offset > 0 && slice.Start.Offset <= TextLength(*p) && !Delimiter(*p, slice.Start.Offset - 1))
        --slice.Start.Offset;
    if (const TPar* p = doc.Par(slice.End.Par)) {
      const std::int32_t length = TextLength(*p);
      while (slice.End.Offset < length && !Delimiter(*p, slice.End.Offset)) ++slice.End.Offset;
      // The next slice goes on behind the word completed here instead of in its middle.
      if (slice.End.Par == s.NextPar) s.NextOffset = std::max(s.NextOffset, slice.End.Offset);
    }
    // Cleared for each slice, because CheckRange only adds to them.
    MarksMade_ = 0;
    MissingLanguage_ = false;
    CheckRange(doc, slice, chkSlice, &context);
    for (std::int32_t p = slice.Start.Par; p <= slice.End.Par; ++p) {
      TPar* paragraph = doc.Par(p);
      if (paragraph == nullptr) break;
      const std::int32_t from = p == slice.Start.Par ? slice.Start.Offset : 0;
      const std::int32_t to = p == slice.End.Par ? slice.End.Offset : TextLength(*paragraph);
      // The whole stretch counts as checked, including spaces and a waiting word that CheckRange
      // passed over; CheckPendingWord looks at that word regardless of this span.
      if (to > from) paragraph->ExtendCheckedSpan(from, to);
    }
    s.MisspellingsSeen |= MarksMade_ > 0;
    s.UncheckedTextSeen |= MissingLanguage_;
    ++SlicesRun;
  } while (Clock() - t0 <= SliceTimeMs && Before(s.NextPar, s.NextOffset, end));
  s.Running = false;
  --RunningCount_;
}

// Walks the range word by word, and each round moves p forward. True comes only from the two find
// modes, once a problem is selected or the caret is put on it; reaching the end or a missing
// paragraph gives false.
bool TBackgroundSpellcheck::CheckRange(TDoc& doc, const TDocRange& range, int mode, TWordRangeContext* context) {
  TWordRangeContext own;
  if (context == nullptr) context = &own;
  TDocSpellState& s = StateOf(doc);
  const std::uint16_t options = Manager_.OptionWord();
  const bool marking = mode == chkSlice || mode == chkRange;
  TDocPosition p = range.Start;
  TWordRange previous;
  ++RunningCount_;
  // Lowers the count on every way out, including the early returns of the find modes; otherwise
  // Running() would stay true and Tick would stop working.
  struct TDone {
    int& count;
    ~TDone() { --count; }
  } done{RunningCount_};
  while (Before(p.Par, p.Offset, range.End)) {
    TPar* par = doc.Par(p.Par);
    if (par == nullptr) break;
    const std::int32_t length = TextLength(*par);
    if (p.Offset >= length) {
      ++p.Par;
      p.Offset = 0;
      previous = {};
      continue;
    }
    // Marking skips text already covered but takes over its findings. The find modes look words up
    // again, since they need the word itself and not its mark.
    if (marking && !s.CheckingPendingWord && par->IsSpellChecked(p.Offset, p.Offset + 1)) {
      s.MisspellingsSeen |= par->HasMisspellings != 0;
      s.UncheckedTextSeen |= par->HasUnknownLanguage != 0;
      p.Offset = std::max(par->CheckedTo, p.Offset + 1);
      continue;
    }
    TWordRange word;
    std::int32_t language = 0;
    GetWordRange(Manager_, doc, p, word, language, context);
    if (word.Length <= 0) {
      ++p.Offset;
      continue;
    }
    // A word that began before the current place is not judged; the place moves to its end, by at
    // least one character so that the loop cannot stand still.
    if (word.Offset < p.Offset) {
      p.Offset = std::max(word.End(), p.Offset + 1);
      continue;
    }
    // Also steps over the character behind the word: one at offset 4 with length 3 ends at 7, and
    // the search goes on at 8.
    p.Offset = word.End() + 1;
    if (word.IsAddress) continue;
    if (language == NoLanguage) {
      if (marking) {
        par->ResetSpellMarksIfStale();
        par->HasUnknownLanguage = 1;
      }
      MissingLanguage_ = true;
      continue;
    }
    TSpellchecker* checker = Manager_.GetSpellchecker(language, true);
    // MarksMade_ is left alone here, so such words alone lead to bsUnchecked and not to
    // bsMisspelt. The find mode stops only at these words, not at those of NoLanguage.
    if (checker == nullptr) {
      MissingLanguage_ = true;
      if (marking) par->AddSpellMark(word.Offset, word.End(), SpellColorNoChecker);
      if (mode == chkFindNoChecker) {
        doc.ClearSelection(1);
        doc.PlaceCaret(TDocPosition{word.Par, word.Offset, 0, 0}, 4);
        return true;
      }
      continue;
    }
    const AnsiString text = WordRangeText(doc, word);
    TDocSpan span{TDocPosition{word.Par, word.Offset, 0, 0}, word.Length, 0};
    if (doc.IsEnumeratorAt(span, text)) continue;
    // The word being typed waits until the caret leaves it.
    const TDoc::TPendingSpellWord& pending = doc.PendingSpellWord;
    if (!s.CheckingPendingWord && pending.Pending != 0 && pending.Par == word.Par && pending.Start == word.Offset)
      continue;
    const std::string_view plain(reinterpret_cast<const char*>(par->PlainText.Data()),
                                 static_cast<std::size_t>(par->CharCount()));
    // A word that fails on its own gets a second look within the paragraph's text, which may still
    // turn out correct. That text begins at the paragraph's start, so word offsets fit it
    // unchanged.
    int result = checker->CheckWord(text, language, !s.CheckingPendingWord, nullptr);
    if (result == SpellMisspelt)
      result = checker->CheckWordInContext(plain, static_cast<std::size_t>(word.Offset),
                                           static_cast<std::size_t>(word.Length), language, nullptr, text);
    if (result != SpellCorrect) {
      if (mode == chkFindUnknown) {
        // A word that ends right at a bare caret is not reported by the search.
        if (word.Par == doc.Caret.Par && word.End() == doc.Caret.Offset && !doc.HasSelection()) continue;
        SelectFound(doc, word.Par, word.Offset, word.End());
        return true;
      }
      if (marking) {
        par->AddSpellMark(word.Offset, word.End(), SpellColorMisspelled);
        ++MarksMade_;
      }
      previous = word;
      continue;
    }
    // A word just typed correctly feeds word completion.
    if (s.CheckingPendingWord) LearnWords(Manager_, doc, word, *checker, CurrentCompletionSettings());
    // Doubled words: the same word again after spaces.
    if ((options & soDoubledWords) != 0 && mode <= chkFindUnknown) {
      // For "the the" at offset 10 the second word starts at 14 and before goes back to 13, where
      // the first one ends. No space between, or nothing in front of the spaces, means no test.
      std::int32_t before = word.Offset;
      while (before > 0 && par->PlainText.Data()[before - 1] == ' ') --before;
      if (before < word.Offset && before > 0) {
        TWordRange prior = previous;
        // The last word judged serves only if it ends exactly there. Otherwise, as when the range
        // began at the second word, the word in front is looked up.
        if (prior.Length <= 0 || prior.Par != word.Par || prior.End() != before) {
          std::int32_t priorLanguage = 0;
          GetWordRange(Manager_, doc, TDocPosition{word.Par, before - 1, 0, 0}, prior, priorLanguage, context);
        }
        if (IsDoubledPhrase(doc, prior, word)) {
          const TWordRange phraseRange{word.Par, prior.Offset, 0, 0, word.End() - prior.Offset, false};
          const AnsiString phrase = WordRangeText(doc, phraseRange);
          // Both checks of the whole phrase must object, so a repetition the spellchecker accepts
          // stays unmarked. Marking covers only the second word (14 to 17 above), while the search
          // selects both (10 to 17).
          if (checker->GetSuggestions(phrase, language, nullptr) == SpellMisspelt &&
              checker->CheckWordInContext(plain, static_cast<std::size_t>(phraseRange.Offset),
                                          static_cast<std::size_t>(phraseRange.Length), language, nullptr,
                                          phrase) != SpellCorrect) {
            if (mode == chkFindUnknown) {
              SelectFound(doc, word.Par, prior.Offset, word.End());
              return true;
            }
            if (marking) {
              par->AddSpellMark(word.Offset, word.End(), SpellColorMisspelled);
              ++MarksMade_;
            }
          }
        }
      }
    }
    previous = word;
  }
  return false;
}

// True tells that the number of marks changed.
bool TBackgroundSpellcheck::CheckParagraphSpan(TDoc& doc, std::int32_t parIndex, std::int32_t from, std::int32_t to) {
  TPar* par = doc.Par(parIndex);
  if (par == nullptr) return false;
  par->ResetSpellMarksIfStale();
  const std::int32_t length = TextLength(*par);
  // Any from and to will do: they are cut to the text and then widened to whole words. In "some
  // words here", 6 to 8 becomes 5 to 10.
  std::int32_t start = std::clamp(from, 0, length);
  std::int32_t end = std::clamp(to, start, length);
  while (start > 0 && !Delimiter(*par, start - 1)) --start;
  while (end < length && !Delimiter(*par, end)) ++end;
  const std::int32_t marksBefore = par->SpellMarkCount();
  // The two counters may belong to a slice under way, so what this span adds is taken out again;
  // the slices later learn of it from the paragraph's own flags.
  const std::int32_t made = MarksMade_;
  const bool missing = MissingLanguage_;
  CheckRange(doc, TDocRange{TDocPosition{parIndex, start, 0, 0}, TDocPosition{parIndex, end, 0, 0}}, chkRange);
  MarksMade_ = made;
  MissingLanguage_ = missing;
  if (end > start) par->ExtendCheckedSpan(start, end);
  return par->SpellMarkCount() != marksBefore;
}

void TBackgroundSpellcheck::CheckPendingWord(TDoc& doc, bool repaint) {
  TDoc::TPendingSpellWord& pending = doc.PendingSpellWord;
  if (pending.Pending == 0) return;
  // Cleared before checking, while paragraph, start and length are still read below.
  pending.Pending = 0;
  TDocSpellState& s = StateOf(doc);
  s.SeenPending = {};
  if (TPar* par = doc.Par(pending.Par); par != nullptr && pending.Start <= TextLength(*par)) {
    const TDocRange range{TDocPosition{pending.Par, pending.Start, 0, 0},
                          TDocPosition{pending.Par, std::min(pending.Start + std::max(pending.Length, 1), TextLength(*par)), 0, 0}};
    // While set, CheckRange ignores the checked span, does not pass over the waiting word, and
    // lets a correct word feed word completion.
    s.CheckingPendingWord = true;
    const std::int32_t made = MarksMade_;
    CheckRange(doc, range, chkRange);
    MarksMade_ = made;
    s.CheckingPendingWord = false;
    if (repaint) {
      TDocRange shown = range;
      shown.Start.Offset = 0;
      shown.End.Offset = TextLength(*par);
      Repaint(doc, &shown);
    }
  }
  Restart(doc);
}

bool TBackgroundSpellcheck::GoToNextProblem(TDoc& doc) {
  CheckPendingWord(doc, true);
  TDocSpellState& s = StateOf(doc);
  int mode = 0;
  // During bsChecking a search makes sense only once a misspelling was seen. An idle document just
  // starts its check and reports nothing this time.
  if (s.State == bsMisspelt || (s.State == bsChecking && s.MisspellingsSeen)) {
    mode = chkFindUnknown;
  } else if (s.State == bsUnchecked) {
    mode = chkFindNoChecker;
  } else if (s.State == bsIdle) {
    Restart(doc);
    return false;
  } else {
    return false;
  }
  TDocRange area;
  doc.GetTextAndNotesRange(area);
  TDocPosition from = doc.Caret;
  from.Offset += 1;
  // A word that begins just after the caret is taken from its start.
  if (TPar* par = doc.Par(from.Par)) {
    TWordRange near;
    std::int32_t language = 0;
    const std::int32_t length = TextLength(*par);
    // With the caret at 10, place 12 is probed. A word from 10 to 15 starts below 11, so the
    // search begins at 10; from 11 CheckRange would pass over it as already begun.
    const std::int32_t at = std::min(doc.Caret.Offset + (doc.Caret.Offset + 1 >= length ? 1 : 2), length);
    GetWordRange(Manager_, doc, TDocPosition{from.Par, at, 0, 0}, near, language);
    if (near.Length > 0 && near.Offset < from.Offset) from.Offset = near.Offset;
  }
  const TDocPosition caret = doc.Caret;
  // The part from the area's start to the old caret is searched only when nothing follows the
  // caret.
  const bool found = CheckRange(doc, TDocRange{from, area.End}, mode) ||
                     CheckRange(doc, TDocRange{area.Start, caret}, mode);
  if (found) ReformatServices().ScrollCaretIntoView(doc, 1);
  return found;
}
