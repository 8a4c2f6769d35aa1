// Fields inserted through the editing operations keep their instructions when the document is
// saved as RTF or DOCX and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/ForeignFormats.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "formats/DocxReader.h"
#include "formats/DocxWriter.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Gathers the type and instruction of each ordinary field in the order of doc.Fields, after the
// field positions are brought up to date. Other kinds, such as bookmarks, are left out, so the
// bookmark the test inserts does not count among the fields it compares.
std::vector<std::pair<int, std::string>> Instructions(TDoc& doc) {
  doc.UpdateFieldPositions();
  std::vector<std::pair<int, std::string>> out;
  for (const auto& f : doc.Fields)
    if (f->Kind == fkField) out.emplace_back(f->FieldType, f->Instruction);
  return out;
}

TEST(FieldInstructionsSave, RtfAndDocxKeepTheInstructions) {
  testsupport::ScopedProcessRoot root;
  RegisterDocxReader();
  RegisterDocxWriter();
  TFieldServicesScope services;
  TEditingBodiesScope editing;
  TFieldBodiesScope bodies;
  testsupport::TempDir dir;
  TDoc doc(false);
  testsupport::SetMainParagraphs(doc, {"Chapter one", "text"});
  doc.SetSelection(0, 0, 0, 7, 2);
  TInsertBookmarkParams bookmark;
  // The PAGEREF row below names this bookmark as its argument, so the two spellings must stay the
  // same.
  bookmark.Name = "chapter";
  doc.ExecuteOperation(ocInsertBookmark, &bookmark);
  const struct {
    std::uint8_t Type;
    const char* Args;
  } fields[] = {{ftPage, "\\* roman"}, {26, ""}, {ftDate, "\\@ \"d MMMM yyyy\""}, {ftPageRef, "chapter \\h"}};
  for (const auto& f : fields) {
    doc.SetSelection(1, 4, 1, 4, 2);
    doc.Caret.Par = 1;
    doc.Caret.Offset = 4;
    // Params holds a pointer to this string, so it has to live until ExecuteOperation returns.
    const AnsiString args = f.Args;
    TInsertFieldParams params;
    params.FieldType = f.Type;
    // A row with empty arguments, here type 26, passes a null pointer instead of an empty string.
    params.Arguments = f.Args[0] != 0 ? &args : nullptr;
    doc.ExecuteOperation(ocInsertField, &params);
  }
  const auto expected = Instructions(doc);
  // One entry for each row of the table; a failed insertion stops the test here, before empty
  // lists could compare as equal.
  ASSERT_EQ(expected.size(), 4u);
  for (const auto& [format, name] : {std::pair{dfRtf, "out.rtf"}, std::pair{dfWordDocx, "out.docx"}}) {
    const std::string path = dir.File(name);
    ASSERT_EQ(SaveDocumentToFile(doc, path, format), srSaved) << name;
    TDoc back(false);
    ASSERT_TRUE(LoadFile(back, testsupport::PrivateCopy(path))) << name;
    auto got = Instructions(back);
    // Instructions as written: the field name and the arguments, blanks at the ends aside.
    for (auto& [type, text] : got) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    }
    // Both lists are sorted, so the order of the fields may differ after reading, while a lost,
    // doubled or retyped field still fails.
    std::sort(got.begin(), got.end());
    auto want = expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << name;
  }
  RegisterDocReader(dfWordDocx, nullptr);
  SetDocWriter(dwWordDocx, nullptr);
}

}  // namespace
