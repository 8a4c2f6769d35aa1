/*
 * Tests a registry kept in files by root, and the functions that replace and read whole files. The
 * registry's folder is state shared by the process, so the fixture points it at a temporary folder
 * for each test and switches to memory afterwards. Persistence is checked by writing through
 * TRegistry, calling Reload and reading through a new object, so the answers come from the files.
 * The damage tests put their own files in place first and then reload.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace platform;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Each test gets its own folder. TearDown runs before dir_ is destroyed, so the registry has let
// go of the folder by the time it is removed.
class RegistryTest : public testing::Test {
 protected:
  // Only names the folder; it does not exist yet, which is why some tests create it themselves.
  void SetUp() override { SetRegistryFolder(dir_.File("config")); }
  void TearDown() override { UseInMemoryRegistry(); }
  // Forgets what is loaded, so the next use reads the files again.
  void Reload() { SetRegistryFolder(dir_.File("config")); }
  TempDir dir_;
};

TEST_F(RegistryTest, KeysAndValuesPersistPerRoot) {
  {
    // No Flush is called in this block: the files must be there once both objects have gone out of
    // scope.
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\Software\\Quorvell\\Sub", true));
    EXPECT_EQ(r.CurrentPath(), "Software\\Quorvell\\Sub");
    EXPECT_TRUE(r.WriteInteger("Dword", -1));
    // Tab, line breaks and percent signs have a meaning in the file's own line format, so this
    // text comes back intact only if they are escaped.
    EXPECT_TRUE(r.WriteString("Text", "tab\there\r\nline %41 \x7f end"));
    ASSERT_TRUE(r.OpenKey("Deeper", true));  // relative to the current key
    EXPECT_EQ(r.CurrentPath(), "Software\\Quorvell\\Sub\\Deeper");
    TRegistry classes(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(classes.OpenKey(".qvd", true));
    classes.WriteString("", "Quorvell.Document");
  }
  EXPECT_TRUE(std::filesystem::exists(RegistryFileName(HKEY_CURRENT_USER)));
  EXPECT_TRUE(std::filesystem::exists(RegistryFileName(HKEY_CLASSES_ROOT)));
  struct stat st {};
  ASSERT_EQ(::stat(dir_.File("config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  Reload();
  TRegistry r;
  EXPECT_FALSE(r.KeyExists("\\.qvd"));  // roots are separate
  ASSERT_TRUE(r.OpenKey("\\SOFTWARE\\quorvell\\sub", false));  // names ignore case
  EXPECT_EQ(r.ReadInteger("dword"), -1);
  EXPECT_EQ(r.ReadString("Text"), "tab\there\r\nline %41 \x7f end");
  EXPECT_EQ(r.ReadString("Dword"), std::nullopt);  // another type reads as missing
  EXPECT_EQ(r.GetDataType("Text"), TRegDataType::rdString);
  EXPECT_EQ(r.GetKeyNames(), std::vector<AnsiString>{"Deeper"});  // the case it was made with
  TRegistry classes(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(classes.OpenKey("\\.QVD", false));
  EXPECT_EQ(classes.ReadString(""), "Quorvell.Document");
}

TEST_F(RegistryTest, EnumerateDeleteAndCopy) {
  TRegistry r;
  ASSERT_TRUE(r.OpenKey("\\A\\B\\C", true));
  r.WriteInteger("x", 1);
  // The leading backslash starts again from the root; without it the path would be taken below the
  // current key C.
  ASSERT_TRUE(r.OpenKey("\\A\\B", true));
  r.WriteString("y", "why");
  r.WriteString("z", "zed");
  EXPECT_EQ(r.GetValueNames(), (std::vector<AnsiString>{"y", "z"}));
  EXPECT_TRUE(r.DeleteValue("z"));
  EXPECT_FALSE(r.DeleteValue("z"));
  EXPECT_TRUE(r.HasSubKeys());

  // The missing parents Copy and Of are made on the way, and the whole subtree is copied with its
  // values.
  EXPECT_TRUE(r.CopyKey("\\A", "\\Copy\\Of\\A"));
  EXPECT_FALSE(r.CopyKey("\\A", "\\A\\B\\Inside"));  // never into itself
  EXPECT_FALSE(r.CopyKey("\\Missing", "\\X"));
  ASSERT_TRUE(r.OpenKey("\\Copy\\Of\\A\\B\\C", false));
  EXPECT_EQ(r.ReadInteger("x"), 1);
  ASSERT_TRUE(r.OpenKey("\\Copy\\Of\\A\\B", false));
  EXPECT_EQ(r.ReadString("y"), "why");

  EXPECT_TRUE(r.DeleteKey("\\A"));
  EXPECT_FALSE(r.KeyExists("\\A\\B\\C"));
  EXPECT_TRUE(r.KeyExists("\\Copy\\Of\\A\\B\\C"));
  EXPECT_FALSE(r.OpenKey("\\A", false));
  // The current key deleted under it: reads are missing, writes fail.
  ASSERT_TRUE(r.OpenKey("\\Copy", false));
  TRegistry other;
  // A second object deletes the key while r still has it open.
  other.DeleteKey("\\Copy");
  EXPECT_FALSE(r.WriteInteger("v", 1));
  EXPECT_EQ(r.ReadInteger("v"), std::nullopt);
}

TEST_F(RegistryTest, InMemoryWritesNoFile) {
  UseInMemoryRegistry();
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\K", true));
    r.WriteInteger("v", 5);
    EXPECT_TRUE(r.Flush());
    EXPECT_EQ(r.ReadInteger("v"), 5);
  }
  EXPECT_EQ(RegistryFileName(HKEY_CURRENT_USER), "");
  // SetUp had already named this folder, so its absence shows that neither the writes nor Flush
  // touched the disk.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("config")));
}

TEST_F(RegistryTest, DamagedFilesLoadWhatTheyCan) {
  // The file is written by hand before the registry has made its folder.
  std::filesystem::create_directories(dir_.File("config"));
  // Builds one key path of 100000 levels, to show that depth in a file is bounded when it is
  // loaded.
  std::string deep = "K\t";
  for (int i = 0; i < 100000; ++i) deep += "d\\";
  std::string text =
      "garbage line without tabs\n"
      "\x01\xff\xfe\n"
      "K\tGood\n"
      "D\tn\t42\n"
      "D\tbad\t4x2\n"
      "D\thuge\t99999999999\n"
      "D\tunsigned\t4294967295\n"
      "S\ts\tpercent %4 %zz %41\n"
      "S\tnotab\n"
      "X\tunknown\tkind\n"
      "K\t" + std::string(300, 'L') + "\n"   // a key name too long: its values are dropped
      "D\tlost\t1\n" + deep + "\n"          // deeper than a registry allows
      "D\tlost\t1\n"
      "K\tGood\\\\Sub\\\n"                  // empty names between backslashes are ignored
      "S\tx\ty";  // no final line break
  WriteFile(RegistryFileName(HKEY_CURRENT_USER), text);
  Reload();
  TRegistry r;
  ASSERT_TRUE(r.OpenKey("\\Good", false));
  EXPECT_EQ(r.ReadInteger("n"), 42);
  EXPECT_FALSE(r.ValueExists("bad"));
  EXPECT_FALSE(r.ValueExists("huge"));
  // 4294967295 has the same 32 bits as -1, whereas 99999999999 does not fit in 32 bits and is
  // dropped.
  EXPECT_EQ(r.ReadInteger("unsigned"), -1);
  // Only a percent sign followed by two hex digits is decoded: %41 becomes A, while "%4 " and %zz
  // stay as written.
  EXPECT_EQ(r.ReadString("s"), "percent %4 %zz A");
  EXPECT_EQ(r.GetKeyNames(), std::vector<AnsiString>{"Sub"});
  ASSERT_TRUE(r.OpenKey("Sub", false));
  EXPECT_EQ(r.ReadString("x"), "y");
  ASSERT_TRUE(r.OpenKey("\\", false));
  // Neither the overlong name nor the deep path leaves a key behind, not even its first levels.
  EXPECT_EQ(r.GetKeyNames(), std::vector<AnsiString>{"Good"});
}

TEST_F(RegistryTest, SettingsAndTheirFolderAreTheUsersAlone) {
  // The folder made open to others (as the data folders are made) and an older file of 0644.
  const std::string folder = dir_.File("config");
  // mkdir is subject to the umask, so the chmod after it makes sure the mode really is 0755.
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ::chmod(folder.c_str(), 0755);
  const AnsiString older = RegistryFileName(HKEY_CLASSES_ROOT);
  WriteFile(older, "K\tOld\n");
  ::chmod(older.c_str(), 0644);
  Reload();
  {
    TRegistry user;
    ASSERT_TRUE(user.OpenKey("\\Software\\Quorvell\\Recent", true));
    user.WriteString("File1", "/home/someone/secret plans.rtf");
    TRegistry classes(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(classes.OpenKey("\\.qvd", true));
    classes.WriteString("", "Quorvell.Document");
    AnsiString err;
    // Flush is asserted here so that a failed write shows its own message rather than a puzzling
    // mode below.
    ASSERT_TRUE(user.Flush(&err)) << err;
  }
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
    ASSERT_EQ(::stat(RegistryFileName(root).c_str(), &st), 0);
    // For the classes root this means that rewriting narrowed the existing file from 0644 to 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << RegistryFileName(root);
  }
}

TEST_F(RegistryTest, AnUnreadableFileIsNeverOverwritten) {
  // Something that cannot be read as the root's file (here a folder in its place):
  // the root starts empty, and writing it back is refused rather than losing the file.
  const AnsiString file = RegistryFileName(HKEY_CURRENT_USER);
  // Makes a directory at the file's own path, so it can be neither read as a file nor replaced by
  // one.
  std::filesystem::create_directories(file);
  Reload();
  TRegistry r;
  ASSERT_TRUE(r.OpenKey("\\New", true));
  r.WriteInteger("v", 1);
  AnsiString err;
  // Opening and creating keys still works in memory; the refusal comes at Flush, with the path in
  // its message.
  EXPECT_FALSE(r.Flush(&err));
  EXPECT_NE(err.find(file), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string f = dir.File("a.txt");
  EXPECT_EQ(WriteFileAtomically(f, "first"), 0);
  WriteFile(dir.File("b.txt"), "x");
  ::chmod(f.c_str(), 0640);
  EXPECT_EQ(WriteFileAtomically(f, std::string(100000, 'z')), 0);
  EXPECT_EQ(ReadFile(f), std::string(100000, 'z'));
  struct stat st {};
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  // The replacement takes over the mode of the old file, here 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Through a link: the file it points to is replaced, the link stays.
  std::filesystem::create_symlink(f, dir.File("link"));
  EXPECT_EQ(WriteFileAtomically(dir.File("link"), "via link"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link")));
  EXPECT_EQ(ReadFile(f), "via link");
  // The three entries are a.txt, b.txt and link; a leftover temporary file would make four.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);

  EXPECT_NE(WriteFileAtomically(dir.File("no/such/folder/x"), "x"), 0);
  EXPECT_EQ(WriteFileAtomically(dir.Path(), "x"), EISDIR);

  // A full disk (a file-size limit here): the old file stays whole, no temporary is left.
  {
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    int err = WriteFileAtomically(f, "much longer than four bytes");
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Checked after the limit is restored, so that a failure report is not cut off by it as well.
    EXPECT_EQ(err, EFBIG);
  }
  EXPECT_EQ(ReadFile(f), "via link");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);

  std::string data;
  // The file holds 8 bytes: a limit of 3 refuses it whole instead of returning the first 3.
  EXPECT_EQ(ReadWholeFile(f, 3, data), EFBIG);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(ReadWholeFile(f, 100, data), 0);
  EXPECT_EQ(data, "via link");
  EXPECT_EQ(ReadWholeFile(dir.File("none"), 100, data), ENOENT);
}

}  // namespace
