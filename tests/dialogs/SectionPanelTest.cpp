// The Sections page on real widgets: the list of sections and its highlight, the properties
// box's line breaking, links and clicks, the groups and check boxes the links toggle, and the
// page's picture.
#include "dialogs/SectionPanel.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>

#include "dialogs/FootnoteDialog.h"
#include "dialogs/SectPropBox.h"
#include "docfiles/DocLoad.h"
#include "docmanager/SectionDescription.h"
#include "document/Document.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/ui/DocPreviewForm.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

std::unique_ptr<TDoc> Rtf(const std::string& rtf) {
  auto doc = std::make_unique<TDoc>(false);
  EXPECT_TRUE(LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, true));
  doc->UpdateSectionIndex();
  return doc;
}

// The middle of the byte at that offset of the box's text, in the box's coordinates.
QPoint PointOf(const TSectPropBox& box, std::size_t offset) {
  for (std::size_t l = 0; l < box.Lines().size(); ++l) {
    const auto& line = box.Lines()[l];
    if (offset < static_cast<std::size_t>(line.Start) || offset >= static_cast<std::size_t>(line.Start + line.Length))
      continue;
    int x = 5;
    for (std::size_t k = 0; k < offset - static_cast<std::size_t>(line.Start); ++k) x += line.Widths[k];
    const int row = static_cast<int>(l) - box.TopLine();
    return QPoint(x + line.Widths[offset - static_cast<std::size_t>(line.Start)] / 2, 4 + row * box.LineHeight() + 2);
  }
  return QPoint(-1, -1);
}

// The point of the first byte of a label in the box's text.
QPoint PointOfLabel(const TSectPropBox& box, const std::string& label) {
  const std::size_t at = box.Text().find(label);
  return at == std::string::npos ? QPoint(-1, -1) : PointOf(box, at);
}

class SectionPanelTest : public dialogstest::DialogFixture {
 protected:
  SectionPanelTest() {
    panel.resize(220, 520);
    panel.show();
  }
  void Fill(TDoc& doc, bool sectionsChanged = false) {
    TSidePanelRefresh refresh;
    refresh.Doc = &doc;
    refresh.SectionsChanged = sectionsChanged;
    panel.RefreshPage(refresh);
    EXPECT_FALSE(refresh.SectionsChanged);
  }

  TEditingBodiesScope bodies;
  TSectionPanel panel;
};

TEST_F(SectionPanelTest, TheListFollowsTheCaretAndASelectionOverTwoSectionsHighlightsNone) {
  auto doc = Rtf("{\\rtf1 {\\header Head\\par}one\\sect two\\sect three\\par}");
  editingtest::Caret(*doc, 1, 1);
  Fill(*doc, true);
  ASSERT_EQ(panel.SectionList()->count(), 3);
  EXPECT_EQ(panel.SectionList()->item(2)->text(), QStringLiteral("Section 3"));
  EXPECT_EQ(panel.HighlightedSection(), 1);
  std::string expected;
  BuildSectionDescription(*doc, 1, expected);
  EXPECT_EQ(panel.PropBox()->Text(), expected);

  doc->SetSelection(0, 1, 1, 2, 2);
  Fill(*doc);
  EXPECT_EQ(panel.HighlightedSection(), -1);
  EXPECT_EQ(panel.PropBox()->Text(), NoSectionSelectedText);

  // The section chosen in the list is remembered by the document and kept over the selection.
  panel.SectionList()->setCurrentRow(2);
  EXPECT_EQ(doc->PanelSection, doc->Sections[2].get());
  Fill(*doc);
  EXPECT_EQ(panel.HighlightedSection(), 2);
  BuildSectionDescription(*doc, 2, expected);
  EXPECT_EQ(panel.PropBox()->Text(), expected);

  // A link to another section highlights it.
  doc->PanelSection = nullptr;
  editingtest::Caret(*doc, 1, 0);
  Fill(*doc);
  const QPoint link = PointOfLabel(*panel.PropBox(), "Section 1\x01");
  ASSERT_GE(link.x(), 0);
  panel.PropBox()->SetTopLine((link.y() - 4) / panel.PropBox()->LineHeight());
  QTest::mouseClick(panel.PropBox(), Qt::LeftButton, {}, PointOfLabel(*panel.PropBox(), "Section 1\x01"));
  EXPECT_EQ(panel.HighlightedSection(), 0);
}

