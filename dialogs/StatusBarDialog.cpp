/*
 * Shows a bit set as check boxes and writes each click straight through a reference into the
 * caller's variable, calling back after every write. RunStatusBarDialog drives it: the constructor
 * saves the starting value, and a result other than mrOk writes that value back and calls back
 * once more.
 */
#include "dialogs/StatusBarDialog.h"

#include <QFont>
#include <QLabel>
#include <QListWidget>

#include "foundation/Constant.h"

TCustomizeStatusBar::TCustomizeStatusBar(QWidget* parent, std::uint16_t& panels, std::function<void()> changed)
    : TStdDlgForm(parent, 261, 263), panels_(panels), changed_(std::move(changed)), remembered_(panels) {
  setObjectName(QStringLiteral("CustomizeStatusBar"));
  setWindowTitle(QStringLiteral("Status Bar"));
  auto* label = new QLabel(QStringLiteral("&Check the items that you would like to be displayed on the status bar:"), this);
  label->setObjectName(QStringLiteral("ItemsLbl"));
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setWordWrap(true);
  label->setGeometry(8, 6, 245, 32);
  ChkLstBx = new QListWidget(this);
  ChkLstBx->setObjectName(QStringLiteral("ChkLstBx"));
  ChkLstBx->setGeometry(8, 40, 245, 185);
  label->setBuddy(ChkLstBx);
  // Row i stands for bit i, so a set of 5 (binary 101) checks rows 0 and 2. The rows must keep
  // this order, since the click handler rebuilds the set from row numbers.
  for (int i = 0; i < StatusBarFieldCount; ++i) {
    auto* item = new QListWidgetItem(QString::fromLatin1(StatusBarFieldNames[static_cast<std::size_t>(i)]), ChkLstBx);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState((panels_ >> i) & 1 ? Qt::Checked : Qt::Unchecked);
  }
  // Connected after the rows are filled, so setting the first check marks does not write a half
  // built set to panels_.
  connect(ChkLstBx, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ChkLstBxClickCheck(item); });
  ready_ = true;
}

void TCustomizeStatusBar::ChkLstBxClickCheck(QListWidgetItem* /*item*/) {
  if (!ready_) return;
  std::uint16_t set = 0;
  for (int i = 0; i < ChkLstBx->count(); ++i)
    if (ChkLstBx->item(i)->checkState() == Qt::Checked) set = static_cast<std::uint16_t>(set | (1u << i));
  panels_ = set;
  if (changed_) changed_();
}

void TCustomizeStatusBar::Revert() {
  panels_ = remembered_;
  if (changed_) changed_();
}

bool RunStatusBarDialog(QWidget* parent, std::uint16_t& panels, const std::function<void()>& changed) {
  TCustomizeStatusBar form(parent, panels, changed);
  if (form.exec() == mrOk) return true;
  form.Revert();
  return false;
}
