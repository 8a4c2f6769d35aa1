#include "dialogs/ColumnsDialog.h"

#include <QGroupBox>

#include <algorithm>

#include "dialogs/LengthEdits.h"
#include "document/ApplyTo.h"
#include "document/SectionColumns.h"
#include "foundation/Units.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"

namespace {

// The list of each preset of the dialog.
constexpr int DialogPresets[5] = {cpOne, cpTwo, cpThree, cpLeft, cpRight};
const char* const PresetCaptions[5] = {"&One", "T&wo", "&Three", "&Left", "&Right"};

std::uint8_t RememberedApplyTo = 255;

TUpDownEdit* LengthEdit(QWidget* parent, int x, int y, int maxTwips) {
  auto* edit = new TUpDownEdit(parent);
  edit->SetNrOfDigitsAfterSeparator(2);
  edit->SetTailString(GetUnitSuffix());
  edit->SetMin(0);
  edit->SetMax(TwipsToUserUnits(maxTwips));
  edit->setGeometry(x, y, 90, 22);
  edit->AttachUpDown();
  return edit;
}

}  // namespace

TColumnEditForm::TColumnEditForm(QWidget* parent, TDoc& doc, std::uint32_t flags)
    : TStdDlgForm(parent, 396, 306), doc_(doc) {
  setWindowTitle("Columns");
  SetHelpContext(15100);
  doc_.UpdateSectionIndex();
  if (const TSection* group = doc_.PageSetupSectionOf(doc_.Caret.Par)) setup_ = group->PageSetup;
  setup_.TextWidth = setup_.PageWidth - setup_.MarginLeft - setup_.MarginRight;
  UpdateColumnPresets(setup_);
  if (const TSection* section = doc_.SectionOf(doc_.Caret.Par)) Format = section->Format;
  doc_.GetSelectionSectionFormat(Format);

  auto* patterns = new QGroupBox("Patterns", this);
  patterns->setGeometry(8, 4, 380, 90);
  for (int k = 0; k < 5; ++k) {
    auto* list = new QListWidget(patterns);
    list->setGeometry(8 + k * 74, 18, 66, 50);
    list->addItem(QString::fromLatin1(PresetCaptions[k]).remove('&'));
    list->setAccessibleName(QString::fromLatin1(PresetCaptions[k]));
    connect(list, &QListWidget::itemClicked, this, [this, k] { ChoosePreset(k); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this, k] {
      ChoosePreset(k);
      Buttons()->Buttons[0]->Click();
    });
    PresetLists[static_cast<std::size_t>(k)] = list;
  }
  auto* countLabel = new QLabel("&Number of columns:", this);
  countLabel->setGeometry(8, 103, 130, 18);
  ColCountUpDnEdt = new TUpDownEdit(this);
  ColCountUpDnEdt->SetNrOfDigitsAfterSeparator(0);
  ColCountUpDnEdt->SetMin(1);
  ColCountUpDnEdt->SetMax(MaxColumns);
  ColCountUpDnEdt->setGeometry(140, 100, 60, 22);
  ColCountUpDnEdt->AttachUpDown();
  countLabel->setBuddy(ColCountUpDnEdt);
  ColCountUpDnEdt->OnValueChanged = [this] { CountChanged(); };
  LineBetweenChkBx = new QCheckBox("Line &between", this);
  LineBetweenChkBx->setGeometry(220, 100, 160, 20);
  connect(LineBetweenChkBx, &QCheckBox::clicked, this, [this] {
    Format.LineBetweenColumns = LineBetweenChkBx->isChecked() ? 1 : 0;
    ShowValues();
  });

  auto* widths = new QGroupBox("Width and spacing", this);
  widths->setGeometry(8, 128, 260, 120);
  ColNoLbl = new QLabel("Col #:", widths);
  ColNoLbl->setGeometry(8, 16, 40, 16);
  ScrlBar = new TScrollBar95(Qt::Vertical, widths);
  ScrlBar->setGeometry(236, 34, 16, 80);
  connect(ScrlBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (showing_) return;
    FirstShownColumn = v;
    ShowValues();
  });
  for (int r = 0; r < 3; ++r) {
    const auto i = static_cast<std::size_t>(r);
    ColumnLbls[i] = new QLabel(widths);
    ColumnLbls[i]->setGeometry(8, 38 + r * 26, 30, 18);
    WidthEdts[i] = LengthEdit(widths, 40, 34 + r * 26, 31680);
    SpacingEdts[i] = LengthEdit(widths, 138, 34 + r * 26, 31680);
    WidthEdts[i]->OnValueChanged = [this, r] { WidthChanged(r); };
    SpacingEdts[i]->OnValueChanged = [this, r] { SpacingChanged(r); };
  }
  EqualWidthChkBx = new QCheckBox("&Equal column width", this);
  EqualWidthChkBx->setGeometry(8, 252, 200, 20);
  connect(EqualWidthChkBx, &QCheckBox::clicked, this, [this] { EqualToggled(); });

  auto* applyLabel = new QLabel("&Apply to:", this);
  applyLabel->setGeometry(8, 280, 70, 18);
  ApplyToCmbBx = new QComboBox(this);
  ApplyToCmbBx->setGeometry(80, 277, 150, 22);
  applyLabel->setBuddy(ApplyToCmbBx);
  if ((flags & 0x1000) != 0) {
    ApplyToCmbBx->addItem(QString::fromLatin1(ApplyToCaption(atThisSection)), atThisSection);
    ApplyToCmbBx->setEnabled(false);
  } else {
    std::uint8_t suggested = RememberedApplyTo;
    for (const TApplyToChoice& c : GetApplyToChoices(doc_, 1, suggested)) {
      ApplyToCmbBx->addItem(AnsiToQ(c.Caption), c.Code);
      if (c.Code == suggested) ApplyToCmbBx->setCurrentIndex(ApplyToCmbBx->count() - 1);
    }
  }
  ShowValues();
}

