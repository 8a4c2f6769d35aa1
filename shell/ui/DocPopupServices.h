// The program's answers to the document window's typing popups: the word-completion list from
// the spellcheck manager's completions; the clip-name list from the clip library (none until
// the clip library is part of the program).
#pragma once

#include "view/KeyInput.h"

class TDocPopupServices : public view::ITypingPopupServices {
 public:
  std::vector<AnsiString> WordCompletions(TDoc& doc, std::int32_t& wordStart) override;
  void CompletionAccepted(TDoc& doc, const AnsiString& word) override;
};

TDocPopupServices& DocPopupServices();
