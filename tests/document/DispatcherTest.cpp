/*
 * Drives ExecuteOperation from the opcode table to the undo history, with bodies the tests
 * register themselves. An opcode selects a table row and a body; the body changes the document
 * through sub-operations and leaves its caret in PendingPostActions, and the commit turns that
 * into a named history entry and a layout update. The failure tests throw from a body, or out of a
 * TRecordedOperation, and compare a printed state of the document before and after. Registered
 * bodies outlive a document, so the fixture clears them after each test.
 */
#include "document/Dispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "document/Document.h"
#include "document/Operation.h"
#include "document/PostActions.h"
#include "document/SubOperation.h"
#include "document/Fields.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "tests/support/DocTestSupport.h"

namespace {

using testsupport::ContentBuilder;

// Drops the last byte, the paragraph's end mark; the emptiness test matters because pop_back on an
// empty string is undefined.
std::string Text(TDoc& doc) {
  const TMemory& m = doc.Par(0)->PlainText;
  std::string s(reinterpret_cast<const char*>(m.Data()), static_cast<std::size_t>(m.Size()));
  if (!s.empty()) s.pop_back();
  return s;
}

// A document with a (plain) window: hidden documents keep no history.
std::unique_ptr<TDoc> NewDoc() {
  auto doc = std::make_unique<TDoc>(false);
  TMemory c;
  // The constructor leaves the paragraph without an end mark, and Text counts on one to drop.
  AppendTag(c, tcSpecialChar, pcParEnd);
  doc->Par(0)->SetContent(c);
  return doc;
}

// Redo makes the change first, then the end of the inserted content is read, and only then does
// ownership pass to the document: after the move ins is null. The caret is not set here but handed
// over in PendingPostActions.
void InsertAtCaret(TDoc& doc, const std::string& text) {
  auto ins = std::make_unique<TInsDelOperation>(doc, 0);
  ins->StartPar = doc.Caret.Par;
  ins->StartOffset = doc.Caret.Offset;
  ins->Stream.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  ins->Redo();
  TDocPosition end;
  ins->GetContentEnd(end.Par, end.Offset);
  doc.AddSubOperation(std::move(ins));
  doc.PendingPostActions.Caret = end;
  doc.MergePostActions();
}

// Registers bodies for the life of the fixture and removes them afterwards.
class Dispatcher : public ::testing::Test {
 protected:
  // Remembering the code lets TearDown take the body out again;
  // BodyNotBuiltIsRefusedAndNothingChanges depends on ocFormatFont having none.
  void Register(TOperationCode code, TOperationBody body) {
    RegisterOperationBody(code, std::move(body));
    registered_.push_back(code);
  }
  void TearDown() override {
    for (TOperationCode code : registered_) RegisterOperationBody(code, nullptr);
  }
  void RegisterInsertText() {
    Register(ocInsertText, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
      const auto& params = static_cast<const TInsertTextParams&>(*p);
      InsertAtCaret(doc, std::string(reinterpret_cast<const char*>(params.Text->Data()),
                                     static_cast<std::size_t>(params.Text->Size())));
    });
  }
  void Insert(TDoc& doc, const std::string& text) {
    TMemory buffer;
    buffer.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
    TInsertTextParams params;
    params.Text = &buffer;
    doc.ExecuteOperation(ocInsertText, &params);
  }

 private:
  std::vector<TOperationCode> registered_;
};

// Counts how often the caret shape is updated, used as a measure of how often the post actions
// were applied.
struct CountingLayout : IReformatServices {
  int Applied = 0;
  void UpdateCaretShape(TDoc&) override { ++Applied; }
};

