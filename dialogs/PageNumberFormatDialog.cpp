/*
 * Lets the user edit a copy of a section's page-number format and hands it back on OK. The control
 * handlers write straight into that copy, and ShowValues carries it back to the controls, with
 * filling_ set so that the handlers ignore changes made from code. A negative Start stands for
 * continued numbering throughout.
 */
#include "dialogs/PageNumberFormatDialog.h"

#include <QGroupBox>
#include <QLabel>

#include "foundation/NumberText.h"
#include "foundation/ui/QtText.h"

namespace {

// The number styles of the page-number formats decimal, a, A, i and I.
constexpr int FormatStyles[5] = {nnDecimal, nnLowerLetters, nnUpperLetters, nnLowerRoman, nnUpperRoman};

// "1, 2, 3, 4, 5, 6, 7..." in the format.
QString SampleOf(int format) {
  // The format indexes FormatStyles, so it must be 0 to 4. Format 3, for example, gives "i, ii,
  // iii, iv, v, vi, vii...".
  TNumberNotation notation;
  notation.Digits = 0;
  notation.Style = FormatStyles[format];
  AnsiString text;
  for (int n = 1; n <= 7; ++n) text += (n > 1 ? ", " : "") + FormatNumberValue(n, notation);
  return AnsiToQ(text + "...");
}

}  // namespace

TPgnFmtForm::TPgnFmtForm(QWidget* parent, const TPageNumberFormat& format) : TStdDlgForm(parent, 266, 158), Format(format) {
  setWindowTitle("Page Numbering Format");
  auto* label = new QLabel("Default &format:", this);
  label->setGeometry(8, 11, 100, 18);
  NumFmtCmbBx = new QComboBox(this);
  NumFmtCmbBx->setGeometry(110, 8, 148, 22);
  label->setBuddy(NumFmtCmbBx);
  // Items are added in format order, so the index the combo box reports is the value stored in
  // NumberFormat.
  for (int f = 0; f < 5; ++f) NumFmtCmbBx->addItem(SampleOf(f));
  auto* numbering = new QGroupBox("Numbering", this);
  numbering->setGeometry(8, 36, 250, 80);
  ContRadBtn = new QRadioButton("&Continue from previous section", numbering);
  ContRadBtn->setGeometry(8, 20, 236, 20);
  RestartRadBtn = new QRadioButton("Start &at:", numbering);
  RestartRadBtn->setGeometry(8, 48, 100, 20);
  InitNumUpDnEdt = new TUpDownEdit(numbering);
  InitNumUpDnEdt->SetNrOfDigitsAfterSeparator(0);
  // 0 is a real start number; continuing is -1, which lies below this minimum.
  InitNumUpDnEdt->SetMin(0);
  InitNumUpDnEdt->SetMax(32766);
  InitNumUpDnEdt->setGeometry(110, 46, 80, 22);
  InitNumUpDnEdt->AttachUpDown();
  connect(NumFmtCmbBx, qOverload<int>(&QComboBox::activated), this, [this](int f) {
    if (!filling_) Format.NumberFormat = static_cast<std::uint8_t>(f);
  });
  connect(ContRadBtn, &QRadioButton::clicked, this, [this] {
    if (filling_) return;
    Format.Start = -1;
    ShowValues();
  });
  connect(RestartRadBtn, &QRadioButton::clicked, this, [this] {
    if (filling_) return;
    Format.Start = 1;
    ShowValues();
    InitNumUpDnEdt->setFocus();
  });
  InitNumUpDnEdt->OnValueChanged = [this] {
    // While the text is empty or invalid, Format keeps the last good start.
    if (filling_ || InitNumUpDnEdt->Empty() || !InitNumUpDnEdt->IsValid()) return;
    Format.Start = InitNumUpDnEdt->Value();
    filling_ = true;
    RestartRadBtn->setChecked(true);
    filling_ = false;
  };
  ShowValues();
}

void TPgnFmtForm::ShowValues() {
  filling_ = true;
  // A format above 4 is shown as decimal but stays in Format until the user picks another.
  NumFmtCmbBx->setCurrentIndex(Format.NumberFormat <= 4 ? Format.NumberFormat : 0);
  const bool continues = Format.Start < 0;
  ContRadBtn->setChecked(continues);
  RestartRadBtn->setChecked(!continues);
  if (continues)
    InitNumUpDnEdt->SetEmpty(true);
  else
    InitNumUpDnEdt->SetValue(Format.Start);
  filling_ = false;
}

bool ExecutePageNumberFormatDialog(TPageNumberFormat& format) {
  TPgnFmtForm form(nullptr, format);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  // OK with nothing altered returns false like Cancel, so true means format really changed.
  if (form.Format.NumberFormat == format.NumberFormat && form.Format.Start == format.Start) return false;
  format = form.Format;
  return true;
}
