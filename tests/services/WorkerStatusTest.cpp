#include "services/WorkerStatus.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/RecordingPresenter.h"

namespace {

using namespace services;

class WorkerStatusTest : public ::testing::Test {
 protected:
  // Serves the record's questions from this (the GUI) thread until the worker has ended.
  void ServeUntilDone(TWorkerStatus& status, std::thread& worker, std::atomic<bool>& ended) {
    while (!ended.load()) {
      status.ServeWorkerQuestion();
      std::this_thread::yield();
    }
    worker.join();
  }

  testsupport::TRecordingPresenter presenter{mrRetry};
  platform::TScopedService<platform::IMessageDialogPresenter> scope{platform::MessageDialogPresenterSlot, presenter};
};

TEST_F(WorkerStatusTest, AQuestionOnTheGuiThreadShowsTheBoxAtOnce) {
  TWorkerStatus status(wsFailed, true);
  status.SetState(wsRunning);
  EXPECT_EQ(status.AskFromWorker("Retry?", mkError, mbsRetryCancel), mrRetry);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Retry?");
  EXPECT_EQ(status.State(), wsRunning);
}

TEST_F(WorkerStatusTest, AWorkersQuestionIsAnsweredByTheDialogsTimer) {
  for (const bool resume : {true, false}) {
    TWorkerStatus status(wsDone, resume);
    status.SetState(wsRunning);
    TModalResult answer = mrNone;
    std::atomic<bool> ended{false};
    std::thread worker([&] {
      answer = status.AskFromWorker("Cannot connect.", mkError, ButtonSet(mbAbort) | ButtonSet(mbRetry));
      ended = true;
    });
    ServeUntilDone(status, worker, ended);
    EXPECT_EQ(answer, mrRetry);
    // The portable copy's record runs on; the download's stays answered until it goes on itself.
    EXPECT_EQ(status.State(), resume ? wsRunning : wsAnswered);
  }
  EXPECT_EQ(presenter.Texts.size(), 2u);
}

TEST_F(WorkerStatusTest, ATickWhileABoxIsShownDoesNothing) {
  TWorkerStatus status(wsDone, false);
  status.SetState(wsPaused);
  status.ServeWorkerQuestion();
  EXPECT_TRUE(presenter.Texts.empty());
  EXPECT_EQ(status.State(), wsPaused);
}

TEST_F(WorkerStatusTest, AfterAStopRequestTheWorkerAsksNothing) {
  TWorkerStatus status(wsDone, false);
  status.SetState(wsRunning);
  // The user confirms closing the dialog: the worker then stops at its next check.
  EXPECT_TRUE(status.ConfirmStop([] { return true; }));
  EXPECT_EQ(status.State(), wsDone);
  TModalResult answer = mrNone;
  std::thread worker([&] {
    EXPECT_FALSE(status.WaitWhilePaused());
    answer = status.AskFromWorker("Error writing file.", mkError, ButtonSet(mbAbort) | ButtonSet(mbRetry));
  });
  worker.join();
  EXPECT_EQ(answer, mrAbort);
  EXPECT_TRUE(presenter.Texts.empty());
  // Declining the confirmation lets the job run on.
  status.SetState(wsRunning);
  EXPECT_FALSE(status.ConfirmStop([] { return false; }));
  EXPECT_EQ(status.State(), wsRunning);
}

TEST_F(WorkerStatusTest, AQuestionPendingWhenTheDialogClosesIsAnsweredFirst) {
  TWorkerStatus status(wsFailed, true);
  status.SetState(wsRunning);
  std::atomic<bool> asked{false};
  TModalResult answer = mrNone;
  std::thread worker([&] {
    asked = true;
    answer = status.AskFromWorker("Replace the file?", mkConfirmation, mbsYesNo);
    while (status.WaitWhilePaused()) std::this_thread::yield();
  });
  while (status.State() != wsQuestion) std::this_thread::yield();
  presenter.Answer = mrYes;
  bool stopped = false;
  // The close step serves the question; once the worker runs on, the next close stops it.
  while (!stopped) stopped = status.ConfirmStop([] { return true; });
  worker.join();
  EXPECT_EQ(answer, mrYes);
  EXPECT_EQ(status.State(), wsFailed);
}

}  // namespace
