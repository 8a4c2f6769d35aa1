// Footnotes and endnotes in pagination: queuing note texts, placing footnotes with the body
// line that references them, placing pending note text, end-of-section and end-of-document
// endnotes, automatic note numbers and the final positions of the note areas of a page.
#include <algorithm>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "view/PaginationRun.h"

namespace view {

namespace {

// Turns the note references found in body lines into queues of pending note paragraphs on a column
// record, and fills the record's footnote and endnote areas from those queues. A body line brings
// its own footnotes through a tentative placement whose lines and height go back to the caller,
// while text carried over or due at the end of a section is committed straight to the record. Both
// paths measure against the same available height and move a pending entry's Start forward when a
// paragraph is split. Final tops and slots are assigned last, once body and note lines are
// settled.
TLine* FirstLine(const TPar& par) { return par.LineCount() > 0 ? LayoutLine(par.Line(0)) : nullptr; }

// Removes the line's separator and push-down gaps.
void ClearGaps(TLine& line, bool separator) {
  // Height includes both gaps, so each change of a gap is matched in Height. A second call with
  // the separator wanted finds TopGap already set and adds nothing, which lets a line be measured
  // again without growing.
  if (line.TopGap != 0 && !separator) {
    line.Height -= line.TopGap;
    line.TopGap = 0;
  } else if (separator && line.TopGap == 0) {
    line.TopGap = NoteSeparatorGap;
    line.Height += NoteSeparatorGap;
  }
  if (line.NoteGap != 0) {
    line.Height -= line.NoteGap;
    line.NoteGap = 0;
  }
}

}  // namespace

// Looks the pointer up by address without reading through it, so it can be asked before a field is
// dereferenced. The set is filled from Doc.Fields on the first call with a non-null pointer and is
// not refreshed here afterwards.
bool TPaginator::Known(const TField* field) {
  if (field == nullptr) return false;
  if (!knownBuilt_) {
    for (const auto& f : Doc.Fields) knownFields_.insert(f.get());
    knownBuilt_ = true;
  }
  return knownFields_.count(field) != 0;
}

bool TPaginator::HasNotes() const {
  return Doc.StoryCounts[stFootnotes] > 0 || Doc.StoryCounts[stEndnotes] > 0;
}

// A note paragraph without a reference counts as referenced from the end of the main text.
std::int32_t TPaginator::ReferenceParOf(std::int32_t notePar) {
  const std::int32_t par = Doc.NoteReferenceParOf(notePar);
  return par >= 0 ? par : MainEnd;
}

// Returns true only when this call added entries. An unknown field, a field of another kind, a
// range outside its story and a note already placed or waiting all give false.
bool TPaginator::QueueNote(TField* noteText, TPendingNotes& pending) {
  if (!Known(noteText) || noteText->Kind != fkNoteText) return false;
  TDocRange range;
  Doc.GetFieldRange(*noteText, range);
  const int story = noteText->IsEndnote != 0 ? stEndnotes : stFootnotes;
  const std::int32_t first = std::max(range.Start.Par, Doc.StoryStart(story));
  const std::int32_t last = std::min(range.End.Par, Doc.StoryEnd(story));
  if (first > last || Doc.StoryOf(range.Start.Par) != story) return false;
  // A note text is placed once, however many references name it.
  if (const TLine* l = FirstLine(*Doc.Par(first)); l != nullptr && l->Page != nullptr) return false;
  // One waiting paragraph of the range is enough to reject the note, so a note whose first
  // paragraphs have already left the queue is not queued a second time.
  for (const TPendingNote& n : pending)
    if (n.Par >= first && n.Par <= last) return false;
  // Each paragraph gets an entry of its own: a note over paragraphs 5 to 7 gives three, so 5 can
  // be placed while 6 and 7 wait.
  for (std::int32_t p = first; p <= last; ++p) pending.push_back({p, 0, Doc.Par(p)->CharCount()});
  return true;
}

// Lists the distinct footnote texts referenced in one line, in reading order. Endnotes are left
// out because they are gathered by section or document, not by line.
std::vector<TField*> TPaginator::GetLineFootnotes(const TLine& line) {
  std::vector<TField*> notes;
  const TPar& par = *line.Par;
  const std::int32_t size = par.Content.Size();
  const std::int32_t start = std::clamp(line.ContentOffset, 0, size);
  // The sum is formed in 64 bits and clamped to the content, so a stale or very large line extent
  // cannot run past the paragraph.
  std::int32_t end = std::clamp(static_cast<std::int64_t>(line.ContentOffset) + line.ContentLength, static_cast<std::int64_t>(start),
                                static_cast<std::int64_t>(size));
  auto ownTag = [](const TContentCursor& c) { return c.IsAttributeTag() || c.IsExtentTag(); };
  // Tags that stand right before the next line's first character belong to that line.
  if (end < size) {
    TContentCursor back(par.Content, end);
    while (back.Offset() > start && back.Prev() && ownTag(back)) end = back.Offset();
  }
  // The start moves back over the same kind of tags that the end gave up. If such tags begin at 8
  // and 9 and the next line starts at 10, this line ends at 8 and the next one scans from 8, so
  // neither line misses them or counts them twice.
  TContentCursor c(par.Content, start);
  for (;;) {
    TContentCursor back = c;
    if (!back.Prev() || !ownTag(back)) break;
    c = back;
  }
  for (; !c.AtEnd() && c.Offset() < end; c.Next()) {
    // The end tag decides, so a reference that wraps over two lines brings its note with the line
    // on which it finishes.
    if (!c.IsTag() || c.Code() != tcExtentEnd) continue;
    TField* field = Doc.FieldHandles.Resolve(c.Value());
    if (field == nullptr || field->Kind != fkNoteReference || field->NoteText == nullptr) continue;
    if (!Known(field->NoteText) || field->NoteText->IsEndnote != 0) continue;
    if (std::find(notes.begin(), notes.end(), field->NoteText) == notes.end()) notes.push_back(field->NoteText);
  }
  return notes;
}

namespace {

// Appends the note texts of one kind in the order their references start. Repeated references are
// not filtered here; QueueNote turns down the second one. Paragraphs that cannot hold extents are
// skipped without scanning their content.
void CollectReferences(TPaginator& run, TDoc& doc, std::int32_t first, std::int32_t last, bool endnotes, std::vector<TField*>& out) {
  for (std::int32_t p = std::max(first, 0); p <= last; ++p) {
    TPar* par = doc.Par(p);
    if (par == nullptr || !par->MayHoldExtents()) continue;
    for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
      if (!c.IsTag() || c.Code() != tcExtentStart) continue;
      TField* field = doc.FieldHandles.Resolve(c.Value());
      if (field == nullptr || field->Kind != fkNoteReference || field->NoteText == nullptr) continue;
      if (!run.Known(field->NoteText) || (field->NoteText->IsEndnote != 0) != endnotes) continue;
      out.push_back(field->NoteText);
    }
  }
}

}  // namespace

