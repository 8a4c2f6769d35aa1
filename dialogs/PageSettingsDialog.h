// The Page Settings dialog: paper size and orientation, the margins and header/footer
// distances, the layout flags and the sections the page setup goes to. It refuses margins that
// leave less than 180 twips of text, asks about margins outside the default printer's printable
// area, and about sections tied to others by continuous breaks.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdint>

#include "document/Document.h"
#include "document/Section.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/NumericEdits.h"

// Flags of the caller: only "This section", and no question about continuous sections.
inline constexpr std::uint32_t psOnlyThisSection = 0x1000;
inline constexpr std::uint32_t psNoContinuousQuestion = 0x2000;

extern const char* const MarginsTooWideMessage;
extern const char* const MarginsTooHighMessage;
extern const char* const PrintableAreaMessage;
extern const char* const ContinuousSectionsMessage;

class TPageFormatForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TPageFormatForm(QWidget* parent, TDoc& doc, const TPageSetup& setup, std::uint32_t flags);

  // The working page setup, the chosen apply-to code and the widened range (NotSet paragraphs:
  // apply as chosen).
  TPageSetup Setup;
  std::uint8_t ApplyTo = 0;
  TDocRange Range;

  QTabWidget* Pages;
  TUpDownEdit* TopMarginUpDnEdt;
  TUpDownEdit* BottomMarginUpDnEdt;
  TUpDownEdit* LeftMarginUpDnEdt;
  TUpDownEdit* RightMarginUpDnEdt;
  TUpDownEdit* HeadMargUpDnEdt;
  TUpDownEdit* FootMargUpDnEdt;
  QCheckBox* MirrorMarginChkBx;
  QComboBox* PredefPageInfoCmbBx;
  TUpDownEdit* PageWidthUpDnEdt;
  TUpDownEdit* PageHeightUpDnEdt;
  QRadioButton* PortraitRadBtn;
  QRadioButton* LandscapeRadBtn;
  QCheckBox* DifferHeadFootChkBx;
  QCheckBox* DifferFirstPageChkBx;
  QCheckBox* SuppressEndnotesChkBx;
  QComboBox* ApplyToCmbBx;
  QPushButton* DefaultBtn;
  QPushButton* CopyBtn;
  QPushButton* PasteBtn;

  void DlgButtonsClick(QObject* sender) override;
  // The values into the controls, and the valid ones back.
  void ShowValues();
  void ReadValues();

 private:
  bool OkChecks();
  void PaperChosen(int index);
  void OrientationClicked(bool landscape);
  TDoc& doc_;
  std::uint32_t flags_;
  bool showing_ = false;
  const QObject* held_ = nullptr;
};

// Runs the dialog on the page setup; on OK setup, applyTo and range hold the result.
bool ExecutePageSettingsDialog(TDoc& doc, TPageSetup& setup, std::uint8_t& applyTo, TDocRange& range,
                               std::uint32_t flags);
