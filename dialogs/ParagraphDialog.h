// The Paragraph dialog: alignment, outline level, indents, spacing before and after, line
// spacing and the line and page break flags of one paragraph format, edited in place. Values
// that differ across the selection arrive NotSet and show empty or grayed; in undefined mode
// the user can make any value NotSet again.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <cstdint>

#include "document/Section.h"
#include "foundation/FormatRecords.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"

// Options of the dialog.
inline constexpr std::uint8_t pdoUndefined = 1;       // values may be made NotSet
inline constexpr std::uint8_t pdoNoOutlineLevel = 2;  // the outline level is neither shown as changeable nor read

class TParFormatForm : public TStdDlgForm {
  Q_OBJECT
 public:
  // pageSetup only sets the limits of the indent, spacing and line-spacing edits.
  TParFormatForm(QWidget* parent, const TParFormat& format, const TPageSetup& pageSetup, std::uint8_t options);

  TParFormat Format;  // the working format

  QTabWidget* Pages;
  QComboBox* AlignCmbBx;
  QComboBox* OutlineLvlCmbBx;
  TUpDownEdit* LIUpDnEdt;
  TUpDownEdit* RIUpDnEdt;
  QComboBox* FICmbBx;
  TUpDownEdit* FIUpDnEdt;
  TUpDownEdit* SpaceBeforeUpDnEdt;
  TUpDownEdit* SpaceAfterUpDnEdt;
  QComboBox* LineSpacingCmbBx;
  TUpDownEdit* LineSpacingValUpDnEdt;
  QCheckBox* KeepWithNextChkBx;
  QCheckBox* KeepIntactChkBx;
  QCheckBox* PageBreakChkBx;
  QCheckBox* WidowOrphanChkBx;
  QCheckBox* DontHyphChkBx;
  QPushButton* DefaultBtn;
  QPushButton* CopyBtn;
  QPushButton* PasteBtn;

  // The line-spacing value is in hundredths of a line (else in hundredths of a point).
  bool LinesMode() const { return linesMode_; }
  // "Set Undefined State" on a control: its field becomes NotSet.
  void SetUndefined(QWidget* control);
  void Copy();
  void Paste();
  // "&Default...": asks whether the working format (without its style) becomes the default
  // template's, and on Yes formats the template's main text with it.
  void MakeDefault();

  void DlgButtonsClick(QObject* sender) override;

 private:
  void SetDataToControls();
  void GetDataFromControls(QObject* sender);
  void FirstLineListChanged();
  void FirstLineEditChanged();
  void LineSpacingListChanged();
  void SetLinesMode(bool lines);
  void MakeLeftExplicit();
  bool Usable(TValidationEdit* edit) const;
  TUpDownEdit* AddEdit(QWidget* page, int field);
  void Watch(QWidget* control, int field);

  TDlgFormManager* manager_;
  TPageSetup pageSetup_;
  std::uint8_t options_;
  bool linesMode_ = true;
  bool lineUnitSet_ = false;
};

// Runs the dialog modally on a copy of inOut: on OK inOut gets the edited format (all its
// fields) and the result is true; Cancel leaves it untouched. helpContext: 10000 (the
// Paragraph command), 10100 (Format Brush, format palette), 15000 (style editor).
bool RunParagraphDialog(QWidget* parent, TParFormat& inOut, const TPageSetup& pageSetup, std::uint8_t options,
                        std::int32_t helpContext);
