#include "shell/ui/DocPopupServices.h"

#include "document/Document.h"
#include "language/Spellcheck.h"
#include "language/WordCompletion.h"

std::vector<AnsiString> TDocPopupServices::WordCompletions(TDoc& doc, std::int32_t& wordStart) {
  TCompletionResult result;
  CompleteWord(GetSpellcheckManager(), doc, CurrentCompletionSettings(), result);
  if (!result.Words.empty()) wordStart = result.SpanStart.Offset;
  return result.Words;
}

void TDocPopupServices::CompletionAccepted(TDoc& /*doc*/, const AnsiString& /*word*/) {
  // The accepted word is learnt when checking as you type finds it typed correctly.
}

TDocPopupServices& DocPopupServices() {
  static TDocPopupServices services;
  return services;
}
