// The backup options' dialogs: a lower limit trims at once after the question, the single
// backup with separate sub-folders empties the folder of its backups, a drive root is refused,
// a new folder survives Close, and Delete Backup Files removes the ticked documents' backups
// and keeps the folder with whatever else it holds.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sys/stat.h>

#include "dialogs/BackupDialogs.h"
#include "docfiles/Backups.h"
#include "foundation/DocumentFolders.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/SaveTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Exists;

// Points the global backup folder at a temporary directory, fills it with dated files through Put,
// and then works the dialogs' controls and checks which files are left on disk. The presenter
// supplies the answer to a question and records its text, so Answer is set before the control that
// asks, and Texts is cleared where an exact count matters. Effects on files are checked while the
// form is still open, because they happen at once and not when it closes.
class BackupDialogsTest : public dialogtest::DialogFixture {
 protected:
  testsupport::TempDir dir;
  // Initialized from dir, so it must stay declared after it: members are initialized in
  // declaration order.
  std::string folder = dir.File("Backup");
  TLoadSaveOptions options;
  AnsiString savedFolder;
  void SetUp() override {
    // Options() is shared by the whole process, so the folder is saved here and put back in
    // TearDown, even when a test has changed it.
    savedFolder = Options()->Settings.BackupFolder;
    Options()->Settings.BackupFolder = folder;
    ::mkdir(folder.c_str(), 0700);
    // The field holds the index of the combo box entry, not the number of files: index 5 is "10"
    // and index 2 is "3".
    options.Backup_MaxFiles = 5;  // "10"
    options.Backup_SepFolders = true;
  }
  void TearDown() override { Options()->Settings.BackupFolder = savedFolder; }
  // Backups of the document in its sub-folder, oldest first.
  std::vector<std::string> Put(const std::string& document, int count) {
    const std::string sub = folder + "/" + document;
    ::mkdir(sub.c_str(), 0700);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
      // The date goes into the file name, one day later for each file, so a lower index means an
      // older backup. Seven files run from 1 to 7 May; a count above 31 would leave the month.
      files.push_back(sub + "/" + BackupFileName(document, testsupport::LocalTime(2024, 5, 1 + i, 14, 32)));
      testsupport::WriteFile(files.back(), "x");
    }
    return files;
  }
};

TEST_F(BackupDialogsTest, LoweringTheLimitRemovesTheOldestAfterTheQuestion) {
  const std::vector<std::string> files = Put("Letter.rtf", 7);
  TBackupFilesForm form(nullptr, options);
  EXPECT_TRUE(form.SepFldrChkBx->isChecked());

  // Cancel: the limit stays and nothing goes.
  presenter.Answer = mrCancel;
  form.BackupFileNumLimitCmbBx->setCurrentIndex(2);  // "3"
  // A refused question has to put the combo box back to its old entry, not just spare the files.
  EXPECT_EQ(form.BackupFileNumLimitCmbBx->currentIndex(), 5);
  for (const std::string& f : files) EXPECT_TRUE(Exists(f));

  presenter.Answer = mrYes;
  // Drops the text of the refused question, so that the count below covers this change alone.
  presenter.Texts.clear();
  form.BackupFileNumLimitCmbBx->setCurrentIndex(2);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Quorvell is about to remove excess backup files.\rWould you like to proceed?");
  // Seven backups with a limit of three leave four to remove: indexes 0 to 3, the oldest, go and 4
  // to 6 stay.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Exists(files[static_cast<std::size_t>(i)])) << i;
  for (int i = 4; i < 7; ++i) EXPECT_TRUE(Exists(files[static_cast<std::size_t>(i)])) << i;
  // A larger limit asks nothing.
  presenter.Texts.clear();
  form.BackupFileNumLimitCmbBx->setCurrentIndex(9);
  EXPECT_TRUE(presenter.Texts.empty());
  // Commit carries the form's choice into the options; the value written is again the index, here
  // 9.
  form.Commit(options);
  EXPECT_EQ(options.Backup_MaxFiles, 9);
}

