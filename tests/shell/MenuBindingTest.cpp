// The menu binding rules without widgets: bound captions, the refresh of items, the generated
// lists and the separator rule.
#include "resources/CommandIds.h"
#include "shell/MenuBinding.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// The text before the tab is kept, and a tab and the hot key follow only if keys are shown and the
// key is not empty. Window items 90105 to 90113 get no key, while 90100, just outside that range,
// does.
TEST(MenuBinding, BoundCaptionsCutAtTheTabAndShowTheHotKey) {
  struct TCase {
    const char* Caption;
    TCommandId Command;
    bool ShowHotKeys;
    const char* HotKey;
    const char* Expected;
  } cases[] = {
      {"&Save", 180, true, "Ctrl+S", "&Save\tCtrl+S"},
      {"&Save\tOld", 180, true, "Ctrl+S", "&Save\tCtrl+S"},   // rebinding replaces the old key
      {"&Save\tOld", 180, true, "", "&Save"},                 // no hot key: caption only
      {"&Save\tCtrl+S", 180, false, "Ctrl+S", "&Save"},       // ShowHotKeys off
      {"&1 Doc.rtf", 90105, true, "Ctrl+F6", "&1 Doc.rtf"},   // window items never
      {"&9 Doc.rtf", 90113, true, "Ctrl+F6", "&9 Doc.rtf"},
      {"Other...", 90100, true, "Ctrl+W", "Other...\tCtrl+W"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(BoundCaption(c.Caption, c.Command, c.ShowHotKeys, c.HotKey), c.Expected) << c.Caption << " " << c.Command;
}

TEST(MenuBinding, PlaceholdersAndMarkers) {
  // Of the list pairs, the opening command counts as a placeholder and the closing one does not:
  // 1250 but not 1251, 1300 but not 1301, 90300 but not 90301.
  for (TCommandId c : {660, 90400, 1300, 1310, 1250, 6030, 90300}) EXPECT_TRUE(IsMenuPlaceholder(c)) << c;
  for (TCommandId c : {0, 1251, 1301, 90301, 180, 661}) EXPECT_FALSE(IsMenuPlaceholder(c)) << c;
}

// Builds queries that answer from two fixed sets. The lambdas copy the sets, so the result
// outlives the parameters. Only 3840 has a hot key, and the remaining members keep their defaults
// until a test changes them.
TMenuQueries Queries(std::set<TCommandId> enabled, std::set<TCommandId> checked) {
  TMenuQueries q;
  q.IsEnabled = [enabled](TCommandId c) { return enabled.count(c) != 0; };
  q.IsChecked = [checked](TCommandId c) { return checked.count(c) != 0; };
  q.HotKeyName = [](TCommandId c) { return c == 3840 ? AnsiString("Ctrl+Z") : AnsiString(); };
  return q;
}

TEST(MenuBinding, RefreshSetsEnabledCheckedVisibleAndDefaultByTag) {
  // 1001 is in the checked set on purpose: its rows still expect neither Checkable nor Checked, so
  // a positive IsChecked answer alone does not give an item a check mark.
  const TMenuQueries q = Queries({290, 6060, 6500, 5200, 15050, 880}, {290, 6060, 6500, 1001});
  // MainMenu is an input and the remaining flags are expected results. Several commands appear
  // twice because the menu kind matters: 6060 is checked in the main menu but not in a popup,
  // though both queries give the same answers.
  struct TCase {
    TCommandId Command;
    bool MainMenu;
    bool Enabled, Checkable, Checked, Visible, Default;
  } cases[] = {
      {290, true, true, true, true, true, false},      // follows the check state
      {290, false, true, true, true, true, false},     // ... in popups too
      {6500, false, true, true, true, true, false},
      {6060, true, true, true, true, true, false},     // the ruler is shown: checked in the main menu
      {6060, false, true, true, false, true, false},   // never in a popup
      {180, true, false, false, false, true, false},   // disabled, no check rule
      {1001, true, false, false, false, true, false},  // the default format: not in the main menu
      {1000, false, false, false, false, true, true},  // DefDocFmt 0 in a popup: bold
      {1001, false, false, false, false, true, false},
      {5200, true, true, false, false, true, true},
      {1250, true, false, false, false, false, false}, // markers always hidden
      {1251, true, false, false, false, false, false},
      {90301, false, false, false, false, false, false},
      {15050, true, true, false, false, true, false},  // visible when enabled
      {15051, true, false, false, false, false, false},
      {880, true, true, false, false, true, false},
  };
  for (const TCase& c : cases) {
    const TMenuItemState s = RefreshMenuItem(c.Command, "x", c.MainMenu, q);
    // Names the command and the menu kind in a failure, since the same command can occur in two
    // rows.
    SCOPED_TRACE(testing::Message() << c.Command << (c.MainMenu ? " main" : " popup"));
    EXPECT_EQ(s.Enabled, c.Enabled);
    EXPECT_EQ(s.Checkable, c.Checkable);
    EXPECT_EQ(s.Checked, c.Checked);
    EXPECT_EQ(s.Visible, c.Visible);
    EXPECT_EQ(s.Default, c.Default);
    // None of these commands has a computed caption, so the "x" passed in has to come back as it
    // was.
    EXPECT_FALSE(s.CaptionChanged);
  }
}

TEST(MenuBinding, ComputedCaptions) {
  TMenuQueries q = Queries({3840}, {});
  q.UndoName = "Cut & paste";
  q.RedoName = "Typing";
  // The operation name goes between the item's own text and the hot key. Its ampersand is doubled
  // so that the menu draws it instead of underlining the next character.
  EXPECT_EQ(RefreshMenuItem(3840, "&Undo", true, q).Caption, "&Undo Cut && paste\tCtrl+Z");
  // 3860 is not in the enabled set, so RedoName "Typing" is ignored and the fixed text replaces
  // the caption.
  EXPECT_EQ(RefreshMenuItem(3860, "&Redo", true, q).Caption, "No operation to redo");  // disabled
  q.ShowHotKeys = false;
  // The old key is cut before the name is added. Otherwise "Cut && paste" would land behind the
  // tab, in the shortcut column.
  EXPECT_EQ(RefreshMenuItem(3840, "&Undo\tCtrl+Z", true, q).Caption, "&Undo Cut && paste");
  // From here on every command is disabled. The captions of 660 and the check of 3720 below come
  // out right all the same, so they do not hang on the enabled state.
  q.IsEnabled = [](TCommandId) { return false; };
  EXPECT_EQ(RefreshMenuItem(3840, "&Undo", true, q).Caption, "No operation to undo");
  // The "?" from the menu data is replaced outright, and the text depends on where the program
  // runs from.
  EXPECT_EQ(RefreshMenuItem(660, "?", true, q).Caption, "Install to Removable Drive...");
  q.RunsFromRemovableDrive = true;
  EXPECT_EQ(RefreshMenuItem(660, "?", true, q).Caption, "Install to PC...");
  // The checked set is empty in this test, so the mark on 3720 can only follow InsertMode.
  q.InsertMode = false;
  EXPECT_FALSE(RefreshMenuItem(3720, "Insert", true, q).Checked);
  q.InsertMode = true;
  EXPECT_TRUE(RefreshMenuItem(3720, "Insert", true, q).Checked);
}

// The rows that follow the document, its selection and what lies under the popup position:
// each case changes the plain queries and names what the item shows (Caption "" unchanged).
TEST(MenuBinding, DocumentRowsFollowTheDocumentAndThePopupPosition) {
  // One row per situation. Set changes a fresh copy of the plain queries, so a row names only what
  // differs from the defaults and cannot affect the next one.
  struct TCase {
    const char* Name;
    TCommandId Command;
    // Matters for rows such as 15000, which is the default item in a popup but not in the main
    // menu, with the same object selected.
    bool MainMenu;
    std::function<void(TMenuQueries&)> Set;
    // The note commands split by kind and number. 5057 needs endnotes alone, 5058 footnotes alone
    // and 5059 both kinds; 5060 and 5061 want a single footnote or a single endnote. 5055
    // disappears as soon as there are two footnote references.
    bool Visible, Checked, Default;
    // Captions with a number show it only above one: one picture gives "Pic&ture", three give
    // "Pic&tures (3)". Mixed kinds are added up, so two footnote and one endnote references show
    // (3). ListLevel counts from 0, so 2 reads as level 3.
    const char* Caption;
  } cases[] = {
      {"no recent pictures", 349, true, [](TMenuQueries&) {}, false, false, false, ""},
      {"recent pictures", 150320, false, [](TMenuQueries& q) { q.HasRecentPictures = true; }, true, false, false, ""},
      {"spelling language", 811, false, [](TMenuQueries& q) { q.CaretLanguage = "Basque"; }, true, false, false,
       "< no spellchecker for Basque >"},
      {"no ignored words", 814, false, [](TMenuQueries&) {}, false, false, false, ""},
      {"ignored words", 814, false, [](TMenuQueries& q) { q.HasIgnoredWords = true; }, true, false, false, ""},
      {"no document keeps bookmarks shown", 4510, true, [](TMenuQueries&) {}, true, false, false, ""},
      {"document without bookmarks", 4511, true, [](TMenuQueries& q) { q.HasDocument = true; }, false, false, false, ""},
      {"document with bookmarks", 4510, true, [](TMenuQueries& q) { q.HasDocument = q.HasBookmarks = true; }, true,
       false, false, ""},
      {"updatable field", 4900, false, [](TMenuQueries& q) { q.Fields = 1; q.FieldUpdatable = true; }, true, false,
       false, ""},
      {"no field to update", 4900, false, [](TMenuQueries& q) { q.FieldUpdatable = true; }, false, false, false, ""},
      {"field not in the dialog", 4930, false, [](TMenuQueries& q) { q.Fields = 1; }, false, false, false, ""},
      {"one footnote reference", 5055, false, [](TMenuQueries& q) { q.FootnoteRefs = 1; }, true, false, false, ""},
      {"two references: no 5055", 5055, false, [](TMenuQueries& q) { q.FootnoteRefs = 2; }, false, false, false, ""},
      {"one endnote reference", 5056, false, [](TMenuQueries& q) { q.EndnoteRefs = 1; }, true, false, false, ""},
      {"one endnote", 5057, false, [](TMenuQueries& q) { q.Endnotes = 1; }, true, false, false, "&Convert to Footnote"},
      {"endnotes", 5057, false, [](TMenuQueries& q) { q.Endnotes = 3; }, true, false, false, "&Convert to Footnotes"},
      {"mixed notes: no 5057", 5057, false, [](TMenuQueries& q) { q.Endnotes = q.Footnotes = 1; }, false, false, false,
       ""},
      {"footnotes", 5058, false, [](TMenuQueries& q) { q.Footnotes = 2; }, true, false, false, "Co&nvert to Endnotes"},
      {"one footnote", 5058, false, [](TMenuQueries& q) { q.Footnotes = 1; }, true, false, false, "Co&nvert to Endnote"},
      {"mixed notes", 5059, false, [](TMenuQueries& q) { q.Endnotes = q.Footnotes = 1; }, true, false, false, ""},
      {"notes of one kind: no 5059", 5059, false, [](TMenuQueries& q) { q.Footnotes = 2; }, false, false, false, ""},
      {"one footnote under the position", 5060, false, [](TMenuQueries& q) { q.Footnotes = 1; }, true, false, false, ""},
      {"one endnote: no 5060", 5060, false, [](TMenuQueries& q) { q.Endnotes = 1; }, false, false, false, ""},
      {"one endnote under the position", 5061, false, [](TMenuQueries& q) { q.Endnotes = 1; }, true, false, false, ""},
      {"main toolbar menu", 6220, false, [](TMenuQueries&) {}, true, false, false, ""},
      {"fixed toolbar menu", 150325, false, [](TMenuQueries& q) { q.FixedToolbarMenu = true; }, false, false, false, ""},
      {"list level", 9361, false, [](TMenuQueries& q) { q.ListLevel = 2; }, true, false, false, "Select List Le&vel 3"},
      {"one object selected", 15000, false, [](TMenuQueries& q) { q.SingleObjectSelected = true; }, true, false, true,
       ""},
      {"one object, main menu", 15000, true, [](TMenuQueries& q) { q.SingleObjectSelected = true; }, true, false, false,
       ""},
      {"caret at a new-page break", 15651, true, [](TMenuQueries& q) { q.CaretSectionBreak = 1; }, true, true, false,
       ""},
      {"caret at a continuous break", 15651, true, [](TMenuQueries& q) { q.CaretSectionBreak = 0; }, true, false,
       false, ""},
      {"one picture", 150200, false, [](TMenuQueries& q) { q.SelectedObjects = 1; }, true, false, false, "Pic&ture"},
      {"three pictures", 150200, false, [](TMenuQueries& q) { q.SelectedObjects = 3; }, true, false, false,
       "Pic&tures (3)"},
      {"picture commands", 150205, false, [](TMenuQueries&) {}, true, false, false, ""},
      {"bulleted list", 150210, false, [](TMenuQueries& q) { q.ListKind = 0; }, true, false, false,
       "Simple bulleted List"},
      {"numbered list", 150210, false, [](TMenuQueries& q) { q.ListKind = 1; }, true, false, false,
       "Simple numbered List"},
      {"outline list", 150210, false, [](TMenuQueries& q) { q.ListKind = 2; }, true, false, false, "Outline List"},
      {"list levels can shift", 150215, false, [](TMenuQueries&) {}, false, false, false, ""},
      {"one field", 150220, false, [](TMenuQueries& q) { q.Fields = 1; q.FieldTypeName = "DATE"; }, true, false, false,
       "Field (DATE)"},
      {"one STYLEREF field", 150220, false,
       [](TMenuQueries& q) { q.Fields = 1; q.FieldTypeName = "STYLEREF"; q.FieldReference = "Heading 1"; }, true, false,
       false, "Field (STYLEREF - \"Heading 1\")"},
      {"fields", 150220, false, [](TMenuQueries& q) { q.Fields = 4; q.FieldTypeName = "PAGE"; }, true, false, false,
       "Fields (PAGE) (4)"},
      {"one hyperlink", 150222, false, [](TMenuQueries& q) { q.Hyperlinks = 1; }, true, false, false, "&Hyperlink"},
      {"hyperlinks", 150222, false, [](TMenuQueries& q) { q.Hyperlinks = 2; }, true, false, false, "&Hyperlinks (2)"},
      {"one endnote reference caption", 150224, false, [](TMenuQueries& q) { q.EndnoteRefs = 1; }, true, false, false,
       "Endnote Reference"},
      {"footnote references", 150224, false, [](TMenuQueries& q) { q.FootnoteRefs = 2; }, true, false, false,
       "Footnote References (2)"},
      {"both references", 150224, false, [](TMenuQueries& q) { q.FootnoteRefs = 2; q.EndnoteRefs = 1; }, true, false,
       false, "Footnote && Endnote References (3)"},
      {"one footnote caption", 150225, false, [](TMenuQueries& q) { q.Footnotes = 1; }, true, false, false, "Footnote"},
      {"endnotes caption", 150225, false, [](TMenuQueries& q) { q.Endnotes = 5; }, true, false, false, "Endnotes (5)"},
      {"both notes", 150225, false, [](TMenuQueries& q) { q.Footnotes = 1; q.Endnotes = 1; }, true, false, false,
       "Footnotes && Endnotes (2)"},
      {"section break commands", 150310, false, [](TMenuQueries&) {}, true, false, false, ""},
      {"Format Palette commands", 150330, false, [](TMenuQueries&) {}, false, false, false, ""},
  };
  for (const TCase& c : cases) {
    // Enabled: 15000, 15651, 9361, 15050 and 15650 (so 150205 and 150310 show); 880 and 9340/9341 not.
    TMenuQueries q = Queries({15000, 15651, 9361, 15050, 15650}, {});
    // Runs after the common queries are built, so a row can override any of them.
    c.Set(q);
    const TMenuItemState s = RefreshMenuItem(c.Command, "x", c.MainMenu, q);
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(s.Visible, c.Visible);
    EXPECT_EQ(s.Checked, c.Checked);
    EXPECT_EQ(s.Default, c.Default);
    // An empty expected caption stands for the "x" passed in, which is how a row says that the
    // caption is left alone.
    EXPECT_EQ(s.Caption, *c.Caption ? c.Caption : "x");
  }
  // Disabled: 9361 hides and 15650-15653 are never checked.
  TMenuQueries off = Queries({}, {});
  // In the table, kind 1 checks 15651 and kind 0 does not. Kind 0 is set here for 15650, whose
  // check must stay off because the command is disabled.
  off.CaretSectionBreak = 0;
  EXPECT_FALSE(RefreshMenuItem(9361, "x", true, off).Visible);
  EXPECT_FALSE(RefreshMenuItem(15650, "x", true, off).Checked);
  EXPECT_FALSE(RefreshMenuItem(15000, "x", false, off).Default);
}

TEST(MenuBinding, WindowListShowsNineAndOther) {
  std::vector<AnsiString> captions;
  // Ten documents, one more than the list has numbered places for, so that "Other..." has to
  // appear.
  for (int i = 1; i <= 10; ++i) captions.push_back("Doc" + std::to_string(i));
  // The active index counts from 0, so 9 is Doc10, which has no numbered item of its own.
  const auto items = WindowListItems(captions, 9);
  // A separator, nine documents, "Other...", a second separator and the hidden end marker make 13
  // items.
  ASSERT_EQ(items.size(), 1u + 9 + 1 + 1 + 1);
  EXPECT_TRUE(items.front().Separator);
  for (int i = 0; i < 9; ++i) {
    // The leading separator shifts the documents by one, so document i sits at i + 1: for i = 0
    // the item at 1 is "&1 Doc1" with command 90105.
    EXPECT_EQ(items[static_cast<std::size_t>(i + 1)].Caption, "&" + std::to_string(i + 1) + " Doc" + std::to_string(i + 1));
    EXPECT_EQ(items[static_cast<std::size_t>(i + 1)].Command, 90105 + i);
    EXPECT_FALSE(items[static_cast<std::size_t>(i + 1)].Checked);
  }
  EXPECT_EQ(items[10], (TGeneratedMenuItem{"Other...", 90100, false, true}));  // the tenth is active
  EXPECT_TRUE(items[11].Separator);
  EXPECT_EQ(items[12].Command, 90301);
  // The end marker is part of the list but must not show.
  EXPECT_FALSE(items[12].Visible);

  // With two documents there is no "Other...": a separator, A, B, a separator and the marker make
  // five.
  const auto two = WindowListItems({"A", "B"}, 1);
  ASSERT_EQ(two.size(), 5u);
  // Active index 1 is B, which stands at 2 behind the leading separator.
  EXPECT_TRUE(two[2].Checked);
  // No open document gives no items, not even the separators and the marker.
  EXPECT_TRUE(WindowListItems({}, -1).empty());
}

TEST(MenuBinding, OutsideNamesAreEscaped) {
  // Far longer than a usual menu text, to show that names are passed on without being shortened.
  const AnsiString longName(4000, 'a');
  struct TCase {
    // An ampersand is doubled and each control character becomes one space. The name with \x01 and
    // a line feed between x and y therefore shows two spaces. Its explicit length of 4 covers
    // exactly x, the two control characters and y.
    AnsiString Name, Shown;
  } cases[] = {
      {"Tom & Jerry.rtf", "Tom && Jerry.rtf"},
      {"a\tb.rtf", "a b.rtf"},  // a tab would start the shortcut column
      {std::string("x\x01\ny", 4), "x  y"},
      {longName, longName},
  };
  // Both lists must escape alike. Item 1 is the first name, as item 0 is the separator. The "&1 "
  // in the window list is a real accelerator, added outside the escaped name and so not doubled.
  for (const TCase& c : cases) {
    EXPECT_EQ(WindowListItems({c.Name}, 0)[1].Caption, "&1 " + c.Shown);
    EXPECT_EQ(RecentDocsItems({c.Name})[1].Caption, c.Shown);
  }
}

TEST(MenuBinding, RecentDocumentsList) {
  const auto items = RecentDocsItems({"C:\\a.rtf", "C:\\b.rtf"});
  // A separator, two documents, a separator, two removal commands, a separator and the end marker.
  ASSERT_EQ(items.size(), 8u);
  EXPECT_TRUE(items[0].Separator);
  // The entries click by their index: the first one too, whose tag is 0.
  EXPECT_EQ(items[1].Caption, "C:\\a.rtf");
  EXPECT_EQ(items[1].ListIndex, 0);
  EXPECT_EQ(items[2].Caption, "C:\\b.rtf");
  // A document entry has no command of its own, so ListIndex is what tells which one was clicked.
  EXPECT_EQ(items[2].Command, -1);
  EXPECT_EQ(items[2].ListIndex, 1);
  EXPECT_TRUE(items[3].Separator);
  EXPECT_EQ(items[4], (TGeneratedMenuItem{"Remove Obsolete", 340}));
  EXPECT_EQ(items[5], (TGeneratedMenuItem{"Remove All", 343}));
  EXPECT_TRUE(items[6].Separator);
  EXPECT_EQ(items[7].Command, 1301);
  // With no documents the removal commands are left out too.
  EXPECT_TRUE(RecentDocsItems({}).empty());
}

TEST(MenuBinding, RedundantSeparators) {
  // The separator used throughout the table. Its command is 0, and the flag is what marks it as a
  // separator.
  const TSeparatorProbe s{true, 0};
  auto item = [](TCommandId c) { return TSeparatorProbe{false, c}; };
  // Removed holds indices from the highest down, so that a caller can erase them one after another
  // without shifting those still to come. {s, item, s} gives {2, 0}: taking out 2 first leaves
  // index 0 valid.
  struct TCase {
    const char* Name;
    // Placeholders and end markers count as nothing between separators. In item 1, s, 1300, s,
    // item 2 the two separators are neighbours in effect, and the later one, at 3, goes. Where
    // only such entries stand on one side of a separator, it counts as leading or trailing.
    std::vector<TSeparatorProbe> Children;
    std::vector<std::size_t> Removed;
  } cases[] = {
      {"leading and trailing", {s, item(1), s}, {2, 0}},
      {"only markers before", {item(1250), s, item(1)}, {1}},
      {"only markers after", {item(1), s, item(1251), item(90301)}, {1}},
      {"doubled over markers", {item(1), s, item(1300), s, item(2)}, {3}},
      {"kept between items", {item(1), s, item(2)}, {}},
      {"empty favourites", {item(1260), item(1270), item(1250)}, {}},
      {"all separators", {s, s}, {1, 0}},
  };
  for (const TCase& c : cases) EXPECT_EQ(RedundantSeparators(c.Children), c.Removed) << c.Name;
}

}  // namespace

namespace {

// The caption of 90400 has three forms, and each step below changes the same queries to reach the
// next one.
TEST(MenuBinding, SideBySideCaption) {
  TMenuQueries q;
  q.HotKeyName = [](TCommandId) { return AnsiString("Alt+F5"); };
  q.ShowHotKeys = false;  // the key is shown anyway
  EXPECT_EQ(RefreshMenuItem(90400, "?", true, q).Caption, "View Side by Side With ...\tAlt+F5");
  q.OpenDocCount = 2;
  // The other document's name is put in quotes and its ampersand doubled, so R&D.rtf reads
  // "R&&D.rtf" in the caption.
  q.OtherDocName = "R&D.rtf";
  EXPECT_EQ(RefreshMenuItem(90400, "?", true, q).Caption, "View Side by Side With \"R&&D.rtf\"\tAlt+F5");
  // The active side by side view wins over the document name, which is still set at this point.
  q.SideBySide = true;
  EXPECT_EQ(RefreshMenuItem(90400, "?", true, q).Caption, "Close Side by Side\tAlt+F5");
}

}  // namespace

namespace {

TEST(MenuBindingFavorites, FoldersFirstSortedAndEmptyFolders) {
  // A slash separates folders, and a path ending in one stands for a folder without links. The
  // order is deliberately unsorted, because ListIndex must refer to positions in this vector and
  // not to places in the menu.
  const std::vector<AnsiString> links = {"b.rtf.lnk", "Work/Old/x.lnk", "A & B.rtf.lnk", "Work/c.lnk", "Empty/"};
  auto name = [](const AnsiString& link) {
    // Takes the part after the last slash, or the whole link if there is none: "Work/Old/x.lnk"
    // gives "x.lnk", which the next line cuts to "x".
    const AnsiString file = link.substr(link.rfind('/') == AnsiString::npos ? 0 : link.rfind('/') + 1);
    return file.substr(0, file.size() - 4);  // the target's name: the link's without ".lnk"
  };
  const auto items = FavoritesItems(links, name);
  // A separator, the folders Empty and Work, the two top-level favourites, a separator and the end
  // marker.
  ASSERT_EQ(items.size(), 7u);
  EXPECT_TRUE(items[0].Separator);
  EXPECT_EQ(items[1].Caption, "Empty");
  EXPECT_EQ(items[1].Command, cmFavoritesFolder);
  ASSERT_EQ(items[1].Children.size(), 1u);
  // An empty folder gets one disabled entry, so that its submenu still has something to show.
  EXPECT_EQ(items[1].Children[0].Caption, "(Empty)");
  EXPECT_FALSE(items[1].Children[0].Enabled);
  EXPECT_EQ(items[2].Caption, "Work");
  // Both links under Work meet in a single folder item, although another link stands between them
  // in the input.
  ASSERT_EQ(items[2].Children.size(), 2u);
  EXPECT_EQ(items[2].Children[0].Caption, "Old");  // the folder before the favourite
  EXPECT_EQ(items[2].Children[0].Children[0].Caption, "x");
  // "Work/Old/x.lnk" is the second link, hence index 1 even two levels down.
  EXPECT_EQ(items[2].Children[0].Children[0].ListIndex, 1);
  EXPECT_EQ(items[2].Children[1].Caption, "c");
  EXPECT_EQ(items[3].Caption, "A && B.rtf");  // never an accelerator
  // "A & B.rtf.lnk" sorts ahead of "b.rtf.lnk" but keeps its place in the input, 2.
  EXPECT_EQ(items[3].ListIndex, 2);
  EXPECT_EQ(items[4].Caption, "b.rtf");
  EXPECT_EQ(items[4].ListIndex, 0);  // the first link clicks like the others
  EXPECT_TRUE(items[5].Separator);
  EXPECT_EQ(items[6].Command, cmFavoritesListEnd);
  EXPECT_FALSE(items[6].Visible);
  // Without links the separators and the end marker are left out as well, as in the window and
  // recent document lists.
  EXPECT_TRUE(FavoritesItems({}, name).empty());
}

}  // namespace
