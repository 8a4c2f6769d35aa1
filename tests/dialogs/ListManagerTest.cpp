// The Lists page on real widgets: the distinct lists in order of first use with their direct
// and through-style marks, the show modes, one column on a narrow page and three at 420
// pixels, the highlight following the selection, selecting a list's paragraphs, and the
// page's picture.
#include "dialogs/ListManager.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <memory>
#include <string>

#include "document/Document.h"
#include "document/InsertStream.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/document/EditingTestSupport.h"

namespace {

class ListManagerTest : public dialogstest::DialogFixture {
 protected:
  ListManagerTest() {
    Options()->View.LstMan_ShowLists = 3;
    doc = editingtest::NewDoc({"first", "bullet", "second", "outline", "plain"});
    Numbered = AddKind(true, nfDecimal);
    Bulleted = AddKind(true, nfBullet);
    Outline = AddKind(false, nfDecimal);
    StyleOnly = AddKind(true, nfLowerRoman);
    UseList(0, Numbered);
    UseList(1, Bulleted);
    UseList(2, Numbered);
    // Paragraph 3 takes the outline list through its style; a second style has a list that no
    // paragraph uses.
    doc->Styles = MakeOwned(new TStyleList(doc.get()));
    for (const char* name : {"Normal", "Outline", "Roman"}) doc->Styles->AddNew().Name = name;
    (*doc->Styles)[1].ParFormat.List = Outline;
    (*doc->Styles)[2].ParFormat.List = StyleOnly;
    doc->Par(3)->Format.ParStyle = 1;
    UseList(3, Outline);
  }

  std::int32_t AddKind(bool simple, std::int32_t format) {
    TOwnedPtr<TAutoList> list = NewAutoList();
    list->Simple = simple;
    for (TListLevel& level : list->Levels) {
      level.NumberFormat = format;
      level.Text = format == nfBullet ? WideString(1, u'\x2022') : WideString{0, u'.'};
    }
    return AddList(*doc, std::move(list));
  }
  void UseList(std::int32_t par, std::int32_t list) {
    doc->Par(par)->Format.List = list;
    doc->Par(par)->Format.ListLevel = 0;
  }
  void Fill(TListManager& manager) {
    TSidePanelRefresh refresh;
    refresh.Doc = doc.get();
    refresh.ListsChanged = true;
    manager.RefreshPage(refresh);
    EXPECT_FALSE(refresh.ListsChanged);
  }
  TAutoList* L(std::int32_t handle) const { return ResolveList(*doc, handle); }

  TEditingBodiesScope bodies;
  std::unique_ptr<TDoc> doc;
  std::int32_t Numbered = 0, Bulleted = 0, Outline = 0, StyleOnly = 0;
};

TEST_F(ListManagerTest, TheDistinctListsInOrderOfFirstUseWithTheirMarks) {
  const std::vector<TShownList> all = CollectShownLists(*doc, 3);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].List, L(Numbered));
  EXPECT_EQ(all[1].List, L(Bulleted));
  EXPECT_EQ(all[2].List, L(Outline));
  EXPECT_EQ(all[3].List, L(StyleOnly));
  EXPECT_TRUE(all[0].UsedDirectly);
  EXPECT_FALSE(all[0].UsedThroughStyle);
  EXPECT_TRUE(all[2].UsedThroughStyle);
  EXPECT_FALSE(all[2].UsedDirectly);
  EXPECT_EQ(all[2].Style, 1);
  EXPECT_FALSE(all[3].UsedDirectly || all[3].UsedThroughStyle);
  struct Case {
    int mode;
    std::vector<std::int32_t> lists;
  } cases[] = {{0, {Bulleted}}, {1, {Numbered, StyleOnly}}, {2, {Outline}}};
  for (const Case& c : cases) {
    const std::vector<TShownList> shown = CollectShownLists(*doc, c.mode);
    ASSERT_EQ(shown.size(), c.lists.size()) << c.mode;
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].List, L(c.lists[i])) << c.mode;
  }
}

TEST_F(ListManagerTest, TheHighlightFollowsTheSelectionAndTheShowModeFiltersTheLists) {
  TListManager manager;
  manager.resize(250, 400);
  manager.show();
  editingtest::Caret(*doc, 1, 2);
  Fill(manager);
  ASSERT_EQ(manager.ListBox()->count(), 4);
  EXPECT_EQ(manager.HighlightedList(), 1);
  EXPECT_EQ(manager.HighlightedListObject(), L(Bulleted));

  // Choosing another list is remembered by the document over the selection.
  manager.ListBox()->setCurrentRow(2);
  EXPECT_EQ(doc->PanelList, L(Outline));
  Fill(manager);
  EXPECT_EQ(manager.HighlightedList(), 2);

  manager.ShowBox()->setCurrentIndex(1);
  EXPECT_EQ(Options()->View.LstMan_ShowLists, 1);
  ASSERT_EQ(manager.ShownLists().size(), 2u);
  EXPECT_EQ(manager.HighlightedList(), -1);

  // No list of the kind: one greyed entry.
  for (std::int32_t p = 0; p < 4; ++p) doc->Par(p)->Format.List = 0;
  (*doc->Styles)[1].ParFormat.List = 0;
  (*doc->Styles)[2].ParFormat.List = 0;
  Fill(manager);
  EXPECT_TRUE(manager.ShownLists().empty());
  EXPECT_EQ(manager.ListBox()->count(), 1);
  EXPECT_FALSE(manager.ListBox()->isEnabled());
}

TEST_F(ListManagerTest, OneColumnBelow280PixelsThreeAt420AndAlwaysARow) {
  TListManager manager;
  manager.show();
  struct Case {
    int width, height;
    int columns;
  } cases[] = {{250, 400, 1}, {279, 400, 1}, {420, 400, 3}, {700, 400, 5}, {420, 90, 3}, {200, 60, 1}};
  for (const Case& c : cases) {
    manager.resize(c.width, c.height);
    Fill(manager);
    EXPECT_EQ(manager.ColumnCount(), c.columns) << c.width;
    EXPECT_GT(manager.ItemHeight(), 0) << c.width << " x " << c.height;
    EXPECT_LE(manager.ListBox()->geometry().bottom(), c.height + manager.ListBox()->height()) << c.width;
  }
}

TEST_F(ListManagerTest, SelectingAListSelectsItsParagraphsOrSaysItHasNone) {
  SelectListParagraphs(*doc, *L(Numbered));
  ASSERT_EQ(doc->Selection.Count(), 2);
  EXPECT_EQ(doc->Selection.First().Start.Par, 0);
  EXPECT_EQ(doc->Selection.Last().Start.Par, 2);
  EXPECT_EQ(doc->Selection.Last().End.Offset, ParCharCount(*doc, 2));
  EXPECT_EQ(doc->Caret.Par, 0);
  EXPECT_TRUE(presenter.Texts.empty());

  doc->ClearSelection(0);
  SelectListParagraphs(*doc, *L(StyleOnly));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], ListWithoutParagraphsMessage);
}

TEST_F(ListManagerTest, ThePageLooksAsReviewed) {
  TListManager manager;
  manager.resize(420, 300);
  manager.show();
  editingtest::Caret(*doc, 0, 0);
  Fill(manager);
  testsupport::ExpectLooksLike(manager.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/lists-page.png"));
}

}  // namespace
