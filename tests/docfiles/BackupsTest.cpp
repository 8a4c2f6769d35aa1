#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "docfiles/Backups.h"
#include "docfiles/SaveCommands.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "tests/support/RecordingProgress.h"
#include "platform/FileWrite.h"
#include "resources/CommandIds.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/SaveTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Exists;
using testsupport::FileMode;
using testsupport::LocalTime;
using testsupport::SetFileTime;

std::vector<std::string> Names(const std::string& folder) { return testsupport::FolderEntries(folder); }

TEST(BackupNames, StampFromTheLastWriteTime) {
  const std::time_t may31 = LocalTime(2024, 5, 31, 17, 42);
  EXPECT_EQ(BackupFileName("/home/u/Letter.rtf", may31), "Letter 24-05-31 1742.rtf");
  EXPECT_EQ(BackupFileName("notes", LocalTime(2009, 1, 2, 3, 4)), "notes 09-01-02 0304");
  EXPECT_EQ(BackupFileName("a.b.txt", may31), "a.b 24-05-31 1742.txt");
}

TEST(BackupNames, OnlyNamesWithTheStampAreBackups) {
  struct Case {
    const char* name;
    bool backup;
    const char* key;
  } cases[] = {
      {"Letter 24-05-31 1742.rtf", true, "Letter.rtf"},
      {"notes 09-01-02 0304", true, "notes"},
      {"a.b 24-05-31 1742.txt", true, "a.b.txt"},
      {" 24-05-31 1742.rtf", true, ".rtf"},
      {"Letter.rtf", false, ""},
      {"Letter 24-05-31 17420.rtf", false, ""},
      {"Letter 24-5-31 1742.rtf", false, ""},
      {"Letter 2a-05-31 1742.rtf", false, ""},
      {"Letter_24-05-31 1742.rtf", false, ""},
      {"Letter 24-05-31 1742 copy.rtf", false, ""},
      {"4-05-31 1742.rtf", false, ""},
  };
  for (const Case& c : cases) {
    AnsiString key;
    EXPECT_EQ(BackupDocumentKey(c.name, key), c.backup) << c.name;
    if (c.backup) {
      EXPECT_EQ(key, c.key) << c.name;
    }
  }
}

TEST(BackupNames, TablesAndTheRaisedSizeLimit) {
  EXPECT_EQ(BackupCountLimit(0), 1);
  EXPECT_EQ(BackupCountLimit(5), 10);
  EXPECT_EQ(BackupCountLimit(9), -1);
  EXPECT_EQ(BackupCountLimit(-4), 1);   // clamped
  EXPECT_EQ(BackupCountLimit(40), -1);  // clamped
  EXPECT_EQ(BackupMinimumAge(2), 5);
  EXPECT_EQ(BackupMinimumAge(16), 1440);
  EXPECT_EQ(BackupMinimumAge(99), 1440);
  constexpr std::int64_t MB = 1048576;
  EXPECT_EQ(RaiseBackupSizeLimit(10, 13 * MB), 14);  // 10 -> 12 -> 14
  EXPECT_EQ(RaiseBackupSizeLimit(10, 10 * MB), 10);
  EXPECT_EQ(RaiseBackupSizeLimit(1, 2 * MB), 2);  // at least one more
  EXPECT_EQ(RaiseBackupSizeLimit(2000000000, 4000000000LL * MB), 2147483647);
}

class BackupsTest : public ::testing::Test, protected testsupport::SaveCommandScopes {
 protected:
  testsupport::TempDir dir;
  TLoadSaveOptions& o = Options()->LoadSave;
  TDoc doc{true};
  std::string folder = dir.File("Backup");
  std::string source = dir.File("Letter.rtf");
  std::time_t sourceTime = LocalTime(2024, 5, 31, 17, 42);

  void SetUp() override {
    Options()->Settings.BackupFolder = folder;
    o.CreateBackup = true;
    o.Backup_MaxFiles = 5;
    o.Backup_SepFolders = true;
    o.Backup_MinDiff = 2;
    o.Backup_MaxAmount = 10;
    testsupport::WriteFile(source, "{\\rtf1 old text}");
    SetFileTime(source, sourceTime);
    doc.FileName = source;
  }
  void TearDown() override { platform::SetFileWriteHook({}); }

