// The status record a long job on a worker thread (the portable copy, the download of an
// update, the installer's extraction) shares with the dialog that shows it. The state byte is
// the hand-off: the worker publishes a question (state 5) and waits; the dialog's timer shows it
// with the message box on the GUI thread and publishes the answer (state 6). Waits are on a
// condition variable, never a busy loop. The same question routine, called on the GUI thread,
// shows the box at once, so a job's code runs on either thread unchanged.
//
// Once the dialog has asked the worker to stop, the worker asks nothing more: a question then
// gives up at once, so a stop request and a question can never wait for each other.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/MessageBox.h"
#include "platform/Core.h"

namespace services {

enum TWorkerState : std::uint8_t {
  wsIdle = 0,
  wsRunning = 1,
  wsPaused = 2,    // the dialog shows a box: the worker waits
  wsDone = 3,      // finished; also the download's and the installer's stop request
  wsFailed = 4,    // failed or given up; also the portable copy's stop request
  wsQuestion = 5,  // Question, QuestionKind and Buttons hold a question
  wsAnswered = 6,  // Answer holds the user's answer
};

class TWorkerStatus {
 public:
  // The record of a job: the GUI thread is the one that makes it. StopValue is the state the
  // dialog sets to stop the worker; ResumeAfterAnswer sets the state back to running when a
  // question has been answered (the download sets it itself).
  TWorkerStatus(std::uint8_t stopValue, bool resumeAfterAnswer);

  std::uint8_t State() const { return state_.load(std::memory_order_acquire); }
  // Publishes a state (and whatever was written before it) and wakes the waiting side.
  void SetState(std::uint8_t state);
  // The worker's check between two units of work: waits while the dialog shows a box; true
  // when the job is to go on, false at the stop value.
  bool WaitWhilePaused();

  // A question of the job: the message box's answer. On a worker thread the dialog's timer
  // shows it; once the stop value is set the question is not asked and gives Abort (or Cancel
  // when the buttons have no Abort).
  TModalResult AskFromWorker(const AnsiString& question, TMessageKind kind, TMessageButtons buttons);

  // The dialog's timer step: a pending question is shown and answered; any other state is left.
  void ServeWorkerQuestion();
  // The dialog's close step while the job runs: the worker is held while Confirm asks; yes
  // sets the stop value and gives true, no lets the worker go on. A question the worker asked
  // meanwhile is served first.
  bool ConfirmStop(const std::function<bool()>& confirm);

  bool OnGuiThread() const { return std::this_thread::get_id() == gui_; }

  std::uint8_t Component = 255;
  std::atomic<std::int32_t> Progress{0};

 private:
  bool Exchange(std::uint8_t expected, std::uint8_t state);
  TModalResult GiveUp(TMessageButtons buttons) const;

  const std::uint8_t stopValue_;
  const bool resumeAfterAnswer_;
  const std::thread::id gui_;
  std::atomic<std::uint8_t> state_{wsIdle};
  std::mutex mutex_;
  std::condition_variable changed_;
  AnsiString question_;
  TMessageKind kind_ = mkWarning;
  TMessageButtons buttons_ = 0;
  TModalResult answer_ = mrNone;
};

}  // namespace services
