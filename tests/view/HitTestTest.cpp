// Hit testing of window points over documents paginated on the fake fonts: the page gap,
// margins, header and footer zones, character boundaries and their ties, the selection bar
// thresholds, columns, the note separator, drags kept in their story, objects and handles,
// draft view, white space hidden, pagination on demand, and random points in every mode.
#include <random>

#include "document/Pictures.h"
#include "foundation/Options.h"
#include "tests/view/HitTestSupport.h"

namespace {

using namespace viewtest;
using HitTestTest = HitFixture;

// Fifteen short paragraphs at ten lines a page leave paragraphs 0 to 9 on the first page, so
// paragraph 9 is the line a point in the bottom margin has to reach.
TEST_F(HitTestTest, PointsOfAPlainPageAgainstAreaPositionAndFlags) {
  LinesPerPage(10);
  for (int i = 0; i < 15; ++i) Par("alpha beta gamma " + std::to_string(i));
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 2);
  view::TLine& l0 = First(*doc.Par(0));
  view::TLine& l3 = First(*doc.Par(3));
  view::TLine& l9 = First(*doc.Par(9));
  const TPageSetup& s = FirstSetup();
  // One pixel past edge 2 is closer to edge 2 than to edge 3, so the expected offset is 2.
  const std::int32_t mid = Edge(l3, 2) + 1;  // inside "p" of alpha
  // This is the right end of the line's last character. A point beyond it is expected at CharCount
  // - 1, in front of that character, because an offset after the paragraph's last character is out
  // of range.
  const std::int32_t lastEdge = Edge(l3, l3.CharCount);
  struct Case {
    const char* name;
    TPoint at;
    std::uint8_t area;
    std::int32_t page;
    std::int32_t par;
    std::int32_t offset;
    bool gap;
    bool withinX;
  };
  // The second page starts 10 pixels below the end of the first. At y = -3 and y = 0 the point
  // counts as the gap strip, but at y = -8, only 2 pixels under the first page, it does not. Above
  // the first page y = -9 is still strip.
  const Case cases[] = {
      {"strip above the second page", OnPage(1, 100, -3), view::haNone, -1, 0, 0, true, false},
      {"the second page's top edge", OnPage(1, 100, 0), view::haNone, -1, 0, 0, true, false},
      {"first page: the strip is 10 pixels", OnPage(0, 100, -9), view::haNone, -1, 0, 0, true, false},
      {"between pages, above the strip", OnPage(1, 100, -8), view::haNone, -1, 0, 0, false, false},
      {"left of every page", TPoint{5, 200}, view::haNone, -1, 0, 0, false, false},
      {"top margin goes to the first line", OnPage(0, 200, 20), view::haTopMargin, 0, 0, 3, false, true},
      {"inside a character: nearer boundary", OnLine(l3, mid, 2), view::haText, 0, 3, 2, false, true},
      {"beyond the line end", OnLine(l3, lastEdge + 40, 2), view::haBeyondLineEnd, 0, 3, l3.CharCount - 1, false, false},
      {"8 pixels left stays text", OnLine(l3, Edge(l3, 0) - 8, 2), view::haText, 0, 3, 0, false, false},
      {"11 pixels left is the selection bar", OnLine(l3, Edge(l3, 0) - 11, 2), view::haLeftOfLine, 0, 3, 0, false, false},
      {"below the body text", OnPage(0, 200, s.ZoomedPageHeight - 20), view::haBottomMargin, 0, 9, 3, false, true},
  };
  for (const Case& c : cases) {
    const view::TDocHitInfo hit = Hit(c.at);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hit.Area, c.area);
    EXPECT_EQ(hit.OnPageGap, c.gap);
    EXPECT_EQ(hit.Pos.Page, c.page);
    // Page -1 means that no page was hit, so the paragraph, offset and withinX columns of such a
    // row are only filler.
    if (c.page < 0) continue;
    EXPECT_EQ(hit.Pos.Par, c.par);
    // In the margin rows the offset and withinX columns are not compared. The two hits after the
    // loop check margin offsets instead, with x placed exactly on a character edge.
    if (c.area != view::haTopMargin && c.area != view::haBottomMargin) {
      EXPECT_EQ(hit.Pos.Offset, c.offset);
      EXPECT_EQ(hit.WithinLineX, c.withinX);
    }
  }
  (void)l0;
  (void)l9;
  // The top margin hits the first line at its first character edge and is not within it.
  const view::TDocHitInfo top = Hit(OnPage(0, s.ZoomedMarginLeft + Edge(l0, 1), 5));
  EXPECT_EQ(top.Pos.Offset, 1);
  EXPECT_FALSE(top.WithinLineY);
  const view::TDocHitInfo bottom = Hit(OnPage(0, s.ZoomedMarginLeft + Edge(l9, 2), s.ZoomedPageHeight - 5));
  EXPECT_EQ(bottom.Pos.Offset, 2);
  // This compares addresses, so the test also relies on hit testing leaving the lines that are
  // already laid out where they are.
  EXPECT_EQ(bottom.Line, &l9);
}

