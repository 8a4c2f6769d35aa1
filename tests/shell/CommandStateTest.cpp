/*
 * Checks which commands the command manager reports as enabled and which check state it gives
 * them. The tests change the state the rules read, such as the document's selection and view, the
 * shared options, the format clipboards and the fake main window and clipboard, and then query the
 * manager again. Services are installed in global slots for the life of a scope object, so a
 * command can be asked about before and after its service exists. The document stays inactive
 * until Open() is called, which lets a test cover the case without a document first. Expectations
 * within a test build on the state left by the lines above them, so their order matters.
 */
#include <gtest/gtest.h>

#include "document/Dispatcher.h"
#include "document/Lists.h"
#include "document/Pictures.h"
#include "document/ShellServices.h"
#include "foundation/FormatDescription.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/ClippyBankServices.h"
#include "shell/HyperlinkServices.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/DocTestSupport.h"

namespace {

// The checked state is the value zero, so a result of GetCheckState must be compared with these
// constants and not used as a truth value.
constexpr std::uint8_t Checked = 0;
constexpr std::uint8_t Unchecked = 1;
constexpr std::uint8_t Mixed = 2;

// Replaces the panels with two plain fields, so a test can switch off the internet or add palette
// formats between two queries.
class TPanels : public IPanelServices {
 public:
  bool InternetAvailable() override { return internet; }
  std::int32_t FormatPaletteCount() override { return paletteFormats; }
  bool internet = true;
  std::int32_t paletteFormats = 0;
};

// Counts the update requests, which lets the paste test see that a busy clipboard asks for one
// more round.
class TShell : public IShellServices {
 public:
  void RequestUIUpdate() override { ++requests; }
  int requests = 0;
};

// Members are built in declaration order and destroyed in reverse: the two fakes outlive the
// scopes that publish them, and the document goes first, while both services are still installed.
class CommandStateTest : public testing::Test, public shelltest::TShellFixture {
 protected:
  // The format clipboards live outside the fixture. Without clearing them, a format stored by one
  // test, such as HasData set in DocumentStateRows, would still be there in the next and enable
  // its paste-format commands.
  CommandStateTest() {
    testsupport::SetMainParagraphs(doc, {"Some text"});
    ClearParFormatClipboard();
    ClearCharFormatClipboard();
  }
  // Kept apart from the constructor because several tests need the prepared document to exist
  // without being the active one.
  void Open() { dispatcher.active = &doc; }
  TPanels panels;
  TShell shell;
  platform::TScopedService<IPanelServices> panelScope{PanelServicesSlot, panels};
  platform::TScopedService<IShellServices> shellScope{ShellServicesSlot, shell};
  TDoc doc{true};
};

TEST_F(CommandStateTest, WithoutADocument) {
  // The numbers stand for commands that must work with no active document. Each is streamed into
  // the message because the loop shares one source line for all of them.
  for (TCommandId command : {100, 120, 640, 1000, 1099, 3486, 6030, 7000, 12600, 15800, 200600, 202500,
                             100000, 100020, 101100, 101210, 101220})
    EXPECT_TRUE(manager.IsEnabled(command)) << command;
  for (TCommandId command : {180, 140, 3340, 3360, 6000, 9000, 12120, 15000, 90000, 203500, 206100,
                             209050, 212100})
    EXPECT_FALSE(manager.IsEnabled(command)) << command;
  // cmAbout is asked as well, to show that losing the connection takes away the update check and
  // not its neighbour.
  panels.internet = false;
  EXPECT_FALSE(manager.IsEnabled(cmCheckForUpdates));
  EXPECT_TRUE(manager.IsEnabled(cmAbout));
  // Format rules read nothing without a document.
  EXPECT_EQ(manager.GetCheckState(cmBold), Unchecked);
  EXPECT_EQ(manager.GetCheckState(cmLeftAlign), Unchecked);
}

TEST_F(CommandStateTest, DocumentStateRows) {
  Open();
  struct TCase {
    TCommandId Command;
    bool Enabled;
  };
  // A fresh untitled document: nothing selected, no history, print layout.
  doc.SetFlag(dsUntitled, true);
  // This is the baseline for the later tables: 3340, for example, is off here and on once text is
  // selected, while 6170 is on here and off in draft view.
  for (TCase c : {TCase{180, true}, {140, true}, {3340, false}, {3420, false}, {3680, false}, {3840, false},
                  {3860, false}, {6020, true}, {6170, true}, {750, false}, {3002, true}, {7200, true},
                  {7300, false}, {7340, false}, {9040, false}, {12040, false}, {12310, true}, {15000, false},
                  {15500, true}, {206100, true}, {212100, true}, {4510, false}, {90060, false}})
    EXPECT_EQ(manager.IsEnabled(c.Command), c.Enabled) << c.Command;

  // Selects the first four characters of paragraph 0, the word "Some". The selection stays in
  // place for the rest of the test, including the header part.
  doc.SetSelection(0, 0, 0, 4, 2);
  // An undo index of 0 already counts as something to undo: 3840 turns on, while 3860 stays off
  // because there is nothing to redo.
  doc.UndoIndex = 0;
  // Selection, undo index and view mode change together before the next table, so a row that flips
  // does not by itself tell which of them caused it. 6170 and 6171 swap their states.
  doc.ViewMode = vmDraft;
  for (TCase c : {TCase{3340, true}, {3420, true}, {3680, true}, {3840, true}, {3880, true}, {3860, false},
                  {6020, false}, {6170, false}, {6171, true}, {12310, false}})
    EXPECT_EQ(manager.IsEnabled(c.Command), c.Enabled) << c.Command;
  // The same command needs both conditions looked at here: the view is still draft, and wrapping
  // to the window is what is added now.
  Options()->View.Draft_WrapToWnd = true;
  EXPECT_FALSE(manager.IsEnabled(cmZoomTextWidth));
  // Draft view with the page as browse object: no previous or next page.
  Options()->Internal.NavObjType = 4;
  EXPECT_FALSE(manager.IsEnabled(cmBrowseNext));
  // Type 2 browses by heading, for which CommandTextsTest expects the hint "Next heading". It
  // needs no pages, so it stays available in draft view.
  Options()->Internal.NavObjType = 2;
  EXPECT_TRUE(manager.IsEnabled(cmBrowseNext));

  // Editing a header: breaks and sections are refused, header commands allowed.
  TField* header = testsupport::AddTestField(doc, 5);
  // Any non-null field here means that a header or footer is being edited. The selection is still
  // set, so 3680 going from on to off is due to the header alone.
  doc.EditedHeaderFooter = header;
  for (TCase c : {TCase{3002, false}, {3080, false}, {3680, false}, {4531, false}, {15500, false},
                  {12310, false}, {7300, true}, {7350, true}, {8000, true}})
    EXPECT_EQ(manager.IsEnabled(c.Command), c.Enabled) << c.Command;
  EXPECT_EQ(manager.GetCheckState(cmHeaderAndFooter), Checked);
  // Leaves header editing again, so that the format clipboard is the only thing that changes in
  // the checks below.
  doc.EditedHeaderFooter = nullptr;

  // The format clipboard enables the paste-format commands, both for 3511.
  EXPECT_FALSE(manager.IsEnabled(cmPasteAllFormatting));
  ParFormatClipboard().HasData = true;
  EXPECT_TRUE(manager.IsEnabled(cmPasteParagraphFormat));
  EXPECT_FALSE(manager.IsEnabled(cmPasteAllFormatting));
  CharFormatClipboard().HasData = true;
  EXPECT_TRUE(manager.IsEnabled(cmPasteAllFormatting));
}

TEST_F(CommandStateTest, ZivireRezaRows) {
  // The bank has content from the start, so the commands in the first loop can be off only because
  // the service is missing.
  clipboard.bankHolds = true;
  Open();
  doc.SetSelection(0, 0, 0, 4, 2);
  // Without the Zivire Reza's service its own commands are off; pasting from it is the
  // document's operation.
  for (TCommandId command : {3440, 3445, 3460, 3485}) EXPECT_FALSE(manager.IsEnabled(command)) << command;
  // The interface object is used as it is, without a derived class: for these rules it matters
  // that the slot is filled.
  IClippyBankServices bankServices;
  platform::TScopedService<IClippyBankServices> bankScope(ClippyBankServicesSlot, bankServices);
  // With the service now present, taking the document away separates the commands that need both
  // from the one that needs the service alone.
  dispatcher.active = nullptr;
  EXPECT_FALSE(manager.IsEnabled(cmEmptyZivireReza));  // needs a document
  EXPECT_TRUE(manager.IsEnabled(cmZivireRezaCollectsClipboardData));   // does not
  Open();
  EXPECT_TRUE(manager.IsEnabled(cmEmptyZivireReza));
  EXPECT_TRUE(manager.IsEnabled(cmAppendToZivireReza));
  EXPECT_TRUE(manager.IsEnabled(cmPasteFromZivireReza));
  clipboard.bank = &doc;  // the Zivire Reza document itself is the target
  EXPECT_FALSE(manager.IsEnabled(cmAppendToZivireReza));
  EXPECT_FALSE(manager.IsEnabled(cmCutToZivireReza));
  EXPECT_FALSE(manager.IsEnabled(cmPasteFromZivireReza));
  // The bank is still the active document here, and emptying it was allowed in that state before,
  // so this shows that the command also depends on the bank having content.
  clipboard.bankHolds = false;
  EXPECT_FALSE(manager.IsEnabled(cmEmptyZivireReza));
}

TEST_F(CommandStateTest, PictureCommandsNeedASelectedPicture) {
  Open();
  // The document takes ownership of the picture object and returns a handle. The tag written into
  // the paragraph below refers to the picture by that handle.
  const std::int32_t handle = doc.AddPicture(std::make_unique<TDocObject>(&doc));
  testsupport::ContentBuilder b;
  b.Text("ab").Tag(tcPicture, handle).Text("cd").ParEnd();
  doc.Par(0)->SetContent(b.bytes);
  // The picture tag follows "ab" and so sits at offset 2. A selection from 0 to 2 ends just before
  // it and holds no picture, while the later one from 1 to 4 covers it.
  doc.SetSelection(0, 0, 0, 2, 2);
  EXPECT_FALSE(manager.IsEnabled(cmSavePictureAs));
  EXPECT_FALSE(manager.IsEnabled(cmFormatPicture));
  doc.SetSelection(0, 1, 0, 4, 2);
  EXPECT_TRUE(manager.IsEnabled(cmSavePictureAs));
  EXPECT_TRUE(manager.IsEnabled(cmFormatPicture));
}

TEST_F(CommandStateTest, SameAsPreviousFollowsTheEditedPagesSection) {
  Open();
  TField* header = testsupport::AddTestField(doc, 5);
  doc.EditedHeaderFooter = header;
  doc.EditedPage = 0;
  // One section: nothing to be the same as.
  EXPECT_FALSE(manager.IsEnabled(cmSameAsPrevious));
  // Without pages the last section stands for the page; its own header is not the edited one.
  TSection* second = doc.AddSection(std::make_unique<TSection>(&doc));
  EXPECT_TRUE(manager.IsEnabled(cmSameAsPrevious));
  EXPECT_EQ(manager.GetCheckState(cmSameAsPrevious), Checked);
  // Once the last section holds the edited field as its own header, it no longer shares the
  // previous one, so the check goes away.
  second->HeaderFooters[hfHeader] = header;
  EXPECT_EQ(manager.GetCheckState(cmSameAsPrevious), Unchecked);
  // The second section still has its own header, but with nothing being edited the command is off,
  // and its state is plainly unchecked instead of mixed.
  doc.EditedHeaderFooter = nullptr;
  EXPECT_FALSE(manager.IsEnabled(cmSameAsPrevious));
  EXPECT_EQ(manager.GetCheckState(cmSameAsPrevious), Unchecked);
}

TEST_F(CommandStateTest, FullScreenHidesWhatFsGuiLacks) {
  Open();
  const TCommandId hidden[] = {6060, 6065, 6080, 6081, 6100, 6140, 6500, 6040, 6041, 6042, 6220, 6263, 6250};
  doc.ZoomMode = zmWholePage;  // the horizontal scroll bar counts
  // Run once in a normal window first, so that the failures expected below can only come from full
  // screen.
  for (TCommandId command : hidden) EXPECT_TRUE(manager.IsEnabled(command)) << command;
  main.fullScreen = true;
  // A precondition and not a result: if the default were different, the next loop would test
  // another set of bits, so the test stops here.
  ASSERT_EQ(Options()->View.FS_GUI, 128);
  for (TCommandId command : hidden) EXPECT_FALSE(manager.IsEnabled(command)) << command;
  // 0x7E sets bits 1 to 6, while the default 128 is bit 7 alone. The two values share no bit, so
  // every command in the list must depend on one of the lower bits.
  Options()->View.FS_GUI = 0x7E;
  for (TCommandId command : hidden) EXPECT_TRUE(manager.IsEnabled(command)) << command;
  EXPECT_TRUE(manager.IsEnabled(cmToolbarOptions));
}

TEST_F(CommandStateTest, HorizontalScrollBarOnlyWhenPagesAreWider) {
  Open();
  doc.ZoomMode = zmNone;
  // Far wider than a page, so there is nothing to scroll. The width of 10 below is narrower than a
  // page and brings the scroll bar back.
  main.viewWidth = 100000;
  EXPECT_FALSE(manager.IsEnabled(cmHorizontalScrollbar));
  main.viewWidth = 10;
  EXPECT_TRUE(manager.IsEnabled(cmHorizontalScrollbar));
  // The view is still only 10 wide, but fitting the page to its width leaves nothing to scroll
  // sideways.
  doc.ZoomMode = zmPageWidth;
  EXPECT_FALSE(manager.IsEnabled(cmHorizontalScrollbar));
}

TEST_F(CommandStateTest, PasteAsksTheClipboardOnlyAfterAChange) {
  Open();
  clipboard.answer = IClipboardServices::TPasteAnswer::Yes;
  EXPECT_TRUE(manager.IsEnabled(cmPaste));
  EXPECT_FALSE(manager.IsEnabled(cmPasteSpecial));  // Paste Special needs its dialog
  IEditDialogServices dialogs;
  platform::TScopedService<IEditDialogServices> dialogScope(EditDialogServicesSlot, dialogs);
  EXPECT_TRUE(manager.IsEnabled(cmPasteSpecial));
  EXPECT_TRUE(manager.IsEnabled(cmPasteFormat));
  // Four queries of three paste commands have been made by now, yet the clipboard was asked once:
  // the later ones reuse the first answer, and the changed flag is clear.
  EXPECT_EQ(clipboard.asked, 1);
  EXPECT_EQ(manager.Flags & cfClipboardChanged, 0u);
  // The clipboard changed and another program holds it: the answer stays, retried later.
  manager.Flags |= cfClipboardChanged;
  // Busy is no answer: the earlier Yes stays in force, the changed flag stays set so that the next
  // query asks again, and one UI update is requested to make that query happen.
  clipboard.answer = IClipboardServices::TPasteAnswer::Busy;
  EXPECT_TRUE(manager.IsEnabled(cmPaste));
  EXPECT_NE(manager.Flags & cfClipboardChanged, 0u);
  EXPECT_EQ(shell.requests, 1);
  clipboard.answer = IClipboardServices::TPasteAnswer::No;
  EXPECT_FALSE(manager.IsEnabled(cmPasteAsEnvironment));
  EXPECT_FALSE(manager.IsEnabled(cmPasteFormat));
  // One question each for Yes, Busy and No makes three. cmPasteFormat reused the No that
  // cmPasteAsEnvironment had just fetched.
  EXPECT_EQ(clipboard.asked, 3);
}

TEST_F(CommandStateTest, WindowAndFormatPaletteRows) {
  // Open() is not called in this test, so these rows have to work from the main window and the
  // panels alone.
  main.openDocs = 2;
  EXPECT_TRUE(manager.IsEnabled(cmActivateDocument1));
  EXPECT_TRUE(manager.IsEnabled(cmActivateDocument2));
  EXPECT_FALSE(manager.IsEnabled(cmActivateDocument3));
  EXPECT_TRUE(manager.IsEnabled(cmViewSideBySideWith));
  main.openDocs = 1;
  EXPECT_FALSE(manager.IsEnabled(cmViewSideBySideWith));
  EXPECT_FALSE(manager.IsEnabled(15830));
  panels.paletteFormats = 1;
  EXPECT_TRUE(manager.IsEnabled(15830));
  EXPECT_TRUE(manager.IsEnabled(cmEditPropertiesOfHighlightedFormat));
  // Mouse mode 2 is the Format Brush. While it is on, the highlighted format can be neither edited
  // nor replaced, although the palette still holds one.
  main.mouseMode = 2;
  EXPECT_FALSE(manager.IsEnabled(cmEditPropertiesOfHighlightedFormat));
  EXPECT_FALSE(manager.IsEnabled(cmPickNewFormatFromDocument));
  EXPECT_EQ(manager.GetCheckState(15830), Checked);
  EXPECT_EQ(manager.GetCheckState(cmFormatBrush), Checked);
  EXPECT_EQ(manager.GetCheckState(cmVaraDire), Unchecked);
}

TEST_F(CommandStateTest, CharacterAndParagraphFormatStates) {
  Open();
  // Each row sets one of the two member pointers and leaves the other null. The pointer chooses
  // the field of the selection's format that receives Value before the command is queried.
  struct TCase {
    TCommandId Command;
    std::int32_t TCharFormat::*CharField;
    std::int32_t TParFormat::*ParField;
    std::int32_t Value;
    std::uint8_t State;
  };
  // NotSet stands for a selection whose parts differ, which gives Mixed. Commands that share a
  // field are told apart by its value: SuperSub 1 checks 12180 and leaves 12200 unchecked, and
  // Underline 43 checks both 12168 and 12169.
  const TCase cases[] = {
      {12120, &TCharFormat::Bold, nullptr, 1, Checked},
      {12120, &TCharFormat::Bold, nullptr, 0, Unchecked},
      {12120, &TCharFormat::Bold, nullptr, NotSet, Mixed},
      {12285, &TCharFormat::Shadow, nullptr, 1, Checked},
      {12180, &TCharFormat::SuperSub, nullptr, 1, Checked},
      {12200, &TCharFormat::SuperSub, nullptr, 1, Unchecked},
      {12200, &TCharFormat::SuperSub, nullptr, NotSet, Mixed},
      {12168, &TCharFormat::Underline, nullptr, 43, Checked},
      {12169, &TCharFormat::Underline, nullptr, 43, Checked},
      {12167, &TCharFormat::Underline, nullptr, 39, Checked},
      {12160, &TCharFormat::Underline, nullptr, NotSet, Mixed},
      {9081, nullptr, &TParFormat::Alignment, 1, Checked},
      {9083, nullptr, &TParFormat::Alignment, 1, Unchecked},
      {9080, nullptr, &TParFormat::Alignment, NotSet, Mixed},
      {9272, nullptr, &TParFormat::PageBreakBefore, 1, Checked},
      {9273, nullptr, &TParFormat::WidowControl, NotSet, Mixed},
  };
  for (const TCase& c : cases) {
    // Both formats are cleared for each row, otherwise the value set by one row would still be
    // present when the next is queried.
    ClearCharFormat(doc.SelCharFormat);
    ClearParFormat(doc.SelParFormat);
    if (c.CharField) doc.SelCharFormat.*c.CharField = c.Value;
    if (c.ParField) doc.SelParFormat.*c.ParField = c.Value;
    EXPECT_EQ(manager.GetCheckState(c.Command), c.State) << c.Command << " " << c.Value;
  }
  // Underline kinds 10 and 12 check no underline command.
  for (std::int32_t kind : {10, 12}) {
    doc.SelCharFormat.Underline = kind;
    for (TCommandId command = 12160; command <= 12169; ++command)
      EXPECT_EQ(manager.GetCheckState(command), Unchecked) << kind << " " << command;
  }
  // Line spacing: multiple of 240 for single, 360 for 1.5, 480 for double.
  doc.SelParFormat.LineRule = 1;
  doc.SelParFormat.LineSpacing = 360;
  EXPECT_EQ(manager.GetCheckState(cm15LineSpacing), Checked);
  EXPECT_EQ(manager.GetCheckState(cmSingleLineSpacing), Unchecked);
  // The spacing is still 360, but it means one and a half lines only together with rule 1, so the
  // check disappears.
  doc.SelParFormat.LineRule = 0;
  EXPECT_EQ(manager.GetCheckState(cm15LineSpacing), Unchecked);
  // Unknown spacing gives Mixed even though the rule is still 0, which on its own would have left
  // the command unchecked.
  doc.SelParFormat.LineSpacing = NotSet;
  EXPECT_EQ(manager.GetCheckState(cmDoubleLineSpacing), Mixed);
}

TEST_F(CommandStateTest, ListChecksFollowTheSelectionsListLevel) {
  Open();
  TOwnedPtr<TAutoList> made = NewAutoList();
  // Ownership moves to the document in AddList below. The raw pointer is kept so that the test can
  // go on changing the same list.
  TAutoList* list = made.get();
  list->Simple = true;
  list->Levels[0].NumberFormat = nfBullet;
  const std::int32_t handle = AddList(doc, std::move(made));
  doc.SelParFormat.List = handle;
  doc.SelParFormat.ListLevel = 0;
  EXPECT_EQ(manager.GetCheckState(cmBullets), Checked);
  EXPECT_EQ(manager.GetCheckState(cmNumbering), Unchecked);
  EXPECT_EQ(manager.GetCheckState(cmOutlineList), Unchecked);
  EXPECT_TRUE(manager.IsEnabled(cmListSelectWholeList));
  EXPECT_FALSE(manager.IsEnabled(cmSelectListLevel));  // single-level
  // Dropping Simple makes the list multi-level, which is what checks cmOutlineList. Bullets or
  // numbering follow the format of the level selected, here level 2 with decimal numbers.
  list->Simple = false;
  list->Levels[2].NumberFormat = nfDecimal;
  doc.SelParFormat.ListLevel = 2;
  EXPECT_EQ(manager.GetCheckState(cmBullets), Unchecked);
  EXPECT_EQ(manager.GetCheckState(cmNumbering), Checked);
  EXPECT_EQ(manager.GetCheckState(cmOutlineList), Checked);
  EXPECT_TRUE(manager.IsEnabled(cmSelectListLevel));
  // The list is still known but its level is not, so numbering becomes mixed and selecting one
  // level is off.
  doc.SelParFormat.ListLevel = NotSet;
  EXPECT_EQ(manager.GetCheckState(cmNumbering), Mixed);
  EXPECT_FALSE(manager.IsEnabled(cmSelectListLevel));
  doc.SelParFormat.List = NotSet;
  EXPECT_EQ(manager.GetCheckState(cmOutlineList), Mixed);
  EXPECT_FALSE(manager.IsEnabled(cmListSelectWholeList));
  doc.SelParFormat.List = 0;  // no list
  EXPECT_EQ(manager.GetCheckState(cmBullets), Unchecked);
}

TEST_F(CommandStateTest, HyperlinkHistoryCountsOnlyLiveHyperlinks) {
  Open();
  TField* link = testsupport::AddTestField(doc, 0, ftHyperlink);
  TField* other = testsupport::AddTestField(doc, 0, ftPage);
  // It has the hyperlink type, so a rule that looked at the type alone would count it. Only a look
  // among the document's own fields rules it out.
  TField gone;  // not a field of the document
  gone.FieldType = ftHyperlink;
  doc.LinkHistory = {&gone, other, link};
  doc.LinkHistoryIndex = 1;
  // The history is walked through the hyperlink services: disabled without them.
  EXPECT_FALSE(manager.IsEnabled(cmForward));
  IHyperlinkServices links;
  platform::TScopedService<IHyperlinkServices> linksScope(HyperlinkServicesSlot, links);
  EXPECT_FALSE(manager.IsEnabled(cmBack));
  EXPECT_TRUE(manager.IsEnabled(cmForward));
  // Going back counts the entry at the index itself: at 2 it finds the live link, at 1 it saw only
  // the page field and the foreign one. Going forward counts the entries after the index, so it
  // was on at 1 and is off at 2.
  doc.LinkHistoryIndex = 2;
  EXPECT_TRUE(manager.IsEnabled(cmBack));
  EXPECT_FALSE(manager.IsEnabled(cmForward));
  doc.LinkHistory.clear();
  doc.LinkHistoryIndex = -1;
  EXPECT_FALSE(manager.IsEnabled(cmBack));
  EXPECT_FALSE(manager.IsEnabled(cmForward));
}

TEST_F(CommandStateTest, FormatBrushShowsTheFormatClipboard) {
  Open();
  ClearCharFormat(doc.SelCharFormat);
  doc.SelCharFormat.Bold = 1;
  doc.SelCharFormat.Italic = 1;
  // The fixture cleared this clipboard, so italic is not set there and shows as mixed, while the
  // explicit 0 for bold shows as unchecked.
  CharFormatClipboard().CharFormat.Bold = 0;  // the brush sets "not bold", leaves italic alone
  main.mouseMode = 2;
  EXPECT_EQ(manager.GetCheckState(cmBold), Unchecked);
  EXPECT_EQ(manager.GetCheckState(cmItalic), Mixed);
  // The selection's format was never touched, so switching the brush off brings its two checks
  // back.
  main.mouseMode = 0;
  EXPECT_EQ(manager.GetCheckState(cmBold), Checked);
  EXPECT_EQ(manager.GetCheckState(cmItalic), Checked);
}

TEST_F(CommandStateTest, ZoomChecks) {
  Open();
  doc.ZoomMode = zmNone;
  doc.Zoom = 100;
  EXPECT_EQ(manager.GetCheckState(cmZoom100), Checked);
  doc.Zoom = 110;
  EXPECT_EQ(manager.GetCheckState(cmZoom100), Unchecked);
  // A zoom of 100 reached by fitting the page width does not check the 100% command: that needs
  // both the value and no zoom mode.
  doc.ZoomMode = zmPageWidth;
  doc.Zoom = 100;
  EXPECT_EQ(manager.GetCheckState(cmZoom100), Unchecked);
  EXPECT_EQ(manager.GetCheckState(cmZoomPageWidth), Checked);
  EXPECT_EQ(manager.GetCheckState(cmZoomTwoPages), Unchecked);
}

TEST_F(CommandStateTest, OptionChecks) {
  // A reference to the shared options, so each assignment is seen by the manager at its next
  // query. No document is opened, because these checks come from the options.
  TOptions& o = *Options();
  o.View.SpecSymbols = true;
  o.View.ScrollBars = 2;
  o.Internal.NavObjType = 2;
  o.Internal.BkmkSort = 0;
  o.Internal.SideBySide_Orientation = true;
  o.View.DocMap_Lvls = 3;
  o.Flags2 = scCheckAsYouType;
  const std::pair<TCommandId, std::uint8_t> cases[] = {
      {6000, Checked}, {6020, Unchecked}, {6080, Unchecked}, {6081, Checked},   {4232, Checked},
      {4230, Unchecked}, {4534, Checked}, {4535, Unchecked}, {90402, Unchecked}, {90403, Checked},
      {6523, Checked}, {6522, Unchecked}, {825, Checked},  {828, Unchecked},   {6250, Unchecked},
      {6270, Checked}, {7000, Unchecked}, {290, Unchecked}, {12345, Unchecked}};
  for (auto [command, state] : cases) EXPECT_EQ(manager.GetCheckState(command), state) << command;
  // IsChecked gives true for the state Checked, whose own value is 0.
  EXPECT_TRUE(manager.IsChecked(6000));
  EXPECT_TRUE(manager.IsEnabled(cmUnderlineMisspellings));
  o.Flags2 = 0;
  EXPECT_FALSE(manager.IsEnabled(cmUnderlineMisspellings));
}

}  // namespace
