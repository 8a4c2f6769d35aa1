#include "dialogs/ChooseLayoutDialog.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

#include "foundation/KeyboardLayouts.h"
#include "foundation/Unicode.h"
#include "foundation/ui/DlgButtons.h"

namespace {

QString Text(const AnsiString& text) { return QString::fromStdString(WideToUtf8(AnsiToWide(text))); }

std::int32_t LayoutCount() {
  TLayoutManager* manager = LayoutManager();
  return manager != nullptr ? static_cast<std::int32_t>(manager->Layouts.size()) : 0;
}

}  // namespace

TChooseKeyLayoutForm::TChooseKeyLayoutForm(QWidget* parent, std::int32_t source, std::int32_t target)
    : TStdDlgForm(parent, 385, 158), Source(source), Target(target) {
  setObjectName(QStringLiteral("ChooseKeyLayoutForm"));
  setWindowTitle(QStringLiteral("Convert Between Keyboard Layouts"));
  auto* srcLabel = new QLabel(QStringLiteral("Keyboard layout &wrongly used to type text:"), this);
  srcLabel->setGeometry(9, 12, 175, 30);
  srcLabel->setWordWrap(true);
  SrcLayoutLstBx = new QListWidget(this);
  SrcLayoutLstBx->setObjectName(QStringLiteral("SrcLayoutLstBx"));
  SrcLayoutLstBx->setGeometry(9, 44, 177, 69);
  srcLabel->setBuddy(SrcLayoutLstBx);
  auto* destLabel = new QLabel(QStringLiteral("Keyboard layout to be u&sed to type text:"), this);
  destLabel->setGeometry(198, 12, 175, 31);
  destLabel->setWordWrap(true);
  DestLayoutLstBx = new QListWidget(this);
  DestLayoutLstBx->setObjectName(QStringLiteral("DestLayoutLstBx"));
  DestLayoutLstBx->setGeometry(198, 44, 177, 69);
  destLabel->setBuddy(DestLayoutLstBx);
  if (TLayoutManager* manager = LayoutManager()) {
    for (const auto& layout : manager->Layouts) {
      SrcLayoutLstBx->addItem(Text(layout->Name));
      DestLayoutLstBx->addItem(Text(layout->Name));
    }
  }
  connect(SrcLayoutLstBx, &QListWidget::currentRowChanged, this, [this] { SrcLayoutLstBxClick(); });
  connect(DestLayoutLstBx, &QListWidget::currentRowChanged, this, [this] { DestLayoutLstBxClick(); });
  // A double click accepts the pair as shown.
  connect(SrcLayoutLstBx, &QListWidget::itemDoubleClicked, this, [this] { DlgButtonsClick(SrcLayoutLstBx); });
  connect(DestLayoutLstBx, &QListWidget::itemDoubleClicked, this, [this] { DlgButtonsClick(DestLayoutLstBx); });
  SyncLists();
}

std::int32_t TChooseKeyLayoutForm::OtherLayout(std::int32_t layout) const {
  for (std::int32_t i = 0; i < LayoutCount(); ++i)
    if (i != layout) return i;
  return layout;
}

void TChooseKeyLayoutForm::SrcLayoutLstBxClick() {
  if (updating_ || SrcLayoutLstBx->currentRow() < 0) return;
  Source = SrcLayoutLstBx->currentRow();
  if (Source == Target) Target = OtherLayout(Source);
  SyncLists();
}

void TChooseKeyLayoutForm::DestLayoutLstBxClick() {
  if (updating_ || DestLayoutLstBx->currentRow() < 0) return;
  Target = DestLayoutLstBx->currentRow();
  if (Target == Source) Source = OtherLayout(Target);
  SyncLists();
}

void TChooseKeyLayoutForm::SyncLists() {
  updating_ = true;
  SrcLayoutLstBx->setCurrentRow(Source);
  DestLayoutLstBx->setCurrentRow(Target);
  updating_ = false;
}

bool ChooseKeyLayouts(QWidget* parent, std::int32_t& source, std::int32_t& target) {
  TChooseKeyLayoutForm form(parent, source, target);
  form.move(form.screen() != nullptr ? form.screen()->availableGeometry().center() - form.rect().center()
                                     : form.pos());
  if (form.exec() != mrOk || form.Source == form.Target) return false;
  source = form.Source;
  target = form.Target;
  return true;
}

bool TKeyLayoutDialogChooser::ChooseKeyLayouts(std::int32_t& source, std::int32_t& target) {
  return ::ChooseKeyLayouts(QApplication::activeWindow(), source, target);
}
