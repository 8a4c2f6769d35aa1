// Two runs of the real program: the second, started with a document while the first runs,
// hands the document over the local socket and ends without a window; the first opens it
// (it reaches the desktop's recent-files list of the shared home).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <functional>
#include <string>

#include "foundation/HandOver.h"
#include "platform/Ipc.h"
#include "platform/Shell.h"
#include "platform/qt/QtIpc.h"
#include "tests/support/TestSupport.h"

namespace {

// Polls until done() holds; false when the cap ran out.
bool WaitFor(const std::function<bool()>& done) {
  for (int waited = 0; waited < testsupport::EventWaitCapMs; waited += 50) {
    if (done()) return true;
    QThread::msleep(50);
  }
  return done();
}

TEST(HandOverProcess, SecondStartHandsItsDocumentToTheFirst) {
  testsupport::TempDir home;
  for (const char* sub : {"config", "data", "runtime"}) ::mkdir(home.File(sub).c_str(), 0700);
  const std::string first = home.File("first.rtf");
  const std::string second = home.File("second.rtf");
  testsupport::WriteFile(first, testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-plain.rtf"));
  testsupport::WriteFile(second, testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-lists.rtf"));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", QString::fromStdString(home.Path()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.File("config")));
  env.insert("XDG_DATA_HOME", QString::fromStdString(home.File("data")));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.File("runtime")));
  env.remove("QV_QUIT_AFTER_START");

  QProcess running;
  running.setProcessEnvironment(env);
  running.start(QV_QUORVELL, {QString::fromStdString(first)});
  ASSERT_TRUE(running.waitForStarted(testsupport::EventWaitCapMs));
  const QString recent = QString::fromStdString(home.File("data/recently-used.xbel"));
  auto recentHolds = [&recent](const std::string& file) {
    QFile f(recent);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(QByteArray::fromStdString(file));
  };
  // The first instance listens once it has opened its document.
  ASSERT_TRUE(WaitFor([&] { return recentHolds(first); }));
  // A second start takes an instance that does not answer its question within the hand-over's
  // time-out for gone and opens the document itself; on a loaded machine the first instance is
  // busy for a while after opening, so the second start waits until it answers promptly.
  platform::TLocalSocketChannel channel(home.File("runtime") + "/" + platform::ProgramFolderName);
  auto answersPromptly = [&channel] {
    for (int k = 0; k < 3; ++k) {
      const std::vector<AnsiString> instances = channel.ListInstances();
      std::int32_t answer = 0;
      if (instances.size() != 1 ||
          channel.Send(instances[0], platform::hocCanTakeDocuments, AnsiString(), HandOverQueryTimeoutMs / 3,
                       answer) != platform::TSendOutcome::Answered)
        return false;
    }
    return true;
  };
  ASSERT_TRUE(WaitFor(answersPromptly));

  QProcess secondStart;
  secondStart.setProcessEnvironment(env);
  secondStart.start(QV_QUORVELL, {QString::fromStdString(second)});
  // Its end: the first instance has answered the hand-over.
  ASSERT_TRUE(secondStart.waitForFinished(testsupport::EventWaitCapMs)) << secondStart.readAllStandardError().toStdString();
  EXPECT_EQ(secondStart.exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] { return recentHolds(second); }));

  running.kill();
  running.waitForFinished(5000);
}

}  // namespace
