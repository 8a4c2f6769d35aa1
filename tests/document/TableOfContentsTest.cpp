// Tables of contents (opcodes 37 and 38) and outline levels.
#include "document/TableOfContents.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/Dispatcher.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/Operation.h"
#include "foundation/Options.h"
#include "foundation/SharedManagers.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using namespace editingtest;

struct TPara {
  int BuiltIn;  // bsNormal, bsHeading1 + n, or -1 with Style a user style's name
  std::string Text;
};

// Fixture that plugs in the field and table of contents bodies and records message boxes. Member
// order matters: boxes is declared before presenter_, so it exists when the scope installs it and
// outlives that scope on the way down.
class TocTest : public EditingTest {
 protected:
  TocTest() : presenter_(platform::MessageDialogPresenterSlot, boxes) {}

  // The style sheet is filled from the defaults and its built-in styles are identified before the
  // loop, since SetStyle finds styles by their built-in number.
  std::unique_ptr<TDoc> Build(const std::vector<TPara>& pars) {
    std::vector<std::string> texts;
    for (const TPara& p : pars) texts.push_back(p.Text);
    auto doc = NewDocWithSpecials(texts);
    doc->Styles->Assign(StyleManager()->Default);
    IdentifyBuiltInStyles(*doc->Styles);
    for (std::size_t i = 0; i < pars.size(); ++i) SetStyle(*doc, static_cast<std::int32_t>(i), pars[i].BuiltIn);
    Caret(*doc, 0, 0);
    return doc;
  }

  // Writes the format straight into the paragraph, outside an operation, so preparing a document
  // leaves nothing to undo. The outline level is copied along with the style index because a
  // paragraph holds a level of its own.
  static void SetStyle(TDoc& doc, std::int32_t par, int builtIn) {
    const std::int32_t s = doc.Styles->IndexOfBuiltIn(builtIn);
    ASSERT_GE(s, 0);
    doc.Par(par)->Format.ParStyle = s;
    doc.Par(par)->Format.OutlineLevel = (*doc.Styles)[s].ParFormat.OutlineLevel;
  }

  // Returns by how many paragraphs the document grew: the title if shown, one per entry and the
  // empty paragraph that closes the table. On an update the old table is already in the first
  // count, so the result is new size less old.
  static std::int32_t Generate(TDoc& doc, TGenerateTOC_Options options = {}) {
    TInsertTableOfContentsParams params;
    params.Options = &options;
    const std::int32_t before = doc.ParCount();
    doc.ExecuteOperation(ocInsertTableOfContents, &params);
    return doc.ParCount() - before;
  }

  // The paragraphs' text with every mark shown as "<name" (start) and ">" (end); field names
  // are their instructions' first words and arguments.
  static std::vector<std::string> Marked(TDoc& doc) {
    std::vector<std::string> out;
    for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
      TPar& par = *doc.Par(p);
      par.NormalizeTags();
      std::string text;
      for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
        if (c.IsText()) {
          text.append(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength()));
        } else if (c.IsExtentTag()) {
          // A start tag carries a handle, not the field itself. One that resolves to nothing would
          // show as "<?|"; a "?" after the bar is ordinary text, such as the result of a page
          // reference.
          const TField* f = doc.FieldHandles.Resolve(c.Value());
          text += c.Code() == tcExtentStart ? "<" + (f != nullptr ? f->Instruction : AnsiString("?")) + "|" : ">";
        } else if (c.IsCharacterTag() && c.Value() == pcTab) {
          text += "\\t";
        } else if (c.IsCharacterTag() && c.Value() != pcParEnd) {
          text += "#";
        }
      }
      out.push_back(text);
    }
    return out;
  }

  static std::string StyleName(TDoc& doc, std::int32_t par) {
    return (*doc.Styles)[doc.Par(par)->Format.ParStyle].Name;
  }

  testsupport::TRecordingPresenter boxes;
  platform::TScopedService<platform::IMessageDialogPresenter> presenter_;
  TFieldBodiesScope fieldBodies_;
  TFieldServicesScope fieldServices_;
  TTableOfContentsBodiesScope tocBodies_;
};

