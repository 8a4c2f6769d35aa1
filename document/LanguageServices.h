// What the document model asks of the language tools (spellchecking, hyphenation, word
// rules). The language tools register their implementation at start-up; until then the plain
// services answer: generation 0, the apostrophe and elision rules below.
#pragma once

#include <cstdint>
#include "platform/ServiceSlot.h"

class ILanguageServices {
 public:
  virtual ~ILanguageServices() = default;

  // The spellcheck manager's generation: changes whenever spellcheckers or dictionaries
  // change; a paragraph's spelling marks belong to the generation stored with them.
  virtual std::int32_t SpellcheckGeneration() { return 0; }
  // 39, 96, 145 and 146; 180 when the language's code page maps it to the same character as
  // the system code page.
  virtual bool IsApostropheChar(std::uint8_t c, std::int32_t language);
  // The primary language (low 10 bits) is French (12) or Italian (16).
  virtual bool IsElisionLanguage(std::int32_t language);
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<ILanguageServices> LanguageServicesSlot{
    "language services", platform::PlainService};
inline ILanguageServices& LanguageServices() { return LanguageServicesSlot.Get(); }
