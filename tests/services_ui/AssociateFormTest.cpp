// The File Associations dialog over the per-user desktop entries of a temporary home, checked
// with the desktop's own tools: associating "rtf" moves it from the box to the list and makes
// xdg-mime name the program's entry (which desktop-file-validate accepts); dissociating gives
// the type back; empty and unsafe extensions are refused.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/FileAssoc.h"
#include "foundation/MessageBox.h"
#include "services/ui/AssociateForm.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

// A private desktop home for the test: settings, data and the desktop's defaults below it.
struct TDesktopHome {
  // Saves the four variables before changing any of them, so the destructor can put back exactly
  // what the process had. An unset variable is kept as nullopt, distinct from one set to an empty
  // string.
  TDesktopHome() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CURRENT_DESKTOP"}) {
      const char* value = std::getenv(name);
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::filesystem::create_directories(dir.Path() + "/config");
    std::filesystem::create_directories(dir.Path() + "/data/applications");
    setenv("HOME", dir.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir.Path() + "/data").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");  // xdg-mime's generic rules
  }
  ~TDesktopHome() {
    // A variable that was unset before is removed again, not left as an empty string. This body
    // runs before dir is destroyed, so the environment stops naming the temporary folder while
    // that folder still exists.
    for (const auto& [name, value] : saved)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  testsupport::TempDir dir;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// Runs the command through the shell and returns its output, error output included, without the
// trailing line ends, so one-line answers can be compared directly. status gets the raw value of
// pclose and keeps the caller's value if the pipe cannot be opened.
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    const int rc = pclose(pipe);
    // This is a wait status, not the exit code: on Linux an exit code of 1 arrives as 256. Only a
    // comparison with 0 is meaningful without the WEXITSTATUS macros.
    if (status) *status = rc;
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// For a program on the PATH, "command -v" prints its path, which has a slash; for a missing one
// there is no path to find.
bool Installed(const char* tool) { return Shell(std::string("command -v ") + tool).find('/') != std::string::npos; }

QStringList Items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}
QStringList Items(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// The member order matters: home changes the environment before root is built, and root takes the
// address of presenter, so both must come first. Destruction runs the other way round, so root
// goes while the private home is still in place. The presenter answers Yes to every question
// unless a test changes it.
class AssociateFormTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
  TDesktopHome home;
  testsupport::TRecordingPresenter presenter{mrYes};
  testsupport::ScopedProcessRoot root{&presenter};
};

TEST_F(AssociateFormTest, AssociatingRtfMakesTheProgramTheDesktopsDefault) {
  if (!Installed("xdg-mime") || !Installed("desktop-file-validate"))
    GTEST_SKIP() << "xdg-mime or desktop-file-validate is not installed (scripts/setup.sh --tests)";
  const std::string mime = MimeTypeOfExtension(".rtf");
  ASSERT_FALSE(mime.empty());
  TAssociateForm form(nullptr);
  form.show();
  EXPECT_TRUE(Items(form.CmbBx).contains(QStringLiteral("rtf")));
  EXPECT_EQ(form.LstBx->count(), 0);
  EXPECT_FALSE(form.UnAssocBtn->isEnabled());

  form.CmbBx->setEditText(QStringLiteral("rtf"));
  QTest::mouseClick(form.AssocBtn, Qt::LeftButton);
  // An assertion that ends the test, because the next two lines index the texts: first the
  // question, answered Yes by the presenter, then the report of success.
  ASSERT_GE(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[0], "Are you sure that you want Quorvell to be the default application for files with the \"rtf\" extension?");
  EXPECT_EQ(presenter.Texts[1], "File association complete. Quorvell is now the default application for files with \"rtf\" extension.");
  EXPECT_EQ(Items(form.LstBx), QStringList{QStringLiteral("rtf")});
  EXPECT_FALSE(Items(form.CmbBx).contains(QStringLiteral("rtf")));
  EXPECT_TRUE(form.CmbBx->currentText().isEmpty());
  // The tool runs as a child process and inherits the changed HOME and XDG variables, so it
  // answers from the temporary home and not from the user's own defaults.
  EXPECT_EQ(Shell("xdg-mime query default " + mime), DesktopEntryName);
  // Starts at -1 so that a pipe that cannot be opened fails the check below instead of passing as
  // 0.
  int status = -1;
  const std::string entry = home.dir.Path() + "/data/applications/" + DesktopEntryName;
  const std::string report = Shell("desktop-file-validate '" + entry + "'", &status);
  EXPECT_EQ(status, 0) << report;

  // A new dialog sees the association too; dissociating gives the type back.
  TAssociateForm again(nullptr);
  // This dialog is built after the association was made, so its list comes from the stored state
  // and not from the first form's widgets. The test selects no row before clicking the button: the
  // single entry must already be the one acted on.
  again.show();
  EXPECT_EQ(Items(again.LstBx), QStringList{QStringLiteral("rtf")});
  QTest::mouseClick(again.UnAssocBtn, Qt::LeftButton);
  EXPECT_EQ(presenter.Texts.back(), "Operation complete. Quorvell is no longer associated with \"rtf\" files.");
  EXPECT_EQ(again.LstBx->count(), 0);
  EXPECT_TRUE(Items(again.CmbBx).contains(QStringLiteral("rtf")));
  // The program's entry is no longer the type's default (it still lists the type it can open).
  EXPECT_EQ(GetDefaultApplication(mime).find(DesktopEntryName), AnsiString::npos);
}

TEST_F(AssociateFormTest, EmptyAndUnsafeExtensionsAreRefused) {
  TAssociateForm form(nullptr);
  form.show();
  form.CmbBx->setEditText(QString());
  QTest::mouseClick(form.AssocBtn, Qt::LeftButton);
  EXPECT_EQ(presenter.Texts.back(), "Please specify file extension.");
  // A path, a blank, a shell separator and a name of 19 characters: each must be refused by its
  // text alone.
  for (const char* text : {"../x", "a b", "txt;rm", "verylongextension17"}) {
    presenter.Texts.clear();
    form.CmbBx->setEditText(QString::fromLatin1(text));
    QTest::mouseClick(form.AssocBtn, Qt::LeftButton);
    // Exactly one message means that the refusal comes before the confirmation. The presenter
    // would answer Yes to that question, so a second text would show that the extension had got
    // further.
    ASSERT_EQ(presenter.Texts.size(), 1u) << text;
    EXPECT_NE(presenter.Texts[0].find("is not a file extension"), AnsiString::npos) << text;
  }
  EXPECT_EQ(form.LstBx->count(), 0);
}

}  // namespace
