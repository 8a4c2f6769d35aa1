/*
 * Walks a document word by word, asks the user about misspelt and doubled words, and writes the
 * answers back as undoable edits. CheckDocument either replaces the selection directly or starts
 * CheckInteractively, which turns the selection or caret position into whole-word ranges, feeds
 * them to CheckRange, and then goes on to the remaining text and the headers and footers. Edits
 * pass through ReplaceSelection, which counts them and chains them into one undo step.
 * Counts_.Aborted is the shared stop signal: once the user cancels, the later passes are skipped.
 * Change-all pairs live in the spellcheckers, outside the run, so CheckInteractively clears them
 * when its passes end.
 */
#include "language/SpellcheckRun.h"

#include <algorithm>

#include "document/Dispatcher.h"
#include "document/Caret.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/HeaderFooterEdit.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "document/ShellServices.h"
#include "document/TextConversions.h"
#include "foundation/Fonts.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"
#include "foundation/MessageBox.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "language/Spellcheck.h"
#include "language/WordRanges.h"

namespace {

inline constexpr std::uint16_t soDoubledWords = 0x40;
// Language value of text without language coding. Such words are counted but not checked.
inline constexpr std::int32_t NoLanguage = 0x400;
inline constexpr int ScrollCentred = 1;

// Optional messages of the run.
inline constexpr std::uint8_t omRemainderOfDocument = 14;
inline constexpr std::uint8_t omRemainderOfHeaderFooter = 29;
inline constexpr std::uint8_t omHeadersFootersOfDocument = 30;
inline constexpr std::uint8_t omOtherHeadersFooters = 31;
inline constexpr std::uint8_t omSpellcheckComplete = 48;

// The header/footer commands the run walks the containers with.
inline constexpr int cmdHeaderAndFooter = 7200;
// Used for footers as well as headers: it moves EditedHeaderFooter on to another container.
inline constexpr int cmdShowNextHeader = 7401;

// The last character of a paragraph is left out of its text, and an empty count gives 0 rather
// than -1.
std::int32_t TextLength(const TPar& par) { return std::max(par.CharCount() - 1, 0); }

// The caller must keep i inside the paragraph, as the character is read without a bounds check.
bool Delimiter(const TPar& par, std::int32_t i) { return par.IsWordDelimiterAt(par.PlainText.Data()[i], i); }

// Strict order by paragraph, then offset; the other fields of a position play no part. Equal
// positions are not before each other, so a range whose ends are equal counts as empty.
bool Before(const TDocPosition& a, const TDocPosition& b) {
  return a.Par < b.Par || (a.Par == b.Par && a.Offset < b.Offset);
}

AnsiString LanguageName(std::int32_t language) {
  AnsiString name;
  GetLanguageName(language, name);
  return name;
}

// Puts the same argument in place of every %s and %d, so a number has to be passed as text: "%d
// change(s) made." with "3" gives "3 change(s) made." Other characters, a lone % included, are
// copied as they are.
AnsiString Format(const char* pattern, const AnsiString& a) {
  AnsiString out;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      out += a;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

// Returns the ranges grown to whole words, sorted and free of overlaps, which the progress count
// and the gap search in CheckInteractively rely on. A word that merely touches an end is taken in:
// in "one two" the range 3..4, just the space, grows to 0..7.
std::vector<TDocRange> WidenToWords(TDoc& doc, std::vector<TDocRange> ranges) {
  for (TDocRange& r : ranges) {
    // A range may arrive with its ends reversed; the widening below needs Start to be the earlier
    // one.
    if (Before(r.End, r.Start)) std::swap(r.Start, r.End);
    if (const TPar* p = doc.Par(r.Start.Par)) {
      // Clamping comes first because the loop reads the character before Start, and an offset past
      // the text would read outside the paragraph.
      r.Start.Offset = std::clamp(r.Start.Offset, 0, TextLength(*p));
      while (r.Start.Offset > 0 && !Delimiter(*p, r.Start.Offset - 1)) --r.Start.Offset;
    }
    if (const TPar* p = doc.Par(r.End.Par)) {
      const std::int32_t length = TextLength(*p);
      r.End.Offset = std::clamp(r.End.Offset, 0, length);
      while (r.End.Offset < length && !Delimiter(*p, r.End.Offset)) ++r.End.Offset;
    }
  }
  std::sort(ranges.begin(), ranges.end(), [](const TDocRange& a, const TDocRange& b) { return Before(a.Start, b.Start); });
  std::vector<TDocRange> merged;
  for (const TDocRange& r : ranges) {
    // Thanks to the sort, only the last merged range can meet the next one. Touching ranges join
    // too: 0..3 and 3..7 become 0..7. A range lying wholly inside the last one leaves its end
    // unchanged.
    if (!merged.empty() && !Before(merged.back().End, r.Start)) {
      if (Before(merged.back().End, r.End)) merged.back().End = r.End;
    } else {
      merged.push_back(r);
    }
  }
  // Empty ranges are dropped only among several. A single one stays, so a caret at the very end of
  // the text still gives CheckInteractively a first range whose start marks where the wrapped pass
  // ends.
  if (merged.size() > 1)
    merged.erase(std::remove_if(merged.begin(), merged.end(),
                                [](const TDocRange& r) { return !Before(r.Start, r.End); }),
                 merged.end());
  return merged;
}

// Remembers a replacement for every later occurrence of a word. The lexicon entry stores an index
// into Replacements, not the text itself. Without a list or with an empty word nothing happens.
void AddChangeAllPair(TSpellchecker& spellchecker, const AnsiString& word, const AnsiString& replacement) {
  TSpellcheckLexicon* list = spellchecker.ChangeAllList.get();
  if (list == nullptr || word.empty()) return;
  AnsiString key = word;
  // The low ten bits of the id decide whether ligatures are expanded in the key: 0x409 gives 9 and
  // 0x40C gives 12, and both expand. The search and the insertion below use the same expanded key.
  const std::int32_t primary = spellchecker.LangId & 0x3FF;
  if (primary == 9 || primary == 12) ExpandLigatures(key);
  const std::int64_t found = list->Find(key);
  if (found >= 0) {
    const auto r = static_cast<std::size_t>(list->Objects[static_cast<std::size_t>(found)]);
    // A known word keeps its entry and gets the new text, so the latest replacement wins and no
    // duplicate key is added.
    if (r < list->Replacements.size()) list->Replacements[r] = replacement;
    return;
  }
  // The text must be appended before the word is added, because the index handed to AddWord is
  // that of the last element.
  list->Replacements.push_back(replacement);
  list->AddWord(key, static_cast<std::int32_t>(list->Replacements.size() - 1));
}

void ClearChangeAllLists(TSpellcheckManager& manager) {
  for (auto& checker : manager.Spellcheckers)
    if (checker && checker->ChangeAllList) {
      // Words, replacements and indexes are emptied together; an index left behind would point
      // into a Replacements list that no longer holds its text.
      checker->ChangeAllList->Clear();
      checker->ChangeAllList->Replacements.clear();
      checker->ChangeAllList->Objects.clear();
    }
}

TSpellcheckRun::TSpellcheckRun(TSpellcheckManager& manager, TDoc& doc) : Manager_(manager), Doc_(doc) {}

// Shows the user the word in question before a dialog or warning appears. The document's own
// selection is overwritten here, which is why CheckInteractively copies the selected ranges and
// the caret first.
void TSpellcheckRun::SelectWord(std::int32_t par, std::int32_t from, std::int32_t to) {
  Doc_.ClearSelection(1);
  Doc_.PlaceCaret(TDocPosition{par, from, 0, 0}, 4);
  Doc_.SetSelection(par, from, par, to, 2);
  CaretServices().ScrollCaretIntoView(Doc_, ScrollCentred);
}

// Replaces from..to, with to exclusive, and keeps the end of the range being checked in step with
// the text. If 3 characters become 5, an end at or after to in the same paragraph moves by 2; ends
// in later paragraphs need no shift.
void TSpellcheckRun::ReplaceWord(std::int32_t par, std::int32_t from, std::int32_t to, const AnsiString& text) {
  if (Current_ != nullptr && Current_->End.Par == par && Current_->End.Offset >= to)
    Current_->End.Offset += static_cast<std::int32_t>(text.size()) - (to - from);
  Doc_.SetSelection(par, from, par, to, 2);
  ReplaceSelection(text);
}

// Deletes the selection when text is empty, otherwise inserts text over it. Whether the edit took
// place is judged by UndoIndex: if it did not move, nothing is counted or chained.
void TSpellcheckRun::ReplaceSelection(const AnsiString& text) {
  const std::int32_t before = Doc_.UndoIndex;
  const TDocRange* selected = Doc_.Selection.GetRange(0);
  // Taken before the edit, since the selection may not survive it; the charset conversion at the
  // end needs to know where the new text begins.
  const TDocPosition start = selected != nullptr ? selected->Start : Doc_.Caret;
  if (text.empty()) {
    TDeleteParams params;
    params.Fragment = &Doc_.Selection;
    Doc_.UndoNameOverride = unSpellcheck;
    Doc_.ExecuteOperation(ocDelete, &params);
  } else {
    TMemory memory;
    memory.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
    TInsertTextParams params;
    params.Text = &memory;
    Doc_.UndoNameOverride = unSpellcheck;
    Doc_.ExecuteOperation(ocInsertText, &params);
  }
  // Reset straight after the operation so that later edits do not inherit the spellcheck name.
  Doc_.UndoNameOverride = NoUndoNameOverride;
  if (Doc_.UndoIndex == before) return;
  ++Counts_.Changes;
  if (TOperation* op = Doc_.HistoryOperation(Doc_.UndoIndex)) {
    op->UndoName = unSpellcheck;
    // Every change of the run after the first is undone together with the one before it.
    if (FirstUndo_ < 0)
      FirstUndo_ = Doc_.UndoIndex;
    else
      op->UndoWithPrevious = 1;
  }
  // The conversion addresses the new text as offsets within one paragraph, so text containing a
  // paragraph break is left out.
  if (!text.empty() && text.find('\r') == AnsiString::npos) ConvertToLanguageCharset(start, static_cast<std::int32_t>(text.size()));
}

// Converts freshly inserted text when its font's charset differs from the one belonging to its
// language. The format is read just behind the start, so that it describes the inserted text. An
// unknown font, an unset language or a language without a code page leaves the text alone.
void TSpellcheckRun::ConvertToLanguageCharset(TDocPosition start, std::int32_t length) {
  TPar* par = Doc_.Par(start.Par);
  if (par == nullptr || !FontManagerCreated()) return;
  TCharFormat format;
  Doc_.GetCharFormatAtOffset(*par, start.Offset + 1, format);
  TFontManager& fonts = *FontManager();
  if (format.Font < 0 || format.Font >= fonts.FontCount() || format.Language == NotSet) return;
  const int codePage = GetLanguageCodePage(format.Language);
  if (codePage == 0 || fonts.Font(format.Font).Charset == platform::CharsetOfCodePage(codePage)) return;
  const std::int32_t before = Doc_.UndoIndex;
  TDocRange range;
  range.Start = start;
  range.End = start;
  range.End.Offset += length;
  std::int32_t language = format.Language;
  TConvertTextParams params;
  params.Range = &range;
  params.Kind = ckFontCharset;
  params.Conversion = &language;
  Doc_.UndoNameOverride = unSpellcheck;
  Doc_.ExecuteOperation(ocConvertText, &params);
  Doc_.UndoNameOverride = NoUndoNameOverride;
  // Undone with the replacement it follows.
  if (Doc_.UndoIndex != before)
    if (TOperation* op = Doc_.HistoryOperation(Doc_.UndoIndex)) {
      op->UndoName = unSpellcheck;
      op->UndoWithPrevious = 1;
    }
}

// Stops at the announced total. The remainder of the document and the headers and footers are not
// part of that total, yet CheckRange calls this for their paragraphs too.
void TSpellcheckRun::StepProgress() {
  if (ProgressDone_ >= ProgressTotal_) return;
  ++ProgressDone_;
  OperationServices().StepProgress();
}

void TSpellcheckRun::CheckRange(TDocRange range) {
  // range is this method's own copy. ReplaceWord moves its End through Current_, and the loop
  // condition sees the change at once, so the pass neither stops short nor runs on after a
  // replacement.
  Current_ = &range;
  const std::uint16_t options = Manager_.OptionWord();
  TDocPosition p = range.Start;
  // The last word seen in this paragraph, kept for the doubled-word test. Length 0 means there is
  // none, which is also the state at the start of each paragraph.
  TWordRange previous;
  while (!Counts_.Aborted && Before(p, range.End)) {
    TPar* par = Doc_.Par(p.Par);
    if (par == nullptr) break;
    const std::int32_t length = TextLength(*par);
    if (p.Offset >= length) {
      ++p.Par;
      p.Offset = 0;
      previous = {};
      StepProgress();
      continue;
    }
    TWordRange word;
    std::int32_t language = 0;
    GetWordRange(Manager_, Doc_, p, word, language);
    if (word.Length <= 0) {
      ++p.Offset;
      continue;
    }
    // The word found begins before p, so it is passed over rather than checked from the middle.
    // The maximum guarantees progress: if the word ends at 3 and p is already at 3, p becomes 4.
    if (word.Offset < p.Offset) {
      p.Offset = std::max(word.End(), p.Offset + 1);
      continue;
    }
    // Advanced before the tests below, so any of them can continue without meeting the same word
    // again. Replacements set p anew.
    p.Offset = word.End();
    if (word.IsAddress) continue;
    ++Counts_.WordsChecked;
    if (language == NoLanguage) {
      // Uncoded words count in WordsChecked too; if both counts end up equal, CheckInteractively
      // knows that no checked word had a language.
      ++Counts_.NoLanguageWords;
      previous = word;
      continue;
    }
    TSpellchecker* checker = Manager_.GetSpellchecker(language, true);
    if (checker == nullptr) {
      // Reported once per pass for each language.
      if (std::find(WarnedLanguages_.begin(), WarnedLanguages_.end(), language) == WarnedLanguages_.end()) {
        WarnedLanguages_.push_back(language);
        SelectWord(word.Par, word.Offset, word.End());
        ShowWarning(Format("No spellchecker is installed for language %s.", LanguageName(language)));
      }
      previous = word;
      continue;
    }
    const AnsiString text = WordRangeText(Doc_, word);
    TDocSpan span{TDocPosition{word.Par, word.Offset, 0, 0}, word.Length, 0};
    if (Doc_.IsEnumeratorAt(span, text)) continue;
    // A view into the paragraph's own text, not a copy. It is valid only while the paragraph is
    // unchanged, so every branch that replaces text leaves this round of the loop at once.
    const std::string_view plain(reinterpret_cast<const char*>(par->PlainText.Data()),
                                 static_cast<std::size_t>(par->CharCount()));
    std::vector<AnsiString> suggestions;
    int result = checker->CheckWord(text, language, true, &suggestions);
    // A word rejected on its own gets a second look with the paragraph around it, and that result
    // replaces the first.
    if (result == SpellMisspelt)
      result = checker->CheckWordInContext(plain, static_cast<std::size_t>(word.Offset),
                                           static_cast<std::size_t>(word.Length), language, &suggestions, text);
    if (result == SpellChangeAll) {
      // With no suggestion the replacement is empty, and ReplaceWord then deletes the word.
      const AnsiString replacement = suggestions.empty() ? AnsiString() : suggestions.front();
      ReplaceWord(word.Par, word.Offset, word.End(), replacement);
      // Continues behind the replacement so that it is not checked itself: a word at 10 replaced
      // by 5 characters puts p at 15. Without this, a replacement that is itself on the change-all
      // list could be replaced over and over.
      p.Offset = word.Offset + static_cast<std::int32_t>(replacement.size());
      previous = TWordRange{word.Par, word.Offset, 0, 0, static_cast<std::int32_t>(replacement.size()), false};
      continue;
    }
    if (result == SpellMisspelt) {
      SelectWord(word.Par, word.Offset, word.End());
      // Preset with the first suggestion; the dialog can alter it, and the value it holds
      // afterwards is what gets inserted.
      AnsiString replacement = suggestions.empty() ? AnsiString() : suggestions.front();
      const int answer = SpellcheckDialog().ShowSpellcheckDialog(*checker, text, suggestions, false, Limited_, replacement);
      if (answer == SpellDlgCancel) {
        Counts_.Aborted = true;
        break;
      }
      if (answer == SpellDlgChange) {
        ReplaceWord(word.Par, word.Offset, word.End(), replacement);
        p.Offset = word.Offset + static_cast<std::int32_t>(replacement.size());
        previous = TWordRange{word.Par, word.Offset, 0, 0, static_cast<std::int32_t>(replacement.size()), false};
        continue;
      }
      // Ignored: the doubled-word test below still runs.
    }
    // Doubled words: the same word again after spaces.
    if ((options & soDoubledWords) != 0 && previous.Length > 0 && previous.Par == word.Par &&
        IsDoubledPhrase(Doc_, previous, word)) {
      // Covers both words and what lies between them. For "the the" starting at 4, the second word
      // ends at 11, so the length is 7.
      const TWordRange phraseRange{word.Par, previous.Offset, 0, 0, word.End() - previous.Offset, false};
      const AnsiString phrase = WordRangeText(Doc_, phraseRange);
      std::vector<AnsiString> phraseSuggestions;
      const int phraseResult = checker->GetSuggestions(phrase, language, &phraseSuggestions);
      const AnsiString first = WordRangeText(Doc_, previous);
      // A change-all pair stored for the whole phrase is applied without asking.
      if (phraseResult == SpellChangeAll && !phraseSuggestions.empty()) {
        ReplaceWord(word.Par, previous.Offset, word.End(), phraseSuggestions.front());
        p.Offset = previous.Offset + static_cast<std::int32_t>(phraseSuggestions.front().size());
        previous = {};
        continue;
      }
      if (phraseResult == SpellMisspelt &&
          checker->CheckWordInContext(plain, static_cast<std::size_t>(phraseRange.Offset),
                                      static_cast<std::size_t>(phraseRange.Length), language, nullptr,
                                      phrase) != SpellCorrect) {
        SelectWord(word.Par, previous.Offset, word.End());
        // Offering the first word alone means that accepting it turns "the the" into "the".
        AnsiString replacement = first;
        const int answer = SpellcheckDialog().ShowSpellcheckDialog(*checker, phrase, {first}, true, Limited_, replacement);
        if (answer == SpellDlgCancel) {
          Counts_.Aborted = true;
          break;
        }
        if (answer == SpellDlgChange) {
          ReplaceWord(word.Par, previous.Offset, word.End(), replacement);
          p.Offset = previous.Offset + static_cast<std::int32_t>(replacement.size());
          previous = TWordRange{word.Par, phraseRange.Offset, 0, 0, static_cast<std::int32_t>(replacement.size()), false};
          continue;
        }
      }
    }
    previous = word;
  }
  // Current_ points at a local copy that ends with this method; a later ReplaceWord must not
  // follow it.
  Current_ = nullptr;
}

// Runs the whole check and returns its counts. The state of an earlier run is reset first, so the
// object can be used again. A limited run stays with the selection, or with the text from the
// caret and its wrap, and skips the follow-up questions and the closing message.
TSpellcheckRunCounts TSpellcheckRun::CheckInteractively(bool limited) {
  Limited_ = limited;
  Counts_ = {};
  FirstUndo_ = -1;
  WarnedLanguages_.clear();
  TDocRange area;
  Doc_.GetTextAndNotesRange(area);
  const TDocPosition caret = Doc_.Caret;
  TField* const startedIn = Doc_.EditedHeaderFooter;
  const bool hadSelection = Doc_.HasSelection();
  std::vector<TDocRange> fragment;
  if (hadSelection) {
    // Copied, because SelectWord replaces the document's selection during the pass.
    for (std::int32_t i = 0; i < Doc_.Selection.Count(); ++i) fragment.push_back(*Doc_.Selection.GetRange(i));
  } else {
    TDocPosition from = caret;
    if (Before(from, area.Start)) from = area.Start;
    fragment.push_back(TDocRange{from, area.End});
  }
  fragment = WidenToWords(Doc_, fragment);
  // The progress counts the paragraphs of the fragment, and without a selection those of the
  // text before the caret the pass wraps to.
  ProgressDone_ = 0;
  ProgressTotal_ = 0;
  for (const TDocRange& r : fragment) ProgressTotal_ += r.End.Par - r.Start.Par + 1;
  // With text in paragraphs 0 to 5 and the caret in 3, the first pass counts 3 paragraphs and the
  // wrap adds 3, giving 6.
  if (!hadSelection && !fragment.empty()) ProgressTotal_ += fragment.front().Start.Par - area.Start.Par;
  OperationServices().BeginProgress("Spellchecking ...", std::max(ProgressTotal_, 1));
  // The text around the checked ranges within the text and notes.
  auto gaps = [&](const std::vector<TDocRange>& checked) {
    // Expects sorted ranges without overlaps, as WidenToWords returns them. Within an area of
    // 0..100, checked ranges 20..30 and 50..60 leave 0..20, 30..50 and 60..100.
    std::vector<TDocRange> out;
    TDocPosition from = area.Start;
    for (const TDocRange& r : checked) {
      if (Before(from, r.Start)) out.push_back(TDocRange{from, r.Start});
      from = r.End;
    }
    if (Before(from, area.End)) out.push_back(TDocRange{from, area.End});
    return out;
  };
  for (const TDocRange& r : fragment) {
    if (Counts_.Aborted) break;
    CheckRange(r);
  }
  if (!Counts_.Aborted && !hadSelection) {
    // The pass wraps to the text before the caret.
    WarnedLanguages_.clear();
    // It ends where the first pass began (the start of the word at the caret).
    const TDocPosition end = fragment.empty() ? caret : fragment.front().Start;
    if (Before(area.Start, end)) CheckRange(TDocRange{area.Start, end});
  } else if (!Counts_.Aborted && hadSelection && !Limited_) {
    const bool inHeaderFooter = Doc_.EditedHeaderFooter != nullptr;
    const char* question =
        inHeaderFooter ? "Quorvell has finished checking the current selection. Would you like to spellcheck the "
                         "remainder of this header/footer?"
                       : "Quorvell has finished checking the current selection. Would you like to spellcheck the "
                         "remainder of this document?";
    const std::vector<TDocRange> rest = gaps(WidenToWords(Doc_, fragment));
    // The question is asked only if the selection left something unchecked.
    if (!rest.empty() && ShowOptionalMessage(question, mkConfirmation,
                                             inHeaderFooter ? omRemainderOfHeaderFooter : omRemainderOfDocument) == mrYes) {
      WarnedLanguages_.clear();
      // The rest is taken again after each range: replacements move what follows.
      for (const TDocRange& r : rest) {
        if (Counts_.Aborted) break;
        CheckRange(r);
      }
    }
  }
  if (!Counts_.Aborted && !Limited_ && Doc_.StoryCounts[stHeadersFooters] > 0) CheckHeadersFooters(startedIn);
  OperationServices().EndProgress();
  // Done after a cancel as well, and before the check can start again below, so pairs from one run
  // do not change words in the next.
  ClearChangeAllLists(Manager_);
  if (!Counts_.Aborted && !Limited_) {
    if (Counts_.WordsChecked > 0 && Counts_.NoLanguageWords == Counts_.WordsChecked) {
      ShowInformation(
          "No specific language coding could be found for any fragment of this document.\rPlease specify which "
          "language you wish Quorvell to use.");
      std::int32_t language = NoLanguage;
      // The preset NoLanguage is refused as an answer, since applying it would leave the text
      // uncoded and lead back to this question.
      if (SpellcheckDialog().ChooseLanguage(language) && language != NoLanguage && language > 0) {
        // The language goes to the selection or to the whole text, and the check starts again.
        const std::vector<TDocRange> coded = WidenToWords(Doc_, hadSelection ? fragment : std::vector<TDocRange>{area});
        for (const TDocRange& r : coded) {
          TFormatFontParams params;
          // Has to come before Language is set, or it would wipe the choice.
          ClearCharFormat(params.Format);
          params.Format.Language = language;
          params.Range = &r;
          Doc_.ExecuteOperation(ocFormatFont, &params);
        }
        // With the selection gone, the new check starts at the caret and wraps round the whole
        // text, even if only a selection was given the language.
        Doc_.ClearSelection(1);
        Doc_.PlaceCaret(caret, 4);
        // The nested call resets Counts_, so the earlier figures are saved and their changes added
        // to its result.
        const TSpellcheckRunCounts first = Counts_;
        TSpellcheckRunCounts again = CheckInteractively(false);
        again.Changes += first.Changes;
        return again;
      }
    } else {
      // The caret returns to where the user left it only on completion; after a cancel the
      // selection stays at the word in question.
      Doc_.ClearSelection(1);
      Doc_.PlaceCaret(caret, 4);
      CaretServices().ScrollCaretIntoView(Doc_, ScrollCentred);
      AnsiString text = Format("Spellchecking complete.\r%d change(s) made.", std::to_string(Counts_.Changes));
      if (Counts_.NoLanguageWords > 0)
        text +=
            "\r\rCaution! All text fragments with no specific language coding have been skipped over by the "
            "spellchecker.\rIf you wish Quorvell to check over such uncoded fragments of text, please select them "
            "first, then apply the appropriate language coding to them.\rLaunch spellchecking again.";
      ShowOptionalMessage(text, mkInformation, omSpellcheckComplete);
    }
  }
  CaretServices().ScrollCaretIntoView(Doc_, 0);
  ShellServices().RequestUIUpdate();
  return Counts_;
}

// Offers to check the headers and footers and walks through them by switching the document's
// edited container. startedIn is the container that was being edited when the run began, or null
// if it began in the body.
void TSpellcheckRun::CheckHeadersFooters(TField* startedIn) {
  const bool fromHeaderFooter = startedIn != nullptr;
  const char* question =
      fromHeaderFooter ? "Quorvell has finished checking the active header/footer. Would you like to spellcheck the "
                         "other headers/footers of this document now?"
                       : "Quorvell has finished checking the body of this document. Would you like to spellcheck its "
                         "headers and footers now?";
  if (ShowOptionalMessage(question, mkConfirmation, fromHeaderFooter ? omOtherHeadersFooters : omHeadersFootersOfDocument) !=
      mrYes)
    return;
  IHeaderFooterServices& services = HeaderFooterServices();
  if (!fromHeaderFooter) {
    Doc_.ClearSelection(1);
    // The command is run from the start of the main text; the test below then finds out whether it
    // really opened a header or footer.
    Doc_.SetCaret(Doc_.StoryStart(stMain), 0, 0, 0);
    services.RunCommand(Doc_, cmdHeaderAndFooter);
  }
  if (Doc_.EditedHeaderFooter != nullptr) {
    // Shared by headers and footers, so a container is checked at most once and a walk that leads
    // round in a circle still ends.
    std::vector<const TField*> seen;
    for (const bool header : {true, false}) {
      if (Counts_.Aborted) break;
      // Each kind from the first page's container on, one container after the other until the
      // next one is none or one already checked.
      TField* first = services.ContainerOnPage(Doc_, 0, header);
      if (first == nullptr) continue;
      if (Doc_.EditedHeaderFooter != first) EditHeaderFooterOfPage(Doc_, first, 0);
      while (!Counts_.Aborted && Doc_.EditedHeaderFooter != nullptr &&
             std::find(seen.begin(), seen.end(), Doc_.EditedHeaderFooter) == seen.end()) {
        seen.push_back(Doc_.EditedHeaderFooter);
        // The starting container was covered by the main pass or left out by the user's choice. It
        // is still marked as seen and stepped past, so the walk reaches those after it.
        if (Doc_.EditedHeaderFooter != startedIn) {
          TDocRange range;
          Doc_.GetFieldRange(*Doc_.EditedHeaderFooter, range);
          WarnedLanguages_.clear();
          for (const TDocRange& r : WidenToWords(Doc_, {range})) {
            if (Counts_.Aborted) break;
            CheckRange(r);
          }
        }
        services.RunCommand(Doc_, cmdShowNextHeader);
      }
    }
  }
  // The same command that opened the header/footer closes it again, but only if this method opened
  // it; a user who began in a header or footer stays in that mode.
  if (!fromHeaderFooter && Doc_.EditedHeaderFooter != nullptr) services.RunCommand(Doc_, cmdHeaderAndFooter);
}

// Entry point for both uses. Replace mode needs a selection and returns zero counts without one;
// it asks nothing and applies text directly. Any other mode runs the interactive check and ignores
// text.
TSpellcheckRunCounts CheckDocument(TSpellcheckManager& manager, TDoc& doc, int mode, const AnsiString& text) {
  TSpellcheckRun run(manager, doc);
  if (mode == scmReplaceWord) {
    if (!doc.HasSelection()) return {};
    run.ReplaceSelection(text);
    TSpellcheckRunCounts counts;
    counts.Changes = 1;
    return counts;
  }
  return run.CheckInteractively();
}
