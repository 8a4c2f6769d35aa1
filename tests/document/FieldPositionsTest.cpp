// Field positions kept through the edits: random typing, deleting across field boundaries,
// splitting, joining, sorting and moving paragraphs, text moves, bookmarks added, renamed and
// removed, undo and redo around fields and bookmarks. After every step the kept positions, the
// order of Fields, the bookmark names and the painting's range query equal what a full rescan
// finds.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/Operation.h"
#include "document/StructSubOperations.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;
using testsupport::AddTestField;
using testsupport::ContentBuilder;

// What the positions say of one field.
struct TKept {
  // Identifies the field across the rescan, which may reorder the list but keeps the objects.
  TField* Field;
  TDocPosition Start;
  TDocPosition End;
  int StartsNested;
  int EndsNested;
  // Negative when the document holds no start mark for the field, for instance after its bookmark
  // was removed.
  std::int32_t StartTag;
};

// Gives text such as 2:5 for paragraph 2, offset 5, so a failed comparison can be read directly.
std::string Where(const TDocPosition& p) { return std::to_string(p.Par) + ":" + std::to_string(p.Offset); }

// Makes random edits on one document. The choices come from the seeded generator of the base
// class, so a failing seed and step can be run again.
class Steps : public RandomPlaces {
 public:
  using RandomPlaces::RandomPlaces;

  // Pulls the offset back in front of the paragraph mark. The free function needs its namespace
  // here because this member hides it.
  void Caret(const TDocPosition& at) { editingtest::Caret(doc_, at.Par, std::min(at.Offset, doc_.Par(at.Par)->CharCount() - 1)); }

  // A bookmark with both marks in the document, nullptr when there is none.
  TField* SomeBookmark() {
    // Positions may lag behind the edits, and the filter below and the callers both read them.
    doc_.UpdateFieldPositions();
    std::vector<TField*> marks;
    for (const auto& f : doc_.Fields)
      if (f->Kind == fkBookmark && f->StartTag >= 0 && f->End.Par >= 0 && !PositionBefore(f->End, f->Start))
        marks.push_back(f.get());
    // An empty list has to be caught first, as the upper bound would be -1.
    return marks.empty() ? nullptr : marks[static_cast<std::size_t>(Next(0, static_cast<int>(marks.size()) - 1))];
  }

  // Runs the changes as one recorded operation, so that the undo and redo steps can also take back
  // edits made directly with sub-operations.
  template <typename Fn>
  void Recorded(Fn changes) {
    RunRecordedOperation(doc_, 1, changes, [](TPostActions&) {}, false);
  }

