// Fields in the program, checked against LibreOffice: a file LibreOffice wrote with PAGE,
// NUMPAGES, DATE, PAGEREF and a table of contents is opened, Update Fields (F9) runs on the
// whole document, and each line then reads as in LibreOffice's PDF of the same file; the RTF and
// the DOCX we save keep the fields' instructions.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "formats/Formats.h"
#include "foundation/Unicode.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/PdfTools.h"
#include "view/Pagination.h"

namespace {

class FieldsEndToEndTest : public shelluitest::ProgramCommandsFixture {
 protected:
  TFieldBodiesScope fieldBodies;
};

std::string MainText(TDoc& doc) {
  std::string text;
  for (std::int32_t p = doc.StoryStart(stMain); p <= doc.StoryEnd(stMain); ++p) {
    WideString par;
    doc.GetParagraphDisplayText(p, par);
    while (!par.empty() && par.back() < u' ') par.pop_back();
    text += WideToUtf8(par) + "\n";
  }
  return text;
}

std::vector<std::string> Instructions(TDoc& doc) {
  std::vector<std::string> out;
  doc.UpdateFieldPositions();
  for (const auto& f : doc.Fields)
    if (f->Kind == fkField) out.push_back(f->Instruction);
  return out;
}

// The words of the text in order, wherever its lines and pages break.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST_F(FieldsEndToEndTest, UpdatedFieldsReadAsInLibreOfficeAndKeepTheirInstructions) {
  if (!testsupport::HaveLibreOffice() || !testsupport::HasTool("pdftotext"))
    GTEST_SKIP() << "needs LibreOffice and poppler-utils";
  const std::string rtf = testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-fields.rtf");
  // LibreOffice's PDF of the file.
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("lo-fields.rtf"), rtf);
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"lo-fields.rtf"}, "pdf"));
  std::string theirs;
  for (int page = 1; page <= testsupport::ReadPdfInfo(dir.File("lo-fields.pdf")).Pages; ++page)
    theirs += testsupport::PdfPageText(dir.File("lo-fields.pdf"), page) + "\n";

  // We open it with every field's result out of date, so that what is compared is what the
  // update computes.
  std::string stale = rtf;
  const std::string result = "{\\fldrslt ";
  int replaced = 0;
  for (std::size_t at = stale.find(result); at != std::string::npos; at = stale.find(result, at + 1)) {
    const std::size_t from = at + result.size();
    const std::size_t to = stale.find('}', from);
    if (to == std::string::npos || stale.find('{', from) < to) continue;  // the contents' own groups
    stale.replace(from, to - from, "?");
    ++replaced;
  }
  ASSERT_EQ(replaced, 7);
  testsupport::WriteFile(home.Dir().File("fields.rtf"), stale);
  ASSERT_TRUE(dispatcher->OpenFile(home.Dir().File("fields.rtf")));
  TDoc* doc = dispatcher->GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  const std::vector<std::string> loaded = Instructions(*doc);
  ASSERT_EQ(loaded.size(), 8u);
  view::CompletePagination(*doc);
  editingtest::Caret(*doc, 0, 0);
  CommandManager().Execute(cmUpdateFields);

  const std::vector<std::string> ours = Words(MainText(*doc));
  EXPECT_EQ(ours, Words(theirs));
  EXPECT_EQ(Instructions(*doc), loaded);

  // What we save keeps the instructions.
  ASSERT_EQ(SaveDocumentToFile(*doc, dir.File("saved.rtf"), dfRtf), 0);
  ASSERT_EQ(SaveDocumentToFile(*doc, dir.File("saved.docx"), dfWordDocx), 0);
  for (const char* saved : {"saved.rtf", "saved.docx"}) {
    SCOPED_TRACE(saved);
    TDoc again(false);
    ASSERT_TRUE(LoadFile(again, testsupport::PrivateCopy(dir.File(saved))));
    EXPECT_EQ(Instructions(again), loaded);
    EXPECT_EQ(Words(MainText(again)), ours);
  }
}

}  // namespace
