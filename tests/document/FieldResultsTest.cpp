#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/FieldMarks.h"
#include "document/FieldResults.h"
#include "document/Fields.h"
#include "document/PostActions.h"
#include "document/Section.h"
#include "foundation/Unicode.h"
#include "foundation/WideStringList.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;

// One page per paragraph.
class TPagePerParagraph : public IReformatServices {
 public:
  std::int32_t PageCount(TDoc& doc) override { return doc.ParCount(); }
  std::int32_t PageOfParagraph(TDoc&, std::int32_t par) override { return par; }
  void LocatePosition(TDoc&, TDocPosition& position, bool) override { position.Page = position.Par; }
};

class FieldResultsTest : public EditingTest {
 protected:
  // Inserts a field of the type with the arguments at the position; its result is the text
  // between its marks after the insertion's update.
  TField* Insert(TDoc& doc, std::uint8_t type, const std::string& args, std::int32_t par, std::int32_t offset) {
    Caret(doc, par, offset);
    TInsertFieldParams params;
    params.FieldType = type;
    const AnsiString arguments = args;
    params.Arguments = args.empty() ? nullptr : &arguments;
    doc.ExecuteOperation(ocInsertField, &params);
    doc.UpdateFieldPositions();
    for (const auto& f : doc.Fields)
      if (f->Start.Par == par && f->Start.Offset == offset && f->Kind == fkField) return f.get();
    return nullptr;
  }
  static std::string Result(TDoc& doc, const TField& f) {
    doc.UpdateFieldPositions();
    WideString text;
    doc.GetParagraphRangeWideText(TDocRange{f.Start, f.End}, false, text);
    return WideToUtf8(text);
  }
  std::string Shown(TDoc& doc, std::uint8_t type, const std::string& args, std::int32_t par = 0) {
    TField* f = Insert(doc, type, args, par, 0);
    return f != nullptr ? Result(doc, *f) : "<no field>";
  }

  TFieldBodiesScope fieldBodies_;
  TFieldServicesScope fieldServices_;
  TPagePerParagraph pages_;
  platform::TScopedService<IReformatServices> pageServices_{ReformatServicesSlot, pages_};
};

TEST_F(FieldResultsTest, PropertiesSizesAndCases) {
  struct TCase {
    std::uint8_t Type;
    const char* Args;
    const char* Shown;
  };
  auto doc = NewDoc({"text here"});
  doc->Props.Title = u"annual report";
  doc->Props.FileSize = 2047;
  doc->Props.Author = u"Ann";
  doc->FileName = "/tmp/folder/report.qvd";
  for (const TCase& c : {
           TCase{15, "", "annual report"},
           TCase{15, "\\* Upper", "ANNUAL REPORT"},
           TCase{15, "\\* Caps", "Annual Report"},
           TCase{16, "", "(None)"},  // an empty result
           TCase{20, "", "Ann"},      // no last saver: the author
           TCase{69, "", "2047"},
           TCase{69, "\\k", "1"},
           TCase{69, "\\m", "0"},
           TCase{29, "", "report.qvd"},
           TCase{29, "\\p", "/tmp/folder/report.qvd"},
           TCase{33, "\\* roman", "i"},
           TCase{72, "_Ref9", "Note reference not found!"},
           TCase{37, "missing", "?"},
       }) {
    EXPECT_EQ(Shown(*doc, c.Type, c.Args), c.Shown) << int(c.Type) << " " << c.Args;
  }
}

TEST_F(FieldResultsTest, ResultsAreCutAtACarriageReturnAndAfter256Characters) {
  auto doc = NewDoc({"x"});
  doc->Props.Title = u"first\rsecond";
  EXPECT_EQ(Shown(*doc, 15, ""), "first");
  doc->Props.Subject = WideString(300, u'q');
  EXPECT_EQ(Shown(*doc, 16, "").size(), 256u);
}

TEST_F(FieldResultsTest, DatesTakeThePicture) {
  auto doc = NewDoc({"x"});
  doc->Props.Created = 45000.5;  // 15 March 2023, noon
  EXPECT_EQ(Shown(*doc, 21, "\\@ \"dd.MM.yyyy\""), "15.03.2023");
  EXPECT_EQ(Shown(*doc, 21, "\\@ \"d MMMM yy HH:mm\""), "15 March 23 12:00");
  doc->Props.Printed = 0;
  EXPECT_EQ(Shown(*doc, 23, ""), "(None)");
}

