/*
 * Checks how the start and end marks of fields and bookmarks behave while the text around them is
 * edited. Tests build a small document, wrap ranges in fields, edit through operations, and
 * compare a printed form of the paragraphs in which the marks are visible. Marks sit in the
 * paragraph content and lead to their field through a handle, while the positions stored in the
 * field are refreshed by UpdateFieldPositions, which tests call before they read them. Undo is
 * part of most scenarios, since removed marks have to return in their old order.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/Operation.h"
#include "document/StructSubOperations.h"
#include "foundation/Options.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;

// Wrap sets up fields as undoable steps and Marked turns the document into strings that can be
// compared whole.
class FieldMarksTest : public EditingTest {
 protected:
  FieldMarksTest() {
    // Insert Field's follow-up update is recorded, not run.
    RegisterOperationBody(ocUpdateFields, [this](TDoc&, const TOpParams*, TOperationBodyResult&) { ++updates; });
  }
  // The registered function holds a pointer to this fixture, so it has to go before the fixture
  // does; a later update operation would otherwise call into a dead object.
  ~FieldMarksTest() override { RegisterOperationBody(ocUpdateFields, nullptr); }

  // A field of the kind over the range, as one undoable step.
  TField* Wrap(TDoc& doc, std::uint8_t kind, const char* name, std::int32_t sp, std::int32_t so, std::int32_t ep,
               std::int32_t eo) {
    // The name serves as the instruction, which is the text Marked prints for both marks.
    TOwnedPtr<TField> f = MakeField(kind);
    f->Instruction = name;
    f->FieldType = kind == fkField ? ftHyperlink : 0;
    TDocRange range;
    MakeRange(sp, so, ep, eo, range);
    // The operation must outlive the stretch between BeginOperation and EndOperation, which sees
    // it through a raw pointer; CommitOperation then takes ownership. The field is moved away as
    // well, so callers use the returned pointer.
    auto op = std::make_unique<TOperation>(doc, 45);
    doc.BeginOperation(op.get());
    TField* field = WrapRangeInField(doc, std::move(f), range);
    doc.EndOperation();
    doc.CommitOperation(std::move(op));
    return field;
  }

  // The paragraphs' text with every mark shown as "<name" (start) or ">name" (end).
  static std::vector<std::string> Marked(TDoc& doc) {
    std::vector<std::string> out;
    for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
      TPar& par = *doc.Par(p);
      // Tags are normalized before reading, so the printed order of marks is the settled one.
      par.NormalizeTags();
      std::string text;
      for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
        if (c.IsText()) {
          text.append(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength()));
        } else if (c.IsExtentTag()) {
          // A handle that leads to no field prints as "?", so a stray mark shows in the comparison
          // instead of crashing the test. Names run straight into the text: a field F over "bc" in
          // "abcd" prints as a<Fbc>Fd.
          const TField* f = doc.FieldHandles.Resolve(c.Value());
          text += (c.Code() == tcExtentStart ? "<" : ">") + (f != nullptr ? f->Instruction : AnsiString("?"));
        } else if (c.IsCharacterTag() && c.Value() != pcParEnd) {
          // Other character tags print as #, except the paragraph end, which would only repeat the
          // split into strings.
          text += "#";
        }
      }
      out.push_back(text);
    }
    return out;
  }

  // Both scopes are built before the constructor's body runs, so the update counter is registered
  // after them, and the destructor's body removes it before they end.
  TFieldBodiesScope fieldBodies_;
  TFieldServicesScope fieldServices_;
  int updates = 0;
};

// The two later selections add to the first, so one operation meets three ranges. The first
// bookmark takes the plain name and the others get _2 and _3.
TEST_F(FieldMarksTest, BookmarksOverSeveralRangesGetUniqueNames) {
  auto doc = NewDoc({"one two three"});
  doc->SetSelection(0, 0, 0, 3, 2);
  doc->SetSelection(0, 4, 0, 7, 4);
  doc->SetSelection(0, 8, 0, 13, 4);
  TInsertBookmarkParams params;
  params.Name = "A";
  doc->ExecuteOperation(ocInsertBookmark, &params);
  EXPECT_EQ(Marked(*doc), (std::vector<std::string>{"<Aone>A <A_2two>A_2 <A_3three>A_3"}));
  doc->UpdateFieldPositions();
  ASSERT_EQ(doc->BookmarkNames.size(), 3u);
  EXPECT_EQ(doc->BookmarkNames[2].first, "A_3");
  // One step away; a name no bookmark has removes nothing.
  TRemoveBookmarkParams remove;
  // The lower-case a_2 removes A_2, so names are matched without regard to case.
  remove.Name = "a_2";
  doc->ExecuteOperation(ocRemoveBookmark, &remove);
  EXPECT_EQ(Marked(*doc), (std::vector<std::string>{"<Aone>A two <A_3three>A_3"}));
  remove.Name = "none";
  doc->ExecuteOperation(ocRemoveBookmark, &remove);
  // A single undo brings A_2 back, which also proves that the failed removal of "none" left no
  // step of its own.
  doc->Undo(false);
  EXPECT_EQ(Marked(*doc), (std::vector<std::string>{"<Aone>A <A_2two>A_2 <A_3three>A_3"}));
}

// Characters a name can't hold become one underscore each, so the colon and blank give two. A
// leading digit gets an underscore in front, underscores at the end are dropped, and an empty text
// falls back to a numbered name.
TEST_F(FieldMarksTest, SuggestedNames) {
  struct TCase {
    const char* Text;
    const char* Name;
  };
  for (const TCase& c : {TCase{"2nd chapter: intro", "_2nd_chapter__intro"}, TCase{"Notes!!", "Notes"},
                         TCase{"say \"hi\" now", "say__hi__now"}, TCase{"", "Bookmark_1"}}) {
    auto doc = NewDoc({c.Text});
    TDocRange range;
    MakeRange(0, 0, 0, static_cast<std::int32_t>(std::string(c.Text).size()), range);
    EXPECT_EQ(MakeBookmarkName(*doc, range), c.Name) << c.Text;
  }
  // Taken names get the first free number.
  auto doc = NewDoc({"Notes", ""});
  Wrap(*doc, fkBookmark, "Notes", 0, 0, 0, 5);
  Wrap(*doc, fkBookmark, "Bookmark_1", 1, 0, 1, 0);
  TDocRange range;
  MakeRange(0, 0, 0, 5, range);
  EXPECT_EQ(MakeBookmarkName(*doc, range), "Notes_1");
  MakeRange(1, 0, 1, 0, range);
  Caret(*doc, 1, 0);
  EXPECT_EQ(MakeBookmarkName(*doc, range), "Bookmark_2");
}

// Offsets count characters and not marks. Once X is in, the bookmarked e has moved from offset 4
// to 5, so the second caret stands exactly at the bookmark's start.
TEST_F(FieldMarksTest, TypingAtTheStartOfAFieldGoesInFrontAndAtABookmarkInside) {
  auto doc = NewDoc({"abcdef"});
  Wrap(*doc, fkField, "F", 0, 1, 0, 3);
  Wrap(*doc, fkBookmark, "B", 0, 4, 0, 5);
  Caret(*doc, 0, 1);
  Type(*doc, "X");
  EXPECT_EQ(Marked(*doc), (std::vector<std::string>{"aX<Fbc>Fd<Be>Bf"}));
  Caret(*doc, 0, 5);
  Type(*doc, "Y");
  EXPECT_EQ(Marked(*doc), (std::vector<std::string>{"aX<Fbc>Fd<BYe>Bf"}));
  doc->Undo(false);
  doc->Undo(false);
  EXPECT_EQ(Marked(*doc), (std::vector<std::string>{"a<Fbc>Fd<Be>Bf"}));
}

TEST_F(FieldMarksTest, DeletingAWholeFieldRemovesItAndAPartialDeletionShrinksIt) {
  auto doc = NewDoc({"abcdefgh"});
  TField* link = Wrap(*doc, fkField, "L", 0, 2, 0, 4);
  Wrap(*doc, fkField, "M", 0, 5, 0, 7);
  const auto before = Marked(*doc);
  // The range b to e holds the whole of L and stops right where M starts, so L goes with its marks
  // and M keeps its full text.
  Delete(*doc, 0, 1, 0, 5);
  EXPECT_EQ(Marked(*doc), (std::vector<std::string>{"a<Mfg>Mh"}));
  doc->UpdateFieldPositions();
  // The pointer is only compared, not followed, because the field has left the document's list.
  EXPECT_EQ(std::count_if(doc->Fields.begin(), doc->Fields.end(), [&](const auto& f) { return f.get() == link; }), 0);
  // Ending inside a field: it starts at the deletion point.
  Delete(*doc, 0, 0, 0, 2);
  EXPECT_EQ(Marked(*doc), (std::vector<std::string>{"<Mg>Mh"}));
  doc->Undo(false);
  doc->Undo(false);
  EXPECT_EQ(Marked(*doc), before);
  doc->UpdateFieldPositions();
  EXPECT_EQ(doc->Fields.size(), 2u);
}

// Without the c, the end mark would be the first thing in the second paragraph. It moves back
// behind the first paragraph's mark instead: a, b and the paragraph mark make offset 3.
TEST_F(FieldMarksTest, AnEndMarkAtAParagraphStartStaysAtTheEndOfThePreviousOne) {
  auto doc = NewDoc({"ab", "cd"});
  Wrap(*doc, fkField, "F", 0, 1, 1, 1);
  Delete(*doc, 1, 0, 1, 1);
  doc->UpdateFieldPositions();
  const TField& f = *doc->Fields.front();
  EXPECT_EQ(f.End.Par, 0);
  EXPECT_EQ(f.End.Offset, 3);  // after the paragraph mark
  EXPECT_EQ(Marked(*doc)[1], "d");
}

// The caret stands at the start of bookmark B, and both new fields land inside it. The a and ?
// within them are one-character placeholders that stay because updates are just counted here, so
// the caret goes from 1 to 3.
TEST_F(FieldMarksTest, InsertFieldOverAPlaceholderAsTheInnermostField) {
  auto doc = NewDoc({"ab"});
  Wrap(*doc, fkBookmark, "B", 0, 1, 0, 2);
  Caret(*doc, 0, 1);
  TInsertFieldParams params;
  params.FieldType = ftNumWords;
  doc->ExecuteOperation(ocInsertField, &params);
  params.FieldType = ftPage;
  const AnsiString args = "\\* roman";
  params.Arguments = &args;
  doc->ExecuteOperation(ocInsertField, &params);
  EXPECT_EQ(Marked(*doc), (std::vector<std::string>{"a<B<NUMWORDSa>NUMWORDS<PAGE \\* roman?>PAGE \\* romanb>B"}));
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(doc->Caret.Offset, 3);
}

TEST_F(FieldMarksTest, GoToNextAndPreviousFollowDocumentOrderWhateverTheSortOrder) {
  // With 0 the bookmark list is sorted by name, putting alpha first although zeta comes first in
  // the text. The options are shared beyond this document, so the end of the test sets 1 again.
  Options()->Internal.BkmkSort = 0;
  auto doc = NewDoc({"one two three"});
  Wrap(*doc, fkBookmark, "zeta", 0, 0, 0, 3);
  Wrap(*doc, fkBookmark, "alpha", 0, 8, 0, 13);
  doc->UpdateFieldPositions();
  EXPECT_EQ(doc->BookmarkNames.front().first, "alpha");
  Caret(*doc, 0, 4);
  ASSERT_TRUE(GoToNextBookmark(*doc, true));
  EXPECT_EQ(doc->Caret.Offset, 8);
  ASSERT_TRUE(GoToNextBookmark(*doc, true));  // round to the first
  EXPECT_EQ(doc->Caret.Offset, 0);
  Caret(*doc, 0, 6);
  ASSERT_TRUE(GoToNextBookmark(*doc, false));
  EXPECT_EQ(doc->Caret.Offset, 0);
  // This follows the sorted list and not the text, where alpha is last.
  EXPECT_EQ(LastBookmark(*doc)->Instruction, "zeta");
  EXPECT_FALSE(GoToBookmark(*doc, "missing", false));
  ASSERT_TRUE(GoToBookmark(*doc, "ALPHA", true));
  EXPECT_EQ(doc->Selection.First().End.Offset, 13);
  Options()->Internal.BkmkSort = 1;
}

// Random typing and deleting around nested fields and bookmarks: every field keeps both marks,
// its start before its end; undoing everything gives back the content byte for byte, the marks
// in their nesting order.
TEST_F(FieldMarksTest, RandomEditsKeepMarksInOrderAndUndoRestoresThem) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    auto doc = NewDoc({"alpha beta gamma", "delta epsilon", "zeta eta theta"});
    // The ranges are chosen to be awkward: F2 lies inside F1, B1 crosses the end of F1 and the
    // start of F3, and B2 and F4 are empty, with both marks at one place.
    Wrap(*doc, fkField, "F1", 0, 2, 0, 9);
    Wrap(*doc, fkField, "F2", 0, 4, 0, 6);
    Wrap(*doc, fkBookmark, "B1", 0, 4, 1, 3);
    Wrap(*doc, fkBookmark, "B2", 1, 5, 1, 5);
    Wrap(*doc, fkField, "F3", 1, 0, 2, 4);
    Wrap(*doc, fkField, "F4", 2, 4, 2, 4);
    const auto start = Snapshot(*doc);
    // Undoing stops at this count so that the wrapping steps survive. With 6 steps recorded here,
    // the loop at the end leaves UndoIndex at 5, the last wrap.
    const int history = static_cast<int>(doc->UndoHistory.size());
    RandomPlaces rnd(*doc, seed);
    for (int step = 0; step < 25; ++step) {
      const auto was = Marked(*doc);
      TDocPosition a = rnd.Position();
      if (rnd.Next(0, 2) == 0) {
        // CharCount includes the paragraph mark, so the largest offset allowed here is just in
        // front of it.
        a.Offset = std::min(a.Offset, doc->Par(a.Par)->CharCount() - 1);
        Caret(*doc, a.Par, a.Offset);
        Type(*doc, rnd.Next(0, 3) == 0 ? "\r" : "xy");
      } else {
        TDocPosition b = rnd.Position();
        if (PositionBefore(b, a)) std::swap(a, b);
        a.Offset = std::min(a.Offset, doc->Par(a.Par)->CharCount() - 1);
        b.Offset = std::min(b.Offset, doc->Par(b.Par)->CharCount() - 1);
        // Pulling both ends back in front of the mark can make them meet, which leaves nothing to
        // delete.
        if (SamePosition(a, b) || PositionBefore(b, a)) continue;
        Delete(*doc, a.Par, a.Offset, b.Par, b.Offset);
      }
      // Every field in the document has both marks once, in order.
      std::map<std::int32_t, int> seen;
      for (std::int32_t p = 0; p < doc->ParCount(); ++p)
        for (TContentCursor c(doc->Par(p)->Content); !c.AtEnd(); c.Next())
          if (c.IsExtentTag()) {
            // Counts the marks met for a handle: a start mark needs 0 and an end mark needs 1. A
            // repeated mark, or an end in front of its start, therefore fails at the place where
            // it is found.
            int& state = seen[c.Value()];
            ASSERT_EQ(state, c.Code() == tcExtentStart ? 0 : 1) << "seed " << seed << " step " << step << "\n" << testing::PrintToString(was) << "\n" << testing::PrintToString(Marked(*doc)) << a.Par << "," << a.Offset;
            ++state;
          }
      doc->UpdateFieldPositions();
      for (const auto& f : doc->Fields) {
        EXPECT_EQ(seen[doc->FieldHandles.HandleOf(f.get())], 2) << "seed " << seed << " step " << step;
        EXPECT_FALSE(PositionBefore(f->End, f->Start)) << "seed " << seed << " step " << step;
      }
      // Equal counts rule out marks left in the text for fields the document no longer lists.
      EXPECT_EQ(seen.size(), doc->Fields.size());
    }
    while (doc->UndoIndex >= history) doc->Undo(false);
    EXPECT_EQ(Snapshot(*doc), start) << "seed " << seed;
  }
}

}  // namespace
