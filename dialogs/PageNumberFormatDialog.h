// The Page Numbering Format dialog: a section's page-number format and whether its numbering
// continues from the previous section or starts at a number of its own.
#pragma once

#include <QComboBox>
#include <QRadioButton>

#include <cstdint>

#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"

struct TPageNumberFormat {
  std::uint8_t NumberFormat = 0;  // 0 decimal, 1 a, 2 A, 3 i, 4 I
  std::int32_t Start = -1;        // -1: continue from the previous section
};

class TPgnFmtForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TPgnFmtForm(QWidget* parent, const TPageNumberFormat& format);

  TPageNumberFormat Format;
  QComboBox* NumFmtCmbBx;
  QRadioButton* ContRadBtn;
  QRadioButton* RestartRadBtn;
  TUpDownEdit* InitNumUpDnEdt;

  void ShowValues();

 private:
  bool filling_ = false;
};

// On OK with a change, format receives the new format and start; true then.
bool ExecutePageNumberFormatDialog(TPageNumberFormat& format);
