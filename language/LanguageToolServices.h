// The language tools' answers to the document model (document/LanguageServices.h): the
// spellcheck manager's generation and whether a language's spellchecker rejects a word. The
// program registers it at start-up: LanguageServicesSlot.Register(&LanguageToolServices()).
#pragma once

#include "document/LanguageServices.h"

class TLanguageToolServices : public ILanguageServices {
 public:
  std::int32_t SpellcheckGeneration() override;
  bool SpellcheckerRejects(const AnsiString& word, std::int32_t language) override;
};

TLanguageToolServices& LanguageToolServices();
