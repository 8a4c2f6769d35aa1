/*
 * Lets the user edit which commands stand on the user toolbars, working on a copy of the settings.
 * The left list offers the commands of a category that the chosen toolbar lacks, the right one
 * shows that toolbar's commands; buttons and drags change the command list in Working, after which
 * the boxes are filled again from it. Apply copies Working to the toolbar manager and reads it
 * back, while Saved keeps the opening state so that Cancel can restore it after an Apply. Ready
 * holds back the combo and tab handlers while code sets those controls.
 */
#include "shell/ui/CustomizeToolbars.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>
#include <cmath>

#include "foundation/ui/QtText.h"
#include "shell/CommandManager.h"
#include "shell/MenuBinding.h"
#include "shell/ui/CommandListItem.h"
#include "shell/ui/ToolbarManager.h"
#include "docmanager/DocDisp.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

// Outlives the dialog: OK stores its toolbar here for the next one. The value may lie past the
// last user toolbar, so the constructor clamps it.
int lastToolbar = 0;

const char* const DragMime = "application/x-quorvell-toolbar-command";

struct TCategoryItem {
  const char* Name;
  std::uint8_t Number;
};
// Number is the combo row's data and the bit FillAvailable shifts to, except 8, which asks for
// categories 0 to 6 at once. Row and number differ there: All Commands is row 7.
constexpr TCategoryItem Categories[] = {{"File", 0},   {"Edit", 1},  {"View", 2},           {"Insert", 3},
                                        {"Format", 4}, {"Tools", 5}, {"Window and Help", 6}, {"All Commands", 8}};

QPushButton* Button(QWidget* parent, const QString& text, int x, int y, int w, int h, bool bold = false) {
  auto* b = new QPushButton(text, parent);
  b->setGeometry(x, y, w, h);
  // QDialog makes a focused auto-default button the default one; with that off, Enter keeps going
  // to the OK button.
  b->setAutoDefault(false);
  if (bold) {
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
  }
  return b;
}

// The row of the list whose object is value; -1 none.
int RowOf(const QListWidget& list, std::int64_t value) {
  // Gives the first match. Separators share one value, so callers that know the exact row set it
  // by number afterwards.
  for (int i = 0; i < list.count(); ++i)
    if (CommandListItemObject(list, i) == value) return i;
  return -1;
}

// The list box becomes items: in place when the count is the same, else refilled with the
// row of select (or the first) selected.
void SetItems(QListWidget& list, const std::vector<std::pair<AnsiString, TCommandId>>& items, TCommandId select,
              bool refillAlways = false) {
  const QSignalBlocker block(&list);
  // Equal counts keep the rows and rewrite their text and command, so the selection survives; a
  // select that is not in the list then changes nothing.
  if (!refillAlways && list.count() == static_cast<int>(items.size())) {
    for (int i = 0; i < list.count(); ++i) {
      list.item(i)->setText(AnsiToQ(items[static_cast<std::size_t>(i)].first));
      list.item(i)->setData(CommandItemRole, QVariant::fromValue<qlonglong>(items[static_cast<std::size_t>(i)].second));
    }
    if (select != NotSet && RowOf(list, select) >= 0) list.setCurrentRow(RowOf(list, select));
    list.viewport()->update();
    return;
  }
  list.clear();
  for (const auto& [text, command] : items) AddCommandListItem(list, text, command);
  int row = select != NotSet ? RowOf(list, select) : -1;
  // After a refill an unknown or unset command falls back to row 0; an empty list gets -1, no
  // selection.
  if (row < 0 && list.count() > 0) row = 0;
  list.setCurrentRow(row);
}

}  // namespace

void SetLastCustomizedToolbar(int index) { lastToolbar = index; }
int LastCustomizedToolbar() { return lastToolbar; }

