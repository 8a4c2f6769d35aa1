// The setup wizard: Welcome, License, destination folder, components, ready to install,
// installing, document associations, finish. The installing page runs the install thread and
// follows it with a timer; the last pages register the document types through the installed
// program, add the menu entry and write the installation records. A destination on a
// removable drive is a portable installation: no associations, no menu entry, no records.
//
// Programs are started with argument lists, never through a shell, and never elevated.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "installer/InstallPlan.h"
#include "platform/Core.h"
#include "services/InstallRecords.h"
#include "services/WorkerStatus.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class TDirectoryListBox;
class TDriveComboBox;

namespace installer {

extern const char* const SetupPageTitles[8];

class TMainDlgForm : public QDialog {
  Q_OBJECT
 public:
  // Arguments: the setup's command line after the program ("-d" + folder, or "-d" and the
  // folder as the next item, proposes that folder).
  TMainDlgForm(TAttachedFiles& files, const std::vector<AnsiString>& arguments, QWidget* parent = nullptr);
  ~TMainDlgForm() override;

  // How the wizard starts programs and asks whether the word processor runs (tests replace them).
  std::function<void(const AnsiString& program, const std::vector<AnsiString>& arguments, bool wait)> RunProgram;
  std::function<bool()> IsProgramRunning;

  void GoToPage(int from, int to);
  int CurrentPage() const;
  bool IsPortableInstall() const;
  void UpdateDiskSpace();
  void NormalizeDestFolder();
  // After the wizard: the Install key and (non-portable) the install log.
  void SaveRecords();
  bool InstallingReached() const { return installingReached_; }
  const services::TSetupOptions& Options() const { return options_; }
  std::uint32_t SelectedComponents() const { return selected_; }
  services::TWorkerStatus& Status() { return status_; }
  // Closes without asking (the start-up smoke test).
  void QuitNow() { CloseWizard(QDialog::Rejected); }

  QLabel* TopLbl = nullptr;
  QStackedWidget* PgCtrl = nullptr;
  QLabel* WelcomeLbl = nullptr;
  QPlainTextEdit* LicenseMemo = nullptr;
  QCheckBox* LicenseChkBx = nullptr;
  QLineEdit* DestDirEdt = nullptr;
  TDirectoryListBox* DestDirLstBx = nullptr;
  TDriveComboBox* DestDirCmbBx = nullptr;
  QLabel* SelCompLbl = nullptr;
  QListWidget* SelCompLstBx = nullptr;
  QLabel* SelCompDiskSpaceReqLbl2 = nullptr;
  QLabel* SelCompDiskSpaceAvailLbl2 = nullptr;
  QCheckBox* InstallToAllChkBx = nullptr;
  QLabel* InstallingLbl2 = nullptr;
  QProgressBar* InstallingProgressBar = nullptr;
  QCheckBox* AssocChkBx[4] = {};
  QLabel* FinishLbl = nullptr;
  QCheckBox* FinishChkBx = nullptr;
  QPushButton* BackBtn = nullptr;
  QPushButton* NextBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool event(QEvent* e) override;

 private:
  void BNClick(int delta);
  void Timer1();
  void Timer2();
  void SelCompLstBxClickCheck();
  void WriteMenuEntry();
  void CloseWizard(int result);
  bool ProgramRunningMessage();

  TAttachedFiles& files_;
  services::TSetupOptions options_;
  TInstallPlan plan_;
  services::TWorkerStatus status_{services::wsDone, true};
  std::unique_ptr<TInstallThread> thread_;
  std::vector<std::int64_t> rowSpace_;
  std::uint32_t selected_ = 0;
  bool closeAllowed_ = false;
  bool ready_ = false;
  bool installingReached_ = false;
  QTimer* timer1_ = nullptr;
  QTimer* timer2_ = nullptr;
};

// The program block: checks the payload, shows the wizard, writes the records. The exit code.
int RunSetup(const AnsiString& setupFile, const std::vector<AnsiString>& arguments);

}  // namespace installer
