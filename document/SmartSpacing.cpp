// Smart spacing: the classes of the characters on both sides of a position, and one space kept
// where two words meet after text was inserted or deleted.
#include "document/SmartSpacing.h"

#include <algorithm>

#include "document/Document.h"
#include "document/Editing.h"
#include "document/EditingSeams.h"
#include "document/LanguageServices.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/Memory.h"
#include "platform/Locale.h"

namespace {

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The paragraph's characters before its mark.
class TParSpacingText : public ISpacingText {
 public:
  // The length leaves out the paragraph mark, and max keeps it at 0 for a paragraph with no
  // characters at all.
  TParSpacingText(TDoc& doc, std::int32_t parIndex, const TPar& par)
      : doc_(doc), parIndex_(parIndex), par_(par), chars_(par.PlainText.Data()),
        length_(std::max(par.CharCount() - 1, 0)) {}
  std::int32_t Length() const override { return length_; }
  std::uint8_t At(std::int32_t i) const override { return chars_[i]; }
  bool LinkCovers(std::int32_t i, std::int32_t offset) const override {
    TDocSpan link;
    TDocPosition at;
    MakePosition(parIndex_, i, at);
    doc_.GetLinkAt(at, link);
    // The link has to start at or before the character that ends at offset and reach past
    // character i. A link that starts exactly at offset does not count.
    return link.Length > 0 && link.Start.Offset < offset && link.Start.Offset + link.Length > i;
  }
  bool ExtentTagAt(std::int32_t offset) const override;

 private:
  TDoc& doc_;
  std::int32_t parIndex_;
  const TPar& par_;
  // Points into the paragraph's own text, and the length is taken once in the constructor, so an
  // object of this class may be read only until that paragraph is edited.
  const std::uint8_t* chars_;
  std::int32_t length_;
};

}  // namespace

TSmartSpacingSets AdjustedSeparatorSets(const TSpacingOptions& options) {
  TSmartSpacingSets sets{options.SepL, options.SepR, options.Quotes};
  auto adjust = [&](std::array<std::uint8_t, 256>& set) {
    if (options.Quotes == 2) set[147] = set[148];
    if (options.Quotes == 3) std::swap(set[171], set[187]);
  };
  adjust(sets.SepL);
  adjust(sets.SepR);
  return sets;
}

std::uint8_t SpacingTimeSeparator() {
  const WideChar c = platform::TimeSeparator();
  // Control codes, the space and anything outside ASCII give 0, which switches the time separator
  // test off in IsTimeSeparatorAt.
  return c > 32 && c < 128 ? static_cast<std::uint8_t>(c) : 0;
}

