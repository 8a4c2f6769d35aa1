// The Print dialog: the printer (with its status, type, location and comment, its properties and
// paper source) and printing to a file, the pages (all, the current one, the selection, typed ranges; odd or even; reversed),
// copies and collating, two-sided printing with the printer's profile, booklets with cut lines,
// pages per sheet side and the paper actually loaded. It fills the print request of the job.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/OptionsProgram.h"
#include "foundation/ui/Forms.h"
#include "platform/Printing.h"
#include "shell/PrintJob.h"

// What the dialog is told of the document, and what it gives back.
struct TPrintDialogData {
  std::int32_t PageCount = 1;     // without the envelope pages
  std::int32_t AllPageCount = 1;  // with them
  std::int32_t CaretPage = 0;
  bool CaretOnEnvelope = false;
  bool HasSelection = false;
  std::vector<std::pair<std::int32_t, std::int32_t>> SectionPages;
  // The first section's page is Letter or A4 (two-sided printing asks about the paper otherwise).
  bool StandardPaper = true;
  // In: the printer chosen last time (none: the default one). Out: the request.
  print::TPrintRequest Request;
  bool Selection = false;
};

class TPrintDlg : public TStdDlgForm {
  Q_OBJECT
 public:
  TPrintDlg(QWidget* parent, TPrintDialogData& data, platform::IPrinting& printing, TPrintOptions& options);

  // The file a print to file writes; the plain chooser asks with the save dialog.
  std::function<bool(std::string& fileName)> ChooseOutputFile;
  // The two-sided wizard (the plain one: ShowTwoSidedOptions).
  std::function<bool(print::TDuplexProfile& profile, const std::string& printer)> RunTwoSidedWizard;
  // The printer's properties (the plain one: shown modally, true on OK).
  std::function<bool(class TPrinterPropertiesDlg& dialog)> RunPrinterProperties;

  QComboBox* PrinterCmbBx;
  QLabel *StatusLbl, *TypeLbl, *WhereLbl, *CommentLbl;
  QCheckBox* PrintToFileChkBx;
  QPushButton* PropertiesBtn;
  QComboBox* PaperSourceCmbBx;
  QPushButton* HelpBtn;
  QRadioButton *AllPagesRadBtn, *CurrentPageRadBtn, *SelectionRadBtn, *PagesRadBtn;
  QLineEdit* PagesEdt;
  QCheckBox* ReverseChkBx;
  QComboBox* FilterCmbBx;
  QCheckBox* TwoSidedChkBx;
  QPushButton* OptionsBtn;
  QCheckBox* BookletsChkBx;
  QComboBox* BookletSizeCmbBx;
  QCheckBox* CutLinesChkBx;
  QSpinBox* CopiesEdt;
  QCheckBox* CollateChkBx;
  QLabel* LayoutLbl;
  QComboBox* LayoutCmbBx;
  QComboBox* PaperCmbBx;

  void DlgButtonsClick(QObject* sender) override;

 private:
  void PrinterChanged();
  void PropertiesClicked();
  void FillLayouts(bool booklets, int select);
  int Layout() const;
  void UpdateLayoutLabel();
  void CollateForLayout();
  void BookletsClicked();
  bool RunTwoSidedOptions();
  bool EnsureTwoSidedProfile();
  bool OkClicked();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TPrintDialogData& data_;
  platform::IPrinting& printing_;
  TPrintOptions& options_;
  bool collateBeforeLayout_ = true;
  bool layoutForcedCollate_ = false;
  int layoutBeforeBooklets_ = 0;
  bool twoSidedBeforeBooklets_ = false;
};

// The dialog over the document's data; true when the user chose to print. With confirm the
// dialog presses its own OK button at once (printing from the command line without a dialog).
bool ShowPrintDialog(TPrintDialogData& data, platform::IPrinting& printing, TPrintOptions& options, bool confirm);
