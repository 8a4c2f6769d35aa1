/*
 * Runs the folder dialog without a user and checks the font setter on a small widget tree.
 * BrowseForFolder blocks until its dialog closes, so the answer is armed beforehand and acts from
 * inside the dialog's own event loop. The answer also keeps the folder and title it found, which
 * the test compares once the call has returned.
 */
#include "platform/qt/QtShellDialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "tests/support/QtTestApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Answers the next folder dialog: records where it opened, then accepts (with a folder to
// go into first) or cancels.
struct DialogAnswer {
  QString OpenedAt;
  QString Prompt;
  QString Choose;  // empty: cancel
  void Arm() {
    // The timer fires only when an event loop runs, which is the dialog's. It captures this, so
    // the object must live until then.
    QTimer::singleShot(0, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      OpenedAt = dialog->directory().absolutePath();
      Prompt = dialog->windowTitle();
      if (Choose.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->setDirectory(Choose);
      // accept is protected in QFileDialog but public in QDialog. It is virtual, so the call
      // through the base still runs the file dialog's version.
      static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept
    });
  }
};

TEST(QtShellDialogsTest, BrowseForFolder) {
  testsupport::EnsureQApplication();
  testsupport::TempDir dir;
  mkdir(dir.File("a").c_str(), 0700);
  mkdir(dir.File("a/b").c_str(), 0700);
  const QString base = QString::fromStdString(dir.Path());

  DialogAnswer answer;
  answer.Choose = base + "/a/b";
  answer.Arm();
  AnsiString folder = dir.Path() + "/a/";  // a trailing "/" opens the folder itself
  ASSERT_TRUE(platform::BrowseForFolder("Pick a folder", folder));
  EXPECT_EQ(answer.OpenedAt, base + "/a");
  EXPECT_EQ(answer.Prompt, "Pick a folder");
  EXPECT_EQ(folder, dir.Path() + "/a/b");

  DialogAnswer cancel;
  cancel.Arm();
  // Without a trailing "/" the dialog opens in the parent, "/a". Cancelling leaves the caller's
  // string as it was.
  folder = dir.Path() + "/a/b";
  EXPECT_FALSE(platform::BrowseForFolder("x", folder));
  EXPECT_EQ(cancel.OpenedAt, base + "/a");
  EXPECT_EQ(folder, dir.Path() + "/a/b");
}

TEST(QtShellDialogsTest, SetControlFontNameReachesEveryChild) {
  testsupport::EnsureQApplication();
  QWidget panel;
  auto* layout = new QVBoxLayout(&panel);
  auto* inner = new QWidget(&panel);
  auto* label = new QLabel("x", inner);
  layout->addWidget(inner);
  // Only the panel is passed; the label two levels down must change as well.
  platform::SetControlFontName(&panel, "DejaVu Sans");
  EXPECT_EQ(panel.font().family(), "DejaVu Sans");
  EXPECT_EQ(inner->font().family(), "DejaVu Sans");
  EXPECT_EQ(label->font().family(), "DejaVu Sans");
}

}  // namespace
