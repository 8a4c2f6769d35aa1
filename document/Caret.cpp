/*
 * Places the caret, moves it with or without extending the selection, and finds the word starts
 * before and after a position. SetCaret and MoveCaretTo first have the registered services locate
 * the line of the target, then hand over to PlaceCaret, which clamps the caret, refreshes the
 * formats shown for it, rebuilds the system caret and scrolls. The order inside PlaceCaret
 * matters: shape before creation, scrolling before the system caret is positioned. The word
 * searches only compute positions and leave the caret alone.
 */
#include "document/Caret.h"

#include <algorithm>

#include "document/CharFormatAt.h"
#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "document/RangeText.h"
#include "document/ShellServices.h"
#include "foundation/CharClasses.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

// The characters of one paragraph as word movement sees them.
class TWordChars {
 public:
  explicit TWordChars(TPar& par) : par_(par) {
    par.NormalizeTags();
    symbols_ = par.GetIndividualCharIndices();
  }
  std::int32_t Length() const { return par_.CharCount(); }
  // An index outside the paragraph reads as 0, so the word searches may look one character past
  // either end.
  std::uint8_t At(std::int32_t o) const {
    return o >= 0 && o < Length() ? par_.PlainText.Data()[o] : 0;
  }
  // The binary search needs the symbol indexes in ascending order.
  bool IsSymbol(std::int32_t o) const { return std::binary_search(symbols_.begin(), symbols_.end(), o); }
  bool IsDelimiter(std::int32_t o) const { return IsWordSeparator(At(o)) || IsSymbol(o); }
  bool IsPunctuation(std::int32_t o) const { return IsWordSeparatorNoBlank(At(o)) || IsSymbol(o); }
  bool IsBreak(std::int32_t o) const { return IsObjectChar(At(o)); }

 private:
  TPar& par_;
  std::vector<std::int32_t> symbols_;
};

bool TreatUrlsAsWords() {
  const TOptions* options = Options();
  return options != nullptr ? options->Edit.TreatURLsAsWords : TEditOptions().TreatURLsAsWords;
}

bool DiscreteVerticalScroll() {
  const TOptions* options = Options();
  return options != nullptr && options->Edit.DiscrVerScroll;
}

}  // namespace

void ICaretServices::LocatePosition(TDoc& doc, TDocPosition& position, bool preferPreviousLine) {
  const TPar* par = doc.Par(position.Par);
  position.Line = par != nullptr ? par->LineOfOffset(position.Offset, position.Line, preferPreviousLine) : 0;
}

bool ICaretServices::GetFieldRange(TDoc& doc, const TField* field, TDocRange& range) {
  const std::int32_t handle = doc.FieldHandles.HandleOf(field);
  if (handle == 0) return false;
  bool started = false;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    for (const TParExtent& e : ListParExtents(doc, *doc.Par(p))) {
      if (e.Field != handle) continue;
      if (!started && e.Start != ExtentBefore) {
        range.Start = TDocPosition{p, e.Start, 0, 0};
        started = true;
      }
      if (started && e.End != ExtentAfter) {
        range.End = TDocPosition{p, e.End, 0, 0};
        return true;
      }
    }
  }
  return false;
}

// ---- placing the caret

