// "Batch Conversion": the document types to convert, the source folder (and its sub-folders),
// the target format and the target folder. The form is made at the first use and kept for the
// program's run, so its fields keep their values. OK lists the files (formats/BatchConversion.h)
// and stays open with a message when there is nothing to convert; the run then converts them
// with the status bar text of each file and ends with a report of what was converted, what
// failed and what was skipped.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "foundation/ui/Forms.h"
#include "formats/BatchConversion.h"
#include "platform/Core.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TBatConvForm : public TStdDlgForm {
  Q_OBJECT
 public:
  explicit TBatConvForm(QWidget* parent);
  // RTFChkBx, DOCChkBx, DOCXChkBx, ODTChkBx, CODChkBx, TXTChkBx (tags 1 to 6).
  std::array<QCheckBox*, 6> TypeChkBxs{};
  QLineEdit* SrcPathEdt = nullptr;
  QPushButton* SrcBtn = nullptr;
  QCheckBox* SubFoldChkBx = nullptr;
  QComboBox* DestFmtCmbBx = nullptr;
  QLineEdit* DestPathEdt = nullptr;
  QPushButton* DestBtn = nullptr;
  // The files found at the last OK.
  std::vector<AnsiString> Files;
  // The folder browser (platform::BrowseForFolder; tests put their own here).
  std::function<bool(const AnsiString& title, AnsiString& folder)> BrowseFolder;

  // The index in BatchTargets of the chosen target.
  int Target() const;
  void SetTarget(const AnsiString& caption);
  // The patterns of the ticked boxes in box order.
  std::vector<AnsiString> Patterns() const;
  void SrcBtnClick();
  void DestBtnClick();
  // OK validates: a type must be ticked and the folder must hold files of the ticked types.
  void DlgButtonsClick(QObject* sender) override;
};

// The host of a run in the program: the status text of each file, the password of encrypted
// targets, the question before a target file is replaced. From the first file to Finish,
// message boxes with one button are collected for the report (the latest is the reason of a
// failed file); any other box is shown.
class TBatchDialogHost : public IBatchHost {
 public:
  TBatchDialogHost();
  ~TBatchDialogHost() override;
  std::function<void(const AnsiString&)> StatusText;  // empty text: back to the panels
  std::function<bool(AnsiString&)> Password;
  void Progress(int number, int count, const AnsiString& file) override;
  bool AskPassword(AnsiString& password) override;
  TBatchReplace AskReplace(const AnsiString& target) override;
  AnsiString LastMessage() override;
  // The run is over: message boxes are shown again.
  void Finish();

 private:
  class TCollector;
  std::unique_ptr<TCollector> collector_;
};

// "File "%s" already exists. Do you want to replace it?" (the question before a replace).
AnsiString BatchReplaceQuestion(const AnsiString& target);

// The command: the kept form shown (made at the first use from the options "LoadSave"), and
// on OK the run with the host and its report. Returns the report of the run (empty when the
// form was cancelled).
TBatchReport ExecuteBatchConversion(TBatchDialogHost& host);
// The kept form (made when missing); for tests.
TBatConvForm& BatchConversionForm();
void FreeBatchConversionForm();