TEST_F(SectionPanelTest, TheBoxBreaksAtSpacesKeepsNoBreakSpacesAndScrollsWhatDoesNotFit) {
  TSectPropBox box;
  box.resize(120, 200);
  box.SetVisibleLines(20);
  const std::string words = "alpha beta gamma delta epsilon";
  const std::string longWord(60, 'm');
  const std::string keep = "\x01\x02" "19\x03" "View\xA0/\xA0" "Edit\x01";
  box.SetText(words + "\r" + longWord + "\r" + keep + "\r\rend", Qt::black);
  ASSERT_GE(box.Lines().size(), 5u);
  for (const auto& line : box.Lines()) {
    int width = 0;
    for (const int w : line.Widths) width += w;
    const std::string text = box.Text().substr(static_cast<std::size_t>(line.Start), static_cast<std::size_t>(line.Length));
    // A line is never wider than the box, unless it is one character.
    if (line.Length > 1) {
      EXPECT_LE(width, box.width() - 10) << text;
    }
    // Lines of the first sentence end after a space or at its end.
    if (line.Start < static_cast<int>(words.size())) {
      EXPECT_TRUE(text.back() == ' ' || text.back() == '\r') << text;
    }
  }
  // The word without a space breaks inside itself; the link stays on one line.
  const std::size_t linkAt = box.Text().find(keep);
  bool linkWhole = false;
  int longLines = 0;
  for (const auto& line : box.Lines()) {
    const std::string text = box.Text().substr(static_cast<std::size_t>(line.Start), static_cast<std::size_t>(line.Length));
    if (text.find('m') != std::string::npos && text.find("delta") == std::string::npos) ++longLines;
    if (static_cast<std::size_t>(line.Start) <= linkAt && linkAt + keep.size() <= static_cast<std::size_t>(line.Start + line.Length))
      linkWhole = true;
  }
  EXPECT_GE(longLines, 2);
  EXPECT_TRUE(linkWhole);
  ASSERT_EQ(box.Links().size(), 1u);
  EXPECT_EQ(box.Links()[0].Code, 19);
  EXPECT_EQ(box.Links()[0].Start, static_cast<int>(linkAt) + 1);
  EXPECT_EQ(box.Links()[0].End, static_cast<int>(linkAt + keep.size()));
  EXPECT_FALSE(box.ScrollBarShown());

  int clicked = -1;
  box.LinkClicked = [&clicked](std::int32_t code) { clicked = code; };
  box.show();
  QTest::mouseClick(&box, Qt::LeftButton, {}, PointOf(box, linkAt + 5));
  EXPECT_EQ(clicked, 19);
  clicked = -1;
  QTest::mouseClick(&box, Qt::LeftButton, {}, PointOf(box, 0));
  EXPECT_EQ(clicked, -1);

  // Fewer visible lines than lines: the bar comes and the lines are broken for the narrower width.
  box.SetVisibleLines(2);
  box.Arrange();
  EXPECT_TRUE(box.ScrollBarShown());
  box.SetTopLine(100);
  EXPECT_EQ(box.TopLine(), static_cast<int>(box.Lines().size()) - 2);
  EXPECT_EQ(TSectPropBox::LinkHint(19), "Click to view header");
  EXPECT_EQ(TSectPropBox::LinkHint(37), "Click to delete footer");
  EXPECT_EQ(TSectPropBox::LinkHint(44), "Click to highlight Section 3");
  EXPECT_EQ(TSectPropBox::LinkHint(11), "");
}

TEST_F(SectionPanelTest, GroupLinksCollapseAndCheckBoxesChangeTheSectionInOneStep) {
  auto doc = Rtf("{\\rtf1 one\\sect two\\par}");
  editingtest::Caret(*doc, 0, 0);
  Options()->Internal.SectMan_PropCategories = 255;
  Fill(*doc);
  ASSERT_EQ(panel.HighlightedSection(), 0);
  panel.RunLink(4);
  EXPECT_EQ(Options()->Internal.SectMan_PropCategories, 255 - 16);
  EXPECT_EQ(panel.PropBox()->Text().find("Odd Page header"), std::string::npos);
  // A double click on the title opens it again.
  const QPoint title = PointOfLabel(*panel.PropBox(), "Headers/Footers");
  panel.PropBox()->SetTopLine(0);
  ASSERT_GE(title.x(), 0);
  QTest::mouseDClick(panel.PropBox(), Qt::LeftButton, {}, PointOfLabel(*panel.PropBox(), "Headers/Footers"));
  EXPECT_EQ(Options()->Internal.SectMan_PropCategories, 255);

  EXPECT_EQ(doc->Sections[0]->PageSetup.TitlePage, 0);
  panel.RunLink(slDifferentFirstPage);
  EXPECT_EQ(doc->Sections[0]->PageSetup.TitlePage, 1);
  EXPECT_EQ(doc->Sections[1]->PageSetup.TitlePage, 0);
  EXPECT_EQ(doc->UndoIndex, 0);
  EXPECT_NE(panel.PropBox()->Text().find("\x01\x02" "38\x03\x08\x01"), std::string::npos);
  doc->Undo(true);
  EXPECT_EQ(doc->Sections[0]->PageSetup.TitlePage, 0);
}

