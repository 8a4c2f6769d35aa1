// Deleting text, replacing a range or the selection by text or a stream (typing), and the
// language and font of new text.
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "document/Document.h"
#include "document/Editing.h"
#include "document/EditingSeams.h"
#include "document/InsertStream.h"
#include "document/Operation.h"
#include "document/ShellServices.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/KeyboardLayouts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"

const char* const NoteEndMarkMessage =
    "Sorry but you cannot replace the last paragraph end mark of a footnote/endnote.\r"
    "The new text will be inserted immediately after the current selection.";

namespace {

// Flag 73 set for the scope and put back to what it was on every way out.
class TDirectFlag {
 public:
  TDirectFlag(TDoc& doc, int code, bool on) : doc_(doc), code_(code), was_(doc.Flag(code)) { doc.SetFlag(code, on); }
  ~TDirectFlag() { doc_.SetFlag(code_, was_); }
  void Set(bool on) { doc_.SetFlag(code_, on); }
  TDirectFlag(const TDirectFlag&) = delete;
  TDirectFlag& operator=(const TDirectFlag&) = delete;

 private:
  TDoc& doc_;
  int code_;
  bool was_;
};

// Positions inside the document: the paragraph clamped, the offset to its characters.
void ClampPosition(const TDoc& doc, TDocPosition& p) {
  if (doc.ParCount() == 0) return;
  if (p.Par >= doc.ParCount()) {
    // A paragraph past the end means the very end of the text, behind the last mark, not the start
    // of the last paragraph: in a document of three, paragraph 5 becomes paragraph 2 at its full
    // count.
    p.Par = doc.ParCount() - 1;
    p.Offset = ParCharCount(doc, p.Par);
  }
  p.Par = std::max(p.Par, 0);
  p.Offset = std::clamp(p.Offset, 0, ParCharCount(doc, p.Par));
}

// The second rule of the end adjustment: an end behind the mark of its story's last paragraph
// steps back before it, except (bit 7) when whole trailing paragraphs from the start on may
// go: then it stays behind the mark. True in that exception.
bool KeepLastMark(TDoc& doc, const TDocPosition& start, TDocPosition& end, std::uint16_t flags) {
  const int story = doc.StoryOf(start.Par);
  // The character count includes the paragraph's mark, so an offset equal to the count stands
  // behind the mark and count - 1 stands just before it.
  if (end.Par != doc.StoryEnd(story) || end.Offset < ParCharCount(doc, end.Par)) return false;
  if ((flags & ieLastMarkMayGo) != 0 && story == stMain && start.Offset == 0 && start.Par > doc.StoryStart(story)) {
    // In a document of several sections a start at a section's first paragraph does not qualify:
    // the range runs to the story's end and would take that section's paragraphs down to the last.
    const TSection* section = doc.SectionOf(start.Par);
    if (doc.SectionCount() == 1 || section == nullptr || section->FirstPar != start.Par) return true;
  }
  // The note and header stories are whole paragraphs of their notes and containers: the last
  // one goes with its note (the story may end up empty, as it was before the first note).
  if ((flags & ieLastMarkMayGo) != 0 && story != stMain && start.Offset == 0) return true;
  end.Offset = std::max(ParCharCount(doc, end.Par) - 1, 0);
  return false;
}

// Both rules.
void AdjustEnd(TDoc& doc, const TDocPosition& start, TDocPosition& end, std::uint16_t flags) {
  ClampPosition(doc, end);
  if (end.Offset < ParCharCount(doc, end.Par)) return;
  const int story = doc.StoryOf(start.Par);
  if (end.Par != doc.StoryEnd(story)) {
    // Behind a mark and at the start of the next paragraph are the same place; the second form
    // makes end.Par - start.Par the number of breaks in the range.
    ++end.Par;
    end.Offset = 0;
  } else if (KeepLastMark(doc, start, end, flags)) {
    ++end.Par;  // one past the story's last paragraph: the whole paragraphs go
    end.Offset = 0;
  }
}

// Deletes one range with one TInsDelOperation and leaves the caret where the text was. Whatever
// has to read the old text, such as the format hand-over, the links and the section headers, runs
// before Redo; what works on the result, such as section settings, spacing and link targets, runs
// after it.
void DeleteOneRange(TDoc& doc, TDocPosition start, TDocPosition end, std::uint16_t flags) {
  IEditingSeams& seams = EditingSeams();
  ClampPosition(doc, start);
  // The caller's end is kept because AdjustEnd may pull it back before the last mark, and the test
  // for a delete to the story's end needs the unadjusted one.
  const TDocPosition requested = end;
  AdjustEnd(doc, start, end, flags);
  if (!PositionBefore(start, end)) {
    // An empty range still sets both edge formats: the replacing methods read EdgeFormatStart
    // after this call even when there was nothing to delete.
    doc.GetCharFormatAt(start, doc.EdgeFormatStart);
    doc.EdgeFormatEnd = doc.EdgeFormatStart;
    return;
  }
  const int story = doc.StoryOf(start.Par);

  // The paragraph that survives a join looks like the first one.
  if ((flags & ieNoFormatHandOver) == 0 && start.Par != end.Par && end.Par < doc.ParCount() &&
      doc.StoryOf(end.Par) == story) {
    const TPar& first = *doc.Par(start.Par);
    // With a start at offset 0 no text of the first paragraph is left, so the surviving one keeps
    // its own format unless it is asked to take over a list item's.
    if (start.Offset > 0 || ((flags & ieHandOverAtListStart) != 0 && first.Format.List != 0)) {
      TDocRange endPar;
      MakeRange(end.Par, 0, end.Par, 0, endPar);
      const TParFormat format = first.Format;
      doc.FormatParagraphs(nullptr, &endPar, format);
      if (format.List != 0) {
        TCharFormat mark;
        first.GetCharFormatAt(first.CharCount() - 1, mark);
        const std::int32_t length = ParCharCount(doc, end.Par);
        TDocRange markRange;
        MakeRange(end.Par, std::max(length - 1, 0), end.Par, length, markRange);
        doc.FormatFont(nullptr, &markRange, mark, 1);
      }
    }
  }

  TDocRange range;
  range.Start = start;
  range.End = end;
  const std::vector<TField*> links = seams.CollectSelfAddressedLinks(doc, range);

  // Headers of a section whose break goes.
  const bool keepSections = (flags & ieKeepSections) != 0;
  if (!keepSections && story == stMain && doc.SectionCount() > 1) {
    TSection* from = doc.SectionOf(start.Par);
    // An end at offset 0 takes no characters of its own paragraph, so the paragraph before
    // decides: from a start in 3, an end at 7/0 gives 6.
    const std::int32_t endIn = end.Offset == 0 && end.Par > start.Par ? end.Par - 1 : std::min(end.Par, doc.ParCount() - 1);
    TSection* to = doc.SectionOf(endIn);
    if (from != nullptr && to != nullptr && from != to) {
      // The slots the surviving section leaves empty take the containers of the one that goes.
      std::array<TField*, HeaderFooterSlots> toSlots = to->HeaderFooters, fromSlots = from->HeaderFooters;
      for (int i = 0; i < HeaderFooterSlots; ++i) {
        // A slot moves when the surviving section has nothing there. It is emptied on the other
        // side, so that a container does not end up in both sections.
        if (fromSlots[static_cast<std::size_t>(i)] == nullptr || toSlots[static_cast<std::size_t>(i)] != nullptr) continue;
        toSlots[static_cast<std::size_t>(i)] = fromSlots[static_cast<std::size_t>(i)];
        fromSlots[static_cast<std::size_t>(i)] = nullptr;
      }
      ChangeSectionHeaders(doc, *to, toSlots);
      ChangeSectionHeaders(doc, *from, fromSlots);
    }
  }
  // What the first section looked like, for a delete to the end of a document of sections.
  const bool toStoryEnd = requested.Par > doc.StoryEnd(story) ||
                          (requested.Par == doc.StoryEnd(story) && requested.Offset >= ParCharCount(doc, requested.Par) - 1);
  TSection* firstSection = story == stMain && doc.SectionCount() > 1 ? doc.SectionOf(doc.StoryStart(stMain)) : nullptr;
  // Needed when the delete starts in the first section and runs to the story's end, since the
  // remaining text is then all from that section. An end just before the last mark counts as the
  // story's end too.
  const bool firstSectionSettings =
      toStoryEnd && !keepSections && firstSection != nullptr && doc.SectionOf(start.Par) == firstSection;
  TSectionFormat firstFormat;
  TPageSetup firstSetup;
  if (firstSectionSettings) {
    firstFormat = firstSection->Format;
    firstSetup = firstSection->PageSetup;
  }

  const bool tracked = doc.Flag(dsDeleteTracked);
  // With dsDeleteTracked set, the replacing methods below have charge of the relocation, so that
  // one covers both the delete and the insert.
  if (!tracked) seams.BeginMarkRelocation(doc, start, end);

  auto op = std::make_unique<TInsDelOperation>(doc, 1);
  op->StartPar = start.Par;
  op->StartOffset = start.Offset;
  op->EndPar = end.Par;
  op->EndOffset = end.Offset;
  op->BreakCount = end.Par - start.Par;
  op->OwnsObjects = (flags & ieNoObjectOwnership) != 0 ? 0 : 1;
  op->Story = static_cast<std::uint8_t>(story);
  op->Redo();
  // Saved at once, since smart spacing and the story clean-up may delete more text and overwrite
  // the edge formats; they are put back at the end for the callers.
  const TCharFormat deletedStart = doc.EdgeFormatStart;
  const TCharFormat deletedEnd = doc.EdgeFormatEnd;
  TDocPosition caret = start;
  bool movedToStoryEnd = false;
  // When the trailing paragraphs went whole, start.Par lies behind the story. With paragraphs 0 to
  // 4 and a delete from 3/0 to the end, the story ends at 2 and the caret goes just before that
  // paragraph's mark. A story left empty keeps the caret at the start of the range.
  if (doc.StoryEnd(story) < start.Par && doc.StoryEnd(story) >= doc.StoryStart(story)) {
    caret.Par = doc.StoryEnd(story);
    caret.Offset = std::max(ParCharCount(doc, caret.Par) - 1, 0);
    movedToStoryEnd = true;
  }
  doc.AddSubOperation(std::move(op));

  if (!tracked) seams.EndMarkRelocation(doc, start);

  if (firstSectionSettings && doc.SectionCount() >= 1) {
    TDocRange main;
    doc.GetMainTextRange(main);
    seams.FormatSections(doc, firstFormat, main);
    doc.ChangePageSettings(firstSetup, main);
  }

  doc.Caret.Par = caret.Par;
  doc.Caret.Offset = caret.Offset;
  doc.PendingPostActions.Caret = doc.Caret;
  doc.MergePostActions();
  const bool wholePars = start.Offset == 0 && (end.Offset == 0 || end.Offset >= ParCharCount(doc, end.Par));
  if ((flags & ieSmartSpacing) != 0 && !movedToStoryEnd && !wholePars) seams.ApplySmartSpacing(doc, start);

  if ((flags & ieNoStoryCleanUp) == 0 && story == stMain) {
    // With dsDeleteTracked off, a delete made during the clean-up relocates marks itself, and
    // ieNoStoryCleanUp keeps it from starting another clean-up. The caret is put back afterwards
    // because deleting in another story may move it.
    TFlagScope untracked(doc, dsDeleteTracked, false);
    const TDocPosition saved = doc.Caret;
    seams.DeleteOrphanedStories(doc, flags | ieNoStoryCleanUp);
    doc.Caret = saved;
    doc.PendingPostActions.Caret = saved;
    doc.MergePostActions();
  }
  if (!links.empty()) seams.RetargetLinks(doc, links);
  doc.EdgeFormatStart = deletedStart;
  doc.EdgeFormatEnd = deletedEnd;
}

bool OvertypeApplies(TDoc& doc, const std::uint8_t* text, std::int32_t size) {
  // The size is tested before the first byte is read, so empty text is no problem. Tab is the one
  // character below 32 that overtypes.
  if (!ShellServices().OvertypeMode() || doc.Flag(dsNoOvertype) || size != 1) return false;
  if (text[0] < 32 && text[0] != 9) return false;
  // Asked after the insertion, so the caret stands behind the new character. Leaving out the mark
  // lets typing at a paragraph's end lengthen it instead of joining the next paragraph.
  return doc.Caret.Offset < ParCharCount(doc, doc.Caret.Par) - 1;
}

// Removes the character after the caret, once the typed one is in: typing x before the b of "abc"
// gives "axbc", then "axc".
void Overtype(TDoc& doc) {
  TDocPosition end = doc.Caret;
  ++end.Offset;
  const TDocPosition caret = doc.Caret;
  DeleteOneRange(doc, caret, end, 0);
  doc.Caret.Par = caret.Par;
  doc.Caret.Offset = caret.Offset;
  doc.PendingPostActions.Caret = doc.Caret;
  doc.MergePostActions();
}

// Steps 1 and 2 of replacing the selection; false when the selection is to be kept (the
// caret then stands at the end of the first range, or behind a note's end mark).
bool ReplacesSelection(TDoc& doc) {
  TOptions* options = Options();
  const bool replaceSel = options == nullptr || options->Edit.ReplaceSel;
  if (!doc.HasSingleRangeSelection() || !replaceSel) return false;
  if (doc.SelectionIncludesNoteEndMark()) {
    {
      TFlagScope quiet(doc, dsQuietMessageSounds, false);
      ShowInformation(NoteEndMarkMessage);
    }
    const TDocPosition end = doc.Selection.First().End;
    doc.Selection.Clear();
    doc.Caret.Par = end.Par;
    doc.Caret.Offset = end.Offset;
    doc.Selection.SetSingleRange(end.Par, end.Offset, end.Par, end.Offset);
    return false;
  }
  return true;
}

// Collapses any selection to the end of its first range; the typing formats for the caret.
void CollapseForTyping(TDoc& doc) {
  const bool had = doc.HasSelection();
  if (had) {
    const TDocPosition end = doc.Selection.First().End;
    doc.Caret.Par = end.Par;
    doc.Caret.Offset = end.Offset;
    doc.Selection.SetSingleRange(end.Par, end.Offset, end.Par, end.Offset);
  }
  doc.UpdateTypingFormat(doc.Caret, had);
}

// Enter at a paragraph's end: the next style; Enter in an empty list item ends the list.
void AfterEnter(TDoc& doc) {
  const TDocPosition caret = doc.Caret;
  TPar* par = doc.Par(caret.Par);
  // The caret is in the new paragraph here. After Enter at the old one's end the new one holds its
  // mark alone, so offset 0 equals count - 1; after Enter in mid-text the rest of the text lies
  // behind the caret and nothing happens.
  if (par == nullptr || caret.Offset != par->CharCount() - 1) return;
  const std::int32_t style = par->Format.ParStyle;

  if (doc.Styles != nullptr && doc.Styles->ValidIndex(style)) {
    const std::int32_t next = (*doc.Styles)[style].NextStyle;
    if (next != style && doc.Styles->ValidIndex(next)) {
      TDocRange here;
      MakeRange(caret.Par, 0, caret.Par, 0, here);
      doc.ApplyStyle(nullptr, &here, next, true, nullptr, nullptr);
      doc.SetFlag(dsKeepSelCharFormat, false);
    }
  }
  const TPar* before = doc.Par(caret.Par - 1);
  // One character is the mark alone, so Enter came in an empty list item: both that paragraph and
  // the new one leave the list.
  if (before != nullptr && before->CharCount() == 1 && before->Format.List != 0 &&
      doc.StoryOf(caret.Par - 1) == doc.StoryOf(caret.Par)) {
    TDocRange both;
    MakeRange(caret.Par - 1, 0, caret.Par, 0, both);
    EditingSeams().RemoveList(doc, both);
    doc.Selection.Clear();
    doc.Selection.SetSingleRange(caret.Par, caret.Offset, caret.Par, caret.Offset);
    doc.PendingPostActions.Selection.Clear();
    doc.SetFlag(dsKeepSelCharFormat, true);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TDoc::DeleteRanges(const TCompoundFragment* fragment, const TDocPosition& start, const TDocPosition& end,
                        std::uint16_t flags) {
  const TCompoundFragment savedSelection = Selection;
  bool deleted = false;
  const std::int32_t before = CurrentOperation != nullptr ? static_cast<std::int32_t>(CurrentOperation->SubOperations.size()) : 0;
  auto one = [&](TDocPosition s, TDocPosition e, std::uint16_t f) {
    if (!PositionBefore(s, e)) return;
    DeleteOneRange(*this, s, e, f);
    deleted = true;
  };
  if (fragment != nullptr) {
    TCompoundFragment work = *fragment;
    SortAndNormalize(work);
    // From last to first, so that a delete does not shift the ranges still to come.
    for (std::int32_t i = work.Count() - 1; i >= 0; --i) {
      TDocRange r = *work.GetRange(i);
      if (i < work.Count() - 1 && deleted) {
        // The delete before this one may have left its caret earlier than its own start, for
        // example when the story's last paragraphs went, so a range must not reach past it.
        if (PositionBefore(Caret, r.End)) r.End = Caret;
        if (PositionBefore(Caret, r.Start)) r.Start = Caret;
      }
      if (IsRangeEmpty(r)) continue;
      std::uint16_t f = flags;
      // The choice is made range by range: with this flag, spacing is mended around ranges that
      // are whole words and left alone around the others.
      if ((flags & ieSmartSpacingWholeWords) != 0) {
        f = static_cast<std::uint16_t>(f & ~ieSmartSpacing);
        if (IsWholeWordRange(r)) f |= ieSmartSpacing;
      }
      one(r.Start, r.End, f);
    }
  } else {
    one(start, end, flags);
  }
  if (!Flag(dsSmartSpacing) && (deleted || Flag(dsStoryWasEmpty))) {
    PendingPostActions.Selection.Clear();
    MergePostActions();
    if (Flag(dsStoryWasEmpty)) {
      TDocRange here;
      MakeRange(Caret.Par, 0, Caret.Par, 0, here);
      TPar* par = Par(Caret.Par);
      if (par != nullptr && par->Format.ParStyle != 0)
        ApplyStyle(nullptr, &here, 0, true, nullptr, nullptr);
      else
        ResetToStyle(nullptr, &here, false);
    }
  }
  const std::int32_t after = CurrentOperation != nullptr ? static_cast<std::int32_t>(CurrentOperation->SubOperations.size()) : 0;
  // The selection comes back when no range was deleted and no sub-operation was added in the
  // meantime.
  if (!deleted && after == before) Selection = savedSelection;
}

// The delete and the insert share one mark relocation. dsDeleteTracked is set first so that
// DeleteOneRange leaves relocation alone, and the end of the relocation waits for the caret that
// the insertion leaves.
void TDoc::ReplaceRangeWithStream(const TDocPosition& start, const TDocPosition& end, std::uint16_t flags,
                                  std::int32_t breaks, const TMemory& stream) {
  TDocPosition s = start, e = end;
  ClampPosition(*this, s);
  ClampPosition(*this, e);
  KeepLastMark(*this, s, e, flags);
  IEditingSeams& seams = EditingSeams();
  TDirectFlag deleteTracked(*this, dsDeleteTracked, true);
  const bool tracked = Flag(dsReplaceTracked);
  if (!tracked) seams.BeginMarkRelocation(*this, s, e);
  DeleteOneRange(*this, s, e, static_cast<std::uint16_t>(flags & ~ieSmartSpacing));
  if (s.Offset == 0) CharFormatBefore = EdgeFormatStart;
  CharFormatAfter = EdgeFormatStart;
  {
    TFlagScope insertTracked(*this, dsInsertTracked, true);
    InsertStream(stream, s, breaks, static_cast<std::uint8_t>(StoryOf(s.Par)), flags);
  }
  deleteTracked.Set(false);
  if (!tracked) seams.EndMarkRelocation(*this, Caret);
  PendingPostActions.Selection.Clear();
  MergePostActions();
}

void TDoc::ReplaceRangeWithText(const TDocPosition& start, const TDocPosition& end, std::uint16_t flags,
                                const TMemory& text) {
  TDocPosition s = start, e = end;
  ClampPosition(*this, s);
  ClampPosition(*this, e);
  KeepLastMark(*this, s, e, flags);
  IEditingSeams& seams = EditingSeams();

  // Per-paragraph formats kept over a replacement that spans paragraphs (find and replace).
  struct TKept {
    TParFormat Par;
    TCharFormat Mark;
  };
  std::vector<TKept> kept;
  const bool hasCr = std::find(text.Data(), text.Data() + text.Size(), 13) != text.Data() + text.Size();
  if (Flag(dsKeepParFormats) && e.Par > s.Par && hasCr) {
    // When e stands behind a mark, the next paragraph takes part in the join and is recorded too:
    // from paragraph 2 to the end of 4, the formats of 2 to 5 are kept if 5 exists.
    const std::int32_t last = std::min(e.Offset >= ParCharCount(*this, e.Par) ? e.Par + 1 : e.Par, ParCount() - 1);
    for (std::int32_t p = s.Par; p <= last; ++p) {
      const TPar& par = *Par(p);
      TKept k{par.Format, DefaultCharFormat};
      par.GetCharFormatAt(par.CharCount() - 1, k.Mark);
      kept.push_back(k);
    }
  }
  if (!Flag(dsKeepHyperlinks)) {
    TDocRange exact;
    exact.Start = s;
    exact.End = e;
    seams.DeactivateHyperlinkAt(*this, exact);
  }
  UpdateTypingFormat(s, true);
  // Read before the delete, because the typing format is then replaced by that of the deleted text
  // while the highlight is to stay.
  const std::int32_t highlight = TypingFormat.Highlight;

  TDirectFlag deleteTracked(*this, dsDeleteTracked, true);
  const bool tracked = Flag(dsReplaceTracked);
  if (!tracked) seams.BeginMarkRelocation(*this, s, e);
  DeleteOneRange(*this, s, e, static_cast<std::uint16_t>(flags & ~ieSmartSpacing));
  if (s.Offset == 0) CharFormatBefore = EdgeFormatStart;
  CharFormatAfter = EdgeFormatStart;
  if (!Flag(dsKeepTypingFormat)) {
    TypingFormat = EdgeFormatStart;
    TypingFormat.Highlight = highlight;
    std::int32_t language = TypingFormat.Language;
    std::int32_t font = TypingFormat.Font;
    ChooseTypingLanguageAndFont(TypingFormat.Font, language, font);
    TypingFormat.Language = language;
    TypingFormat.Font = font;
  }
  {
    TFlagScope insertTracked(*this, dsInsertTracked, true);
    InsertText(text, s, flags);
  }
  deleteTracked.Set(false);
  if (!tracked) seams.EndMarkRelocation(*this, Caret);
  PendingPostActions.Selection.Clear();
  MergePostActions();

  if (!kept.empty()) {
    const TDocPosition caret = Caret;
    for (std::int32_t p = s.Par; p <= caret.Par && p < ParCount(); ++p) {
      // The last new paragraph takes the last kept format; the others go by position and repeat
      // the last but one when they run out: with three kept and five new the indexes are 0, 1, 1,
      // 1, 2.
      const std::size_t i = p == caret.Par ? kept.size() - 1
                                           : std::min<std::size_t>(static_cast<std::size_t>(p - s.Par),
                                                                   kept.size() >= 2 ? kept.size() - 2 : 0);
      TDocRange whole;
      MakeRange(p, 0, p, 0, whole);
      FormatParagraphs(nullptr, &whole, kept[i].Par);
      const std::int32_t length = ParCharCount(*this, p);
      TDocRange mark;
      MakeRange(p, std::max(length - 1, 0), p, length, mark);
      FormatFont(nullptr, &mark, kept[i].Mark, 1);
    }
    Caret = caret;
    PendingPostActions.Caret = caret;
    MergePostActions();
  }
}

void TDoc::ReplaceSelectionWithText(const TMemory& text, std::uint16_t flags) {
  if (ReplacesSelection(*this)) {
    const TDocRange r = Selection.First();
    ReplaceRangeWithText(r.Start, r.End, flags, text);
    return;
  }
  CollapseForTyping(*this);
  InsertText(text, Caret, flags);
  // The typed character goes in before the next one is taken out. A lone carriage return is no
  // candidate for overtyping and goes on to AfterEnter instead.
  if (OvertypeApplies(*this, text.Data(), text.Size())) Overtype(*this);
  if (text.Size() == 1 && text[0] == 13) AfterEnter(*this);
}

void TDoc::ReplaceSelectionWithStream(const TMemory& stream, std::int32_t breaks, std::uint16_t flags) {
  if (ReplacesSelection(*this)) {
    const TDocRange r = Selection.First();
    ReplaceRangeWithStream(r.Start, r.End, flags, breaks, stream);
    return;
  }
  CollapseForTyping(*this);
  InsertStream(stream, Caret, breaks, static_cast<std::uint8_t>(StoryOf(Caret.Par)), flags);
  // A stream's size does not tell how much text it holds, so dsTypedCharAsStream stands in for the
  // one-character test of OvertypeApplies.
  if (Flag(dsTypedCharAsStream) && ShellServices().OvertypeMode() && !Flag(dsNoOvertype) &&
      Caret.Offset < ParCharCount(*this, Caret.Par) - 1)
    Overtype(*this);
}

std::int32_t TDoc::GetTypingLanguage() {
  if (SelCharFormat.Language != NotSet) return SelCharFormat.Language;
  const TDocPosition start = HasSelection() ? Selection.First().Start : Caret;
  return GetLanguageAt(start.Par, start.Offset + 1);
}

void TDoc::ChooseTypingLanguageAndFont(std::int32_t font, std::int32_t& language, std::int32_t& outFont) {
  if (Flag(dsKeepTypingLanguage)) return;
  // Linux clipboards carry no locale: pasting gives no clipboard language.
  std::int32_t chosen = NotSet;
  bool pasting = Flag(dsPasting);
  if (Flag(dsInsertingFile)) chosen = static_cast<std::int32_t>(platform::UserDefaultLanguage());
  else if (Flag(dsCommandLanguage)) chosen = CommandLanguage;
  if (chosen == NotSet) {
    chosen = SelCharFormat.Language;
    std::int32_t keyboard = NotSet;
    if (TLayoutManager* layouts = LayoutManager(); layouts != nullptr && layouts->GetActiveLayout() != 0)
      keyboard = static_cast<std::int32_t>(layouts->GetActiveLayout() & 0xFFFF);
    // The selection's language holds out against the keyboard's only when both use code page 1252
    // and the caret is placed: French text stays French on a German keyboard, but a Russian
    // keyboard turns it to Russian.
    if (keyboard != NotSet &&
        (chosen == NotSet || Flag(dsCaretUnplaced) || GetLanguageCodePage(chosen) != 1252 ||
         GetLanguageCodePage(keyboard) != 1252))
      chosen = keyboard;
  }
  if (chosen == NotSet) chosen = language;
  // A default language replaces the reported language, while the font below still follows the
  // chosen one.
  language = DefaultLanguage != 0 ? DefaultLanguage : chosen;
  outFont = font;
  TFontManager* fonts = FontManager();
  if (fonts != nullptr && font >= 0 && font < fonts->FontCount() && chosen != NotSet) {
    std::int32_t charset = GetLanguageCharset(chosen, false);
    if (charset == 0 && pasting) charset = GetLanguageCharset(chosen, true);
    const std::int32_t found = fonts->FindFontOfCharset(fonts->FaceIdOf(font), charset);
    if (found >= 0) outFont = found;
  }
}
