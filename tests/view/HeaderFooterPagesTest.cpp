// Page numbers put into every footer of a three-page document, and a header typed in place on
// page 2, as the painted pages show them.
#include <gtest/gtest.h>

#include <string>

#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/HeaderFooterEdit.h"
#include "document/PostActions.h"
#include "platform/CanvasRecorder.h"
#include "tests/view/PaginationTestSupport.h"
#include "tests/view/PaintTestSupport.h"
#include "view/FieldServices.h"
#include "view/PageServices.h"
#include "view/PageSetup.h"
#include "view/PaintPage.h"

namespace {

using namespace viewtest;

// Edits headers and footers through the real commands, paginates again and compares what the pages
// show. The struct here stands in for the page number dialog: it hands back the settings a test
// has put into it and reports acceptance, so InsertPageNumbers runs without a user. The tests
// share a body of 25 one-line paragraphs on pages of ten lines, which makes three pages. After an
// edit they leave the header or footer and call Paginate before they look at the painted pages,
// because the pages are laid out anew there.
struct PageNumberDialog : IHeaderFooterServices {
  TPageNumberSettings Settings;
  bool AskPageNumberSettings(TDoc&, TPageNumberSettings& settings) override {
    settings = Settings;
    return true;
  }
};

class HeaderFooterPages : public PaginationFixture {
 protected:
  HeaderFooterPages() { doc.SetFlag(dsHidden, false); }  // operations enter the history

  // The painted text runs of a page, top to bottom.
  std::vector<std::u16string> Painted(std::int32_t page) {
    platform::TRecordingCanvas target(900, 2000);
    TFlagScope rendering(doc, dsRendering, true);
    view::DrawPage(*view::Pages(doc)[static_cast<std::size_t>(page)], target, 0, NotSet, 0);
    std::vector<std::u16string> out;
    for (const auto* t : Texts(target.Calls)) out.push_back(t->Text);
    return out;
  }

  // The services are swapped for the fixture's lifetime. Members are destroyed in reverse order,
  // so dialogScope gives its slot back while dialog still exists.
  platform::TScopedService<IReformatServices> reformat{ReformatServicesSlot, view::PageReformatServicesInstance()};
  TEditingBodiesScope bodies;
  PageNumberDialog dialog;
  platform::TScopedService<IHeaderFooterServices> dialogScope{HeaderFooterServicesSlot, dialog};
};

TEST_F(HeaderFooterPages, EveryFooterShowsItsPageAndOneUndoTakesThemAway) {
  for (int i = 0; i < 25; ++i) Par("body " + std::to_string(i));
  // Ten lines a page split the 25 paragraphs into 10, 10 and 5.
  SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 10));
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 3);

  dialog.Settings.Position = 1;  // footers, centred, also on the first page
  InsertPageNumbers(doc);
  ASSERT_NE(doc.EditedHeaderFooter, nullptr);
  // Inserting the numbers leaves the footer open for editing, as the check above shows; the toggle
  // closes it before the pages are built again.
  ToggleHeaderFooterEditing(doc, nullptr, 0, nullptr);
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 3);
  // Pagination gives each page's footer its own number as it lays the page out.
  struct Recorder : view::IPageFieldServices {
    std::vector<std::string> Shown;  // by page: the footer text laid out for it
    TField* Footer = nullptr;
    void UpdatePageFields(TDoc& d, const TDocRange& range) override {
      // The base class writes the page's number first; read before this call, the text would still
      // be that of the page before.
      view::IPageFieldServices::UpdatePageFields(d, range);
      TDocRange footer;
      if (Footer == nullptr) return;
      d.GetFieldRange(*Footer, footer);
      // The service may be called for other ranges too; one that starts in a different paragraph
      // is not the footer being watched.
      if (footer.Start.Par != range.Start.Par) return;
      AnsiString text;
      d.GetParagraphRangeText(footer, text);
      // PageFieldNumber counts from 1, so page 2 sets the size to 2 and fills index 1. Going back
      // to an earlier page cuts off later entries, so the list ends with the last page recorded.
      Shown.resize(static_cast<std::size_t>(std::max<std::int32_t>(d.PageFieldNumber, 1)));
      Shown[static_cast<std::size_t>(d.PageFieldNumber - 1)] = text;
    }
  } recorder;
  recorder.Footer = doc.Sections.front()->HeaderFooters[hfFooter];
  {
    platform::TScopedService<view::IPageFieldServices> scoped(view::PageFieldServicesSlot, recorder);
    Paginate();
  }
  EXPECT_EQ(recorder.Shown, (std::vector<std::string>{"1", "2", "3"}));
  for (std::int32_t p = 0; p < 3; ++p) {
    EXPECT_EQ(view::Pages(doc)[static_cast<std::size_t>(p)]->FooterContainer, recorder.Footer) << p;
    const auto runs = Painted(p);
    ASSERT_FALSE(runs.empty()) << p;
    // Checks the length alone: a single digit, whichever it is. Which number belongs to which page
    // is proved by the recorder above.
    EXPECT_EQ(runs.back().size(), 1u) << p;  // the number, as last laid out
  }

  // One step has to take back the whole insertion and leave the history empty; the last run of a
  // page is then body text again.
  doc.Undo(true);
  EXPECT_FALSE(doc.CanUndo());
  Paginate();
  for (std::int32_t p = 0; p < 3; ++p) EXPECT_EQ(Painted(p).back().substr(0, 4), u"body") << p;
}

