// "Install to Removable Drive" (run from an installed copy) and "Install to PC" (run from a
// portable copy): the intro page, the destination page with the drive box and the folder
// list (removable drives only, or fixed drives only), and the copy on a worker thread with
// its progress bar. The new copy is started with an argument list, never a command string.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <thread>

#include "platform/Core.h"
#include "services/PortableCopy.h"
#include "services/WorkerStatus.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TDirectoryListBox;
class TDriveComboBox;

class TInstallToForm : public QDialog {
  Q_OBJECT
 public:
  // ToPC: the direction from a portable copy (the running program's portable mode).
  TInstallToForm(QWidget* parent, bool toPC);
  ~TInstallToForm() override;

  bool ToPC() const { return toPC_; }
  void Next();
  void Install();
  void NormalizeDestination();
  void UpdateDestinationPage();
  AnsiString DestFolder() const { return destFolder_; }
  services::TWorkerStatus& Status() { return status_; }

  // How the copy opens a folder and starts a program (tests replace them).
  std::function<void(const AnsiString& folder)> OpenFolder;
  std::function<void(const AnsiString& program, const std::vector<AnsiString>& arguments)> StartProgram;

  QLabel* Img = nullptr;
  QLabel* IntroLbl = nullptr;
  QLabel* DestLbl = nullptr;
  TDriveComboBox* DestDirCmbBx = nullptr;
  QLineEdit* DestDirEdt = nullptr;
  TDirectoryListBox* DestDirLstBx = nullptr;
  QLabel* PSLbl = nullptr;
  QLabel* ProgressLbl = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* NextBtn = nullptr;
  QPushButton* InstallBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void Timer1();
  void Timer2();
  void Finish();

  const bool toPC_;
  services::TWorkerStatus status_{services::wsFailed, true};
  services::TCopyLists lists_;
  std::thread worker_;
  AnsiString destFolder_;
  AnsiString iniFile_;
  bool aborted_ = false;
  bool closeAllowed_ = false;
  QTimer* timer1_ = nullptr;
  QTimer* timer2_ = nullptr;
};

// The Tools command: the dialog run modally; true after a successful copy.
bool ExecuteInstallToDialog();
