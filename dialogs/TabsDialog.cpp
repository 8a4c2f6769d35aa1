/*
 * Lets the user edit one tab table and the default tab width, and asks for single positions. The
 * list and the radio buttons work directly on the form's private Table, where row i of the list is
 * entry i of the table. FillList rebuilds the rows after a change of positions, and
 * ShowSelectedStop brings the radio buttons in line with the selected row. Nothing reaches the
 * shared tab manager until OK, when the table is added there and its index goes into Settings,
 * which RunTabsDialog copies back to the caller.
 */
#include "dialogs/TabsDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "foundation/StrUtils.h"
#include "foundation/Units.h"
#include "foundation/ui/QtText.h"

namespace {

inline constexpr int TabsHelpContext = 11000;

class TEditTabStopForm : public TStdDlgForm {
 public:
  TEditTabStopForm(QWidget* parent, std::int32_t tab) : TStdDlgForm(parent, 220, 80) {
    setWindowTitle(QStringLiteral("Tab position"));
    auto* label = new QLabel(QStringLiteral("&Tab position:"), this);
    label->setGeometry(8, 12, 100, 20);
    Edit = new TUpDownEdit(this);
    Edit->setGeometry(110, 10, 80, 22);
    label->setBuddy(Edit);
    SetUpTabPositionEdit(*Edit);
    if (tab == NotSet)
      Edit->SetEmpty(true);
    else
      Edit->SetValue(TwipsToUserUnits(TabPosition(tab)));
  }
  // The base handler runs first, so that mrNone set here has the last word and keeps the dialog
  // open on an empty or invalid position.
  void DlgButtonsClick(QObject* sender) override {
    TStdDlgForm::DlgButtonsClick(sender);
    if (sender != Buttons()->Buttons[0]) return;
    if (Edit->text().trimmed().isEmpty() || !Edit->IsValid()) {
      Edit->ShowInvalidMessage();
      SetModalResult(mrNone);
    }
  }
  TUpDownEdit* Edit;
};

}  // namespace

void SetUpTabPositionEdit(TValidationEdit& edit) {
  edit.SetTailString(GetUnitSuffix());
  edit.SetMin(TwipsToUserUnits(MinTabPosition));
  edit.SetMax(TwipsToUserUnits(TabLimit));
  // Converting the minimum to user units can round it down to a value that is less than
  // MinTabPosition in twips. The lower limit then goes up by one, so that the lowest accepted
  // entry still converts back to a legal stop.
  if (UserUnitsToTwips(edit.Min()) < MinTabPosition) edit.SetMin(edit.Min() + 1);
}

// tab is written on OK alone, so a cancel leaves the caller's value as it was. The result has lost
// the old alignment and leader; ModifyStop takes those from the stop it replaces.
bool AskTabPosition(QWidget* parent, std::int32_t& tab) {
  TEditTabStopForm form(parent, tab);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  tab = MakeTabStop(UserUnitsToTwips(form.Edit->Value()), tkLeft, 0);
  return true;
}

