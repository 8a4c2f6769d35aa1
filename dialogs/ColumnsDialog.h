// The Columns dialog: number of columns, equal or individual widths and spaces, a line
// between columns, five ready-made layouts and the sections the result goes to.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include <array>
#include <cstdint>

#include "document/Document.h"
#include "document/Section.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"

class TColumnEditForm : public TStdDlgForm {
  Q_OBJECT
 public:
  // flags 0x1000: only "This section".
  TColumnEditForm(QWidget* parent, TDoc& doc, std::uint32_t flags);

  TSectionFormat Format;
  std::int32_t FirstShownColumn = 0;
  std::uint8_t ApplyTo = 0;

  // The presets "One", "Two", "Three", "Left" and "Right".
  std::array<QListWidget*, 5> PresetLists{};
  TUpDownEdit* ColCountUpDnEdt;
  QCheckBox* LineBetweenChkBx;
  QLabel* ColNoLbl;
  TScrollBar95* ScrlBar;
  std::array<QLabel*, 3> ColumnLbls{};
  std::array<TUpDownEdit*, 3> WidthEdts{};
  std::array<TUpDownEdit*, 3> SpacingEdts{};
  QCheckBox* EqualWidthChkBx;
  QComboBox* ApplyToCmbBx;

  // The text width of the caret's page setup.
  std::int32_t TextWidth() const { return setup_.TextWidth; }
  void ChoosePreset(int list);
  void ShowValues();
  void DlgButtonsClick(QObject* sender) override;

 private:
  void CountChanged();
  void WidthChanged(int row);
  void SpacingChanged(int row);
  void EqualToggled();
  TDoc& doc_;
  TPageSetup setup_;
  bool showing_ = false;
};

// Runs the dialog; on OK the document shows its pages and the columns are applied as chosen.
bool ExecuteColumnsDialog(TDoc& doc, std::uint32_t flags);
