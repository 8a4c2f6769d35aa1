// The Options dialog's model: the built-in and user colour schemes with the names Save As
// accepts, the optional-message list and its answer bytes, the font-size list, the checks a
// settings file passes before the program restarts on it, the mouse modes, the favourite
// folders and the extensions offered for association.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Settings.h"
#include "language/WordCompletion.h"
#include "services/OptionsEditor.h"
#include "services/RazarEdovList.h"
#include "tests/support/TestSupport.h"

namespace {

// Pins the order of the built-in schemes as well as their content: with 17 of them at indexes 0 to
// 16, the first user scheme in the tests below has index 17. A slot of -1 means no colour of its
// own.
TEST(ColorSchemesTest, TheBuiltInSchemesHaveTheirNamesAndSlots) {
  const std::vector<TColorScheme>& schemes = BuiltInColorSchemeList();
  ASSERT_EQ(schemes.size(), 17u);
  EXPECT_EQ(schemes[0].Name, "Standard");
  for (std::int32_t slot : schemes[0].Colors) EXPECT_EQ(slot, -1);
  EXPECT_EQ(schemes[1].Name, "Deep Blue");
  EXPECT_EQ(schemes[1].Colors[0], 0x00FFFF00);
  EXPECT_EQ(schemes[1].Colors[12], -1);
  // A short text leaves the remaining slots at their defaults.
  EXPECT_EQ(schemes[10].Name, "Desert Soul");
  // Slot 8 is the last one Desert Soul's text fills: nine groups of eight hex digits cover slots 0
  // to 8, and slot 9 keeps -1.
  EXPECT_EQ(schemes[10].Colors[8], 0x00C9F3F5);
  EXPECT_EQ(schemes[10].Colors[9], -1);
  EXPECT_EQ(schemes[16].Name, "Plum Aroma");
}

TEST(ColorSchemesTest, SaveAsAddsOverwritesAndRefusesBadNames) {
  using TStored = std::vector<std::pair<AnsiString, AnsiString>>;
  // One user scheme after the 17 built-in ones, so "Mine" is at index 17 and the list starts with
  // 18 entries.
  TColorSchemeList list(TStored{{"Mine", "000000FF"}});
  EXPECT_EQ(list.FreeSchemeName(), "Color Scheme 1");
  TColorScheme edited;
  edited.Colors[2] = 0x123456;

  struct Case {
    const char* Name;
    const char* Error;  // the start of the refusal, "" when accepted
  };
  const Case cases[] = {
      {"", "Please specify name for the color scheme."},
      {"Deep Blue", "\"Deep Blue\" is the name of a built-in color scheme of Quorvell."},
      {"Two\nLines", "The name of a color scheme cannot contain"},
      {"Tab\tName", "The name of a color scheme cannot contain"},
      {"a/b", "The name of a color scheme cannot contain"},
      {"deep blue", ""},  // names compare with their case
  };
  for (const Case& c : cases) {
    const AnsiString error = list.CheckSaveName(c.Name);
    // Only the start of the message is compared. For an accepted name that start is empty and
    // matches any text, so the next check is the one that proves there was no refusal.
    EXPECT_EQ(error.substr(0, std::string(c.Error).size()), c.Error) << c.Name;
    EXPECT_EQ(error.empty(), std::string(c.Error).empty()) << c.Name;
  }

  AnsiString error;
  // A refused name returns -1 and adds nothing: the count stays at 18.
  EXPECT_EQ(list.SaveAs("a/b", edited, &error), -1);
  EXPECT_EQ(list.Schemes().size(), 18u);
  // A new name is appended, so the returned index equals the old count, 18. Taking "Color Scheme
  // 1" moves the next free name on to 2.
  const int added = list.SaveAs(list.FreeSchemeName(), edited);
  EXPECT_EQ(added, 18);
  EXPECT_EQ(list.Schemes()[18].Name, "Color Scheme 1");
  EXPECT_EQ(list.FreeSchemeName(), "Color Scheme 2");
  // An existing user scheme takes the colours; its place stays.
  EXPECT_EQ(list.SaveAs("Mine", edited), 17);
  EXPECT_EQ(list.Schemes()[17].Colors[2], 0x123456);
  EXPECT_EQ(list.Schemes().size(), 19u);
  const auto stored = list.UserSchemes();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].first, "Mine");
  // Slots are stored as eight hex digits each, from slot 0 up to the last one set. Slots 0 and 1
  // are -1 and become FFFFFFFF, slot 2 becomes 00123456, and the unset slots after it are left
  // out.
  EXPECT_EQ(stored[0].second, "FFFFFFFFFFFFFFFF00123456");
}

