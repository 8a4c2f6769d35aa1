#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/FieldMarks.h"
#include "document/FieldResults.h"
#include "document/Fields.h"
#include "document/LayoutServices.h"
#include "document/PostActions.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"
#include "foundation/WideStringList.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;

// One page per paragraph; records the pagination asked for and the view a position was
// looked up in.
class TPagePerParagraph : public IReformatServices {
 public:
  std::int32_t PageCount(TDoc& doc) override { return doc.ParCount(); }
  std::int32_t PageOfParagraph(TDoc&, std::int32_t par) override { return par; }
  void LocatePosition(TDoc&, TDocPosition& position, bool) override { position.Page = position.Par; }
  void CompletePagination(TDoc& doc) override { PaginatedInView.push_back(doc.ViewMode); }
  void Paginate(TDoc&, std::int32_t firstPage, std::int32_t, std::int32_t) override { Paginations.push_back(firstPage); }
  std::vector<std::int32_t> Paginations;
  std::vector<std::uint8_t> PaginatedInView;
};

// The same pages for the layout: page p holds main-text paragraph p.
class TPageLines : public ILayoutServices {
 public:
  std::int32_t PageCount(const TDoc& doc) override { return doc.StoryCounts[stMain]; }
  std::int32_t PageLineCount(const TDoc&, std::int32_t) override { return 1; }
  std::int32_t PageLinePar(const TDoc&, std::int32_t page, std::int32_t) override { return page; }
};