TEST_F(FieldResultsTest, PagesRestartingSectionsAndPageReferences) {
  auto doc = NewDoc({"one", "two", "three"});
  doc->SectionOf(0)->PageNumberStart = 5;
  EXPECT_EQ(Shown(*doc, ftPage, "", 0), "5");
  EXPECT_EQ(Shown(*doc, ftPage, "", 2), "7");
  EXPECT_EQ(Shown(*doc, 26, ""), "3");
  // A bookmark on the third page.
  doc->SetSelection(2, 2, 2, 4, 2);
  TInsertBookmarkParams bookmark;
  bookmark.Name = "target";
  doc->ExecuteOperation(ocInsertBookmark, &bookmark);
  EXPECT_EQ(Shown(*doc, ftPageRef, "target", 0), "7");
  EXPECT_EQ(Shown(*doc, ftPageRef, "target \\p", 0), "on page 7");
  EXPECT_EQ(Shown(*doc, ftPageRef, "target \\p", 2), "below");
  TField* above = Insert(*doc, ftPageRef, "target \\p", 2, doc->Par(2)->CharCount() - 1);
  ASSERT_NE(above, nullptr);
  EXPECT_EQ(Result(*doc, *above), "above");
}

// Control characters of a property or an instruction are no text of a result: in the
// paragraph they would stand for content tags, which undo then could not take back.
TEST_F(FieldResultsTest, ControlCharactersAreLeftOutOfResults) {
  auto doc = NewDoc({"x"});
  WideString title = u"t\x01it\x14le\x03\tend";
  title.insert(2, 1, u'\0');
  doc->Props.Title = title;
  EXPECT_EQ(Shown(*doc, 15, ""), "title\tend");
  doc->Undo(false);
  EXPECT_EQ(Texts(*doc)[0], "x\x02");
}

TEST_F(FieldResultsTest, AnUnchangedResultIsLeftAloneAndAChangedOneReplacedUndoably) {
  auto doc = NewDoc({"ab"});
  doc->Props.FileSize = 12;
  TField* f = Insert(*doc, 69, "", 0, 1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Result(*doc, *f), "12");
  const auto history = doc->UndoHistory.size();
  TUpdateFieldsParams update;
  TDocRange all;
  doc->GetDocumentRange(all);
  update.Range = &all;
  update.Types.set(69);
  doc->ExecuteOperation(ocUpdateFields, &update);
  EXPECT_EQ(doc->UndoHistory.size(), history);  // nothing to do
  doc->Props.FileSize = 34;  // same length: swapped in place
  doc->ExecuteOperation(ocUpdateFields, &update);
  EXPECT_EQ(Result(*doc, *f), "34");
  doc->Props.FileSize = 123456;
  doc->ExecuteOperation(ocUpdateFields, &update);
  EXPECT_EQ(Result(*doc, *f), "123456");
  EXPECT_EQ(Texts(*doc)[0], "a123456b\x02");
  doc->Undo(false);
  doc->Undo(false);
  EXPECT_EQ(Result(*doc, *f), "12");
}

// The inner field is updated first; the outer one, whose result holds it, is then looked up
// again and replaced whole.
TEST_F(FieldResultsTest, AFieldInsideAnotherFieldsResult) {
  auto doc = NewDoc({"ab"});
  doc->Props.Title = u"title";
  doc->Props.FileSize = 7;
  TField* outer = Insert(*doc, 15, "", 0, 1);
  ASSERT_NE(outer, nullptr);
  TField* inner = Insert(*doc, 69, "", 0, 3);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(Result(*doc, *outer), "ti7tle");
  const auto before = Snapshot(*doc);
  doc->Props.Title = u"a new title";
  doc->Props.FileSize = 12345;
  TUpdateFieldsParams update;
  TDocRange all;
  doc->GetDocumentRange(all);
  update.Range = &all;
  update.Types.set(15);
  update.Types.set(69);
  doc->ExecuteOperation(ocUpdateFields, &update);
  EXPECT_EQ(Result(*doc, *outer), "a new title");
  EXPECT_EQ(Texts(*doc)[0], "aa new titleb\x02");
  EXPECT_EQ(doc->Fields.size(), 1u);
  doc->Undo(false);
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST_F(FieldResultsTest, ChangingTheTypeUpdatesTheResult) {
  auto doc = NewDoc({"ab"});
  doc->Props.Title = u"T";
  doc->Props.Author = u"A";
  TField* f = Insert(*doc, 15, "", 0, 0);
  ASSERT_NE(f, nullptr);
  std::vector<TField*> fields{f};
  TWideStringList args;
  args.Add(u"\\* Lower");
  TChangeFieldTypesParams params;
  params.Fields = &fields;
  params.FieldType = 17;
  params.Arguments = &args;
  doc->ExecuteOperation(ocChangeFieldTypes, &params);
  EXPECT_EQ(f->Instruction, "AUTHOR \\* Lower");
  EXPECT_EQ(Result(*doc, *f), "a");
}

}  // namespace
