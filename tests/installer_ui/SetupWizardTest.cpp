/*
 * Runs the setup wizard from its welcome page to the finished installation and checks what it
 * leaves on disk and in the registry. Most tests pack ProgramFiles into a small setup file with
 * BuildSetup, open it as TAttachedFiles and hand it to MakeWizard, which replaces the calls that
 * would start programs by recording ones. Reach then clicks through the pages, whose numbers the
 * tests use: 0 welcome, 1 licence, 2 destination, 3 components, 6 associations, 7 finish. The
 * records are examined after SaveRecords. The last test uses the built setup file instead, starts
 * the installed program and uninstalls it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "foundation/FileAssoc.h"
#include "foundation/ProcessRoot.h"
#include "installer/SetupUtils.h"
#include "installer/ui/SetupWizard.h"
#include "platform/qt/QtFonts.h"
#include "resources/ProgramResources.h"
#include "services/ui/DriveControls.h"
#include "tests/installer/InstallerTestSupport.h"
#include "tests/support/FakeShell.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using installer::TAttachedFiles;
using installer::TMainDlgForm;
using installertest::Exists;
using testsupport::ReadFile;
using installertest::Put;

// Names carry backslashes as they stand in the setup file; on disk they come out with forward
// slashes, so Templates\Letter.qrvt becomes Templates/Letter.qrvt. The program's content is split
// into two literals because a hex escape takes every hex digit that follows: joined, the E of ELF
// would be read as part of \x7f.
const std::vector<std::pair<std::string, std::string>> ProgramFiles = {
    {"Quorvell", "\x7f" "ELF the program"},
    {"License.txt", "The licence of the program."},
    {"help\\index.htm", "<p>help</p>"},
    {"Hyphenation.dat", "hyph"},
    {"Templates\\Letter.qrvt", "template"},
    {"Basic.qrvn", "scheme"},
};

struct TRun {
  AnsiString Program;
  std::vector<AnsiString> Arguments;
  bool Wait;
};

class SetupWizardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::EnsureQtApplication();
    resources::RegisterProgramResources();
  }
  void SetUp() override {
    shell_.Add(home_.File("stick"), platform::TDriveType::Removable);
    savedLister_ = DriveLister;
    DriveLister = [this] {
      std::vector<TDriveInfo> drives{{"/", "", false, false}, {home_.File("stick"), "STICK", true, false}};
      return drives;
    };
    ASSERT_TRUE(CreateFolderPath(home_.File("stick")));
  }
  void TearDown() override { DriveLister = savedLister_; }

  std::unique_ptr<TMainDlgForm> MakeWizard(TAttachedFiles& files, std::vector<AnsiString> arguments = {}) {
    auto wizard = std::make_unique<TMainDlgForm>(files, arguments);
    // The hooks are replaced before show, so the wizard starts no real program. Both lambdas hold
    // this and use the fixture's members at each call, so programRunning_ can change while a
    // wizard is open.
    wizard->RunProgram = [this](const AnsiString& program, const std::vector<AnsiString>& args, bool wait) {
      runs_.push_back({program, args, wait});
    };
    wizard->IsProgramRunning = [this] { return programRunning_; };
    wizard->show();
    return wizard;
  }
  // Clicks Next until the page is reached, waiting for the install thread on the way.
  static bool Reach(TMainDlgForm& wizard, int page) {
    // A disabled NextBtn means the wizard is busy, so the loop waits instead of clicking. guard
    // bounds it: 20000 waits of 10 ms are about 200 seconds. It also ends when the wizard has
    // closed, and the result is then false unless the page was reached.
    for (int guard = 0; guard < 20000 && wizard.CurrentPage() != page && wizard.isVisible(); ++guard) {
      if (wizard.NextBtn->isEnabled()) QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
      else QTest::qWait(10);
    }
    return wizard.CurrentPage() == page;
  }

  installertest::TTempHome home_;
  testsupport::TRecordingPresenter presenter_{mrNo};
  platform::TQtFontBackend fonts_;
  TProcessRoot root_{fonts_, &presenter_};
  testsupport::TFakeShell shell_;
  platform::TScopedService<platform::IShellBackend> shellScope_{platform::ShellBackendSlot, shell_};
  std::function<std::vector<TDriveInfo>()> savedLister_;
  std::vector<TRun> runs_;
  bool programRunning_ = false;
};

TEST_F(SetupWizardTest, ANormalInstallationRunsThroughEveryPageAndLeavesTheRecords) {
  TAttachedFiles files(installertest::BuildSetup(home_.Path(), ProgramFiles));
  auto wizard = MakeWizard(files);
  EXPECT_EQ(wizard->TopLbl->text(), "Welcome to the Quorvell Word Processor Setup");
  EXPECT_FALSE(wizard->BackBtn->isVisible());
  testsupport::ExpectLooksLike(wizard->grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/setup-welcome.png"));
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  EXPECT_EQ(wizard->TopLbl->text(), "License Agreement");
  EXPECT_EQ(wizard->LicenseMemo->toPlainText(), "The licence of the program.");
  EXPECT_TRUE(services::InstallLog().Lines().empty());
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  EXPECT_EQ(wizard->TopLbl->text(), "Choose Destination Folder");
  const std::string dest = home_.File("data/Programs/Quorvell");
  EXPECT_EQ(wizard->DestDirEdt->text().toStdString(), dest);
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  EXPECT_EQ(wizard->TopLbl->text(), "Select Components");
  // The program's row stays grey when clicked.
  QListWidgetItem* first = wizard->SelCompLstBx->item(0);
  EXPECT_EQ(first->checkState(), Qt::PartiallyChecked);
  // Setting the state from code raises the same itemChanged signal as a click, so the next check
  // shows that the wizard puts the grey state back.
  first->setCheckState(Qt::Checked);
  EXPECT_EQ(first->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(wizard->NextBtn->isEnabled());
  EXPECT_FALSE(wizard->SelCompDiskSpaceReqLbl2->text().isEmpty());
  wizard->SelCompDiskSpaceAvailLbl2->setText(QStringLiteral("1 000 MB"));  // the machine's own
  testsupport::ExpectLooksLike(wizard->grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/setup-components.png"));
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  EXPECT_TRUE(wizard->InstallToAllChkBx->isVisible());
  ASSERT_TRUE(Reach(*wizard, 6));
  EXPECT_EQ(wizard->TopLbl->text(), "Associate With Document Types");
  EXPECT_EQ(ReadFile(dest + "/Quorvell"), "\x7f" "ELF the program");
  // Only the COD documents by default.
  EXPECT_FALSE(wizard->AssocChkBx[0]->isChecked());
  EXPECT_TRUE(wizard->AssocChkBx[1]->isChecked());
  // Box 1 is ticked by default and box 3 is added. That gives qrvp_cod_docx in the arguments
  // below, and BD in the saved extensions, where letters count boxes from A: 1 is B, 3 is D.
  wizard->AssocChkBx[3]->setChecked(true);
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  EXPECT_EQ(wizard->TopLbl->text(), "Installation Complete");
  EXPECT_EQ(wizard->NextBtn->text(), "&Finish");
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].Program, dest + "/Quorvell");
  EXPECT_EQ(runs_[0].Arguments, (std::vector<AnsiString>{"-assoc", "qrvp_cod_docx"}));
  EXPECT_TRUE(Exists(home_.File("data/applications/quorvell.desktop")));
  // With this box cleared, Finish must not start the program: runs_ stays at the one association
  // call and Launch is saved as false.
  wizard->FinishChkBx->setChecked(false);
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  EXPECT_EQ(runs_.size(), 1u);
  wizard->SaveRecords();

  const std::string log = ReadFile(dest + "/Install.log");
  EXPECT_NE(log.find("File Copy: " + dest + "/Quorvell\r\n"), std::string::npos);
  EXPECT_NE(log.find("File Copy: " + home_.File("data/applications/quorvell.desktop") + "\r\n"), std::string::npos);
  EXPECT_EQ(log.find("Templates"), std::string::npos);
  const std::string update = ReadFile(home_.File("data/Quorvell/Update.log"));
  // The first line takes 17 characters, a star and 16 more, and its line end sits at 17 and 18.
  // More than 19 characters means that entries follow; it also keeps substr within the text, as a
  // start beyond the end throws.
  ASSERT_GT(update.size(), 19u);
  EXPECT_EQ(update[0], '*');
  EXPECT_EQ(update.substr(17, 2), "\r\n");
  EXPECT_NE(update.find(home_.File("data/Quorvell/Public/Basic.qrvn") + "\r\n"), std::string::npos);
  // The template's line ends in a tab and an exclamation mark, while the scheme's line above ends
  // right after the path.
  EXPECT_NE(update.find(home_.File("data/Quorvell/Public/Templates/Letter.qrvt") + "\t!\r\n"), std::string::npos);
  services::TSetupOptions saved = services::ReadInstallSettings();
  EXPECT_EQ(saved.MainDir, dest);
  EXPECT_EQ(saved.Extensions, "BD");
  EXPECT_FALSE(saved.Launch);
  EXPECT_EQ(saved.Components, 0x7FFFFFFEu);
  platform::TRegistry machine(platform::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey(services::UninstallKeyPath, false));
  EXPECT_EQ(machine.ReadString("UninstallString").value_or(""), "\"" + dest + "/Quorvell\" -ui");
}

TEST_F(SetupWizardTest, TheDownloadedSetupProposesTheFolderItWasGiven) {
  TAttachedFiles files(installertest::BuildSetup(home_.Path(), ProgramFiles));
  ASSERT_TRUE(CreateFolderPath(home_.File("mine/Quorvell")));
  // Both spellings are tried: -d joined to the path, here with a closing slash, and -d followed by
  // the path as its own argument. The proposal must be the same folder without the slash.
  for (const std::vector<AnsiString>& args :
       {std::vector<AnsiString>{"-d" + home_.File("mine/Quorvell/")}, std::vector<AnsiString>{"-d", home_.File("mine/Quorvell")}}) {
    auto wizard = MakeWizard(files, args);
    EXPECT_EQ(wizard->DestDirEdt->text().toStdString(), home_.File("mine/Quorvell"));
    wizard->QuitNow();
  }
}

TEST_F(SetupWizardTest, TheLicenceMustBeAcceptedAndARunningProgramHoldsTheWizard) {
  TAttachedFiles files(installertest::BuildSetup(home_.Path(), ProgramFiles));
  auto wizard = MakeWizard(files);
  programRunning_ = true;
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  EXPECT_EQ(wizard->CurrentPage(), 0);
  ASSERT_EQ(presenter_.Texts.size(), 1u);
  EXPECT_EQ(presenter_.Texts[0].substr(0, 50), "A copy of Quorvell Word Processor is already runni");
  programRunning_ = false;
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  // With the box cleared, Next asks a question instead of turning the page. No keeps the wizard on
  // page 1, and Yes, set further down, closes it.
  wizard->LicenseChkBx->setChecked(false);
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);  // answered No: stays
  EXPECT_EQ(wizard->CurrentPage(), 1);
  EXPECT_TRUE(wizard->isVisible());
  presenter_.Answer = mrYes;
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  EXPECT_FALSE(wizard->isVisible());
  // Called on purpose after giving up: a setup that was not carried out must leave no install key
  // behind.
  wizard->SaveRecords();
  EXPECT_FALSE(platform::TRegistry(platform::HKEY_CURRENT_USER).KeyExists(services::InstallKeyPath));
}

TEST_F(SetupWizardTest, DestinationsAreNormalised) {
  TAttachedFiles files(installertest::BuildSetup(home_.Path(), ProgramFiles));
  auto wizard = MakeWizard(files);
  wizard->DestDirCmbBx->SetDrive(home_.File("stick"));
  // The rows cover trimmed blanks, a bare drive or program files folder, which gets Quorvell
  // added, a rootless name, which is dropped in favour of Quorvell on the drive chosen above, and
  // a folder of the user's own, which is kept without its closing slash.
  const struct {
    std::string typed;
    std::string result;
  } cases[] = {
      {"  " + home_.File("stick") + "  ", home_.File("stick/Quorvell")},
      {home_.File("data/Programs/"), home_.File("data/Programs/Quorvell")},
      {"relative/name", home_.File("stick/Quorvell")},
      {home_.File("stick/Office/"), home_.File("stick/Office")},
  };
  for (const auto& c : cases) {
    wizard->DestDirEdt->setText(QString::fromStdString(c.typed));
    wizard->NormalizeDestFolder();
    EXPECT_EQ(wizard->DestDirEdt->text().toStdString(), c.result) << c.typed;
  }
  wizard->QuitNow();
}

TEST_F(SetupWizardTest, ARemovableDestinationIsAPortableInstallationWithoutRecords) {
  TAttachedFiles files(installertest::BuildSetup(home_.Path(), ProgramFiles));
  auto wizard = MakeWizard(files);
  ASSERT_TRUE(Reach(*wizard, 2));
  wizard->DestDirEdt->setText(QString::fromStdString(home_.File("stick")));
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  EXPECT_EQ(wizard->CurrentPage(), 4);
  EXPECT_FALSE(wizard->InstallToAllChkBx->isVisible());
  ASSERT_TRUE(Reach(*wizard, 7));  // the associations are passed over
  EXPECT_TRUE(runs_.empty());
  wizard->FinishChkBx->setChecked(false);
  QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
  wizard->SaveRecords();
  const std::string dest = home_.File("stick/Quorvell/");
  EXPECT_EQ(ReadFile(dest + "Quorvell"), "\x7f" "ELF the program");
  // On a stick the templates go beside the program; an ordinary installation puts them in the
  // Public data folder.
  EXPECT_EQ(ReadFile(dest + "Templates/Letter.qrvt"), "template");
  for (const char* name : {"Install.log", "install_stamp", "Update.log"}) EXPECT_FALSE(Exists(dest + name)) << name;
  EXPECT_FALSE(Exists(home_.File("data/Quorvell/Hidden/install_stamp")));
  EXPECT_FALSE(Exists(home_.File("data/applications/quorvell.desktop")));
  EXPECT_FALSE(platform::TRegistry(platform::HKEY_LOCAL_MACHINE).KeyExists(services::UninstallKeyPath));
}

TEST_F(SetupWizardTest, ClosingDuringTheInstallationAsksAndNoGoesOn) {
  TAttachedFiles files(installertest::BuildSetup(home_.Path(), ProgramFiles));
  auto wizard = MakeWizard(files);
  ASSERT_TRUE(Reach(*wizard, 4));
  presenter_.Answer = mrNo;
  wizard->close();
  EXPECT_TRUE(wizard->isVisible());
  ASSERT_EQ(presenter_.Texts.size(), 1u);
  EXPECT_EQ(presenter_.Texts[0].substr(0, 26), "Setup is not complete. If ");
  // Getting from here to page 6 shows that the refused close did not stop the installation.
  ASSERT_TRUE(Reach(*wizard, 6));
  presenter_.Answer = mrAbort;
  wizard->close();
  EXPECT_FALSE(wizard->isVisible());
}

bool HaveTool(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// The built setup file installs the real program for a user of its own; the installed program
// starts and opens a document, its menu entry is valid, and uninstalling removes every file the
// install log names and nothing else.
TEST_F(SetupWizardTest, TheBuiltSetupInstallsAProgramThatRunsAndUninstallsAgain) {
  DriveLister = ListMountedDrives;
  platform::SetRegistryFolder("");  // the installed program shares the user's registry files
  TAttachedFiles files(QV_SETUP_FILE);
  ASSERT_FALSE(files.Corrupt());
  for (const char* name : {"Quorvell", "License.txt", "Hyphenation.dat", "Basic.qrvn", "help\\index.htm"})
    EXPECT_NE(files.Find(name), nullptr) << name;
  std::vector<AnsiString> arguments;
  {
    TMainDlgForm wizard(files, {});
    wizard.IsProgramRunning = [] { return false; };
    // The wizard's own function is copied out before it is replaced. Calling wizard.RunProgram
    // from inside the new lambda would call the lambda itself without end.
    const auto run = wizard.RunProgram;
    wizard.RunProgram = [&](const AnsiString& program, const std::vector<AnsiString>& args, bool wait) {
      arguments = args;
      run(program, args, wait);
    };
    wizard.show();
    ASSERT_TRUE(Reach(wizard, 6));
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    wizard.FinishChkBx->setChecked(false);
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    wizard.SaveRecords();
  }
  // The installed program runs as a process of its own, so the registry has to be on disk before
  // it is started below.
  ASSERT_TRUE(platform::FlushRegistry());
  EXPECT_EQ(arguments, (std::vector<AnsiString>{"-assoc", "qrvp_cod"}));
  const std::string dest = home_.File("data/Programs/Quorvell/");
  const std::string entry = home_.File("data/applications/quorvell.desktop");
  ASSERT_TRUE(Exists(dest + "Quorvell"));
  ASSERT_TRUE(Exists(entry));
  EXPECT_NE(ReadFile(entry).find(dest + "Quorvell"), std::string::npos);
  EXPECT_NE(ReadFile(home_.File("config/mimeapps.list")).find("quorvell.desktop"), std::string::npos);
  if (HaveTool("desktop-file-validate")) {
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "'").c_str()), 0);
  }

  // The installed program starts with a document and ends.
  const std::string document = home_.File("letter.rtf");
  Put(document, ReadFile(QV_TEST_DATA_DIR "/rtf/lo-plain.rtf"));
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The variable makes the program end by itself after starting; otherwise waitForFinished would
  // run into its limit. The offscreen platform lets Qt work without a display.
  env.insert(QStringLiteral("QV_QUIT_AFTER_START"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  program.setStandardOutputFile(QProcess::nullDevice());
  program.setStandardErrorFile(QProcess::nullDevice());
  program.start(QString::fromStdString(dest + "Quorvell"), {QString::fromStdString(document)});
  ASSERT_TRUE(program.waitForFinished(testsupport::EventWaitCapMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);

  // Uninstalling through the log.
  const std::string log = ReadFile(dest + "Install.log");
  Put(home_.File("docs/Quorvell/mine.rtf"), "mine");
  presenter_.Answer = mrYes;
  // UninstallProgram works on the current program location, so the test process takes the place of
  // the installed program first.
  SetProgramLocation(TProgramLocation{dest + "Quorvell", dest, "", false});
  UninstallProgram();
  std::size_t pos = 0, files_named = 0;
  while (pos < log.size()) {
    std::size_t end = log.find("\r\n", pos);
    // A last line without a line end runs to the end of the text. pos then moves past the size and
    // the loop stops.
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(pos, end - pos);
    if (line.compare(0, 11, "File Copy: ") == 0) {
      ++files_named;
      EXPECT_FALSE(Exists(line.substr(11))) << line;
    }
    pos = end + 2;
  }
  // An empty or unreadable log would pass the loop without one check, so a minimum of named files
  // is required.
  EXPECT_GT(files_named, 10u);
  EXPECT_FALSE(Exists(dest));
  EXPECT_EQ(ReadFile(document), ReadFile(QV_TEST_DATA_DIR "/rtf/lo-plain.rtf"));
  EXPECT_EQ(ReadFile(home_.File("docs/Quorvell/mine.rtf")), "mine");
}

}  // namespace