std::vector<TField*> TPaginator::CollectFootnotes() {
  std::vector<TField*> out;
  CollectReferences(*this, Doc, 0, MainEnd, false, out);
  return out;
}

// A negative lastPar asks for the endnotes of the whole main text. Otherwise the result covers the
// section that holds lastPar, plus earlier sections that passed their endnotes on.
std::vector<TField*> TPaginator::CollectEndnotes(std::int32_t lastPar) {
  std::vector<TField*> out;
  if (lastPar < 0) {
    CollectReferences(*this, Doc, 0, MainEnd, true, out);
    return out;
  }
  TSection* section = Doc.SectionOf(lastPar);
  if (section == nullptr) return out;
  // A suppressing section hands its endnotes to a later one, except at the end of the main text,
  // where no later section could take them.
  if (section->PageSetup.NoEndnotesHere != 0 && lastPar != MainEnd) return out;
  // Suppressed endnotes of the directly preceding sections are gathered here.
  std::int32_t first = section->FirstPar;
  // With sections starting at 0, 10 and 20, where only the one at 10 suppresses its endnotes, a
  // call for the last section moves first from 20 to 10 and stops there. The check that FirstPar
  // is below first makes every round go backwards, so the loop ends.
  while (first > 0) {
    TSection* before = Doc.SectionOf(first - 1);
    if (before == nullptr || before == section || before->PageSetup.NoEndnotesHere == 0 || before->FirstPar >= first) break;
    first = before->FirstPar;
    section = before;
  }
  CollectReferences(*this, Doc, first, lastPar, true, out);
  return out;
}

