// Path queries, sizes and times, the display of long paths, data folders and portable paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "platform/Shell.h"
#include "tests/support/FakeShell.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

TEST(FormatByteSizeTest, Thresholds) {
  // 65535 / 1024 is just under 64 and rounds up to it. 1572864 is 1536 * 1024, not a whole number
  // of megabytes, so it stays in KB, while 16777216 is shown in MB with two decimals. Thousands
  // are separated by a space.
  const struct {
    std::int64_t size;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},         {65534, "65 534 bytes"},       {65535, "64 KB"},
      {1048576, "1 MB"},      {1572864, "1 536 KB"},         {16777216, "16.00 MB"},
      {5368709120, "5 120.00 MB"},  // sizes past 4 GB stay whole
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.size), c.text) << c.size;
}

TEST(FileQueriesTest, SizesNamesAndTimes) {
  TempDir dir;
  const std::string file = dir.File("report.final.rtf");
  WriteFile(file, "12345");
  EXPECT_EQ(GetFileSizeByName(file), 5);
  EXPECT_EQ(GetFileSizeByName(dir.File("missing")), -1);
  // Space on disk is counted in whole clusters, so five bytes take up one full cluster.
  EXPECT_EQ(GetFileSizeOnDisk(file), GetClusterSize(dir.Path()));
  EXPECT_EQ(GetFileSizeOnDisk(dir.File("missing")), -1);
  EXPECT_EQ(FormatFileSize(file), "5 bytes");

  EXPECT_EQ(RemoveFileExt(file), dir.File("report.final"));
  // A dot in a folder name does not start an extension; only the last path part is searched.
  EXPECT_EQ(RemoveFileExt("/a.b/name"), "/a.b/name");
  EXPECT_EQ(ExtractFileName(file), "report.final.rtf");
  EXPECT_EQ(ExtractFilePath(file), dir.Path() + "/");
  EXPECT_EQ(ExpandToLongPath("/a/./b/../c"), "/a/c");
  // The literals are split after \xDF because a hex escape takes in every hex digit that follows,
  // and "e" is one.
  EXPECT_TRUE(SameTextIgnoreCase("Stra\xDF" "e", "STRA\xDF" "E"));  // Windows-1252
  EXPECT_FALSE(SameTextIgnoreCase("abc", "abd"));

  // A DOS time stamp: two-second steps, in local time (UTC in tests).
  struct timespec times[2] = {{0, UTIME_OMIT}, {1700000001, 0}};  // 2023-11-14 22:13:21
  // UTIME_OMIT leaves the access time as it is; only the modification time is set, to an odd
  // second on purpose.
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const TDateTime stamp = GetFileModifiedTime(file);
  // Second 21 is cut down to 20 by the two-second steps. 45244 is the number of days from 30
  // December 1899 to 14 November 2023.
  EXPECT_DOUBLE_EQ(stamp, 45244.0 + (22 * 3600 + 13 * 60 + 20) / 86400.0);
  // Adding 693594 moves the day count from 30 December 1899 to one in which 1 January of year 1 is
  // day 1.
  EXPECT_DOUBLE_EQ(DateTimeToSeconds(stamp), (45244.0 + 693594.0) * 86400.0 + 22 * 3600 + 13 * 60 + 20);
  // A missing file gives the current time rather than an error value, so callers cannot detect
  // absence from the result. The check allows five seconds for the test to run.
  EXPECT_NEAR(GetFileModifiedTime(dir.File("missing")), Now(), 1.0 / 86400 * 5);
}