namespace {

// A quote mark in front of a straight quote: such a quote after it closes.
bool IsQuoteMarkBefore(std::uint8_t c, std::uint8_t style) {
  if (c == 34 || c == 39 || c == 145 || c == 132) return true;
  if (c == 147) return style != 2;
  return style == 3 ? c == 187 : c == 171;
}

// The character at index i as smart spacing sees it: straight and single quotes become the
// curly double quotes they stand for.
std::uint8_t MappedChar(const ISpacingText& text, std::int32_t i, const TSeparatorSetsView& sets) {
  // The result depends on what stands in front of a straight quote. In say "hi" the quote at index
  // 4 follows a blank and becomes 147, while the one at index 7 follows a letter and becomes 148.
  const std::uint8_t c = text.At(i);
  if (c == 145) return 147;
  if (c == 146) return 148;
  if (c != 34 && c != 39) return c;
  if (i == 0) return 147;
  const std::uint8_t before = text.At(i - 1);
  if (IsSpacingBlank(before)) return 147;
  // After a character of the left set a straight quote opens, unless that character is itself a
  // quote mark; then the new one closes, so an empty pair of quotes gets one of each.
  if (sets.Left(before) && !IsQuoteMarkBefore(before, sets.Quotes)) return 147;
  return 148;
}

// The time separator at index i stands between two digits, before the last character.
bool IsTimeSeparatorAt(const ISpacingText& text, std::int32_t i, std::uint8_t separator) {
  // The bounds are tested before the neighbours are read. In 12:30 the colon at index 2 passes; in
  // "12:" it is the last character and is treated like any other colon.
  return separator != 0 && text.At(i) == separator && i > 0 && i + 1 < text.Length() && IsDigit(text.At(i - 1)) &&
         IsDigit(text.At(i + 1));
}

// Fills out[0] for the character before offset and out[1] for the one at it: 0 is a blank, 1 a
// character that wants no space after it, 2 one that wants none before it, 3 a word character.
// out[2] and out[3] tell whether the character at offset is in the left and the right set, and
// out[4] that it is in neither.
void Classify(const ISpacingText& text, std::int32_t offset, const TSeparatorSetsView& sets,
              std::uint8_t timeSeparator, std::array<std::uint8_t, 5>& out) {
  offset = std::clamp(offset, 0, text.Length());
  // Before the position.
  if (offset == 0) {
    // The paragraph's start acts like an opening mark, so no space is put in there.
    out[0] = 1;
  } else {
    const std::int32_t i = offset - 1;
    if (IsSpacingBlank(text.At(i))) {
      out[0] = 0;
    } else if (IsTimeSeparatorAt(text, i, timeSeparator)) {
      out[0] = 1;
    } else {
      const std::uint8_t m = MappedChar(text, i, sets);
      // The left set is asked first here and the right set first for out[1]. A character in both
      // sets therefore gets 1 before the position and 2 at it, and no space is wanted on either
      // side of it.
      out[0] = sets.Left(m) ? 1 : (sets.Right(m) ? 2 : 3);
      // "/" or "#" inside an address wants no space taken out or put in after it.
      if (out[0] == 1 && text.LinkCovers(i, offset)) out[0] = 3;
    }
  }
  // At the position.
  if (offset >= text.Length()) {
    // The paragraph's end acts like a closing mark, so no space is wanted in front of it.
    out[1] = 2;
    out[2] = 0;
    out[3] = 1;
    out[4] = 0;
    return;
  }
  const std::uint8_t m = MappedChar(text, offset, sets);
  if (IsSpacingBlank(text.At(offset)))
    out[1] = 0;
  else if (IsTimeSeparatorAt(text, offset, timeSeparator))
    out[1] = 2;
  else
    out[1] = sets.Right(m) ? 2 : (sets.Left(m) ? 1 : 3);
  // These flags come from the sets alone. A time separator between digits has 2 in out[1] whatever
  // they say, and a blank that is in neither set still gives 1 in out[4].
  out[2] = sets.Left(m) ? 1 : 0;
  out[3] = sets.Right(m) ? 1 : 0;
  out[4] = out[2] == 0 && out[3] == 0 ? 1 : 0;
}

// An extent start or end tag follows the character before the position (at offset 0: the
// first content bytes).
bool TParSpacingText::ExtentTagAt(std::int32_t offset) const {
  const TPar& par = par_;
  const TMemory& content = par.Content;
  // Content offsets differ from character offsets because tags take up bytes, so the walk begins
  // right behind the bytes of the preceding character.
  std::int32_t at = offset <= 0 ? 0 : JustAfterChar(par, offset - 1);
  while (at < content.Size()) {
    const std::uint8_t* p = content.Data() + at;
    if (*p != TagLead || !IsTagAt(p, content.Size() - at)) return false;
    const std::uint8_t code = p[1];
    if (code == tcExtentStart || code == tcExtentEnd) return true;
    // A tag that itself stands for a character ends the gap between the two characters. Other tags
    // are stepped over, since an extent tag may follow them.
    if (IsCharacterCode(code)) return false;
    at += ContentTagSize;
  }
  return false;
}

}  // namespace

void TDoc::GetSmartSpacingContext(std::int32_t parIndex, std::int32_t offset, std::array<std::uint8_t, 5>& out,
                                  const TSpacingOptions* options) {
  // The same values Classify gives for an empty text, so a missing paragraph reads as an empty
  // one.
  out = {1, 2, 0, 1, 0};
  TPar* par = Par(parIndex);
  if (par == nullptr) return;
  // Declared outside the if because the view made from it below refers to its arrays and does not
  // copy them.
  TSpacingOptions own;
  if (options == nullptr) {
    own = SpacingOptionsSource().SpacingOptions(
        GetLanguageAt(parIndex, std::clamp(offset, 0, std::max(par->CharCount() - 1, 0))));
    options = &own;
  }
  ::GetSmartSpacingContext(*this, parIndex, par, offset, SeparatorSetsOf(*options), SpacingTimeSeparator(), out);
}

void GetSmartSpacingContext(TDoc& doc, std::int32_t parIndex, const TPar* par, std::int32_t offset,
                            const TSeparatorSetsView& sets, std::uint8_t timeSeparator,
                            std::array<std::uint8_t, 5>& out) {
  out = {1, 2, 0, 1, 0};
  if (par == nullptr) return;
  Classify(TParSpacingText(doc, parIndex, *par), offset, sets, timeSeparator, out);
}

