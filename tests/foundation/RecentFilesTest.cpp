/*
 * Tests the recent-files list and a counter of equal memory blocks. A list takes its capacity from
 * the DocsToKeep option, so the options must exist before names are added, which the fixture sees
 * to. In storage a list is a Count and one value per letter from "A", with paths in portable form;
 * loading leaves out values it cannot use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/DataFolders.h"
#include "foundation/FrequencyMemList.h"
#include "foundation/Options.h"
#include "foundation/RecentFiles.h"
#include "foundation/Settings.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;
using ::testing::ElementsAre;

class RecentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DOCUMENTS_DIR", home_.File("docs").c_str(), 1);
    // Drops folders found earlier, so that the documents folder is worked out from the variable
    // just set.
    ResetDataFolders();
    CreateOptions(TOptionsEnvironment{});
  }
  void TearDown() override {
    FreeOptions();
    unsetenv("XDG_DOCUMENTS_DIR");
    ResetDataFolders();
  }
  void Keep(int n) { Options()->General.DocsToKeep = n; }
  TempDir home_;
};

TEST_F(RecentFilesTest, AddMovesToTheTopAndKeepsDocsToKeep) {
  Keep(3);
  TFileList list(flkFiles);
  for (const char* name : {"/a", "/b", "/c", "/d"}) list.AddRecent(name);
  EXPECT_THAT(list.Items, ElementsAre("/d", "/c", "/b"));
  // A listed name is moved, not added twice, so the list stays at three and nothing drops off.
  list.AddRecent("/b");
  EXPECT_THAT(list.Items, ElementsAre("/b", "/d", "/c"));
  // Names that differ in letter case are two files.
  list.AddRecent("/B");
  EXPECT_THAT(list.Items, ElementsAre("/B", "/b", "/d"));
  list.TrimToCount(1);
  EXPECT_THAT(list.Items, ElementsAre("/B"));
  // A negative count acts like zero and empties the list.
  list.TrimToCount(-5);
  EXPECT_TRUE(list.Items.empty());
}

TEST_F(RecentFilesTest, NothingIsKeptWithDocsToKeepZero) {
  Keep(0);
  TFileList listed(flkFiles);
  listed.Items = {"/a", "/b"};
  listed.AddRecent("/b");  // listed: removed, nothing inserted
  EXPECT_THAT(listed.Items, ElementsAre("/a"));
  listed.Items = {"/a", "/b"};
  // The target is one less than DocsToKeep to leave room for the name about to go in: 0 - 1 = -1.
  listed.AddRecent("/new");  // new: the trim target is -1, the whole list goes
  EXPECT_TRUE(listed.Items.empty());
}

TEST_F(RecentFilesTest, LockedHistoryOnlyLosesVanishedFolders) {
  TempDir present;
  TFileList folders(flkFolders);
  folders.Items = {present.Path(), home_.File("gone")};
  folders.Locked = true;
  // The lock stops both adding and trimming, even to zero, but not the removal of entries whose
  // folder is gone.
  folders.AddRecent("/new");
  folders.TrimToCount(0);
  EXPECT_EQ(folders.Items.size(), 2u);
  folders.RemoveMissing();
  EXPECT_THAT(folders.Items, ElementsAre(present.Path()));

  TFileList files(flkFiles);
  WriteFile(home_.File("here.rtf"), "");
  files.Items = {home_.File("gone.rtf"), home_.File("here.rtf"), home_.File("also-gone.rtf")};
  files.RemoveMissing();
  EXPECT_THAT(files.Items, ElementsAre(home_.File("here.rtf")));
}

// Loads a list from the given lines of an ini section. The text is parsed from memory, so a test
// can supply counts and gaps that a saved list would not contain.
std::vector<AnsiString> LoadFrom(const std::string& section) {
  TIniFile ini("/nonexistent/never.ini", false);
  ini.LoadFromText("[\\L\\]\n" + section);
  ini.OpenKey("\\L\\");
  TFileList list(flkFiles);
  list.LoadFromStorage(ini);
  return list.Items;
}

TEST_F(RecentFilesTest, LoadTakesWhatIsUsable) {
  {
    TRegistryEx reg;
    reg.OpenKey("Forty");
    reg.WriteInteger("Count", 40);
    // The value names run on past "Z" by character code: 'A' + 29 is 94, which is "^".
    for (int i = 0; i < 30; ++i) reg.WriteString(std::string(1, static_cast<char>('A' + i)), "/f" + std::to_string(i));
    reg.Registry().WriteInteger("B", 7);  // not a string: skipped
    TFileList list(flkFiles);
    list.LoadFromStorage(reg);
    ASSERT_EQ(list.Items.size(), 29u);  // "A" to "^" only, less the unreadable one
    EXPECT_EQ(list.Items[0], "/f0");
    // The skipped "B" held /f1. Its place is closed up, so /f2 moves to index 1 and /f29 to index
    // 28.
    EXPECT_EQ(list.Items[1], "/f2");
    EXPECT_EQ(list.Items[28], "/f29");
  }
  EXPECT_TRUE(LoadFrom("Count=-5\nA=/a\n").empty());
  EXPECT_TRUE(LoadFrom("Count=lots\nA=/a\n").empty());
  // An empty value is passed over and does not end the reading, so "C" is still loaded.
  EXPECT_THAT(LoadFrom("Count=3\nA=/a\nB=\nC=/c\n"), ElementsAre("/a", "/c"));
}

TEST_F(RecentFilesTest, SavedListsReadBackInPortableForm) {
  const AnsiString docs = GetDataFolder(dfkUserDocuments);
  TFileList list(flkFolders);
  list.Items = {docs + "Letters/", "/other/"};
  list.Locked = true;
  {
    TRegistryEx reg;
    reg.OpenKey("Recent");
    TFileList longer(flkFiles);
    longer.Items = {"/1", "/2", "/3", "/4"};
    longer.SaveToStorage(reg);
    list.SaveToStorage(reg);  // the letters of the longer list go
    EXPECT_EQ(reg.ReadStr("A"), "%Letters/");
    EXPECT_EQ(reg.ReadStr("C", "none"), "none");
    EXPECT_EQ(reg.ReadStr("D", "none"), "none");
  }
  // A new registry object, so the list comes from what was stored and not from the state of the
  // one that wrote it.
  TRegistryEx reg;
  reg.OpenKey("Recent");
  TFileList back(flkFolders);
  back.LoadFromStorage(reg);
  EXPECT_EQ(back.Items, list.Items);
  EXPECT_TRUE(back.Locked);
}

TEST(FrequencyMemListTest, MostFrequentBlockAndTies) {
  TFrequencyMemList list(4);
  const char a[4] = {'a', 'a', 'a', 'a'};
  const char b[4] = {'b', 'b', 'b', 'b'};
  list.Add(a, 5);
  EXPECT_EQ(list.MaxIndex, 0);
  EXPECT_EQ(list.MaxCount, 5);
  list.Add(b, 100);
  EXPECT_EQ(list.MaxIndex, 1);
  // The block reaches 5 + 95 = 100, level with the other one; only a strictly greater count takes
  // over the maximum.
  list.Add(a, 95);  // equal counts keep the earlier maximum
  EXPECT_EQ(list.MaxIndex, 1);
  EXPECT_EQ(list.Counts[0], 100);
  EXPECT_EQ(list.IndexOf(a), 0);
  // Differs from the first block in one byte only, so a match must compare the whole block.
  const char c[4] = {'c', 'a', 'a', 'a'};
  EXPECT_EQ(list.IndexOf(c), -1);
  EXPECT_EQ(list.Items.size(), 2u);
}

}  // namespace