TEST_F(TocTest, EntriesLinkToHeadingBookmarksWithPageReferencesAtARightTab) {
  // Default options list levels 1 to 3, so "Too deep" at level 4 and the heading without text get
  // no entry. That leaves the title, three entries and the closing empty paragraph: 5 new
  // paragraphs.
  auto doc = Build({{bsNormal, "Intro text"},
                    {bsHeading1, "Introduction"},
                    {bsNormal, "body"},
                    {bsHeading1 + 1, "Details"},
                    {bsHeading1 + 2, "Deep"},
                    {bsHeading1 + 3, "Too deep"},
                    {bsHeading1, ""}});
  const auto before = Snapshot(*doc);
  EXPECT_EQ(Generate(*doc), 5);
  // The table's bookmark and the TOC field open in the title paragraph and close in the last
  // entry, hence four ">" after Deep: page reference, link, TOC and bookmark. Headings that got an
  // entry also gain a bookmark around their text.
  const std::vector<std::string> expected{
      "<_Table_Of_Contents|<TOC \\h \\o \"1-3\" \\r2 \\e \"Table Of Contents\"|Table Of Contents",
      "<HYPERLINK \\l \"Introduction\"|Introduction\\t<PAGEREF Introduction|?>>",
      "<HYPERLINK \\l \"Details\"|Details\\t<PAGEREF Details|?>>",
      "<HYPERLINK \\l \"Deep\"|Deep\\t<PAGEREF Deep|?>>>>",
      "",
      "Intro text",
      "<Introduction|Introduction>",
      "body",
      "<Details|Details>",
      "<Deep|Deep>",
      "Too deep",
      ""};
  EXPECT_EQ(Marked(*doc), expected);
  EXPECT_EQ(StyleName(*doc, 0), "TOC Title");
  EXPECT_EQ(StyleName(*doc, 1), "TOC 1");
  EXPECT_EQ(StyleName(*doc, 2), "TOC 2");
  EXPECT_EQ(StyleName(*doc, 3), "TOC 3");
  EXPECT_EQ(StyleName(*doc, 4), "Normal");
  // The page numbers stand at a right tab with dots at the text width (12240 - 2 x 1800).
  for (std::int32_t p = 0; p <= 3; ++p) {
    const TTabTable* table = TabManager()->Table(doc->Par(p)->Format.TabTable);
    ASSERT_NE(table, nullptr) << p;
    EXPECT_EQ(table->Tabs, (std::vector<TTabStop>{MakeTabStop(8640, tkRight, 1)})) << p;
  }
  // The caret lands in the last entry, not in the empty paragraph after it.
  EXPECT_EQ(doc->Caret.Par, 3);
  // One step undoes it all.
  doc->Undo(false);
  EXPECT_EQ(Snapshot(*doc), before);
}

// Page numbers without right alignment follow the heading after a blank, which the \p switch
// records. Without page numbers the \n switch appears and right alignment has no effect: there is
// neither a tab nor a page reference, so one ">" fewer ends the paragraph.
TEST_F(TocTest, TheSwitchesOfTheOptionsShapeTheEntries) {
  struct TCase {
    bool PageNum, RightAlign, ShowTitle;
    const char* Instruction;
    const char* Entry;
  };
  for (const TCase& c : {TCase{true, false, false, "TOC \\h \\o \"1-3\" \\p \" \"",
                               "<HYPERLINK \\l \"_A_B\"|A B <PAGEREF _A_B|?>>>>"},
                         TCase{false, true, false, "TOC \\h \\o \"1-3\" \\n", "<HYPERLINK \\l \"_A_B\"|A B>>>"}}) {
    // A tab inside the heading becomes a blank, one at its start goes (the heading's new
    // bookmark skips only breaks, so its name keeps the tab as "_").
    auto doc = Build({{bsHeading1, "\tA\tB"}});
    TGenerateTOC_Options options;
    options.PageNum = c.PageNum;
    options.RightAlign = c.RightAlign;
    options.ShowTitle = c.ShowTitle;
    EXPECT_EQ(Generate(*doc, options), 2);
    const std::vector<std::string> marked = Marked(*doc);
    EXPECT_EQ(marked[0], std::string("<_Table_Of_Contents|<") + c.Instruction + "|" + c.Entry) << c.Instruction;
  }
}