TEST(ColorSchemesTest, BuiltInSchemesCannotBeDeleted) {
  // An empty colour text still makes a scheme, so there is an entry at 17 to delete; index 3 is
  // among the built-in ones and is refused with a message.
  TColorSchemeList list(std::vector<std::pair<AnsiString, AnsiString>>{{"Mine", ""}});
  AnsiString error;
  EXPECT_FALSE(list.Delete(3, &error));
  EXPECT_EQ(error, "The built-in color schemes of Quorvell cannot be deleted.");
  EXPECT_TRUE(list.Delete(17));
  EXPECT_EQ(list.Schemes().size(), 17u);
}

TEST(ColorSchemesTest, AnEditedSchemeEqualToABuiltInOneIsFoundUnderItsName) {
  TColorSchemeList list;
  TColorScheme edited;
  // The nine groups spell out the colours of the built-in scheme at index 10. FFFFFFFF in the
  // sixth group is an unset slot, and the slots after the ninth stay at -1, so every slot has to
  // agree.
  edited.LoadFromText("00455EA5001313D700D1F8FC006800D000A4AA55FFFFFFFF00B7C0E100788CC700C9F3F5");
  EXPECT_EQ(list.IndexOfEqual(edited), 10);
  // A single differing slot, 0 in place of 0x00455EA5, is enough for no match.
  edited.Colors[0] = 0;
  EXPECT_EQ(list.IndexOfEqual(edited), -1);
}

TEST(OptionalMessagesTest, TheListHoldsFortySixRowsInItsOrder) {
  // The set merges repeated rows, so the count is of distinct numbers. Without 11 and 17 the range
  // 0 to 46 gives only 45 of them, so a row with a number outside that range is listed too.
  std::set<int> rows(std::begin(ListedOptionalMessages), std::end(ListedOptionalMessages));
  EXPECT_EQ(rows.size(), 46u);
  for (int missing : {11, 17, 47}) EXPECT_EQ(rows.count(missing), 0u) << missing;
  EXPECT_EQ(ListedOptionalMessages[0], 0);
  EXPECT_EQ(ListedOptionalMessages[45], 46);
  // Placeholders are shown as number signs, three for %s and one for %d, and the carriage return
  // becomes a space so that the text fits one row.
  EXPECT_EQ(OptionalMessageListText("Save \"%s\"?\rPage %d of it"), "Save \"###\"? Page # of it");
}

TEST(OptionalMessagesTest, UntickingStoresAnOfferedButtonWithBitSeven) {
  struct Case {
    std::uint8_t Answer;
    TMessageButtons Buttons;
    std::uint8_t Expected;
  };
  // The low bits hold the answer and bit seven marks it as assumed without asking. Answer 3 with
  // Yes, No and Cancel falls back to Yes, which is 0, and gives 0x80; answer 1 is offered and
  // gives 0x81.
  const Case cases[] = {
      {0, mbsOK, 0x82},              // Yes is not offered by an OK box: OK
      {1, mbsYesNo, 0x81},           // No stays
      {0x81, mbsYesNoCancel, 0x81},  // the old button is kept
      {3, mbsYesNoCancel, 0x80},     // Cancel is never an assumed answer
      {5, ButtonSet(mbCancel), 0x85},  // nothing offered: the old value
  };
  for (const Case& c : cases) EXPECT_EQ(UntickedAnswer(c.Answer, c.Buttons), c.Expected) << int(c.Answer);
  EXPECT_EQ(OptionalAnswerButtons(mbsYesNoCancel), (std::vector<std::uint8_t>{mbYes, mbNo}));
}

