// Random text insertions, deletions and replacements through the sub-operations, each as one
// operation: undoing all of them gives back the first document byte for byte (contents in
// normal form, formats, plain text), redoing all of them the last. Steps that fail halfway
// are taken back at once and leave no trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Operation.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "tests/support/DocTestSupport.h"

namespace {

const auto Canonical = testsupport::CanonicalContent;

std::vector<std::string> Snapshot(TDoc& doc) {
  std::vector<std::string> out = testsupport::ParSnapshot(doc, Canonical);
  out.push_back(std::to_string(doc.StoryCounts[stMain]));
  return out;
}

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}
  int Next(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // Text with a few attribute tags, an occasional tab and, now and then, a field's two marks.
  void AppendRun(TMemory& out) {
    const int n = Next(0, 6);
    for (int i = 0; i < n; ++i) {
      const int what = Next(0, 9);
      if (what == 0) AppendTag(out, cfBold, Next(0, 1));
      else if (what == 1) AppendTag(out, cfItalic, Next(0, 1));
      else if (what == 2) AppendTag(out, tcSpecialChar, pcTab);
      else if (what == 3) {
        const int handle = 100 + Next(0, 50);
        AppendTag(out, tcExtentStart, handle);
        out.AppendByte(static_cast<std::uint8_t>('a' + Next(0, 25)));
        AppendTag(out, tcExtentEnd, handle);
      } else {
        out.AppendByte(static_cast<std::uint8_t>('a' + Next(0, 25)));
      }
    }
  }

  TMemory Paragraph() {
    TMemory c;
    AppendRun(c);
    AppendRun(c);
    AppendTag(c, tcSpecialChar, pcParEnd);
    return c;
  }

  // An insertion stream with breaks breaks; each break carries a format record or not.
  TMemory Stream(int breaks) {
    TMemory s;
    AppendRun(s);
    for (int b = 0; b < breaks; ++b) {
      AppendTag(s, tcSpecialChar, pcParEnd);
      TParFormat f = DefaultParFormat;
      f.LeftIndent = 20 * Next(0, 5);
      AppendStreamBreak(s, Next(0, 1) != 0 ? &f : nullptr);
      AppendRun(s);
    }
    // Like the streams the bodies build, it ends with a character (or a break): attribute tags
    // at its very end would change the text after the insertion point.
    s.AppendByte(static_cast<std::uint8_t>('a' + Next(0, 25)));
    return s;
  }

 private:
  std::mt19937 rng_;
};

std::unique_ptr<TDoc> RandomDoc(Generator& g, int pars) {
  auto doc = std::make_unique<TDoc>(true);
  doc->Par(0)->SetContent(g.Paragraph());
  for (int i = 1; i < pars; ++i) {
    TPar* p = doc->AppendNewPar(stMain);
    p->Format.LeftIndent = 20 * g.Next(0, 5);
    p->SetContent(g.Paragraph());
  }
  return doc;
}

void RandomPosition(Generator& g, TDoc& doc, std::int32_t& par, std::int32_t& offset) {
  par = g.Next(0, doc.ParCount() - 1);
  offset = g.Next(0, std::max(doc.Par(par)->CharCount() - 1, 0));
}

void Insert(Generator& g, TDoc& doc) {
  std::int32_t par = 0, offset = 0;
  RandomPosition(g, doc, par, offset);
  const int breaks = g.Next(0, 3) == 0 ? g.Next(1, 2) : 0;
  auto op = testsupport::Insertion(doc, par, offset, g.Stream(breaks), breaks);
  // As the insertion bodies do, the stream gives the text after it its format back.
  TCharFormat after;
  doc.Par(par)->GetCharFormatAt(std::max(offset - 1, 0), after);
  for (int f = 0; f < CharFormatFieldCount; ++f) AppendTag(op->Stream, static_cast<std::uint8_t>(f), after[f]);
  op->Redo();
  doc.AddSubOperation(std::move(op));
}

// A range that ends before the end mark of its last paragraph.
bool Delete(Generator& g, TDoc& doc) {
  std::int32_t sp = 0, so = 0;
  RandomPosition(g, doc, sp, so);
  std::int32_t ep = std::min(doc.ParCount() - 1, sp + (g.Next(0, 3) == 0 ? g.Next(1, 2) : 0));
  std::int32_t eo = g.Next(0, std::max(doc.Par(ep)->CharCount() - 1, 0));
  if (ep == sp) {
    if (eo <= so) {
      if (so >= doc.Par(sp)->CharCount() - 1) return false;
      eo = g.Next(so + 1, doc.Par(sp)->CharCount() - 1);
    }
  }
  auto op = testsupport::Deletion(doc, sp, so, ep, eo);
  op->Redo();
  doc.AddSubOperation(std::move(op));
  return true;
}