// Automatic space becomes 0 before the first paragraph of an area, between paragraphs of the same
// list and after the last paragraph of the story, and AutoSpacingValue elsewhere. The lines are
// marked invalid only if a value changed, so callers must run this before they test pflLinesValid.
void TPaginator::ResolveNoteSpacing(TPar& par, bool firstInArea, TPar* before) {
  const std::int32_t index = par.Index();
  const int story = Doc.StoryOf(index);
  std::int32_t b = par.Format.SpaceBefore;
  b = b == AutoSpacing ? (firstInArea || (before != nullptr && InSameList(before->Index(), index)) ? 0 : AutoSpacingValue)
                       : StoredSpacing(b);
  std::int32_t a = par.Format.SpaceAfter;
  a = a == AutoSpacing ? (index >= Doc.StoryEnd(story) || InSameList(index, index + 1) ? 0 : AutoSpacingValue) : StoredSpacing(a);
  if (b != par.SpaceBeforeInEffect || a != par.SpaceAfterInEffect) {
    par.SpaceBeforeInEffect = b;
    par.SpaceAfterInEffect = a;
    par.ClearFlagBits(pflLinesValid);
  }
}

// True means that the line brings no new footnotes or that at least one note line fits beside it;
// the rest of a split note then stays in PendingFootnotes. The chosen lines go to noteLines and
// their height to added, while the record's own FootnoteLines and FootnoteHeight stay untouched.
// On false the notes remain queued on the record.
bool TPaginator::PlaceLineFootnotes(TPage& rec, TLine& bodyLine, std::int32_t width, std::int32_t available,
                                    std::int32_t& added, std::vector<TLine*>& noteLines) {
  const bool hadPending = !rec.PendingFootnotes.empty();
  std::vector<TField*> notes;
  for (TField* n : GetLineFootnotes(bodyLine))
    if (QueueNote(n, rec.PendingFootnotes)) notes.push_back(n);
  if (notes.empty()) return true;  // nothing new to place with it
  // The flag was read before queuing. Text that was already waiting comes first, so the new notes
  // stay behind it in the queue and none is placed with this line.
  if (hadPending) return false;

  std::vector<TLine*> step;
  std::int64_t stepH = 0;
  for (TField* note : notes) {
    TDocRange range;
    Doc.GetFieldRange(*note, range);
    const std::int32_t first = std::max(range.Start.Par, Doc.StoryStart(stFootnotes));
    const std::int32_t last = std::min(range.End.Par, Doc.StoryEnd(stFootnotes));
    for (std::int32_t p = first; p <= last; ++p) {
      CountTurn();
      TPar& par = *Doc.Par(p);
      par.NormalizeTags();
      // The area is empty only if the record, earlier calls that share noteLines and this call
      // have all contributed nothing. The spacing and separator of the first line depend on it.
      const bool areaEmpty = rec.FootnoteLines.empty() && noteLines.empty() && step.empty();
      TPar* before = p > Doc.StoryStart(stFootnotes) ? Doc.Par(p - 1) : nullptr;
      ResolveNoteSpacing(par, areaEmpty, before);
      const std::int32_t lineWidth = LineWidthOf(par, width);
      bool relayout = (par.Flags() & pflLinesValid) == 0 || par.LineCount() == 0;
      // The number marks are refreshed even when a new layout is already due, because the layout
      // has to measure the current number.
      if (Known(note->NoteReference) && par.UpdateNoteNumberMarks(Doc.FieldHandles.HandleOf(note->NoteReference)))
        relayout = true;
      if (const TLine* l = FirstLine(par); l == nullptr || l->Width != lineWidth) relayout = true;
      if (relayout) par.Reformat(true, width);
      const std::int32_t lines = par.LineCount();
      std::int32_t count = 0;
      std::int64_t h = 0;
      const TLine* previousNote = !step.empty() ? step.back() : (!noteLines.empty() ? noteLines.back() : (rec.FootnoteLines.empty() ? nullptr : rec.FootnoteLines.back()));
      for (std::int32_t k = 0; k < lines; ++k) {
        TLine& n = *LayoutLine(par.Line(k));
        n.SpacingOverlap = 0;
        ClearGaps(n, rec.FootnoteLines.empty() && noteLines.empty() && step.empty() && count == 0);
        // Adjoining spaces collapse to the larger one. With 100 twips after the previous paragraph
        // and 240 before this one, the overlap is 100 twips, so 240 remain of the 340 that the two
        // heights contain.
        if (k == 0 && par.SpaceBeforeInEffect > 0 && previousNote != nullptr)
          n.SpacingOverlap = Px(std::min(previousNote->Par->SpaceAfterInEffect, par.SpaceBeforeInEffect));
        // Space after the paragraph's last line may hang below the available height. With 100
        // available, a body of 60, a body line of 15, placed footnotes of 10 and a note line of 20
        // that includes 6 after it, the total is 99 and the line fits.
        const std::int64_t withoutAfter = static_cast<std::int64_t>(n.Height) - (k == lines - 1 ? Px(par.SpaceAfterInEffect) : 0);
        const std::int64_t total = withoutAfter + rec.BodyHeight + bodyLine.Height + rec.FootnoteHeight + added + stepH + h +
                                   rec.EndnoteHeight - n.SpacingOverlap;
        if (total > available) {
          // An empty record always takes the first note line, so that every run makes progress.
          const bool force = !rec.HasAnyLines() && count == 0 && step.empty() && noteLines.empty() && rec.BodyHeight == 0;
          if (!force) break;
        }
        ++count;
        h += static_cast<std::int64_t>(n.Height) - n.SpacingOverlap;
        n.Column = rec.ColumnIndex;
      }
      const bool widow = IsOn(par.Format.WidowControl);
      const bool keep = IsOn(par.Format.KeepIntact);
      // Five lines of which four fit would leave one alone for the next record, so one is given
      // back and the split becomes three and two. The count must exceed 2 so that two lines still
      // remain here.
      if (count > 0 && widow && !keep && count == lines - 1 && count > 2) {
        const TLine& back = *LayoutLine(par.Line(count - 1));
        h -= static_cast<std::int64_t>(back.Height) - back.SpacingOverlap;
        --count;
      }
      // A split is refused for a paragraph kept intact. Under widow control it needs at least two
      // lines on each side: with three lines and two fitting, nothing is taken and the whole
      // paragraph waits.
      const bool taken = count > 0 && (count == lines || (!keep && (!widow || (count > 1 && count < lines - 1))));
      if (!taken) break;  // the rest of this note stays pending
      for (std::int32_t k = 0; k < count; ++k) step.push_back(LayoutLine(par.Line(k)));
      stepH += h;
      // A paragraph placed in full leaves the queue; a split one keeps its entry, with Start at
      // the first character of the first line not taken. PlacePendingNotes resumes from that
      // character.
      for (auto it = rec.PendingFootnotes.end(); it != rec.PendingFootnotes.begin();) {
        --it;
        if (it->Par != p) continue;
        if (count == lines)
          rec.PendingFootnotes.erase(it);
        else
          it->Start = LayoutLine(par.Line(count))->FirstChar;
        break;
      }
      if (count < lines) break;
    }
  }
  if (step.empty()) return false;
  noteLines.insert(noteLines.end(), step.begin(), step.end());
  added = Clamp32(static_cast<std::int64_t>(added) + stepH);
  return true;
}

