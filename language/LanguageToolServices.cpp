/*
 * Calls from the document model are passed on to the program's spellcheck manager or to its
 * background checker, which hold the state; the class declares no fields of its own. The exception
 * is the as-you-type switch, handled here as one bit of the manager's flags: SetAsYouTypeSuspended
 * writes it, and CheckSpellingSpan reads it before any work. Span checks end in
 * CheckParagraphSpelling, which also serves callers that have their own manager reference.
 */
#include "language/LanguageToolServices.h"

#include <algorithm>

#include "document/Document.h"
#include "document/Paragraph.h"
#include "language/BackgroundSpellcheck.h"
#include "language/Spellcheck.h"

std::int32_t TLanguageToolServices::SpellcheckGeneration() { return GetSpellcheckManager().Generation; }

bool TLanguageToolServices::SpellcheckerRejects(const AnsiString& word, std::int32_t language) {
  TSpellchecker* sc = GetSpellcheckManager().GetSpellchecker(language, true);
  // A language without a spellchecker and an empty word both count as not rejected, as does any
  // result other than SpellMisspelt.
  return sc && !word.empty() && sc->CheckWord(word, language, true, nullptr) == SpellMisspelt;
}

bool TLanguageToolServices::CheckSpellingSpan(TDoc& doc, std::int32_t par, std::int32_t from, std::int32_t to) {
  // While a message box is shown painting draws the marks there are and checks nothing.
  if ((GetSpellcheckManager().ManagerFlags & mfAsYouTypeSuspended) != 0) return false;
  return CheckParagraphSpelling(GetSpellcheckManager(), doc, par, from, to);
}

bool TLanguageToolServices::BackgroundSpellcheckRunning() { return GetSpellcheckManager().Background().Running(); }

void TLanguageToolServices::CheckPendingWord(TDoc& doc, bool repaint) {
  GetSpellcheckManager().Background().CheckPendingWord(doc, repaint);
}

void TLanguageToolServices::RestartBackgroundSpellcheck(TDoc& doc) { GetSpellcheckManager().Background().Restart(doc); }

void TLanguageToolServices::BackgroundSpellcheckTick(TDoc& doc) { GetSpellcheckManager().Background().Tick(doc); }

bool TLanguageToolServices::GoToNextSpellingProblem(TDoc& doc) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  if (!manager.Background().GoToNextProblem(doc)) return false;
  // Must follow the move, because the result is read from WordAtCaret; an empty word range there
  // gives false even though a problem was found.
  manager.UpdateWordAtCaret(&doc);
  return manager.WordAtCaret.WordRange.Length > 0;
}

std::uint8_t TLanguageToolServices::BackgroundSpellState(TDoc& doc) {
  return GetSpellcheckManager().Background().State(doc);
}
bool TLanguageToolServices::SpellMarksShown(TDoc& doc) { return GetSpellcheckManager().Background().ShowsMarks(doc); }

void TLanguageToolServices::SetAsYouTypeSuspended(bool suspended) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  // Only this bit changes; the complement is an int, hence the cast back to a byte.
  if (suspended)
    manager.ManagerFlags |= mfAsYouTypeSuspended;
  else
    manager.ManagerFlags &= static_cast<std::uint8_t>(~mfAsYouTypeSuspended);
}

bool TLanguageToolServices::AsYouTypeSuspended() {
  return (GetSpellcheckManager().ManagerFlags & mfAsYouTypeSuspended) != 0;
}

// Does not look at the suspension flag, so direct callers check even while it is set.
bool CheckParagraphSpelling(TSpellcheckManager& manager, TDoc& doc, std::int32_t par, std::int32_t from,
                            std::int32_t to) {
  return manager.Background().CheckParagraphSpan(doc, par, from, to);
}

TLanguageToolServices& LanguageToolServices() {
  // Built on the first call; later calls return the same object.
  static TLanguageToolServices services;
  return services;
}
