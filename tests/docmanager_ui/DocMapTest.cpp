// The document map on the side panel of a real main window: its lines by level and the levels
// setting, following the caret, collapsing, dragging sideways to promote and demote in
// 22-pixel steps and dragging up and down to move heading blocks, each change one Undo step.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

#include "docmanager/ui/ControlBoard.h"
#include "docmanager/ui/DocMap.h"
#include "document/DocMapItems.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "foundation/SharedManagers.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"
#include "resources/CommandIds.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/QtTestSupport.h"

namespace {

class DocMapTest : public shelluitest::CommandWindowFixture {
 protected:
  DocMapTest() {
    GetMainForm()->resize(900, 700);
    GetMainForm()->show();
    Options()->View.ControlBoard = false;
    Options()->View.ControlBoardTab = 0;
    Options()->View.DocMap_Lvls = 8;
  }
  ~DocMapTest() override {
    Options()->View.ControlBoard = false;
    Options()->View.DocMap_Lvls = 8;
  }

  void Run(TCommandId command) {
    CommandManager().SetTargetDoc(doc);
    CommandManager().Execute(command);
    GetMainForm()->UpdateUI();
  }

  // Paragraphs "n:text": n 1..9 a heading of that level, 0 body text.
  TDocMap* Build(const std::vector<std::string>& pars) {
    std::vector<std::string> texts;
    for (const std::string& p : pars) texts.push_back(p.substr(2));
    TypeParagraphs(texts);
    doc->Styles->Assign(StyleManager()->Default);
    IdentifyBuiltInStyles(*doc->Styles);
    for (std::size_t i = 0; i < pars.size(); ++i) {
      const int level = pars[i][0] - '0';
      TPar& par = *doc->Par(static_cast<std::int32_t>(i));
      par.Format.ParStyle = doc->Styles->IndexOfBuiltIn(level == 0 ? bsNormal : bsHeading1 + level - 1);
      par.Format.OutlineLevel = level == 0 ? 9 : level - 1;
    }
    doc->SetFlag(dsDocMapStale, true);
    if (!board.Shown()) {
      Run(cmControlBoard);
      // The panel's layout gives the map its size.
      shelluitest::RunLoopUntil([&] { return board.DocMap() != nullptr && board.DocMap()->height() > 200; });
    }
    GetMainForm()->UpdateUI();
    return board.DocMap();
  }

  // The visible lines' texts, indented by a blank a level.
  static std::vector<std::string> Lines(TDocMap& map) {
    std::vector<std::string> out;
    for (const std::int32_t i : map.Visible()) {
      const TDocMapItem& item = (*map.Items())[i];
      out.push_back(std::string(static_cast<std::size_t>(item.Level), ' ') + WideToAnsi(item.Text));
    }
    return out;
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (std::int32_t p = 0; p <= doc->StoryEnd(stMain); ++p) {
      AnsiString text;
      TDocRange r;
      MakeRange(p, 0, p, doc->Par(p)->CharCount() - 1, r);
      doc->GetParagraphRangeText(r, text);
      out.push_back(text);
    }
    return out;
  }

  static void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // A press on the line's text, moves by the steps, a release at the end.
  static void Drag(TDocMap& map, int line, const std::vector<QPoint>& steps) {
    QPoint at = map.LineTextRect(line).center();
    Mouse(&map, QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (const QPoint& step : steps) {
      at += step;
      Mouse(&map, QEvent::MouseMove, at, Qt::LeftButton);
    }
    Mouse(&map, QEvent::MouseButtonRelease, at, Qt::NoButton);
  }

  TControlBoard board;
  platform::TScopedService<ISidePanel> boardScope{SidePanelSlot, board};
};

TEST_F(DocMapTest, LinesFollowTheLevelsSettingAndTheCaret) {
  ASSERT_NE(doc, nullptr);
  TDocMap* map = Build({"1:Alpha", "0:body", "2:Beta", "3:Gamma", "0:more", "1:Delta"});
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Lines(*map), (std::vector<std::string>{"Alpha", " Beta", "  Gamma", "Delta"}));
  EXPECT_TRUE(board.DocMapShown());
  EXPECT_EQ(board.DocMapHeadingCount(), 4);
  // DocMap_Lvls 1: Heading 1 and 2 only; the caret in Gamma highlights Beta.
  Run(cmDocmap1And2);
  doc->SetCaret(4, 1, 0, 4);
  GetMainForm()->UpdateUI();
  EXPECT_EQ(Lines(*map), (std::vector<std::string>{"Alpha", " Beta", "Delta"}));
  EXPECT_EQ(map->Items()->Current, 1);
  // Demote is refused for a heading already at the deepest shown level.
  EXPECT_FALSE(map->CanShiftLevels(+1));
  EXPECT_TRUE(map->CanShiftLevels(-1));
  Run(cmDocmapAll);
  GetMainForm()->UpdateUI();
  // Collapsing Alpha while the caret is in Gamma makes Alpha current.
  const QRect alpha = map->LineTextRect(0);
  map->ClickAt(alpha.left() + 2 - 11 + 3, alpha.center().y(), false);
  EXPECT_EQ(Lines(*map), (std::vector<std::string>{"Alpha", "Delta"}));
  GetMainForm()->UpdateUI();
  EXPECT_EQ(map->Items()->Current, 0);
  EXPECT_EQ(WideToAnsi(map->MapText()), "Alpha\r\nDelta");
  Run(cmDocmapExpandAll);
  EXPECT_EQ(WideToAnsi(map->MapText()), "Alpha\r\n\tBeta\r\n\t\tGamma\r\nDelta");
  // A click puts the caret at the start of the heading.
  map->ClickAt(map->LineTextRect(3).center().x(), map->LineTextRect(3).center().y(), false);
  EXPECT_EQ(doc->Caret.Par, 5);
  EXPECT_EQ(doc->Caret.Offset, 0);
}

TEST_F(DocMapTest, WithoutHeadingsTheMapSaysSoAndLongTextsAreCut) {
  ASSERT_NE(doc, nullptr);
  TDocMap* map = Build({"0:just text"});
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->Visible().empty());
  EXPECT_EQ(WideToAnsi(map->MapText()), "<No heading in document>");
  Build({"1:" + std::string(200, 'x'), "1:"});
  ASSERT_EQ(map->Visible().size(), 2u);
  EXPECT_EQ((*map->Items())[0].Text.size(), 128u);
  EXPECT_EQ(WideToAnsi((*map->Items())[1].Text), "_textless heading_");
}