// Each scope notes the current folder when it is built and returns to it when destroyed, whatever
// chdir calls come between. Nested scopes therefore unwind in turn: the inner one goes back to b,
// the outer one to a.
TEST(FileQueriesTest, CurrentFolderStack) {
  TempDir a, b, c;
  ASSERT_EQ(::chdir(a.Path().c_str()), 0);
  {
    TCurrentFolderScope outer;
    ASSERT_EQ(::chdir(b.Path().c_str()), 0);
    {
      TCurrentFolderScope inner;
      ASSERT_EQ(::chdir(c.Path().c_str()), 0);
    }
    EXPECT_EQ(GetCurrentFolder(), b.Path() + "/");
  }
  EXPECT_EQ(GetCurrentFolder(), a.Path() + "/");
  {
    auto gone = std::make_unique<TempDir>();
    ASSERT_EQ(::chdir(gone->Path().c_str()), 0);
    TCurrentFolderScope scope;  // its folder goes away: the current folder stays
    ASSERT_EQ(::chdir(b.Path().c_str()), 0);
    gone.reset();
  }
  EXPECT_EQ(GetCurrentFolder(), b.Path() + "/");
  // Steps out of the temporary folders before they are deleted, so that later tests do not start
  // in a folder that no longer exists.
  ASSERT_EQ(::chdir("/"), 0);
}

// One unit per character, so that widths are lengths.
int Chars(const AnsiString& s) { return static_cast<int>(s.size()); }

TEST(FitPathToWidthTest, MiddleFoldersGiveWayFirst) {
  const AnsiString path = "/Documents/Work/Reports/2010/annual-report.rtf";
  EXPECT_EQ(FitPathToWidth(path, Chars, 100, true), path);
  EXPECT_EQ(FitPathToWidth(path, Chars, 100, false), "annual-report.rtf");
  // The result has 11 + 4 + 17 = 32 characters. Keeping one more four-letter folder, Work or 2010,
  // would add 5 and make 37, one over the limit.
  EXPECT_EQ(FitPathToWidth(path, Chars, 36, true), "/Documents/.../annual-report.rtf");
  EXPECT_EQ(FitPathToWidth(path, Chars, 24, true), "/.../annual-report.rtf");
  // With no folder left to drop, the file name loses its beginning: "/.../" is 5, the dots 3 and
  // "report.rtf" 10, exactly 18.
  EXPECT_EQ(FitPathToWidth(path, Chars, 18, true), "/.../...report.rtf");
  // A folder is shown whole, also without FullPaths.
  EXPECT_EQ(FitPathToWidth("/home/user/", Chars, 100, false), "/home/user/");
  // A short last part is never cut.
  EXPECT_EQ(FitPathToWidth("/a/b/short.rtf", Chars, 3, true), "/.../short.rtf");

  // The hint is the whole text if it is wider than the space, 9 against 5 here, and empty if it
  // fits, so an empty result means that no hint is needed.
  EXPECT_EQ(ClippedTextHint("long text", 5, Chars), "long text");
  EXPECT_EQ(ClippedTextHint("fits", 5, Chars), "");
}

using testsupport::TFakeShell;

// Points the three XDG folders into a temporary home and puts a fake shell in place of the real
// one, so that a test decides which volumes exist and of what type. Every test starts in normal
// mode, with an empty program location.
class PortableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", home_.File("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home_.File("config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", home_.File("docs").c_str(), 1);
    shellScope_.emplace(platform::ShellBackendSlot, shell_);
    // Drive answers are cached per volume, so those of earlier tests must go before this fake
    // shell is asked.
    ResetRemovableDriveCache();
    SetProgramLocation(TProgramLocation{});
  }
  void TearDown() override {
    shellScope_.reset();
    ResetRemovableDriveCache();
    SetProgramLocation(TProgramLocation{});
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) unsetenv(v);
  }
  // The program in Stick/Quorvell on a removable volume mounted at Stick.
  void StartFromStick() {
    shell_.Add(stick_.Path(), platform::TDriveType::Removable);
    ASSERT_TRUE(CreateFolderPath(stick_.File("Quorvell")));
    SetProgramLocation(stick_.File("Quorvell/quorvell"));
  }
  TempDir home_, stick_;
  TFakeShell shell_;
  // Optional, so that SetUp can begin the registration and TearDown end it. It is declared after
  // shell_ and so would be destroyed before the object it refers to.
  std::optional<platform::TScopedService<platform::IShellBackend>> shellScope_;
};

