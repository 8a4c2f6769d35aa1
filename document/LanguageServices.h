// What the document model asks of the language tools (spellchecking, hyphenation, word
// rules). The language tools register their implementation at start-up; until then the plain
// services answer: generation 0, the apostrophe and elision rules below.
#pragma once

#include <array>
#include <cstdint>
#include "platform/ServiceSlot.h"

#include "platform/Core.h"

class TDoc;

class ILanguageServices {
 public:
  virtual ~ILanguageServices() = default;

  // The spellcheck manager's generation: changes whenever spellcheckers or dictionaries
  // change; a paragraph's spelling marks belong to the generation stored with them.
  virtual std::int32_t SpellcheckGeneration() { return 0; }
  // 39, 96, 145 and 146; 180 when the language's code page maps it to the same character as
  // the system code page.
  virtual bool IsApostropheChar(std::uint8_t c, std::int32_t language);
  // The characters IsApostropheChar may accept in some language: any other is no apostrophe
  // in any, and callers in a hurry need not ask.
  static constexpr bool MayBeApostrophe(std::uint8_t c) {
    return c == 39 || c == 96 || c == 145 || c == 146 || c == 180;
  }
  // The primary language (low 10 bits) is French (12) or Italian (16).
  virtual bool IsElisionLanguage(std::int32_t language);

  // ---- words (the plain services have no spellchecker: a word is its own key)
  // The normal form the language's spellchecker compares words by; empty for an empty word.
  virtual AnsiString GetWordKey(const AnsiString& word, std::int32_t /*language*/) { return word; }
  // The language has a spellchecker and it does not know the word.
  virtual bool SpellcheckerRejects(const AnsiString& /*word*/, std::int32_t /*language*/) { return false; }
  // Apostrophe characters become the apostrophe (39); English and Dutch words of more than two
  // letters lose a trailing apostrophe and, with possessives, a possessive or contraction
  // ending ('s, 'd, 'm, 'll, 're, 've).
  virtual void StripWordEndings(AnsiString& word, std::int32_t language, bool possessives);
  // The text starts with a number (digits, or with acceptRoman an upper-case Roman numeral)
  // followed by further characters.
  virtual bool SplitLeadingNumber(const AnsiString& text, bool acceptRoman, AnsiString& number, bool& isRoman,
                                  AnsiString& rest);
  // The word is in the AutoCorrect exceptions of the language (words after which no capital
  // letter is needed, such as abbreviations).
  virtual bool IsAutocorrectException(const AnsiString& /*word*/, std::int32_t /*language*/) { return false; }

  // ---- spelling marks of the lines being painted
  // The spellcheck manager is checking documents in the background (painting then leaves the
  // checking to it).
  virtual bool BackgroundSpellcheckRunning() { return false; }
  // Checks the words of the paragraph's characters from..to (words cut by the span whole) as
  // checking as you type does, stores their misspelling marks and widens the checked span;
  // true when the marks changed. The plain services check nothing.
  virtual bool CheckSpellingSpan(TDoc& /*doc*/, std::int32_t /*par*/, std::int32_t /*from*/, std::int32_t /*to*/) {
    return false;
  }
  // Checks the word waiting as you type (marks it, clears its pending state); the plain
  // services check nothing.
  virtual void CheckPendingWord(TDoc& /*doc*/, bool /*repaint*/) {}

  // ---- checking as you type in the background
  // After a change of the document: its background check starts again from the top (an idle
  // document, never changed since it was opened, starts checking).
  virtual void RestartBackgroundSpellcheck(TDoc& /*doc*/) {}
  // One tick of the main window's spellchecking timer for the active document.
  virtual void BackgroundSpellcheckTick(TDoc& /*doc*/) {}
  // Moves to the next spelling problem of the document after the caret (wrapping to the
  // start) and selects it; false when there is none.
  virtual bool GoToNextSpellingProblem(TDoc& /*doc*/) { return false; }
  // Spelling marks are drawn in the document (not while it is idle, unchanged since it was
  // opened).
  virtual bool SpellMarksShown(TDoc& /*doc*/) { return true; }
  // The document's background spell state for the status bar: 1 waiting for a change, 2
  // complete without misspellings, 3 complete with text of no known language or without a
  // spellchecker, 4 complete with misspellings, 5 checking.
  virtual std::uint8_t BackgroundSpellState(TDoc& /*doc*/) { return 3; }
  // While the central message box is shown checking as you type is suspended: nothing is
  // checked, the marks stay drawn.
  virtual void SetAsYouTypeSuspended(bool /*suspended*/) {}
  virtual bool AsYouTypeSuspended() { return false; }
};

// The registered services, or the plain ones.
inline platform::TServiceSlot<ILanguageServices> LanguageServicesSlot{
    "language services", platform::PlainService};
inline ILanguageServices& LanguageServices() { return LanguageServicesSlot.Get(); }

// What smart spacing reads of a language's AutoCorrect options: the separator sets (a non-zero
// entry c: no space belongs after c (SepL) or before c (SepR); entries 0..31 are the paragraph
// text's special codes), the quotation-mark style 0..3 and the spacing switches.
struct TSpacingOptions {
  std::array<std::uint8_t, 256> SepL{};
  std::array<std::uint8_t, 256> SepR{};
  std::uint8_t Quotes = 0;
  bool TwoSentSpcs = true;
  bool NonbrSpcs = true;
};

// The built-in options of a language (primary language 7: German quotes; 12: French quotes
// and the French sets, unless the user's default language is French (Canada)).
TSpacingOptions DefaultSpacingOptions(std::int32_t language);

// The AutoCorrect options register their per-language answer; until then the built-in
// options answer.
class ISpacingOptionsSource {
 public:
  virtual ~ISpacingOptionsSource() = default;
  virtual TSpacingOptions SpacingOptions(std::int32_t language) { return DefaultSpacingOptions(language); }
};

inline platform::TServiceSlot<ISpacingOptionsSource> SpacingOptionsSlot{"spacing options", platform::PlainService};
inline ISpacingOptionsSource& SpacingOptionsSource() { return SpacingOptionsSlot.Get(); }