  // A backup file of some document with the stamp of that time, in a sub-folder or not.
  std::string PutBackup(const std::string& document, std::time_t when, bool subFolder = true,
                        const std::string& bytes = "x") {
    std::string at = folder;
    ::mkdir(at.c_str(), 0700);
    if (subFolder) {
      at += "/" + document;
      ::mkdir(at.c_str(), 0700);
    }
    const std::string path = at + "/" + BackupFileName(document, when);
    testsupport::WriteFile(path, bytes);
    SetFileTime(path, when);
    return path;
  }
};

TEST_F(BackupsTest, CopyOfTheOldFileInAPrivateSubFolder) {
  ASSERT_TRUE(doc.CreateBackup(source, source));
  const std::string backup = folder + "/Letter.rtf/Letter 24-05-31 1742.rtf";
  EXPECT_EQ(testsupport::ReadFile(backup), "{\\rtf1 old text}");
  EXPECT_EQ(FileMode(folder), 0700u);
  EXPECT_EQ(FileMode(folder + "/Letter.rtf"), 0700u);
  EXPECT_EQ(FileMode(backup), 0600u);
  struct stat st {};
  ASSERT_EQ(::stat(backup.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, sourceTime);  // it keeps the time its name carries
  EXPECT_EQ(Names(folder + "/Letter.rtf"), std::vector<std::string>{"Letter 24-05-31 1742.rtf"});
  EXPECT_EQ(doc.BackupMarker, doc.UndoIndex);
  EXPECT_GT(doc.LastBackupTime, 0.0);
}

TEST_F(BackupsTest, OneBackupPerDocumentLiesInTheFolderItself) {
  o.Backup_MaxFiles = 0;
  PutBackup("Letter.rtf", sourceTime - 3600, false);
  ASSERT_TRUE(doc.CreateBackup(source, source));
  EXPECT_EQ(Names(folder), std::vector<std::string>{"Letter 24-05-31 1742.rtf"});
}

TEST_F(BackupsTest, OptionsOffOrNothingToBackUpGoOnSaving) {
  o.CreateBackup = false;
  EXPECT_TRUE(doc.CreateBackup(source, source));
  EXPECT_FALSE(Exists(folder));
  o.CreateBackup = true;
  EXPECT_TRUE(doc.CreateBackup(dir.File("missing.rtf"), dir.File("missing.rtf")));
  EXPECT_TRUE(Names(folder).empty());
}

TEST_F(BackupsTest, AYoungBackupStopsTheNextUnlessOneIsRequested) {
  // The newest backup holds a version one minute older than the file: younger than five.
  const std::string young = PutBackup("Letter.rtf", sourceTime - 60);
  ASSERT_TRUE(doc.CreateBackup(source, source));
  EXPECT_EQ(Names(folder + "/Letter.rtf"), std::vector<std::string>{"Letter 24-05-31 1741.rtf"});
  // Old enough with a shorter minimum age.
  o.Backup_MinDiff = 0;
  ASSERT_TRUE(doc.CreateBackup(source, source));
  EXPECT_EQ(Names(folder + "/Letter.rtf").size(), 2u);
  // The Create Backup command makes one anyway.
  o.Backup_MinDiff = 16;
  SetFileTime(source, sourceTime + 120);
  {
    TFlagScope requested(doc, dsBackupRequested, true);
    ASSERT_TRUE(doc.CreateBackup(source, source));
  }
  EXPECT_EQ(Names(folder + "/Letter.rtf").size(), 3u);
  EXPECT_TRUE(Exists(young));
}

TEST_F(BackupsTest, GroupsAreCutToTheirCountsAndOnlyRealBackupsGo) {
  // Ten backups of this document, twelve of another; with ten kept per document this one
  // keeps nine and adds the new one, the other keeps its ten newest.
  std::vector<std::string> own, other;
  for (int i = 0; i < 10; ++i) own.push_back(PutBackup("Letter.rtf", sourceTime - 86400 * (10 - i)));
  for (int i = 0; i < 12; ++i) other.push_back(PutBackup("Report.doc", sourceTime - 86400 * (12 - i)));
  // What only looks like a backup, or is not ours to remove.
  const std::string outside = dir.File("outside.rtf");
  testsupport::WriteFile(outside, "keep");
  const std::string link = folder + "/Letter.rtf/Letter 20-01-01 0000.rtf";
  ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
  const std::string lookalike = folder + "/Letter.rtf/Letter 24-05-31 1742 copy.rtf";
  testsupport::WriteFile(lookalike, "keep");
  const std::string plain = folder + "/notes.txt";
  testsupport::WriteFile(plain, "keep");
  const std::string folderNamedLikeABackup = folder + "/Report 01-01-01 0000.doc";
  ASSERT_EQ(::mkdir(folderNamedLikeABackup.c_str(), 0700), 0);
  testsupport::WriteFile(folderNamedLikeABackup + "/inner.txt", "keep");
  // An open document that carries a backup name.
  const std::string openDoc = PutBackup("Report.doc", sourceTime - 86400 * 30);
  open.Names.push_back(openDoc);

  ASSERT_TRUE(doc.CreateBackup(source, source));

  EXPECT_FALSE(Exists(own[0]));
  for (int i = 1; i < 10; ++i) EXPECT_TRUE(Exists(own[i])) << i;
  EXPECT_TRUE(Exists(folder + "/Letter.rtf/Letter 24-05-31 1742.rtf"));
  // Report.doc: 13 with the open one, which stays; the two oldest others go.
  EXPECT_TRUE(Exists(openDoc));
  EXPECT_FALSE(Exists(other[0]));
  EXPECT_FALSE(Exists(other[1]));
  for (int i = 2; i < 12; ++i) EXPECT_TRUE(Exists(other[i])) << i;
  EXPECT_EQ(testsupport::ReadFile(outside), "keep");
  EXPECT_TRUE(Exists(link));
  EXPECT_EQ(testsupport::ReadFile(lookalike), "keep");
  EXPECT_EQ(testsupport::ReadFile(plain), "keep");
  EXPECT_EQ(testsupport::ReadFile(folderNamedLikeABackup + "/inner.txt"), "keep");
}

TEST_F(BackupsTest, TheSizeQuestion) {
  o.Backup_MaxAmount = 1;
  o.Backup_MaxFiles = 9;  // unlimited: only the size matters
  const std::string chunk(400 * 1024, 'b');
  const std::string oldest = PutBackup("Old.rtf", sourceTime - 3 * 86400, true, chunk);
  const std::string middle = PutBackup("Old.rtf", sourceTime - 2 * 86400, true, chunk);
  const std::string newest = PutBackup("Old.rtf", sourceTime - 86400, true, chunk);
  const std::string target = folder + "/Letter.rtf/Letter 24-05-31 1742.rtf";

  // Cancel: the backup options open and the save stops.
  presenter.Answer = [](const AnsiString&) { return mrCancel; };
  EXPECT_FALSE(doc.CreateBackup(source, source));
  EXPECT_EQ(commands.Commands, std::vector<int>{cmBackupOptions});
  EXPECT_FALSE(Exists(target));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("Your backup folder has reached its size limit."), AnsiString::npos);

  // Yes: the oldest backups go until the folder fits.
  presenter.Answer = [](const AnsiString&) { return mrYes; };
  EXPECT_TRUE(doc.CreateBackup(source, source));
  EXPECT_FALSE(Exists(oldest));
  EXPECT_TRUE(Exists(middle) && Exists(newest) && Exists(target));

  // No: the limit grows until everything fits, and stays grown.
  ::unlink(target.c_str());
  PutBackup("Old.rtf", sourceTime - 4 * 86400, true, chunk);
  PutBackup("Old.rtf", sourceTime - 5 * 86400, true, chunk);
  presenter.Answer = [](const AnsiString&) { return mrNo; };
  EXPECT_TRUE(doc.CreateBackup(source, source));
  EXPECT_EQ(o.Backup_MaxAmount, 2);
  EXPECT_EQ(Names(folder + "/Old.rtf").size(), 4u);
  EXPECT_TRUE(Exists(target));
}