TEST_F(DocMapTest, SidewaysDragPromotesAndDemotesIn22PixelSteps) {
  ASSERT_NE(doc, nullptr);
  struct TCase {
    int Dx;
    int Builtin;  // the style Beta gets
    const char* Hint;
  };
  for (const TCase& c : {TCase{30, bsHeading1 + 2, "Level 3"}, TCase{44, bsHeading1 + 3, "Level 4"},
                         TCase{-30, bsHeading1, "Level 1"}, TCase{5, bsHeading1 + 1, ""}}) {
    TDocMap* map = Build({"1:Alpha", "2:Beta", "0:body"});
    ASSERT_NE(map, nullptr);
    const QPoint start = map->LineTextRect(1).center();
    Mouse(map, QEvent::MouseButtonPress, start, Qt::LeftButton);
    Mouse(map, QEvent::MouseMove, start + QPoint(c.Dx / 2, 0), Qt::LeftButton);
    Mouse(map, QEvent::MouseMove, start + QPoint(c.Dx, 0), Qt::LeftButton);
    EXPECT_EQ(map->DragHint().toStdString(), c.Hint) << c.Dx;
    Mouse(map, QEvent::MouseButtonRelease, start + QPoint(c.Dx, 0), Qt::NoButton);
    EXPECT_TRUE(map->DragHint().isEmpty());
    EXPECT_EQ((*doc->Styles)[doc->Par(1)->Format.ParStyle].BuiltInIndex, c.Builtin) << c.Dx;
    if (c.Builtin != bsHeading1 + 1) {
      doc->Undo(true);
      EXPECT_EQ((*doc->Styles)[doc->Par(1)->Format.ParStyle].BuiltInIndex, bsHeading1 + 1) << c.Dx;
    }
  }
  // The pointer cannot take a heading beyond the deepest shown level: far right is level 9.
  TDocMap* map = Build({"1:Alpha", "2:Beta"});
  Drag(*map, 1, {{10, 0}, {400, 0}});
  EXPECT_EQ((*doc->Styles)[doc->Par(1)->Format.ParStyle].BuiltInIndex, bsHeading1 + 8);
}

TEST_F(DocMapTest, VerticalDragMovesTheHeadingWithItsBodyAndOneUndoPutsItBack) {
  ASSERT_NE(doc, nullptr);
  const std::vector<std::string> before{"Alpha", "a", "Beta", "b1", "b2", "Delta", "d"};
  TDocMap* map = Build({"1:Alpha", "0:a", "2:Beta", "0:b1", "0:b2", "1:Delta", "0:d"});
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(Texts(), before);
  // Onto its own line or the next one (the end of its own body): nothing changes.
  const std::int32_t undo = doc->UndoIndex;
  Drag(*map, 1, {{0, 3}, {0, 6}, {0, map->ItemHeight() / 2}});
  EXPECT_EQ(Texts(), before);
  EXPECT_EQ(doc->UndoIndex, undo);
  // Below the last line: after Delta's body.
  Drag(*map, 1, {{0, 6}, {0, 3 * map->ItemHeight()}});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Alpha", "a", "Delta", "d", "Beta", "b1", "b2"}));
  EXPECT_EQ(doc->Caret.Par, 4);
  GetMainForm()->UpdateUI();
  EXPECT_EQ(Lines(*map), (std::vector<std::string>{"Alpha", "Delta", " Beta"}));
  doc->Undo(true);
  EXPECT_EQ(Texts(), before);
  // Up in front of Alpha.
  GetMainForm()->UpdateUI();
  Drag(*map, 2, {{0, -6}, {0, -2 * map->ItemHeight() - 2}});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Delta", "d", "Alpha", "a", "Beta", "b1", "b2"}));
}

TEST_F(DocMapTest, CommandsConvertDeleteAndSelectHeadings) {
  ASSERT_NE(doc, nullptr);
  TDocMap* map = Build({"1:Alpha", "0:a", "1:Beta", "0:b"});
  ASSERT_NE(map, nullptr);
  map->ClickAt(map->LineTextRect(1).center().x(), map->LineTextRect(1).center().y(), false);
  Run(cmSelectHeadingWithBody);
  ASSERT_EQ(doc->Selection.Count(), 1);
  EXPECT_EQ(doc->Selection.First().Start.Par, 2);
  Run(cmConvertHeadingToBodyText);
  EXPECT_EQ(doc->Par(2)->Format.OutlineLevel, 9);
  GetMainForm()->UpdateUI();
  EXPECT_EQ(Lines(*map), (std::vector<std::string>{"Alpha"}));
  doc->Undo(true);
  GetMainForm()->UpdateUI();
  ASSERT_EQ(map->Visible().size(), 2u);
  map->ClickAt(map->LineTextRect(0).center().x(), map->LineTextRect(0).center().y(), false);
  Run(cmDeleteHeadingWithBody);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Beta", "b"}));
}

}  // namespace