// Takes paragraphs strictly from the front of the queue and commits their lines to the record,
// stopping at the first one that does not fit whole. Kind 1 means footnotes and other values
// endnotes. The result tells whether any line was placed.
bool TPaginator::PlacePendingNotes(TPage& rec, int kind, std::int32_t width, std::int32_t available) {
  TPendingNotes& pending = kind == 1 ? rec.PendingFootnotes : rec.PendingEndnotes;
  std::vector<TLine*>& list = kind == 1 ? rec.FootnoteLines : rec.EndnoteLines;
  std::int32_t& areaHeight = kind == 1 ? rec.FootnoteHeight : rec.EndnoteHeight;
  const int story = kind == 1 ? stFootnotes : stEndnotes;
  bool placedAny = false;
  bool firstInCall = true;
  while (!pending.empty()) {
    CountTurn();
    const TPendingNote front = pending.front();
    TPar* pp = Doc.Par(front.Par);
    if (pp == nullptr || Doc.StoryOf(front.Par) != story) {
      pending.erase(pending.begin());
      continue;
    }
    TPar& par = *pp;
    par.NormalizeTags();
    TPar* before = front.Par > Doc.StoryStart(story) ? Doc.Par(front.Par - 1) : nullptr;
    const std::int32_t lineWidth = LineWidthOf(par, width);
    // A paragraph continued from an earlier page keeps its placed lines and spacing.
    const bool continued = front.Start > 0 && (par.Flags() & pflLinesValid) != 0 && par.LineCount() > 0;
    if (!continued) {
      ResolveNoteSpacing(par, list.empty(), before);
      bool relayout = (par.Flags() & pflLinesValid) == 0 || par.LineCount() == 0;
      TDocPosition at;
      MakePosition(front.Par, 0, at);
      if (TField* note = Doc.FindFieldAt(at, nullptr, TFieldTypeSet{}, ftAny, fkNoteText);
          note != nullptr && Known(note->NoteReference) &&
          par.UpdateNoteNumberMarks(Doc.FieldHandles.HandleOf(note->NoteReference)))
        relayout = true;
      if (relayout) par.Reformat(true, width);
    }
    // The line that starts at the first character not yet placed (a hint past every line keeps
    // the boundary on the later line).
    std::int32_t startLine = par.LineOfOffset(std::clamp(front.Start, 0, par.CharCount()), par.LineCount(), false);
    startLine = std::clamp(startLine, 0, par.LineCount() - 1);
    // A continued paragraph may meet another column width. Only the lines from startLine on are
    // formatted again, so those already placed earlier keep their breaks; the line count can
    // change, hence the second clamp and the later read of LineCount.
    if (const TLine* l = LayoutLine(par.Line(startLine)); l == nullptr || l->Width != lineWidth) {
      par.FormatLines(startLine, lineWidth);
      startLine = std::clamp(startLine, 0, par.LineCount() - 1);
    }
    const std::int32_t lines = par.LineCount();
    const bool recordEmpty = rec.BodyHeight == 0 && rec.FootnoteLines.empty() && rec.EndnoteLines.empty();
    std::int32_t count = 0;
    std::int64_t h = 0;
    for (std::int32_t k = startLine; k < lines; ++k) {
      TLine& n = *LayoutLine(par.Line(k));
      n.SpacingOverlap = 0;
      bool separator = false;
      // In print layout the first line of every record's area carries the separator, continued
      // text included. Otherwise only the very first line of the story does.
      if (list.empty() && count == 0)
        separator = PrintLayout || (front.Par == Doc.StoryStart(story) && k == 0);
      ClearGaps(n, separator);
      if (k == 0 && par.SpaceBeforeInEffect > 0) {
        if (!list.empty()) {
          n.SpacingOverlap = Px(std::min(list.back()->Par->SpaceAfterInEffect, par.SpaceBeforeInEffect));
        } else if (recordEmpty && count == 0) {
          // Space before a paragraph at the top of an empty record is kept while the flag is
          // clear, and both flags are then set. With the flag set, print layout removes the space
          // entirely, and the other layout only overlaps it with the space after the preceding
          // paragraph.
          if (NoteTopRetryAllowed) {
            if (PrintLayout)
              n.SpacingOverlap = Px(par.SpaceBeforeInEffect);
            else if (before != nullptr)
              n.SpacingOverlap = std::max(0, Px(std::min(before->SpaceAfterInEffect, par.SpaceBeforeInEffect)));
          } else {
            NoteTopRetryAllowed = true;
            TopRetryConsumed = true;
          }
        }
      }
      // The first line of a wholly empty record skips the height test, so even a line taller than
      // the record is placed and the queue keeps shrinking.
      const bool holds = rec.BodyHeight > 0 || !rec.FootnoteLines.empty() || !rec.EndnoteLines.empty() || count > 0;
      if (holds) {
        const std::int64_t withoutAfter = static_cast<std::int64_t>(n.Height) - (k == lines - 1 ? Px(par.SpaceAfterInEffect) : 0);
        const std::int64_t total = withoutAfter + rec.BodyHeight + rec.FootnoteHeight + rec.EndnoteHeight + h - n.SpacingOverlap;
        if (total > available) break;
      }
      ++count;
      h += static_cast<std::int64_t>(n.Height) - n.SpacingOverlap;
      n.Column = rec.ColumnIndex;
    }
    const std::int32_t left = lines - startLine;
    const bool widow = IsOn(par.Format.WidowControl);
    const bool keep = IsOn(par.Format.KeepIntact);
    bool widowAdjusted = false;
    if (count > 0 && widow && !keep && count == left - 1 && count > 2) {
      const TLine& back = *LayoutLine(par.Line(startLine + count - 1));
      h -= static_cast<std::int64_t>(back.Height) - back.SpacingOverlap;
      --count;
      widowAdjusted = true;
    }
    // The first paragraph tried in a call, or one already begun on an earlier record, accepts any
    // split. Without this, a paragraph kept intact but taller than a record could never be placed.
    // Later paragraphs must satisfy the split rules.
    const bool anyway = startLine > 0 || firstInCall;
    const bool taken =
        count > 0 && (count == left || anyway || (!keep && (!widow || (count > 1 && count < left - 1))));
    if (!taken) break;
    for (std::int32_t k = startLine; k < startLine + count; ++k) {
      TLine* line = LayoutLine(par.Line(k));
      // The slot stays -1 for now; PositionNotes assigns the real one when it appends the line to
      // rec.Lines.
      line->PlaceOn(&rec, -1);
      list.push_back(line);
    }
    areaHeight = Clamp32(static_cast<std::int64_t>(areaHeight) + h);
    placedAny = true;
    if (count == left)
      pending.erase(pending.begin());
    else
      pending.front().Start = LayoutLine(par.Line(startLine + count))->FirstChar;
    if (widowAdjusted || count < left) break;
    firstInCall = false;
  }
  return placedAny;
}