TEST_F(Dispatcher, TableHoldsEveryOpcodeWithItsUndoName) {
  EXPECT_STREQ(OperationInfo(ocFormatFont)->Name, "ocFormatFont");
  EXPECT_EQ(OperationInfo(ocMoveParagraphs)->UndoName, 61);
  EXPECT_TRUE(OperationInfo(ocShrinkPageCount)->NoCaretScroll);
  EXPECT_EQ(OperationInfo(60), nullptr);
  EXPECT_STREQ(UndoNameText(21), "Drag & Drop");
  EXPECT_STREQ(UndoNameText(63), "thesaurus");
  // Some names depend on the parameters as well as the opcode: the same ocStepParAttribute gives
  // 60 for kind 6 and 5 for kind 2.
  TStepParAttributeParams step;
  step.Kind = 6;
  EXPECT_EQ(UndoNameFor(ocStepParAttribute, &step), 60);
  step.Kind = 2;
  EXPECT_EQ(UndoNameFor(ocStepParAttribute, &step), 5);
  TConvertTextParams convert;
  convert.Kind = 3;
  EXPECT_EQ(UndoNameFor(ocConvertText, &convert), 32);
  TResetToStyleParams reset;
  reset.Character = 1;
  EXPECT_EQ(UndoNameFor(ocResetToStyle, &reset), 9);
}

TEST_F(Dispatcher, BodyNotBuiltIsRefusedAndNothingChanges) {
  auto doc = NewDoc();
  TFormatFontParams params;
  EXPECT_THROW(doc->ExecuteOperation(ocFormatFont, &params), EOperationNotBuilt);
  EXPECT_TRUE(doc->UndoHistory.empty());
  EXPECT_FALSE(doc->Flag(dsExecuting));
  EXPECT_TRUE(doc->OperationNesting.empty());
}

TEST_F(Dispatcher, WrongParameterRecordIsRefused) {
  RegisterInsertText();
  auto doc = NewDoc();
  TDeleteParams wrong;
  EXPECT_THROW(doc->ExecuteOperation(ocInsertText, &wrong), std::invalid_argument);
  EXPECT_THROW(doc->ExecuteOperation(ocInsertText, nullptr), std::invalid_argument);
}

TEST_F(Dispatcher, OpcodeAboveTheTableRecordsNothing) {
  auto doc = NewDoc();
  const std::int32_t serial = doc->GetLastOperationSerial();
  // An opcode with no table row returns quietly, null parameters and all, whereas a row without a
  // body throws EOperationNotBuilt.
  doc->ExecuteOperation(60, nullptr);
  EXPECT_EQ(doc->GetLastOperationSerial(), serial);
  EXPECT_FALSE(doc->Flag(dsOperationCommitted));
}

TEST_F(Dispatcher, OperationIsCommittedNamedAndLaidOutOnce) {
  CountingLayout layout;
  platform::TScopedService scoped(ReformatServicesSlot, layout);
  RegisterInsertText();
  auto doc = NewDoc();
  Insert(*doc, "abc");
  EXPECT_EQ(Text(*doc), "abc");
  ASSERT_EQ(doc->UndoHistory.size(), 1u);
  EXPECT_EQ(doc->HistoryOperation(0)->UndoName, 15);
  EXPECT_EQ(doc->HistoryOperation(0)->CaretAfter.Offset, 3);
  EXPECT_TRUE(doc->Flag(dsOperationCommitted));
  EXPECT_FALSE(doc->Flag(dsExecuting));
  EXPECT_EQ(layout.Applied, 1);
  EXPECT_EQ(doc->Modified, 1);
  doc->Undo(true);
  // One update for the commit and one for the undo.
  EXPECT_EQ(layout.Applied, 2);
  EXPECT_EQ(Text(*doc), "");
  EXPECT_EQ(doc->Caret.Offset, 0);
  EXPECT_EQ(doc->Modified, 0);

  // The override serves one operation: the commit takes 22 instead of the usual 15 and resets it.
  // The entry undone above is discarded by the new edit, so the x is again entry 0.
  doc->UndoNameOverride = 22;
  Insert(*doc, "x");
  EXPECT_EQ(doc->HistoryOperation(0)->UndoName, 22);
  EXPECT_EQ(doc->UndoNameOverride, NoUndoNameOverride);
}

