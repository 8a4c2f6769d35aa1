// Checking as you type: every open document is checked in small slices from the main window's
// timer, by the line painter for lines that come into view, and for the word just typed. The
// result is kept per paragraph (checked span and marks, stamped with the manager's generation)
// and per document as a background state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "document/Document.h"
#include "language/WordRanges.h"

class TSpellcheckManager;

// Background states of a document.
inline constexpr std::uint8_t bsIdle = 1;       // never changed since it was opened
inline constexpr std::uint8_t bsCorrect = 2;    // checked, nothing found
inline constexpr std::uint8_t bsUnchecked = 3;  // checked; some text has no language or no spellchecker
inline constexpr std::uint8_t bsMisspelt = 4;   // checked; misspellings found
inline constexpr std::uint8_t bsChecking = 5;

// Modes of CheckRange.
inline constexpr int chkSlice = 1;
inline constexpr int chkRange = 2;
inline constexpr int chkFindUnknown = 3;
inline constexpr int chkFindNoChecker = 4;

// A slice checks this many characters, and slices follow each other within one tick until
// SliceTimeMs have passed; the fast skip passes over at most FastSkipParagraphs.
inline constexpr std::int32_t SliceCharacters = 32;
inline constexpr std::uint32_t SliceTimeMs = 9;
inline constexpr std::int32_t FastSkipParagraphs = 1025;
inline constexpr std::uint32_t PendingWordTimeoutMs = 5000;

struct TDocSpellState {
  std::uint8_t State = bsIdle;
  std::int32_t NextPar = 0;
  std::int32_t NextOffset = 0;
  bool MisspellingsSeen = false;
  bool UncheckedTextSeen = false;
  bool RepaintPending = false;
  bool Running = false;
  bool CheckingPendingWord = false;
  // The pending word as last seen by the timer and when it was first seen so.
  TDoc::TPendingSpellWord SeenPending;
  std::uint32_t PendingTime = 0;
};

class TBackgroundSpellcheck {
 public:
  explicit TBackgroundSpellcheck(TSpellcheckManager& manager);

  // Milliseconds; the tick count unless a test sets its own clock.
  std::function<std::uint32_t()> Clock;
  // Only the dispatcher's open documents are checked; tests check their own documents.
  bool AnyDocument = false;
  // Counters of the last call, for the status bar and tests.
  std::int32_t SlicesRun = 0;
  std::int32_t ParagraphsSkipped = 0;

  TDocSpellState& StateOf(TDoc& doc);
  std::uint8_t State(TDoc& doc) { return StateOf(doc).State; }
  void Forget(const TDoc* doc) { States_.erase(doc); }

  // After a change: checking starts again from the top.
  void Restart(TDoc& doc);
  // After a change of lexicons: every document that is not idle starts again.
  void RestartAll();
  void RepaintAll();
  // One timer tick for the active document.
  void Tick(TDoc& doc);
  // One tick's worth of slices (at least one, until SliceTimeMs have passed or the end).
  void CheckSlices(TDoc& doc);
  // Checks the words of the range (modes above); mode 1 and 2 mark them; modes 3 and 4 stop at
  // the first problem (true) and select it. A context given goes on from what it learnt about
  // the paragraphs (the text unchanged since).
  bool CheckRange(TDoc& doc, const TDocRange& range, int mode, TWordRangeContext* context = nullptr);
  // The characters from..to of a paragraph (words the span cuts whole), as painting asks.
  bool CheckParagraphSpan(TDoc& doc, std::int32_t par, std::int32_t from, std::int32_t to);
  // The word waiting as it is typed is checked now.
  void CheckPendingWord(TDoc& doc, bool repaint);
  // The next unknown word (or word without spellchecker) after the caret, wrapping to the
  // start, is selected; false when there is none.
  bool GoToNextProblem(TDoc& doc);
  bool ShowsMarks(TDoc& doc);
  bool Running() const { return RunningCount_ > 0; }

 private:
  bool IsCheckedDoc(TDoc& doc);
  void Repaint(TDoc& doc, const TDocRange* range);

  TSpellcheckManager& Manager_;
  std::map<const TDoc*, TDocSpellState> States_;
  int RunningCount_ = 0;
  // Counters of the range being checked.
  std::int32_t MarksMade_ = 0;
  bool MissingLanguage_ = false;
};