TEST_F(HitTestTest, HalfwayBetweenEdgesTheRightBoundaryWinsAndPrevCharSeesSpaces) {
  LinesPerPage(10);
  Par("ab cd wide text");
  Paginate();
  view::TLine& l = First(*doc.Par(0));
  // A pair of edges with a whole-pixel middle.
  std::int32_t i = 0;
  while (i + 1 < l.CharCount && ((Edge(l, i) + Edge(l, i + 1)) % 2 != 0 || Edge(l, i + 1) - Edge(l, i) < 2)) ++i;
  // The search stops at the line's last character when no pair of edges fits, so this fails
  // instead of letting the checks run on an unsuitable pair.
  ASSERT_LT(i + 1, l.CharCount);
  // With edges at 16 and 24 the middle is 20: x = 20 gives the right boundary and x = 19 the left
  // one.
  const std::int32_t half = (Edge(l, i) + Edge(l, i + 1)) / 2;
  EXPECT_EQ(Hit(OnLine(l, half, 1)).Pos.Offset, i + 1);
  EXPECT_EQ(Hit(OnLine(l, half - 1, 1)).Pos.Offset, i);
  // Pos is the nearest boundary and CharPos the character under the point. At the middle Pos has
  // already moved on to i + 1 while CharPos is still i.
  EXPECT_EQ(Hit(OnLine(l, half, 1)).CharPos.Offset, i);
  // The boundary after "ab " has a space on its left.
  const view::TDocHitInfo afterSpace = Hit(OnLine(l, Edge(l, 3), 1));
  EXPECT_EQ(afterSpace.Pos.Offset, 3);
  // In "ab cd" the character left of boundary 3 is the space at index 2, and the constant is
  // reported in place of its offset. Boundary 2 has "b" on its left and gives 1. Boundary 0 has
  // nothing on its left and gives 0.
  EXPECT_EQ(afterSpace.PrevCharPos.Offset, view::SpaceBeforeBoundary);
  const view::TDocHitInfo afterB = Hit(OnLine(l, Edge(l, 2), 1));
  EXPECT_EQ(afterB.PrevCharPos.Offset, 1);
  EXPECT_EQ(Hit(OnLine(l, Edge(l, 0), 1)).PrevCharPos.Offset, 0);
}

TEST_F(HitTestTest, ListLabelLinesUseTheFivePixelThreshold) {
  LinesPerPage(10);
  TPar& listed = Par("listed text");
  Par("plain text");
  // A list label is a paragraph of its own with its own lines. The listed paragraph owns it
  // through ListLabel, and LabelOwner is the plain pointer back. It has to be attached before
  // Paginate for the text to be moved right by it.
  auto label = std::make_unique<TPar>(&doc);
  testsupport::ContentBuilder b;
  b.Text("1.").Special(pcTab).ParEnd();
  label->SetContent(b.bytes);
  label->Format = listed.Format;
  label->LabelOwner = &listed;
  listed.ListLabel = std::move(label);
  Paginate();
  view::TLine& l = First(listed);
  ASSERT_GT(l.Par->ListLabel->LineCount(), 0);
  const std::int32_t first = Edge(l, 0);
  // An edge beyond 10 keeps the point 6 pixels left of the text at a positive x, over the label.
  // Otherwise it could fall left of the label and OnListLabel would be tested at the wrong place.
  ASSERT_GT(first, 10) << "the label moves the text right";
  // Four pixels left of the text is still text and six are not. On a line without a label, 8
  // pixels left would still be text.
  EXPECT_EQ(Hit(OnLine(l, first - 4, 1)).Area, view::haText);
  const view::TDocHitInfo onLabel = Hit(OnLine(l, first - 6, 1));
  EXPECT_EQ(onLabel.Area, view::haLeftOfLine);
  EXPECT_TRUE(onLabel.OnListLabel);
  // A negative dx is left of the text column, where there is no label, so the area is the same as
  // on the label and only OnListLabel tells the two apart.
  const view::TDocHitInfo leftOfLabel = Hit(OnLine(l, -20, 1));
  EXPECT_EQ(leftOfLabel.Area, view::haLeftOfLine);
  EXPECT_FALSE(leftOfLabel.OnListLabel);
}