TEST(FontSizesTest, SizesAreAddedInOrderAndTheLastStays) {
  std::vector<std::int32_t> sizes = DefaultFontSizes();
  ASSERT_EQ(sizes.size(), 16u);
  // Sizes are kept in half points: 10.3 doubled is 20.6, rounded to 21. The returned value is the
  // index in the sorted list, whether the size was added or already there.
  EXPECT_EQ(AddFontSize(sizes, 10.3), 3);  // 21 half points, before 22
  EXPECT_EQ(sizes[3], 21);
  EXPECT_EQ(FontSizeText(21), "10.5");
  EXPECT_EQ(FontSizeText(24), "12");
  EXPECT_EQ(AddFontSize(sizes, 10.5), 3);  // already listed: only found
  EXPECT_EQ(sizes.size(), 17u);
  EXPECT_EQ(AddFontSize(sizes, 1500), 17);
  EXPECT_EQ(sizes.back(), 3000);

  std::vector<std::int32_t> two{16, 18};
  // Removing index 0 of {16, 18} leaves 18 alone; the second call is refused because the list must
  // not become empty.
  EXPECT_TRUE(RemoveFontSize(two, 0));
  EXPECT_FALSE(RemoveFontSize(two, 0));
  EXPECT_EQ(two, std::vector<std::int32_t>{18});
}

class SettingsFileTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir.File(name);
    // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end
    // of the statement, so the text is on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  testsupport::TempDir dir;
};

TEST_F(SettingsFileTest, OnlyThisProgramsSettingsFilesAreLoaded) {
  const std::string ours = "[\\Software\\Quorvell Word Processor\\General]\r\nMeasurements=1\r\n; a note\r\n";
  struct Case {
    const char* What;
    std::string Text;
    bool Accepted;
  };
  // The binary and damaged cases begin with the accepted text, so only what is appended can cause
  // the refusal. The zero byte needs the explicit length 3, or the string would end before it.
  const Case cases[] = {
      {"ours", ours, true},
      {"an earlier version's", "[\\Software\\Tarnwick, Inc.\\Quorvell.1_x\\General]\nDocsToKeep=4\n", true},
      {"another program's", "[Desktop Entry]\nName=Other\nExec=other\n", false},
      {"empty", "", false},
      {"binary", ours + std::string("\0\x01\x02", 3), false},
      {"damaged line", ours + "this is no setting\r\n", false},
      {"unclosed section", "[\\Software\\Quorvell Word Processor\\General\nA=1\n", false},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file. The result is the message for the user, and an empty one
    // means accepted.
    const AnsiString problem = CheckSettingsFileForLoading(Write("case.ini", c.Text));
    EXPECT_EQ(problem.empty(), c.Accepted) << c.What << ": " << problem;
    if (!c.Accepted) {
      EXPECT_NE(problem.find("The current settings stay."), AnsiString::npos) << c.What;
    }
  }
}

TEST_F(SettingsFileTest, AHugeFileIsRefusedWithoutBeingRead) {
  const std::string path = Write("huge.ini", "[\\Software\\Quorvell Word Processor\\General]\n");
  // The file starts with a valid section line, so its size of 100 MB is the only reason to refuse
  // it.
  std::filesystem::resize_file(path, 100u * 1024 * 1024);  // sparse: no disk taken
  const AnsiString problem = CheckSettingsFileForLoading(path);
  EXPECT_NE(problem.find("is too large"), AnsiString::npos) << problem;
  EXPECT_EQ(CheckSettingsFileForLoading(dir.File("missing.ini")), "Cannot open file \"" + dir.File("missing.ini") + "\".");
}

TEST_F(SettingsFileTest, AFileTheProgramWroteIsAccepted) {
  const std::string path = dir.File("saved.ini");
  Options()->General.Measurements = 4;
  ASSERT_TRUE(OptionsHolder().SaveOptionsToIniFile(path));
  EXPECT_EQ(CheckSettingsFileForLoading(path), "");
  EXPECT_EQ(LoadSettingsArguments(path), (std::vector<AnsiString>{"-lsi", "-sfn", path}));
}