TEST_F(PortableTest, DataFoldersInNormalMode) {
  const std::string h = home_.Path();
  const struct {
    std::uint8_t kind;
    std::string folder;
  } cases[] = {
      {dfkCommon, h + "/data/Quorvell/"},         {dfkCommonHidden, h + "/data/Quorvell/Hidden/"},
      {dfkCommonPublic, h + "/data/Quorvell/Public/"}, {dfkUserAppData, h + "/config/Quorvell/"},
      {dfkUserDocuments, h + "/docs/Quorvell/"},  {dfkSpellcheck, h + "/docs/Quorvell/Spellcheck/"},
      {6, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetDataFolder(c.kind), c.folder) << int(c.kind);
    if (!c.folder.empty()) {
      // Nothing in the test creates these folders beforehand, so asking for a data folder must
      // also create it.
      EXPECT_TRUE(FolderExists(c.folder));
    }
  }
  EXPECT_FALSE(PortableMode());

  EXPECT_EQ(GetSpecialFolder(CsidlPersonal), h + "/docs/");
  EXPECT_EQ(GetSpecialFolder(CsidlAppData), h + "/config/");
  // The create flag is combined with the folder number and must be masked off before the folder is
  // looked up.
  EXPECT_EQ(GetSpecialFolder(CsidlCommonAppData | CsidlFlagCreate), h + "/data/");
  EXPECT_EQ(GetSpecialFolder(0x7FFF), "");
}

TEST_F(PortableTest, RemovableVolumeMeansPortableMode) {
  StartFromStick();
  ASSERT_TRUE(PortableMode());
  const std::string program = stick_.File("Quorvell/");
  EXPECT_EQ(ProgramLocation().Drive, stick_.Path());
  // In portable mode the documents, common and application data folders all become the program's
  // own folder, so files from these kinds share one place and need distinct names. Hidden and
  // Spellcheck remain subfolders.
  EXPECT_EQ(GetDataFolder(dfkUserDocuments), program);
  EXPECT_EQ(GetDataFolder(dfkCommon), program);
  EXPECT_EQ(GetDataFolder(dfkUserAppData), program);
  EXPECT_EQ(GetDataFolder(dfkSpellcheck), program + "Spellcheck/");
  EXPECT_EQ(GetDataFolder(dfkCommonHidden), program + "Hidden/");
}

TEST_F(PortableTest, WhatCountsAsRemovable) {
  const struct {
    const char* what;
    platform::TDriveType type;
    bool bus;
    bool removable;
  } cases[] = {
      {"removable media", platform::TDriveType::Removable, false, true},
      {"disk on a USB bus", platform::TDriveType::Fixed, true, true},
      {"fixed disk", platform::TDriveType::Fixed, false, false},
      {"network share", platform::TDriveType::Remote, false, false},
      {"memory file system", platform::TDriveType::RamDisk, false, false},
  };
  for (const auto& c : cases) {
    // Every case needs a volume of its own, because a cached answer for a shared one would be
    // returned for all later cases.
    TempDir volume;
    shell_.Add(volume.Path(), c.type, c.bus);
    EXPECT_EQ(IsRemovableDrive(volume.File("x/y.rtf")), c.removable) << c.what;
  }
  // The answer is kept per volume.
  TempDir volume;
  shell_.Add(volume.Path(), platform::TDriveType::Removable);
  EXPECT_TRUE(IsRemovableDrive(volume.File("a")));
  // The volume is now of another type, yet the first answer still holds, even for a different path
  // on it, until the cache is reset.
  shell_.Add(volume.Path(), platform::TDriveType::Fixed);
  EXPECT_TRUE(IsRemovableDrive(volume.File("b")));
}