// A window whose full layout scrolls back to the top.
class TRelayoutWindow : public IDocWindowServices {
 public:
  void Relayout(TDoc& doc) override {
    InView.push_back(doc.ViewMode);
    doc.ScrollOrigin.Y = 0;
  }
  std::vector<std::uint8_t> InView;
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
  static void UpdateAll(TDoc& doc, std::initializer_list<int> types) {
    TUpdateFieldsParams update;
    TDocRange all;
    doc.GetDocumentRange(all);
    update.Range = &all;
    for (const int t : types) update.Types.set(static_cast<std::size_t>(t));
    doc.ExecuteOperation(ocUpdateFields, &update);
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

// A header shows the page count stored when the pages were last complete, so that it reads
// the same while pages are built as afterwards; the main text counts the pages it has.
TEST_F(FieldResultsTest, HeadersShowTheCountsStoredAfterPagination) {
  auto doc = NewDoc({"one two", "three"});
  TPar* header = doc->AppendNewPar(stHeadersFooters);
  testsupport::ContentBuilder b;
  b.Text("x").ParEnd();
  header->SetContent(b.bytes);
  const std::int32_t headerPar = header->Index();
  TField* pagesInHeader = Insert(*doc, 26, "", headerPar, 0);
  TField* wordsInHeader = Insert(*doc, ftNumWords, "", headerPar, 0);
  ASSERT_NE(pagesInHeader, nullptr);
  ASSERT_NE(wordsInHeader, nullptr);
  EXPECT_EQ(Result(*doc, *pagesInHeader), "3");  // nothing stored yet: the pages there are

  // Not while pages are still being built, nor while held back.
  doc->SetFlag(dsPageFieldsStale, true);
  doc->SetFlag(dsPagesComplete, false);
  doc->UpdatePageDependentFields();
  EXPECT_FALSE(doc->StoredFieldCounts.Stored);
  doc->SetFlag(dsPagesComplete, true);
  doc->SetFlag(dsPageFieldsHeld, true);
  doc->UpdatePageDependentFields();
  EXPECT_FALSE(doc->StoredFieldCounts.Stored);
  doc->SetFlag(dsPageFieldsHeld, false);
  pages_.Paginations.clear();
  doc->UpdatePageDependentFields();
  EXPECT_TRUE(doc->StoredFieldCounts.Stored);
  EXPECT_EQ(doc->StoredFieldCounts.Pages, 3);
  EXPECT_EQ(doc->StoredFieldCounts.WordCount, 3);
  EXPECT_EQ(pages_.Paginations, std::vector<std::int32_t>{0});  // the pages built again
  EXPECT_FALSE(doc->Flag(dsPageFieldsStale));

  // A fourth page and more words: the header keeps the stored counts, the main text counts.
  Caret(*doc, 1, 5);
  Type(*doc, " four");
  doc->AppendNewPar(stMain);
  UpdateAll(*doc, {26, ftNumWords});
  EXPECT_EQ(Result(*doc, *pagesInHeader), "3");
  EXPECT_EQ(Result(*doc, *wordsInHeader), "3");
  EXPECT_EQ(Shown(*doc, 26, "", 0), "4");
  // The next pass after the pages changed stores the new counts; one with nothing new builds
  // no pages.
  doc->SetFlag(dsPageFieldsStale, true);
  pages_.Paginations.clear();
  doc->UpdatePageDependentFields();
  EXPECT_EQ(pages_.Paginations, std::vector<std::int32_t>{0});
  UpdateAll(*doc, {26, ftNumWords});
  EXPECT_EQ(Result(*doc, *pagesInHeader), "4");
  EXPECT_EQ(Result(*doc, *wordsInHeader), "4");
  doc->SetFlag(dsPageFieldsStale, true);
  pages_.Paginations.clear();
  doc->UpdatePageDependentFields();
  EXPECT_TRUE(pages_.Paginations.empty());
}

// A header showing the title is laid out again after the title changed, not before.
TEST_F(FieldResultsTest, HeadersShowingPropertiesAreBuiltAgainWhenTheyChange) {
  auto doc = NewDoc({"one"});
  doc->Props.Title = u"Old";
  TPar* header = doc->AppendNewPar(stHeadersFooters);
  testsupport::ContentBuilder b;
  b.Text("x").ParEnd();
  header->SetContent(b.bytes);
  ASSERT_NE(Insert(*doc, 15, "", header->Index(), 0), nullptr);  // TITLE
  doc->SetFlag(dsPagesComplete, true);
  doc->SetFlag(dsPageFieldsStale, true);
  doc->UpdatePageDependentFields();
  doc->SetFlag(dsPageFieldsStale, true);
  pages_.Paginations.clear();
  doc->UpdatePageDependentFields();
  EXPECT_TRUE(pages_.Paginations.empty());
  doc->Props.Title = u"New";
  doc->SetFlag(dsPageFieldsStale, true);
  doc->UpdatePageDependentFields();
  EXPECT_EQ(pages_.Paginations, std::vector<std::int32_t>{0});
}

// Draft view lays lines out to the window: page references are evaluated in the print
// layout, and the draft view comes back scrolled where it was.
TEST_F(FieldResultsTest, DraftViewUpdatesPageReferencesInThePrintLayout) {
  TRelayoutWindow window;
  platform::TScopedService<IDocWindowServices> windowScope(DocWindowServicesSlot, window);
  auto doc = NewDoc({"one", "two"});
  doc->SetSelection(1, 0, 1, 3, 2);
  TInsertBookmarkParams bookmark;
  bookmark.Name = "there";
  doc->ExecuteOperation(ocInsertBookmark, &bookmark);
  doc->ViewMode = vmDraft;
  doc->DocExtent = TRect{0, 0, 1000, 5000};
  doc->ScrollOrigin.Y = 300;
  const std::uint8_t display = doc->StateFlags[dsDisplayEnabled];
  pages_.PaginatedInView.clear();
  EXPECT_EQ(Shown(*doc, ftPageRef, "there", 0), "2");
  EXPECT_EQ(pages_.PaginatedInView, std::vector<std::uint8_t>{vmPrintLayout});
  EXPECT_EQ(window.InView, (std::vector<std::uint8_t>{vmPrintLayout, vmDraft}));
  EXPECT_EQ(doc->ViewMode, vmDraft);
  EXPECT_EQ(doc->ScrollOrigin.Y, 300);
  EXPECT_EQ(doc->StateFlags[dsDisplayEnabled], display);
  // Types that need no pages leave the view alone.
  window.InView.clear();
  doc->Props.Title = u"t";
  EXPECT_EQ(Shown(*doc, 15, "", 0), "t");
  EXPECT_TRUE(window.InView.empty());
}

// NOTEREF "\f" gives its result the reference mark's format; without it the result keeps its
// own.
TEST_F(FieldResultsTest, NoteReferenceWithFormatSwitchTakesTheMarksFormat) {
  auto doc = NewDoc({"see 1 here"});
  TCharFormat raised;
  ClearCharFormat(raised);
  raised.SuperSub = 1;
  TFormatFontParams font;
  TDocRange mark;
  MakeRange(0, 4, 0, 5, mark);
  font.Range = &mark;
  font.Format = raised;
  doc->ExecuteOperation(ocFormatFont, &font);
  doc->BeginOperation(nullptr);
  TOwnedPtr<TField> reference = MakeField(fkNoteReference);
  reference->AutoNumbered = 1;
  reference->NumberText = "1";
  WrapRangeInField(*doc, std::move(reference), mark);
  TOwnedPtr<TField> name = MakeField(fkBookmark);
  name->Instruction = "_Ref1";
  WrapRangeInField(*doc, std::move(name), mark);
  doc->EndOperation();
  const auto superAt = [&](const TField& f) {
    TCharFormat format;
    doc->Par(0)->GetCharFormatAt(f.Start.Offset, format);
    return format.SuperSub;
  };
  TField* plain = Insert(*doc, ftNoteRef, "_Ref1", 0, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Result(*doc, *plain), "1");
  EXPECT_EQ(superAt(*plain), 0);
  TField* formatted = Insert(*doc, ftNoteRef, "_Ref1 \\f", 0, 0);
  ASSERT_NE(formatted, nullptr);
  EXPECT_EQ(Result(*doc, *formatted), "1");
  EXPECT_EQ(superAt(*formatted), 1);
  // Once the format is there, an update has nothing to do.
  const auto history = doc->UndoHistory.size();
  UpdateAll(*doc, {ftNoteRef});
  EXPECT_EQ(doc->UndoHistory.size(), history);
}

// A footnote whose reference stands in a result goes with the result it stood in, and one
// undo brings the old result, the reference and the note text back.
TEST_F(FieldResultsTest, ANoteReferenceInAReplacedResultTakesItsNoteTextAlong) {
  auto doc = NewDoc({"ab"});
  doc->Props.Title = u"title";
  TField* title = Insert(*doc, 15, "", 0, 1);
  ASSERT_NE(title, nullptr);
  Caret(*doc, 0, 3);
  TInsertNote_Options options;
  options.Kind = 1;
  TInsertNoteParams params;
  params.Options = &options;
  doc->ExecuteOperation(ocInsertNote, &params);
  ASSERT_EQ(doc->StoryCounts[stFootnotes], 1);
  const auto before = Snapshot(*doc);
  const auto fields = doc->Fields.size();

  doc->Props.Title = u"another title";
  UpdateAll(*doc, {15});
  EXPECT_EQ(Result(*doc, *title), "another title");
  EXPECT_EQ(doc->StoryCounts[stFootnotes], 0);
  std::vector<TDoc::TNoteTextExtent> notes;
  doc->ListNoteTexts(notes, stFootnotes);
  EXPECT_TRUE(notes.empty());
  for (const auto& f : doc->Fields) EXPECT_NE(f->Kind, fkNoteReference);

  doc->Undo(false);
  EXPECT_EQ(Snapshot(*doc), before);
  EXPECT_EQ(doc->StoryCounts[stFootnotes], 1);
  EXPECT_EQ(doc->Fields.size(), fields);
}

// A caret or selection after a field moves with its result's change of length; one inside the
// old result stays inside the new one.
TEST_F(FieldResultsTest, TheCaretAndTheSelectionMoveWithAReplacedResult) {
  struct Case {
    std::int32_t size;
    std::int32_t caret;  // in "a12b" (the result "12" at 1)
    std::int32_t moved;
  } cases[] = {
      {123456, 4, 8},  // after the field: by the length difference
      {123456, 3, 7},  // right at its end
      {123456, 2, 2},  // inside: stays
      {5, 2, 2},       // inside a shorter result: at most its end
      {5, 4, 3},
      {123456, 1, 1},  // at the field's start
  };
  for (const Case& c : cases) {
    auto doc = NewDoc({"ab"});
    doc->Props.FileSize = 12;
    TField* f = Insert(*doc, 69, "", 0, 1);
    ASSERT_NE(f, nullptr);
    Caret(*doc, 0, c.caret);
    doc->Props.FileSize = c.size;
    UpdateAll(*doc, {69});
    EXPECT_EQ(doc->Caret.Offset, c.moved) << c.size << " " << c.caret;
  }
  auto doc = NewDoc({"ab"});
  doc->Props.FileSize = 12;
  ASSERT_NE(Insert(*doc, 69, "", 0, 1), nullptr);
  doc->SetSelection(0, 0, 0, 4, 2);
  doc->Props.FileSize = 123456;
  UpdateAll(*doc, {69});
  ASSERT_EQ(doc->Selection.Count(), 1);
  EXPECT_EQ(doc->Selection.First().End.Offset, 8);
}

// Undo putting back the texts of headers and footers: the fields show what they showed.
TEST_F(FieldResultsTest, StoredResultsAreKeptWhileTheFlagIsSet) {
  auto doc = NewDoc({"ab"});
  doc->Props.FileSize = 12;
  TField* f = Insert(*doc, 69, "", 0, 1);
  ASSERT_NE(f, nullptr);
  doc->Props.FileSize = 345;
  doc->SetFlag(dsKeepStoredResults, true);
  UpdateAll(*doc, {69});
  EXPECT_EQ(Result(*doc, *f), "12");
  doc->SetFlag(dsKeepStoredResults, false);
  UpdateAll(*doc, {69});
  EXPECT_EQ(Result(*doc, *f), "345");
}

// An update in a header leaves a field whose result holds another field's marks; the inner
// field and a plain one beside it are updated.
TEST_F(FieldResultsTest, AComplexFieldOfAHeaderKeepsItsResult) {
  auto doc = NewDoc({"main"});
  TPar* header = doc->AppendNewPar(stHeadersFooters);
  testsupport::ContentBuilder b;
  b.Text("x").ParEnd();
  header->SetContent(b.bytes);
  const std::int32_t headerPar = header->Index();
  doc->Props.Title = u"title";
  doc->Props.FileSize = 7;
  TField* plain = Insert(*doc, 69, "", headerPar, 0);
  ASSERT_NE(plain, nullptr);
  TField* outer = Insert(*doc, 15, "", headerPar, 2);
  ASSERT_NE(outer, nullptr);
  TField* inner = Insert(*doc, 69, "", headerPar, 4);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(Result(*doc, *outer), "ti7tle");
  doc->Props.Title = u"another";
  doc->Props.FileSize = 8;
  TUpdateFieldsParams update;
  TDocRange inHeader;
  MakeRange(headerPar, 0, headerPar, doc->Par(headerPar)->CharCount() - 1, inHeader);
  update.Range = &inHeader;
  update.Types.set(15);
  update.Types.set(69);
  doc->ExecuteOperation(ocUpdateFields, &update);
  EXPECT_EQ(Result(*doc, *plain), "8");
  EXPECT_EQ(Result(*doc, *inner), "8");
  EXPECT_EQ(Result(*doc, *outer), "ti8tle");
}

// A header laid out for a page finds the style on that page first ("\l": its last), then
// before the page, then after it; for a page still being built, back from the last one.
TEST_F(FieldResultsTest, StyleReferencesOfAHeaderSearchTheirPage) {
  TPageLines lines;
  platform::TScopedService<ILayoutServices> linesScope(LayoutServicesSlot, lines);
  auto doc = NewDoc({"A", "b", "C", "D", "e"});
  if (doc->Styles->IndexOfName("Normal") < 0) doc->Styles->AddNew().Name = "Normal";
  std::int32_t heading = doc->Styles->IndexOfName("heading 1");
  if (heading < 0) {
    doc->Styles->AddNew().Name = "heading 1";
    heading = doc->Styles->IndexOfName("heading 1");
  }
  for (const std::int32_t p : {0, 2, 3}) doc->Par(p)->Format.ParStyle = heading;
  TField* f = Insert(*doc, ftStyleRef, "\"heading 1\"", 1, 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Result(*doc, *f).substr(0, 1), "A");  // outside a page: the paragraph before
  struct TCase {
    std::int32_t PageNumber;
    const char* Instruction;
    const char* Found;
  };
  for (const TCase& c : {TCase{3, "STYLEREF \"heading 1\"", "C"},
                         TCase{2, "STYLEREF \"heading 1\"", "A"},    // page 2 has none: before it
                         TCase{5, "STYLEREF \"heading 1\" \\l", "D"},  // the last page: back from it
                         TCase{9, "STYLEREF \"heading 1\"", "D"}}) {  // beyond the last page
    f->Instruction = c.Instruction;
    TDocRange range;
    doc->GetFieldRange(*f, range);
    doc->SetFlag(dsUpdatingPageFields, true);
    doc->PageFieldNumber = c.PageNumber;
    TFieldEvaluator evaluator(*doc);
    const std::string found = WideToUtf8(evaluator.Evaluate(*f));
    doc->SetFlag(dsUpdatingPageFields, false);
    EXPECT_EQ(found, c.Found) << c.PageNumber << " " << c.Instruction;
  }
}

// The clip library's previews show the program's user name; an untitled document was saved
// by nobody yet.
TEST_F(FieldResultsTest, AuthorAndLastSaverInPreviewsAndUntitledDocuments) {
  ASSERT_NE(Options(), nullptr);
  struct TRestore {
    AnsiString Saved = Options()->General.UsrName;
    ~TRestore() { Options()->General.UsrName = Saved; }
  } restore;
  Options()->General.UsrName = "Uma";
  auto doc = NewDoc({"x"});
  doc->Props.Author = u"Ann";
  doc->SetFlag(dsUntitled, true);
  EXPECT_EQ(Shown(*doc, 20, ""), "(None)");
  doc->SetFlag(dsShadeInRendering, true);
  EXPECT_EQ(Shown(*doc, 17, ""), "Uma");
  EXPECT_EQ(Shown(*doc, 20, ""), "Uma");
  doc->SetFlag(dsShadeInRendering, false);
  EXPECT_EQ(Shown(*doc, 17, ""), "Ann");
}

}  // namespace
