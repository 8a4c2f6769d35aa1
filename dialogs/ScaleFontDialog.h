// The Proportional Font Scaling dialog: the percentage by which the selection's font sizes are
// scaled, starting at the factor chosen last time.
#pragma once

#include <cstdint>

#include "foundation/ui/Forms.h"

class TUpDownEdit;

class TScaleFontForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TScaleFontForm(QWidget* parent);
  TUpDownEdit* PercentageUpDnEdt;
  // OK with a valid value keeps it as the last factor; an invalid one keeps the dialog open.
  void DlgButtonsClick(QObject* sender) override;
};

// True only for OK with a percentage other than 100.
bool RunScaleFontDialog(QWidget* parent, std::int32_t& percent);