TEditTabsForm::TEditTabsForm(QWidget* parent, const TTabsSettings& settings, TTabManager& manager, bool noDefaultTab)
    : TStdDlgForm(parent, 370, 247), Settings(settings), manager_(manager), noDefaultTab_(noDefaultTab) {
  setWindowTitle(QStringLiteral("Tabs"));
  // An index without a shared table gives null, and the dialog then starts with the table as
  // constructed.
  if (const TTabTable* shared = manager.Table(settings.TabTable)) Table.Assign(*shared);
  AskPosition = [this](std::int32_t& tab) { return AskTabPosition(this, tab); };

  auto* listLabel = new QLabel(QStringLiteral("&Tab positions:"), this);
  listLabel->setGeometry(8, 8, 120, 18);
  TabStopLstBx = new QListWidget(this);
  TabStopLstBx->setGeometry(8, 28, 120, 160);
  listLabel->setBuddy(TabStopLstBx);
  DefTabStopLbl = new QLabel(QStringLiteral("Default tab &positions:"), this);
  DefTabStopLbl->setGeometry(140, 8, 140, 18);
  DefTabStopUpDnEdt = new TUpDownEdit(this);
  DefTabStopUpDnEdt->setGeometry(284, 6, 60, 22);
  DefTabStopLbl->setBuddy(DefTabStopUpDnEdt);
  SetUpTabPositionEdit(*DefTabStopUpDnEdt);
  DefTabStopUpDnEdt->SetValue(TwipsToUserUnits(settings.DefaultTabWidth));
  // The edit is created even when it stays hidden, because FillList formats the positions in the
  // list with it.
  DefTabStopLbl->setVisible(!noDefaultTab);
  DefTabStopUpDnEdt->setVisible(!noDefaultTab);

  // Creates the buttons in caption order and stores them from out onward. The place in the array
  // serves as the alignment or leader number elsewhere, so the captions must keep that order.
  auto group = [this](const char* title, int top, int height, std::initializer_list<const char*> captions, QRadioButton** out) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    box->setGeometry(140, top, 222, height);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(0);
    for (const char* caption : captions) {
      auto* button = new QRadioButton(QString::fromUtf8(caption), box);
      layout->addWidget(button);
      // clicked comes from the user and not from setChecked, so ShowSelectedStop can set the
      // buttons without changing the table.
      connect(button, &QRadioButton::clicked, this, [this] { RadioClicked(); });
      *out++ = button;
    }
  };
  group("Alignment", 36, 100, {"&left", "&center", "&right", "d&ecimal", "&bar"}, AlignRadBtns.data());
  group("Leader", 138, 84, {"&1 none", "&2 ..........", "&3 ----------", "&4 _____"}, LeaderRadBtns.data());

  AddTabStopBtn = new QPushButton(QStringLiteral("&Add..."), this);
  EditTabStopBtn = new QPushButton(QStringLiteral("&Modify..."), this);
  DelTabStopBtn = new QPushButton(QStringLiteral("&Delete"), this);
  AddTabStopBtn->setGeometry(8, 192, 60, 22);
  EditTabStopBtn->setGeometry(70, 192, 60, 22);
  DelTabStopBtn->setGeometry(8, 216, 60, 22);
  connect(AddTabStopBtn, &QPushButton::clicked, this, [this] { AddStop(); });
  connect(EditTabStopBtn, &QPushButton::clicked, this, [this] { ModifyStop(); });
  connect(DelTabStopBtn, &QPushButton::clicked, this, [this] { DeleteStop(); });
  connect(TabStopLstBx, &QListWidget::itemDoubleClicked, this, [this] { ModifyStop(); });
  connect(TabStopLstBx, &QListWidget::currentRowChanged, this, [this] { ShowSelectedStop(); });
  FillList(NotSet);
}

// Selects the stop at selectPosition, or the first one when it is NotSet or not found. With stops
// at 720, 1440 and 2160, FillList(1440) selects row 1 and FillList(NotSet) row 0. Signals are
// blocked while the list is only partly filled, so ShowSelectedStop is called by hand at the end.
void TEditTabsForm::FillList(std::int32_t selectPosition) {
  TabStopLstBx->blockSignals(true);
  TabStopLstBx->clear();
  int select = Table.IsEmpty() ? -1 : 0;
  for (int i = 0; i < Table.Count(); ++i) {
    TabStopLstBx->addItem(AnsiToQ(DefTabStopUpDnEdt->FormatValue(TwipsToUserUnits(TabPosition(Table[i])))));
    if (selectPosition != NotSet && TabPosition(Table[i]) == selectPosition) select = i;
  }
  TabStopLstBx->setCurrentRow(select);
  TabStopLstBx->blockSignals(false);
  ShowSelectedStop();
}

void TEditTabsForm::SelectEntry(int index) {
  // With no entries the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (Table.IsEmpty()) return;
  TabStopLstBx->setCurrentRow(std::clamp(index, 0, Table.Count() - 1));
}

void TEditTabsForm::ShowSelectedStop() {
  showing_ = true;
  const int row = TabStopLstBx->currentRow();
  const bool has = row >= 0 && row < Table.Count();
  auto set = [](QRadioButton* button, bool enabled, bool checked) {
    button->setEnabled(enabled);
    // An auto-exclusive group refuses to uncheck its checked button. Exclusivity is lifted for the
    // moment so that the whole group can be blank, as for a bar stop's leader or an empty list.
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(true);
  };
  const TTabStop stop = has ? Table[row] : 0;
  const bool bar = has && TabKind(stop) == tkBar;
  // A kind beyond tkBar is shown as bar.
  for (int kind = 0; kind < 5; ++kind) set(AlignRadBtns[kind], has, has && std::min(TabKind(stop), tkBar) == kind);
  for (int leader = 0; leader < 4; ++leader) set(LeaderRadBtns[leader], has && !bar, has && !bar && TabLeader(stop) == leader);
  EditTabStopBtn->setEnabled(has);
  DelTabStopBtn->setEnabled(has);
  showing_ = false;
}