// The footnote link opens the Footnote & Endnote dialog with OK only; its options go to the
// highlighted section in one step, the caret moving there from another section.
TEST_F(SectionPanelTest, TheNoteLinkChangesTheHighlightedSectionsNoteOptions) {
  auto doc = Rtf("{\\rtf1 one\\sect two\\par}");
  editingtest::Caret(*doc, 0, 0);
  Fill(*doc);
  panel.HighlightSection(1);
  ASSERT_EQ(panel.HighlightedSection(), 1);
  testsupport::WhenModalShown<TFootnoteFrm>([](TFootnoteFrm& form) {
    EXPECT_TRUE(form.FootRadBtn->isChecked());
    EXPECT_FALSE(form.InsertBtn->isVisible());
    form.StartAtUpDnEdt->clear();
    QTest::keyClicks(form.StartAtUpDnEdt, "5");
    QTest::mouseClick(form.ApplyBtn, Qt::LeftButton);
  });
  panel.RunLink(slFootnotes);
  EXPECT_EQ(doc->Sections[1]->Footnotes.StartAt, 5);
  EXPECT_EQ(doc->Sections[0]->Footnotes.StartAt, 1);
  EXPECT_EQ(doc->Caret.Par, doc->Sections[1]->FirstPar);
  EXPECT_EQ(doc->UndoIndex, 0);
  // Cancel changes nothing.
  testsupport::WhenModalShown<TFootnoteFrm>([](TFootnoteFrm& form) { QTest::mouseClick(form.CancelBtn, Qt::LeftButton); });
  panel.RunLink(slEndnotes);
  EXPECT_EQ(doc->UndoIndex, 0);
}

TEST_F(SectionPanelTest, ViewingAHeaderThatNoPageShowsSaysSo) {
  auto doc = Rtf("{\\rtf1 {\\header Head\\par}one\\par}");
  editingtest::Caret(*doc, 0, 0);
  Fill(*doc);
  panel.RunLink(slHeaderFooter + 4 * hfHeader + hlViewEdit);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind("Currently, none of the document pages use this header.", 0), 0u);
  EXPECT_NE(presenter.Texts[0].find("pages for Section 1, and try again."), std::string::npos);
  // The header has text: the box offers to preview it.
  EXPECT_NE(presenter.Texts[0].find("\r\rWould you like to preview the contents of this header in a separate window?"),
            std::string::npos);
  EXPECT_EQ(doc->EditedHeaderFooter, nullptr);
  // A slot without a container of its own does nothing.
  panel.RunLink(slHeaderFooter + 4 * hfFooter + hlViewEdit);
  EXPECT_EQ(presenter.Texts.size(), 1u);
}

// A first-page header of a section without a different first page: previewed on a copy whose
// first section shows it; the document itself is left as it was. An empty one is only explained.
TEST_F(SectionPanelTest, AHeaderNoPageShowsIsPreviewedInACopy) {
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  auto doc = Rtf("{\\rtf1 {\\headerf First head\\par}{\\footerf \\par}one\\sect two\\par}");
  editingtest::Caret(*doc, 0, 0);
  Fill(*doc);
  presenter.Answer = mrYes;
  const auto undoBefore = doc->UndoIndex;
  bool shown = false;
  testsupport::WhenModalShown<TDocPreviewForm>([&](TDocPreviewForm& form) {
    TDoc& copy = form.Doc();
    ASSERT_GE(view::PageCount(copy), 1);
    const TPage* page = view::PageAt(copy, 0);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->HeaderContainer, nullptr);
    WideString text;
    copy.GetParagraphDisplayText(page->HeaderContainer->Start.Par, text);
    shown = WideToUtf8(text).find("First head") != std::string::npos;
    QTest::keyClick(&form, Qt::Key_Escape);
  });
  panel.RunLink(slHeaderFooter + 4 * hfFirstHeader + hlViewEdit);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_TRUE(shown);
  EXPECT_EQ(doc->Sections[0]->PageSetup.TitlePage, 0);
  EXPECT_EQ(doc->UndoIndex, undoBefore);

  panel.RunLink(slHeaderFooter + 4 * hfFirstFooter + hlViewEdit);
  ASSERT_EQ(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[1].find("Would you like to preview"), std::string::npos);
}

