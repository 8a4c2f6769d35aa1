/*
 * Checks against the real file system where the program's temporary folder is placed, how names in
 * it are handed out, and what the clean-up removes or leaves. The fixture points TMPDIR and
 * XDG_CACHE_HOME into a scratch folder and resets the remembered folder, so that the next
 * GetTempFolder() chooses again. The tests then plant links, files or a second process's working
 * file and look at what is left. Environment variables, the instance channel slot and the globals
 * for the program started at exit belong to the whole process, so a test must put back what it
 * changes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "foundation/Files.h"
#include "foundation/SystemHelpers.h"
#include "foundation/Folders.h"
#include "platform/Ipc.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// lstat looks at the entry itself, so a symbolic link counts as present even if its target is
// gone, and a removed link counts as absent although its target remains.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Each test gets its own TMPDIR and cache folder, so that the program's folder is fresh.
class TempFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TMPDIR", root_.Path().c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_.Path() + "/cache").c_str(), 1);
    // The reset comes after both variables are set, so the next lookup works with the new values.
    ResetTempFolder();
  }
  void TearDown() override {
    ResetTempFolder();
    unsetenv("TMPDIR");
    unsetenv("XDG_CACHE_HOME");
  }
  // The user id is part of the name: for user 1000 this is <root>/Quorvell-1000/, with the
  // trailing slash that GetTempFolder() also returns.
  std::string Expected() const { return root_.Path() + "/Quorvell-" + std::to_string(::geteuid()) + "/"; }
  TempDir root_;
};

TEST_F(TempFilesTest, FolderIsPrivateToTheUser) {
  ASSERT_EQ(GetTempFolder(), Expected());
  struct stat st {};
  ASSERT_EQ(::lstat(Expected().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits and leaves the permissions: full access for the owner, none
  // for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A name taken by something that is not a private folder of the user is never used.
TEST_F(TempFilesTest, UnsafeFolderFallsBackToTheCacheFolder) {
  // The trailing slash is cut off because a link or plain file must be created under the bare
  // name; with the slash the path would mean a directory.
  const std::string name = Expected().substr(0, Expected().size() - 1);
  const std::string elsewhere = root_.File("elsewhere");
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
  // Each row puts a different obstacle at the folder's name. Where a folder has to be open, chmod
  // follows mkdir because the umask may take bits away from mkdir's mode.
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"link to a folder", [&] { ASSERT_EQ(::symlink(elsewhere.c_str(), name.c_str()), 0); }},
      {"folder open to others", [&] { ASSERT_EQ(::mkdir(name.c_str(), 0700), 0); ::chmod(name.c_str(), 0777); }},
      {"plain file", [&] { WriteFile(name, "x"); }},
      {"another user's folder",
       [&] {
         ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
         if (::geteuid() == 0) ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
         else ::chmod(name.c_str(), 0750);  // not root: cannot give it away, open it instead
       }},
  };
  // The obstacle must be in place before the reset, since the following GetTempFolder() call
  // judges it. At the end of a round, unlink removes a link or file and rmdir a folder, so the
  // name is free for the next row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    ResetTempFolder();
    EXPECT_EQ(GetTempFolder(), root_.Path() + "/cache/Quorvell/tmp/");
    EXPECT_TRUE(platform::IsPrivateFolder(root_.Path() + "/cache/Quorvell/tmp"));
    const std::string made = MakeTempFileName(".tmp");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(made.rfind(root_.Path() + "/cache/", 0), 0u) << made;
    ::unlink(made.c_str());
    ::unlink(name.c_str());
    ::rmdir(name.c_str());
  }
  // Had the planted link been followed, something would have been created in its target folder.
  EXPECT_TRUE(IsFolderEmpty(elsewhere));
}

TEST_F(TempFilesTest, NamesTakeTheFirstNumberWhoseCreationSucceeds) {
  const std::string folder = GetTempFolder();
  WriteFile(folder + "~Qzl0.tmp", "");
  EXPECT_EQ(MakeTempFileNameOfKind(tfkTemp), folder + "~Qzl1.tmp");
  // A planted link is passed over, and its target is not touched.
  const std::string target = root_.File("target");
  WriteFile(target, "keep");
  ASSERT_EQ(::symlink(target.c_str(), (folder + "~Qzl2.tmp").c_str()), 0);
  const std::string third = MakeTempFileNameOfKind(tfkTemp);
  // Number 1 still exists from the call above and 2 is the link, so 3 is the first name that can
  // be created.
  EXPECT_EQ(third, folder + "~Qzl3.tmp");
  EXPECT_EQ(ReadFile(target), "keep");
  struct stat st {};
  ASSERT_EQ(::lstat(third.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Numbers are counted for each full name, not across kinds: .qrva starts at 0 although .tmp has
  // reached 3. Folders, which have no extension, also start at 0.
  EXPECT_EQ(MakeTempFileNameOfKind(tfkWorkingCopy), folder + "~Qzl0.qrva");
  EXPECT_EQ(MakeTempFileNameOfKind(tfkRtf), folder + "~Qzl0.rtf");
  EXPECT_EQ(MakeTempFileNameOfKind(tfkBitmap), folder + "~Qzl0.bmp");
  EXPECT_EQ(MakeLastingTempFileName(".sh"), folder + "Qzl0.sh");
  EXPECT_EQ(CreateTempFolder(), folder + "~Qzl0");
  EXPECT_EQ(CreateTempFolder(), folder + "~Qzl1");
  EXPECT_TRUE(platform::IsPrivateFolder(folder + "~Qzl1"));
}

// Plays another running instance: it lists one and calls it alive. While it is installed in the
// slot, CleanUpTempFiles removes nothing.
class TAliveInstance final : public platform::IInstanceChannel {
 public:
  std::vector<AnsiString> ListInstances() override { return {"other"}; }
  platform::TSendOutcome Send(const AnsiString&, std::uint8_t, const AnsiString&, int, std::int32_t& a) override {
    a = 0;
    return platform::TSendOutcome::Answered;
  }
  bool IsAlive(const AnsiString&, int) override { return true; }
};

TEST_F(TempFilesTest, CleanUpRemovesOnlyTheProgramsOwnEntries) {
  const std::string folder = GetTempFolder();
  const std::string outsideFile = root_.File("outside.txt");
  const std::string outsideFolder = root_.File("outside");
  WriteFile(outsideFile, "outside");
  ASSERT_TRUE(CreateFolderPath(outsideFolder));
  WriteFile(outsideFolder + "/inner.txt", "inner");

  const std::string file = MakeTempFileName(".tmp");
  WriteFile(file, "secret");
  const std::string sub = CreateTempFolder();
  ASSERT_TRUE(CreateFolderPath(sub + "/deep"));
  WriteFile(sub + "/deep/a.txt", "a");
  // Removing the subfolder must delete this link as an entry and not descend through it;
  // inner.txt, checked at the end, would be lost otherwise.
  ASSERT_EQ(::symlink(outsideFolder.c_str(), (sub + "/link").c_str()), 0);
  ASSERT_EQ(::symlink(outsideFile.c_str(), (folder + "~Qzl7.tmp").c_str()), 0);
  ASSERT_EQ(::link(outsideFile.c_str(), (folder + "~Qzl8.tmp").c_str()), 0);  // a second name of it
  WriteFile(folder + "kept.txt", "kept");
  // The lasting name comes back as a full path, so cutting the folder off and putting it back
  // gives the same file, Qzl0.sh. Without the leading tilde it survives the clean-up.
  WriteFile(folder + MakeLastingTempFileName(".sh").substr(folder.size()), "");
  WriteFile(folder + DownloadedSetupName, "setup");

  TAliveInstance other;
  // An optional lets the scope end in the middle of the test, by reset(), rather than at the
  // closing brace.
  std::optional<platform::TScopedService<platform::IInstanceChannel>> otherScope;
  otherScope.emplace(platform::InstanceChannelSlot, other);
  CleanUpTempFiles();  // another instance shares the folder: nothing goes
  EXPECT_TRUE(Exists(file));
  EXPECT_TRUE(Exists(folder + DownloadedSetupName));
  otherScope.reset();

  CleanUpTempFiles();
  EXPECT_FALSE(Exists(file));
  EXPECT_FALSE(Exists(sub));
  EXPECT_FALSE(Exists(folder + "~Qzl7.tmp"));
  EXPECT_FALSE(Exists(folder + "~Qzl8.tmp"));
  EXPECT_FALSE(Exists(folder + DownloadedSetupName));
  EXPECT_TRUE(Exists(folder + "kept.txt"));
  EXPECT_TRUE(Exists(folder + "Qzl0.sh"));
  EXPECT_EQ(ReadFile(outsideFile), "outside");
  EXPECT_EQ(ReadFile(outsideFolder + "/inner.txt"), "inner");
}

// The setup program an update queued is started at exit, before the clean-up: its file stays
// for it (the next clean-up takes it).
TEST_F(TempFilesTest, CleanUpLeavesTheProgramStartedAtExit) {
  const AnsiString folder = GetTempFolder();
  const AnsiString setup = folder + DownloadedSetupName;
  WriteFile(setup, "setup");
  StartAfterExitProgram = setup;
  StartAfterExitParameters = {"-d/opt/quorvell"};
  // Starting the program empties StartAfterExitProgram. The clean-up spares the file for as long
  // as StartedAfterExitProgram is set, so clearing that below makes the next clean-up take it.
  StartProgramAfterExit();
  EXPECT_TRUE(StartAfterExitProgram.empty());
  CleanUpTempFiles();
  EXPECT_TRUE(Exists(setup));
  StartedAfterExitProgram.clear();
  CleanUpTempFiles();
  EXPECT_FALSE(Exists(setup));
}

TEST_F(TempFilesTest, CleanUpLeavesTheFilesOfAnotherLiveProcess) {
  // Another process of ours (a converter at work) has its working file in the folder: a
  // program that ends meanwhile leaves it; once that process has gone, the next clean-up
  // takes it.
  const std::string folder = GetTempFolder();
  // The first pipe carries the file name from child to parent. Nothing is written to the second:
  // the parent lets the child go by closing its write end.
  int names[2], release[2];
  ASSERT_EQ(::pipe(names), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child has to close its own copy of release[1], or its read below would never see the end
  // of the pipe and waitpid would hang.
  if (child == 0) {
    ::close(names[0]);
    ::close(release[1]);
    ResetTempFolder();  // a process of its own, not the inherited use of the folder
    const std::string name = MakeTempFileNameOfKind(tfkWorkingCopy) + "\n";
    if (::write(names[1], name.data(), name.size()) < 0) _exit(1);
    char c;
    // Blocks until the parent closes its write end, which keeps the child alive during the first
    // clean-up.
    while (::read(release[0], &c, 1) > 0) {
    }
    // _exit skips the destructors and exit handlers copied from the test process by fork.
    _exit(0);
  }
  ::close(names[1]);
  ::close(release[0]);
  // The newline ends the name. If the child dies early, the read meets the end of the pipe
  // instead, because the parent has closed its own write end, and the prefix check below fails.
  std::string name;
  char c;
  while (::read(names[0], &c, 1) == 1 && c != '\n') name += c;
  ::close(names[0]);
  ASSERT_EQ(name.rfind(folder + "~Qzl", 0), 0u) << name;
  WriteFile(name, "the converter's document");
  const std::string mine = MakeTempFileName(".tmp");

  CleanUpTempFiles();
  EXPECT_EQ(ReadFile(name), "the converter's document");
  // The parent's own file stays too while the child uses the folder.
  EXPECT_TRUE(Exists(mine));

  ::close(release[1]);
  int status = 0;
  // Waiting makes sure that the child is gone before the second clean-up. The pipe must be closed
  // first, since the child exits only then.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  CleanUpTempFiles();
  EXPECT_FALSE(Exists(name));
  EXPECT_FALSE(Exists(mine));
}

TEST_F(TempFilesTest, ValidFileNames) {
  const std::string folder = GetTempFolder();
  WriteFile(folder + "present.txt", "x");
  // The name with a NUL needs its length given, or the string would end at "a". The 300 characters
  // exceed the 255-byte limit for a name on common file systems.
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"report.rtf", true},   {"present.txt", true}, {"", false},
      {".", false},           {"..", false},         {"../escape", false},
      {"a/b", false},         {std::string("a\0b", 3), false}, {std::string(300, 'n'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
  EXPECT_TRUE(Exists(folder + "present.txt"));  // not this call's to remove
  // A name found valid must leave no file behind.
  EXPECT_FALSE(Exists(folder + "report.rtf"));
  EXPECT_FALSE(Exists(root_.File("escape")));
}

TEST(GuidTest, RegistryFormWithoutBraces) {
  const AnsiString a = NewGuidString();
  ASSERT_EQ(a.size(), 36u);
  // 32 hexadecimal digits in groups of 8-4-4-4-12 plus four dashes make 36 characters; lower-case
  // digits are refused.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(a[i], '-');
    else EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(a[i])) && !std::islower(static_cast<unsigned char>(a[i])));
  }
  EXPECT_NE(a, NewGuidString());
}

}  // namespace
