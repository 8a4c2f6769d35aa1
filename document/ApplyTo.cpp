/*
 * Works out which parts of a document a setting may be applied to, and applies page setup, section
 * format or note settings to the chosen part. GetApplyToChoices lists the codes a dialog can
 * offer; ApplyToSections turns a code into target ranges and passes each to ApplyToTarget. These
 * settings belong to sections, so where a range does not begin or end on a section boundary,
 * breaks are inserted first. Breaks and settings are made within one recorded operation. Positions
 * are paragraph and offset, and a paragraph's character count includes its mark.
 */
#include "document/ApplyTo.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "document/Editing.h"
#include "document/FormatSubOperations.h"
#include "document/InsertStream.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "document/StructSubOperations.h"
#include "foundation/Content.h"

namespace {

// Indexed by the choice code, so the order has to follow the codes.
const char* const Captions[] = {"Whole document", "This point forward", "Selected text", "This section",
                                "Selected sections"};

// Only the start of the range is looked at; stories 1 and 2 count as notes.
bool InNotes(const TDoc& doc, const TDocRange& r) {
  const int story = doc.StoryOf(r.Start.Par);
  return story == 1 || story == 2;
}

// The end may lie one short of the text's end, so a selection that leaves out just the last
// paragraph mark still counts as the whole text.
bool IsWholeText(const TDoc& doc, const TDocRange& r) {
  TDocRange main;
  doc.GetMainTextRange(main);
  return r.Start.Par == main.Start.Par && r.Start.Offset == main.Start.Offset && r.End.Par == main.End.Par &&
         r.End.Offset >= main.End.Offset - 1;
}

bool AtSectionStart(TDoc& doc, const TDocPosition& p) {
  const TSection* s = doc.SectionOf(p.Par);
  return s != nullptr && s->FirstPar == p.Par && p.Offset == 0;
}

// A paragraph "abc" has 4 characters with its mark, so offset 3, in front of the mark, already
// counts as the end.
bool AtSectionEnd(TDoc& doc, const TDocPosition& p) {
  const TSection* s = doc.SectionOf(p.Par);
  return s != nullptr && s->LastPar == p.Par && p.Offset >= ParCharCount(doc, p.Par) - 1;
}

// The section break that ends a section's last paragraph, or nullptr.
TSection* BreakEnding(TDoc& doc, const TSection* section) {
  if (section == nullptr) return nullptr;
  const TPar* par = doc.Par(section->LastPar);
  return par != nullptr ? par->GetSectionBreak() : nullptr;
}

// Turns a continuous break at the section's end into a new-page one; other kinds, and a section
// without a break, are left alone. The operation is carried out first and then handed to the
// document.
void MakeBreakNewPage(TDoc& doc, const TSection* section) {
  TSection* ending = BreakEnding(doc, section);
  if (ending == nullptr || ending->Format.BreakKind != sbContinuous) return;
  auto op = std::make_unique<TChangeSectBreakOperation>(doc, sbNewPage, section->LastPar);
  op->Redo();
  doc.AddSubOperation(std::move(op));
}

// Decides whether a setup is applied at all: a difference in a field not compared here would not
// count as a change.
bool SamePageSetup(const TPageSetup& a, const TPageSetup& b) {
  return a.PageWidth == b.PageWidth && a.PageHeight == b.PageHeight && a.Landscape == b.Landscape &&
         a.MarginLeft == b.MarginLeft && a.MarginRight == b.MarginRight && a.MarginTop == b.MarginTop &&
         a.MarginBottom == b.MarginBottom && a.HeaderDistance == b.HeaderDistance &&
         a.FooterDistance == b.FooterDistance && a.MirrorMargins == b.MirrorMargins && a.FacingPages == b.FacingPages &&
         a.TitlePage == b.TitlePage;
}

bool SameSectionFormat(const TSectionFormat& a, const TSectionFormat& b) {
  if (a.BreakKind != b.BreakKind || a.ColumnCount != b.ColumnCount || a.EqualColumns != b.EqualColumns ||
      a.ColumnSpacing != b.ColumnSpacing || a.LineBetweenColumns != b.LineBetweenColumns)
    return false;
  // Column widths are compared even when EqualColumns is set.
  for (std::size_t c = 0; c < a.Columns.size(); ++c)
    if (a.Columns[c].Width != b.Columns[c].Width || a.Columns[c].SpaceAfter != b.Columns[c].SpaceAfter) return false;
  return true;
}

// Applies one kind of setting to the sections the target touches. Where nothing would change it
// returns before adding a sub-operation or setting UndoName.
void ApplyToTarget(TDoc& doc, const TDocRange& target, const TNoteSettings* notes, const TPageSetup* setup,
                   const TSectionFormat* format, std::uint8_t kind, TOperation& operation) {
  const std::vector<TSection*> sections = doc.GetSectionsOf(target);
  if (sections.empty()) return;
  switch (kind) {
    case skSectionFormat: {
      if (format == nullptr) return;
      auto op = std::make_unique<TFormatSectOperation>(doc, *format, target);
      bool changes = false;
      // The comparison is with the formats the operation prepared for the sections, not with the
      // format passed in.
      for (std::size_t k = 0; k < sections.size() && k < op->Formats.size(); ++k)
        changes = changes || !SameSectionFormat(op->Formats[k], sections[k]->Format);
      if (!changes) return;
      op->Redo();
      doc.AddSubOperation(std::move(op));
      operation.UndoName = 44;
      return;
    }
    case skNotes: {
      if (notes == nullptr) return;
      const bool changes = std::any_of(sections.begin(), sections.end(), [&](const TSection* s) {
        return !SameNoteOptions(s->Footnotes, notes->Footnotes) || !SameNoteOptions(s->Endnotes, notes->Endnotes);
      });
      // The mark formats belong to the document, not to a section, so they are compared apart from
      // the note options.
      if (!changes && CharFormatsEqual(doc.FootnoteMarkFormat, notes->FootnoteMarkFormat) &&
          CharFormatsEqual(doc.EndnoteMarkFormat, notes->EndnoteMarkFormat))
        return;
      auto op = std::make_unique<TFormatNotesOperation>(doc, notes->EndnoteMarkFormat, notes->FootnoteMarkFormat,
                                                        notes->Endnotes, notes->Footnotes, target);
      op->Redo();
      doc.AddSubOperation(std::move(op));
      operation.UndoName = 62;
      return;
    }
    default: {
      if (setup == nullptr) return;
      const bool changes = std::any_of(sections.begin(), sections.end(), [&](TSection* s) {
        const TSection* group = doc.PageSetupSectionOfSection(s);
        // The setup in force is that of the section heading the page setup group; a section
        // without a group answers for itself.
        return !SamePageSetup((group != nullptr ? group : s)->PageSetup, *setup);
      });
      if (!changes) return;
      doc.ChangePageSettings(*setup, target);
      operation.UndoName = 1;
      // The new page setup starts and ends on page boundaries.
      const std::int32_t first = sections.front()->SectionIndex;
      // If the target covers sections 2 and 3 of 0 to 5, the breaks ending sections 1 and 3 are
      // the ones to change. Section 0 has no break before it, and the last section needs none
      // after it.
      if (first > 0) MakeBreakNewPage(doc, doc.Sections[static_cast<std::size_t>(first - 1)].get());
      if (sections.back() != doc.Sections.back().get()) MakeBreakNewPage(doc, sections.back());
      return;
    }
  }
}

}  // namespace