void TDoc::PlaceCaret(const TDocPosition& position, std::uint8_t flags) {
  // Flag bit 1 allows an early return when nothing changed, bit 2 leaves the caret behind
  // line-ending breaks, and bit 4 clears the selection.
  ICaretServices& services = CaretServices();
  if (!Flag(dsPanelNavigation)) {
    PanelBookmark = nullptr;
    PanelList = nullptr;
    PanelStyle = nullptr;
    PanelSection = nullptr;
  }
  const TDocPosition old = Caret;
  Caret = position;
  if (ParCount() > 0) {
    // Nothing outside the document is read through the caret.
    Caret.Par = std::clamp(Caret.Par, 0, ParCount() - 1);
    Caret.Offset = std::clamp(Caret.Offset, 0, Par(Caret.Par)->CharCount());
  }

  // Without a selection bit 4 is dropped, because it would otherwise block the early return below.
  // MoveCaretTo relies on this when it passes 5, that is 4 + 1.
  if (!HasSelection()) flags &= static_cast<std::uint8_t>(~4);
  if ((flags & 4) != 0) ClearSelection(1);

  // Step back over breaks that end the caret's line: the caret stays on that line.
  if ((flags & 2) == 0 && ParCount() > 0) {
    bool run = !HasSelection();
    if (!run) {
      TDoc* active = DocManagerServices().GetActiveDoc();
      run = services.IsLeftButtonDown(*this) ||
            (active != nullptr && active != this && services.IsLeftButtonDown(*active));
    }
    if (run) {
      const TPar& par = *Par(Caret.Par);
      const TLine* line = par.Line(Caret.Line);
      const std::int32_t lineStart = line != nullptr ? line->FirstChar : 0;
      const std::int32_t before = Caret.Offset;
      // With 'a', 'b' and pcParEnd on a line starting at 0, offset 3 becomes 2. The line start is
      // the limit, so the caret cannot slip onto the line above.
      while (Caret.Offset > lineStart) {
        const std::uint8_t c = par.PlainText.Data()[Caret.Offset - 1];
        if (c < pcParEnd || c > pcPageBreak) break;
        --Caret.Offset;
      }
      if (Caret.Offset != before) services.LocatePosition(*this, Caret, false);
    }
  }

  // The shortcut also requires the caret to be in view; otherwise the full path must still scroll
  // to it.
  if ((flags & 1) != 0 && (flags & 4) == 0 && !Flag(dsCaretFormatPending) && SamePosition(old, Caret) &&
      old.Line == Caret.Line) {
    services.UpdateCaretPosition(*this);
    if (services.IsCaretInView(*this)) return;
  }
  if (!HasSelection() && ParCount() > 0) {
    SelParFormat = Par(Caret.Par)->Format;
    if (!Flag(dsKeepSelCharFormat)) {
      GetCharFormatAt(Caret, SelCharFormat);
      SetFlag(dsCaretFormatPending, false);
    }
  }
  // The system caret is destroyed and created again so that it takes the newly measured size. The
  // measuring therefore has to come before GetCaretShape.
  platform::ISystemCaret* systemCaret = services.SystemCaret(*this);
  if (systemCaret != nullptr) {
    systemCaret->Hide();
    systemCaret->Destroy();
  }
  if (!Flag(dsKeepCaretShape)) services.UpdateCaretShape(*this);
  if (systemCaret != nullptr) {
    int width = 1;
    int height = 1;
    int slant = 0;
    services.GetCaretShape(*this, width, height, slant);
    systemCaret->Create(width, height, slant);
  }
  services.UpdateCaretPosition(*this);
  if (!Flag(dsNoCaretScroll)) services.ScrollCaretIntoView(*this, Flag(dsSingleTypingStep) ? 3 : 0);
  TPoint clamped{ScrollOrigin.X, ScrollOrigin.Y};
  ClampScrollPosition(clamped);
  if (clamped.x != ScrollOrigin.X) ScrollTo(clamped);
  // MoveSystemCaret subtracts ScrollOrigin, so it has to follow all scrolling.
  if (systemCaret != nullptr) {
    MoveSystemCaret();
    services.RequestCaretShow(*this);
  }
  ShellServices().RequestUIUpdate();

  // Both ends of the word count as inside it: for a word at 5 with length 3, offsets 5 to 8 keep
  // it pending. Leaving it, or having a selection, checks it once and clears the mark.
  if (PendingSpellWord.Pending != 0 &&
      (HasSelection() || Caret.Par != PendingSpellWord.Par || Caret.Offset < PendingSpellWord.Start ||
       Caret.Offset > PendingSpellWord.Start + PendingSpellWord.Length)) {
    services.CheckPendingSpellcheckWord(*this, true);
    PendingSpellWord.Pending = 0;
  }
  SetFlag(dsCaretUnplaced, false);
  if (!Flag(dsFindSelecting)) FindInSelection = 0;
}

void TDoc::SetCaret(std::int32_t parIndex, std::int32_t offset, std::int32_t lineHint, std::uint8_t flags) {
  if (ParCount() == 0) return;
  // Both the paragraph and the offset are brought inside the document: a negative offset or
  // a paragraph that does not exist would be read out of range further on.
  const std::int32_t par = std::clamp(parIndex, 0, ParCount() - 1);
  TDocPosition position{par, std::clamp(offset, 0, Par(par)->CharCount()), 0, lineHint};
  CaretServices().LocatePosition(*this, position, false);
  PlaceCaret(position, flags);
}

void TDoc::MoveCaretTo(const TDocPosition& position, bool collapse, std::uint16_t key) {
  ICaretServices& services = CaretServices();
  const bool keyboardScroll = DiscreteVerticalScroll() && key >= vkEnd && key <= vkDown;
  if (keyboardScroll) PushFlagOn(dsKeyboardScroll);
  TDocPosition target = position;
  services.LocatePosition(*this, target, services.IsNavigationKeyHandled(*this));
  if (collapse) {
    PlaceCaret(target, 5);
  } else {
    const bool had = HasSelection();
    // The anchor is set only when a selection begins; later moves extend from that same point.
    if (!had) Anchor = Caret;
    SetSelection(Anchor.Par, Anchor.Offset, target.Par, target.Offset, 1);
    // The move has shrunk the selection to nothing, so the caret goes back to the anchor, on the
    // target's line if the anchor lies at a line boundary.
    if (had && !HasSelection()) {
      TDocPosition back{Anchor.Par, Anchor.Offset, 0, target.Line};
      services.LocatePosition(*this, back, false);
      PlaceCaret(back, 0);
    } else {
      PlaceCaret(target, 1);
    }
    if (had != HasSelection()) ShellServices().RequestUIUpdate();
  }
  if (keyboardScroll) PopFlag();
}

