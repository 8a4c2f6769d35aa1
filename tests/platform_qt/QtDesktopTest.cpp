/*
 * Sends links, clipboard text and a program start through the real Qt desktop services, with the
 * outer ends replaced. URL handlers record the addresses instead of opening them, and a presenter
 * answers the message boxes by itself. The fixture registers both before each test and removes
 * them afterwards.
 */
#include "platform/qt/QtDesktop.h"

#include <gtest/gtest.h>

#include "tests/support/ProcessTestSupport.h"

#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QObject>
#include <QThread>
#include <QUrl>

#include "document/Hyperlinks.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "platform/Dialogs.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestSupport.h"

// Records the addresses the desktop was asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QStringList Opened;

 public slots:
  void Open(const QUrl& url) { Opened << url.toString(); }
};

namespace {

// Answers message 15 (or any box) with one button and counts the boxes.
class Presenter : public platform::IMessageDialogPresenter {
 public:
  std::uint8_t Press = mbNo;
  int Boxes = 0;
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    ++Boxes;
    // Looks for the wanted button and answers with its modal result and index. A box without that
    // button gets the empty answer.
    for (int i = 0; i < static_cast<int>(d.Buttons.size()); ++i) {
      if (d.Buttons[i].Id == Press) return {d.Buttons[i].ModalResult, i, false, false};
    }
    return {};
  }
  void ShowPlainMessage(const AnsiString&, const AnsiString&) override {}
};

// The services scope is the last member, so it is destroyed before the desktop and presenter
// objects it refers to.
class QtDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQApplication();
    for (const char* scheme : {"http", "https", "mailto", "file"}) {
      // Qt finds the slot by this name at run time, so renaming Open means changing the string
      // too. The handlers keep the tests from launching a browser or mail program.
      QDesktopServices::setUrlHandler(scheme, &recorder, "Open");
    }
    services.Register(platform::DesktopServicesSlot, desktop);
    services.Register(platform::MessageDialogPresenterSlot, presenter);
  }
  void TearDown() override {
    services.Clear();
    // The handlers point at this test's recorder, so they must be gone before it is destroyed.
    for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  UrlRecorder recorder;
  Presenter presenter;
  testsupport::ScopedProcessRoot root;
  platform::TQtDesktopServices desktop;
  platform::TServiceScope services;
};

TEST_F(QtDesktopTest, HyperlinksReachTheDesktopHandlers) {
  OpenHyperlinkTarget("www.example.com/a?b=1");
  OpenHyperlinkTarget("someone@example.com");
  EXPECT_EQ(recorder.Opened, (QStringList{"http://www.example.com/a?b=1", "mailto:someone@example.com"}));
  EXPECT_EQ(presenter.Boxes, 0);

  // An executable script, by plain path and by file: link, opens only after a Yes.
  testsupport::TempDir dir;
  const std::string script = dir.File("run me.sh");
  testsupport::WriteFile(script, "#!/bin/sh\nexit 0\n");
  chmod(script.c_str(), 0755);
  recorder.Opened.clear();
  // Both spellings are tried with No and then with Yes. That makes four boxes but only two
  // openings.
  for (const std::string& target : {script, "file://" + script}) {
    presenter.Press = mbNo;
    const qsizetype opened = recorder.Opened.size();
    OpenHyperlinkTarget(target);
    EXPECT_EQ(recorder.Opened.size(), opened) << target;
    presenter.Press = mbYes;
    OpenHyperlinkTarget(target);
  }
  EXPECT_EQ(presenter.Boxes, 4);
  // Built through QUrl so that the space in the file name is written the same way as in the
  // recorder.
  const QString expected = QUrl::fromLocalFile(QString::fromStdString(script)).toString();
  EXPECT_EQ(recorder.Opened, (QStringList{expected, expected}));
}

TEST_F(QtDesktopTest, WorkAreaAndClipboard) {
  TRect area;
  ASSERT_TRUE(platform::DesktopServices().WorkArea(area));
  EXPECT_GT(area.Width(), 0);
  EXPECT_GT(area.Height(), 0);
  // The two escaped bytes are one accented letter in UTF-8; read as single-byte text they would
  // come back as two characters.
  ASSERT_TRUE(platform::DesktopServices().SetClipboardText("http://x.org/\xC3\xA9"));
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("http://x.org/\xC3\xA9"));
}

TEST_F(QtDesktopTest, StartsAProgramWithItsArgumentList) {
  testsupport::TempDir dir;
  // The argument after the script becomes $0, the output path, and the remaining two become "$@".
  // The quote and semicolon in the last one must arrive as plain text; if the list were joined
  // into a command line, they would change the command.
  const std::string out = dir.File("args");
  // The shell only writes what it was given: one line per argument.
  ASSERT_TRUE(platform::DesktopServices().StartDetached(
      "/bin/sh", {"-c", "printf '%s\\n' \"$@\" > \"$0\"", out, "a b", "\"; touch evil"}, dir.Path()));
  std::string written;
  // The program runs on its own after StartDetached returns, so the file is polled until the end
  // of the last argument appears or the time limit is reached.
  for (int waited = 0; waited < testsupport::EventWaitCapMs && written.find("evil\n") == std::string::npos; waited += 10) {
    QThread::msleep(10);
    written = testsupport::ReadFile(out);
  }
  EXPECT_EQ(written, "a b\n\"; touch evil\n");
}

}  // namespace

#include "QtDesktopTest.moc"
