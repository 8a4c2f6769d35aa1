/*
 * Changes the folder options of a process root made for each test and checks what the document and
 * backup folder functions then return, including the fallback when a folder cannot be made.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/DocumentFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(DocumentFolders, TheDocumentFolderIsMadeWhenUsedAndTheCurrentFolderOtherwise) {
  testsupport::ScopedProcessRoot root;
  testsupport::TempDir dir;
  // A reference into the live options, so the changes below count from the next call on.
  TLoadSaveOptions& o = root.Options().LoadSave;
  o.DocFolder = dir.File("My Documents/Letters");
  o.UseDocFolder = true;
  // Both missing levels are created, and the result gains a trailing separator that the option
  // lacks.
  EXPECT_EQ(GetInitialDocumentFolder(), dir.File("My Documents/Letters/"));
  EXPECT_TRUE(FolderExists(dir.File("My Documents/Letters")));
  o.UseDocFolder = false;
  EXPECT_EQ(GetInitialDocumentFolder(), GetCurrentFolder());
  // A folder that cannot be made falls back to the current folder as well.
  testsupport::WriteFile(dir.File("file"), "");
  o.UseDocFolder = true;
  // A regular file stands where the parent folder would have to be, so creation fails.
  o.DocFolder = dir.File("file/sub");
  EXPECT_EQ(GetInitialDocumentFolder(), GetCurrentFolder());
}

TEST(DocumentFolders, TheBackupFolderWithoutItsTrailingSeparator) {
  testsupport::ScopedProcessRoot root;
  root.Options().Settings.BackupFolder = "/home/u/Backup/";
  EXPECT_EQ(GetBackupFolder(), "/home/u/Backup");
  root.Options().Settings.BackupFolder.clear();
  EXPECT_EQ(GetBackupFolder(), "");
}

}  // namespace
