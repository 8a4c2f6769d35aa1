/*
 * Checks that an installed program can be copied to a removable drive as a portable copy, and from
 * there back to a PC, by driving TInstallToForm and by calling the path helpers beneath it. The
 * fixture builds a temporary home with a program folder, a documents folder and a folder posing as
 * a stick, and points the drive lister, the shell and the program location at them. The copy tests
 * click NextBtn and then InstallBtn, wait for the form to hide, and compare the files on disk.
 * DriveLister and the program location are process-wide, so SetUp sets them afresh before every
 * test.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/ProcessRoot.h"
#include "foundation/ShortcutFiles.h"
#include "platform/qt/QtFonts.h"
#include "services/PortableCopy.h"
#include "services/ui/DriveControls.h"
#include "services/ui/PortableCopyDialog.h"
#include "tests/installer/InstallerTestSupport.h"
#include "tests/support/FakeShell.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using installertest::Exists;
using installertest::Put;
using testsupport::ReadFile;

class PortableCopyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
  // The program location is set before GetDataFolder is called, because the data folder follows
  // from it: the same call answers with the program's own folder once portable mode is on.
  void SetUp() override {
    stick_ = home_.File("media/STICK");
    ASSERT_TRUE(CreateFolderPath(stick_));
    shell_.Add(stick_, platform::TDriveType::Removable);
    shell_.Add(home_.File("cdrom"), platform::TDriveType::CdRom);
    savedLister_ = DriveLister;
    // stickPlugged_ and stick_ are read at every call, so a test can plug the drive in while a
    // form is open. The lambda holds this, so TearDown has to put the old lister back before the
    // fixture goes away.
    DriveLister = [this] {
      std::vector<TDriveInfo> drives{{"/", "", false, false}, {home_.File("cdrom"), "DISC", true, true}};
      if (stickPlugged_) drives.push_back({stick_, "STICK", true, false});
      return drives;
    };
    const std::string bin = home_.File("bin/");
    for (const char* name : {"Quorvell", "Hyphenation.dat", "License.txt"}) Put(bin + name, name);
    Put(bin + "help/index.htm", "help");
    ::chmod((bin + "Quorvell").c_str(), 0755);
    SetProgramLocation(TProgramLocation{bin + "Quorvell", bin, "", false});
    const AnsiString docs = GetDataFolder(dfkUserDocuments);
    Put(docs + "letter.rtf", "my letter");
    Put(docs + "Templates/Memo.qrvt", "memo");
    ASSERT_TRUE(CreateFolderPath(docs + "Empty"));
  }
  void TearDown() override { DriveLister = savedLister_; }

  installertest::TTempHome home_;
  testsupport::TRecordingPresenter presenter_{mrOk};
  platform::TQtFontBackend fonts_;
  TProcessRoot root_{fonts_, &presenter_};
  testsupport::TFakeShell shell_;
  // Has to stay declared after shell_: members are destroyed in reverse order, so the scope ends
  // while the shell it was given still exists.
  platform::TScopedService<platform::IShellBackend> shellScope_{platform::ShellBackendSlot, shell_};
  std::function<std::vector<TDriveInfo>()> savedLister_;
  std::string stick_;
  bool stickPlugged_ = true;
};

TEST_F(PortableCopyTest, ACopyToARemovableDriveRunsInPortableModeWithItsSettingsBesideIt) {
  // A favourite of a document in the data folder, named by its full path.
  const AnsiString docs = GetDataFolder(dfkUserDocuments);
  Options()->Internal.FavoritesFolder = docs + "Favorites";
  ASSERT_TRUE(CreateFolderPath(docs + "Favorites/Mail"));
  CreateShortcut(docs + "Favorites/Mail/letter.rtf.desktop", docs + "letter.rtf", "", docs, "");
  TInstallToForm form(nullptr, false);
  EXPECT_EQ(form.windowTitle(), "Install to Removable Drive");
  AnsiString opened;
  form.OpenFolder = [&](const AnsiString& folder) { opened = folder; };
  form.show();
  QTest::mouseClick(form.NextBtn, Qt::LeftButton);
  // Only the stick is listed: no fixed drive, no CD-ROM.
  ASSERT_EQ(form.DestDirCmbBx->count(), 1);
  EXPECT_EQ(form.DestDirCmbBx->Drive(), stick_);
  EXPECT_EQ(form.DestDirEdt->text().toStdString(), stick_ + "/Quorvell");
  QTest::mouseClick(form.InstallBtn, Qt::LeftButton);
  // The wait keeps the event loop running until the form has hidden itself. It is an assertion
  // because the file checks below mean nothing if the copy has not ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, testsupport::EventWaitCapMs));
  EXPECT_EQ(form.result(), QDialog::Accepted);
  const std::string dest = stick_ + "/Quorvell/";
  EXPECT_EQ(opened, dest);
  EXPECT_EQ(ReadFile(dest + "Quorvell"), "Quorvell");
  EXPECT_EQ(ReadFile(dest + "help/index.htm"), "help");
  EXPECT_EQ(ReadFile(dest + "letter.rtf"), "my letter");
  EXPECT_EQ(ReadFile(dest + "Templates/Memo.qrvt"), "memo");
  EXPECT_TRUE(Exists(dest + "Empty"));
  EXPECT_TRUE(Exists(dest + "Quorvell.ini"));
  ASSERT_FALSE(presenter_.Texts.empty());
  EXPECT_EQ(presenter_.Texts.back(), "A portable copy of your Quorvell has been successfully installed to drive \"" + stick_ +
                                         "\".\r\rTo launch it, run the following executable file:\r\r" + dest + "Quorvell");
  // The copy runs in portable mode: its settings and data are its own folder.
  SetProgramLocation(dest + "Quorvell");
  // SetUp states the mode in a struct, but here just a path is passed, so portable mode has to be
  // recognised from the location of the copy.
  EXPECT_TRUE(PortableMode());
  EXPECT_EQ(GetDataFolder(dfkUserAppData), dest);
  EXPECT_EQ(GetDataFolder(dfkUserDocuments), dest);
  // The favourite went along and finds the copy's document.
  AnsiString target;
  ResolveShortcut(dest + "Favorites/Mail/letter.rtf.desktop", target);
  EXPECT_EQ(target, dest + "letter.rtf");
}

TEST_F(PortableCopyTest, ACopyToThePCWritesItsSettingsWithoutPathsRelativeToTheDrive) {
  // Running from a copy on the stick: its data folder is its own folder.
  const std::string portable = stick_ + "/Quorvell/";
  for (const char* name : {"Quorvell", "Hyphenation.dat", "License.txt", "letter.rtf"}) Put(portable + name, name);
  ::chmod((portable + "Quorvell").c_str(), 0755);
  SetProgramLocation(TProgramLocation{portable + "Quorvell", portable, stick_, true});
  ASSERT_TRUE(PortableMode());
  ASSERT_EQ(GetDataFolder(dfkUserDocuments), portable);
  Options()->Internal.FavoritesFolder = portable + "Favorites";
  ASSERT_TRUE(CreateFolderPath(portable + "Favorites"));
  CreateShortcut(portable + "Favorites/letter.rtf.desktop", portable + "letter.rtf", "", portable, "");
  CreateShortcut(portable + "Favorites/other.rtf.desktop", portable + "other.rtf", "%%/elsewhere/other.rtf", portable, "");
  // recent refers to a list in the process-wide options, so its items are saved first and put back
  // once the form has finished, before the results are checked.
  TFileList& recent = OptionsHolder().RecentLists[0];
  const std::vector<AnsiString> savedRecent = recent.Items;
  recent.Items = {stick_ + "/letters/b.rtf", portable + "letter.rtf"};

  TInstallToForm form(nullptr, true);
  EXPECT_EQ(form.windowTitle(), "Install to PC");
  std::string program, ini;
  std::vector<AnsiString> arguments;
  form.StartProgram = [&](const AnsiString& p, const std::vector<AnsiString>& a) {
    program = p;
    arguments = a;
    // The settings file is read during the call, while the form is still handing it over. The size
    // check guards a[2]; a wrong number of arguments is reported by the assertion further down.
    if (a.size() == 5) ini = ReadFile(a[2]);
  };
  form.show();
  QTest::mouseClick(form.NextBtn, Qt::LeftButton);
  const std::string dest = home_.File("Programs/Quorvell");
  form.DestDirEdt->setText(QString::fromStdString(dest));
  QTest::mouseClick(form.InstallBtn, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, testsupport::EventWaitCapMs));
  recent.Items = savedRecent;
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(ReadFile(dest + "/Quorvell"), "Quorvell");
  EXPECT_EQ(ReadFile(services::GetPCDataFolder(4) + "letter.rtf"), "letter.rtf");
  EXPECT_EQ(program, dest + "/Quorvell");
  ASSERT_EQ(arguments.size(), 5u);
  EXPECT_EQ(arguments[0], "-lsi");
  EXPECT_EQ(arguments[4], "-sd");
  ::unlink(arguments[2].c_str());
  // A file elsewhere on the stick keeps its full path; one in the data folder keeps its
  // data-folder form and so names the PC's data folder in the new copy.
  EXPECT_NE(ini.find("=" + stick_ + "/letters/b.rtf"), std::string::npos) << ini;
  // Traced for the second recent file: the data folder is stick_/Quorvell/, so
  // stick_/Quorvell/letter.rtf loses that prefix and is written as %letter.rtf.
  EXPECT_NE(ini.find("=%letter.rtf"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("%%/letters"), std::string::npos) << ini;
  // The favourite of the data folder's document names it in the data folder's form; one
  // already portable is left as it was.
  auto arguments_of = [](const std::string& file) {
    TDesktopEntry entry;
    std::vector<AnsiString> args;
    // An entry that cannot be parsed or split gives an empty list, so it fails the comparisons
    // below instead of being skipped.
    if (!ParseDesktopEntry(ReadFile(file), entry) || !SplitDesktopExec(entry.Exec, args)) return std::vector<AnsiString>{};
    return args;
  };
  // CreateShortcut was given empty arguments for this one, so the second item must have been added
  // while the form ran, in the file on the stick itself.
  EXPECT_EQ(arguments_of(portable + "Favorites/letter.rtf.desktop"),
            (std::vector<AnsiString>{portable + "letter.rtf", "%letter.rtf"}));
  EXPECT_EQ(arguments_of(portable + "Favorites/other.rtf.desktop"),
            (std::vector<AnsiString>{portable + "other.rtf", "%%/elsewhere/other.rtf"}));
  EXPECT_EQ(ReadFile(services::GetPCDataFolder(4) + "Favorites/letter.rtf.desktop"),
            ReadFile(portable + "Favorites/letter.rtf.desktop"));
}

TEST_F(PortableCopyTest, WithoutARemovableDriveThePageAsksForOne) {
  stickPlugged_ = false;
  TInstallToForm form(nullptr, false);
  form.show();
  QTest::mouseClick(form.NextBtn, Qt::LeftButton);
  EXPECT_EQ(form.DestLbl->text(), "\n\nPlease connect a removable drive to your computer.");
  EXPECT_FALSE(form.InstallBtn->isEnabled());
  EXPECT_FALSE(form.DestDirCmbBx->isVisible());
  // Plugging one in selects it.
  stickPlugged_ = true;
  // Nothing is clicked here. The form has to notice the new drive by itself while the event loop
  // runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.InstallBtn->isEnabled(); }, testsupport::EventWaitCapMs));
  EXPECT_EQ(form.DestDirCmbBx->Drive(), stick_);
  form.close();
}

TEST_F(PortableCopyTest, CopyListsBackToThePCLeaveTheProgramsOwnAndTemporaryFiles) {
  const std::string portable = stick_ + "/Quorvell/";
  for (const char* name : {"Quorvell", "Quorvell.ini", "Hyphenation.dat", "letter.rtf", "scratch.TMP"}) Put(portable + name, name);
  Put(portable + "help/index.htm", "help");
  Put(portable + "Templates/Memo.qrvt", "memo");
  // The second folder receives the user's data and the third the program's own files. Sources and
  // Targets are parallel: the entries at one index make up one copy.
  const services::TCopyLists lists = services::ToPCLists(portable, home_.File("docs/Quorvell/"), home_.File("dest/"));
  auto has = [&](const std::string& source, const std::string& target) {
    for (std::size_t i = 0; i < lists.Sources.size(); ++i)
      if (lists.Sources[i] == source && lists.Targets[i] == target) return true;
    return false;
  };
  EXPECT_TRUE(has(portable + "letter.rtf", home_.File("docs/Quorvell/letter.rtf")));
  EXPECT_TRUE(has(portable + "Templates/Memo.qrvt", home_.File("docs/Quorvell/Templates/Memo.qrvt")));
  EXPECT_TRUE(has(portable + "Quorvell", home_.File("dest/Quorvell")));
  EXPECT_TRUE(has(portable + "help/index.htm", home_.File("dest/help/index.htm")));
  for (const std::string& target : lists.Targets) {
    EXPECT_EQ(target.find("scratch"), std::string::npos);
    // This one prefix covers both Quorvell and Quorvell.ini, which must not end up among the
    // documents.
    EXPECT_EQ(target.find("docs/Quorvell/Quorvell"), std::string::npos) << target;
  }
  // A destination typed without a root lands on the chosen drive; one on the wrong kind of
  // drive moves there.
  EXPECT_EQ(services::NormalizeCopyDestination("  letters  ", stick_, false, "/", false), stick_ + "/Quorvell");
  // The stick's part of the path is cut off and the rest kept, so stick_/Office/ becomes /Office
  // without its closing slash. A rootless name, as in the line above, is replaced as a whole by
  // Quorvell.
  EXPECT_EQ(services::NormalizeCopyDestination(stick_ + "/Office/", "/", true, stick_, true), "/Office");
}

TEST_F(PortableCopyTest, TheFolderListFollowsTheDriveAndFallsBackToExistingParents) {
  TDriveComboBox box;
  TDirectoryListBox list;
  box.SetDirList(&list);
  list.ProgramFilesFolder = home_.File("data/Programs/");
  // The lister reports three drives here. Filter 0 keeps the root and the stick, giving 2; filter
  // 1 keeps the stick alone, giving 1.
  box.Filter = 0;
  box.BuildList();
  EXPECT_EQ(box.count(), 2);  // the CD-ROM is never listed
  box.Filter = 1;
  box.BuildList();
  EXPECT_EQ(box.count(), 1);
  box.Filter = 0;
  box.BuildList();
  ASSERT_TRUE(CreateFolderPath(stick_ + "/Data/Letters"));
  // Two levels are missing, gone and too, so the list climbs twice to reach Letters.
  list.SetDirectory(stick_ + "/Data/Letters/gone/too");
  EXPECT_EQ(list.Directory(), stick_ + "/Data/Letters");
  EXPECT_EQ(box.Drive(), stick_);
  // Items run from the drive downwards: item 0 is the stick, item 2 is Data/Letters two levels
  // below it.
  EXPECT_EQ(list.ItemPath(0), stick_);
  EXPECT_EQ(list.ItemPath(2), stick_ + "/Data/Letters");
  // The drive of the program files' folder opens it ("Quorvell" inside when it exists).
  ASSERT_TRUE(CreateFolderPath(home_.File("data/Programs/Quorvell")));
  box.SetDrive("/");
  EXPECT_EQ(list.Directory(), home_.File("data/Programs/Quorvell"));
  list.SetDirectory(home_.File("nothing/here"));
  EXPECT_EQ(list.Directory(), home_.Path());
}

}  // namespace