const char* ApplyToCaption(std::uint8_t code) { return code < std::size(Captions) ? Captions[code] : ""; }

// Builds the list from the selection, or from the caret when there is none. Order matters, as the
// first entry can become the preselected one. With one range inside a section of several, mode 1
// and no notes, the result is selected text, this section, whole document.
std::vector<TApplyToChoice> GetApplyToChoices(TDoc& doc, std::uint8_t mode, std::uint8_t& selected) {
  std::vector<TApplyToChoice> choices;
  auto add = [&](std::uint8_t code) {
    for (const TApplyToChoice& c : choices)
      if (c.Code == code) return;
    choices.push_back({ApplyToCaption(code), code});
  };
  const bool several = doc.SectionCount() > 1;
  const bool selection = doc.HasSelection();
  if (selection) {
    const TCompoundFragment& sel = doc.Selection;
    const TDocRange& r = sel.First();
    const bool notes = InNotes(doc, r);
    const bool whole = sel.Count() == 1 && IsWholeText(doc, r);
    // Runs from the start of the first range to the end of the last, so separate ranges in
    // different sections do not count as one section.
    const bool oneSection = doc.SectionOf(r.Start.Par) == doc.SectionOf(sel.Last().End.Par);
    if (doc.EditedHeaderFooter != nullptr) {
      add(atThisSection);
    } else if (mode == 1 || mode == 2) {
      if (sel.Count() > 1) {
        if (several && !notes) add(atSelectedSections);
        if (!notes) add(atSelectedText);
      } else if (!several) {
        if (!whole && !notes) add(atSelectedText);
      } else if (oneSection) {
        if (!notes) add(atSelectedText);
        add(atThisSection);
      } else {
        if (!notes) add(atSelectedSections);
        if (!whole && !notes) add(atSelectedText);
      }
    } else if (sel.Count() == 1) {
      if (!several) {
        if (!whole && !notes) add(atSelectedText);
      } else if (oneSection) {
        if (!whole && !notes) add(atSelectedText);
        add(atThisSection);
      } else {
        if (!notes) add(atSelectedSections);
        if (!whole && !notes) add(atSelectedText);
      }
    }
    add(atWholeDocument);
  } else {
    if (several) add(atThisSection);
    add(atWholeDocument);
    TDocRange main;
    doc.GetMainTextRange(main);
    const bool atStart = doc.Caret.Par == main.Start.Par && doc.Caret.Offset == main.Start.Offset;
    // The main text range ends after the last paragraph's mark; the caret stands at most on it.
    const bool onLast = doc.Caret.Par == main.End.Par && doc.Caret.Offset >= main.End.Offset - 1;
    // At the very start this choice would equal the whole document, and on the last paragraph mark
    // no text follows.
    if (doc.EditedHeaderFooter == nullptr && !atStart && !onLast && doc.StoryOf(doc.Caret.Par) == stMain)
      add(atThisPointForward);
  }
  // A narrower choice replaces "none", and also "whole document" when there is a selection or more
  // than one section. Another code stays as the caller passed it.
  if (!choices.empty() && (selected == atNone || (selected == atWholeDocument && (selection || several))))
    selected = choices.front().Code;
  return choices;
}