// A centred or right-aligned number has its middle or its end at the number position; a tab
// after it still reaches the same stop, so the text starts where a left-aligned number's does.
TEST_F(HitTestTest, CentredAndRightNumbersStandAroundTheNumberPosition) {
  LinesPerPage(10);
  std::vector<TPar*> listed;
  for (int i = 0; i < 3; ++i) {
    TPar& par = Par("listed text");
    // The first line starts at 1440 - 720 = 720 twips, which is the number position. That leaves
    // room on its left for the centred and the right-aligned number.
    par.Format.LeftIndent = 1440;
    par.Format.FirstIndent = -720;
    auto label = std::make_unique<TPar>(&doc);
    testsupport::ContentBuilder b;
    b.Text("10.").Special(pcTab).ParEnd();
    label->SetContent(b.bytes);
    label->Format = par.Format;
    label->LabelOwner = &par;
    // The loop index is the alignment: 0 starts the number at the number position, 1 centres it
    // there and 2 ends it there, as the expectations below spell out.
    label->LabelAlignment = static_cast<std::uint8_t>(i);
    par.ListLabel = std::move(label);
    listed.push_back(&par);
  }
  Paginate();
  std::vector<std::int32_t> starts, ends, texts;
  for (TPar* par : listed) {
    const view::TLine& number = First(*par->ListLabel);
    starts.push_back(number.XPositions()[0]);
    // "10." has three characters, so position 3 is the end of the number and the start of the tab.
    ends.push_back(number.XPositions()[3]);
    texts.push_back(Edge(First(*par), 0));
  }
  const std::int32_t width = ends[0] - starts[0];
  ASSERT_GT(width, 0);
  EXPECT_EQ(starts[1], starts[0] - width / 2);
  EXPECT_EQ(ends[2], starts[0]);  // the number ends at the number position
  EXPECT_EQ(texts[1], texts[0]);
  EXPECT_EQ(texts[2], texts[0]);
}

// A picture bullet stands at 85 % of its label's font height, in the picture's proportions.
TEST_F(HitTestTest, APictureBulletIsEightyFivePercentOfItsLabelsFontHeight) {
  LinesPerPage(10);
  TPar& listed = Par("listed text");
  auto picture = std::make_unique<TDocPicture>(&doc);
  // The picture is half as wide as it is tall, so its width alone proves the height too: 256 * 85
  // / 100 is 217, and 217 * 300 / 600 is 108, both rounded down.
  picture->ObjWidth = 300;
  picture->ObjHeight = 600;
  const std::int32_t handle = AddDocObject(doc, std::move(picture));
  auto label = std::make_unique<TPar>(&doc);
  testsupport::ContentBuilder b;
  // The size comes before the picture in the content, so that 24-point type is in effect where the
  // picture stands.
  b.Tag(cfFontSize, 48).Tag(tcPicture, handle).Special(pcTab).ParEnd();
  label->SetContent(b.bytes);
  label->Format = listed.Format;
  label->LabelOwner = &listed;
  listed.ListLabel = std::move(label);
  Paginate();
  const view::TLine& bullet = First(*listed.ListLabel);
  // 24 points are 32 pixels (256 layout units): the bullet is 217 units tall and 108 wide.
  EXPECT_EQ(bullet.XPositions()[1] - bullet.XPositions()[0], 108);
}