void TColumnEditForm::ChoosePreset(int list) {
  const std::int32_t line = Format.LineBetweenColumns;
  Format = ColumnPresets()[static_cast<std::size_t>(DialogPresets[list])];
  Format.LineBetweenColumns = line;
  FirstShownColumn = 0;
  ShowValues();
}

void TColumnEditForm::CountChanged() {
  if (showing_ || ColCountUpDnEdt->Empty() || !ColCountUpDnEdt->IsValid()) return;
  ColCountUpDnEdt->UpdateValueFromText();
  const std::int32_t count = ColCountUpDnEdt->Value();
  if (count == 1) {
    ChoosePreset(0);
    return;
  }
  const bool more = Format.ColumnCount == NotSet || count > Format.ColumnCount;
  Format.ColumnCount = count;
  if (more) MakeColumnsExplicit(Format, setup_);
  ShowValues();
}

void TColumnEditForm::WidthChanged(int row) {
  std::int32_t width = 0;
  if (showing_ || Format.ColumnCount == NotSet || !ReadTwips(WidthEdts[static_cast<std::size_t>(row)], width)) return;
  const std::int32_t count = Format.ColumnCount;
  if (Format.EqualColumns == 1) {
    if (count > 1) Format.ColumnSpacing = std::max(0, TextWidth() - width * count) / (count - 1);
  } else {
    Format.Columns[static_cast<std::size_t>(std::clamp(FirstShownColumn + row, 0, MaxColumns - 1))].Width = width;
  }
  ShowValues();
}

void TColumnEditForm::SpacingChanged(int row) {
  std::int32_t space = 0;
  if (showing_ || Format.ColumnCount == NotSet || !ReadTwips(SpacingEdts[static_cast<std::size_t>(row)], space))
    return;
  if (Format.EqualColumns == 1)
    Format.ColumnSpacing = space;
  else
    Format.Columns[static_cast<std::size_t>(std::clamp(FirstShownColumn + row, 0, MaxColumns - 1))].SpaceAfter = space;
  ShowValues();
}

void TColumnEditForm::EqualToggled() {
  if (!EqualWidthChkBx->isChecked()) {
    MakeColumnsExplicit(Format, setup_);
    Format.EqualColumns = 0;
  } else {
    Format.EqualColumns = 1;
    FirstShownColumn = 0;
  }
  ShowValues();
}

