/*
 * Offers a list of names in a modal dialog and returns the chosen row, which is an index into the
 * caller's vector because the names are added in order.
 */
#include "services/ui/WindowListDialog.h"

#include <QListWidget>

#include "foundation/ui/DlgButtons.h"

TWindowListForm::TWindowListForm(QWidget* parent, const QString& caption, const std::vector<QString>& names,
                                 std::int32_t helpContext)
    : TStdDlgForm(parent, 320, 250), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("WindowListForm"));
  setWindowTitle(caption);
  SetHelpContext(helpContext);
  list_->setObjectName(QStringLiteral("WindowList"));
  list_->setGeometry(8, 8, 304, 196);
  for (const QString& name : names) list_->addItem(name);
  if (!names.empty()) list_->setCurrentRow(0);
  // A double click always has an item, so it sets the result and closes without the row check in
  // DlgButtonsClick.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    SetModalResult(mrOk);
    CloseIfResult();
  });
}

void TWindowListForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  // Checked after the base class has set the result: OK with no row selected is taken back.
  if (ModalResult() == mrOk && list_->currentRow() < 0) SetModalResult(mrNone);
}

int ExecuteWindowListDialog(QWidget* parent, const QString& caption, const std::vector<QString>& names,
                            std::int32_t helpContext) {
  TWindowListForm form(parent, caption, names, helpContext);
  if (form.exec() != mrOk) return -1;
  return form.List()->currentRow();
}