TEST_F(HitTestTest, TheGapBetweenTwoColumnsGoesToTheNearerColumn) {
  LinesPerPage(6);
  TSection& section = *doc.Sections.front();
  section.Format.ColumnCount = 2;
  // Twelve paragraphs at six lines a column fill both columns exactly, so each column has a line
  // at the height tested below.
  for (int i = 0; i < 12; ++i) Par("col " + std::to_string(i));
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 1) << Dump();
  TColumnExtent c0, c1;
  section.GetColumnExtent(0, c0);
  section.GetColumnExtent(1, c1);
  const TPageSetup& s = FirstSetup();
  const std::int32_t gapLeft = s.ZoomedMarginLeft + doc.TwipsToPixelsX(c0.X + c0.Width);
  const std::int32_t gapRight = s.ZoomedMarginLeft + doc.TwipsToPixelsX(c1.X);
  ASSERT_GT(gapRight - gapLeft, 10);
  view::TLine& top = First(*doc.Par(0));
  const std::int32_t y = doc.ScaleByZoom(top.Top) + 2;
  const view::TDocHitInfo nearLeft = Hit(OnPage(0, gapLeft + 2, y));
  const view::TDocHitInfo nearRight = Hit(OnPage(0, gapRight - 2, y));
  ASSERT_NE(nearLeft.Line, nullptr);
  ASSERT_NE(nearRight.Line, nullptr);
  EXPECT_EQ(nearLeft.Line->Column, 0);
  EXPECT_EQ(nearRight.Line->Column, 1);
  EXPECT_EQ(nearLeft.Area, view::haBeyondLineEnd);
  // A point just left of a line is still text, because the selection bar starts further out.
  // WithinLineX is what shows that the point is outside the line.
  EXPECT_EQ(nearRight.Area, view::haText) << "2 pixels left of the line";
  EXPECT_FALSE(nearRight.WithinLineX);
  // Columns give no Click&Type.
  Options()->Edit.ClickType = true;
  EXPECT_FALSE(Hit(OnPage(0, gapRight + 200, y)).ClickAndType.Available);
}

TEST_F(HitTestTest, HeaderAndFooterZonesAndADragOverThem) {
  LinesPerPage(10);
  TSection& s0 = *doc.Sections.front();
  Par("body one");
  Par("body two");
  HeaderFooter(s0, hfHeader, {"head"});
  HeaderFooter(s0, hfFooter, {"foot"});
  Paginate();
  const TPageSetup& s = FirstSetup();
  const TPage& page = *view::Pages(doc)[0];
  ASSERT_NE(page.HeaderContainer, nullptr);
  ASSERT_NE(page.FooterContainer, nullptr);
  const std::int32_t hd = doc.TwipsToPixelsY(s.HeaderDistance);
  const std::int32_t fd = doc.TwipsToPixelsY(s.FooterDistance);
  // The x of this point is over the short body text. At the same height, x = 400 below is past the
  // end of that text and the area changes to haBeyondLineEnd.
  EXPECT_EQ(Hit(OnPage(0, s.ZoomedMarginLeft + 2, hd / 2)).Area, view::haTopMargin);
  EXPECT_EQ(Hit(OnPage(0, 200, hd + 2)).Area, view::haHeader);
  EXPECT_EQ(Hit(OnPage(0, 200, s.ZoomedPageHeight - fd - 3)).Area, view::haFooter);
  EXPECT_EQ(Hit(OnPage(0, s.ZoomedMarginLeft + 2, s.ZoomedPageHeight - fd / 2)).Area, view::haBottomMargin);
  // Past the line's end the area says so wherever the line was found.
  EXPECT_EQ(Hit(OnPage(0, 400, hd / 2)).Area, view::haBeyondLineEnd);
  // The header being edited on this page: its zone hits its lines.
  doc.EditedHeaderFooter = page.HeaderContainer;
  // Editing a header takes three things: the container, the page it is edited on, and its lines
  // laid out on that page. The lines are what a hit in the header zone can find.
  doc.EditedPage = 0;
  view::Pages(doc)[0]->LayOutHeaderFooter(page.HeaderContainer);
  const view::TDocHitInfo edited = Hit(OnPage(0, s.ZoomedMarginLeft + 2, hd + 2));
  EXPECT_TRUE(view::IsTextHitArea(edited.Area));
  EXPECT_EQ(doc.StoryOf(edited.Pos.Par), stHeadersFooters);
  EXPECT_EQ(Hit(OnPage(0, 200, s.ZoomedPageHeight - fd - 3)).Area, view::haFooter) << "the footer is not edited";
  EXPECT_EQ(doc.StoryOf(Hit(OnPage(0, 200, s.ZoomedMarginTop + 3)).Pos.Par), stMain);
  // The lines laid out for editing are taken off the page first, and only then is the edited
  // container cleared.
  view::Pages(doc)[0]->RemoveEditedHeaderFooterLines();
  doc.EditedHeaderFooter = nullptr;
  // Dragging from body text over the footer never reaches a footer line.
  doc.SetSelection(0, 1, 0, 1, 2);
  // Selecting makes the following hits part of a drag that began in the body, where the selection
  // was just put. It stays set to the end of the test, so the loop with white space hidden runs as
  // a drag too.
  context.Selecting = true;
  for (std::int32_t y = s.ZoomedPageHeight - s.ZoomedMarginBottom; y < s.ZoomedPageHeight; y += 3) {
    const view::TDocHitInfo hit = Hit(OnPage(0, 200, y));
    // A drag point may find no line at all; what must not happen is that it finds one in another
    // story.
    if (hit.Line != nullptr) {
      EXPECT_EQ(doc.StoryOf(hit.Pos.Par), stMain) << y;
    }
  }
  // With white space hidden there are no header, footer or margin areas.
  Options()->View.HideWhiteSpace = true;
  // The pages are not built again after the option changes, so this walks the full page height and
  // expects body text even where the margins were a moment ago.
  for (std::int32_t y = 2; y < s.ZoomedPageHeight; y += 4) {
    const view::TDocHitInfo hit = Hit(OnPage(0, 200, y));
    EXPECT_TRUE(hit.Area == view::haText || hit.Area == view::haBeyondLineEnd) << y << " " << int(hit.Area);
    if (hit.Line != nullptr) {
      EXPECT_EQ(doc.StoryOf(hit.Pos.Par), stMain);
    }
  }
}

