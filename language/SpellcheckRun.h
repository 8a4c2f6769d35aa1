// The interactive spellcheck of a document (F7, Tools > Spelling): every unknown or doubled
// word of the selection or of the text from the caret on (wrapping to the start) is selected
// and shown in the spellcheck dialog, which changes, ignores or adds it; and the replacement of
// the word at the caret by a suggestion of the spelling menu. The changes of one run are one
// undo step; the status bar shows the run's progress by paragraphs.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Positions.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TField;
class TSpellcheckManager;
class TSpellchecker;

// Answers of the spellcheck dialog.
inline constexpr int SpellDlgIgnore = 0;
inline constexpr int SpellDlgChange = 1;
inline constexpr int SpellDlgCancel = 3;

// Modes of CheckDocument.
inline constexpr int scmInteractive = 0;
inline constexpr int scmReplaceWord = 5;

// The undo name of a spellcheck change.
inline constexpr std::uint8_t unSpellcheck = 39;

// The window that asks about one word; the dialogs register theirs at start-up. Without one
// every run is cancelled at its first word.
class ISpellcheckDialog {
 public:
  virtual ~ISpellcheckDialog() = default;
  // word: the document word (or doubled phrase); replacement: in the first suggestion (or the
  // single word of a doubled phrase), out what the user chose. limited: the run is limited to
  // the word at the caret.
  virtual int ShowSpellcheckDialog(TSpellchecker& /*spellchecker*/, const AnsiString& /*word*/,
                                   const std::vector<AnsiString>& /*suggestions*/, bool /*doubled*/,
                                   bool /*limited*/, AnsiString& /*replacement*/) {
    return SpellDlgCancel;
  }
  // The language chooser ("Language"): true with a language chosen.
  virtual bool ChooseLanguage(std::int32_t& /*language*/) { return false; }
};
inline platform::TServiceSlot<ISpellcheckDialog> SpellcheckDialogSlot{"spellcheck dialog", platform::PlainService};
inline ISpellcheckDialog& SpellcheckDialog() { return SpellcheckDialogSlot.Get(); }

struct TSpellcheckRunCounts {
  std::int32_t Changes = 0;
  std::int32_t WordsChecked = 0;
  std::int32_t NoLanguageWords = 0;
  bool Aborted = false;
};

// The ranges to check: each widened to whole words, overlapping or touching ones merged, and
// empty ones dropped when there are several.
std::vector<TDocRange> WidenToWords(TDoc& doc, std::vector<TDocRange> ranges);

class TSpellcheckRun {
 public:
  TSpellcheckRun(TSpellcheckManager& manager, TDoc& doc);
  // Mode 0. limited: only the word at the caret (no remainder, no completion message).
  TSpellcheckRunCounts CheckInteractively(bool limited = false);
  // Mode 5: the selection replaced by the text as one spellcheck change.
  void ReplaceSelection(const AnsiString& text);

 private:
  void CheckRange(TDocRange range);
  // After the body: the headers, then the footers, each container once, walked with the
  // header/footer commands (the one the run started in is not checked again).
  void CheckHeadersFooters(TField* startedIn);
  // Replaces [par, from..to) by text; adjusts the end of the range being checked.
  void ReplaceWord(std::int32_t par, std::int32_t from, std::int32_t to, const AnsiString& text);
  void SelectWord(std::int32_t par, std::int32_t from, std::int32_t to);
  // The replaced text takes a font in the character set of its language when its font has
  // another one (one step with the replacement).
  void ConvertToLanguageCharset(TDocPosition start, std::int32_t length);
  // The status bar's "Spellchecking ..." display: one step per paragraph passed, never beyond
  // the paragraphs counted at the start.
  void StepProgress();

  TSpellcheckManager& Manager_;
  TDoc& Doc_;
  TSpellcheckRunCounts Counts_;
  bool Limited_ = false;
  TDocRange* Current_ = nullptr;
  std::int32_t FirstUndo_ = -1;
  std::vector<std::int32_t> WarnedLanguages_;
  std::int32_t ProgressTotal_ = 0;
  std::int32_t ProgressDone_ = 0;
};

// CheckDocument(document, mode, text): mode 0 the interactive check, mode 5 the selection
// replaced by the text.
TSpellcheckRunCounts CheckDocument(TSpellcheckManager& manager, TDoc& doc, int mode, const AnsiString& text = {});

// "Change All": the pair joins the spellchecker's list for this run (the word's ligatures
// written out first for English and French), so that later occurrences are changed without
// asking.
void AddChangeAllPair(TSpellchecker& spellchecker, const AnsiString& word, const AnsiString& replacement);
// The change-all pairs of every loaded spellchecker are forgotten (at the end of a run).
void ClearChangeAllLists(TSpellcheckManager& manager);