TEST_F(SectionPanelTest, ThePageLooksAsReviewed) {
  auto doc = Rtf("{\\rtf1 {\\header Head\\par}one\\sect two\\sect three\\par}");
  editingtest::Caret(*doc, 1, 0);
  Options()->Internal.SectMan_PropCategories = 255 - 32;
  panel.resize(240, 560);
  Fill(*doc);
  testsupport::ExpectLooksLike(panel.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/sections-page.png"));
}

// Create own copies the header the section shows, Delete takes it away again, one step each.
TEST_F(SectionPanelTest, HeaderLinksCreateOwnAndDeleteInOneStepEach) {
  auto doc = Rtf("{\\rtf1 {\\header Head\\par}one\\sect two\\par}");
  editingtest::Caret(*doc, 0, 0);
  Fill(*doc);
  panel.HighlightSection(1);
  ASSERT_EQ(doc->Sections[1]->HeaderFooters[hfHeader], nullptr);
  const std::string own = "Create own Odd Page header for Section 2";
  EXPECT_NE(panel.PropBox()->Text().find(own), std::string::npos);
  panel.RunLink(slHeaderFooter + 4 * hfHeader + hlCreateOwn);
  TField* header = doc->Sections[1]->HeaderFooters[hfHeader];
  ASSERT_NE(header, nullptr);
  EXPECT_NE(header, doc->Sections[0]->HeaderFooters[hfHeader]);
  TDocRange range;
  doc->GetFieldRange(*header, range);
  AnsiString text;
  doc->GetParagraphRangeText(range, text);
  EXPECT_NE(text.find("Head"), std::string::npos);
  EXPECT_EQ(doc->UndoIndex, 0);
  EXPECT_EQ(panel.HighlightedSection(), 1);
  EXPECT_EQ(panel.PropBox()->Text().find(own), std::string::npos);

  panel.RunLink(slHeaderFooter + 4 * hfHeader + hlDelete);
  EXPECT_EQ(doc->Sections[1]->HeaderFooters[hfHeader], nullptr);
  EXPECT_EQ(doc->UndoIndex, 1);
  EXPECT_NE(panel.PropBox()->Text().find(own), std::string::npos);
  doc->Undo(true);
  EXPECT_EQ(doc->Sections[1]->HeaderFooters[hfHeader], header);
}

// Creating a first-page header asks to turn on the different first page: No changes nothing;
// Yes turns it on, and a header no page can show is taken back with the page's message.
TEST_F(SectionPanelTest, CreatingAFirstPageHeaderAsksForTheOptionFirst) {
  auto doc = Rtf("{\\rtf1 one\\sect two\\par}");
  editingtest::Caret(*doc, 0, 0);
  Fill(*doc);
  panel.HighlightSection(1);
  presenter.Answer = mrNo;
  panel.RunLink(slHeaderFooter + 4 * hfFirstHeader + hlCreate);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind("You need to activate \"Different header and footer on the first page of "
                                     "Section 2\" before a First Page header can be created.", 0),
            0u);
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_EQ(doc->Sections[1]->PageSetup.TitlePage, 0);

  presenter.Answer = mrYes;
  panel.RunLink(slHeaderFooter + 4 * hfFirstHeader + hlCreate);
  EXPECT_EQ(doc->Sections[1]->PageSetup.TitlePage, 1);
  EXPECT_EQ(doc->Sections[1]->HeaderFooters[hfFirstHeader], nullptr);
  EXPECT_EQ(doc->UndoIndex, 0);  // the option stays, the header went again
  EXPECT_FALSE(doc->CanRedo());
  ASSERT_EQ(presenter.Texts.size(), 3u);
  EXPECT_EQ(presenter.Texts[2], "This header cannot be created because currently no page of the required type belongs "
                                "to Section 2.\rPlease create the required page type for Section 2, and try again.");
}

}  // namespace