void TDoc::MoveSystemCaret() {
  ICaretServices& services = CaretServices();
  platform::ISystemCaret* systemCaret = services.SystemCaret(*this);
  if (systemCaret == nullptr) return;
  const TPoint origin = services.TextAreaOrigin(*this);
  // Document coordinates become window coordinates: CaretX 500, scrolled by 120, with the text
  // area at 8 gives 388.
  systemCaret->SetPos(CaretX - ScrollOrigin.X + origin.x, CaretY - ScrollOrigin.Y + origin.y);
}

void TDoc::GetNavigationRange(TDocRange& out) const {
  if (Flag(dsNavigateNotes))
    GetTextAndNotesRange(out);
  else
    GetCaretStoryRange(out);
}

// ---- word movement

void TDoc::GetPrevWordStart(const TDocPosition& from, TDocPosition& to) {
  to = from;
  TPar* par = Par(from.Par);
  if (par == nullptr) return;
  const TWordChars chars(*par);
  const std::int32_t offset = std::clamp(from.Offset, 0, chars.Length());
  to.Offset = offset;
  if (offset == 0) {
    TDocRange range;
    GetNavigationRange(range);
    // At a paragraph's start the search goes to the last character of the previous paragraph,
    // unless the navigation range begins in this one.
    if (range.Start.Par < from.Par && from.Par > 0) {
      to.Par = from.Par - 1;
      to.Offset = std::max(0, Par(to.Par)->CharCount() - 1);
      to.Line = 0;
    }
    return;
  }
  // Blanks before the position are skipped, then either a run of punctuation or a word is crossed.
  // In "one two", offset 7 leads to 4, and 4 leads over the blank to 0.
  std::int32_t o = offset - 1;
  while (o > 0 && chars.At(o) == ' ') --o;
  std::int32_t steps = 0;
  bool metBreak = false;
  while (o > 0 && chars.IsPunctuation(o) && chars.IsPunctuation(o - 1)) {
    --o;
    ++steps;
    if (chars.IsBreak(o + 1)) {
      metBreak = true;
      break;
    }
  }
  if (steps == 0 && !metBreak) {
    while (o > 0 && !chars.IsDelimiter(o) && IsAnsiAlphaNumeric(chars.At(o - 1))) --o;
  }
  // The scan can end on a delimiter, for instance a symbol whose byte is alphanumeric; the word
  // then starts one character later.
  if (offset - o > 1 && chars.IsDelimiter(o) && !chars.IsDelimiter(o + 1)) ++o;
  to.Offset = o;

  if (TreatUrlsAsWords()) {
    TDocRange url;
    if (CaretServices().GetUrlAt(*this, to, url) && PositionBefore(url.Start, to)) {
      to.Par = url.Start.Par;
      to.Offset = url.Start.Offset;
    }
  }
}

namespace {

void NextWordStart(TDoc& doc, const TDocPosition& from, TDocPosition& to, bool urlsAsWords) {
  to = from;
  TPar* par = doc.Par(from.Par);
  if (par == nullptr) return;
  TDocRange range;
  doc.GetNavigationRange(range);
  const std::int32_t length = par->CharCount();
  const std::int32_t offset = std::clamp(from.Offset, 0, length);
  to.Offset = offset;
  const bool lastPar = from.Par >= range.End.Par || from.Par >= doc.ParCount() - 1;
  if (lastPar && offset >= length) return;
  // From the last character the next stop is the following paragraph's start, or the very end in
  // the last paragraph.
  if (offset == length - 1) {
    if (!lastPar) {
      to.Par = from.Par + 1;
      to.Offset = 0;
    } else {
      to.Offset = length;
    }
    to.Line = 0;
    return;
  }
  if (offset >= length) {
    to.Par = from.Par + 1;
    to.Offset = 0;
    par = doc.Par(to.Par);
  }
  const TWordChars chars(*par);
  // The scans below stop at the last character and never pass it.
  const std::int32_t mark = chars.Length() - 1;
  std::int32_t o = to.Offset;
  bool word = false;
  while (o < mark && !chars.IsDelimiter(o)) {
    const std::uint8_t c = chars.At(o);
    ++o;
    word = true;
    // A character that is neither a delimiter nor alphanumeric is still crossed, but ends the
    // word.
    if (!IsAnsiAlphaNumeric(c)) break;
  }
  if (!word) {
    bool first = true;
    while (o < mark && chars.IsPunctuation(o)) {
      // A break is crossed only when it comes first; after other punctuation it is a stop of its
      // own.
      if (chars.IsBreak(o)) {
        if (first) ++o;
        break;
      }
      ++o;
      first = false;
    }
  }
  while (o < mark && chars.At(o) == ' ') ++o;
  to.Offset = o;

  if (urlsAsWords) {
    TDocRange url;
    // The stop found lies inside the address, so the search restarts from the address's last
    // character. Passing false there keeps the recursion to one level.
    if (CaretServices().GetUrlAt(doc, from, url) && PositionBefore(to, url.End) && url.End.Offset > 0) {
      const TDocPosition last{url.End.Par, url.End.Offset - 1, 0, 0};
      NextWordStart(doc, last, to, false);
    }
  }
}

}  // namespace

void TDoc::GetNextWordStart(const TDocPosition& from, TDocPosition& to) {
  NextWordStart(*this, from, to, TreatUrlsAsWords());
}