// Only reads the text and leaves the edit to the caller. "one|two" has class 3 on both sides and
// gets a space. In "one | two" one space is found on each side, and removing the one after the
// position leaves a single space.
TSmartSpacingDecision DecideSmartSpacing(const ISpacingText& text, std::int32_t position,
                                         const TSpacingOptions& options, std::uint8_t timeSeparator) {
  TSmartSpacingDecision decision;
  const std::int32_t p = std::clamp(position, 0, text.Length());
  const TSeparatorSetsView sets = SeparatorSetsOf(options);
  std::array<std::uint8_t, 5> context{};
  Classify(text, p, sets, timeSeparator, context);
  const auto wantsSpaceBefore = [](std::uint8_t c) { return c == 2 || c == 3; };
  const auto wantsSpaceAfter = [](std::uint8_t c) { return c == 1 || c == 3; };

  if (wantsSpaceBefore(context[0]) && wantsSpaceAfter(context[1])) {
    // With an extent tag at the joint nothing is put in, and the spaces are not looked at either.
    decision.AddSpace = !text.ExtentTagAt(p);
    return decision;
  }

  std::int32_t before = 0;
  while (p - before > 0 && text.At(p - before - 1) == ' ') ++before;
  std::int32_t after = 0;
  while (p + after < text.Length() && text.At(p + after) == ' ') ++after;
  if (before == 0 && after == 0) return decision;

  std::array<std::uint8_t, 5> left{}, right{};
  // The run of spaces hides the characters that really meet, so both are classified at the outer
  // ends of the run.
  Classify(text, p - before, sets, timeSeparator, left);
  Classify(text, p + after, sets, timeSeparator, right);
  // When either neighbour wants no space, this block is passed over and the whole run is removed,
  // as after an opening bracket of the left set.
  if (wantsSpaceBefore(left[0]) && wantsSpaceAfter(right[1])) {
    const auto sentenceEndAt = [&](std::int32_t i) {
      const std::uint8_t c = i >= 0 ? text.At(i) : 0;
      return c == '.' || c == '!' || c == '?';
    };
    if (before == 0) {
      // With TwoSentSpcs, exactly two spaces behind a sentence end stay. Any other run that starts
      // at the position is cut to one: 3 found, 2 removed.
      if (after == 2 && options.TwoSentSpcs && sentenceEndAt(p - 1))
        after = 0;
      else
        after = std::max(after - 1, 0);
    } else if (before == 2 && options.TwoSentSpcs && sentenceEndAt(p - 3)) {
      // Both spaces before the position stay, so all those after it go. The sentence end is looked
      // for at p - 3 because the two spaces fill p - 2 and p - 1.
      before = 0;
    } else {
      before -= 1;
    }
  }
  if (before + after == 0) return decision;
  // Tested at the ends of the stretch to be removed, after the kept spaces were taken off. An
  // extent tag at either end leaves all the spaces as they are.
  if (text.ExtentTagAt(p - before) || text.ExtentTagAt(p + after)) return decision;
  decision.RemoveBefore = before;
  decision.RemoveAfter = after;
  return decision;
}

void TDoc::ApplySmartSpacing(const TDocPosition& position, TSmartSpacingResult& out) {
  out = TSmartSpacingResult{};
  TPar* par = Par(position.Par);
  if (par == nullptr) return;
  TFlagScope smart(*this, dsSmartSpacing, true);
  const TParSpacingText text(*this, position.Par, *par);
  const std::int32_t p = std::clamp(position.Offset, 0, text.Length());
  TDocPosition at;
  MakePosition(position.Par, p, at);
  // The caret goes to the clamped position even when no space is changed afterwards.
  Caret = at;
  PendingPostActions.Caret = at;
  MergePostActions();

  const TSpacingOptions options = SpacingOptionsSource().SpacingOptions(GetLanguageAt(position.Par, p));
  // Everything is decided before the first edit, because text reads the paragraph as it stands
  // now.
  const TSmartSpacingDecision decision = DecideSmartSpacing(text, p, options, SpacingTimeSeparator());
  if (decision.AddSpace) {
    UpdateTypingFormat(at, true);
    TMemory space;
    space.AppendByte(' ');
    InsertText(space, at, 0);
    out.SpaceAdded = true;
    return;
  }
  if (decision.RemoveBefore + decision.RemoveAfter == 0) return;
  TDocPosition start, end;
  // One range spans the position, so the spaces on both sides go in a single deletion.
  MakePosition(position.Par, p - decision.RemoveBefore, start);
  MakePosition(position.Par, p + decision.RemoveAfter, end);
  DeleteRanges(nullptr, start, end, 0);
  out.RemovedBefore = decision.RemoveBefore;
  out.RemovedAfter = decision.RemoveAfter;
}