TEST_F(HitTestTest, TheNoteSeparatorAndTheGapAboveIt) {
  LinesPerPage(20);
  Par("body first");
  NotePar("body with note", {"the note text"});
  Paginate();
  const TPage& page = *view::Pages(doc)[0];
  ASSERT_FALSE(page.FootnoteLines.empty()) << Dump();
  view::TLine& note = *page.FootnoteLines.front();
  ASSERT_GT(note.TopGap, 0);
  // The notes are pushed to the page bottom: above the rule (9 pixels over the note text) the
  // last body line is hit; the rule and the 70 % of the band under it are no text.
  const std::int32_t ruleAt = note.TopGap + note.NoteGap - 9;
  // The heights are measured from the top of the note line, which includes the empty space above
  // the rule. They sample its start, its middle and the last pixel before the rule.
  for (std::int32_t t : {3, ruleAt / 2, ruleAt - 1}) {
    const view::TDocHitInfo gap = Hit(OnLine(note, 40, t));
    EXPECT_EQ(gap.Area, view::haText) << t;
    EXPECT_EQ(gap.Pos.Par, 1) << "the last body line";
  }
  const view::TDocHitInfo rule = Hit(OnLine(note, 40, ruleAt + 1));
  EXPECT_EQ(rule.Area, view::haNone);
  EXPECT_TRUE(rule.OnNoteSeparator);
  EXPECT_EQ(rule.SeparatorLine, &note);
  // Seventy percent of 9 pixels is 6.3, so 7 pixels below the rule is past the dead band. The note
  // is hit although its text begins 2 pixels further down.
  const view::TDocHitInfo text = Hit(OnLine(note, 20, ruleAt + 7));
  EXPECT_NE(text.Area, view::haNone);
  EXPECT_EQ(doc.StoryOf(text.Pos.Par), stFootnotes);
  // A drag from the body stays on body lines over the notes.
  doc.SetSelection(0, 1, 0, 1, 2);
  context.Selecting = true;
  // This is the same point that hit the note above. Only the drag flag and the selection in the
  // body have changed.
  const view::TDocHitInfo dragged = Hit(OnLine(note, 20, ruleAt + 7));
  EXPECT_EQ(doc.StoryOf(dragged.Pos.Par), stMain);
}

