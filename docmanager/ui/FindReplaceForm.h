// The one floating Find / Replace window of the program: the Find and Replace pages over one
// panel with the two text boxes and their histories, the special-code menus, the options, the
// format rows (More layout) and the scope line; its buttons run the search commands
// (docmanager/SearchCommands.h) on the active document. TFindReplacePart is the program part
// the main window reaches it through, and browsing by found item uses it too.
#pragma once

#include <memory>

#include "docmanager/SearchCommands.h"
#include "foundation/ui/Forms.h"
#include "platform/ServiceSlot.h"
#include "shell/BrowseServices.h"
#include "shell/ui/ProgramParts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabBar;
class QToolButton;
class QWidget;
class TComboBoxW;

class TFindReplaceForm : public TFloatingNonModalForm, public ISearchHost {
  Q_OBJECT
 public:
  explicit TFindReplaceForm(QWidget* parent = nullptr);
  ~TFindReplaceForm() override;

  void ShowFindReplace(int page);
  void Repeat(int what);
  void UpdateLayout(bool resize);
  void PageControlChange(int page);
  // A browsing search: the Find Next of the form in the given direction for this call.
  void FindNextOnce(bool backward);
  // The option byte set from outside (the check boxes and the direction follow).
  void SetOptions(std::uint8_t options);

  // ISearchHost
  WideString FindText() override;
  WideString ReplaceText() override;
  std::uint8_t Options() override { return options_; }
  TFindFormat FindCondition() override;
  TFindFormat ReplaceCondition() override;
  bool CheckFindText(bool silent) override;
  void AddToHistory(int box, const WideString& text) override;
  int ScopeChoice() override;
  bool Visible() override { return isVisible(); }
  void SetVisible(bool visible) override { setVisible(visible); }
  void UpdateScopeLabel() override;
  void ShowPage(int page) override { ShowFindReplace(page); }
  bool Silent() override;
  bool CancelRequested() override;

  // The special-code menu of a box (0 Find, 1 Replace), rebuilt at every opening.
  QMenu* SpecialCodeMenu(int box);

  std::uint8_t Page = 0;
  std::uint8_t More = 0;
  TFindFormat FindFormat;
  TFindFormat ReplaceFormat;
  TSearchCommands Commands{*this};

  QTabBar* PageControl;
  TComboBoxW* TextToFindCmbBx;
  TComboBoxW* TextToRplcByCmbBx;
  QLabel* RplcLbl;
  QToolButton* AddSymbToFindSpdBtn;
  QToolButton* AddSymbToRplcSpdBtn;
  QCheckBox* FindFmtChkBx;
  QCheckBox* RplcFmtChkBx;
  QWidget* FindFmtPanel;
  QWidget* RplcFmtPanel;
  QToolButton* FindFmtButtons[4] = {};
  QToolButton* RplcFmtButtons[4] = {};
  QPushButton* FindNextBtn;
  QPushButton* FindAllBtn;
  QPushButton* ReplaceBtn;
  QPushButton* ReplaceAllBtn;
  QToolButton* MoreLessSpdBtn;
  QPushButton* CloseBtn;
  QGroupBox* OptPanel;
  QCheckBox* WholeWordsChkBx;
  QCheckBox* CaseSensChkBx;
  QComboBox* DirectionCmbBx;
  QLabel* SearchScopeLbl;
  QLabel* SearchScopeLbl2;
  QRadioButton* SelRadBtn;
  QRadioButton* WholeDocRadBtn;

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TDoc* ActiveDocument() const;
  void OptionChanged();
  void FormatBoxClicked(int row);
  // Row 0 Find, 1 Replace; button 0 font, 1 language, 2 paragraph, 3 style.
  void EditFormat(int row, int button);
  void UpdateFormatHints();
  void LoadHistories();
  void TabsToCodes(TComboBoxW& box);
  void Run(int action);

  std::uint8_t options_ = 0;
  bool layoutDone_ = true;
  bool shownOnce_ = false;
  QMenu* codeMenu_ = nullptr;
};

// The program part: the form made at start-up and freed at shut-down, registered for browsing
// by found item while it lives.
class TFindReplacePart : public IFindReplaceForm, public IFindBrowseServices {
 public:
  TFindReplacePart();
  ~TFindReplacePart() override;
  void ShowFindReplace(int page) override { form_->ShowFindReplace(page); }
  void Repeat(int what) override { form_->Repeat(what); }
  // IFindBrowseServices
  void ShowFindPage() override;
  bool HasSearchItem() override { return form_->CheckFindText(true); }
  bool SearchUpwards() override { return (form_->Options() & soBackward) != 0; }
  void SetSearchUpwards(bool upwards) override;
  void SearchOnce() override;
  TFindReplaceForm& Form() { return *form_; }

 private:
  std::unique_ptr<TFindReplaceForm> form_;
  std::unique_ptr<platform::TScopedService<IFindBrowseServices>> browsing_;
};

std::unique_ptr<IFindReplaceForm> MakeFindReplacePart();