void TEditTabsForm::RadioClicked() {
  if (showing_) return;
  const int row = TabStopLstBx->currentRow();
  if (row < 0 || row >= Table.Count()) return;
  const TTabStop old = Table[row];
  int leader = TabLeader(old);
  // A bar stop shows no leader, so its stored one is kept instead of being read from the blank
  // buttons. A decimal stop with leader 1 that is switched to bar and then to left still has
  // leader 1.
  if (TabKind(old) != tkBar)
    for (int i = 0; i < 4; ++i)
      if (LeaderRadBtns[i]->isChecked()) leader = i;
  int kind = tkBar;
  for (int i = 0; i < 4; ++i)
    if (AlignRadBtns[i]->isChecked()) kind = i;
  // The position does not change, so the table stays sorted and the list needs no refill.
  Table.Tabs[row] = MakeTabStop(TabPosition(old), kind, leader);
  ShowSelectedStop();
}

void TEditTabsForm::AddStop() {
  if (Table.Count() >= MaxTabs) {
    ShowInformation(FormatPatternText("The Number of Tab Positions in a Tab Table cannot exceed %d.", {AnsiString(std::to_string(MaxTabs))}));
    return;
  }
  std::int32_t tab = NotSet;
  if (!AskPosition(tab)) return;
  const std::int32_t position = TabPosition(tab);
  // A position that is already taken adds nothing: the existing stop keeps its alignment and
  // leader and is just selected.
  if (!Table.HasTabAt(position)) {
    Table.AddTab(MakeTabStop(position, tkLeft, 0));
    Table.Sort();
  }
  FillList(position);
}

void TEditTabsForm::ModifyStop() {
  const int row = TabStopLstBx->currentRow();
  if (row < 0 || row >= Table.Count()) return;
  const TTabStop old = Table[row];
  std::int32_t tab = old;
  if (!AskPosition(tab)) return;
  const std::int32_t position = TabPosition(tab);
  // The old stop goes first, so that confirming its own position does not count as a duplicate.
  // Moving it onto another stop merges the two: with stops at 720 and 1440, changing 720 to 1440
  // leaves the one at 1440 with its own alignment and leader.
  Table.Tabs.erase(Table.Tabs.begin() + row);
  if (!Table.HasTabAt(position)) {
    Table.AddTab(MakeTabStop(position, TabKind(old), TabLeader(old)));
    Table.Sort();
  }
  FillList(position);
}

void TEditTabsForm::DeleteStop() {
  const int row = TabStopLstBx->currentRow();
  if (row < 0 || row >= Table.Count()) return;
  Table.Tabs.erase(Table.Tabs.begin() + row);
  FillList(NotSet);
}

void TEditTabsForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (sender != Buttons()->Buttons[0]) return;
  // The width is checked before the table is added, so a rejected entry leaves the shared manager
  // untouched. With the edit hidden, Settings keeps the width it was opened with.
  if (!noDefaultTab_) {
    if (DefTabStopUpDnEdt->text().trimmed().isEmpty() || !DefTabStopUpDnEdt->IsValid()) {
      DefTabStopUpDnEdt->ShowInvalidMessage();
      SetModalResult(mrNone);
      return;
    }
    Settings.DefaultTabWidth = UserUnitsToTwips(DefTabStopUpDnEdt->Value());
  }
  Settings.TabTable = manager_.AddTable(Table);
}

bool RunTabsDialog(QWidget* parent, TTabsSettings& settings, TTabManager& manager, std::int32_t selectIndex,
                   bool noDefaultTab) {
  TEditTabsForm form(parent, settings, manager, noDefaultTab);
  form.SetHelpContext(TabsHelpContext);
  if (selectIndex != NotSet) form.SelectEntry(selectIndex);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  settings = form.Settings;
  return true;
}
