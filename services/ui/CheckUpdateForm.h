// "Check for Updates": the intro page (Continue, Close), the contacting window while the update
// information is fetched, the page of the newer version found (More Details, Update, Cancel) and
// the download of its setup program on a worker thread with a progress bar. The downloaded setup
// program is queued to start at program end only when it matches the information's SHA-256.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "foundation/ui/Forms.h"
#include "platform/Core.h"
#include "services/Update.h"
#include "services/WorkerStatus.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The small window shown while the update information is fetched; the user cannot close it.
class TContactingForm : public QWidget {
  Q_OBJECT
 public:
  TContactingForm(const AnsiString& host);
  QLabel* TextLbl = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
};

class TCheckUpdateForm : public TFormEx {
  Q_OBJECT
 public:
  explicit TCheckUpdateForm(QWidget* parent);
  ~TCheckUpdateForm() override;

  QLabel* LogoImg = nullptr;
  QLabel* IntroLbl = nullptr;
  QCheckBox* AutoCheckChkBx = nullptr;
  QLabel* NewVerFoundLbl = nullptr;
  QPlainTextEdit* DetailsMemo = nullptr;
  QLabel* UpdtPromptLbl = nullptr;
  QLabel* PreparingLbl = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* ContinueBtn = nullptr;
  QPushButton* MoreDetailsBtn = nullptr;
  QPushButton* UpdtBtn = nullptr;
  QPushButton* CloseBtn = nullptr;

  AnsiString UpdateURL;
  AnsiString SetupSha256;
  AnsiString SetupFile;
  bool Closing = true;  // closing needs no confirmation
  // The setup program was verified and queued: the program is to end now.
  bool SetupQueued = false;
  services::TWorkerStatus Status{services::wsDone, false};

  void ContinueBtnClick();
  void MoreDetailsBtnClick();
  void UpdtBtnClick();
  // The 100 ms timer's step: worker questions, the progress, the end of the download.
  void TimerTick();
  bool Downloading() const { return thread_.joinable(); }

  void reject() override;

 private:
  void Finish(int result);

  QTimer* timer_ = nullptr;
  bool fetching_ = false;
  std::thread thread_;
  // Set by the worker when it has ended, after the digest of a complete download.
  std::atomic<bool> ended_{false};
  AnsiString digest_;
  std::atomic<std::int64_t> range_{0};
  std::atomic<std::int64_t> position_{0};
};

// Runs the dialog (or says plainly that the build names no update server) and notes the day
// of the check. True when the setup program is queued and the program is to close.
bool ExecuteCheckUpdateDialog();
