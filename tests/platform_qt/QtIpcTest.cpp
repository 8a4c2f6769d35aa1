// The hand-over on real local sockets: this test program is the running instance, a child
// process (tests/platform_qt/sender) the new one.
#include "platform/qt/QtIpc.h"

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "foundation/HandOver.h"
#include "platform/Shell.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using testsupport::TempDir;

// Built on first use and never deleted, or the one that already exists. Qt keeps references to
// argc and argv, so both are static and outlive this call.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app =
      QCoreApplication::instance() != nullptr ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *app;
}

// Runs the event loop until Done or the time is up.
bool PumpUntil(const std::function<bool()>& done, int ms = testsupport::EventWaitCapMs) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds returns true without
  // running any events. The loop polls, because processEvents returns as soon as nothing is
  // pending.
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// The running instance's main window as far as the hand-over goes.
class TRecordingHandler final : public platform::IHandOverHandler {
 public:
  // When false, the first question is answered with 0 and the new process asks nothing more.
  bool TakesDocuments = true;
  bool Minimised = false;
  // One entry a request in order of arrival: the code in decimal, then a space and the name if
  // there is one, as in "2 /docs/a.rtf".
  std::vector<std::string> Seen;

  std::int32_t HandleHandOver(std::uint8_t code, const AnsiString& name) override {
    Seen.push_back(std::to_string(code) + (name.empty() ? "" : " " + name));
    switch (code) {
      case platform::hocCanTakeDocuments: return TakesDocuments ? 1 : 0;
      case platform::hocIsMinimised: return Minimised ? 1 : 0;
      // Clears the flag that hocIsMinimised answers from, so the sender has to ask before it
      // restores.
      case platform::hocRestore: Minimised = false; return 0;
      case platform::hocMinimise: Minimised = true; return 0;
      // Requests to open or print a document end up here: they are recorded above and do nothing
      // else.
      default: return 0;
    }
  }
};

class HandOverE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // Must be set before Listen, which puts the socket below this folder. The child processes
    // inherit the variable and so look in the same place.
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    ASSERT_TRUE(server_.Listen());
  }
  void TearDown() override {
    server_.Close();
    unsetenv("XDG_RUNTIME_DIR");
  }

  // Runs the new process with the arguments; its exit code, -1 when it did not end in time.
  int RunSender(const std::vector<std::string>& args) {
    QProcess process;
    QStringList list;
    for (const std::string& a : args) list << QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    process.start(QV_HANDOVER_SENDER, list);
    // The server answers from this thread's event loop, so the wait has to pump events. A blocking
    // wait would leave the child without its answers until the time ran out.
    if (!PumpUntil([&] { return process.state() == QProcess::NotRunning; })) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  // The order of these members matters: the server refers to the handler, and being declared last
  // it is destroyed first, before the handler and the folder.
  TempDir runtime_;
  TRecordingHandler handler_;
  platform::THandOverServer server_{handler_};
};

TEST_F(HandOverE2ETest, DocumentsArriveInOrder) {
  EXPECT_EQ(server_.Address().rfind(runtime_.Path() + "/Quorvell/instance-", 0), 0u);
  // Grows by two bytes a step from 6 to 4990, and the ending makes it 4994 bytes. The name has to
  // arrive whole, with its multi-byte characters intact.
  std::string longName = "/docs/";
  while (longName.size() < 4990) longName += "\xC3\xBC";  // ü
  longName += ".rtf";
  ASSERT_GE(longName.size(), 4990u);
  EXPECT_EQ(RunSender({"/docs/first.rtf", longName}), 0);
  // The questions and the restore come once, then one "2" for each document in command line order.
  EXPECT_THAT(handler_.Seen, ElementsAre("1", "4", "0", "2 /docs/first.rtf", "2 " + longName));
}

TEST_F(HandOverE2ETest, PrintingThroughAMinimisedInstanceEndsWithMinimise) {
  handler_.Minimised = true;
  EXPECT_EQ(RunSender({"-p", "/docs/a.rtf"}), 0);
  // Printing sends "3" where opening sends "2". The restore clears Minimised on the way, so the
  // flag is true at the end only because the closing "5" sets it again.
  EXPECT_THAT(handler_.Seen, ElementsAre("1", "4", "0", "3 /docs/a.rtf", "5"));
  EXPECT_TRUE(handler_.Minimised);
}

TEST_F(HandOverE2ETest, AnInstanceThatRefusesLeavesTheStartToTheNewProcess) {
  handler_.TakesDocuments = false;
  EXPECT_EQ(RunSender({"/docs/a.rtf"}), 1);
  EXPECT_THAT(handler_.Seen, ElementsAre("1"));
}