// Renumbers automatic references from startLine to the end of the paragraph and reports through
// changed whether any number moved. It returns early when those lines hold no reference, which
// avoids the backward search.
void TPaginator::NumberLineNotes(TPar& par, std::int32_t startLine, TPage& rec, bool& changed) {
  changed = false;
  if (!HasNotes()) return;
  bool foot = false;
  bool end = false;
  for (std::int32_t i = std::max(startLine, 0); i < par.LineCount(); ++i) {
    const TLine* l = LayoutLine(par.Line(i));
    if (l == nullptr) continue;
    foot = foot || l->LastFootnoteRef() != nullptr;
    end = end || l->LastEndnoteRef() != nullptr;
  }
  if (!foot && !end) return;
  TSection* section = Doc.SectionOf(par.Index());
  if (section == nullptr) return;

  // The nearest earlier automatic reference of a kind: 0 in this record, 1 on this page,
  // 2 on an earlier page.
  auto startNumber = [&](bool endnote) {
    const TNoteOptions& options = endnote ? section->Endnotes : section->Footnotes;
    auto refOf = [endnote](const TLine* l) -> TField* {
      if (l == nullptr) return nullptr;
      TField* f = endnote ? l->LastEndnoteRef() : l->LastFootnoteRef();
      return f != nullptr && f->AutoNumbered != 0 ? f : nullptr;
    };
    auto search = [&](const TPage& p, TField*& found, const TLine*& where) {
      for (auto it = p.BodyLines.rbegin(); it != p.BodyLines.rend(); ++it)
        if (TField* f = refOf(*it)) {
          found = f;
          where = *it;
          return true;
        }
      return false;
    };
    TField* found = nullptr;
    const TLine* where = nullptr;
    int distance = -1;
    if (search(rec, found, where)) distance = 0;
    for (auto it = Columns.rbegin(); distance < 0 && it != Columns.rend(); ++it)
      if (search(**it, found, where)) distance = 1;
    for (auto it = view::Pages(Doc).rbegin(); distance < 0 && it != view::Pages(Doc).rend(); ++it)
      if (search(**it, found, where)) distance = 2;
    if (distance < 0 || !Known(found)) return options.StartAt;
    // Outside print layout, numbering runs on from the last reference and ignores the restart
    // options.
    if (!PrintLayout) return found->Number + 1;
    if (options.Restart == nrEachSection && Doc.SectionOf(where->Par->Index()) != section) return options.StartAt;
    // If the previous number is 4 and sits on an earlier page, restarting on each page gives
    // StartAt; found in another column of the same page, it gives 5.
    if (distance == 2 && options.Restart == nrEachPage) return options.StartAt;
    return found->Number + 1;
  };
  std::int32_t nextFoot = foot ? startNumber(false) : 1;
  std::int32_t nextEnd = end ? startNumber(true) : 1;
  changed = par.UpdateNoteNumbers(std::max(startLine, 0), nextFoot, nextEnd);
}