// Returns the index of the paragraph after the break. Splitting paragraph 5 at offset 3 returns 6.
// At offset 0 of paragraph 5 the break normally goes to the end of paragraph 4, and 5 is returned.
std::int32_t InsertSectionBreakAt(TDoc& doc, TDocPosition at) {
  if (doc.Par(at.Par) == nullptr) return at.Par;
  const std::int32_t length = ParCharCount(doc, at.Par);
  // A position behind the mark means the start of the next paragraph, if that is in the same
  // story.
  if (at.Offset >= length && doc.StoryOf(at.Par + 1) == doc.StoryOf(at.Par) && doc.Par(at.Par + 1) != nullptr) {
    ++at.Par;
    at.Offset = 0;
  }
  at.Offset = std::clamp(at.Offset, 0, std::max(ParCharCount(doc, at.Par) - 1, 0));
  at.Line = 0;
  // At a paragraph's start the break ends the paragraph before, in place of its mark: it goes
  // in front of that mark, behind the marks of fields that close there, and the paragraph the
  // old mark is left in goes.
  const bool endsPrevious = at.Offset == 0 && at.Par > 0 && doc.StoryOf(at.Par - 1) == doc.StoryOf(at.Par) &&
                            !doc.Par(at.Par - 1)->EndsInSectionBreak();
  if (endsPrevious) {
    --at.Par;
    at.Offset = ParCharCount(doc, at.Par) - 1;
  }
  const TSection* here = doc.SectionOf(at.Par);
  auto section = std::make_unique<TSection>(&doc);
  // The new section copies the one it divides, so the break alone changes no formatting.
  if (here != nullptr) section->AssignFormatting(*here);
  // The stream names the section by this handle. Moving the unique_ptr later does not move the
  // section itself, so the registered pointer stays good.
  const std::int32_t handle = doc.SectionHandles.Register(section.get());
  TMemory stream;
  AppendTag(stream, tcSectionBreak, handle);
  stream.AppendByte(29);
  std::vector<std::unique_ptr<TSection>> sections;
  sections.push_back(std::move(section));
  // Worked out before the insertion, which changes the character counts.
  const bool beforeMark = (endsPrevious || at.Offset > 0) && at.Offset == ParCharCount(doc, at.Par) - 1;
  {
    TFlagScope keep(doc, dsKeepTypingLanguage, true);
    InsertStreamHolding(doc, stream, at, 1, static_cast<std::uint8_t>(doc.StoryOf(at.Par)), 0, std::move(sections));
  }
  std::int32_t after = at.Par + 1;
  // The empty paragraph the break can leave goes.
  if (beforeMark && doc.Par(at.Par + 1) != nullptr && doc.StoryOf(at.Par + 1) == doc.StoryOf(at.Par) &&
      ParCharCount(doc, at.Par + 1) == 1 && !doc.Par(at.Par + 1)->EndsInSectionBreak() &&
      doc.Par(at.Par + 2) != nullptr && doc.StoryOf(at.Par + 2) == doc.StoryOf(at.Par)) {
    // Removes just the left-over mark, from the start of that paragraph to the start of the next.
    // The index in after then belongs to the text that follows.
    doc.DeleteRanges(nullptr, TDocPosition{at.Par + 1, 0, 0, 0}, TDocPosition{at.Par + 2, 0, 0, 0}, 0);
  }
  return after;
}