TEST_F(BackupsTest, AFailedCopyLeavesTheOlderBackupWhole) {
  const std::string existing = PutBackup("Letter.rtf", sourceTime, true, "the good backup");
  TFlagScope requested(doc, dsBackupRequested, true);
  platform::SetFileWriteHook([](int, const void*, std::size_t, std::int64_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  int retries = 0;
  presenter.Answer = [&](const AnsiString&) { return ++retries < 2 ? mrRetry : mrCancel; };
  EXPECT_FALSE(doc.CreateBackup(source, source));
  EXPECT_EQ(retries, 2);
  ASSERT_FALSE(presenter.Texts.empty());
  EXPECT_EQ(
      presenter.Texts.back(),
      "Error creating backup file (Letter 24-05-31 1742.rtf) for document \"Letter.rtf\". Please, check "
      "whether file \"Letter 24-05-31 1742.rtf\" is not locked by another application and there is enough "
      "free space on the destination drive.");
  EXPECT_EQ(testsupport::ReadFile(existing), "the good backup");
  EXPECT_EQ(Names(folder + "/Letter.rtf"), std::vector<std::string>{"Letter 24-05-31 1742.rtf"});
}

TEST_F(BackupsTest, ANameTooLongForTheFileSystemStopsTheSave) {
  const std::string longName = dir.File(std::string(245, 'n') + ".rtf");
  testsupport::WriteFile(longName, "text");
  o.Backup_SepFolders = false;  // the stamp makes the name part longer than 255 bytes
  EXPECT_FALSE(doc.CreateBackup(longName, longName));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind(
                "Quorvell cannot back up\r\"" + longName + "\"\rbecause this filename is too long.", 0),
            0u);
}

TEST_F(BackupsTest, TheCurrentTextIsBackedUpThroughATemporaryCopy) {
  testsupport::ContentBuilder c;
  c.Text("Text not saved yet").ParEnd();
  doc.Par(0)->SetContent(c.bytes);
  doc.Format = dfWrite;  // saved as RTF: the backup carries the extension rtf
  doc.FileName = dir.File("Old.wri");
  const std::time_t before = ::time(nullptr);
  ASSERT_TRUE(BackupCurrentText(doc, true));
  const std::vector<std::string> backups = Names(folder + "/Old.rtf");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(backups[0] == BackupFileName("Old.rtf", before) ||
              backups[0] == BackupFileName("Old.rtf", before + 60));
  EXPECT_NE(testsupport::ReadFile(folder + "/Old.rtf/" + backups[0]).find("Text not saved yet"),
            std::string::npos);
  EXPECT_FALSE(doc.Flag(dsBackupRequested));
  EXPECT_EQ(doc.FileName, dir.File("Old.wri"));
  // The collecting document is backed up under its own name.
  doc.SetFlag(dsClippyBank, true);
  ASSERT_TRUE(BackupCurrentText(doc, true));
  EXPECT_EQ(Names(folder + "/Zivire Reza.rtf").size(), 1u);
}

TEST_F(BackupsTest, OptionsOutOfRangeAreClamped) {
  o.Backup_MaxFiles = 42;
  o.Backup_MinDiff = -7;
  o.Backup_MaxAmount = 0;
  ASSERT_TRUE(doc.CreateBackup(source, source));
  EXPECT_EQ(o.Backup_MaxFiles, 9);
  EXPECT_EQ(o.Backup_MinDiff, 0);
  EXPECT_EQ(o.Backup_MaxAmount, 1);
  EXPECT_TRUE(Exists(folder + "/Letter.rtf/Letter 24-05-31 1742.rtf"));
}

// The clean-ups of the backup options: a lower limit, every backup or those of chosen
// documents. Only names with the stamp go; links, other files and folders that still hold
// something stay, and are counted.
class BackupCleanUpTest : public BackupsTest {
 protected:
  // Things in the folder that are not backups: a plain file, a link to a file outside named
  // like a backup, a folder named like a backup holding a file.
  int PutOthers() {
    testsupport::WriteFile(folder + "/notes.txt", "keep");
    const std::string outside = dir.File("outside.rtf");
    testsupport::WriteFile(outside, "keep");
    ::mkdir((folder + "/Letter.rtf").c_str(), 0700);
    EXPECT_EQ(::symlink(outside.c_str(), (folder + "/Letter.rtf/Letter 20-01-01 0000.rtf").c_str()), 0);
    ::mkdir((folder + "/Old 01-01-01 0000.rtf").c_str(), 0700);
    testsupport::WriteFile(folder + "/Old 01-01-01 0000.rtf/inner.txt", "keep");
    return 3;
  }
};

TEST_F(BackupCleanUpTest, ALowerLimitRemovesTheOldestOfEachDocument) {
  EXPECT_EQ(BackupFileName("Letter.rtf", LocalTime(2024, 5, 17, 14, 32)), "Letter 24-05-17 1432.rtf");
  std::vector<std::string> letter, reportDoc, reportRtf;
  for (int i = 0; i < 7; ++i) letter.push_back(PutBackup("Letter.rtf", sourceTime - 86400 * (7 - i)));
  for (int i = 0; i < 2; ++i) reportDoc.push_back(PutBackup("Report.doc", sourceTime - 86400 * (2 - i), false));
  for (int i = 0; i < 4; ++i) reportRtf.push_back(PutBackup("Report.rtf", sourceTime - 86400 * (4 - i), false));
  // One of Letter's backups under another letter case is the same document's.
  const std::string upper = folder + "/LETTER 01-01-01 0000.RTF";
  testsupport::WriteFile(upper, "x");
  const int others = PutOthers();

  const TBackupCleanUp done = TrimBackups(folder, 3);

  // Letter.rtf: 8 with the upper-case one (the oldest by its stamp); the 5 oldest go.
  EXPECT_FALSE(Exists(upper));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Exists(letter[i])) << i;
  for (int i = 4; i < 7; ++i) EXPECT_TRUE(Exists(letter[i])) << i;
  // Report.doc and Report.rtf are different documents.
  for (const std::string& f : reportDoc) EXPECT_TRUE(Exists(f));
  EXPECT_FALSE(Exists(reportRtf[0]));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(Exists(reportRtf[i]));
  EXPECT_EQ(done.Removed, 6);
  EXPECT_EQ(done.Kept, 3 + 2 + 3 + others);
  EXPECT_EQ(testsupport::ReadFile(folder + "/notes.txt"), "keep");
  EXPECT_EQ(testsupport::ReadFile(dir.File("outside.rtf")), "keep");
  EXPECT_EQ(testsupport::ReadFile(folder + "/Old 01-01-01 0000.rtf/inner.txt"), "keep");
  // No limit removes nothing.
  EXPECT_EQ(TrimBackups(folder, -1).Removed, 0);
}