// A block moved elsewhere; its ends and the target are often right beside extent marks.
void Move(Generator& g, TDoc& doc) {
  TDocPosition s, e, t;
  RandomPosition(g, doc, s.Par, s.Offset);
  e.Par = std::min(doc.ParCount() - 1, s.Par + (g.Next(0, 2) == 0 ? 1 : 0));
  e.Offset = g.Next(0, std::max(doc.Par(e.Par)->CharCount() - 1, 0));
  RandomPosition(g, doc, t.Par, t.Offset);
  if (!TMoveTextOperation::CanMove(doc, s, e, t)) return;
  auto op = std::make_unique<TMoveTextOperation>(doc, s, e, t);
  if (op->Apply()) doc.AddSubOperation(std::move(op));
}

// Characters replaced by as many others, where the span allows it (attribute and extent tags
// may stand between them).
void FastReplace(Generator& g, TDoc& doc) {
  std::int32_t par = 0, offset = 0;
  RandomPosition(g, doc, par, offset);
  const int n = g.Next(1, 4);
  if (!TFastReplaceTextOperation::CanReplace(doc, par, offset, n)) return;
  AnsiString text;
  for (int i = 0; i < n; ++i) text += static_cast<char>('A' + g.Next(0, 25));
  auto op = std::make_unique<TFastReplaceTextOperation>(doc, par, offset, text);
  if (op->Apply()) doc.AddSubOperation(std::move(op));
}

// Which edits a run makes: insertions, deletions and replacements, or these with text moves
// and same-length replacements as well, or with paragraph breaks and joins in a document with
// section breaks and a multi-range selection made before each step.
enum class TEditMix { Basic, WithMoves, WithSections };

// Paragraphs 3 and 7 end in section breaks of sections of their own.
void AddSectionBreaks(Generator& g, TDoc& doc) {
  for (const std::int32_t p : {3, 7}) {
    TSection* s = doc.InsertSection(doc.SectionCount() - 1, std::make_unique<TSection>(&doc));
    TMemory c;
    g.AppendRun(c);
    c.AppendByte('s');
    AppendTag(c, tcSectionBreak, doc.SectionHandleOf(s));
    doc.Par(p)->SetContent(c);
  }
}

// Enter at a random place, often right in front of a paragraph's end mark.
void Enter(Generator& g, TDoc& doc) {
  std::int32_t par = 0, offset = 0;
  RandomPosition(g, doc, par, offset);
  if (g.Next(0, 1) == 0) offset = std::max(doc.Par(par)->CharCount() - 1, 0);
  TMemory s;
  AppendTag(s, tcSpecialChar, pcParEnd);
  AppendStreamBreak(s, nullptr);
  auto op = testsupport::Insertion(doc, par, offset, s, 1);
  op->Redo();
  doc.AddSubOperation(std::move(op));
}

// Backspace at the start of a paragraph: its end mark (a section break too) goes.
void Join(Generator& g, TDoc& doc) {
  if (doc.ParCount() < 2) return;
  const std::int32_t par = g.Next(0, doc.ParCount() - 2);
  auto op = testsupport::Deletion(doc, par, std::max(doc.Par(par)->CharCount() - 1, 0), par + 1, 0);
  op->Redo();
  doc.AddSubOperation(std::move(op));
}

// A selection of a few ranges added one by one, now and then with a Ctrl+click.
void SelectRanges(Generator& g, TDoc& doc) {
  doc.SetSelection(0, 0, 0, 0, 2);
  const int n = g.Next(0, 5);
  for (int i = 0; i < n; ++i) {
    std::int32_t sp = 0, so = 0, ep = 0, eo = 0;
    RandomPosition(g, doc, sp, so);
    RandomPosition(g, doc, ep, eo);
    if (g.Next(0, 4) == 0) ep = sp, eo = so;
    doc.SetSelection(sp, so, ep, eo, 4 | (g.Next(0, 3) == 0 ? 16 : 0));
  }
}

// Every main-text paragraph belongs to the section whose break is the next one at or after it
// (the last section of the list after the last break), as a walk back over the text finds it.
void ExpectSectionsFollowTheBreaks(TDoc& doc) {
  const std::int32_t mainEnd = doc.StoryEnd(stMain);
  std::vector<TSection*> expected(static_cast<std::size_t>(mainEnd + 1));
  TSection* last = doc.Sections.back().get();
  TSection* current = last;
  for (std::int32_t p = mainEnd; p >= 0; --p) {
    if (doc.Par(p)->EndsInSectionBreak()) {
      TSection* s = doc.ResolveSection(doc.Par(p)->SectionBreakHandle());
      const bool listed = std::any_of(doc.Sections.begin(), doc.Sections.end(), [&](const auto& x) { return x.get() == s; });
      if (s != nullptr && s != last && listed) current = s;
    }
    expected[static_cast<std::size_t>(p)] = current;
  }
  for (std::int32_t p = 0; p <= mainEnd; ++p) {
    ASSERT_EQ(doc.SectionOf(p), expected[static_cast<std::size_t>(p)]) << "paragraph " << p;
    ASSERT_EQ(doc.Par(p)->Index(), p);
  }
}

