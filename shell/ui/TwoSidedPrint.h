// Two-sided printing by hand: the wizard that asks once per printer how it prints (both sides
// itself, or on which side of the input tray's sheets and with which side up they come out) and
// yields its profile, and the prompt before each pass of manual two-sided printing.
#pragma once

#include <QStackedWidget>

#include <string>

#include "foundation/ui/Forms.h"
#include "shell/PrintJob.h"

class QLabel;
class QPushButton;
class QRadioButton;

class TTwoSidePrnOptFrm : public TFormEx {
  Q_OBJECT
 public:
  TTwoSidePrnOptFrm(QWidget* parent, const print::TDuplexProfile& profile, const std::string& printer);

  print::TDuplexProfile Profile;
  QLabel* MainLbl;
  QStackedWidget* PageCtrl;
  QWidget *MainTabSheet, *NonDuplexTabSheet1, *NonDuplexTabSheet2, *DuplexTabSheet;
  QRadioButton *NonDuplexRadBtn, *DuplexRadBtn, *PrintsToTopRadBtn, *PrintsToBtmRadBtn, *OutputTopPrintedRadBtn,
      *OutputTopBlankRadBtn, *BookRadBtn, *TabletRadBtn;
  QPushButton *BackBtn, *NextBtn, *CancelBtn, *TipBtn;

  void Next();
  void Back();
  void Refresh();
};

class TTwoSidePrintFrm : public TStdDlgForm {
  Q_OBJECT
 public:
  TTwoSidePrintFrm(QWidget* parent, const std::string& printer, int sheets, int side,
                   const print::TDuplexProfile& profile);
  QStackedWidget* PageCtrl;
  QLabel *Step1Lbl, *Step2Lbl;
  QPushButton* TipBtn;
};

// The wizard on a copy of the profile; OK gives the profile the answers.
bool ShowTwoSidedOptions(print::TDuplexProfile& profile, const std::string& printer);
// The prompt before side 0 (blank sheets in) or side 1 (the printed stack back in); true on OK.
bool ShowTwoSidedPrompt(const std::string& printer, int sheets, int side, const print::TDuplexProfile& profile);