TEST_F(HitTestTest, DraftViewHasNoGapStripAndOnlyYDecides) {
  LinesPerPage(10);
  for (int i = 0; i < 12; ++i) Par("draft " + std::to_string(i));
  doc.SetViewMode(vmDraft);
  Paginate();
  ASSERT_GE(view::PageCount(doc), 1);
  // The rectangle of page 1 is computed from the page setup alone, so this point exists even if
  // draft view has built a single page.
  const view::TDocHitInfo gap = Hit(OnPage(1, 100, -3));
  EXPECT_FALSE(gap.OnPageGap);
  // Far left of the page there is still a page hit. In print layout a point left of every page
  // gives page -1.
  const view::TDocHitInfo outside = Hit(TPoint{-500, pages.PageRect(doc, 0).top + 150});
  EXPECT_GE(outside.Pos.Page, 0);
  EXPECT_EQ(Hit(TPoint{100, -4000}).Pos.Page, 0);
}

TEST_F(HitTestTest, APointBelowTheBuiltPagesBuildsMore) {
  LinesPerPage(5);
  for (int i = 0; i < 300; ++i) Par("page filler " + std::to_string(i));
  view::ResetPages(doc);
  // Only the beginning is built here. Three hundred paragraphs at five lines a page need at least
  // 60 pages, so page 40 exists in the document but is not built yet.
  view::Paginate(doc, 0, 1, 0);
  const std::int32_t built = view::PageCount(doc);
  ASSERT_LT(built, 40);
  EXPECT_FALSE(doc.Flag(view::dsPagesComplete));
  const view::TDocHitInfo hit = Hit(OnPage(40, 200, 150));
  EXPECT_EQ(hit.Pos.Page, 40);
  EXPECT_GE(view::PageCount(doc), 41);
  // Past the end of a complete document: nothing.
  const view::TDocHitInfo past = Hit(OnPage(200, 200, 150));
  EXPECT_EQ(past.Area, view::haNone);
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
}

TEST_F(HitTestTest, RectanglesKeptInThePagesAreFoundByTheirTops) {
  LinesPerPage(5);
  for (int i = 0; i < 60; ++i) Par("stored " + std::to_string(i));
  Paginate();
  ASSERT_GT(view::PageCount(doc), 10);
  // The rectangles kept in the pages are copied from the computed arrangement, so both ways of
  // finding a page must give identical hits.
  for (auto& p : view::Pages(doc)) p->Rect = pages.PageRect(doc, p->Index);
  const view::IPageArrangement& stored = view::StoredPageArrangement();
  const std::int32_t bottom = pages.PageRect(doc, view::PageCount(doc) - 1).bottom;
  // Steps of 7 pixels cannot jump over a gap of 10, so every gap between pages is sampled. The
  // walk starts above the first page and ends below the last, and x = 5 lies left of all pages.
  for (std::int32_t y = -20; y < bottom + 30; y += 7) {
    for (std::int32_t x : {5, 150, 400}) {
      view::TDocHitInfo a, b;
      view::HitTest(doc, stored, TPoint{x, y}, context, a, nullptr);
      view::HitTest(doc, pages, TPoint{x, y}, context, b, nullptr);
      ASSERT_EQ(a.Pos.Page, b.Pos.Page) << y;
      ASSERT_EQ(a.Area, b.Area) << y;
      ASSERT_EQ(a.OnPageGap, b.OnPageGap) << y;
      ASSERT_TRUE(SamePosition(a.Pos, b.Pos)) << y;
    }
  }
}

TEST_F(HitTestTest, UrlsAndNoteReferencesUnderThePoint) {
  LinesPerPage(20);
  Par("see www.example.com here");
  TField* ref = NotePar("noted", {"the note"});
  Paginate();
  view::TLine& l = First(*doc.Par(0));
  // Character 9 is the "x" of "example". The address starts after "see " at offset 4 and is 15
  // characters long.
  const view::TDocHitInfo url = Hit(OnLine(l, Edge(l, 9) + 1, 2));
  EXPECT_TRUE(url.OverUrl);
  EXPECT_EQ(url.UrlSpan.Start.Offset, 4);
  EXPECT_EQ(url.UrlSpan.Length, 15);
  EXPECT_FALSE(Hit(OnLine(l, Edge(l, 1), 2)).OverUrl);
  EXPECT_FALSE(Hit(OnLine(l, Edge(l, 9), 60)).OverUrl) << "below the line";
  // Over the right part of the reference mark after "noted": the boundary after it has the
  // reference on its left, and the character under the point is the mark.
  view::TLine& n = First(*doc.Par(1));
  // The mark must be at least 3 pixels wide so that a point 1 pixel before its right edge is
  // nearer to boundary 6 while still over character 5.
  ASSERT_GE(Edge(n, 6) - Edge(n, 5), 3);
  const view::TDocHitInfo onRef = Hit(OnLine(n, Edge(n, 6) - 1, 2));
  EXPECT_EQ(onRef.CharPos.Offset, 5);
  EXPECT_EQ(onRef.NoteRef, ref);
  ASSERT_EQ(lists.NoteRefs.size(), 1u);
  EXPECT_EQ(lists.NoteRefs[0], ref);
  EXPECT_EQ(Hit(OnLine(n, Edge(n, 1), 2)).NoteRef, nullptr);
  EXPECT_TRUE(lists.NoteRefs.empty()) << "the lists are refilled by every hit test";
}

