#include "dialogs/ScaleFontDialog.h"

#include <QLabel>

#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"

TScaleFontForm::TScaleFontForm(QWidget* parent) : TStdDlgForm(parent, 260, 96) {
  setObjectName(QStringLiteral("ScaleFontForm"));
  setWindowTitle(QStringLiteral("Proportional Font Scaling"));
  SetHelpContext(17000);
  auto* label = new QLabel(QStringLiteral("&Scale by"), this);
  label->setGeometry(12, 18, 80, 22);
  PercentageUpDnEdt = new TUpDownEdit(this);
  PercentageUpDnEdt->setObjectName(QStringLiteral("PercentageUpDnEdt"));
  PercentageUpDnEdt->SetNrOfDigitsAfterSeparator(0);
  PercentageUpDnEdt->SetMin(1);
  PercentageUpDnEdt->SetMax(1000);
  PercentageUpDnEdt->SetTailString("%");
  PercentageUpDnEdt->Increment = 10;
  PercentageUpDnEdt->setGeometry(96, 18, 80, 22);
  PercentageUpDnEdt->AttachUpDown();
  label->setBuddy(PercentageUpDnEdt);
  const TOptions* o = Options();
  PercentageUpDnEdt->SetValue(o != nullptr ? o->Internal.LastFntScaleFactor : 200);
}

void TScaleFontForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    if (!PercentageUpDnEdt->IsValid()) {
      PercentageUpDnEdt->ShowInvalidMessage();
      SetModalResult(mrNone);
      return;
    }
    PercentageUpDnEdt->UpdateValueFromText();
    if (TOptions* o = Options()) o->Internal.LastFntScaleFactor = PercentageUpDnEdt->Value();
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

bool RunScaleFontDialog(QWidget* parent, std::int32_t& percent) {
  TScaleFontForm form(parent);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  percent = form.PercentageUpDnEdt->Value();
  return percent != 100;
}