  // Thirteen equally likely numbers pick the edit; 10 and 11 undo and 12 falls to the default and
  // redoes. A step with nothing to work on does nothing.
  void One() {
    switch (Next(0, 12)) {
      case 0:
      case 1: {
        static const std::string pieces[] = {"a", "bc", "word ", "\r", "\t", "xy\rz"};
        Caret(Position());
        Type(doc_, pieces[Next(0, static_cast<int>(std::size(pieces)) - 1)]);
        break;
      }
      case 2:
      case 3: {
        TDocPosition a = Position();
        TDocPosition b = a;
        // May reach the end of CharCount and so take in the paragraph mark. One time in three the
        // other end is a random place instead, which gives deletions across several paragraphs,
        // and the ends are then swapped into order.
        b.Offset = std::min(b.Offset + Next(1, 4), doc_.Par(b.Par)->CharCount());
        if (Next(0, 2) == 0) b = Position();
        if (PositionBefore(b, a)) std::swap(a, b);
        Delete(doc_, a.Par, a.Offset, b.Par, b.Offset);
        break;
      }
      case 4: {
        const std::int32_t first = Next(0, doc_.ParCount() - 1);
        TJoinParagraphsParams p;
        p.First = first;
        // When first is already the last paragraph, the range holds just that one, so joining with
        // nothing to join is tried too.
        p.Last = std::min(doc_.ParCount() - 1, first + Next(1, 2));
        doc_.ExecuteOperation(ocJoinParagraphs, &p);
        break;
      }
      case 5: {
        // A break typed in the middle of a paragraph splits it.
        TDocPosition at = Position();
        Caret(at);
        Type(doc_, "\r");
        break;
      }
      case 6: {
        const std::int32_t first = Next(0, doc_.ParCount() - 1);
        const std::int32_t last = std::min(doc_.ParCount() - 1, first + Next(0, 3));
        // Moving is told just a direction, so the caret and selection set here say which
        // paragraphs are meant. Sorting gets its range through its parameters.
        doc_.Caret.Par = first;
        doc_.Caret.Offset = 0;
        doc_.SetSelection(first, 0, last, doc_.Par(last)->CharCount() - 1, 2);
        if (Next(0, 1) == 0) {
          TSortParagraphsParams p;
          p.First = first;
          p.Last = last;
          p.Descending = static_cast<std::uint8_t>(Next(0, 1));
          doc_.ExecuteOperation(ocSortParagraphs, &p);
        } else {
          TMoveParagraphsParams p;
          p.Direction = Next(0, 1) == 0 ? -1 : 1;
          doc_.ExecuteOperation(ocMoveParagraphs, &p);
        }
        break;
      }
      case 7: {
        TDocPosition s = Position();
        TDocPosition e = Position();
        if (PositionBefore(e, s)) std::swap(s, e);
        const TDocPosition t = Position();
        // The target is random and may lie inside the text to be moved, so it is checked before an
        // operation is built.
        if (!TMoveTextOperation::CanMove(doc_, s, e, t)) break;
        Recorded([&] {
          auto move = std::make_unique<TMoveTextOperation>(doc_, s, e, t);
          // The move joins the history only if it was applied; otherwise undo would reverse
          // something that did not happen.
          if (move->Apply()) doc_.AddSubOperation(std::move(move));
        });
        break;
      }
      case 8: {
        TDocPosition s = Position();
        TDocPosition e = Position();
        if (PositionBefore(e, s)) std::swap(s, e);
        Recorded([&] {
          TOwnedPtr<TField> field = MakeField(fkBookmark);
          field->Instruction = "new" + std::to_string(++added_);
          auto op = std::make_unique<TInsDelFieldOperation>(doc_, 0, nullptr);
          // The operation owns the new bookmark from here on. Calling Redo performs the insertion
          // for the first time, and the finished operation is then handed to the history.
          op->HoldField(std::move(field));
          op->StartPar = s.Par;
          op->StartOffset = s.Offset;
          // Half of the bookmarks start in front of the marks already at that place, the others
          // behind them. The end goes behind them, so an empty bookmark keeps its start before its
          // end.
          op->StartMarksBefore = Next(0, 1) == 0 ? 0 : AfterAllMarks;
          op->EndPar = e.Par;
          op->EndOffset = e.Offset;
          op->EndMarksBefore = AfterAllMarks;
          op->Redo();
          doc_.AddSubOperation(std::move(op));
        });
        break;
      }
      case 9: {
        TField* mark = SomeBookmark();
        if (mark == nullptr) break;
        if (Next(0, 1) == 0) {
          Recorded([&] {
            // The positions copied below were refreshed by SomeBookmark, so they point at the
            // marks to be taken out.
            auto op = std::make_unique<TInsDelFieldOperation>(doc_, 1, mark);
            op->StartPar = mark->Start.Par;
            op->StartOffset = mark->Start.Offset;
            op->EndPar = mark->End.Par;
            op->EndOffset = mark->End.Offset;
            op->Redo();
            doc_.AddSubOperation(std::move(op));
          });
        } else {
          Recorded([&] {
            // Changes no text and moves no mark, but the list of bookmark names has to follow.
            auto op = std::make_unique<TEditFieldOperation>(doc_);
            op->Field = mark;
            op->Instruction = "renamed" + std::to_string(++added_);
            op->Redo();
            doc_.AddSubOperation(std::move(op));
          });
        }
        break;
      }
      case 10:
      case 11:
        if (doc_.UndoIndex >= 0) doc_.Undo(false);
        break;
      default:
        if (doc_.UndoIndex + 1 < static_cast<std::int32_t>(doc_.UndoHistory.size())) doc_.Redo();
        break;
    }
  }

 private:
  // Shared by new and renamed bookmarks, so the numbers do not repeat: new1 may be followed by
  // renamed2.
  int added_ = 0;
};

std::vector<TKept> Kept(TDoc& doc) {
  std::vector<TKept> out;
  // Copies the values, because the rescan writes into the same field objects.
  for (const auto& f : doc.Fields)
    out.push_back({f.get(), f->Start, f->End, f->StartsNested, f->EndsNested, f->StartTag});
  return out;
}

