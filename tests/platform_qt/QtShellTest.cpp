/*
 * Checks the shell backend against the real file system: which kind of volume a path lies on, and
 * that a file moved to the trash leaves its place and turns up in the trash folder.
 */
#include "platform/qt/QtShell.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace {

using testsupport::TempDir;

TEST(QtShellTest, TheBuildFolderIsOnAFixedVolume) {
  platform::TQtShellBackend shell;
  const platform::TVolumeInfo info = shell.VolumeOf(QV_SOURCE_DIR);
  EXPECT_EQ(info.Type, platform::TDriveType::Fixed) << info.FileSystem << " " << info.Device;
  EXPECT_FALSE(info.RemovableBus);
  EXPECT_FALSE(info.Root.empty());
  // The volume's root has to be a prefix of the path asked about.
  EXPECT_EQ(std::string(QV_SOURCE_DIR).rfind(info.Root, 0), 0u);
  // A path that does not exist is measured by its nearest existing folder.
  EXPECT_EQ(shell.VolumeOf(std::string(QV_SOURCE_DIR) + "/no/such/file").Root, info.Root);
  EXPECT_EQ(shell.VolumeOf("/proc/self").Type, platform::TDriveType::RamDisk);
}

TEST(QtShellTest, TrashTakesAFile) {
  TempDir home;
  // The desktop trash lies in "Trash" below this folder, so the test's file stays out of the
  // user's own trash.
  setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
  const std::string file = home.File("old.rtf");
  testsupport::WriteFile(file, "old");
  platform::TQtShellBackend shell;
  EXPECT_TRUE(shell.MoveToTrash(file));
  struct stat st {};
  EXPECT_NE(::lstat(file.c_str(), &st), 0);
  EXPECT_EQ(::lstat(home.File("Trash/files/old.rtf").c_str(), &st), 0);
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