// A leading "%" stands for the documents data folder and "%%" for the root of the program's
// volume. The second form is written in portable mode only; in normal mode a path outside the
// documents folder is stored unchanged.
TEST_F(PortableTest, PortablePathForms) {
  const AnsiString docs = GetDataFolder(dfkUserDocuments);
  EXPECT_EQ(EncodePortablePath(docs + "Clips/a.rtf"), "%Clips/a.rtf");
  EXPECT_EQ(EncodePortablePath(stick_.File("letters/b.rtf")), stick_.File("letters/b.rtf"));  // not portable
  EXPECT_EQ(DecodePortablePath("%Clips/a.rtf"), docs + "Clips/a.rtf");

  StartFromStick();
  // Asked for again because portable mode has moved the documents data folder from docs to the
  // program's folder.
  const AnsiString portableDocs = GetDataFolder(dfkUserDocuments);
  // This path is also on the program's volume, so both forms would apply; the documents form is
  // the one chosen.
  EXPECT_EQ(EncodePortablePath(portableDocs + "x.rtf"), "%x.rtf");
  EXPECT_EQ(EncodePortablePath(stick_.File("letters/b.rtf")), "%%/letters/b.rtf");
  EXPECT_EQ(EncodePortablePath("/elsewhere/c.rtf"), "/elsewhere/c.rtf");
  EXPECT_EQ(DecodePortablePath("%%/letters/b.rtf"), stick_.File("letters/b.rtf"));
  EXPECT_EQ(DecodePortablePath("%U3_DEVICE_PATH%/letters/b.rtf"), stick_.File("letters/b.rtf"));
  // The device variable is recognised in upper case only. Here the first "%" is read as the
  // documents mark and the rest as a relative path.
  EXPECT_EQ(DecodePortablePath("%u3_device_path%/x"), portableDocs + "u3_device_path%/x");
  EXPECT_EQ(DecodePortablePath("/plain"), "/plain");

  // While a non-portable copy's settings are written, paths on the volume stay absolute.
  struct TKeep : IProgramDrivePaths {
    bool KeepProgramDrivePaths() override { return true; }
  } keep;
  platform::TScopedService<IProgramDrivePaths> keepScope(ProgramDrivePathsSlot, keep);
  EXPECT_EQ(EncodePortablePath(stick_.File("letters/b.rtf")), stick_.File("letters/b.rtf"));
}

TEST_F(PortableTest, MissingPathMovesToTheProgramsVolume) {
  StartFromStick();
  ASSERT_TRUE(CreateFolderPath(stick_.File("letters")));
  WriteFile(stick_.File("letters/b.rtf"), "b");
  // The same volume mounted elsewhere in an earlier run: its mount root had as many names.
  const AnsiString root = stick_.Path();
  std::string old = root;
  // Only the last name of the root changes, so a root such as /tmp/x becomes /tmp/OLDSTICK. The
  // depth stays the same, which leaves letters/b.rtf as the part to look for on the present
  // volume.
  old.replace(old.find_last_of('/') + 1, AnsiString::npos, "OLDSTICK");
  AnsiString path = old + "/letters/b.rtf";
  MapPathToProgramDrive(path);
  EXPECT_EQ(path, stick_.File("letters/b.rtf"));

  // A path is rewritten only if the file exists at the new place; otherwise the argument keeps its
  // old value.
  AnsiString absent = old + "/letters/none.rtf";
  MapPathToProgramDrive(absent);
  EXPECT_EQ(absent, old + "/letters/none.rtf");

  SetProgramLocation(TProgramLocation{});  // not portable: nothing moves
  path = old + "/letters/b.rtf";
  MapPathToProgramDrive(path);
  EXPECT_EQ(path, old + "/letters/b.rtf");
}

TEST_F(PortableTest, RecycleBinGoesThroughTheShell) {
  MoveToRecycleBin("/some/file");
  ASSERT_EQ(shell_.Trashed.size(), 1u);
  EXPECT_EQ(shell_.Trashed[0], "/some/file");
}

}  // namespace
