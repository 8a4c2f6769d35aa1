// Notes and sections in the program, checked against LibreOffice: a footnote inserted through
// its command, two columns from the caret onwards and A4 landscape for the whole document; our
// pagination and LibreOffice's PDF of the DOCX and the RTF we save agree on the page count and
// on the page that holds the footnote. A footnote with a custom mark inserted through the
// Footnote & Endnote dialog reads back in LibreOffice with its mark and its text.
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dialogs/FieldDialog.h"
#include "dialogs/FootnoteDialog.h"
#include "docfiles/DocSave.h"
#include "document/ApplyTo.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "formats/Formats.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/ui/CommandBodies.h"
#include "shell/CommandManager.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/PdfTools.h"
#include "view/Page.h"
#include "view/Pagination.h"

namespace {

constexpr const char* NoteText = "Zqxnote marks this";

class SectionNotesEndToEndTest : public shelluitest::ProgramCommandsFixture {};

// The first page (1-based) whose footnote area shows a line.
std::int32_t OurFootnotePage(TDoc& doc) {
  for (std::int32_t p = 0; p < view::PageCount(doc); ++p)
    if (const TPage* page = view::PageAt(doc, p); page != nullptr && !page->FootnoteLines.empty()) return p + 1;
  return 0;
}

std::int32_t PdfPageWith(const std::string& file, int pages, const std::string& text) {
  for (int p = 1; p <= pages; ++p)
    if (testsupport::PdfPageText(file, p).find(text) != std::string::npos) return p;
  return 0;
}

TEST_F(SectionNotesEndToEndTest, FootnoteColumnsAndLandscapeAgreeWithLibreOffice) {
  if (!testsupport::HaveLibreOffice() || !testsupport::HasTool("pdfinfo") || !testsupport::HasTool("pdftotext"))
    GTEST_SKIP() << "needs LibreOffice and poppler-utils";
  TDoc* doc = Open("print-three-pages.rtf", "notes.rtf");
  ASSERT_NE(doc, nullptr);
  TCommandManager& commands = CommandManager();

  // A footnote after the first word, with a text of its own.
  editingtest::Caret(*doc, 0, 5);
  commands.Execute(cmInsertFootnoteWithAutomaticReferenceMark);
  ASSERT_EQ(doc->StoryCounts[stFootnotes], 1);
  ASSERT_EQ(doc->StoryOf(doc->Caret.Par), stFootnotes);
  EXPECT_EQ(doc->Caret.Offset, 2);
  editingtest::Type(*doc, NoteText);

  // Two columns from the second paragraph on, then A4 landscape everywhere.
  editingtest::Caret(*doc, 1, 0);
  TSectionFormat two;
  two.BreakKind = 255;
  two.ColumnCount = 2;
  two.EqualColumns = 1;
  two.ColumnSpacing = 720;
  two.LineBetweenColumns = 0;
  ASSERT_TRUE(ApplyToSections(*doc, atThisPointForward, nullptr, nullptr, nullptr, &two, skSectionFormat));
  doc->UpdateSectionIndex();
  ASSERT_EQ(doc->SectionCount(), 2);
  TPageSetup a4 = doc->Sections[0]->PageSetup;
  a4.PageWidth = 16838;
  a4.PageHeight = 11906;
  a4.Landscape = 1;
  ASSERT_TRUE(ApplyToSections(*doc, atWholeDocument, nullptr, nullptr, &a4, nullptr, skPageSetup));

  view::CompletePagination(*doc);
  const std::int32_t ourPages = view::PageCount(*doc);
  const std::int32_t ourNotePage = OurFootnotePage(*doc);
  ASSERT_GE(ourPages, 1);
  ASSERT_GE(ourNotePage, 1);

  testsupport::TempDir dir;
  ASSERT_EQ(SaveDocumentToFile(*doc, dir.File("saved-docx.docx"), dfWordDocx), 0);
  ASSERT_EQ(SaveDocumentToFile(*doc, dir.File("saved-rtf.rtf"), dfRtf), 0);
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"saved-docx.docx", "saved-rtf.rtf"}, "pdf"));
  for (const char* stem : {"saved-docx", "saved-rtf"}) {
    SCOPED_TRACE(stem);
    const std::string pdf = dir.File(std::string(stem) + ".pdf");
    const testsupport::TPdfInfo info = testsupport::ReadPdfInfo(pdf);
    EXPECT_EQ(info.Pages, ourPages);
    // A4 turned: 16838 x 11906 twips, in points.
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(info.Size.c_str(), "%lf x %lf", &width, &height), 2) << info.Size;
    EXPECT_NEAR(width, 841.9, 0.1);
    EXPECT_NEAR(height, 595.3, 0.1);
    EXPECT_EQ(PdfPageWith(pdf, info.Pages, NoteText), ourNotePage);
  }
}

TEST_F(SectionNotesEndToEndTest, ACustomMarkFromTheDialogReadsBackInLibreOffice) {
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "needs LibreOffice";
  TDoc* doc = Open("print-three-pages.rtf", "mark.rtf");
  ASSERT_NE(doc, nullptr);
  platform::TScopedService<IInsertDialogServices> dialogs(InsertDialogServicesSlot, FieldDialogServices());
  editingtest::Caret(*doc, 0, 5);
  bool shown = false;
  testsupport::WhenModalShown<TFootnoteFrm>([&](TFootnoteFrm& form) {
    shown = true;
    QTest::keyClicks(form.CustomMarkEdtW, "Qk");
    QTest::mouseClick(form.InsertBtn, Qt::LeftButton);
  });
  CommandManager().Execute(cmFootnote);
  ASSERT_TRUE(shown);
  ASSERT_EQ(doc->StoryCounts[stFootnotes], 1);
  EXPECT_EQ(doc->Caret.Offset, 3);  // behind the two-character mark and the space
  editingtest::Type(*doc, NoteText);

  testsupport::TempDir dir;
  ASSERT_EQ(SaveDocumentToFile(*doc, dir.File("marked.docx"), dfWordDocx), 0);
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"marked.docx"}, "txt:Text (encoded):UTF8"));
  // The text export shows the mark where the reference stands (the note texts it leaves out).
  const std::string text = testsupport::LibreOfficeText(dir.File("marked.txt"));
  EXPECT_EQ(text.rfind("FirstQk", 0), 0u) << text;
  if (!testsupport::HasTool("pdftotext")) return;
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"marked.docx"}, "pdf"));
  // The note on the first page, after its mark.
  const std::string page = testsupport::PdfPageText(dir.File("marked.pdf"), 1);
  const std::size_t note = page.find(NoteText);
  ASSERT_NE(note, std::string::npos) << page;
  const std::size_t mark = page.rfind("Qk", note);
  ASSERT_NE(mark, std::string::npos) << page;
  EXPECT_GT(mark, page.find("First")) << page;
}

}  // namespace