// A given range is used as it is and the code then does not choose the target. Returns false for a
// document without paragraphs or sections.
bool ApplyToSections(TDoc& doc, std::uint8_t code, const TDocRange* range, const TNoteSettings* notes,
                     const TPageSetup* setup, const TSectionFormat* format, std::uint8_t kind) {
  if (doc.ParCount() == 0 || doc.Sections.empty()) return false;
  const TCompoundFragment kept = doc.Selection;
  const auto changes = [&] {
    std::vector<TDocRange> targets;
    TDocRange main;
    doc.GetMainTextRange(main);
    if (range != nullptr) {
      targets.push_back(*range);
    } else {
      switch (code) {
        case atWholeDocument: targets.push_back(main); break;
        case atThisPointForward: {
          TDocPosition from = doc.Caret;
          if (!AtSectionStart(doc, from)) {
            from = TDocPosition{InsertSectionBreakAt(doc, from), 0, 0, 0};
            // The inserted break can move the end of the text, so the range is read again.
            doc.GetMainTextRange(main);
          }
          targets.push_back(TDocRange{from, main.End});
          break;
        }
        case atSelectedText: {
          doc.ClearSelection(0);
          // Goes from the last range to the first, so that a break does not shift the kept ranges
          // still to be handled.
          for (std::int32_t i = kept.Count(); i-- > 0;) {
            TDocRange r = *kept.GetRange(i);
            // The end comes first, because a break there leaves the start position valid.
            if (!AtSectionEnd(doc, r.End)) InsertSectionBreakAt(doc, r.End);
            if (!AtSectionStart(doc, r.Start)) {
              const bool split = r.Start.Offset > 0 && r.Start.Offset < ParCharCount(doc, r.Start.Par);
              const bool sameParagraph = r.Start.Par == r.End.Par;
              const std::int32_t before = doc.ParCount();
              const std::int32_t first = InsertSectionBreakAt(doc, r.Start);
              // Paragraphs the break added move the end; the range's own paragraph was split
              // at its start.
              if (sameParagraph && split) r.End.Offset -= r.Start.Offset;
              r.End.Par += doc.ParCount() - before;
              r.Start = TDocPosition{first, 0, 0, 0};
            }
            targets.push_back(r);
          }
          if (!targets.empty()) doc.Caret = targets.back().Start;
          break;
        }
        case atThisSection: {
          const TSection* s = doc.SectionOf(doc.Caret.Par);
          const std::int32_t p = s != nullptr ? s->FirstPar : doc.Caret.Par;
          // An empty range at the section's first paragraph is enough to name the section.
          targets.push_back(TDocRange{TDocPosition{p, 0, 0, 0}, TDocPosition{p, 0, 0, 0}});
          break;
        }
        case atSelectedSections:
          for (std::int32_t i = kept.Count(); i-- > 0;) targets.push_back(*kept.GetRange(i));
          break;
        default: break;
      }
    }
    for (const TDocRange& target : targets) ApplyToTarget(doc, target, notes, setup, format, kind, *doc.CurrentOperation);
  };
  return RunRecordedOperation(
      doc, 44, changes,
      [&](TPostActions& after) {
        // The kept ranges date from before the breaks were inserted, so for selected text the
        // document's present selection is taken instead.
        after.Selection.Assign(code == atSelectedText ? doc.Selection : kept);
        after.Caret = doc.Caret;
      },
      true);
}

// Widens a range to whole page setup groups. Only the paragraph indexes move; the offsets stay
// those of the given range.
void ExpandToPageSetupGroups(TDoc& doc, const TDocRange& range, TDocRange& out) {
  out = range;
  if (const TSection* group = doc.PageSetupSectionOf(range.Start.Par)) out.Start.Par = group->FirstPar;
  TSection* s = doc.SectionOf(range.End.Par);
  // Forward over sections joined by continuous breaks.
  while (s != nullptr) {
    // Set before the break is tested, so the section that ends the chain is included. If section 1
    // ends in a continuous break and section 2 in a new-page one, an end in section 1 moves to the
    // last paragraph of section 2.
    out.End.Par = s->LastPar;
    const TSection* ending = BreakEnding(doc, s);
    const std::size_t next = static_cast<std::size_t>(s->SectionIndex) + 1;
    if (ending == nullptr || next >= doc.Sections.size() || ending->Format.BreakKind != sbContinuous) break;
    s = doc.Sections[next].get();
  }
}
