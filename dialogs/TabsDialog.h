// The Tabs dialog, which edits one tab table (a private copy of a shared one) and the
// document's default tab width, and the Tab position dialog, which asks for one position.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <functional>

#include "foundation/TabTables.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"

// What the Tabs dialog edits; the tabs operation takes the same two values.
struct TTabsSettings {
  std::int32_t DefaultTabWidth = 720;  // twips
  std::int32_t TabTable = -1;          // shared table index in the tab manager, -1 none
};

class TEditTabsForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TEditTabsForm(QWidget* parent, const TTabsSettings& settings, TTabManager& manager, bool noDefaultTab);

  // Asks for a position (the Tab position dialog unless replaced): NotSet opens empty; on OK
  // the stop at the chosen position.
  std::function<bool(std::int32_t& tab)> AskPosition;

  TTabsSettings Settings;
  TTabTable Table;  // the private copy

  QListWidget* TabStopLstBx;
  QLabel* DefTabStopLbl;
  TUpDownEdit* DefTabStopUpDnEdt;
  std::array<QRadioButton*, 5> AlignRadBtns;   // left, center, right, decimal, bar
  std::array<QRadioButton*, 4> LeaderRadBtns;  // none, dots, hyphens, underline
  QPushButton* AddTabStopBtn;
  QPushButton* EditTabStopBtn;
  QPushButton* DelTabStopBtn;

  // Selects the entry (clamped to the list); the buttons follow.
  void SelectEntry(int index);
  void AddStop();
  void ModifyStop();
  void DeleteStop();

  void DlgButtonsClick(QObject* sender) override;

 private:
  void FillList(std::int32_t selectPosition);
  void ShowSelectedStop();
  void RadioClicked();

  TTabManager& manager_;
  bool noDefaultTab_;
  bool showing_ = false;
};

// The Tabs dialog: on OK settings gets the default tab width (unchanged when its edit is
// hidden) and the shared index of the edited table (-1 for an empty one). selectIndex, unless
// NotSet, is the entry selected at opening.
bool RunTabsDialog(QWidget* parent, TTabsSettings& settings, TTabManager& manager, std::int32_t selectIndex,
                   bool noDefaultTab);

// The Tab position dialog: tab NotSet opens it empty, else with the stop's position; on OK
// tab becomes a left stop without leader at the position typed.
bool AskTabPosition(QWidget* parent, std::int32_t& tab);

// The position edit of both dialogs: the user unit, 15 to 31680 twips.
void SetUpTabPositionEdit(TValidationEdit& edit);