// A table lists the headings from the caret onward, so the first one, put before "x", misses
// Alpha. The second goes in above it and still takes the suffix _2: names follow the order of
// insertion, not the position in the document.
TEST_F(TocTest, ASecondTableIsNamedWithTwoAndEndsAtTheTableBelow) {
  auto doc = Build({{bsHeading1, "Alpha"}, {bsNormal, "x"}, {bsHeading1, "Beta"}});
  Caret(*doc, 1, 0);
  TGenerateTOC_Options options;
  options.ShowTitle = false;
  EXPECT_EQ(Generate(*doc, options), 2);  // Beta's entry and the empty paragraph
  Caret(*doc, 0, 0);
  EXPECT_EQ(Generate(*doc, options), 2);  // Alpha only: the scan stops at the table below
  const std::vector<std::string> marked = Marked(*doc);
  // Seven paragraphs: Alpha's entry, an empty one, Alpha, Beta's entry, an empty one, x and Beta.
  // The older table therefore starts at index 3.
  ASSERT_EQ(marked.size(), 7u);
  EXPECT_EQ(marked[0], "<_Table_Of_Contents_2|<TOC \\h \\o \"1-3\" \\r2|<HYPERLINK \\l \"Alpha\"|Alpha\\t<PAGEREF Alpha|?>>>>");
  EXPECT_EQ(marked[3], "<_Table_Of_Contents|<TOC \\h \\o \"1-3\" \\r2|<HYPERLINK \\l \"Beta\"|Beta\\t<PAGEREF Beta|?>>>>");
}

// An update takes levels, leader and title from the existing table and ignores those in the new
// options. The instruction shows the leader as one more than its value: the default 1 gives \r2 in
// the other tests, and 2 gives \r3 here.
TEST_F(TocTest, UpdatingKeepsTheOldSwitchesLeaderAndHandMadeStyleChanges) {
  auto doc = Build({{bsHeading1, "One"}, {bsHeading1 + 1, "Two"}, {bsHeading1 + 2, "Three"}});
  TGenerateTOC_Options made;
  made.Levels = 2;
  made.TabLeader = 2;
  made.ShowTitle = false;
  Generate(*doc, made);
  // Two entries, the empty paragraph and three headings. "Three" lies beyond the two levels and
  // sits at index 5, where it is replaced by a second level-2 heading below.
  ASSERT_EQ(doc->ParCount(), 6);
  // The user indents the first entry by hand and adds a heading below.
  TFormatParagraphsParams indent;
  ClearParFormat(indent.Format);
  indent.Format.SpaceAfter = 321;
  Caret(*doc, 0, 1);
  doc->ExecuteOperation(ocFormatParagraphs, &indent);
  doc->Par(5)->SetContent(ContentOf("Two again"));
  SetStyle(*doc, 5, bsHeading1 + 1);

  // Updating with other program options, the caret inside the table.
  TGenerateTOC_Options update;
  update.UpdateExisting = 1;
  Caret(*doc, 1, 2);
  Generate(*doc, update);
  const std::vector<std::string> marked = Marked(*doc);
  ASSERT_EQ(marked.size(), 7u) << ::testing::PrintToString(marked);
  EXPECT_EQ(marked[0], "<_Table_Of_Contents|<TOC \\h \\o \"1-2\" \\r3|<HYPERLINK \\l \"One\"|One\\t<PAGEREF One|?>>");
  EXPECT_EQ(marked[2], "<HYPERLINK \\l \"Two_again\"|Two again\\t<PAGEREF Two_again|?>>>>");
  EXPECT_EQ(marked[3], "");
  EXPECT_EQ(marked[4], "<One|One>");
  const TTabTable* table = TabManager()->Table(doc->Par(0)->Format.TabTable);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(TabLeader(table->Tabs.front()), 2);
  const std::int32_t toc1 = doc->Styles->IndexOfBuiltIn(bsToc1);
  // The change made by hand to one entry has moved into the TOC 1 style itself, and the rebuilt
  // paragraph shows it as well.
  EXPECT_EQ((*doc->Styles)[toc1].ParFormat.SpaceAfter, 321);
  EXPECT_EQ(doc->Par(0)->Format.SpaceAfter, 321);
}