TEST_F(HeaderFooterPages, AHeaderTypedOnPageTwoShowsOnEveryPageOfTheSection) {
  for (int i = 0; i < 25; ++i) Par("body " + std::to_string(i));
  SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 10));
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 3);
  // With ten paragraphs a page, paragraph 12 lies among 10 to 19, on the page with index 1.
  doc.Caret = TDocPosition{12, 0, 0, 0};  // on page 2
  ToggleHeaderFooterEditing(doc, nullptr, 1, nullptr);
  ASSERT_NE(doc.EditedHeaderFooter, nullptr);
  EXPECT_EQ(doc.EditedPage, 1);
  TMemory text;
  text.AppendBlock("Running head", 12);
  TInsertTextParams typing;
  // The parameters hold a pointer to the buffer, so text has to outlive the operation.
  typing.Text = &text;
  doc.ExecuteOperation(ocInsertText, &typing);
  ToggleHeaderFooterEditing(doc, nullptr, 0, nullptr);
  // Leaving the header brings the caret back to the body paragraph it came from.
  EXPECT_EQ(doc.Caret.Par, 12);
  Paginate();
  for (std::int32_t p = 0; p < 3; ++p) {
    const auto runs = Painted(p);
    ASSERT_FALSE(runs.empty()) << p;
    EXPECT_EQ(runs.front(), u"Running head") << p;
  }
}

TEST_F(HeaderFooterPages, TheEditedFooterShowsTheNumberOfItsPageAlsoAfterTyping) {
  for (int i = 0; i < 25; ++i) Par("body " + std::to_string(i));
  SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 10));
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 3);
  dialog.Settings.Position = 1;
  InsertPageNumbers(doc);
  ToggleHeaderFooterEditing(doc, nullptr, 0, nullptr);
  Paginate();
  // Installed after the numbers are in, so that from here on field updates caused by editing go
  // through the view's services.
  platform::TScopedService<IOperationServices> fields(OperationServicesSlot, view::ViewFieldServicesInstance());
  TField* footer = doc.Sections.front()->HeaderFooters[hfFooter];
  ASSERT_NE(footer, nullptr);
  // The range is fetched anew at each call, because typing and number updates move the field's
  // end.
  auto footerText = [&] {
    TDocRange range;
    doc.GetFieldRange(*footer, range);
    AnsiString text;
    doc.GetParagraphRangeText(range, text);
    return std::string(text);
  };
  // Pagination left the last page's number in the one set of footer paragraphs.
  EXPECT_EQ(footerText(), "3");
  // The order makes each expected text differ from the one before it: 3, then 2, 1 and 3. A number
  // left unchanged would fail at every step.
  for (std::int32_t page : {1, 0, 2}) {
    EditHeaderFooterOfPage(doc, footer, page);
    ASSERT_EQ(doc.EditedHeaderFooter, footer);
    EXPECT_EQ(footerText(), std::to_string(page + 1)) << page;
  }
  EditHeaderFooterOfPage(doc, footer, 1);
  // Typed after the number, the update that follows the change keeps the page's number.
  doc.SetCaret(doc.Caret.Par, doc.Par(doc.Caret.Par)->CharCount() - 1, 0, 0);
  TMemory text;
  text.AppendBlock(" p", 2);
  TInsertTextParams typing;
  typing.Text = &text;
  doc.ExecuteOperation(ocInsertText, &typing);
  EXPECT_EQ(doc.EditedPage, 1);
  // Page index 1 gives "2", and the typed " p" stays behind it: the update replaces the number and
  // nothing around it.
  EXPECT_EQ(footerText(), "2 p");
}

}  // namespace

// "Page X of Y": both numbers are the painted page's, the count among them, whatever the file
// stored as their results.
TEST_F(HeaderFooterPages, PageOfPagesShowsTheCountOnEveryPage) {
  for (int i = 0; i < 25; ++i) Par("body " + std::to_string(i));
  SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 10));
  TField* container = testsupport::AddTestField(doc, fkHeaderFooter);
  TField* page = testsupport::AddTestField(doc, fkField, 33, "PAGE");
  TField* count = testsupport::AddTestField(doc, fkField, 26, "NUMPAGES");
  // Content marks name a field by its handle, so the fields have to be added to the document
  // before the paragraph is built.
  const std::int32_t c = doc.FieldHandles.HandleOf(container);
  const std::int32_t f = doc.FieldHandles.HandleOf(page);
  const std::int32_t n = doc.FieldHandles.HandleOf(count);
  // The container's marks enclose the whole text and each field's marks enclose just its result.
  // The stored 7 and 9 match no page number and no count here, so a stale result can't pass.
  doc.AppendNewPar(stHeadersFooters)
      ->SetContent(testsupport::ContentBuilder().Tag(tcExtentStart, c).Text("Page ").Tag(tcExtentStart, f).Text("7")
                       .Tag(tcExtentEnd, f).Text(" of ").Tag(tcExtentStart, n).Text("9").Tag(tcExtentEnd, n)
                       .Tag(tcExtentEnd, c).ParEnd().bytes);
  // Until the container is put into the section's slot, no page would take it as its footer.
  doc.Sections.front()->HeaderFooters[hfFooter] = container;
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 3);
  for (std::int32_t p = 0; p < 3; ++p) {
    std::u16string shown;
    // The text may be painted in several runs, so they are joined before the search.
    for (const auto& run : Painted(p)) shown += run;
    // Adding p to the character '1' gives the page number, "Page 2 of 3" for p = 1; it works for
    // single digits, enough for three pages.
    EXPECT_NE(shown.find(u"Page " + std::u16string(1, static_cast<char16_t>(u'1' + p)) + u" of 3"), std::u16string::npos)
        << p << ": " << std::string(shown.begin(), shown.end());
  }
}