// The kept state against a full rescan; the tags a rescan does not find are not compared.
void ExpectAsRescanned(TDoc& doc, std::mt19937& rng) {
  // Applies pending edits to the kept positions. They and the names are copied before the rescan
  // replaces them.
  doc.UpdateFieldPositions();
  const std::vector<TKept> kept = Kept(doc);
  const auto names = doc.BookmarkNames;
  // The range query of painting against every field.
  for (int i = 0; i < 3; ++i) {
    TDocRange r;
    const auto par = std::uniform_int_distribution<std::int32_t>(0, doc.ParCount() - 1)(rng);
    const std::int32_t chars = doc.Par(par)->CharCount();
    const auto a = std::uniform_int_distribution<std::int32_t>(0, chars)(rng);
    MakeRange(par, a, par, std::uniform_int_distribution<std::int32_t>(a, chars)(rng), r);
    std::vector<TField*> found, expected;
    doc.GetFieldsOverlapping(r, found);
    // Works out the answer the slow way, in list order, and the query must return the same order.
    // The two ends are treated differently: for a range from 3 to 6, a field from 6 to 8 counts,
    // while one from 1 to 3 does not.
    for (const auto& f : doc.Fields)
      if (!PositionBefore(r.End, f->Start) && PositionBefore(r.Start, f->End)) expected.push_back(f.get());
    EXPECT_EQ(found, expected) << "fields over " << Where(r.Start) << "-" << Where(r.End);
  }

  // Clears the positions, so a field whose marks the rescan does not find stays at -1 instead of
  // keeping its old place.
  for (const auto& f : doc.Fields) {
    MakePosition(-1, -1, f->Start);
    MakePosition(-1, -1, f->End);
  }
  // Forces the full rescan; without the flag the update could rely on what it had kept, and the
  // comparison would prove nothing.
  doc.SetFlag(dsFieldPositionsStale, true);
  doc.UpdateFieldPositions();

  std::vector<TField*> keptOrder, fullOrder;
  for (const TKept& k : kept) {
    const TField& f = *k.Field;
    if (f.Start.Par >= 0) {
      keptOrder.push_back(k.Field);
      EXPECT_EQ(Where(k.Start), Where(f.Start)) << "start of " << f.Instruction;
      EXPECT_EQ(k.StartsNested, f.StartsNested) << f.Instruction;
      EXPECT_EQ(k.StartTag, f.StartTag) << f.Instruction;
    } else {
      // The rescan found no start mark, so the kept state must not claim one either.
      EXPECT_LT(k.StartTag, 0) << f.Instruction << " kept as present";
    }
    if (f.End.Par >= 0) {
      EXPECT_EQ(Where(k.End), Where(f.End)) << "end of " << f.Instruction;
      EXPECT_EQ(k.EndsNested, f.EndsNested) << f.Instruction;
    }
  }
  for (const auto& f : doc.Fields)
    if (f->Start.Par >= 0) fullOrder.push_back(f.get());
  // Fields without a start mark are left out of both lists, so their place in the order is not
  // checked.
  EXPECT_EQ(keptOrder, fullOrder);
  EXPECT_EQ(names, doc.BookmarkNames);
}

class FieldPositions : public EditingTest {
 protected:
  // Eight paragraphs with bookmarks (one empty, two across paragraphs), nested fields and a
  // field at a paragraph's start.
  std::unique_ptr<TDoc> FieldDoc() {
    auto doc = NewDoc({"", "", "", "", "", "", "", ""});
    // Returns the handle, since that is the value the tags in the content carry.
    auto add = [&](std::uint8_t kind, const char* name) {
      return doc->FieldHandles.HandleOf(AddTestField(*doc, kind, kind == fkField ? 33 : 0, name));
    };
    const std::int32_t b1 = add(fkBookmark, "b1"), b2 = add(fkBookmark, "b2"), b3 = add(fkBookmark, "b3"),
                       b4 = add(fkBookmark, "b4"), f1 = add(fkField, "f1"), f2 = add(fkField, "f2"),
                       f3 = add(fkField, "f3");
    ContentBuilder p[8];
    p[0].Text("alpha ").Tag(tcExtentStart, b1).Text("beta").Tag(tcExtentEnd, b1).Text(" gamma");
    // f2 lies inside f1 and both end at the same place, so the order of their end tags matters. b2
    // opens after the last character here and closes two paragraphs further on.
    p[1].Text("de").Tag(tcExtentStart, f1).Text("lta").Tag(tcExtentStart, f2).Text("x").Tag(tcExtentEnd, f2)
        .Tag(tcExtentEnd, f1).Text(" epsilon").Tag(tcExtentStart, b2);
    p[2].Text("zeta eta");
    p[3].Text("theta").Tag(tcExtentEnd, b2).Text(" iota").Tag(tcExtentStart, b3).Tag(tcExtentEnd, b3).Text("kappa");
    p[4].Tag(tcExtentStart, f3).Text("lambda").Tag(tcExtentEnd, f3).Text(" mu");
    p[5].Text("nu xi").Tag(tcExtentStart, b4);
    p[6].Text("omicron");
    p[7].Text("pi").Tag(tcExtentEnd, b4).Text(" rho");
    for (int i = 0; i < 8; ++i) doc->Par(i)->SetContent(p[i].ParEnd().bytes);
    // The content was set directly and not through an edit, so the positions must be found by a
    // rescan once before the tests rely on them being kept.
    doc->SetFlag(dsFieldPositionsStale, true);
    doc->UpdateFieldPositions();
    return doc;
  }
};

TEST_F(FieldPositions, RandomEditsKeepWhatAFullRescanFinds) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto doc = FieldDoc();
    Steps steps(*doc, seed);
    // A generator of its own for the query ranges, so the checks do not shift the sequence of
    // edits.
    std::mt19937 rng(seed);
    for (int i = 0; i < 300; ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      // Some steps make several edits before the positions are looked at.
      for (int k = steps.Next(0, 3) == 0 ? 3 : 1; k > 0; --k) {
        // One round in four makes three edits. Refreshing after some of them and not after others
        // covers both single changes and changes that pile up.
        ASSERT_NO_FATAL_FAILURE(steps.One());
        if (steps.Next(0, 1) == 0) doc->UpdateFieldPositions();
      }
      // If an edit set this flag, the update would rescan everything and the check below would
      // compare a rescan with itself.
      ASSERT_FALSE(doc->Flag(dsFieldPositionsStale)) << "an edit asked for a full rescan";
      ExpectAsRescanned(*doc, rng);
      // Stops at the first mismatch, since the steps after it would mostly report the same damage
      // again.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