TEST_F(Dispatcher, RaisingBodyLeavesNoEntryNoOpenOperationAndPaintingReleased) {
  Register(ocInsertText, [](TDoc& doc, const TOpParams*, TOperationBodyResult&) {
    InsertAtCaret(doc, "q");
    throw std::runtime_error("disk full");
  });
  auto doc = NewDoc();
  TMemory text;
  TInsertTextParams params;
  params.Text = &text;
  const std::int32_t depth = doc->FlagStackDepth();
  EXPECT_THROW(doc->ExecuteOperation(ocInsertText, &params), std::runtime_error);
  EXPECT_TRUE(doc->UndoHistory.empty());
  EXPECT_TRUE(doc->OperationNesting.empty());
  EXPECT_EQ(doc->CurrentOperation, nullptr);
  EXPECT_FALSE(doc->Flag(dsExecuting));
  EXPECT_FALSE(doc->Flag(dsPaintingHeld));
  EXPECT_EQ(doc->FlagStackDepth(), depth);
  EXPECT_EQ(Text(*doc), "");  // what ran is taken back
}

// Three paragraphs with formats, a bookmark from the second into the third, a section break
// ending the first, and a selection of two ranges with the caret at its end.
std::unique_ptr<TDoc> RichDoc(TField*& bookmark) {
  auto doc = std::make_unique<TDoc>(false);
  // Goes in front of the section the constructor made; the break tag in the first paragraph then
  // ends it.
  TSection* second = doc->InsertSection(0, std::make_unique<TSection>(doc.get()));
  TOwnedPtr<TField> f = MakeField(fkBookmark);
  f->Instruction = "here";
  bookmark = f.get();
  // Tags name fields by handle, so the field has to be registered before p1 and p2 are built.
  doc->FieldHandles.Register(bookmark);
  doc->Fields.push_back(std::move(f));
  const std::int32_t h = doc->FieldHandles.HandleOf(bookmark);
  ContentBuilder p0, p1, p2;
  p0.Text("ab").Tag(cfBold, 1).Text("cd").Tag(cfBold, 0).Text("e").Tag(tcSectionBreak, doc->SectionHandleOf(second));
  p1.Text("fg").Tag(tcExtentStart, h).Tag(cfItalic, 1).Text("hi").ParEnd();
  p2.Text("jk").Tag(tcExtentEnd, h).Text("lm").ParEnd();
  doc->Par(0)->SetContent(p0.bytes);
  doc->AppendNewPar(stMain)->SetContent(p1.bytes);
  doc->AppendNewPar(stMain)->SetContent(p2.bytes);
  doc->Par(1)->Format.LeftIndent = 240;
  doc->SetFlag(dsFieldPositionsStale, true);
  doc->SetSelection(0, 1, 0, 3, 2);
  doc->SetSelection(1, 0, 2, 1, 4);
  return doc;
}

// Everything an operation may change: paragraphs, sections, fields, selection, caret, the
// history and the modified state.
std::vector<std::string> State(TDoc& doc) {
  std::vector<std::string> out = testsupport::ParSnapshot(doc);
  out.push_back("sections " + std::to_string(doc.SectionCount()));
  for (const auto& f : doc.Fields) {
    TDocRange r;
    doc.GetFieldRange(*f, r);
    out.push_back("field " + f->Instruction + " " + std::to_string(r.Start.Par) + "," +
                  std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) + "," + std::to_string(r.End.Offset));
  }
  for (std::int32_t i = 0; i < doc.Selection.Count(); ++i) {
    const TDocRange& r = *doc.Selection.GetRange(i);
    out.push_back("range " + std::to_string(r.Start.Par) + "," + std::to_string(r.Start.Offset) + "-" +
                  std::to_string(r.End.Par) + "," + std::to_string(r.End.Offset));
  }
  out.push_back("caret " + std::to_string(doc.Caret.Par) + "," + std::to_string(doc.Caret.Offset));
  out.push_back("history " + std::to_string(doc.UndoHistory.size()) + " " + std::to_string(doc.UndoIndex) +
                " modified " + std::to_string(doc.Modified));
  return out;
}