TEST_F(TocTest, HeadingsKeepTheirBookmarkOrGetAFreeName) {
  // "Intro" has a bookmark of its own; the two "Same" headings need distinct names, and a
  // bookmark "same" elsewhere (names compare without case) is taken too.
  auto doc = Build({{bsNormal, "x"}, {bsHeading1, "Intro"}, {bsHeading1, "Same"}, {bsHeading1, "Same"}});
  // The bookmarks are inserted inside an operation opened by hand: begin, change, end, then
  // commit, which takes ownership of the operation.
  auto op = std::make_unique<TOperation>(*doc, 0);
  doc->BeginOperation(op.get());
  doc->Selection.SetSingleRange(1, 0, 1, 5);
  InsertBookmark(*doc, "Mine");
  doc->Selection.SetSingleRange(0, 0, 0, 1);
  InsertBookmark(*doc, "same");
  doc->EndOperation();
  doc->CommitOperation(std::move(op));
  Caret(*doc, 1, 0);
  TGenerateTOC_Options options;
  options.ShowTitle = false;
  options.PageNum = false;
  Generate(*doc, options);
  const std::vector<std::string> marked = Marked(*doc);
  EXPECT_EQ(marked[0], "<same|x>");
  EXPECT_NE(marked[1].find("HYPERLINK \\l \"Mine\"|Intro"), std::string::npos) << marked[1];
  // "Same" collides with "same", so numbering starts at _1 for the first heading and goes on to _2
  // for the second.
  EXPECT_EQ(marked[2], "<HYPERLINK \\l \"Same_1\"|Same>");
  EXPECT_EQ(marked[3], "<HYPERLINK \\l \"Same_2\"|Same>>>");
  // One mark alone: the heading's own bookmark served as the link target and no second one was
  // added.
  EXPECT_EQ(marked[5], "<Mine|Intro>");
}

// A heading without text counts as no heading, so the scan comes up empty here.
TEST_F(TocTest, WithoutHeadingsNothingChangesAndTheMessageIsShown) {
  auto doc = Build({{bsNormal, "text"}, {bsHeading1, ""}});
  const auto before = Snapshot(*doc);
  EXPECT_EQ(Generate(*doc), 0);
  EXPECT_EQ(Snapshot(*doc), before);
  EXPECT_FALSE(doc->CanUndo());
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_NE(boxes.Texts[0].find("found no paragraph associated with \"Heading\" styles"), std::string::npos);
}

TEST_F(TocTest, LevelsOutsideTheirRangeAreClamped) {
  for (const auto& [levels, entries] : {std::pair{0, 1}, std::pair{10, 3}}) {
    auto doc = Build({{bsHeading1, "A"}, {bsHeading1 + 1, "B"}, {bsHeading1 + 8, "I"}});
    TGenerateTOC_Options options;
    options.ShowTitle = false;
    options.Levels = levels;
    EXPECT_EQ(Generate(*doc, options), entries + 1) << levels;
  }
}

