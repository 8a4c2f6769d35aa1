// The AutoCorrect windows: the question popup of AutoCorrect Document (with the run's host that
// disables the other windows and shows the progress in the status bar), the AutoCorrect
// Options dialog of one language, the Smart Space Management rules and the check list of a
// language's own options.
#pragma once

#include <QPointer>

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/OptionsProgram.h"
#include "foundation/ui/Forms.h"
#include "language/AutocorrectDocument.h"
#include "language/AutocorrectOptions.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class QGroupBox;
class QProgressBar;
class QMainWindow;

namespace dialogs {

// The question popup (non-modal): the change shown in the document blinks between its
// corrected and its original form until a button is pressed.
class TAutocorrectForm : public TFormEx {
  Q_OBJECT
 public:
  explicit TAutocorrectForm(QWidget* parent = nullptr);

  QLabel* Correct2Lbl;
  QToolButton* AddExceptSpdBtn;
  QToolButton* OptSpdBtn;
  QPushButton* AcceptBtn;
  QPushButton* AcceptAllBtn;
  QPushButton* AutoCorrAllBtn;
  QPushButton* RejectBtn;
  QPushButton* RejectAllBtn;
  QPushButton* CancelBtn;

  // Shows the question about the last change of doc (nullptr: nothing to blink).
  void ShowQuestion(TDoc* doc, std::int32_t language, const WideString& word, bool busy, const WideString& description);
  void HideQuestion();
  // One step of the blinking (timer 8, every 200 ms): at 6 the change is undone, at 0 redone.
  void BlinkTick();
  bool BlinkState() const { return blinkState_; }
  std::uint8_t Answer = 0;
  std::int32_t Language = 0;
  WideString Word;
  bool Busy = false;
  QTimer* BlinkTimer;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void AddException();
  TDoc* doc_ = nullptr;
  int blinkCounter_ = 0;
  bool blinkState_ = false;
};

// Asks the question and waits for the answer (busy: lets pending input through once).
std::uint8_t AskAutocorrectQuestion(TDoc* doc, const WideString& description, const WideString& word,
                                    std::int32_t language, bool busy);
// The popup, made on first use (nullptr until then).
TAutocorrectForm* AutocorrectPopup();
void FreeAutocorrectPopup();

// What the program registers in AutocorrectRunHostSlot.
IAutocorrectRunHost& AutocorrectRunWindows();

class TAutocorrectOptionsForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TAutocorrectOptionsForm(QWidget* parent, TAutocorrectManager& manager, std::int32_t language);

  QCheckBox* AsYouTypeChkBx;
  QCheckBox* InitCapsChkBx;
  QCheckBox* CapSentChkBx;
  QPushButton* CapSentExceptBtn;
  QCheckBox* CapsLockChkBx;
  QCheckBox* RmvSpacesChkBx;
  QPushButton* RulesBtn;
  QCheckBox* RplcQuotesChkBx;
  QRadioButton* SmartQuotesRadBtn;
  QRadioButton* FrQuotesRadBtn;
  QRadioButton* GerQuotesRadBtn;
  QRadioButton* GerGuillQuotesRadBtn;
  QCheckBox* FmtUrlChkBx;
  QCheckBox* OrdinalChkBx;
  QPushButton* OrdinalBtn;
  QPushButton* C;
  QCheckBox* FractChkBx;
  QPushButton* D;
  QCheckBox* NumberingChkBx;
  QGroupBox* RplcGrpBx;
  QCheckBox* RplcChkBx;
  QLineEdit* RplcEdt;
  QLineEdit* WithEdt;
  QToolButton* CharMapSpdBtn;
  QListWidget* RplcLstBx;
  QPushButton* AddBtn;
  QPushButton* RplcBtn;
  QPushButton* DelBtn;
  QPushButton* RestoreBtn;
  QCheckBox* SplchkChkBx;
  QPushButton* MoreOptBtn;

  TAutocorrectLangOptions& Edited() { return options_; }
  void UpdateControls();
  void DlgButtonsClick(QObject* sender) override;

  void AddPair();
  void ReplacePair();
  void DeletePair();
  void RestoreDefaultPairs();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillList();
  void ControlChange(QObject* sender);
  void ListClick();
  void EditList(QPushButton* button);
  AnsiString ReplaceText() const;
  AnsiString WithLine() const;
  TAutocorrectLangOptions& options_;
  TAutocorrectLangOptions kept_;
  TAutocorrectOptions keptSwitches_;
  bool loaded_ = false;
  bool syncingFromList_ = false;
  bool searchByReplacement_ = false;
};

// The options dialog of the language; with replaceText, the text stands in the Replace box.
// True on OK.
bool ShowAutocorrectOptions(TAutocorrectManager& manager, std::int32_t languageId,
                            const std::optional<AnsiString>& replaceText = std::nullopt, QWidget* parent = nullptr);

class TAutocorrectRulesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TAutocorrectRulesForm(QWidget* parent, TAutocorrectLangOptions& options);
  QLineEdit* RightAdjEdt;
  QToolButton* RightAdjSpdBtn;
  QLineEdit* LeftAdjEdt;
  QToolButton* LeftAdjSpdBtn;
  QCheckBox* TwoSpacesChkBx;
  QCheckBox* NonbrSpcsChkBx;
  void DlgButtonsClick(QObject* sender) override;
  // A character chosen for the edit: appended (after a space) when missing, then selected.
  void AddCharacter(QLineEdit* edit, char16_t character);

 private:
  void ChooseCharacter(QLineEdit* edit);
  TAutocorrectLangOptions& options_;
};

// The characters that smart spacing may be told to space: every character a separator set
// may hold above the control codes, with 14 and 15 for the em and en dash.
bool IsConfigurableSeparator(int code);
bool ShowSmartSpaceRules(TAutocorrectLangOptions& options, QWidget* parent = nullptr);

class TLangSpecificFlagsForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TLangSpecificFlagsForm(QWidget* parent);
  QListWidget* ChkLstBx;
};

bool ChooseLangSpecificFlags(const AnsiString& caption, std::int32_t row, std::int32_t languageId, std::int32_t& flags,
                             QWidget* parent = nullptr);

}  // namespace dialogs
