// The main window's side of a print job: the window takes no input and shows the wait cursor
// while the job runs, the status bar shows "Printing..." with a bar of the pages printed, and
// the side prompt comes between the passes of manual two-sided printing.
#pragma once

#include <QPointer>

#include "shell/PrintJob.h"

class QLabel;
class QMainWindow;
class QProgressBar;

class TPrintJobHost : public print::IPrintJobHost {
 public:
  // window: the main window (nullptr: no window to freeze or show the progress on).
  explicit TPrintJobHost(QMainWindow* window);
  ~TPrintJobHost() override;
  TPrintJobHost(const TPrintJobHost&) = delete;
  TPrintJobHost& operator=(const TPrintJobHost&) = delete;

  void Freeze(bool frozen) override;
  void StartProgress(int total) override;
  // The bar has 25 steps and only moves forward.
  void StepProgress(int position) override;
  void EndProgress() override;
  bool ShowTwoSidedPrompt(const std::string& printer, int sheets, int side,
                          const print::TDuplexProfile& profile) override;

  // While the progress shows: its text and the bar's step (0..25); "" and -1 otherwise.
  QString ProgressText() const;
  int ProgressStep() const;

 private:
  QPointer<QMainWindow> window_;
  QPointer<QLabel> text_;
  QPointer<QProgressBar> bar_;
  bool barWasHidden_ = false;
  bool createdBar_ = false;
  bool frozen_ = false;
  bool onStatusBar_ = false;  // the progress shows on the main window's status bar
  int total_ = 0;
  int done_ = 0;
};