// Runs after a body paragraph is finished. Print layout queues endnotes at the end of a section or
// of the main text; the other layout puts all footnotes and then all endnotes after the main text.
void TPaginator::EndOfSectionNotes(TPage& rec, TPar& finished, std::int32_t width, std::int32_t available) {
  if (!HasNotes()) return;
  const std::int32_t index = finished.Index();
  if (PrintLayout) {
    TSection* section = Doc.SectionOf(index);
    if (section == nullptr || section->LastPar != index) {
      if (index != MainEnd) return;
    }
    std::vector<TField*> notes;
    if (section != nullptr && section->Endnotes.Position == npEndOfSection)
      notes = CollectEndnotes(index);
    else if (index == MainEnd)
      notes = CollectEndnotes(-1);
    bool queued = false;
    // QueueNote stands before the || so that it runs for each note, even after an earlier one was
    // queued.
    for (TField* n : notes) queued = QueueNote(n, rec.PendingEndnotes) || queued;
    // Endnotes wait as long as footnote text is still pending, so they do not take height that the
    // footnotes need.
    if (queued && rec.PendingFootnotes.empty()) PlacePendingNotes(rec, 2, width, available);
    return;
  }
  if (index != MainEnd) return;
  for (TField* n : CollectFootnotes()) QueueNote(n, rec.PendingFootnotes);
  PlacePendingNotes(rec, 1, width, available);
  for (TField* n : CollectEndnotes(-1)) QueueNote(n, rec.PendingEndnotes);
  if (rec.PendingFootnotes.empty()) PlacePendingNotes(rec, 2, width, available);
}

