/*
 * Runs the options code through whole save and load cycles and checks what survives them. A test
 * starts a run with chosen switches, changes the options, saves them, then starts another run that
 * reads the result back. The fixture keeps the folders, registry and presenter for the length of a
 * test, while a new run replaces the command line and the process root, so what passes from one
 * run to the next has to go through a store. The later tests feed bytes straight to the decoders
 * of writing data and e-book metadata, and check which records a save leaves out.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "foundation/CommandLine.h"
#include "foundation/DataFolders.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/Languages.h"
#include "foundation/FrontCoding.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Settings.h"
#include "foundation/WritingData.h"
#include "platform/Registry.h"
#include "tests/support/FakeShell.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

using testsupport::TempDir;

namespace {

// A run of the program in a home of its own: XDG folders in a temporary folder, an empty
// in-memory registry, the given command line, and a fresh process root.
class OptionsHolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folders named here are not created; a test that needs one to exist makes it with
    // CreateFolderPath.
    setenv("XDG_DATA_HOME", home_.File("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home_.File("config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", home_.File("docs").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", home_.File("etc").c_str(), 1);
    shellScope_.emplace(platform::ShellBackendSlot, shell_);
    // Answers about drives that were cached under another shell backend would be wrong for the
    // fake one, so the cache is emptied after the backend changes, here and in TearDown.
    ResetRemovableDriveCache();
    // Done once per test and not in Run, so what one run stores in the registry is there for the
    // next run of the same test.
    platform::UseInMemoryRegistry();
    SetProgramLocation(TProgramLocation{home_.File("bin/quorvell"), home_.File("bin/"), "", false});
  }
  void TearDown() override {
    // The root goes first, while the command line and the fake shell it may still ask are in
    // place.
    root_.reset();
    commandLine_.reset();
    shellScope_.reset();
    ResetRemovableDriveCache();
    SetProgramLocation(TProgramLocation{});
    DateTimeFormatInfo().Languages.clear();
    // The environment belongs to the whole process, so variables left behind would reach the tests
    // that follow.
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_DIRS"}) unsetenv(v);
  }
  // Starts a fresh run with these parameters.
  TOptionsHolder& Run(std::vector<AnsiString> params) {
    // The order matters: the old root is gone before its command line, and the new command line is
    // in place before the new root is built. References to the holder or options of the previous
    // run must not be used after this call.
    root_.reset();
    // The language table is not part of the process root. Left filled, it would let a check of
    // loaded date formats pass although nothing was loaded.
    DateTimeFormatInfo().Languages.clear();
    commandLine_.reset();
    commandLine_.emplace(std::move(params));
    root_ = std::make_unique<testsupport::ScopedProcessRoot>(&presenter_);
    return OptionsHolder();
  }
  // Options() is asked on each call, since a reference kept from before a Run would belong to the
  // previous root.
  TOptions& O() { return *Options(); }

  TempDir home_;
  testsupport::TFakeShell shell_;
  // Declared after shell_, so that it is destroyed before the fake it refers to.
  std::optional<platform::TScopedService<platform::IShellBackend>> shellScope_;
  testsupport::TRecordingPresenter presenter_;
  std::optional<TCommandLineScope> commandLine_;
  std::unique_ptr<testsupport::ScopedProcessRoot> root_;
};

// Every option of the descriptor table as stored text, for comparing two records.
std::string DescribeOptions(TOptions& o, const TOptionsEnvironment& env, const std::string& file) {
  {
    // The block ends the life of ini before the file is read back.
    TIniFile ini(file, true);
    ini.BasePath = SettingsBasePath;
    WritePlainOptions(ini, o, env);
    EXPECT_TRUE(ini.Save());
  }
  return testsupport::ReadFile(file);
}

// The text with the value of RunCount taken out (every save counts one more run).
std::string WithoutRunCount(std::string text) {
  // The search includes the line break in front, so a longer key that merely ends in RunCount does
  // not match. The break after the value stays: "A=1\r\nRunCount=42\r\nB=2" becomes "A=1\r\nB=2".
  const std::size_t at = text.find("\r\nRunCount=");
  if (at == std::string::npos) return text;
  const std::size_t end = text.find("\r\n", at + 2);
  // When RunCount is the last line without a break, end is npos and the count reaches past the
  // text, which makes erase cut to the end.
  return text.erase(at, end - at);
}

// An empty file has size 0 and counts as existing; a negative size means there is none to be had.
bool FileExists(const AnsiString& path) { return GetFileSizeByName(path) >= 0; }

}  // namespace

TEST_F(OptionsHolderTest, SettingsSavedToAnIniFileLoadEqualInAFreshRunAndSaveAgainUnchanged) {
  const std::string file = home_.File("export.ini");
  const std::string document = home_.File("docs/letter.rtf");
  ASSERT_TRUE(CreateFolderPath(home_.File("docs")));
  // The document has to exist, because saving drops the writing data of a missing one.
  testsupport::WriteFile(document, "{\\rtf1 }");
  {
    TOptionsHolder& h = Run({});
    O().General.DocsToKeep = 7;
    O().General.UsrName = "Ann";
    O().Edit.DragDrop = false;
    O().View.SBarPanels = 0x1234;
    O().Internal.SaveSelAs_DefDocFmt = 2;
    O().Windows.StringsToFind = {u"newest", u"older"};
    O().UsrSchemes = {{"Dark", "00000000FFFFFFFF"}};
    O().Autocorrect.FileExts = {"abc", "rtf"};
    O().Settings.FontHistory = "Arial||Courier New";
    // Data is kept per primary language, the low ten bits of the identifier: 0x409 is 0x400 + 9,
    // so the checks below find this group under 9.
    h.GetOverusedWordsData(0x409).UserInflectedGroups = {"colour,colours,color"};
    h.GetOverusedWordsData(7).UnwantedWords = {"eigentlich"};
    O().Internal.RunCount = 41;
    h.NormalViewSet.ScrollBars = 1;
    h.PreviewViewSet.MouseMode = 5;
    // The second path names no file. It is still expected after loading, as the recent list,
    // unlike the writing data, keeps missing documents.
    h.RecentLists[rlRecentDocs].Items = {document, home_.File("docs/old.rtf")};
    h.RecentLists[rlOpenDocFiles].Items = {home_.File("docs/")};
    h.RecentLists[rlOpenDocFiles].Locked = true;
    // Dated today, since a record more than 180 days old would be left out of the save.
    h.WritingData.Set(document, {3600, 1200, TodayDateSortKey()});
    h.EbookMeta.Set(document, {9, 8, 7});
    auto& lang = DateTimeFormatInfo().GetLanguageInfo(1031);
    lang.DefDateFmt = 4;
    lang.Changed = 1;
    ASSERT_TRUE(h.SaveOptionsToIniFile(file));
    // Both flags describe a save in progress and must be cleared when it returns.
    EXPECT_EQ(h.Flags & (ohfWriting | ohfIniTarget), 0);
  }
  // The section appended to this text must come through the load and turn up in the second file,
  // though that is a different file from the one loaded.
  const std::string first = testsupport::ReadFile(file);
  // What another part of the program stored stays, although nothing here reads it.
  testsupport::WriteFile(file, first + "\r\n[\\Software\\Quorvell Word Processor\\Toolbars\\1]\r\nVisible=1\r\n");

  TOptionsHolder& h = Run({"-lsi", "-sfn", file});
  h.LoadOptions();
  EXPECT_EQ(O().General.DocsToKeep, 7);
  // Set to 41 before the save, which stored one more; the next save makes it 43.
  EXPECT_EQ(O().Internal.RunCount, 42);
  EXPECT_EQ(O().Internal.SaveSelAs_DefDocFmt, 2);
  EXPECT_EQ(O().Windows.StringsToFind, (std::vector<WideString>{u"newest", u"older"}));
  EXPECT_EQ(O().UsrSchemes.size(), 1u);
  EXPECT_EQ(O().Autocorrect.FileExts, (std::vector<AnsiString>{"abc", "rtf"}));
  EXPECT_EQ(h.GetOverusedWordsData(9).UserInflectedGroups, (std::vector<AnsiString>{"colour,colours,color"}));
  // The words are matched without regard to case, and the index has to fit the groups just loaded,
  // not those of an earlier run.
  EXPECT_TRUE(h.GetOverusedWordsData(9).WordsShareGroup("color", "Colours", h.GetOverusedWordsData(9).UserInflectedIndex));
  EXPECT_EQ(h.GetOverusedWordsData(7).UnwantedWords, (std::vector<AnsiString>{"eigentlich"}));
  EXPECT_EQ(h.NormalViewSet.ScrollBars, 1);
  EXPECT_EQ(O().View.ScrollBars, 1);  // the normal set is made current
  EXPECT_EQ(h.PreviewViewSet.MouseMode, 5);
  EXPECT_EQ(h.RecentLists[rlRecentDocs].Items.size(), 2u);
  EXPECT_TRUE(h.RecentLists[rlOpenDocFiles].Locked);
  ASSERT_NE(h.WritingData.Find(document), nullptr);
  EXPECT_EQ(h.WritingData.Find(document)->EditingSeconds, 3600);
  EXPECT_EQ(*h.EbookMeta.Find(document), (std::vector<std::uint8_t>{9, 8, 7}));
  EXPECT_EQ(DateTimeFormatInfo().GetLanguageInfo(1031).DefDateFmt, 4);

  const std::string second = home_.File("second.ini");
  ASSERT_TRUE(h.SaveOptionsToIniFile(second));
  const std::string text = testsupport::ReadFile(second);
  EXPECT_NE(text.find("[\\Software\\Quorvell Word Processor\\Toolbars\\1]\r\nVisible=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("RunCount=43"), std::string::npos);
  // The file with the appended section is compared, so the second save has to reproduce that
  // section along with the options, in the same order.
  EXPECT_EQ(WithoutRunCount(text), WithoutRunCount(testsupport::ReadFile(file)));

  // Compared through the descriptor table, the loaded record equals the one saved.
  const std::string loaded = DescribeOptions(O(), h.Environment(), home_.File("loaded.txt"));
  // This ends the run that h belongs to, which is why its options were turned into text
  // beforehand.
  TOptionsHolder& again = Run({"-lsi", "-sfn", second});
  again.LoadOptions();
  again.GetOverusedWordsData(9);  // unpacked in both
  EXPECT_EQ(WithoutRunCount(DescribeOptions(O(), again.Environment(), home_.File("again.txt"))),
            WithoutRunCount(loaded));
}

TEST_F(OptionsHolderTest, FindHistoryEntriesThatAreNoWholeHexTextAreDropped) {
  const std::string file = home_.File("h.ini");
  {
    TOptionsHolder& h = Run({});
    // An entry is stored as four hexadecimal digits per UTF-16 unit, low byte first: u"b" is
    // U+0062 and becomes 6200.
    O().Windows.StringsToFind = {u"a", u"b", u"c", u"d"};
    ASSERT_TRUE(h.SaveOptionsToIniFile(file));
  }
  std::string ini = testsupport::ReadFile(file);
  // A failed ASSERT_NE leaves just this lambda, not the test; the replacement is then skipped and
  // the text stays as it was.
  auto change = [&](const std::string& from, const std::string& to) {
    const std::size_t at = ini.find(from);
    ASSERT_NE(at, std::string::npos) << ini;
    ini.replace(at, from.size(), to);
  };
  change("Find_B=6200", "Find_B=62006");  // a digit too many
  change("Find_C=6300", "Find_C=63");     // half a unit
  change("Find_D=6400", "Find_D=XY00");   // no hexadecimal
  testsupport::WriteFile(file, ini);
  TOptionsHolder& h = Run({"-lsi", "-sfn", file});
  h.LoadOptions();
  // A damaged entry is dropped whole: 62006 does not come back as "b", although its first four
  // digits would be valid.
  EXPECT_EQ(O().Windows.StringsToFind, (std::vector<WideString>{u"a"}));
}

// The block is unpacked on the first call of GetOverusedWordsData. Until then a save passes the
// stored bytes on, so data that cannot be read is not lost by merely loading and saving.
TEST_F(OptionsHolderTest, OverusedWordsDataNotUnpackedGoesBackUnchanged) {
  const std::string file = home_.File("o.ini");
  {
    TOptionsHolder& h = Run({});
    O().OverusedWords.LangCustomData = {1, 2, 3, 4};  // not even a zlib stream: never looked at
    ASSERT_TRUE(h.SaveOptionsToIniFile(file));
  }
  TOptionsHolder& h = Run({"-lsi", "-sfn", file});
  h.LoadOptions();
  EXPECT_EQ(O().OverusedWords.LangCustomData, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  // Once asked for, the damaged block yields nothing and English data with its defaults alone
  // is not stored.
  EXPECT_EQ(h.GetOverusedWordsData(9).IgnoredPairs.size(), 7u);
  // The block has been unpacked by now, so this save writes the unpacked data in place of the four
  // bytes.
  ASSERT_TRUE(h.SaveOptionsToIniFile(file));
  TOptionsHolder& next = Run({"-lsi", "-sfn", file});
  next.LoadOptions();
  EXPECT_TRUE(O().OverusedWords.LangCustomData.empty());
}

TEST_F(OptionsHolderTest, TheLanguageHistoryIsWrittenByItsManagerWhenItWasMadeElseCarried) {
  const std::string file = home_.File("l.ini");
  testsupport::WriteFile(file, "[\\Software\\Quorvell Word Processor\\LangHistory]\r\nCount=1\r\nA=1036\r\n");
  {
    TOptionsHolder& h = Run({"-lsi", "-sfn", file});
    h.LoadOptions();
    ASSERT_TRUE(h.SaveOptionsToIniFile(file));
  }
  // The section was typed with Count first and comes back with A first, so the values are carried
  // but not the order of the lines.
  EXPECT_NE(testsupport::ReadFile(file).find("LangHistory]\r\nA=1036\r\nCount=1\r\n"), std::string::npos);
  TOptionsHolder& h = Run({"-lsi", "-sfn", file});
  h.LoadOptions();
  // The first call makes the manager, which takes its history from the loaded settings; from here
  // on the manager supplies the section.
  ASSERT_EQ(GetLangManager().History.front(), 1036);
  // The new language goes to the front: 1031 takes the letter A and 1036 moves on to B.
  GetLangManager().AddToHistory(1031);
  ASSERT_TRUE(h.SaveOptionsToIniFile(file));
  // The manager is not tied to the fixture's root and is freed by hand; left alive, it would write
  // the section in a test that expects it to be carried.
  FreeLangManager();
  const std::string text = testsupport::ReadFile(file);
  EXPECT_NE(text.find("LangHistory]\r\nB=1036\r\nA=1031\r\nCount=2\r\n"), std::string::npos) << text;
  // The first and last match being the same shows that the carried section was replaced, not
  // joined by a second one.
  EXPECT_EQ(text.find("LangHistory]"), text.rfind("LangHistory]"));  // written once
}

TEST_F(OptionsHolderTest, ApplyingOptionsTrimsTheListsAndHistories) {
  TOptionsHolder& h = Run({});
  h.RecentLists[rlRecentDocs].Items = {"/a", "/b", "/c"};
  h.RecentLists[rlOpenDocFiles].Items = {"/x/", "/y/", "/z/"};
  h.RecentLists[rlOpenDocFiles].Locked = true;
  O().Windows.StringsToFind = {u"1", u"2", u"3"};
  // The one limit governs both the unlocked recent list and the find history; entries are cut from
  // the end.
  O().General.DocsToKeep = 2;
  h.ApplyOptions();
  EXPECT_EQ(h.RecentLists[rlRecentDocs].Items.size(), 2u);
  EXPECT_EQ(h.RecentLists[rlOpenDocFiles].Items.size(), 3u);  // locked
  EXPECT_EQ(O().Windows.StringsToFind, (std::vector<WideString>{u"1", u"2"}));
  // Zero is a real limit that empties the lists, not a sign for "unlimited".
  O().General.DocsToKeep = 0;
  h.ApplyOptions();
  EXPECT_TRUE(O().Windows.StringsToFind.empty());
  EXPECT_TRUE(h.RecentLists[rlRecentDocs].Items.empty());
}

TEST_F(OptionsHolderTest, TheStoreFollowsTheSwitches) {
  const std::string file = home_.File("s.ini");
  testsupport::WriteFile(file,
                         "[\\Software\\Tarnwick, Inc.\\Quorvell.1_x\\General]\r\nDocsToKeep=4\r\n");
  {
    TOptionsHolder& h = Run({"-dls"});
    TSettingsStorage& s = h.GetStorage();
    // With -dls the store is neither a file nor the registry, yet it has the usual base path, so
    // callers can use it like the others.
    EXPECT_EQ(dynamic_cast<TIniFile*>(&s), nullptr);
    EXPECT_EQ(dynamic_cast<TRegistryEx*>(&s), nullptr);
    EXPECT_EQ(s.BasePath, SettingsBasePath);
  }
  {
    // The legacy prefix is found under the current one; the copy read is private.
    TOptionsHolder& h = Run({"-lsi", "-sfn", file});
    auto* ini = dynamic_cast<TIniFile*>(&h.GetStorage());
    ASSERT_NE(ini, nullptr);
    // The store works on a copy under another name, so its permissions can be checked apart from
    // those of the file given.
    EXPECT_NE(ini->FileName(), file);
    struct stat st {};
    ASSERT_EQ(::stat(ini->FileName().c_str(), &st), 0);
    // The mask leaves the permission bits; 0600 lets the owner alone read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    h.LoadOptions();
    EXPECT_EQ(O().General.DocsToKeep, 4);
  }
  {
    TOptionsHolder& h = Run({"-lsi", "-sfn", home_.File("missing.ini")});
    TSettingsStorage& s = h.GetStorage();
    // A file that cannot be opened does not stop the run: GetStorage still returns a store, just
    // not one backed by a file.
    EXPECT_EQ(dynamic_cast<TIniFile*>(&s), nullptr);
    // The presenter lives as long as the test, so a count of one also shows that the two runs
    // before this one gave no message.
    ASSERT_EQ(presenter_.Texts.size(), 1u);
    EXPECT_EQ(presenter_.Texts[0], "Cannot open file \"" + home_.File("missing.ini") + "\".");
  }
  {
    // A bare name lies in the documents data folder.
    Run({"-lsi", "-sfn", "bare.ini"});
    EXPECT_EQ(SettingsFileName(), home_.File("docs/Quorvell/bare.ini"));
  }
  {
    TOptionsHolder& h = Run({});
    // Without switches, and outside portable mode, the registry is the store.
    EXPECT_NE(dynamic_cast<TRegistryEx*>(&h.GetStorage()), nullptr);
  }
}

TEST_F(OptionsHolderTest, LegacyRegistrySettingsAreCopiedOnce) {
  {
    platform::TRegistry reg(platform::HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Tarnwick, Inc.\\Quorvell.1_x\\Internal", true));
    // LastRunVer marks a path as holding settings. The copy is made while the current path has
    // none, and saving puts one there.
    reg.WriteInteger("LastRunVer", 10500000);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Tarnwick, Inc.\\Quorvell.1_x\\General", true));
    reg.WriteInteger("DocsToKeep", 5);
  }
  TOptionsHolder& h = Run({"-lsr"});
  h.LoadOptions();
  EXPECT_EQ(O().General.DocsToKeep, 5);
  // Once the current path has its own LastRunVer, the old key is not copied again.
  ASSERT_TRUE(h.SaveOptionsToRegistry());
  {
    platform::TRegistry reg(platform::HKEY_CURRENT_USER);
    // Opened without leave to create it, so the assertion also shows that copying left the old key
    // in place.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Tarnwick, Inc.\\Quorvell.1_x\\General", false));
    reg.WriteInteger("DocsToKeep", 9);
  }
  TOptionsHolder& next = Run({});
  next.LoadOptions();
  // The old key now says 9; getting 5 shows that the current path was read and not overwritten by
  // a second copy.
  EXPECT_EQ(O().General.DocsToKeep, 5);
}

TEST_F(OptionsHolderTest, PortableModeReadsTheRegistryWithoutAFileAndSavesBesideTheProgram) {
  shell_.Add(home_.File("stick"), platform::TDriveType::Removable);
  ASSERT_TRUE(CreateFolderPath(home_.File("stick/Quorvell")));
  SetProgramLocation(home_.File("stick/Quorvell/quorvell"));
  // Portable mode follows from the program lying on a removable volume; without this precondition
  // the checks below would test an ordinary run.
  ASSERT_TRUE(PortableMode());
  TOptionsHolder& h = Run({});
  EXPECT_NE(dynamic_cast<TRegistryEx*>(&h.GetStorage()), nullptr);
  // A missing file beside the program is normal on a first run and passes silently, unlike a
  // missing file named with -sfn.
  EXPECT_TRUE(presenter_.Texts.empty());
  h.LoadOptions();
  ASSERT_TRUE(h.SaveOptions());
  EXPECT_TRUE(FileExists(home_.File("stick/Quorvell/Quorvell.ini")));
  // Next run: the file beside the program is read.
  TOptionsHolder& next = Run({});
  // The switches are the same as before; the file that SaveOptions left there is what changes the
  // store.
  EXPECT_NE(dynamic_cast<TIniFile*>(&next.GetStorage()), nullptr);
}

TEST_F(OptionsHolderTest, SavingFollowsTheSwitchesAndReportsAFileThatCannotBeWritten) {
  {
    TOptionsHolder& h = Run({"-dss", "-ssi"});
    // -dss wins over -ssi: the save reports success but writes no file.
    ASSERT_TRUE(h.SaveOptions());
    EXPECT_FALSE(FileExists(SettingsFileName()));
  }
  {
    TOptionsHolder& h = Run({"-ssi"});
    ASSERT_TRUE(h.SaveOptions());
    // No step of the test makes this folder, so saving to the default place has to create it.
    EXPECT_TRUE(FileExists(home_.File("docs/Quorvell/Quorvell.ini")));
  }
  {
    // A folder in a path given by the user is not created, so this save must fail and name the
    // file in its error text.
    TOptionsHolder& h = Run({"-ssi", "-sfn", home_.File("no/such/folder/s.ini")});
    AnsiString error;
    EXPECT_FALSE(h.SaveOptions(&error));
    EXPECT_NE(error.find("s.ini"), AnsiString::npos);
    // The flag has to be cleared on the failing path too, or later code would take the file for
    // the current target.
    EXPECT_EQ(h.Flags & ohfIniTarget, 0);
  }
}

TEST_F(OptionsHolderTest, AnAdministratorsFileIsReadOnTheFirstRunOfAnInstalledCopy) {
  ASSERT_TRUE(CreateFolderPath(home_.File("etc/Quorvell")));
  testsupport::WriteFile(home_.File("etc/Quorvell/Quorvell.ini"),
                         "[\\Software\\Quorvell Word Processor\\General]\r\nDocsToKeep=3\r\n");
  {
    TOptionsHolder& h = Run({});
    // Has to come before LoadOptions, as it settles which store is read. It also sets LastRunVer
    // in the options, before anything is loaded.
    h.PrepareStartupStore();
    EXPECT_EQ(O().Internal.LastRunVer, ProgramVersionNumber);
    h.LoadOptions();
    EXPECT_EQ(O().General.DocsToKeep, 3);
  }
  {
    // With the installer's stamp the registry is read.
    testsupport::WriteFile(GetDataFolder(dfkUserAppData) + InstallStampFileName, "");
    TOptionsHolder& h = Run({});
    h.PrepareStartupStore();
    h.LoadOptions();
    // The first run saved nothing, so the registry is empty and the default of 10 stands instead
    // of the 3 in the file.
    EXPECT_EQ(O().General.DocsToKeep, 10);
  }
}

// ---------------------------------------------------------------------------------------------
// Writing data and e-book metadata

namespace {
// Takes the bytes as they are after inflating; WritingDataFromBlock is the entry for the
// compressed form.
TWritingDataList Decoded(const std::vector<std::uint8_t>& raw) { return DecodeWritingData(raw.data(), raw.size()); }
}  // namespace

// A shared beginning is replaced by one byte holding its length plus 13: 7 shared characters give
// 20. The highest code is 31, for 18 shared, which stays below the printable characters, so a path
// stored whole cannot be mistaken for a coded one.
TEST(WritingDataTest, PathsAreFrontCodedAgainstThePreviousPath) {
  const struct {
    const char* previous;
    const char* path;
    std::string stored;
  } cases[] = {
      {"/abcdefX", "/abcdefY", std::string(1, char(20)) + "Y"},  // 7 shared -> code 20
      {"/x", "/y", "/y"},                                             // 1 shared: whole
      {"abc", "xyz", "xyz"},                                          // none shared
      {"/aaaaaaaaaaaaaaaaaaaaaaaaaa1", "/aaaaaaaaaaaaaaaaaaaaaaaaaa2",
       std::string(1, char(31)) + "aaaaaaaaa2"},  // 25+ shared: only 18 count
  };
  for (const auto& c : cases) {
    // Just the beginning is compared here; the round trip below covers the rest of the stored
    // text.
    EXPECT_EQ(FrontEncode(c.path, c.previous).substr(0, c.stored.size()), c.stored) << c.path;
    TWritingDataList list;
    list.Set(c.previous, {1, 2, 3});
    list.Set(c.path, {4, 5, 6});
    EXPECT_EQ(Decoded(EncodeWritingData(list)), list) << c.path;
  }
}

// The block starts with the record size in two bytes, low byte first. An entry is then a length
// byte, the path text and a record of that size: 12, 0 announces three 32-bit numbers.
TEST(WritingDataTest, DamagedBlocksKeepWhatCouldBeRead) {
  // R 0: records of no bytes read as zero records.
  std::vector<std::uint8_t> raw = {0, 0, 2, '/', 'a', 2, '/', 'b'};
  TWritingDataList list = Decoded(raw);
  ASSERT_EQ(list.Items.size(), 2u);
  EXPECT_EQ(list.Items[0].second, TEditingTimeRecord{});
  // A length past the end ends the list after the entries before it.
  raw = {12, 0, 2, '/', 'a', 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 200, 'x'};
  // The second entry claims 200 bytes where one is left, so reading stops there and the first
  // entry is kept.
  list = Decoded(raw);
  ASSERT_EQ(list.Items.size(), 1u);
  EXPECT_EQ(list.Items[0].second, (TEditingTimeRecord{1, 2, 3}));
  // A front code with no previous path takes nothing from it.
  raw = {4, 0, 3, 20, '/', 'z', 0, 0, 0, 0};
  // Code 20 asks for 7 characters of the previous path, but there is none, so the path is just the
  // "/z" that follows.
  list = Decoded(raw);
  ASSERT_EQ(list.Items.size(), 1u);
  EXPECT_EQ(list.Items[0].first, "/z");
  // A huge record size with little data reads nothing.
  EXPECT_TRUE(Decoded({255, 255, 2, '/', 'a', 1}).Items.empty());
  // E-book sizes negative or beyond the end.
  std::vector<std::uint8_t> meta = {2, '/', 'a', 1, 0, 0, 0, 7, 2, '/', 'b', 0xFF, 0xFF, 0xFF, 0xFF};
  // Here an entry has its own four-byte size after the path: 1 for "/a", then 0xFFFFFFFF, which is
  // -1, for "/b". The negative size ends the list and the first book stays.
  TEbookMetaList books = DecodeEbookMeta(meta.data(), meta.size());
  ASSERT_EQ(books.Items.size(), 1u);
  EXPECT_EQ(books.Items[0].second, std::vector<std::uint8_t>{7});
  // The size is 0x7FFFFFFF with one byte left. Adding it to a 32-bit position would overflow, so
  // it has to be compared with the bytes that remain.
  meta = {2, '/', 'a', 0xFF, 0xFF, 0xFF, 0x7F, 1};
  EXPECT_TRUE(DecodeEbookMeta(meta.data(), meta.size()).Items.empty());
  // A block that does not inflate.
  EXPECT_TRUE(WritingDataFromBlock({1, 2, 3, 4}).Items.empty());
}

TEST_F(OptionsHolderTest, SavingDropsOldAndMissingDocumentsButKeepsOnesOnOtherVolumes) {
  const std::string kept = home_.File("kept.rtf");
  const std::string old = home_.File("old.rtf");
  testsupport::WriteFile(kept, "x");
  testsupport::WriteFile(old, "x");
  shell_.Add(home_.File("usb"), platform::TDriveType::Removable);
  const std::string onStick = home_.File("usb/away.rtf");  // absent, but on a removable volume
  // The name has 304 bytes, more than the one length byte of an entry can state, and its record is
  // not among those expected back.
  const std::string longName = home_.File(std::string(300, 'n') + ".rtf");
  TOptionsHolder& h = Run({});
  // A fixed date keeps the age limit testable. From 3 January to 1 July 2024 is 28 + 29 + 31 + 30
  // + 31 + 30 + 1 = 180 days, the oldest age still kept.
  h.Today = [] { return TCalendarDate{2024, 7, 1}; };
  h.WritingData.Set(kept, {1, 1, DateSortKey(2024, 1, 3)});  // 180 days before
  h.WritingData.Set(old, {1, 1, DateSortKey(2024, 1, 2)});   // 181 days before
  // Recent enough, but its file is missing from a volume that is present, so the document counts
  // as deleted.
  h.WritingData.Set(home_.File("gone.rtf"), {1, 1, DateSortKey(2024, 6, 30)});
  h.WritingData.Set(onStick, {1, 1, DateSortKey(2024, 6, 30)});
  h.WritingData.Set(longName, {1, 1, DateSortKey(2024, 6, 30)});
  testsupport::WriteFile(longName, "x");
  const std::string file = home_.File("w.ini");
  ASSERT_TRUE(h.SaveOptionsToIniFile(file));
  // The list is checked after loading in a new run, so the test sees what was stored and not what
  // the first holder has in memory.
  TOptionsHolder& next = Run({"-lsi", "-sfn", file});
  next.LoadOptions();
  std::vector<AnsiString> paths;
  for (const auto& [path, record] : next.WritingData.Items) paths.push_back(path);
  std::vector<AnsiString> expected = {kept, onStick};
  // The loaded items are in path order, so the expected paths are sorted and not the result.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(paths, expected);
}