class HitObjectTest : public HitTestTest {
 protected:
  TDocObject* object = nullptr;
  TPar* par = nullptr;
  void Build(std::int32_t width, std::int32_t height, std::uint8_t fit = 0) {
    LinesPerPage(20);
    auto picture = std::make_unique<TDocPicture>(&doc);
    picture->ObjWidth = width;
    picture->ObjHeight = height;
    picture->FitToPage = fit;
    // The document takes ownership of the picture on the next line; this plain pointer is kept so
    // the tests can compare and change the object.
    object = picture.get();
    const std::int32_t handle = AddDocObject(doc, std::move(picture));
    par = doc.Par(0);
    firstUsed = true;
    testsupport::ContentBuilder b;
    // The picture is character 2 of the line, so edges 2 and 3 are its left and right sides.
    b.Text("ab").Tag(tcPicture, handle).Text("cd").ParEnd();
    par->SetContent(b.bytes);
    Paginate();
  }
};

TEST_F(HitObjectTest, ObjectsTheirRectangleAndTheEightHandles) {
  Build(1440, 720);
  view::TLine& l = First(*par);
  const std::int32_t left = Edge(l, 2);
  const std::int32_t right = Edge(l, 3);
  // 1440 twips are one inch, 96 pixels at this zoom, and the height of 720 twips is 48.
  ASSERT_EQ(right - left, 96);
  // The object stands on the baseline, so its rectangle runs from 48 pixels above this height down
  // to it.
  const std::int32_t baseline = doc.ScaleByZoom(l.GetSpaceAbove() + l.Ascent);
  const view::TDocHitInfo over = Hit(OnLine(l, left + 40, baseline - 20));
  ASSERT_TRUE(over.OverObject);
  EXPECT_EQ(over.HitObject, object);
  EXPECT_EQ(over.Handle, 0) << "not selected";
  const TPoint origin = OnLine(l, 0, 0);
  EXPECT_EQ(over.ObjectRect.left, origin.x + left);
  EXPECT_EQ(over.ObjectRect.right, origin.x + right);
  EXPECT_EQ(over.ObjectRect.bottom, origin.y + baseline);
  EXPECT_EQ(over.ObjectRect.Height(), 48);
  // Selected alone: the handles.
  doc.SetSelection(0, 2, 0, 3, 2);
  struct Case {
    std::int32_t dx, dy;
    std::uint8_t handle;
  };
  const std::int32_t top = baseline - 48;
  // Handles count from left to right and top to bottom: 1 to 3 along the top, 4 and 5 at the
  // sides, 6 to 8 along the bottom. The last point is inside the object, over the selection but on
  // no handle.
  const Case cases[] = {{left + 1, top + 1, 1}, {left + 47, top + 1, 2}, {right - 2, top + 2, 3},
                        {left + 1, top + 20, 4}, {right - 3, top + 20, 5}, {left + 1, baseline - 1, 6},
                        {left + 47, baseline - 2, 7}, {right - 1, baseline - 1, 8}, {left + 30, top + 30, 0}};
  for (const Case& c : cases) {
    const view::TDocHitInfo hit = Hit(OnLine(l, c.dx, c.dy));
    EXPECT_TRUE(hit.OverSelection) << c.dx << "," << c.dy;
    EXPECT_EQ(hit.Handle, c.handle) << c.dx << "," << c.dy;
  }
}

