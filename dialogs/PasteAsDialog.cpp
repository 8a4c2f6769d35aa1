#include "dialogs/PasteAsDialog.h"

#include "dialogs/EditDialogServices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>

#include "docmanager/ClipboardManager.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"

std::vector<std::pair<AnsiString, platform::TClipFormat>> PasteSpecialEntries(const TClipboardManager& manager) {
  std::vector<std::pair<AnsiString, platform::TClipFormat>> entries;
  for (int row = 0; row < PasteFormatRowCount; ++row) {
    const TPasteFormatRow r = manager.PasteFormatRow(row);
    if (r.Format == platform::CF_ENHMETAFILE) continue;
    if (manager.HasFormat(r.Format)) entries.emplace_back(r.Name, r.Format);
  }
  return entries;
}

TPasteSpecialForm::TPasteSpecialForm(QWidget* parent) : TStdDlgForm(parent, 300, 200) {
  setObjectName(QStringLiteral("PasteSpecialForm"));
  setWindowTitle(QStringLiteral("Paste Special"));
  auto* label = new QLabel(QStringLiteral("&As:"), this);
  label->setGeometry(12, 8, 276, 18);
  FormatLstBx = new QListWidget(this);
  FormatLstBx->setObjectName(QStringLiteral("FormatLstBx"));
  FormatLstBx->setGeometry(12, 28, 276, 126);
  label->setBuddy(FormatLstBx);
  connect(FormatLstBx, &QListWidget::itemDoubleClicked, this, [this] { Buttons()->Buttons[0]->Click(); });
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    connect(clipboard, &QClipboard::dataChanged, this, [this] { Fill(); });
  Fill();
}

void TPasteSpecialForm::Fill() {
  FormatLstBx->clear();
  bool canPaste = false;
  if (ClipboardManagerSlot.IsRegistered()) {
    TClipboardManager& manager = ClipboardManagerSlot.Get();
    if (manager.Open(10000)) {
      const TOptions* o = Options();
      const platform::TClipFormat last = o != nullptr ? static_cast<platform::TClipFormat>(o->Internal.PasteSpec_Fmt) : 0;
      int selected = 0;
      for (const auto& [name, format] : PasteSpecialEntries(manager)) {
        auto* item = new QListWidgetItem(AnsiToQ(name), FormatLstBx);
        item->setData(Qt::UserRole, static_cast<uint>(format));
        if (format == last) selected = FormatLstBx->count() - 1;
      }
      if (FormatLstBx->count() > 0) FormatLstBx->setCurrentRow(selected);
      canPaste = manager.CanPaste();
      manager.Close();
    }
  }
  Buttons()->Buttons[0]->setEnabled(canPaste && FormatLstBx->count() > 0);
}

platform::TClipFormat TPasteSpecialForm::ChosenFormat() const {
  const QListWidgetItem* item = FormatLstBx->currentItem();
  return item != nullptr ? static_cast<platform::TClipFormat>(item->data(Qt::UserRole).toUInt()) : 0;
}

void TPasteSpecialForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    if (ChosenFormat() == 0 || !Buttons()->Buttons[0]->isEnabled()) {
      SetModalResult(mrNone);
      return;
    }
    if (TOptions* o = Options()) o->Internal.PasteSpec_Fmt = static_cast<std::int32_t>(ChosenFormat());
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

bool RunPasteAsDialog(QWidget* parent, platform::TClipFormat& format) {
  TPasteSpecialForm form(parent);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  format = form.ChosenFormat();
  return format != 0;
}

void TEditDialogServices::PasteSpecial(TDoc& doc) {
  platform::TClipFormat format = 0;
  if (RunPasteAsDialog(nullptr, format)) ClipboardServices().PasteFormat(doc, static_cast<std::int32_t>(format));
}