TEST(MouseModeTest, CommandsChooseModesAndChoosingAgainReturnsToEditing) {
  struct Case {
    std::int32_t Command;
    std::uint8_t From;
    std::uint8_t To;
  };
  // Choosing the current mode's command again gives 0, and 700 gives 0 from either mode tried.
  // Command 750 switches between 3 and 1, and enters 3 from 0.
  const Case cases[] = {
      {701, 0, 1}, {701, 1, 0}, {702, 0, 2}, {702, 2, 0}, {703, 1, 3}, {706, 6, 0}, {700, 4, 0},
      {700, 0, 0}, {750, 0, 3}, {750, 3, 1}, {750, 1, 3}, {705, 3, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(NextMouseMode(c.Command, c.From), c.To) << c.Command << " from " << int(c.From);
}

TEST(FavoriteFoldersTest, FoldersComeBeforeTheirSubFoldersAndIndentByDepth) {
  testsupport::TempDir dir;
  const std::string root = dir.Path() + "/Favorites/";
  std::filesystem::create_directories(root + "Letters/Old");
  // A plain file among the folders, which must not appear in the list.
  std::ofstream(root + "Letters/note.desktop") << "";
  const std::vector<AnsiString> folders = ListFavoriteFolders(root);
  EXPECT_EQ(folders, (std::vector<AnsiString>{"", "Letters", "Letters/Old"}));
  EXPECT_EQ(FavoriteFolderLabel(root, ""), "Favorites");
  // Labels show the last part of the path, indented by five spaces a level: "Letters" gets five
  // and "Letters/Old" ten. The root itself is the empty entry, without indent.
  EXPECT_EQ(FavoriteFolderLabel(root, "Letters"), "     Letters");
  EXPECT_EQ(FavoriteFolderLabel(root, "Letters/Old"), "          Old");
}

TEST(FileAssociationChoicesTest, AssociatedExtensionsAreNotOffered) {
  // The upper-case "RTF" takes out its entry all the same: nine choices less two leave these
  // seven.
  EXPECT_EQ(AssociationChoices({"RTF", "txt"}), (std::vector<AnsiString>{"qrvp", "cod", "doc", "docx", "dot", "ini", "wri"}));
  EXPECT_EQ(AssociationChoices({}).size(), 9u);
}

}  // namespace

namespace {

TEST(RazarEdovListTest, TextsAreLimitedCountedAndTakeTheDictionarysCapitals) {
  TCountedWords list;
  // The lookup has three outcomes: true with a form gives the capitals to use, true with an empty
  // form means a known word without special capitals, and false an unknown word.
  const TDictionaryLookup lookup = [](const AnsiString& lower, AnsiString& form) {
    if (lower == "paris") form = "Paris";
    else if (lower == "table") form.clear();
    else return false;
    return true;
  };
  // 63 characters is the longest text accepted; one more is refused, and the search further down
  // shows that it was not stored.
  EXPECT_EQ(AddToRazarEdovList(list, std::string(63, 'a'), lookup), TRazarEdovAdd::Added);
  EXPECT_EQ(AddToRazarEdovList(list, std::string(64, 'b'), lookup), TRazarEdovAdd::Overlong);
  EXPECT_EQ(AddToRazarEdovList(list, "   ", lookup), TRazarEdovAdd::Empty);
  EXPECT_EQ(AddToRazarEdovList(list, "  PARIS", lookup), TRazarEdovAdd::Added);  // the dictionary's form
  EXPECT_EQ(AddToRazarEdovList(list, "NASA", lookup), TRazarEdovAdd::Added);     // unknown: lower case
  EXPECT_EQ(AddToRazarEdovList(list, "Table", lookup), TRazarEdovAdd::Added);    // no stored form: as typed
  EXPECT_EQ(list.Find("Paris") >= 0, true);
  EXPECT_EQ(list.Find("nasa") >= 0, true);
  EXPECT_EQ(list.Find("Table") >= 0, true);
  EXPECT_EQ(list.Find(std::string(64, 'b')), -1);
  // The same text in other capitals counts the entry; the form with fewer capitals stays.
  EXPECT_EQ(AddToRazarEdovList(list, "table", lookup), TRazarEdovAdd::Counted);
  // Find compares capitals, so "Table" is gone once "table" has replaced it. The count carries
  // over: 1 for "Table", 2 with "table", 3 with "TABLE", which has more capitals and does not
  // replace the form.
  EXPECT_EQ(list.Find("Table"), -1);
  EXPECT_EQ(list.CountOf("table"), 2);
  EXPECT_EQ(AddToRazarEdovList(list, "TABLE", lookup), TRazarEdovAdd::Counted);
  EXPECT_EQ(list.CountOf("table"), 3);
  // The entries are the 63 letters, "Paris", "nasa" and "table"; the refused texts and the repeats
  // add none.
  EXPECT_EQ(list.Size(), 4u);
}

}  // namespace
