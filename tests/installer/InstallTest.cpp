/*
 * Runs the installation plan and its worker thread against a temporary home, then checks the files
 * on disk, the install log and the list of shared files. A setup file is built from one small
 * table, PrepareInstall queues its entries for a destination, and the thread extracts what was
 * queued, so the plan has to be prepared before the thread starts. Some tests stop after the
 * preparation, because queueing, clearing old files and moving a user's files already happen
 * there. The install log and the program location are shared by the whole process, and the
 * temporary home resets both when a test ends.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/FileAssoc.h"
#include "installer/InstallPlan.h"
#include "installer/SetupUtils.h"
#include "platform/Shell.h"
#include "resources/ProgramResources.h"
#include "tests/installer/InstallerTestSupport.h"
#include "tests/support/FakeShell.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using installer::TAttachedFiles;
using installer::TInstallPlan;
using installer::TInstallThread;
using installertest::BuildSetup;
using installertest::Exists;
using testsupport::ReadFile;
using installertest::Put;

// Names use backslashes, as they do inside the payload, while the tests look for them on disk with
// forward slashes. The first content is split after \x7f because the E that follows is a
// hexadecimal digit and would otherwise be read as part of the escape.
const std::vector<std::pair<std::string, std::string>> ProgramFiles = {
    {"Quorvell", "\x7f" "ELF the program"},
    {"License.txt", "the licence"},
    {"Licences\\a.copyright", "a licence"},
    {"help\\index.htm", "<p>help</p>"},
    {"Spellcheck\\en-US.qrvs", "speller"},
    {"Hyphenation.dat", "hyph"},
    {"Templates\\Letter.qrvt", "template v2"},
    {"Clip Library\\Clip.rtf", "clip"},
    {"Basic.qrvn", "scheme"},
    {"Quorvell.qrvn", "scheme"},
};

class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  // Runs the plan and the thread; the thread's last state.
  std::uint8_t Install(TAttachedFiles& files, TInstallPlan& plan) {
    CreateFolderPath(plan.Destination);
    plan.PrepareInstall(files);
    services::TWorkerStatus status(services::wsDone, true);
    // Running is set before the start, so a final state of done cannot be left over from the
    // constructor.
    status.SetState(services::wsRunning);
    TInstallThread thread(files, status);
    thread.Start();
    // The thread works on files and status by reference, so it has to end before the state is read
    // and before status goes out of scope.
    thread.Join();
    return status.State();
  }
  // Members are built in this order and destroyed in reverse: the environment is redirected before
  // anything else exists and restored last, and the presenter outlives the root that points to it.
  installertest::TTempHome home_;
  testsupport::TRecordingPresenter presenter_{mrYes};
  testsupport::ScopedProcessRoot root_{&presenter_};
};

TEST_F(InstallTest, ANormalInstallationPlacesTheFilesLogsAndStampsAndUninstallsAgain) {
  TAttachedFiles files(BuildSetup(home_.Path(), ProgramFiles));
  ASSERT_FALSE(files.Corrupt());
  TInstallPlan plan;
  plan.Destination = services::DefaultDestination();
  const std::string dest = plan.Destination + "/";
  const std::string common = home_.File("data/Quorvell/");
  // A template the user changed stays only for a removable drive: here it is replaced.
  Put(common + "Public/Templates/Letter.qrvt", "changed by the user");
  ASSERT_EQ(Install(files, plan), services::wsDone);
  EXPECT_EQ(ReadFile(dest + "Quorvell"), "\x7f" "ELF the program");
  EXPECT_EQ(ReadFile(dest + "help/index.htm"), "<p>help</p>");
  EXPECT_EQ(ReadFile(dest + "Spellcheck/en-US.qrvs"), "speller");
  EXPECT_EQ(ReadFile(common + "Public/Templates/Letter.qrvt"), "template v2");
  EXPECT_EQ(ReadFile(common + "Public/Basic.qrvn"), "scheme");
  EXPECT_EQ(ReadFile(common + "Quorvell.ini"),
            "[\\Software\\Quorvell Word Processor\\Sounds\\General Settings]\r\nSoundScheme=Basic.qrvn");
  // Neighbouring doubles of this size lie about 7e-12 apart, so the tolerance admits only the
  // exact value.
  EXPECT_NEAR(services::ReadInstallStamp(common + "Hidden"), plan.InstallTime, 1e-12);
  // A folder without a stamp reads as 0, so a plan time that was never set could pass the
  // comparison above; this bound rules that out.
  EXPECT_GT(plan.InstallTime, 40000);
  // The template and the clip are shared files the users receive; the template only when
  // missing; the sound scheme always.
  std::vector<AnsiString> publicFiles = files.PublicFiles;
  // The order in which the files were listed is not part of what is checked, so a sorted copy is
  // compared.
  std::sort(publicFiles.begin(), publicFiles.end());
  ASSERT_EQ(publicFiles.size(), 3u);
  EXPECT_EQ(publicFiles[0], common + "Public/Basic.qrvn");
  // The tab and exclamation mark at the end of the line carry the rule "only when missing"; the
  // scheme has no such ending.
  EXPECT_EQ(publicFiles[1], common + "Public/Clip Library/Clip.rtf\t!");
  EXPECT_EQ(publicFiles[2], common + "Public/Templates/Letter.qrvt\t!");
  // The log names the program's files, not the shared ones.
  const std::vector<AnsiString> log = services::InstallLog().Lines();
  auto logged = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(logged("File Copy: " + dest + "Quorvell"));
  EXPECT_TRUE(logged("File Copy: " + dest + "Licences/a.copyright"));
  EXPECT_TRUE(logged("Made Dir: " + dest + "help"));
  // The scheme is logged although it lies in the public folder; the template, which carries the
  // "only when missing" ending, is not.
  EXPECT_TRUE(logged("File Copy: " + common + "Public/Basic.qrvn"));
  EXPECT_FALSE(logged("File Copy: " + common + "Public/Templates/Letter.qrvt"));
  ASSERT_TRUE(services::InstallLog().Save(dest + InstallLogName));

  // Uninstalling through the log removes every file it names and leaves the user's own files.
  Put(home_.File("docs/Quorvell/mine.rtf"), "mine");
  Put(home_.File("elsewhere.txt"), "keep");
  SetProgramLocation(TProgramLocation{dest + "Quorvell", dest, "", false});
  UninstallProgram();
  for (const AnsiString& line : log) {
    // The prefix is 11 characters long, so substr(11) leaves the bare path. Lines for folders are
    // passed over here.
    if (line.compare(0, 11, "File Copy: ") == 0) {
      EXPECT_FALSE(Exists(line.substr(11))) << line;
    }
  }
  EXPECT_FALSE(Exists(dest));
  EXPECT_EQ(ReadFile(home_.File("docs/Quorvell/mine.rtf")), "mine");
  EXPECT_EQ(ReadFile(home_.File("elsewhere.txt")), "keep");
}

TEST_F(InstallTest, APortableInstallationKeepsTheUsersFilesAndWritesNoStamp) {
  testsupport::TFakeShell shell;
  const std::string stick = home_.File("stick");
  // The fake shell reports this folder as a removable drive. It is declared before the scope that
  // registers it, so it is still there when the registration ends.
  shell.Add(stick, platform::TDriveType::Removable);
  platform::TScopedService scope(platform::ShellBackendSlot, shell);
  TAttachedFiles files(BuildSetup(home_.Path(), ProgramFiles));
  TInstallPlan plan;
  plan.Destination = stick + "/Quorvell";
  plan.Portable = true;
  const std::string dest = plan.Destination + "/";
  ASSERT_EQ(Install(files, plan), services::wsDone);
  EXPECT_EQ(ReadFile(dest + "Templates/Letter.qrvt"), "template v2");
  EXPECT_FALSE(Exists(dest + "Hidden"));
  EXPECT_FALSE(Exists(dest + "install_stamp"));
  EXPECT_TRUE(files.PublicFiles.empty());

  // Again: the changed template stays, the program is replaced only when its time differs.
  Put(dest + "Templates/Letter.qrvt", "mine");
  Put(dest + "Install.log", "old");
  TAttachedFiles again(BuildSetup(home_.File("tmp"), ProgramFiles));
  // Only the preparation runs this time. The old log therefore disappears through PrepareInstall
  // itself, and the queues show what a thread would have been given.
  plan.PrepareInstall(again);
  EXPECT_FALSE(Exists(dest + "Install.log"));
  std::vector<AnsiString> queued;
  for (int c = 0; c < installer::ComponentCount; ++c)
    for (const installer::TFileToInstall& f : again.Queue(c)) queued.push_back(f.Entry->Name);
  EXPECT_EQ(std::count(queued.begin(), queued.end(), "Templates\\Letter.qrvt"), 0);
  EXPECT_EQ(std::count(queued.begin(), queued.end(), "Quorvell"), 0);  // same time
  EXPECT_EQ(ReadFile(dest + "Templates/Letter.qrvt"), "mine");
}

TEST_F(InstallTest, OnlyTheProgramComponentQueuesTheProgramAndItsLicences) {
  TAttachedFiles files(BuildSetup(home_.Path(), ProgramFiles));
  TInstallPlan plan;
  plan.Destination = home_.File("dest");
  plan.SelectedComponents = 1;
  plan.PrepareInstall(files);
  std::vector<AnsiString> queued;
  // The queues of all components are walked, so an entry queued under a component that was not
  // selected would appear as well.
  for (int c = 0; c < installer::ComponentCount; ++c)
    for (const installer::TFileToInstall& f : files.Queue(c)) queued.push_back(f.Entry->Name);
  EXPECT_EQ(queued, (std::vector<AnsiString>{"Quorvell", "License.txt", "Licences\\a.copyright"}));
  EXPECT_EQ(files.GetQueuedSize(), 16 + 11 + 9);
}

TEST_F(InstallTest, AbortOnAFileThatCannotBeWrittenEndsTheInstallation) {
  TAttachedFiles files(BuildSetup(home_.Path(), ProgramFiles));
  TInstallPlan plan;
  plan.Destination = home_.File("dest");
  CreateFolderPath(plan.Destination);
  // A plain file under the folder's name keeps the folder from being made, which fails for every
  // user, whereas permission bits would not stop root.
  Put(home_.File("dest/help"), "a file where the help folder goes");
  plan.PrepareInstall(files);
  presenter_.Answer = mrAbort;
  services::TWorkerStatus status(services::wsDone, true);
  status.SetState(services::wsRunning);
  TInstallThread thread(files, status);
  thread.Execute();  // on this thread the question is shown at once
  EXPECT_EQ(status.State(), services::wsFailed);
  ASSERT_EQ(presenter_.Texts.size(), 1u);
  EXPECT_EQ(presenter_.Texts[0], "Cannot create file \"" + home_.File("dest/help/index.htm") +
                                     "\".\rAnother application might already be using this file.");
  EXPECT_TRUE(Exists(home_.File("dest/Quorvell")));  // what came before stays
  // Its absence shows that Abort ended the whole queue and did not merely skip the help file.
  EXPECT_FALSE(Exists(home_.File("dest/Hyphenation.dat")));
}

TEST_F(InstallTest, AnUpgradeFromTheOldLayoutMovesTheUsersFilesAndKeepsExistingOnes) {
  TAttachedFiles files(BuildSetup(home_.Path(), ProgramFiles));
  TInstallPlan plan;
  plan.Destination = home_.File("dest");
  plan.PreviousVersion = 10605007;
  Put(home_.File("dest/Quorvell.ini"), "old settings");
  Put(home_.File("dest/Readme.txt"), "readme");
  Put(home_.File("dest/Templates/Mine.qrvt"), "my template");
  // Settings now exist in both the old and the new place; the ones already in the documents folder
  // must win.
  Put(home_.File("docs/Quorvell/Quorvell.ini"), "newer settings");
  plan.PrepareInstall(files);
  EXPECT_FALSE(Exists(home_.File("dest/Readme.txt")));
  EXPECT_EQ(ReadFile(home_.File("docs/Quorvell/Quorvell.ini")), "newer settings");
  EXPECT_EQ(ReadFile(home_.File("docs/Quorvell/Templates/Mine.qrvt")), "my template");
  // The old folder is gone, so the template was moved and not just copied.
  EXPECT_FALSE(Exists(home_.File("dest/Templates")));
}

}  // namespace
