/*
 * Exercises the folder helpers on real temporary directories: path creation and splitting,
 * recursive search, size in clusters, wiping, copying and renaming under a lock. Each test builds
 * its own tree in a TempDir, calls the helper, then reads the disk or the returned list back.
 * Lists are compared in exact order, so the order of a walk is part of what is checked.
 * FindFilesRecursive also serves as the probe that shows what a copy left behind.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/Folders.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using ::testing::ElementsAre;

// Uses lstat, not stat, so a symbolic link counts as itself: a link whose target is gone still
// exists, and a removed link does not.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

TEST(FoldersTest, CreateTestAndSplit) {
  TempDir dir;
  const std::string deep = dir.File("a/b/c");
  EXPECT_TRUE(IsFolderEmpty(deep));  // missing counts as empty
  EXPECT_TRUE(CreateFolderPath(deep));
  EXPECT_TRUE(FolderExists(deep + "/"));
  EXPECT_TRUE(CreateFolderPath(deep));  // already there
  EXPECT_FALSE(IsFolderEmpty(dir.File("a")));
  EXPECT_TRUE(IsFolderEmpty(deep));

  // The stale entry shows that the list is replaced, not appended to. The trailing slash of the
  // path must not give an empty fourth part.
  std::vector<AnsiString> list{"old"};
  SplitPathIntoFolders("one/two/three/", list);
  EXPECT_THAT(list, ElementsAre("one", "two", "three"));

  ASSERT_TRUE(CreateFolderPath(dir.File("r/empty")));
  ASSERT_TRUE(CreateFolderPath(dir.File("r/full")));
  WriteFile(dir.File("r/full/f"), "x");
  RemoveEmptySubfolders(dir.File("r"));
  EXPECT_FALSE(Exists(dir.File("r/empty")));
  EXPECT_TRUE(Exists(dir.File("r/full/f")));
}

TEST(FoldersTest, FindFilesVisitsSubFoldersFirst) {
  TempDir dir;
  ASSERT_TRUE(CreateFolderPath(dir.File("b/inner")));
  ASSERT_TRUE(CreateFolderPath(dir.File("a")));
  WriteFile(dir.File("z.htm"), "");
  WriteFile(dir.File("page.html"), "");  // "*.htm" must not take it
  WriteFile(dir.File("UPPER.HTM"), "");
  WriteFile(dir.File("b/inner/x.htm"), "");
  WriteFile(dir.File("b/y.htm"), "");
  std::vector<AnsiString> list;
  // A folder's sub-folders come before its own files, so b/inner/x.htm precedes b/y.htm and both
  // precede the files at the top. The pattern ignores case, which lets UPPER.HTM in, and the empty
  // folder "a" adds nothing while the last argument is false.
  FindFilesRecursive(dir.Path(), "*.htm", list, false);
  EXPECT_THAT(list, ElementsAre(dir.File("b/inner/x.htm"), dir.File("b/y.htm"), dir.File("UPPER.HTM"),
                                dir.File("z.htm")));

  list.clear();
  FindFilesRecursive(dir.Path(), "*.htm", list, true);
  // Empty folders are listed with a trailing slash. The four files from before plus "a/" make five
  // entries; "b" and "b/inner" have content and stay out.
  EXPECT_EQ(list.front(), dir.File("a/"));  // only the sub-folder with nothing in it
  EXPECT_EQ(list.size(), 5u);
}

TEST(FoldersTest, OnlyAnEmptySubFolderIsAddedNeverTheStart) {
  TempDir dir;
  ASSERT_TRUE(CreateFolderPath(dir.File("empty")));
  std::vector<AnsiString> list;
  FindFilesRecursive(dir.Path(), "*", list, true);
  EXPECT_THAT(list, ElementsAre(dir.File("empty/")));
  list.clear();
  FindFilesRecursive(dir.File("empty"), "*", list, true);
  EXPECT_TRUE(list.empty());
}

// Links, loops, deep trees and names that are not UTF-8 neither stop nor mislead a walk.
TEST(FoldersTest, WalksStayInsideTheirFolder) {
  TempDir outside;
  WriteFile(outside.File("secret"), "secret");
  TempDir dir;
  ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("to-outside").c_str()), 0);
  // This link points back to the start of the walk, so a walk that followed it would meet the same
  // tree again and again.
  ASSERT_EQ(::symlink(dir.Path().c_str(), dir.File("loop").c_str()), 0);
  ASSERT_EQ(::symlink(outside.File("secret").c_str(), dir.File("secret-link").c_str()), 0);
  // The bytes E9 FF are not valid UTF-8. The name has to come back byte for byte, or the file
  // could not be opened or deleted later.
  const std::string odd = dir.File("caf\xE9\xFF.txt");
  WriteFile(odd, "odd");
  std::string deep = dir.Path();
  for (int i = 0; i < 200; ++i) deep += "/d";
  ASSERT_TRUE(CreateFolderPath(deep));
  WriteFile(deep + "/bottom.txt", "b");

  std::vector<AnsiString> list;
  FindFilesRecursive(dir.Path(), "*", list, false);
  // Neither the links themselves nor anything behind them is listed, only the two regular files.
  EXPECT_THAT(list, ElementsAre(deep + "/bottom.txt", odd));
  // The two files hold one and three bytes and take a cluster each; the links and the 200 nested
  // folders add nothing.
  EXPECT_EQ(GetFolderSize(dir.Path()), 2 * GetClusterSize(dir.Path()));

  WipeAndDeleteFolder(dir.Path());
  EXPECT_FALSE(Exists(dir.Path()));
  EXPECT_EQ(ReadFile(outside.File("secret")), "secret");
}

TEST(FoldersTest, FolderSizeRoundsEachFileToClusters) {
  TempDir dir;
  const std::int64_t cluster = GetClusterSize(dir.Path());
  ASSERT_GT(cluster, 0);
  WriteFile(dir.File("one"), "x");
  WriteFile(dir.File("exact"), std::string(static_cast<std::size_t>(cluster), 'e'));
  ASSERT_TRUE(CreateFolderPath(dir.File("sub")));
  WriteFile(dir.File("sub/more"), std::string(static_cast<std::size_t>(cluster) + 1, 'm'));
  // One byte fills a whole cluster, the exact file takes one and the file one byte longer takes
  // two: 1 + 1 + 2 = 4.
  EXPECT_EQ(GetFolderSize(dir.Path()), 4 * cluster);
}

TEST(FoldersTest, WipeOverwritesWithZerosThenDeletes) {
  TempDir dir;
  const std::string file = dir.File("doc.qrva");
  WriteFile(file, std::string(200000, 'S'));
  // Opened before the wipe, because an open descriptor still reaches the file's data after its
  // name is deleted. That is how the overwritten content can be read below.
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  WipeAndDeleteFile(file);
  EXPECT_FALSE(Exists(file));
  // Filled with 'x' so that bytes pread did not deliver could not pass for zeros.
  std::string seen(200000, 'x');
  ASSERT_EQ(::pread(fd, seen.data(), seen.size(), 0), 200000);
  ::close(fd);
  EXPECT_EQ(seen, std::string(200000, '\0'));
}

TEST(FoldersTest, WipeLeavesReadOnlyFilesAndNeverOpensOthers) {
  TempDir dir;
  // Read-only by its write bit: kept, also for root, who could open it.
  const std::string readOnly = dir.File("read-only");
  WriteFile(readOnly, "keep");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  WipeAndDeleteFile(readOnly);
  EXPECT_EQ(ReadFile(readOnly), "keep");

  // A link goes, its target stays whole; so does a further hard link's content.
  TempDir outside;
  WriteFile(outside.File("target"), "target");
  ASSERT_EQ(::symlink(outside.File("target").c_str(), dir.File("link").c_str()), 0);
  WipeAndDeleteFile(dir.File("link"));
  EXPECT_FALSE(Exists(dir.File("link")));
  // Both names now share one inode, so zeros written through "hard" would destroy "target" as
  // well. link() works only within one file system, so both temporary folders must lie on the same
  // one.
  ASSERT_EQ(::link(outside.File("target").c_str(), dir.File("hard").c_str()), 0);
  WipeAndDeleteFile(dir.File("hard"));
  EXPECT_FALSE(Exists(dir.File("hard")));
  EXPECT_EQ(ReadFile(outside.File("target")), "target");

  WipeAndDeleteFile(dir.File("missing"));  // nothing to do
}

TEST(FoldersTest, CopyIntoOwnSubFolderCopiesEachEntryOnce) {
  TempDir dir;
  WriteFile(dir.File("a.txt"), "a");
  ASSERT_TRUE(CreateFolderPath(dir.File("sub")));
  WriteFile(dir.File("sub/b.txt"), "b");
  // The destination lies inside the source, so a copy that also walked its own output would nest
  // sub/copy/sub/copy without end. Two source files must end up as exactly four.
  CopyFolderTree(dir.Path(), dir.File("sub/copy"), false);
  std::vector<AnsiString> list;
  FindFilesRecursive(dir.Path(), "*", list, false);
  EXPECT_THAT(list, ElementsAre(dir.File("sub/copy/sub/b.txt"), dir.File("sub/copy/a.txt"), dir.File("sub/b.txt"),
                                dir.File("a.txt")));
}

TEST(FoldersTest, CopyReplacesExistingFilesOnlyWhenAsked) {
  TempDir from, to;
  WriteFile(from.File("f"), "new");
  WriteFile(to.File("f"), "old");
  CopyFolderTree(from.Path(), to.Path(), false);
  EXPECT_EQ(ReadFile(to.File("f")), "old");
  CopyFolderTree(from.Path(), to.Path(), true);
  EXPECT_EQ(ReadFile(to.File("f")), "new");
}

}  // namespace

namespace {

TEST(FoldersTest, RenameNeverReplacesAndLeavesLockedFiles) {
  TempDir dir;
  WriteFile(dir.File("a"), "a");
  WriteFile(dir.File("b"), "b");
  // A plain POSIX rename would silently replace "b"; here the taken name must give Failed and
  // leave its content alone.
  EXPECT_EQ(RenameFileNoReplace(dir.File("a"), dir.File("b")), TFileMoveResult::Failed);
  EXPECT_EQ(ReadFile(dir.File("b")), "b");
  const int fd = ::open(dir.File("a").c_str(), O_RDONLY);
  // A flock lock belongs to the open file description, so it also blocks a second open made by
  // this same process. Closing fd releases it, after which the same rename succeeds.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(RenameFileNoReplace(dir.File("a"), dir.File("c")), TFileMoveResult::Locked);
  EXPECT_EQ(MoveToRecycleBin(dir.File("a")), TFileMoveResult::Locked);
  ::close(fd);
  EXPECT_EQ(RenameFileNoReplace(dir.File("a"), dir.File("c")), TFileMoveResult::Moved);
  EXPECT_FALSE(Exists(dir.File("a")));
  EXPECT_EQ(ReadFile(dir.File("c")), "a");
}

}  // namespace