// An insertion that splits the first paragraph and a deletion from the second paragraph into
// the third that takes the section break and the bookmark's start with it; the caret and the
// selection move to the end of the change.
void InsertAcrossAndDelete(TDoc& doc) {
  TMemory stream;
  stream.AppendBlock("XY", 2);
  AppendTag(stream, tcSpecialChar, pcParEnd);
  AppendStreamBreak(stream, nullptr);
  stream.AppendByte('Z');
  auto ins = testsupport::Insertion(doc, 0, 1, stream, 1);
  // Redo has to run before the deletion is built, since its positions count in the changed text.
  // "abcde" plus break has become "aXY" and "Zbcde"; the deletion from 1,2 to 3,1 then removes
  // "cde" with the break, all of "fghi" and the "j", leaving "Zbklm".
  ins->Redo();
  doc.AddSubOperation(std::move(ins));
  auto del = testsupport::Deletion(doc, 1, 2, 3, 1);
  del->Redo();
  doc.AddSubOperation(std::move(del));
  doc.SetSelection(1, 0, 1, 1, 2);
  doc.PendingPostActions.Caret = doc.Caret;
  doc.MergePostActions();
  // Changed outside any sub-operation, so undoing those alone would not bring it back.
  doc.SelCharFormat.Bold = 1;
}

TEST_F(Dispatcher, BodyRaisingAfterItsChangesLeavesTheDocumentAsItWas) {
  Register(ocInsertText, [](TDoc& doc, const TOpParams*, TOperationBodyResult&) {
    InsertAcrossAndDelete(doc);
    // Makes sure the section is really gone before the throw. A failing ASSERT only returns from
    // the body, and EXPECT_THROW would then fail too.
    ASSERT_EQ(doc.SectionCount(), 1);
    throw std::runtime_error("out of memory");
  });
  TField* bookmark = nullptr;
  auto doc = RichDoc(bookmark);
  doc->SetModified(false);
  const auto before = State(*doc);
  // Kept apart because State does not print it.
  const TCharFormat selFormat = doc->SelCharFormat;
  TMemory text;
  TInsertTextParams params;
  params.Text = &text;
  EXPECT_THROW(doc->ExecuteOperation(ocInsertText, &params), std::runtime_error);
  EXPECT_EQ(State(*doc), before);
  // The field comes back as the same object, so pointers held elsewhere stay good.
  EXPECT_EQ(doc->Fields.front().get(), bookmark);
  EXPECT_TRUE(doc->SelCharFormat == selFormat);
  EXPECT_TRUE(doc->OperationNesting.empty());

  // The document goes on working: the same edit without the failure commits and undoes.
  RegisterOperationBody(ocInsertText, [](TDoc& doc, const TOpParams*, TOperationBodyResult&) { InsertAcrossAndDelete(doc); });
  doc->ExecuteOperation(ocInsertText, &params);
  EXPECT_NE(State(*doc), before);
  doc->Undo(true);
  doc->SetSelection(0, 1, 0, 3, 2);
  doc->SetSelection(1, 0, 2, 1, 4);
  // Passing bookmark redirects it to a field of the temporary document, which is gone after this
  // statement; the address check has to stand before it.
  EXPECT_EQ(testsupport::ParSnapshot(*doc), testsupport::ParSnapshot(*RichDoc(bookmark)));
}