void TColumnEditForm::ShowValues() {
  showing_ = true;
  for (int k = 0; k < 5; ++k) {
    const bool same = SameColumnLayout(ColumnPresets()[static_cast<std::size_t>(DialogPresets[k])], Format);
    PresetLists[static_cast<std::size_t>(k)]->item(0)->setSelected(same);
  }
  const std::int32_t count = Format.ColumnCount;
  if (count == NotSet)
    ColCountUpDnEdt->SetEmpty(true);
  else
    ColCountUpDnEdt->SetValue(count);
  LineBetweenChkBx->setTristate(Format.LineBetweenColumns == NotSet);
  LineBetweenChkBx->setCheckState(Format.LineBetweenColumns == NotSet ? Qt::PartiallyChecked
                                  : Format.LineBetweenColumns != 0    ? Qt::Checked
                                                                      : Qt::Unchecked);
  LineBetweenChkBx->setVisible(count != 1);
  const bool equal = Format.EqualColumns == 1;
  if (equal) FirstShownColumn = 0;
  FirstShownColumn = std::clamp(FirstShownColumn, 0, std::max(0, (count == NotSet ? 0 : count) - 3));
  const bool known = count != NotSet;
  ColNoLbl->setVisible(known);
  ScrlBar->setVisible(known && count > 3);
  ScrlBar->setEnabled(!equal);
  ScrlBar->setMaximum(known ? std::max(0, count - 3) : 0);
  ScrlBar->setValue(FirstShownColumn);
  for (int r = 0; r < 3; ++r) {
    const auto i = static_cast<std::size_t>(r);
    const std::int32_t c = FirstShownColumn + r;
    const bool shown = known && c < count;
    ColumnLbls[i]->setVisible(shown);
    WidthEdts[i]->setVisible(shown);
    SpacingEdts[i]->setVisible(shown && c < count - 1);
    if (!shown) continue;
    ColumnLbls[i]->setText(QString::number(c + 1) + ":");
    TColumnExtent extent;
    if (count == 1)
      extent.Width = TextWidth();
    else
      GetColumnExtent(Format, setup_, c, extent);
    ShowTwips(WidthEdts[i], extent.Width);
    ShowTwips(SpacingEdts[i], extent.SpaceAfter);
    WidthEdts[i]->setEnabled(count > 1 && (!equal || c == 0));
    SpacingEdts[i]->setEnabled(!equal || c == 0);
  }
  EqualWidthChkBx->setTristate(Format.EqualColumns == NotSet);
  EqualWidthChkBx->setCheckState(Format.EqualColumns == NotSet ? Qt::PartiallyChecked
                                 : equal                       ? Qt::Checked
                                                               : Qt::Unchecked);
  EqualWidthChkBx->setVisible(count != 1);
  showing_ = false;
}

void TColumnEditForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (sender != Buttons()->Buttons[0]) return;
  for (TUpDownEdit* e : {ColCountUpDnEdt, WidthEdts[0], WidthEdts[1], WidthEdts[2], SpacingEdts[0], SpacingEdts[1],
                         SpacingEdts[2]}) {
    if (e->isVisible() && e->isEnabled() && !e->Empty() && !e->IsValid()) {
      e->ShowInvalidMessage();
      SetModalResult(mrNone);
      return;
    }
  }
  ApplyTo = static_cast<std::uint8_t>(ApplyToCmbBx->currentData().toInt());
}

bool ExecuteColumnsDialog(TDoc& doc, std::uint32_t flags) {
  TColumnEditForm form(nullptr, doc, flags);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  RememberedApplyTo = form.ApplyTo;
  TSectionFormat format = form.Format;
  format.BreakKind = 255;
  TPageSetup setup;
  if (const TSection* group = doc.PageSetupSectionOf(doc.Caret.Par)) setup = group->PageSetup;
  setup.TextWidth = setup.PageWidth - setup.MarginLeft - setup.MarginRight;
  FitColumnWidths(format, setup);
  ApplyToSections(doc, form.ApplyTo, nullptr, nullptr, nullptr, &format, skSectionFormat);
  return true;
}
