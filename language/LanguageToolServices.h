// The language tools' answers to the document model (document/LanguageServices.h): the
// spellcheck manager's generation, whether a language's spellchecker rejects a word, and the
// check of a paragraph's span that painting asks for when a line is not checked yet. The
// program registers it at start-up through the process root in LanguageServicesSlot.
#pragma once

#include "document/LanguageServices.h"

class TLanguageToolServices : public ILanguageServices {
 public:
  std::int32_t SpellcheckGeneration() override;
  bool SpellcheckerRejects(const AnsiString& word, std::int32_t language) override;
  bool CheckSpellingSpan(TDoc& doc, std::int32_t par, std::int32_t from, std::int32_t to) override;
  // AutoCorrect's capitalisation exceptions (language/AutocorrectEngine.cpp).
  bool IsAutocorrectException(const AnsiString& word, std::int32_t language) override;
  bool BackgroundSpellcheckRunning() override;
  void CheckPendingWord(TDoc& doc, bool repaint) override;
  void RestartBackgroundSpellcheck(TDoc& doc) override;
  void BackgroundSpellcheckTick(TDoc& doc) override;
  bool GoToNextSpellingProblem(TDoc& doc) override;
  std::uint8_t BackgroundSpellState(TDoc& doc) override;
  bool SpellMarksShown(TDoc& doc) override;
  void SetAsYouTypeSuspended(bool suspended) override;
  bool AsYouTypeSuspended() override;
};

class TSpellcheckManager;

// The words of the paragraph's characters from..to (a word the span cuts is taken whole),
// checked with the manager's spellcheckers: a word its language's spellchecker rejects gets a
// misspelling mark, a word in a language without spellchecker the mark of that; the
// paragraph's checked span takes in the words. True when the paragraph's marks changed.
bool CheckParagraphSpelling(TSpellcheckManager& manager, TDoc& doc, std::int32_t par, std::int32_t from,
                            std::int32_t to);

TLanguageToolServices& LanguageToolServices();