TEST_F(BackupCleanUpTest, DeletingEverythingKeepsTheFolderAndWhatIsNotABackup) {
  PutBackup("Letter.rtf", sourceTime - 86400);
  PutBackup("Report.doc", sourceTime - 86400);
  PutBackup("Loose.txt", sourceTime - 86400, false);
  const int others = PutOthers();
  ASSERT_EQ(BackedUpDocuments(folder), (std::vector<AnsiString>{"Letter.rtf", "Loose.txt", "Report.doc"}));

  const TBackupCleanUp done = DeleteBackups(folder, nullptr);

  EXPECT_EQ(done.Removed, 3);
  EXPECT_EQ(done.Kept, others);
  EXPECT_TRUE(BackedUpDocuments(folder).empty());
  // The emptied sub-folder of Report.doc goes; Letter.rtf keeps its link; the folder stays.
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Letter.rtf", "Old 01-01-01 0000.rtf", "notes.txt"}));
  EXPECT_EQ(testsupport::ReadFile(dir.File("outside.rtf")), "keep");
}

TEST_F(BackupCleanUpTest, DeletingChosenDocumentsIgnoresLetterCase) {
  const std::string letter = PutBackup("Letter.rtf", sourceTime - 86400);
  const std::string report = PutBackup("Report.doc", sourceTime - 86400);
  const std::string openBackup = PutBackup("Letter.rtf", sourceTime - 3 * 86400);
  open.Names.push_back(openBackup);
  const std::vector<AnsiString> chosen{"letter.RTF", "Gone.rtf"};
  // The progress advances one step per document chosen.
  testsupport::TRecordingProgress<> progress;
  platform::TScopedService<IOperationServices> progressScope(OperationServicesSlot, progress);

  const TBackupCleanUp done = DeleteBackups(folder, &chosen);

  EXPECT_FALSE(Exists(letter));
  EXPECT_TRUE(Exists(openBackup));  // an open document is never removed
  EXPECT_TRUE(Exists(report));
  EXPECT_EQ(done.Removed, 1);
  EXPECT_EQ(done.Kept, 2);
  EXPECT_EQ(progress.Begun, std::vector<AnsiString>{"Deleting Backup Files..."});
  EXPECT_EQ(progress.Max, 2);
  EXPECT_EQ(progress.Steps, 2);
  EXPECT_EQ(progress.Ended, 1);
}

}  // namespace
