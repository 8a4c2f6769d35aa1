/*
 * Reads the keyboard layouts and the active group from a real X server and checks them against a
 * fresh server's defaults, layout "us" and group 0. The server is started for the test alone, so
 * the desktop's own settings play no part. Its display name is the link between the two halves:
 * the XCB connection is opened with it, and an empty one skips the test.
 */
#include "platform/qt/QtKeyboard.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <optional>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include "tests/support/TestSupport.h"

namespace {

// A private X server for the length of a test; skipped where Xvfb is not installed.
class XvfbServer {
 public:
  XvfbServer() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return;
    // With -displayfd 1 the server picks a free display itself and writes its number to standard
    // output.
    process_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x200x24"});
    if (!process_.waitForStarted(testsupport::EventWaitCapMs)) return;
    // The server writes its display number when it is ready.
    while (process_.waitForReadyRead(testsupport::EventWaitCapMs)) {
      // The number may come in pieces, so reading goes on until the newline; "7\n" ends up as
      // ":7".
      display_ += process_.readAllStandardOutput().toStdString();
      if (display_.find('\n') != std::string::npos) break;
    }
    if (!display_.empty() && display_.back() == '\n') display_.pop_back();
    if (!display_.empty()) display_ = ":" + display_;
  }
  ~XvfbServer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      process_.waitForFinished(5000);
    }
  }
  const std::string& Display() const { return display_; }

 private:
  QProcess process_;
  std::string display_;
};

TEST(QtKeyboardTest, ReadsTheXServersLayoutsAndGroup) {
  int argc = 0;
  // Declared before the server, so the application outlives the QProcess inside it.
  std::optional<QCoreApplication> app;
  if (!QCoreApplication::instance()) app.emplace(argc, nullptr);  // QProcess needs one
  XvfbServer server;
  if (server.Display().empty()) GTEST_SKIP() << "Xvfb is not available";
  xcb_connection_t* connection = xcb_connect(server.Display().c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(connection));
  std::vector<platform::TXkbLayoutName> layouts;
  ASSERT_TRUE(platform::ReadXkbRulesNames(connection, layouts));
  ASSERT_FALSE(layouts.empty());
  EXPECT_EQ(layouts[0].Layout, "us");
  int group = -1;
  ASSERT_TRUE(platform::ReadXkbGroup(connection, group));
  EXPECT_EQ(group, 0);
  xcb_disconnect(connection);

  // Without a connection both readers report failure.
  EXPECT_FALSE(platform::ReadXkbRulesNames(nullptr, layouts));
  EXPECT_FALSE(platform::ReadXkbGroup(nullptr, group));
}

}  // namespace