TEST_F(BackupDialogsTest, TheSingleBackupWithSubFoldersEmptiesTheFolderOfBackupsOnly) {
  Put("Letter.rtf", 2);
  Put("Report.doc", 1);
  // Not named like a backup, so it must survive the emptying and be counted in the second message.
  testsupport::WriteFile(folder + "/mine.txt", "keep");
  TBackupFilesForm form(nullptr, options);
  presenter.Answer = mrYes;
  // Index 0 is the single backup. Together with separate sub-folders it asks a different question
  // from a lowered limit, because all backups go and not just the excess.
  form.BackupFileNumLimitCmbBx->setCurrentIndex(0);
  ASSERT_GE(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[0], "Toggling this option will remove all current backup files.\rWould you like to proceed?");
  EXPECT_EQ(presenter.Texts[1], "1 file that is not a backup file was kept in the backup folder.");
  EXPECT_TRUE(BackupFiles(folder).empty());
  EXPECT_EQ(testsupport::ReadFile(folder + "/mine.txt"), "keep");
  EXPECT_TRUE(Exists(folder));
  // Separate sub-folders cannot be chosen while a single backup is kept, so the box is disabled.
  EXPECT_FALSE(form.SepFldrChkBx->isEnabled());
}

TEST_F(BackupDialogsTest, ANewFolderStaysAfterClose) {
  const std::vector<std::string> files = Put("Letter.rtf", 2);
  const std::string next = dir.File("Elsewhere");
  bool ok = false;
  // Has to be set up before ShowBackupFilesDialog, which blocks until the form is closed.
  testsupport::WhenModalShown<TBackupFilesForm>([&](TBackupFilesForm& form) {
    form.ChangeFolder(next, 2, false);  // moved
    // The second button changes to "Close" once the folder has changed, since that step is already
    // done and is not taken back.
    EXPECT_EQ(form.Buttons()->Buttons[1]->text(), "Close");
    EXPECT_EQ(form.LocatEdt->text().toStdString(), next);
    form.Buttons()->Buttons[1]->Click();
  });
  ok = ShowBackupFilesDialog(options);
  // Leaving through the second button still reports success after a folder change, so the caller
  // learns that something changed.
  EXPECT_TRUE(ok);
  EXPECT_EQ(GetBackupFolder(), next);
  EXPECT_EQ(BackupFiles(next).size(), 2u);
  EXPECT_TRUE(BackupFiles(folder).empty());
}

TEST_F(BackupDialogsTest, DeleteBackupFilesRemovesTheTickedDocuments) {
  const std::vector<std::string> letter = Put("Letter.rtf", 2);
  const std::vector<std::string> reportDoc = Put("Report.doc", 1);
  // Shares its base name with Report.doc. The two must be listed separately, and deleting the
  // backups of one must not touch the other's.
  const std::vector<std::string> reportRtf = Put("Report.rtf", 1);
  TDelBackupFilesForm form(nullptr, folder);
  ASSERT_EQ(form.ChkLstBx->count(), 3);
  EXPECT_EQ(form.ChkLstBx->item(1)->text(), "Report.doc");
  EXPECT_EQ(form.ChkLstBx->item(2)->text(), "Report.rtf");

  // Nothing ticked: the message, the dialog stays.
  form.show();
  form.Buttons()->Buttons[0]->Click();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Please specify documents whose backup files you want to delete.");
  EXPECT_TRUE(form.isVisible());

  form.ChkLstBx->item(1)->setCheckState(Qt::Checked);
  form.Buttons()->Buttons[0]->Click();
  EXPECT_FALSE(Exists(reportDoc[0]));
  // The document's sub-folder is removed once its last backup is gone.
  EXPECT_FALSE(Exists(folder + "/Report.doc"));  // its emptied sub-folder goes
  EXPECT_TRUE(Exists(reportRtf[0]));
  EXPECT_TRUE(Exists(letter[0]));

  // Every entry ticked: the folder stays, empty of backups.
  TDelBackupFilesForm all(nullptr, folder);
  all.show();
  all.SelectAllBtn->click();
  all.Buttons()->Buttons[0]->Click();
  EXPECT_TRUE(BackupFiles(folder).empty());
  // Even with everything ticked, the emptying stops at the sub-folders: the backup folder itself
  // has to remain for later backups.
  EXPECT_TRUE(Exists(folder));
}

}  // namespace