std::string SelectionText(const TDoc& doc) {
  std::string out;
  for (std::int32_t i = 0; i < doc.Selection.Count(); ++i) {
    const TDocRange& r = *doc.Selection.GetRange(i);
    out += std::to_string(r.Start.Par) + "," + std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) +
           "," + std::to_string(r.End.Offset) + ";";
  }
  return out;
}

std::string CaretText(const TDoc& doc) {
  return "caret " + std::to_string(doc.Caret.Par) + "," + std::to_string(doc.Caret.Offset);
}

struct TStepFailed {};

void RunRandomEdits(unsigned seed, int steps, bool stepwise, TEditMix mix = TEditMix::Basic) {
  Generator g(seed);
  const bool sections = mix == TEditMix::WithSections;
  auto doc = RandomDoc(g, sections ? 12 : 8);
  if (sections) AddSectionBreaks(g, *doc);
  const auto first = Snapshot(*doc);
  // With sections: the state after each step also holds the selection, which undo restores.
  auto state = [&] {
    auto out = Snapshot(*doc);
    if (sections) out.push_back(SelectionText(*doc));
    return out;
  };
  std::vector<std::vector<std::string>> states;
  auto edit = [&] {
    const int kind = g.Next(0, mix == TEditMix::Basic ? 2 : 4);
    if (kind == 0 || doc->ParCount() < 2) Insert(g, *doc);
    if (kind == 1) Delete(g, *doc);
    if (kind == 2 && Delete(g, *doc)) Insert(g, *doc);  // a replacement
    if (kind == 3) sections ? Enter(g, *doc) : Move(g, *doc);
    if (kind == 4) sections ? Join(g, *doc) : FastReplace(g, *doc);
  };
  for (int i = 0; i < steps; ++i) {
    // Now and then a step fails after some of its edits: it leaves the document, the
    // selection and the caret as they were and nothing in the history.
    if (g.Next(0, 7) == 0) {
      auto before = state();
      before.push_back(SelectionText(*doc) + CaretText(*doc));
      const std::size_t entries = doc->UndoHistory.size();
      try {
        TRecordedOperation step(*doc, 0);
        for (int e = g.Next(0, 3); e > 0; --e) edit();
        if (g.Next(0, 1) == 0) doc->SetSelection(0, 0, 0, 0, 2);
        throw TStepFailed{};
      } catch (const TStepFailed&) {
      }
      auto after = state();
      after.push_back(SelectionText(*doc) + CaretText(*doc));
      ASSERT_EQ(after, before) << "failed step " << i << " seed " << seed;
      ASSERT_EQ(doc->UndoHistory.size(), entries);
      if (sections) ExpectSectionsFollowTheBreaks(*doc);
      continue;
    }
    TRecordedOperation step(*doc, 0);
    edit();
    auto operation = step.Close();
    const bool recorded = !operation->IsEmpty();
    doc->CommitOperation(std::move(operation));
    if (sections) {
      ExpectSectionsFollowTheBreaks(*doc);
      if (recorded) SelectRanges(g, *doc);
    }
    if (stepwise && recorded) states.push_back(state());
  }
  const auto last = Snapshot(*doc);
  ASSERT_GT(doc->UndoIndex, steps / 3);
  if (stepwise) {
    for (std::int32_t i = doc->UndoIndex; i >= 0; --i) {
      ASSERT_EQ(state(), states[static_cast<std::size_t>(i)]) << "before undo " << i;
      doc->Undo(true);
      if (sections) ExpectSectionsFollowTheBreaks(*doc);
    }
    ASSERT_EQ(Snapshot(*doc), first);
    while (doc->CanRedo()) doc->Redo();
  } else {
    doc->UndoAll();
    ASSERT_EQ(Snapshot(*doc), first) << "seed " << seed;
    doc->RedoAll();
  }
  ASSERT_EQ(Snapshot(*doc), last) << "seed " << seed;
  doc->UndoAll();
  ASSERT_EQ(Snapshot(*doc), first) << "seed " << seed;
}

TEST(UndoProperty, UndoAllGivesBackTheFirstDocumentRedoAllTheLast) {
  for (unsigned seed = 1; seed <= 6; ++seed) RunRandomEdits(seed, 1000, false);
}

TEST(UndoProperty, EveryUndoStepRestoresTheStateBeforeIt) {
  for (unsigned seed = 11; seed <= 13; ++seed) RunRandomEdits(seed, 300, true);
}

TEST(UndoProperty, MovesBesideMarksAndSameLengthReplacementsBesideTags) {
  for (unsigned seed = 21; seed <= 26; ++seed) RunRandomEdits(seed, 600, false, TEditMix::WithMoves);
  for (unsigned seed = 31; seed <= 33; ++seed) RunRandomEdits(seed, 300, true, TEditMix::WithMoves);
}

TEST(UndoProperty, BreaksAndJoinsAcrossSectionBreaksWithMultiRangeSelections) {
  for (unsigned seed = 41; seed <= 44; ++seed) RunRandomEdits(seed, 400, false, TEditMix::WithSections);
  for (unsigned seed = 51; seed <= 53; ++seed) RunRandomEdits(seed, 200, true, TEditMix::WithSections);
}

}  // namespace