TEST_F(Dispatcher, OperationOfItsOwnLeftByAnExceptionIsTakenBack) {
  TField* bookmark = nullptr;
  auto doc = RichDoc(bookmark);
  const auto before = State(*doc);
  EXPECT_THROW(
      {
        TRecordedOperation recorded(*doc, 15);
        InsertAcrossAndDelete(*doc);
        throw std::runtime_error("cancelled");
      },
      std::runtime_error);
  // Leaving the scope without Close takes the changes back, as a throwing body does.
  EXPECT_EQ(State(*doc), before);
  EXPECT_TRUE(doc->OperationNesting.empty());

  {
    // Close hands the operation over for the commit, so the end of the scope has nothing left to
    // take back.
    TRecordedOperation recorded(*doc, 15);
    InsertAcrossAndDelete(*doc);
    doc->CommitOperation(recorded.Close());
  }
  EXPECT_EQ(doc->UndoHistory.size(), 1u);
  // "aXY" and the end mark.
  EXPECT_EQ(doc->Par(0)->CharCount(), 4);
}

TEST_F(Dispatcher, HiddenDocumentKeepsNoHistory) {
  RegisterInsertText();
  TDoc doc(true);
  Insert(doc, "a");
  EXPECT_TRUE(doc.UndoHistory.empty());
}

// A field stands for itself by address; its range is what the test says it is.
struct FieldRanges : IOperationServices {
  // Set by the bodies below and read when the dispatcher asks where the new field lies.
  TDocRange Range;
  bool GetFieldRange(TDoc&, TField*, TDocRange& range) override {
    range = Range;
    return true;
  }
};

TEST_F(Dispatcher, InsertFieldUpdatesItsResultAsASecondEntryUndoneTogether) {
  FieldRanges fields;
  platform::TScopedService scoped(OperationServicesSlot, fields);
  // Only its address is used, as a non-null field that must not be dereferenced.
  static int fieldToken = 0;
  Register(ocInsertField, [&](TDoc& doc, const TOpParams*, TOperationBodyResult& result) {
    InsertAtCaret(doc, "F");
    // The dispatcher learns of the field through the result and then goes on to update it.
    result.NewField = reinterpret_cast<TField*>(&fieldToken);
    MakeRange(0, 0, 0, 1, fields.Range);
  });
  Register(ocUpdateFields, [&](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TUpdateFieldsParams&>(*p);
    EXPECT_TRUE(params.Types.test(7));
    // Behind the "F", so that "42" gives "F42"; the range then grows to 0-3, whose end is where
    // the caret is expected.
    doc.Caret = TDocPosition{0, 1, 0, 0};
    InsertAtCaret(doc, "42");
    MakeRange(0, 0, 0, 3, fields.Range);
  });
  auto doc = NewDoc();
  TInsertFieldParams params;
  params.FieldType = 7;
  doc->ExecuteOperation(ocInsertField, &params);
  EXPECT_EQ(Text(*doc), "F42");
  ASSERT_EQ(doc->UndoHistory.size(), 2u);
  EXPECT_EQ(doc->HistoryOperation(1)->UndoName, 49);
  EXPECT_EQ(doc->HistoryOperation(1)->UndoWithPrevious, 1);
  EXPECT_EQ(doc->Caret.Offset, 3);  // behind the field
  EXPECT_TRUE(doc->Flag(dsOperationCommitted));
  // The second entry is tied to the first by UndoWithPrevious, so one Undo takes back both and the
  // index falls to -1.
  doc->Undo(true);
  EXPECT_EQ(Text(*doc), "");
  EXPECT_EQ(doc->UndoIndex, -1);
}

TEST_F(Dispatcher, GoToLastEditUsesTheCaretOfTheLastOperation) {
  RegisterInsertText();
  auto doc = NewDoc();
  Insert(*doc, "hello");
  // Moved away from 5, the end of "hello", so the jump can be seen.
  doc->Caret.Offset = 1;
  doc->GoToLastEdit();
  EXPECT_EQ(doc->Caret.Offset, 5);
  doc->UndoAll();
  doc->Caret.Offset = 0;
  doc->GoToLastEdit();
  EXPECT_EQ(doc->Caret.Offset, 0);  // the caret from before the first operation
}

}  // namespace
