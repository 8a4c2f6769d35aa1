// AutoCorrect a whole document: the AutoCorrect rules walk the selected paragraphs, or the text
// from the caret's paragraph to the end and then from the start up to it, two passes a
// paragraph. Every correction is made as its own operation, shown selected and put to the user
// through the run's host (the question popup in the program), who accepts or rejects it, or
// answers for all corrections of that kind or for the rest of the run. Rejected corrections
// are undone at once; the accepted ones are undone together by one Undo after the run.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TAutocorrectManager;
struct TAutocorrectAt_Report;

// The popup's answers (its buttons' tags).
enum TAutocorrectAnswer : std::uint8_t {
  acaNone = 0,
  acaAccept = 1,
  acaAcceptAll = 2,
  acaAutoCorrectAll = 3,
  acaReject = 4,
  acaRejectAll = 5,
  acaCancel = 6,  // also when the popup is closed
};

// What the run asks of the program around it. The plain host asks nothing: every change is
// accepted as with AutoCorrect All, no progress or message is shown.
class IAutocorrectRunHost {
 public:
  virtual ~IAutocorrectRunHost() = default;
  // The other windows are disabled for the run's time and enabled again at its end (the popup
  // is hidden then).
  virtual void BeginRun() {}
  virtual void EndRun() {}
  // The question about the change just made in doc (the last operation of its history). Busy:
  // only Cancel can be pressed and pending input is let through once; acaNone when it was not.
  virtual std::uint8_t Ask(TDoc& /*doc*/, const WideString& /*description*/, const WideString& /*word*/,
                           std::int32_t /*language*/, bool busy) {
    return busy ? acaNone : acaAutoCorrectAll;
  }
  // The status bar's progress.
  virtual void StartProgress(const AnsiString& /*text*/, std::int32_t /*total*/) {}
  virtual void StepProgress(std::int32_t /*done*/) {}
  virtual void EndProgress(bool /*showFull*/) {}
  // The display of formatting marks (the run shows them while it asks).
  virtual bool FormattingMarksShown() { return true; }
  virtual void ToggleFormattingMarks() {}
  // The caret's line brought into the middle of the view.
  virtual void CentreCaret(TDoc& doc);
  // "AutoCorrect complete.\r%d change(s) made."
  virtual void ShowCompleted(std::int32_t /*changes*/);
};
inline platform::TServiceSlot<IAutocorrectRunHost> AutocorrectRunHostSlot{"AutoCorrect run host",
                                                                          platform::PlainService};
inline IAutocorrectRunHost& AutocorrectRunHost() { return AutocorrectRunHostSlot.Get(); }

struct TAutocorrectRunResult {
  std::int32_t Changes = 0;
  bool Cancelled = false;
  std::int32_t Paragraphs = 0;  // processed
};

// The paragraph ranges a run walks, as pairs of first and last paragraph, in walking order.
std::vector<std::pair<std::int32_t, std::int32_t>> AutocorrectRunRanges(const TDoc& doc);

// The command body of AutoCorrect (command 850) on doc, with the host registered for the
// questions. autoCorrectAll: no questions from the start.
TAutocorrectRunResult AutoCorrectDocument(TDoc& doc, TAutocorrectManager& manager, bool autoCorrectAll = false);
// A run is going on (the engine's options stay as they are meanwhile).
bool AutocorrectRunInProgress();

// The text the popup shows for a change of the rule, from the engine's report and the
// language's options.
WideString AutocorrectChangeDescription(int rule, const TAutocorrectAt_Report& report, TAutocorrectManager& manager,
                                        std::int32_t language);
// The names of the language-specific flags of a row of the options (empty beyond its count).
std::vector<AnsiString> AutocorrectLangFlagNames(std::int32_t row);
