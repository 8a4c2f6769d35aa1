// The Overused Words tool: a window on top of the documents with three pages. " Repetitions "
// finds the next or previous word or phrase repeated within a few words (inflected forms and
// homophones when asked), " Frequencies " lists every word and phrase of the active document
// with its count, and "Overlong Sentences" finds sentences with too many words. The custom
// lists of the language (inflected forms, homophones, pairs to ignore, unwanted words) are
// edited from the pages.
#pragma once

#include <functional>
#include <vector>

#include "foundation/ui/Forms.h"
#include "language/WordFrequencyList.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TDoc;

class TOverusedWordsForm : public TFloatingNonModalForm {
  Q_OBJECT
 public:
  explicit TOverusedWordsForm(QWidget* parent = nullptr);

  QTabWidget* PgCtrl;
  QWidget* TooCloseTabSheet;
  QWidget* StatsTabSheet;
  QWidget* SentTabSheet;
  QCheckBox* InflectChkBx;
  QPushButton* InflectBtn;
  QCheckBox* HomophoneChkBx;
  QPushButton* HomophoneBtn;
  QSpinBox* MinDistUpDnEdt;
  QPushButton* PrevBtn;
  QPushButton* NextBtn;
  QPushButton* IgnoreBtn;
  QPushButton* IgnoredBtn;
  QToolButton* SortAZBtn;
  QToolButton* Sort90Btn;
  QToolButton* UnwantedToTopBtn;
  QToolButton* InflectedBtn;
  QToolButton* NumeralsBtn;
  QToolButton* PhrasesBtn;
  QListWidget* WordLstBx;
  QWidget* AbortedPanel;
  QPushButton* ResumeBtn;
  QPushButton* PrevOccBtn;
  QPushButton* NextOccBtn;
  QPushButton* SelectAllOccBtn;
  QPushButton* UnwantedBtn;
  QPushButton* AddUnwantedBtn;
  QPushButton* RemoveUnwantedBtn;
  QSpinBox* SentSizeEdt;
  QPushButton* SentPrevBtn;
  QPushButton* SentNextBtn;
  QPushButton* CloseBtn;

  // The document the tool works on (the active document unless set).
  std::function<TDoc*()> DocumentOf;
  // Called at every cancel check of the retrieval, before Esc is looked at.
  std::function<void()> OnRetrievalStep;

  // Check boxes, buttons and number boxes from the settings.
  void UpdateControls();
  void UpdateButtons();
  // Page 0 repetitions, 1 overlong sentences.
  void FindRepetition(bool next);
  void FindOverlongSentence(bool next);
  void AlwaysIgnore();
  // Tag 0 pairs to ignore, 1 inflected forms, 2 homophones.
  void EditCustomList(int tag);
  void RefreshFrequencies(bool resortOnly);
  void Resume();
  void GoToOccurrence(bool next);
  void SelectAllOccurrences();
  void EditUnwantedWords();
  void AddOrRemoveUnwanted(bool add);
  void SendToClipboard();

  bool PairShown() const;
  bool Aborted() const { return aborted_; }
  const std::vector<TFrequencyItem>& Items() const { return items_; }
  std::int32_t ToolLanguage();
  // The text the last search left on the status bar.
  AnsiString LastStatusText;

 protected:
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TDoc* Doc() const;
  void StoreOptions();
  void ShowItems(const AnsiString& keep);
  const TFrequencyItem* SelectedItem() const;
  void ShowStatus(const AnsiString& text);
  std::vector<TFrequencyItem> items_;
  TDoc* snapshotDoc_ = nullptr;
  std::int32_t snapshotOperation_ = 0;
  std::int32_t snapshotRedo_ = 0;
  TFrequencyOptions snapshotOptions_{};
  std::int32_t analysedLanguage_ = 9;
  bool aborted_ = false;
  bool escapePressed_ = false;
  bool retrieving_ = false;
  bool updating_ = false;
};

// The one tool window, created on first use and kept to the end of the program.
TOverusedWordsForm& OverusedWordsForm();
void ShowOverusedWordsForm();
void FreeOverusedWordsForm();