void TPaginator::PositionNotes(TPage& rec, TPage& page) {
  (void)page;
  auto dropAutoAfter = [this](TLine* line) {
    // Only a paragraph's last line contains its space after. Automatic space at the end of an area
    // is taken out of both the paragraph and the line height, and therefore the area heights are
    // summed afterwards.
    if (line == nullptr || line->Par == nullptr || line->Index != line->Par->LineCount() - 1) return false;
    TPar& par = *line->Par;
    if (par.Format.SpaceAfter != AutoSpacing || par.SpaceAfterInEffect != AutoSpacingValue) return false;
    par.SpaceAfterInEffect = 0;
    line->Height = std::max(0, line->Height - Px(AutoSpacingValue));
    return true;
  };
  if (!rec.BodyLines.empty() && dropAutoAfter(rec.BodyLines.back()))
    rec.BodyHeight = std::max(0, rec.BodyHeight - Px(AutoSpacingValue));
  std::int64_t y = 0;
  if (!rec.BodyLines.empty()) {
    const TLine& last = *rec.BodyLines.back();
    y = static_cast<std::int64_t>(last.Top) + last.Height;
  } else {
    y = PrintLayout ? static_cast<std::int64_t>(TopMarginPx()) + HeaderExtra : 0;
  }
  auto areaHeight = [](const std::vector<TLine*>& lines) {
    std::int64_t h = 0;
    for (const TLine* l : lines) h += static_cast<std::int64_t>(l->Height) - l->SpacingOverlap;
    return Clamp32(h);
  };
  if (!rec.FootnoteLines.empty()) dropAutoAfter(rec.FootnoteLines.back());
  if (!rec.EndnoteLines.empty()) dropAutoAfter(rec.EndnoteLines.back());
  rec.FootnoteHeight = areaHeight(rec.FootnoteLines);
  rec.EndnoteHeight = areaHeight(rec.EndnoteLines);

  auto bottomOfPage = [this](const std::vector<TLine*>& lines) {
    if (!PrintLayout || lines.empty()) return false;
    const TSection* s = SectionOfPar(lines.front()->Par->Index());
    return s != nullptr && s->Footnotes.Position == npBottomOfPage;
  };
  if (bottomOfPage(rec.FootnoteLines)) {
    TLine& first = *rec.FootnoteLines.front();
    // The gap is the free height between the body and the bottom of the text area. With a top
    // margin of 100, text height 800, no footer extra, y at 600, footnotes of 50 and endnotes of
    // 30, it is 220, and the footnotes end at 900.
    std::int64_t gap = static_cast<std::int64_t>(TopMarginPx()) + TextHeightPx() - FooterExtra - y - rec.FootnoteHeight -
                       rec.EndnoteHeight;
    gap = std::max<std::int64_t>(first.NoteGap, gap);
    const TLine& last = *rec.FootnoteLines.back();
    // The space after the last note is allowed below the text area, so that the note's text, not
    // its trailing space, rests on the bottom.
    if (last.Index == last.Par->LineCount() - 1) gap += Px(last.Par->SpaceAfterInEffect);
    first.NoteGap = Clamp32(gap);
    first.Height = Clamp32(static_cast<std::int64_t>(first.Height) + gap);
    rec.FootnoteHeight = Clamp32(static_cast<std::int64_t>(rec.FootnoteHeight) + gap);
  }
  // The gap belongs to the first footnote line, so endnotes placed after bottom footnotes would
  // start below the text area. They go directly under the body instead.
  const bool endnotesFirst = PrintLayout && !rec.EndnoteLines.empty() &&
                             [&] {
                               const TSection* s = SectionOfPar(rec.EndnoteLines.front()->Par->Index());
                               return s != nullptr && s->Footnotes.Position == npBottomOfPage;
                             }();
  auto place = [&](std::vector<TLine*>& lines, std::int32_t height) {
    for (TLine* l : lines) {
      // With y at 500, a height of 20 and an overlap of 4, the line's top is 496 and the next line
      // starts from 516. The slot is taken from the size of rec.Lines before the append, so it
      // equals the line's index.
      l->Top = Clamp32(y - l->SpacingOverlap);
      y += static_cast<std::int64_t>(l->Height) - l->SpacingOverlap;
      l->PlaceOn(&rec, static_cast<std::int32_t>(rec.Lines.size()));
      rec.Lines.push_back(l);
    }
    rec.BodyHeight = Clamp32(static_cast<std::int64_t>(rec.BodyHeight) + height);
  };
  if (endnotesFirst) {
    place(rec.EndnoteLines, rec.EndnoteHeight);
    place(rec.FootnoteLines, rec.FootnoteHeight);
  } else {
    place(rec.FootnoteLines, rec.FootnoteHeight);
    place(rec.EndnoteLines, rec.EndnoteHeight);
  }
}

}  // namespace view