TEST_F(TocTest, RemovingKeepsTheTextAndOffersTheBookmarks) {
  auto doc = Build({{bsHeading1, "One"}, {bsHeading1, "Two"}});
  TGenerateTOC_Options options;
  Generate(*doc, options);
  Caret(*doc, 1, 1);
  TField* toc = TableOfContentsServices().PointedTableOfContents(*doc);
  ASSERT_NE(toc, nullptr);
  // The table's own bookmark comes first, then the link targets in entry order. The extra
  // parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(TableOfContentsBookmarks(*doc, *toc), (std::vector<AnsiString>{"_Table_Of_Contents", "One", "Two"}));
  // The answer has to be set before the operation runs, as the question comes up during it. Yes
  // removes the offered bookmarks too, which is why the heading at index 4 ends up as bare text.
  boxes.Answer = mrYes;
  doc->ExecuteOperation(ocRemoveTableOfContents, nullptr);
  const std::vector<std::string> marked = Marked(*doc);
  EXPECT_EQ(marked[0], "Table Of Contents");
  EXPECT_EQ(marked[1], "One\\t?");
  EXPECT_EQ(marked[4], "One");
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_NE(boxes.Texts[0].find("removing a Table of Contents"), std::string::npos);
  // The removal and the bookmarks go in one undo step.
  doc->Undo(false);
  EXPECT_EQ(Marked(*doc)[4], "<One|One>");
  EXPECT_NE(Marked(*doc)[1].find("PAGEREF One"), std::string::npos);
}

// Levels count from 0: level 0 is Heading 1, level 5 is Heading 6, and 9 is body text. Where the
// style has a sibling for the new level the paragraph changes style; otherwise it keeps its style
// and stores the level itself.
TEST_F(TocTest, OutlineLevels) {
  auto doc = Build({{bsHeading1 + 1, "h2"}, {bsHeading1, "h1"}, {bsNormal, "body"}, {bsNormal, "mine"}, {bsNormal, "mine2"}});
  // User styles My Head 1 (level 0) and My Head 3 (level 2); Other 1 (level 0) has no sibling.
  auto add = [&](const char* name, std::int32_t level) {
    TStyle& s = doc->Styles->AddNew();
    s.Name = name;
    s.BasedOn = 0;
    s.ParFormat.OutlineLevel = level;
    return doc->Styles->Count() - 1;
  };
  const std::int32_t head1 = add("My Head 1", 0);
  const std::int32_t head3 = add("My Head 3", 2);
  const std::int32_t other1 = add("Other 1", 0);
  doc->Par(3)->Format.ParStyle = head1;
  doc->Par(3)->Format.OutlineLevel = 0;
  doc->Par(4)->Format.ParStyle = other1;
  doc->Par(4)->Format.OutlineLevel = 0;
  auto run = [&](std::int32_t par, std::int32_t level) {
    auto op = std::make_unique<TOperation>(*doc, 5);
    doc->BeginOperation(op.get());
    SetOutlineLevel(*doc, par, par, level);
    doc->EndOperation();
    doc->CommitOperation(std::move(op));
  };
  run(0, 0);
  EXPECT_EQ(StyleName(*doc, 0), "Heading 1");
  run(1, 9);
  EXPECT_EQ(StyleName(*doc, 1), "Normal");
  EXPECT_EQ(OutlineLevelOf(*doc, *doc->Par(1)), 9);
  run(2, 3);
  EXPECT_EQ(StyleName(*doc, 2), "Normal");
  EXPECT_EQ(OutlineLevelOf(*doc, *doc->Par(2)), 3);
  // "My Head 1" at level 0 leads to "My Head 3" at level 2: the number in the name is the level
  // plus one.
  run(3, 2);
  EXPECT_EQ(doc->Par(3)->Format.ParStyle, head3);
  // There is no "Other 3", so the style stays and the paragraph itself holds level 2.
  run(4, 2);
  EXPECT_EQ(doc->Par(4)->Format.ParStyle, other1);
  EXPECT_EQ(OutlineLevelOf(*doc, *doc->Par(4)), 2);
  // A heading level missing from the document is brought in.
  doc->Styles->Delete(doc->Styles->IndexOfBuiltIn(bsHeading1 + 5));
  run(0, 5);
  EXPECT_EQ(StyleName(*doc, 0), "Heading 6");
}

}  // namespace
