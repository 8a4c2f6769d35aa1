/*
 * Checks the hint and caption texts of commands, both as stored in the program's resources and as
 * the command manager puts them together. A hint may gain a hot key and a category, some texts are
 * computed from the options, the mouse mode, the selection or the program's location, and captions
 * can lose their accelerator marks. The fake main window supplies the hot key and the mouse mode
 * and records which command it was asked about. The last tests cover the category rows from which
 * command lists are filled.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "foundation/DataFolders.h"
#include "foundation/Options.h"
#include "foundation/Resources.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "tests/support/DocTestSupport.h"

namespace {

// A null Caption means that the command must have no entry in the caption table, which differs
// from an empty text.
struct TExpectedText {
  TCommandId Command;
  const char* Hint;
  const char* Caption;
};

const TExpectedText ExpectedTexts[] = {
#include "tests/shell/CommandTextsTable.inc"
};

class TTextMainWindow : public IMainWindowServices {
 public:
  std::uint8_t MouseMode() override { return mouseMode; }
  // Answers only the option under test from its field and passes the others to the interface's own
  // default.
  bool ToolbarOption(TToolbarOption option) override {
    return option == TToolbarOption::DblCtrl ? dblCtrl : IMainWindowServices::ToolbarOption(option);
  }
  // Records every request, including those answered with an empty name, so that a test can check
  // which command's key was looked up.
  AnsiString FirstHotKeyName(TCommandId command) override {
    asked.push_back(command);
    return command == hotKeyCommand ? hotKey : AnsiString();
  }
  std::uint8_t mouseMode = 0;
  bool dblCtrl = true;
  TCommandId hotKeyCommand = 0;
  AnsiString hotKey;
  std::vector<TCommandId> asked;
};

class TActiveDoc : public IDocManagerServices {
 public:
  TDoc* GetActiveDoc() override { return doc; }
  TDoc* doc = nullptr;
};

class CommandTextsTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite, because the texts are read from resources that
  // have to be registered by then.
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  TTextMainWindow main;
  // Declared between the window and the manager: the slot is filled before the manager is built
  // and emptied only after it is gone.
  platform::TScopedService<IMainWindowServices> mainScope{MainWindowServicesSlot, main};
  TCommandManager manager;
};

TEST_F(CommandTextsTest, TablesHoldEveryTextVerbatim) {
  const TKeyedStringTable hints(GetResourceData("COMMANDHINTS", "COMMANDHINTS"));
  const TKeyedStringTable captions(GetResourceData("MENUCOMMANDS", "COMMANDHINTS"));
  ASSERT_TRUE(hints.IsValid());
  ASSERT_TRUE(captions.IsValid());
  const auto captionCount = std::count_if(std::begin(ExpectedTexts), std::end(ExpectedTexts),
                                          [](const TExpectedText& e) { return e.Caption != nullptr; });
  // The loop below only finds texts that are missing or different. Comparing the counts is what
  // reveals an extra entry in a resource.
  EXPECT_EQ(hints.Count(), static_cast<std::int32_t>(std::size(ExpectedTexts)));
  EXPECT_EQ(captions.Count(), captionCount);
  for (const TExpectedText& e : ExpectedTexts) {
    SCOPED_TRACE(e.Command);
    const std::int32_t h = hints.IndexOfKey(e.Command);
    // A failed lookup ends the test here, since the index is used to read the text on the next
    // line.
    ASSERT_GE(h, 0);
    EXPECT_EQ(hints.Text(h), e.Hint);
    const std::int32_t c = captions.IndexOfKey(e.Command);
    if (e.Caption == nullptr) {
      EXPECT_EQ(c, -1);
    } else {
      ASSERT_GE(c, 0);
      EXPECT_EQ(captions.Text(c), e.Caption);
    }
  }
}

TEST_F(CommandTextsTest, ZoomInHintSaysIncrease) {
  EXPECT_EQ(manager.GetHint(6196, false, false, false), "Increase Zoom Factor (+10%)");
  EXPECT_EQ(manager.GetHint(6195, false, false, false), "Decrease Zoom Factor (-10%)");
}

TEST_F(CommandTextsTest, HotKeyAndCategoryAreAppendedInThatOrder) {
  main.hotKeyCommand = 12120;
  main.hotKey = "Ctrl+B";
  // The second argument asks for the hot key and the fourth for the category. With neither of them
  // the plain hint "Bold" would be left.
  EXPECT_EQ(manager.GetHint(12120, false, false, true), "Bold (Category: Format)");
  EXPECT_EQ(manager.GetHint(12120, true, false, true), "Bold (Ctrl+B) (Category: Format)");
  EXPECT_EQ(manager.GetHint(12120, true, false, false), "Bold (Ctrl+B)");
  // First row wins: 8050 is in Edit and View.
  EXPECT_EQ(manager.GetHint(8050, false, false, true), "Show more selections (Category: Edit)");
  // A command in no row keeps its hint.
  EXPECT_EQ(manager.GetHint(4230, false, false, true), "Find");
}

TEST_F(CommandTextsTest, ToolbarBoxCommandsShowTheKeyOfTheirBox) {
  const std::pair<TCommandId, TCommandId> boxes[] = {
      {206100, 6160}, {209050, 9060}, {212100, 12060}, {212200, 12080}, {212400, 212400}};
  for (auto [command, keyOf] : boxes) {
    // Emptied for each row, so the comparison also proves that exactly one key was looked up. The
    // returned hint is ignored, and 212400 is the row that asks for its own key.
    main.asked.clear();
    manager.GetHint(command, true, false, false);
    EXPECT_EQ(main.asked, std::vector<TCommandId>{keyOf}) << command;
  }
}

TEST_F(CommandTextsTest, UnknownCommandUnlessSilent) {
  EXPECT_EQ(manager.GetHint(18000, false, false, true), "Unknown command");
  // The third argument silences the unknown command: the result is empty, with no hot key or
  // category added to it.
  EXPECT_EQ(manager.GetHint(18000, true, true, true), "");
  EXPECT_EQ(manager.GetCaption(18000, false), "");
}

TEST_F(CommandTextsTest, SwitchToolbarsHint) {
  EXPECT_EQ(manager.GetHint(6263, false, false, false), "Switch toolbars");
  EXPECT_EQ(manager.GetHint(6263, true, false, false), "Switch toolbars (press Ctrl twice)");
  main.dblCtrl = false;
  EXPECT_EQ(manager.GetHint(6263, true, false, false), "Switch toolbars");
  // 6263 now has a real hot key too, but the text about pressing Ctrl twice still takes its place
  // while that option is on.
  main.hotKeyCommand = 6263;
  main.hotKey = "F2";
  main.dblCtrl = true;
  EXPECT_EQ(manager.GetHint(6263, true, false, true),
            "Switch toolbars (press Ctrl twice) (Category: File)");
}

TEST_F(CommandTextsTest, FormatBrushHintFollowsTheState) {
  // A hot key is available and both additions are requested below, yet the brush texts are
  // expected without either.
  main.hotKeyCommand = 15830;
  main.hotKey = "F9";
  TActiveDoc active;
  platform::TScopedService<IDocManagerServices> activeScope(DocManagerServicesSlot, active);
  EXPECT_EQ(manager.GetHint(15830, true, false, true), "Switch on Format Brush and load highlighted format");
  TDoc doc(true);
  testsupport::SetMainParagraphs(doc, {"Text"});
  active.doc = &doc;
  EXPECT_EQ(manager.GetHint(15830, true, false, true), "Switch on Format Brush and load highlighted format");
  // The same document gave the "Switch on" text a moment ago, so the selection alone turns the
  // command into applying the format.
  doc.SetSelection(0, 0, 0, 2, 2);
  EXPECT_EQ(manager.GetHint(15830, true, false, true), "Apply highlighted format to document selection");
  // The selection is still there, so an active brush takes precedence over it.
  main.mouseMode = 2;
  EXPECT_EQ(manager.GetHint(15830, true, false, true), "Switch off Format Brush");
  EXPECT_EQ(manager.GetCaption(15830, false), "Switch off Format Brush");
}

TEST_F(CommandTextsTest, BrowseObjectAndInstallHintsAreComputed) {
  // The hints for 4225 and 4226 are built from this option: type 2 gives "heading" with "Previous"
  // or "Next" before it.
  Options()->Internal.NavObjType = 2;
  EXPECT_EQ(manager.GetHint(4226, false, false, false), "Next heading");
  EXPECT_EQ(manager.GetHint(4225, false, false, false), "Previous heading");
  Options()->Internal.NavObjType = 11;
  EXPECT_EQ(manager.GetCaption(4226, false), "Next overlong sentence");
  Options()->Internal.NavObjType = 12;  // out of the lists
  EXPECT_EQ(manager.GetHint(4226, false, false, false), "Unknown command");

  // The location is shared by the whole program and is put back on the last line. The checks
  // between are EXPECT, so a failed one does not skip that line.
  const TProgramLocation saved = ProgramLocation();
  TProgramLocation portable = saved;
  portable.PortableMode = false;
  SetProgramLocation(portable);
  EXPECT_EQ(manager.GetHint(660, false, false, true), "Install to removable drive (Category: Tools)");
  portable.PortableMode = true;
  SetProgramLocation(portable);
  EXPECT_EQ(manager.GetCaption(660, true), "Install to PC");
  SetProgramLocation(saved);
}

TEST_F(CommandTextsTest, CaptionsLoseTheirAcceleratorMarks) {
  EXPECT_EQ(manager.GetCaption(120, false), "Open Document...");
  EXPECT_EQ(manager.GetCaption(120, true), "&Open Document...");
  // The stored caption is "Document &Formats && Templates...": the single mark is dropped and the
  // doubled one becomes a plain "&".
  EXPECT_EQ(manager.GetCaption(643, false), "Document Formats & Templates...");
  EXPECT_EQ(manager.GetCaption(7200, false), "Header & Footer");
  EXPECT_EQ(manager.GetCaption(3008, false), "Insert Nonbreaking Hyphen");
  // Without a caption the hint stands, unchanged.
  EXPECT_EQ(manager.GetCaption(1311, false), "New document project");
  EXPECT_EQ(manager.GetCaption(643, true), "Document &Formats && Templates...");
}

TEST_F(CommandTextsTest, FillCommandListTakesEachCommandOnce) {
  std::vector<TCommandListItem> list;
  // Bit n of the mask selects category row n, so this asks for rows 1 and 2.
  manager.FillCommandList(list, (1u << 1) | (1u << 2));
  const auto& edit = CommandCategoryRow(1);
  const auto& view = CommandCategoryRow(2);
  // With the row sizes listed in the next test this is 61 + 35 - 2 = 94 items.
  ASSERT_EQ(list.size(), edit.size() + view.size() - 2);  // 8050 and 6263 once
  // The first row appears complete and in its own order, so a command found in both rows keeps its
  // place from the first.
  for (std::size_t i = 0; i < edit.size(); ++i) EXPECT_EQ(list[i].Command, edit[i]);
  EXPECT_EQ(list.front(), (TCommandListItem{"Undo", 3840}));
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](auto& item) { return item.Command == 8050; }), 1);
  // Appending a row already listed adds nothing; bits above the rows choose nothing.
  const std::size_t size = list.size();
  // The list is added to and not cleared. 0xFF00 sets bits 8 to 15, which lie above the last row,
  // number 7.
  manager.FillCommandList(list, (1u << 2) | 0xFF00u);
  EXPECT_EQ(list.size(), size);
  // Placeholders list their own hints.
  list.clear();
  manager.FillCommandList(list, 1u << 7);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0], (TCommandListItem{"(list of recent documents)", 1300}));
}

TEST_F(CommandTextsTest, CategoryRowsAndNames) {
  // Indexed by row below, so it needs one size for each category counted by CommandCategoryCount:
  // adding a category means adding a number here.
  const std::size_t sizes[] = {43, 61, 35, 51, 87, 24, 26, 5};
  for (int row = 0; row < CommandCategoryCount; ++row)
    EXPECT_EQ(CommandCategoryRow(row).size(), sizes[row]) << CommandCategoryName(row);
  EXPECT_STREQ(CommandCategoryName(7), "Special Menu Commands");
  // Names go on after the last row that has commands, and a number beyond the last name gives an
  // empty text instead of an error.
  EXPECT_STREQ(CommandCategoryName(11), "Font Colors");
  EXPECT_STREQ(CommandCategoryName(12), "");
  // Every listed command has a hint of its own.
  for (int row = 0; row < CommandCategoryCount; ++row)
    for (TCommandId command : CommandCategoryRow(row))
      EXPECT_FALSE(manager.GetHint(command, false, true, false).empty()) << command;
}

}  // namespace