// A raw client of the server's socket.
int RawConnect(const AnsiString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  // sun_path is a small fixed array; snprintf keeps the copy inside it and ends it with a null.
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the server closed the connection (end of file, or reset).
bool ClosedByServer(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A timeout of 0 returns at once. Waiting here would stop the event loop in which the server
  // does its closing.
  if (::poll(&p, 1, 0) <= 0) return false;
  char byte;
  // Zero is end of file and -1 a reset. A byte of data counts as still open, and is consumed.
  return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

TEST_F(HandOverE2ETest, BadPeersAreDroppedWithoutHoldingUpOthers) {
  server_.SetPeerTimeoutMs(300);
  // "abc" is appended separately because a, b and c are hex digits and would be read as part of
  // the \x7F escape.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"junk", "\x09garbage"},
      {"oversized length", std::string("\x02\xFF\xFF\xFF\x7F", 5) + "abc"},
      {"half a message", platform::EncodeHandOverMessage(platform::hocOpen, "/docs/x.rtf").substr(0, 9)},
      {"nothing", ""},
  };
  std::vector<int> fds;
  for (const auto& c : cases) {
    const int fd = RawConnect(server_.Address());
    ASSERT_GE(fd, 0) << c.what;
    // MSG_NOSIGNAL turns a connection the server has already closed into an error here instead of
    // a SIGPIPE that ends the test program. The empty case sends 0 bytes and still matches its
    // size.
    ASSERT_EQ(::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
    fds.push_back(fd);
  }
  // Meanwhile a good sender is served at once.
  EXPECT_EQ(RunSender({"/docs/a.rtf"}), 0);
  EXPECT_THAT(handler_.Seen, ElementsAre("1", "4", "0", "2 /docs/a.rtf"));
  for (std::size_t i = 0; i < fds.size(); ++i) {
    EXPECT_TRUE(PumpUntil([&] { return ClosedByServer(fds[i]); })) << cases[i].what;
    ::close(fds[i]);
  }
  // Still the four requests of the good sender: nothing from the bad peers reached the handler.
  EXPECT_EQ(handler_.Seen.size(), 4u);
}

TEST_F(HandOverE2ETest, ChannelSkipsOwnServersAndRemovesDeadOnes) {
  // The socket of an instance that died: bound, never listened on.
  const AnsiString dead = runtime_.Path() + "/Quorvell/instance-0";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", dead.c_str());
  // bind creates the socket file and close leaves it behind, so a later connect finds a file that
  // nobody serves.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);

  platform::TLocalSocketChannel channel;  // never lists this process's own server
  // The fixture's own server has its socket in this folder too, yet only the dead one is listed.
  EXPECT_THAT(channel.ListInstances(), ElementsAre(dead));
  {
    platform::TScopedService registration(platform::InstanceChannelSlot, channel);
    EXPECT_FALSE(AnotherInstanceRunning());
  }
  struct stat st {};
  EXPECT_NE(::lstat(dead.c_str(), &st), 0);  // removed on the way
  EXPECT_TRUE(channel.ListInstances().empty());
}

// As root: a child switched to another user id reaches no instance.
TEST_F(HandOverE2ETest, AnotherUserCannotHandOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  const uid_t nobody = 65534;
  auto runAs = [&](std::vector<std::string> args) {
    // The pointers refer to the strings in program and args, which both live until the lambda
    // returns. The array is built before the fork so that the child has nothing to allocate.
    std::vector<char*> argv;
    std::string program = QV_HANDOVER_SENDER;
    argv.push_back(program.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The user id goes last, since after giving up root the process may no longer change its
      // groups. _exit skips the exit handlers and buffers copied from the parent.
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(90);
      ::execv(argv[0], argv.data());
      ::_exit(91);
    }
    int status = 0;
    // WNOHANG keeps the event loop turning, so the server in this process can deal with the child
    // while it runs.
    PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };

  // Through the channel: the folder is closed to it.
  const int normal = runAs({"/docs/a.rtf"});
  if (normal == 91) GTEST_SKIP() << "the sender program cannot be run as another user here";
  EXPECT_EQ(normal, 1);

  // Straight at a socket it can reach: connected, but never answered.
  TempDir open;
  // Other users need the search right on the folder to reach the socket inside it.
  ASSERT_EQ(::chmod(open.Path().c_str(), 0755), 0);
  TRecordingHandler other;
  platform::THandOverServer reachable(other);
  ASSERT_TRUE(reachable.Listen(open.Path() + "/instance-1", true));
  EXPECT_EQ(runAs({"--probe", reachable.Address()}), 2);
  EXPECT_TRUE(other.Seen.empty());
  EXPECT_TRUE(handler_.Seen.empty());
}

}  // namespace
