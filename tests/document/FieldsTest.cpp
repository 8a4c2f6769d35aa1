/*
 * Checks how a document finds its fields from extent tags in paragraph content: start and end
 * positions, nesting, bookmark names, note references, and lookup by position, type and kind. The
 * FieldsTest cases add fields, write their handles into tags and set the content, which marks the
 * positions stale; a later query or update then rescans. Some cases go through registered services
 * instead of the document's own methods, and those need a services scope alive during the calls. A
 * separate test covers the sets of field types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Document.h"
#include "document/EditServices.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "tests/support/DocTestSupport.h"

namespace {

using testsupport::ContentBuilder;

// Holds one document per test. A field made with Add has no place in the text until a paragraph
// set with Set carries its handle from H in a start and an end tag.
class FieldsTest : public testing::Test {
 protected:
  // A field of the document, named by a handle; its tags are placed by the caller.
  TField* Add(std::uint8_t kind, std::uint8_t type = 0, const char* instruction = "") {
    return testsupport::AddTestField(Doc, kind, type, instruction);
  }
  std::int32_t H(TField* f) { return Doc.FieldHandles.HandleOf(f); }
  // Replaces one paragraph, appending main-text paragraphs until that index exists. It adds the
  // paragraph end to the caller's builder itself, so the builder must come without one.
  void Set(std::int32_t par, ContentBuilder& content) {
    while (Doc.ParCount() <= par) Doc.AppendNewPar(stMain);
    content.ParEnd();
    Doc.Par(par)->SetContent(content.bytes);
    Doc.SetFlag(dsFieldPositionsStale, true);
  }
  TField* At(std::int32_t par, std::int32_t offset, std::uint8_t kind = fkAnyText, std::uint8_t type = ftAny,
             const TFieldTypeSet& excluded = {}) {
    return Doc.FindFieldAt(TDocPosition{par, offset, 0, 0}, nullptr, excluded, type, kind);
  }

  TDoc Doc{true};
};

// In paragraph 0, "ab" takes offsets 0 and 1, "c" 2, the tab 3, "d" 4 and "e" 5. The bookmark
// "Here" is empty at 5, where "across" also starts before running on to offset 2 of paragraph 1.
TEST_F(FieldsTest, RescanFindsPositionsNestingAndBookmarks) {
  TField* outer = Add(fkField, 88, "HYPERLINK \"x\"");
  TField* inner = Add(fkField, 33, "PAGE");
  TField* mark = Add(fkBookmark, 0, "Here");
  TField* across = Add(fkBookmark, 0, "across");
  ContentBuilder p0;
  p0.Text("ab").Tag(tcExtentStart, H(outer)).Text("c").Tag(tcExtentStart, H(inner)).Tag(cfBold, 1)
      .Special(pcTab).Text("d").Tag(tcExtentEnd, H(inner)).Tag(tcExtentEnd, H(outer))
      .Tag(tcExtentStart, H(mark)).Tag(tcExtentEnd, H(mark)).Tag(tcExtentStart, H(across)).Text("e");
  Set(0, p0);
  ContentBuilder p1;
  p1.Text("fg").Tag(tcExtentEnd, H(across));
  Set(1, p1);

  TDocRange r;
  // Asking for one range is enough to rescan the stale document: both flags are clear afterwards,
  // and the positions of the other fields can be read directly.
  Doc.GetFieldRange(*inner, r);
  EXPECT_FALSE(Doc.Flag(dsFieldPositionsStale));
  EXPECT_FALSE(Doc.Flag(dsFieldsUnsorted));
  EXPECT_EQ(r.Start.Offset, 3);
  EXPECT_EQ(r.End.Offset, 5);  // the tab counts one character, the bold tag none
  EXPECT_EQ(outer->Start.Offset, 2);
  EXPECT_EQ(outer->End.Offset, 5);
  EXPECT_EQ(inner->StartsNested, 1);
  // Both fields end at offset 5, but the inner end tag comes first, so that end still counts as
  // nested.
  EXPECT_EQ(inner->EndsNested, 1);
  EXPECT_EQ(outer->StartsNested, 0);
  EXPECT_EQ(across->End.Par, 1);
  EXPECT_EQ(across->End.Offset, 2);
  ASSERT_EQ(Doc.BookmarkNames.size(), 2u);  // in document order by default
  EXPECT_EQ(Doc.BookmarkNames[0].first, "Here");
  EXPECT_EQ(Doc.BookmarkNames[1].second, across);

  // Innermost field; the end is outside; kind 255 passes bookmarks over.
  EXPECT_EQ(At(0, 3), inner);
  EXPECT_EQ(At(0, 2), outer);
  EXPECT_EQ(At(0, 5), nullptr);
  EXPECT_EQ(At(0, 3, fkAnyText, 88), outer);
  // With type 33 excluded, the search passes over the inner field and settles on the one around
  // it.
  TFieldTypeSet page{33};
  EXPECT_EQ(At(0, 3, fkAnyText, ftAny, page), outer);
  EXPECT_EQ(At(0, 6, fkBookmark), across);
  EXPECT_EQ(At(1, 1, fkBookmark), across);
  EXPECT_EQ(At(1, 1), nullptr);
  EXPECT_EQ(At(0, 0), nullptr);

  // Names match regardless of case. Fields in an optional list count as well, even when they don't
  // belong to the document.
  EXPECT_TRUE(Doc.BookmarkExists("HERE", nullptr));
  EXPECT_FALSE(Doc.BookmarkExists("There", nullptr));
  TField extra;
  extra.Kind = fkBookmark;
  extra.Instruction = "There";
  std::vector<TField*> list{&extra};
  EXPECT_TRUE(Doc.BookmarkExists("there", &list));

  // A paragraph whose content changed while the positions were current is rescanned alone.
  ContentBuilder p1b;
  p1b.Text("f").Tag(tcExtentEnd, H(across)).Text("g").ParEnd();
  Doc.Par(1)->SetContent(p1b.bytes);
  EXPECT_FALSE(Doc.Flag(dsFieldPositionsStale));
  Doc.UpdateFieldPositions();
  EXPECT_EQ(across->End.Offset, 1);

  // Sorting by name when the option asks for it.
  Options()->Internal.BkmkSort = 0;
  // The name list is put in order during an update of the positions, so they are marked stale
  // again after the option changes.
  Doc.SetFlag(dsFieldPositionsStale, true);
  Doc.UpdateFieldPositions();
  // By character code "H" would come before "a"; "across" standing first shows that the name order
  // disregards case.
  EXPECT_EQ(Doc.BookmarkNames[0].first, "across");
}

// Paragraphs 1 and 2 hold no tag of the outer field, so a search there has to find it from its
// start in paragraph 0. The six characters of "entry " put each link at offsets 6 to 7.
TEST_F(FieldsTest, AFieldAcrossParagraphsIsFoundAmongTheFieldsOfItsInnerParagraphs) {
  // A table of contents over four paragraphs, a link in each, a bookmark over the last two.
  TField* toc = Add(fkField, 13, "TOC");
  TField* mark = Add(fkBookmark, 0, "later");
  std::vector<TField*> links;
  for (int p = 0; p < 4; ++p) {
    links.push_back(Add(fkField, 88, "HYPERLINK"));
    ContentBuilder c;
    if (p == 0) c.Tag(tcExtentStart, H(toc));
    if (p == 2) c.Tag(tcExtentStart, H(mark));
    c.Text("entry ").Tag(tcExtentStart, H(links.back())).Text("7").Tag(tcExtentEnd, H(links.back()));
    if (p == 3) c.Text(".").Tag(tcExtentEnd, H(mark)).Tag(tcExtentEnd, H(toc));
    Set(p, c);
  }
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(At(p, 1, fkAnyText, 13), toc);     // in the entry's text
    EXPECT_EQ(At(p, 6, fkAnyText, 13), toc);     // in its link
    EXPECT_EQ(At(p, 6), links[static_cast<std::size_t>(p)]);
    EXPECT_EQ(At(p, 1), toc);
    EXPECT_EQ(At(p, 1, fkBookmark), p >= 2 ? mark : nullptr);
  }
}

TEST_F(FieldsTest, IdenticalRangesLaterFieldWinsAndManyFieldsAreSearched) {
  TField* a = Add(fkField, 1);
  TField* b = Add(fkField, 2);
  ContentBuilder p;
  // Both fields cover offsets 0 to 2; b is tagged inside a and is the one expected.
  p.Tag(tcExtentStart, H(a)).Tag(tcExtentStart, H(b)).Text("xy").Tag(tcExtentEnd, H(b)).Tag(tcExtentEnd, H(a));
  // Many small fields after them, one per character.
  std::vector<TField*> small;
  for (int i = 0; i < 200; ++i) {
    small.push_back(Add(fkField, 3));
    p.Text("-").Tag(tcExtentStart, H(small.back())).Text("z").Tag(tcExtentEnd, H(small.back()));
  }
  Set(0, p);
  EXPECT_EQ(At(0, 1), b);
  // After "xy", pair i has its "-" at 2 + 2i and its "z" one further on: for i = 37 the field is
  // looked up at 77.
  for (int i = 0; i < 200; i += 37) EXPECT_EQ(At(0, 2 + 2 * i + 1), small[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(At(0, 2 + 2 * 50), nullptr);  // a "-" between fields
}

TEST_F(FieldsTest, AFieldInsertedBySubOperationIsFoundAndUndoTakesItOut) {
  ContentBuilder p;
  p.Text("abcd");
  Set(0, p);
  Doc.UpdateFieldPositions();
  TOwnedPtr<TField> f = MakeField(fkField);
  f->FieldType = 33;
  TField* field = f.get();
  // The handle is registered before the field joins the document, because the inserted stream's
  // tags must already name it. The raw pointer stays for comparisons once ownership has moved to
  // the operation.
  const std::int32_t handle = Doc.FieldHandles.Register(field);
  ContentBuilder stream;
  stream.Tag(tcExtentStart, handle).Text("7").Tag(tcExtentEnd, handle);
  auto op = testsupport::Insertion(Doc, 0, 2, stream.bytes, 0);
  op->HoldField(std::move(f));
  // Redo carries out the insertion the first time too, and hands the held field to the document.
  op->Redo();
  ASSERT_EQ(Doc.Fields.size(), 1u);
  TDocRange r;
  EXPECT_EQ(Doc.FindFieldAt(TDocPosition{0, 2, 0, 0}, &r, {}, ftAny, fkAnyText), field);
  EXPECT_EQ(r.Start.Offset, 2);
  EXPECT_EQ(r.End.Offset, 3);
  // Through the registered services.
  {
    TFieldServicesScope services;
    TDocRange viaServices;
    EXPECT_TRUE(OperationServices().GetFieldRange(Doc, field, viaServices));
    EXPECT_EQ(viaServices.End.Offset, 3);
    EXPECT_EQ(OperationServices().FindFieldAt(Doc, TDocPosition{0, 2, 0, 0}, nullptr, 33, fkField), field);
    op->Undo();
    EXPECT_TRUE(Doc.Fields.empty());
    // Once undone, the field is reported as having no range, though its pointer and earlier
    // positions are still known here.
    EXPECT_FALSE(OperationServices().GetFieldRange(Doc, field, viaServices));
    EXPECT_EQ(OperationServices().FindFieldAt(Doc, TDocPosition{0, 2, 0, 0}, nullptr, 255, 255), nullptr);
  }
}

TEST_F(FieldsTest, NoteReferencesThroughNoterefBookmarks) {
  TField* bookmark = Add(fkBookmark, 0, "_Ref1");
  TField* reference = Add(fkNoteReference);
  TField* text = Add(fkNoteText);
  reference->NoteText = text;
  text->NoteReference = reference;
  ContentBuilder p;
  p.Text("see").Tag(tcExtentStart, H(bookmark)).Tag(tcExtentStart, H(reference)).Special(pcNoteNumber)
      .Tag(tcExtentEnd, H(reference)).Tag(tcExtentEnd, H(bookmark)).Text(" x");
  Set(0, p);
  // This field never joins the document; its type and instruction are enough to look up the
  // bookmark and the reference it marks.
  TField noteRef;
  noteRef.FieldType = ftNoteRef;
  noteRef.Instruction = "NOTEREF _Ref1 \\h";
  EXPECT_TRUE(noteRef.HasHyperlinkSwitch());
  EXPECT_EQ(noteRef.FindNoteReference(Doc), reference);
  noteRef.Instruction = "NOTEREF _Unknown";
  EXPECT_FALSE(noteRef.HasHyperlinkSwitch());
  EXPECT_EQ(noteRef.FindNoteReference(Doc), nullptr);

  // A bookmark that ends just after the reference, starting before it.
  TField* wide = Add(fkBookmark, 0, "_Ref2");
  ContentBuilder q;
  q.Tag(tcExtentStart, H(wide)).Text("ab").Tag(tcExtentStart, H(reference)).Special(pcNoteNumber)
      .Tag(tcExtentEnd, H(reference)).Tag(tcExtentEnd, H(wide));
  Set(0, q);
  noteRef.Instruction = "NOTEREF _Ref2";
  EXPECT_EQ(noteRef.FindNoteReference(Doc), reference);

  TSection section(&Doc);
  section.Footnotes.NumberFormat = 2;  // lower-case roman
  // The result tells whether the number changed: 4 gives "iv" and true, the same 4 again gives
  // false.
  EXPECT_TRUE(reference->SetNoteNumber(section, 4));
  EXPECT_EQ(reference->NumberText, "iv");
  EXPECT_FALSE(reference->SetNoteNumber(section, 4));
  EXPECT_EQ(reference->NumberText, "iv");
  // The linked note text decides which section format applies. As an endnote, 5 becomes "5"; the
  // footnote format would have made it roman.
  text->IsEndnote = 1;
  section.Endnotes.NumberFormat = 0;
  EXPECT_TRUE(reference->SetNoteNumber(section, 5));
  EXPECT_EQ(reference->NumberText, "5");
  EXPECT_EQ(reference->Number, 5);
}

TEST_F(FieldsTest, EditServicesAnswerFromTheFields) {
  TFieldServicesScope services;
  TField* symbol = Add(fkField, ftSymbol, "SYMBOL 183 \\f \"Symbol\"");
  TField* reference = Add(fkNoteReference);
  TField* note = Add(fkNoteText);
  TField* mark = Add(fkNoteNumberMark);
  reference->AutoNumbered = 1;
  reference->NoteText = note;
  note->IsEndnote = 1;
  ContentBuilder p;
  p.Text("ab").Tag(tcExtentStart, H(symbol)).Text("cd").Tag(tcExtentEnd, H(symbol)).Text("ef")
      .Tag(tcExtentStart, H(reference)).Special(pcNoteNumber).Tag(tcExtentEnd, H(reference));
  Set(0, p);
  ContentBuilder n;
  n.Tag(tcExtentStart, H(note)).Tag(tcExtentStart, H(mark)).Special(pcNoteNumber).Tag(tcExtentEnd, H(mark))
      .Text(" note").Tag(tcExtentEnd, H(note));
  Set(1, n);

  IEditServices& edit = EditServices();
  EXPECT_EQ(edit.FieldKind(&Doc, H(reference)), fkNoteReference);
  // An unknown handle is answered with the plain field kind instead of a failure.
  EXPECT_EQ(edit.FieldKind(&Doc, 9999), fkField);
  EXPECT_TRUE(edit.IsSymbolField(&Doc, H(symbol)));
  bool endnote = false;
  EXPECT_TRUE(edit.IsAutoNumberedNote(&Doc, H(reference), endnote));
  EXPECT_TRUE(endnote);
  // The characters of a SYMBOL field are no part of words.
  TDocSpan word;
  // The symbol's "cd" at offsets 2 and 3 splits what would otherwise read as one word, leaving
  // "ab" and "ef" with two characters each.
  Doc.GetWordAt(TDocPosition{0, 1, 0, 0}, word);
  EXPECT_EQ(word.Length, 2);
  Doc.GetWordAt(TDocPosition{0, 5, 0, 0}, word);
  EXPECT_EQ(word.Start.Offset, 4);
  EXPECT_EQ(word.Length, 2);

  TSection section(&Doc);
  section.Endnotes.NumberFormat = 4;  // lower-case letters
  // The note's paragraph is normalized first, so that the cleared flag below can be put down to
  // the new number set on the reference in paragraph 0.
  Doc.Par(1)->NormalizeTags();
  EXPECT_TRUE(edit.SetNoteNumber(&Doc, H(reference), &section, 2));
  EXPECT_EQ(Doc.Par(1)->Flags() & pflNormalForm, 0);  // the note's text is laid out again
  AnsiString text;
  EXPECT_TRUE(edit.GetNoteNumberText(&Doc, H(reference), text));
  EXPECT_EQ(text, "b");
  // The mark inside the note text is given its text by a separate call, using its own handle.
  edit.SetNoteNumberText(&Doc, H(mark), "b");
  EXPECT_TRUE(edit.GetNoteNumberText(&Doc, H(mark), text));
  EXPECT_EQ(text, "b");
  EXPECT_FALSE(edit.GetNoteNumberText(&Doc, H(symbol), text));
}

// The expected count has to change along with the set of updatable types. The set takes 95 as a
// member, and asking for 200 simply yields false.
TEST(FieldTypeSets, UpdatableTypes) {
  int count = 0;
  for (int t = 0; t < 96; ++t) count += UpdatableFieldTypes.Contains(t) ? 1 : 0;
  EXPECT_EQ(count, 22);
  EXPECT_TRUE(UpdatableFieldTypes.Contains(72));
  EXPECT_FALSE(UpdatableFieldTypes.Contains(88));
  TFieldTypeSet set{95};
  EXPECT_TRUE(set.Contains(95));
  set.Exclude(95);
  EXPECT_TRUE(set.Empty());
  EXPECT_FALSE(set.Contains(200));
}

}  // namespace
