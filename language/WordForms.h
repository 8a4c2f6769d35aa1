// The seam to the word forms of a language (inflections: "write", "writes", "wrote"), which
// the word-completion part will supply. Until it registers, a word has no forms but itself.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class IWordForms {
 public:
  virtual ~IWordForms() = default;
  // The forms of the word in the language, the word itself included (only the word here).
  virtual void FormsOf(const AnsiString& word, std::int32_t /*language*/, std::vector<AnsiString>& forms) {
    forms.assign(1, word);
  }
};

inline platform::TServiceSlot<IWordForms> WordFormsSlot{"word forms", platform::PlainService};