TEST_F(HitObjectTest, UniformlyScaledObjectsOfferNoHandles) {
  Build(1440, 720);
  // The flag is set after the layout, so the object keeps its place and size. The point tested is
  // the one that gives handle 8 in the test above.
  object->FitToPage = 1;
  view::TLine& l = First(*par);
  doc.SetSelection(0, 2, 0, 3, 2);
  const std::int32_t baseline = doc.ScaleByZoom(l.GetSpaceAbove() + l.Ascent);
  const view::TDocHitInfo hit = Hit(OnLine(l, Edge(l, 3) - 1, baseline - 1));
  EXPECT_TRUE(hit.OverObject);
  EXPECT_EQ(hit.Handle, 0);
}

// Random points over a small document in every mode: positions stay in their paragraph and
// line, plans within eight steps.
TEST_F(HitObjectTest, RandomPointsInEveryModeStayInBounds) {
  // A picture of zero width and height is included on purpose, as is the empty paragraph that
  // follows, since both give lines with hardly anything to hit.
  Build(0, 0);
  Par("");
  NotePar("noted body", {"note one", "note two"});
  for (int i = 0; i < 30; ++i) Par("filler text number " + std::to_string(i));
  TField* header = HeaderFooter(*doc.Sections.front(), hfHeader, {"head"});
  HeaderFooter(*doc.Sections.front(), hfFooter, {"foot", "second footer line"});
  Options()->Edit.ClickType = true;
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> any(-32767, 32767);
  std::uniform_int_distribution<int> near(-40, 1300);
  const std::int32_t zooms[] = {10, 37, 100, 233, 500};
  int checked = 0;
  for (std::uint8_t mode : {vmPrintLayout, vmDraft}) {
    for (bool hide : {false, true}) {
      for (std::uint8_t preview : {std::uint8_t{0}, std::uint8_t{1}}) {
        doc.SetViewMode(mode);
        doc.PreviewMode = preview;
        Options()->View.HideWhiteSpace = hide;
        for (std::int32_t zoom : zooms) {
          doc.SetZoom(zoom);
          // A header left in editing by the previous zoom is released before the pages are built
          // again.
          doc.EditedHeaderFooter = nullptr;
          Paginate();
          // Sometimes the header of the first page is being edited in place.
          if (zoom == 233 && mode == vmPrintLayout && view::Pages(doc)[0]->HeaderContainer == header) {
            doc.EditedHeaderFooter = header;
            doc.EditedPage = 0;
            view::Pages(doc)[0]->LayOutHeaderFooter(header);
          }
          for (int k = 0; k < 150; ++k) {
            // Every third point is drawn from the whole range of 16-bit coordinates. The others
            // stay near the first pages, with y up to 3900 from zoom 100 on, so that enough of
            // them meet a line.
            const bool wide = k % 3 == 0;
            const TPoint p{wide ? any(rng) : near(rng), wide ? any(rng) : near(rng) * (zoom < 100 ? 1 : 3)};
            context.Selecting = k % 7 == 0;
            const view::TDocHitInfo hit = Hit(p);
            ASSERT_LE(hit.ClickAndType.StepCount, view::ClickAndTypeMaxSteps);
            if (hit.Line == nullptr) continue;
            ++checked;
            const TPar* hp = doc.Par(hit.Pos.Par);
            ASSERT_NE(hp, nullptr);
            ASSERT_EQ(hit.Line->Par, hp);
            ASSERT_GE(hit.Pos.Offset, hit.Line->FirstChar);
            // A boundary may stand after the line's last character, but the next check keeps it in
            // front of the paragraph's last one. An empty paragraph still allows offset 0.
            ASSERT_LE(hit.Pos.Offset, hit.Line->FirstChar + hit.Line->CharCount);
            ASSERT_LT(hit.Pos.Offset, std::max(1, hp->CharCount()));
            ASSERT_GE(hit.CharPos.Offset, hit.Line->FirstChar);
            // CharPos names a character and not a boundary, so it ends one earlier than Pos.
            ASSERT_LE(hit.CharPos.Offset, hit.Line->FirstChar + std::max(0, hit.Line->CharCount - 1));
          }
        }
      }
    }
  }
  // There are 40 combinations of mode and zoom with 150 points each, 6000 in all. This keeps the
  // test from passing because hardly any point found a line.
  EXPECT_GT(checked, 1000);
  doc.PreviewMode = 0;
  if (doc.EditedHeaderFooter != nullptr) view::Pages(doc)[0]->RemoveEditedHeaderFooterLines();
  doc.EditedHeaderFooter = nullptr;
}

}  // namespace