TCustomizeToolbarForm::TCustomizeToolbarForm(QWidget* parent, TToolbarManager& manager)
    : TFormEx(parent), Working(&manager), Saved(&manager), manager_(manager) {
  setWindowTitle(QStringLiteral("Toolbars"));
  SetHelpContext(22000);
  setFixedSize(607, 309);
  CmdSetPgCtrl = new QTabBar(this);
  CmdSetPgCtrl->addTab(QStringLiteral("Main toolbars"));
  CmdSetPgCtrl->addTab(QStringLiteral("Alternative toolbars"));
  CmdSetPgCtrl->setGeometry(4, 5, 600, 22);
  auto* page = new QFrame(this);
  page->setFrameShape(QFrame::StyledPanel);
  page->setGeometry(4, 26, 600, 219);
  auto* panel = new QWidget(page);
  panel->setGeometry(2, 0, 595, 216);

  auto* available = new QGroupBox(QStringLiteral("Available commands"), panel);
  available->setGeometry(5, 5, 266, 204);
  auto* catLabel = new QLabel(QStringLiteral("C&ategories:"), available);
  catLabel->move(7, 24);
  CmdCatCmbBx = new QComboBox(available);
  CmdCatCmbBx->setGeometry(7, 40, 252, 24);
  catLabel->setBuddy(CmdCatCmbBx);
  AvailCmdLstBx = new QListWidget(available);
  AvailCmdLstBx->setObjectName(QStringLiteral("AvailCmdLstBx"));
  AvailCmdLstBx->setGeometry(7, 71, 252, 5 * CommandItemHeight + 4);
  MakeCommandList(*AvailCmdLstBx, manager_.Commands());
  AvailCmdLstBx->setFixedHeight(5 * CommandItemHeight + 2 * AvailCmdLstBx->frameWidth());

  AddCmdBtn = Button(panel, QStringLiteral(">>"), 276, 124, 21, 22, true);
  RmvCmdBtn = Button(panel, QStringLiteral("<<"), 276, 100, 21, 22, true);

  auto* installed = new QGroupBox(QStringLiteral("Installed commands"), panel);
  installed->setGeometry(301, 5, 289, 204);
  auto* panelLabel = new QLabel(QStringLiteral("&Toolbars:"), installed);
  panelLabel->move(17, 24);
  PanelCmbBx = new QComboBox(installed);
  PanelCmbBx->setGeometry(17, 40, 240, 24);
  panelLabel->setBuddy(PanelCmbBx);
  PanelCmdLstBx = new QListWidget(installed);
  PanelCmdLstBx->setObjectName(QStringLiteral("PanelCmdLstBx"));
  PanelCmdLstBx->setGeometry(17, 71, 240, 5 * CommandItemHeight + 4);
  MakeCommandList(*PanelCmdLstBx, manager_.Commands());
  PanelCmdLstBx->setFixedHeight(5 * CommandItemHeight + 2 * PanelCmdLstBx->frameWidth());
  // The mark is a child of the group box and not of the list, because at 244 pixels against the
  // list's 240 it reaches two pixels past each side.
  DragDestImg = new QLabel(installed);
  QPixmap mark(244, 6);
  mark.fill(Qt::transparent);
  {
    QPainter p(&mark);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(3, 3, 241, 3);
    p.drawLine(1, 0, 1, 6);
    p.drawLine(243, 0, 243, 6);
  }
  DragDestImg->setPixmap(mark);
  // The mark lies close to the pointer during a drag; letting mouse events through keeps the list
  // beneath it the target.
  DragDestImg->setAttribute(Qt::WA_TransparentForMouseEvents);
  DragDestImg->adjustSize();
  DragDestImg->hide();
  UpBtn = Button(installed, QString(QChar(0x2191)), 262, 92, 21, 22, true);
  DownBtn = Button(installed, QString(QChar(0x2193)), 262, 116, 21, 22, true);

  ShowHotKeyChkBx = new QCheckBox(QStringLiteral("Show &hot keys in toolbar hints"), this);
  ShowHotKeyChkBx->move(6, 252);
  DoubleCtrlChkBx = new QCheckBox(QStringLiteral("Double &Ctrl switches toolbars"), this);
  DoubleCtrlChkBx->move(6, 270);
  ApplyBtn = Button(this, QStringLiteral("A&pply"), 398, 255, 100, 22);
  ResetBtn = Button(this, QStringLiteral("&Restore Default"), 501, 255, 100, 22);
  OkBtn = Button(this, QStringLiteral("OK"), 398, 280, 100, 22);
  OkBtn->setDefault(true);
  CancelBtn = Button(this, QStringLiteral("Cancel"), 501, 280, 100, 22);

  // 1. The categories and the toolbar names.
  for (const TCategoryItem& c : Categories) CmdCatCmbBx->addItem(QString::fromLatin1(c.Name), c.Number);
  for (int i = 0; i < UserToolbarCount; ++i) PanelCmbBx->addItem(QString::fromLatin1(ToolbarDisplayName(i)));
  // 2. The copies.
  Working.Assign(manager_.Settings);
  Saved.Assign(manager_.Settings);
  // 3-4. The page, the toolbar the dialog opens on (a fixed toolbar's index: the last listed).
  ShowPage();
  Ready = true;
  PanelCmbBx->setCurrentIndex(std::clamp(lastToolbar, 0, UserToolbarCount - 1));
  // The signals are not connected yet, so the handler is called by hand. It returns at once unless
  // Ready is true, so Ready is set first.
  PanelCmbBxChange();
  ShowHotKeyChkBx->setChecked(Working.ShowHotKeys);
  DoubleCtrlChkBx->setChecked(Working.DblCtrl);

  connect(CmdSetPgCtrl, &QTabBar::currentChanged, this, [this] { CmdSetPgCtrlChange(); });
  connect(CmdCatCmbBx, &QComboBox::currentIndexChanged, this, [this] { CmdCatCmbBxChange(); });
  connect(PanelCmbBx, &QComboBox::currentIndexChanged, this, [this] { PanelCmbBxChange(); });
  connect(PanelCmdLstBx, &QListWidget::currentRowChanged, this, [this] { UpdateUpDown(); });
  connect(AddCmdBtn, &QPushButton::clicked, this, [this] { AddCmdBtnClick(); });
  connect(RmvCmdBtn, &QPushButton::clicked, this, [this] { RmvCmdBtnClick(); });
  connect(UpBtn, &QPushButton::clicked, this, [this] { UpBtnClick(); });
  connect(DownBtn, &QPushButton::clicked, this, [this] { DownBtnClick(); });
  connect(ApplyBtn, &QPushButton::clicked, this, [this] { Apply(); });
  connect(ResetBtn, &QPushButton::clicked, this, [this] { ResetBtnClick(); });
  connect(OkBtn, &QPushButton::clicked, this, [this] {
    OkClick();
    QDialog::done(mrOk);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  // The finished signal covers the Cancel button, Escape and the window's close box alike, so the
  // restore has this one entry.
  connect(this, &QDialog::finished, this, [this](int result) {
    if (result != mrOk) CancelClick();
  });

  // Mouse and drop events of an item view arrive at its viewport, so the filter and the accept
  // flag go there. The filter reads both viewports and is installed when both exist.
  for (QListWidget* list : {AvailCmdLstBx, PanelCmdLstBx}) {
    list->viewport()->installEventFilter(this);
    list->viewport()->setAcceptDrops(true);
  }
  // 5. The auto-scroll of a drag, on the main window's periodic tick.
  ticks_ = std::make_unique<TPeriodicCallback>([this] { AutoScrollTick(); });
}

void TCustomizeToolbarForm::AutoScrollTick() {
  if (dragSource_ == nullptr) return;
  const QPoint p = PanelCmdLstBx->viewport()->mapFromGlobal(QCursor::pos());
  if (p.x() >= 0 && p.x() < PanelCmdLstBx->viewport()->width()) AutoScrollDrag(p.y());
}

AnsiString TCustomizeToolbarForm::CommandCaption(TCommandId command) {
  if (command == ToolbarSeparator) return "Separator";
  return manager_.Commands().GetHint(command, false, true, false);
}

void TCustomizeToolbarForm::ShowPage() {
  {
    // The tab follows the manager here; without the block, setting it would lead back into
    // CmdSetPgCtrlChange.
    const QSignalBlocker block(CmdSetPgCtrl);
    CmdSetPgCtrl->setCurrentIndex(manager_.ShowsAlternativeSets() ? 1 : 0);
  }
  FillAvailable(NotSet);
  FillInstalled(NotSet);
}

void TCustomizeToolbarForm::FillAvailable(TCommandId select) {
  {
    const QSignalBlocker block(CmdCatCmbBx);
    CmdCatCmbBx->setCurrentIndex(CmdCatCmbBx->findData(Category));
  }
  std::vector<TCommandListItem> items;
  // The mask has one bit for each category: Tools, number 5, gives 1u << 5 = 0x20, and All
  // Commands sets bits 0 to 6 with 0x7F.
  manager_.Commands().FillCommandList(items, Category == 8 ? 0x7Fu : 1u << Category);
  if (Category == 8)
    std::stable_sort(items.begin(), items.end(),
                     [](const TCommandListItem& a, const TCommandListItem& b) { return a.Text < b.Text; });
  const TCommandList& installed = CurrentList();
  // The separator skips the test against the installed commands below, so it stays on offer and a
  // toolbar can hold several.
  std::vector<std::pair<AnsiString, TCommandId>> rows{{"Separator", ToolbarSeparator}};
  for (const TCommandListItem& item : items) {
    if (std::find(installed.begin(), installed.end(), item.Command) != installed.end()) continue;
    if (IsMenuPlaceholder(item.Command)) continue;
    rows.emplace_back(item.Text, item.Command);
  }
  SetItems(*AvailCmdLstBx, rows, select);
}

void TCustomizeToolbarForm::FillInstalled(TCommandId select) {
  {
    const QSignalBlocker block(PanelCmbBx);
    PanelCmbBx->setCurrentIndex(Toolbar);
  }
  std::vector<std::pair<AnsiString, TCommandId>> rows;
  for (const TCommandId command : CurrentList()) rows.emplace_back(CommandCaption(command), command);
  // In place only the texts and values change; the selection stays where it is.
  const bool refill = PanelCmdLstBx->count() != static_cast<int>(rows.size());
  SetItems(*PanelCmdLstBx, rows, refill ? select : NotSet, refill);
  RmvCmdBtn->setEnabled(PanelCmdLstBx->count() > 0);
  // SetItems blocks the list's signals, so currentRowChanged does not do this.
  UpdateUpDown();
}

void TCustomizeToolbarForm::UpdateUpDown() {
  const int row = PanelCmdLstBx->currentRow();
  UpBtn->setEnabled(row > 0);
  DownBtn->setEnabled(row >= 0 && row < PanelCmdLstBx->count() - 1);
}

void TCustomizeToolbarForm::AddCmdBtnClick() {
  const int row = AvailCmdLstBx->currentRow();
  if (row < 0) return;
  const TCommandId command = static_cast<TCommandId>(CommandListItemObject(*AvailCmdLstBx, row));
  TCommandList& list = CurrentList();
  // The new command goes before the selected installed row: with row 2 selected it becomes row 2
  // and the old one row 3. No selection gives 0.
  const int at = list.empty() ? 0 : std::max(0, PanelCmdLstBx->currentRow());
  list.insert(list.begin() + std::min<std::size_t>(static_cast<std::size_t>(at), list.size()), command);
  if (command != ToolbarSeparator) {
    // The added command is about to leave the box, so a neighbour is picked while the rows still
    // stand: the next one, or the one above after the last.
    const int next = row + 1 < AvailCmdLstBx->count() ? row + 1 : row - 1;
    FillAvailable(next >= 0 ? static_cast<TCommandId>(CommandListItemObject(*AvailCmdLstBx, next)) : NotSet);
  }
  PanelCmdLstBx->clear();
  FillInstalled(command);
  // FillInstalled selects by command and would stop at the first of several separators; the row
  // number is exact.
  PanelCmdLstBx->setCurrentRow(at);
  Dirty = true;
}

void TCustomizeToolbarForm::RmvCmdBtnClick() {
  const int row = PanelCmdLstBx->currentRow();
  TCommandList& list = CurrentList();
  if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return;
  const TCommandId command = list[static_cast<std::size_t>(row)];
  list.erase(list.begin() + row);
  FillAvailable(command);
  // The selection stays on the same row number, now the following command, or moves up at the end:
  // removing row 2 of 3 gives 1, and removing the sole row gives -1.
  const int next = row < static_cast<int>(list.size()) ? row : row - 1;
  FillInstalled(next >= 0 ? list[static_cast<std::size_t>(next)] : NotSet);
  if (next >= 0) PanelCmdLstBx->setCurrentRow(next);
  UpdateUpDown();
  Dirty = true;
}

void TCustomizeToolbarForm::UpBtnClick() {
  const int row = PanelCmdLstBx->currentRow();
  TCommandList& list = CurrentList();
  if (row <= 0 || static_cast<std::size_t>(row) >= list.size()) return;
  std::swap(list[static_cast<std::size_t>(row)], list[static_cast<std::size_t>(row - 1)]);
  // The count is unchanged, so the box is rewritten in place with the selection on the old row;
  // setting row - 1 makes it follow the command.
  FillInstalled(NotSet);
  PanelCmdLstBx->setCurrentRow(row - 1);
  Dirty = true;
}

void TCustomizeToolbarForm::DownBtnClick() {
  const int row = PanelCmdLstBx->currentRow();
  TCommandList& list = CurrentList();
  // Adding 1 to the row instead of taking 1 from size() matters for an empty list, where size() -
  // 1 would wrap round.
  if (row < 0 || static_cast<std::size_t>(row) + 1 >= list.size()) return;
  std::swap(list[static_cast<std::size_t>(row)], list[static_cast<std::size_t>(row + 1)]);
  FillInstalled(NotSet);
  PanelCmdLstBx->setCurrentRow(row + 1);
  Dirty = true;
}

void TCustomizeToolbarForm::PanelCmbBxChange() {
  if (!Ready) return;
  Toolbar = static_cast<std::uint8_t>(std::clamp(PanelCmbBx->currentIndex(), 0, UserToolbarCount - 1));
  const int row = AvailCmdLstBx->currentRow();
  FillAvailable(row >= 0 ? static_cast<TCommandId>(CommandListItemObject(*AvailCmdLstBx, row)) : NotSet);
  // Clearing makes the counts differ, so that a toolbar with as many commands as the previous one
  // still starts at its first row.
  PanelCmdLstBx->clear();
  FillInstalled(NotSet);
}

void TCustomizeToolbarForm::CmdCatCmbBxChange() {
  if (!Ready) return;
  Category = static_cast<std::uint8_t>(CmdCatCmbBx->currentData().toInt());
  FillAvailable(NotSet);
}

void TCustomizeToolbarForm::CmdSetPgCtrlChange() {
  if (!Ready) return;
  // The manager holds which set is current. It is switched only when the tab disagrees, and
  // ShowPage then reads the state back.
  if ((CmdSetPgCtrl->currentIndex() == 1) != manager_.ShowsAlternativeSets()) manager_.SwitchToolbars();
  Ready = false;
  ShowPage();
  Ready = true;
}

void TCustomizeToolbarForm::Apply() {
  manager_.Settings.Assign(Working);
  Applied = true;
  Dirty = false;
  manager_.GetButtonImages();
  manager_.ArrangeToolbars();
  manager_.UpdateToolbars();
  manager_.RepaintToolbars();
  // Taken back after the manager's work, so that later edits start from the settings as it left
  // them.
  Working.Assign(manager_.Settings);
  AvailCmdLstBx->viewport()->update();
  PanelCmdLstBx->viewport()->update();
  // The old value is put back instead of true, because ResetBtnClick calls this with Ready already
  // false and has its check boxes still to set.
  const bool ready = Ready;
  Ready = false;
  ShowPage();
  Ready = ready;
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (std::int32_t i = 0; i < dispatcher->DocCount(); ++i)
      if (TDocForm* form = TDocWindows::FormOf(*dispatcher->Doc(i))) form->UpdateButtonHints();
}

void TCustomizeToolbarForm::ResetBtnClick() {
  Working.SetDefaults();
  const bool ready = Ready;
  Ready = false;
  Apply();
  ShowHotKeyChkBx->setChecked(Working.ShowHotKeys);
  DoubleCtrlChkBx->setChecked(Working.DblCtrl);
  Ready = ready;
}

void TCustomizeToolbarForm::OkClick() {
  // Compared before the lines below copy the boxes into Working, since afterwards no difference
  // would be left. The boxes have no handler of their own that sets Dirty.
  Dirty = Dirty || ShowHotKeyChkBx->isChecked() != Working.ShowHotKeys || DoubleCtrlChkBx->isChecked() != Working.DblCtrl;
  Working.ShowHotKeys = ShowHotKeyChkBx->isChecked();
  Working.DblCtrl = DoubleCtrlChkBx->isChecked();
  if (Dirty) Apply();
  lastToolbar = Toolbar;
}

void TCustomizeToolbarForm::CancelClick() {
  // Without an Apply the edits lived in Working alone and vanish with the dialog.
  if (!Applied) return;
  Working.Assign(Saved);
  Apply();
}

// ---- dragging

int TCustomizeToolbarForm::DragTarget(int y) const {
  // The scroll value is taken as the number of rows above the view. Rounding finds the nearest gap
  // between rows: with 3 rows scrolled off and the pointer 1.6 rows down the result is 3 + 2 = 5.
  // The cap makes a drop below the last row append.
  const int top = PanelCmdLstBx->verticalScrollBar()->value();
  const int rows = static_cast<int>(std::lround(static_cast<double>(y) / CommandItemHeight));
  return std::min(PanelCmdLstBx->count(), top + rows);
}

bool TCustomizeToolbarForm::AcceptsInstalledDrop(const QListWidget* source, int target) const {
  if (source == AvailCmdLstBx) return AvailCmdLstBx->currentRow() >= 0;
  if (source != PanelCmdLstBx || PanelCmdLstBx->count() == 0) return false;
  const int from = PanelCmdLstBx->currentRow();
  // The gaps before and after the dragged row would leave it where it is: for row 2 the targets 2
  // and 3 are refused.
  return from >= 0 && target != from && target != from + 1;
}

bool TCustomizeToolbarForm::AcceptsAvailableDrop(const QListWidget* source) const {
  return source == PanelCmdLstBx && PanelCmdLstBx->count() > 0;
}

void TCustomizeToolbarForm::DropOnInstalled(const QListWidget* source, int target) {
  if (!AcceptsInstalledDrop(source, target)) return;
  TCommandList& list = CurrentList();
  target = std::clamp(target, 0, static_cast<int>(list.size()));
  TCommandId command = 0;
  if (source == AvailCmdLstBx) {
    const int row = AvailCmdLstBx->currentRow();
    command = static_cast<TCommandId>(CommandListItemObject(*AvailCmdLstBx, row));
    list.insert(list.begin() + target, command);
    if (command != ToolbarSeparator) {
      const int next = row + 1 < AvailCmdLstBx->count() ? row + 1 : row - 1;
      FillAvailable(next >= 0 ? static_cast<TCommandId>(CommandListItemObject(*AvailCmdLstBx, next)) : NotSet);
    }
  } else {
    const int from = PanelCmdLstBx->currentRow();
    command = list[static_cast<std::size_t>(from)];
    list.erase(list.begin() + from);
    // Taking the row out moves the later ones up by one. In A B C D E, moving B from 1 to target 4
    // leaves A C D E, and inserting at 3 gives A C D B E.
    if (from < target) --target;
    list.insert(list.begin() + target, command);
  }
  PanelCmdLstBx->clear();
  FillInstalled(NotSet);
  PanelCmdLstBx->setCurrentRow(target);
  UpdateUpDown();
  Dirty = true;
}

void TCustomizeToolbarForm::ShowDragMark(int target) {
  const int top = PanelCmdLstBx->verticalScrollBar()->value();
  // The 6-pixel mark starts 3 above the gap, which centres it; the gap lies target - top row
  // heights below the inside of the list's frame.
  DragDestImg->move(PanelCmdLstBx->x() - 2, (target - top) * CommandItemHeight + PanelCmdLstBx->y() - 3 +
                                                 PanelCmdLstBx->frameWidth());
  DragDestImg->show();
  DragDestImg->raise();
}

void TCustomizeToolbarForm::HideDragMark() { DragDestImg->hide(); }

void TCustomizeToolbarForm::AutoScrollDrag(int y) {
  QScrollBar* bar = PanelCmdLstBx->verticalScrollBar();
  const int height = PanelCmdLstBx->viewport()->height();
  // Both edges have two pixels of slack. The speed grows with the distance: less than two row
  // heights outside moves one row a tick, two and a half move two.
  if (y < -2 && bar->value() > bar->minimum()) {
    bar->setValue(std::max(bar->minimum(), bar->value() - std::max(1, -y / CommandItemHeight)));
  } else if (y > height + 2 && bar->value() < bar->maximum()) {
    bar->setValue(std::min(bar->maximum(), bar->value() + std::max(1, (y - height) / CommandItemHeight)));
  }
}

void TCustomizeToolbarForm::StartDrag(QListWidget& source) {
  if (source.currentRow() < 0) return;
  // exec runs its own event loop and returns when the drag is over. eventFilter handles the drop
  // meanwhile and needs dragSource_, so it is set before and cleared after.
  dragSource_ = &source;
  auto* drag = new QDrag(&source);
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(DragMime), QByteArray::number(source.currentRow()));
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
  HideDragMark();
  dragSource_ = nullptr;
}

bool TCustomizeToolbarForm::eventFilter(QObject* watched, QEvent* event) {
  QListWidget* list = watched == AvailCmdLstBx->viewport()   ? AvailCmdLstBx
                      : watched == PanelCmdLstBx->viewport() ? PanelCmdLstBx
                                                             : nullptr;
  if (list == nullptr) return TFormEx::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      pressPos_ = static_cast<QMouseEvent*>(event)->position().toPoint();
      break;
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      // The drag starts at the system's drag distance, so a shaky click stays a click. Returning
      // true keeps the list from using the move as well.
      if ((e->buttons() & Qt::LeftButton) != 0 &&
          (e->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        StartDrag(*list);
        return true;
      }
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* e = static_cast<QDragMoveEvent*>(event);
      const bool ours = e->mimeData()->hasFormat(QString::fromLatin1(DragMime));
      bool accept = false;
      if (ours && list == PanelCmdLstBx) {
        const int target = DragTarget(e->position().toPoint().y());
        accept = AcceptsInstalledDrop(dragSource_, target);
        if (accept) ShowDragMark(target); else HideDragMark();
      } else if (ours) {
        accept = AcceptsAvailableDrop(dragSource_);
        HideDragMark();
      }
      if (accept) e->acceptProposedAction(); else e->ignore();
      return true;
    }
    case QEvent::DragLeave: HideDragMark(); return true;
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      HideDragMark();
      // The target is worked out again from the drop point. On the left box a drop does what the
      // remove button does to the selected installed row.
      if (list == PanelCmdLstBx)
        DropOnInstalled(dragSource_, DragTarget(e->position().toPoint().y()));
      else if (AcceptsAvailableDrop(dragSource_))
        RmvCmdBtnClick();
      e->acceptProposedAction();
      return true;
    }
    default: break;
  }
  return TFormEx::eventFilter(watched, event);
}

void ShowCustomizeToolbarsDialog(TToolbarManager& manager) {
  manager.Flags |= TToolbarManager::tmfCustomizing;
  manager.UpdateToolbars();
  {
    // The inner block ends the form, and with it the periodic callback, before the flag is
    // cleared.
    TCustomizeToolbarForm form(nullptr, manager);
    PlaceDialogWhenShown(&form);
    form.exec();
  }
  manager.Flags &= static_cast<std::uint8_t>(~TToolbarManager::tmfCustomizing);
  manager.UpdateToolbars();
}
