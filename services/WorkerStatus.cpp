/*
 * Passes questions and stop requests between a worker and the GUI thread through one state byte, a
 * mutex and a condition variable. AskFromWorker stores a question and sleeps until
 * ServeWorkerQuestion has stored the answer. The byte is atomic for plain reads, yet it is changed
 * under the mutex, so that no wake-up is lost between a waiter's test and its sleep.
 */
#include "services/WorkerStatus.h"

namespace services {

TWorkerStatus::TWorkerStatus(std::uint8_t stopValue, bool resumeAfterAnswer)
    : stopValue_(stopValue), resumeAfterAnswer_(resumeAfterAnswer), gui_(std::this_thread::get_id()) {}

void TWorkerStatus::SetState(std::uint8_t state) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    state_.store(state, std::memory_order_release);
  }
  changed_.notify_all();
}

bool TWorkerStatus::Exchange(std::uint8_t expected, std::uint8_t state) {
  bool exchanged;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // Changes the state only if it is still the expected one, so a job that finished meanwhile is
    // not set back to paused.
    exchanged = state_.compare_exchange_strong(expected, state, std::memory_order_acq_rel);
  }
  if (exchanged) changed_.notify_all();
  return exchanged;
}

bool TWorkerStatus::WaitWhilePaused() {
  std::unique_lock<std::mutex> hold(mutex_);
  changed_.wait(hold, [this] { return State() != wsPaused; });
  return State() != stopValue_;
}

TModalResult TWorkerStatus::GiveUp(TMessageButtons buttons) const {
  return (buttons & ButtonSet(mbAbort)) ? mrAbort : mrCancel;
}

TModalResult TWorkerStatus::AskFromWorker(const AnsiString& question, TMessageKind kind, TMessageButtons buttons) {
  if (OnGuiThread()) return ShowMessageBox(question, kind, buttons);
  std::unique_lock<std::mutex> hold(mutex_);
  // A box the dialog shows (its own confirmation) is waited out; a stop request ends the job.
  changed_.wait(hold, [this] { return State() != wsPaused; });
  if (State() == stopValue_) return GiveUp(buttons);
  question_ = question;
  kind_ = kind;
  buttons_ = buttons;
  state_.store(wsQuestion, std::memory_order_release);
  changed_.notify_all();
  // The wsPaused set while the box is open does not end this wait.
  changed_.wait(hold, [this] { return State() == wsAnswered || State() == stopValue_; });
  if (State() != wsAnswered) return GiveUp(buttons);
  const TModalResult answer = answer_;
  if (resumeAfterAnswer_) state_.store(wsRunning, std::memory_order_release);
  return answer;
}

void TWorkerStatus::ServeWorkerQuestion() {
  // Claims the question: a second call while the box is open finds wsPaused and returns. The text
  // is then copied so that the mutex is free while the user decides.
  if (!Exchange(wsQuestion, wsPaused)) return;
  AnsiString question;
  TMessageKind kind;
  TMessageButtons buttons;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    question = question_;
    kind = kind_;
    buttons = buttons_;
  }
  const TModalResult answer = ShowMessageBox(question, kind, buttons);
  {
    std::lock_guard<std::mutex> hold(mutex_);
    answer_ = answer;
    state_.store(wsAnswered, std::memory_order_release);
  }
  changed_.notify_all();
}

bool TWorkerStatus::ConfirmStop(const std::function<bool()>& confirm) {
  ServeWorkerQuestion();
  // In any other state Confirm is not called. With a stop value of 3, a job that has just reached
  // wsDone gives true.
  if (!Exchange(wsRunning, wsPaused)) return State() == stopValue_;
  const bool stop = confirm();
  SetState(stop ? stopValue_ : static_cast<std::uint8_t>(wsRunning));
  return stop;
}

}  // namespace services
