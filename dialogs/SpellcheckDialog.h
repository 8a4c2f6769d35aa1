// The spellcheck dialog: the unknown (or doubled) word of the document, the suggested
// replacement and the suggestions, Change, Change All, Ignore, Ignore All, adding the word or
// the replacement to a user dictionary chosen from the list, and editing that dictionary.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <vector>

#include "foundation/ui/Forms.h"
#include "language/SpellcheckRun.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDoc;

class TSpellcheckForm : public TFormEx {
  Q_OBJECT
 public:
  explicit TSpellcheckForm(QWidget* parent);

  QLabel* MisspeltWordLbl;
  QLineEdit* MisspeltWordEdt;
  QLineEdit* RplcWithEdt;
  QListWidget* SuggestLstBx;
  QPushButton* ChangeBtn;
  QPushButton* ChangeAllBtn;
  QPushButton* IgnoreBtn;
  QPushButton* IgnoreAllBtn;
  QPushButton* AddToLexBtn;
  QPushButton* AddReplacementToLexBtn;
  QComboBox* LexCmbBx;
  QPushButton* EditLexBtn;
  QPushButton* CancelBtn;

  // Fills the form for one word (see ISpellcheckDialog).
  void Prepare(TSpellchecker& spellchecker, const AnsiString& word, const std::vector<AnsiString>& suggestions,
               bool doubled, bool limited, const AnsiString& replacement);
  // 0 ignore, 1 change, 3 cancel, after the form closed.
  int Result() const { return result_; }
  AnsiString Replacement() const;
  // The button with the tag was clicked.
  void ButtonClick(int tag);

 private:
  void UpdateHints();
  void FillLexicons();
  bool EnsureUserDictionary();
  void Finish(int result);

  TSpellchecker* spellchecker_ = nullptr;
  AnsiString word_;
  bool limited_ = false;
  int result_ = SpellDlgCancel;
  int codePage_ = 0;  // of the spellchecker's language; 0: the program's own
  // The words in the edits and the list are in the code page of the spellchecker's language.
  QString FromLanguage(const AnsiString& text) const;
  AnsiString ToLanguage(const QString& text) const;
};

// While the spellcheck dialog is open its button hints come slower and stay longer: the pause
// before a hint is three times the standard 500 ms, the pause from one hint to the next three
// times 50 ms, and a hint stays four times the standard 2.5 s. The hints of the form's buttons
// go through it for its life.
class TSlowHints : public QObject {
 public:
  static constexpr int Pause = 3 * 500;
  static constexpr int ShortPause = 3 * 50;
  static constexpr int HidePause = 4 * 2500;
  explicit TSlowHints(QWidget* form);
  ~TSlowHints() override;
  // How much longer the pointer must rest before the hint shows.
  static int DelayLeft(bool hintShown, qint64 restedMs);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show();
  std::vector<QPointer<QWidget>> watched_;
  QTimer timer_;
  QElapsedTimer rest_;
  QPointer<QWidget> pending_;
  QPoint globalPos_;
};

// The dialog as the spellcheck run asks for it: one form, made on first use and kept.
class TSpellcheckDialogService : public ISpellcheckDialog {
 public:
  int ShowSpellcheckDialog(TSpellchecker& spellchecker, const AnsiString& word,
                           const std::vector<AnsiString>& suggestions, bool doubled, bool limited,
                           AnsiString& replacement) override;
  bool ChooseLanguage(std::int32_t& language) override;
  TSpellcheckForm* Form() const { return form_; }

 private:
  // Kept from its first use; gone with the window that owns it.
  QPointer<TSpellcheckForm> form_;
};

// The Spellcheck command: the word being typed checked first, then the interactive check of
// the selection or of the document from the caret on.
void RunSpellcheck(TDoc& doc);
// The word at the caret (selected by the caller) replaced by a suggestion, one undo step.
void ReplaceWordWithSuggestion(TDoc& doc, const AnsiString& suggestion);
// The spellcheck dialog on the word at the caret alone (the spelling menu's "Spellcheck
// Dialog..."): the word selected and checked, the caret back at its start; when the dialog
// asked for the whole document (Change All), the whole document is checked next.
void SpellcheckWordAtCaret(TDoc& doc, const TDocRange& word);
