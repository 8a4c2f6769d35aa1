// "Add Word To Dictionary": in which capitalisation a word containing capitals goes into a user
// dictionary (all lower case, capitalised, or all upper case), each choice showing the forms it
// allows; and the language tools' seams that the program's dialogs answer (this choice, and
// the dictionary editor on the string-list editor).
#pragma once

#include "foundation/ui/Forms.h"
#include "language/LanguageSeams.h"
#include "language/WordCase.h"

class QLabel;
class QRadioButton;

class TAdjustWordCaseFrm : public TStdDlgForm {
  Q_OBJECT
 public:
  TAdjustWordCaseFrm(QWidget* parent, const TWordCaseForms& forms);
  QRadioButton* RadBtn1;
  QRadioButton* RadBtn2;
  QRadioButton* RadBtn3;
  QLabel* L1;
  QLabel* L2;
  QLabel* L3;
  // 1, 2 or 3: the choice checked.
  int Choice() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Asks for the case of the word when it has capitals; false when the user cancelled.
bool ChooseWordCase(QWidget* parent, AnsiString& word, std::int32_t language);

// The seams answered by the dialogs; what they do not answer goes to the seams registered
// before them.
class TDialogLanguageSeams : public ILanguageToolSeams {
 public:
  explicit TDialogLanguageSeams(ILanguageToolSeams* next) : next_(next) {}
  bool ChooseWordCase(TSpellchecker& spellchecker, AnsiString& word) override;
  bool EditStringList(std::vector<AnsiString>& words, std::int32_t language, const AnsiString& label,
                      const AnsiString& title) override;
  std::vector<AnsiString> AutocorrectExceptions(std::int32_t language) override;
  std::vector<std::pair<AnsiString, std::int32_t>> AutocorrectReplacementKeys(std::int32_t language) override;
  bool AcceptUnaccentedCapitals(std::int32_t language) override;

 private:
  ILanguageToolSeams* next_;
  ILanguageToolSeams plain_;
  ILanguageToolSeams& Next() { return next_ != nullptr ? *next_ : plain_; }
};

// The dialogs' seams registered for the scope's life.
class TDialogLanguageSeamsScope {
 public:
  TDialogLanguageSeamsScope();
  TDialogLanguageSeamsScope(const TDialogLanguageSeamsScope&) = delete;
  TDialogLanguageSeamsScope& operator=(const TDialogLanguageSeamsScope&) = delete;

 private:
  TDialogLanguageSeams seams_;
  platform::TScopedService<ILanguageToolSeams> scope_;
};
