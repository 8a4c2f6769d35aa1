// Manual hyphenation of the selection: line by line, each word that layout could break at
// the end of a line is put to the user (through the caller's question), and the chosen break
// goes into the text as an optional hyphen in place of the word's former ones.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Core.h"

class TDoc;
struct THyphenationOptionsParams;

struct THyphenationQuestion {
  AnsiString Word;  // as hyphenated (optional hyphens left out)
  std::int32_t Language = 0;
  // Breaks may go after LeadCount + 1 .. length - TailCount characters: the rest of the word
  // would not fit on the line, or leaves too short a part.
  std::int32_t LeadCount = 1;
  std::int32_t TailCount = 2;
  std::int32_t OptionalHyphens = 0;  // already in the word
};

// False cancels the whole run; otherwise position is the break (characters before the
// hyphen) or -1 for none.
using TAskHyphenation = std::function<bool(const THyphenationQuestion& question, std::int32_t& position)>;

struct THyphenationRunResult {
  bool Cancelled = false;
  std::int32_t Skipped = 0;  // paragraphs marked "do not hyphenate"
};

// Sets the options, then walks the selection's ranges (a caret alone stands for its whole
// story). The options and every change of the run are one undoable step; a cancel keeps what
// was done before it in that step. Without a cancel the completion message is shown.
THyphenationRunResult HyphenateSelection(TDoc& doc, const THyphenationOptionsParams& options,
                                         const TAskHyphenation& ask);

// The completion message for the number of skipped paragraphs.
AnsiString HyphenationCompleteText(std::int32_t skipped);
