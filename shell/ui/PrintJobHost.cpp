/*
 * Disables the main window under a wait cursor during a print job and shows how far it has got.
 * StartProgress picks one of two displays, the program's registered status bar or a label and bar
 * of its own, and StepProgress and EndProgress follow that choice. Freezing and progress are
 * tracked separately, and the destructor ends both.
 */
#include "shell/ui/PrintJobHost.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>

#include "platform/Core.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/TwoSidedPrint.h"

namespace {

constexpr int ProgressSteps = 25;

}  // namespace

TPrintJobHost::TPrintJobHost(QMainWindow* window) : window_(window) {}

TPrintJobHost::~TPrintJobHost() {
  EndProgress();
  if (frozen_) Freeze(false);
}

void TPrintJobHost::Freeze(bool frozen) {
  // Override cursors stack in Qt, so a repeated call must not push or pop a second time.
  if (frozen == frozen_) return;
  frozen_ = frozen;
  if (window_ != nullptr) window_->setEnabled(!frozen);
  if (frozen) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void TPrintJobHost::StartProgress(int total) {
  EndProgress();
  total_ = total;
  done_ = 0;
  if (window_ == nullptr) return;
  // The main window's own status bar, when it shows, takes the progress.
  auto* own = StatusBarSlot.IsRegistered() ? dynamic_cast<QStatusBar*>(&StatusBar()) : nullptr;
  // The registered bar is used only if it is shown and is this window's direct child.
  if (own != nullptr && StatusBar().Shown() &&
      window_->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) == own) {
    onStatusBar_ = true;
    StatusBar().StartProgress(total, "Printing...");
    return;
  }
  // A window without a status bar gets one for the job's time.
  createdBar_ = window_->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) == nullptr;
  QStatusBar* status = window_->statusBar();
  barWasHidden_ = status->isHidden();
  text_ = new QLabel(QStringLiteral("Printing..."), status);
  bar_ = new QProgressBar(status);
  bar_->setRange(0, ProgressSteps);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setMaximumWidth(200);
  status->addWidget(text_);
  status->addWidget(bar_, 1);
  status->show();
}

void TPrintJobHost::StepProgress(int position) {
  if (total_ <= 0) return;
  // Scales pages to steps: page 10 of 50 gives step 5. Pages that reach no new step change
  // nothing.
  const int step = platform::MulDiv(position, ProgressSteps, total_);
  if (step <= done_) return;
  done_ = std::min(step, ProgressSteps);
  if (bar_ != nullptr) bar_->setValue(done_);
  if (onStatusBar_) StatusBar().StepProgress(position);
}

void TPrintJobHost::EndProgress() {
  if (onStatusBar_) {
    onStatusBar_ = false;
    StatusBar().EndProgress(true);
  }
  if (bar_ != nullptr) bar_->setValue(ProgressSteps);
  if (window_ != nullptr && (text_ != nullptr || bar_ != nullptr)) {
    QStatusBar* status = window_->statusBar();
    // Deleting the widgets nulls their QPointers, so a second EndProgress finds nothing to remove.
    for (QWidget* w : {static_cast<QWidget*>(text_), static_cast<QWidget*>(bar_)}) {
      if (w == nullptr) continue;
      status->removeWidget(w);
      delete w;
    }
    if (createdBar_) window_->setStatusBar(nullptr);
    else if (barWasHidden_) status->hide();
  }
  total_ = 0;
  done_ = 0;
}

bool TPrintJobHost::ShowTwoSidedPrompt(const std::string& printer, int sheets, int side,
                                       const print::TDuplexProfile& profile) {
  // Lifts the wait cursor for the prompt only; the window stays disabled. The :: reaches the free
  // function instead of recursing.
  if (frozen_) QApplication::restoreOverrideCursor();
  const bool ok = ::ShowTwoSidedPrompt(printer, sheets, side, profile);
  if (frozen_) QApplication::setOverrideCursor(Qt::WaitCursor);
  return ok;
}

QString TPrintJobHost::ProgressText() const {
  if (onStatusBar_) return QStringLiteral("Printing...");
  return text_ != nullptr ? text_->text() : QString();
}

int TPrintJobHost::ProgressStep() const {
  if (onStatusBar_) return done_;
  return bar_ != nullptr ? bar_->value() : -1;
}
