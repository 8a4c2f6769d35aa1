/*
 * Answers what character and paragraph formatting applies at a position, over a range and to text
 * about to be typed. Formats are read by walking the tags in a paragraph's content; over a range
 * the values are merged, and a field becomes NotSet where they disagree. Fields inside a paragraph
 * are listed as extents, so that a position right behind one can take part of its format from the
 * surrounding text. UpdateSelectionFormat fills the selection formats, which UpdateTypingFormat
 * then uses as input, so they have to be current when it runs.
 */
#include "document/CharFormatAt.h"

#include <algorithm>

#include "document/Document.h"
#include "document/EditServices.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "platform/Core.h"

namespace {

// One attribute tag walked in merge mode: a differing value makes the field NotSet, except
// that a field already NotSet stays so and fonts of one face agree.
void MergeAttribute(TCharFormat& format, int code, std::int32_t value) {
  std::int32_t& field = format[code];
  if (field == NotSet || field == value) return;
  // The field keeps the first font's value, so the merged result names one of the fonts actually
  // met.
  if (code == cfFont && FontsShareFace(field, value)) return;
  field = NotSet;
}

// NotSet gets no special treatment here, unlike in MergeAttribute, where it ends the comparison.
bool AttributeDiffers(const TCharFormat& format, int code, std::int32_t value) {
  const std::int32_t field = format[code];
  if (field == value) return false;
  return !(code == cfFont && FontsShareFace(field, value));
}

bool FormatsDiffer(const TCharFormat& a, const TCharFormat& b) {
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (AttributeDiffers(a, i, b[i])) return true;
  return false;
}

// Walks the attribute tags from one content offset to another, merging them into format.
void MergeTags(const TPar& par, std::int32_t from, std::int32_t to, TCharFormat& format) {
  // The walk is half open: a tag standing exactly at the end offset is not merged.
  for (TContentCursor c(par.Content, from); !c.AtEnd() && c.Offset() < to; c.Next())
    if (c.IsAttributeTag()) MergeAttribute(format, c.Code(), c.Value());
}

bool TagsDiffer(const TPar& par, std::int32_t from, std::int32_t to, const TCharFormat& format) {
  for (TContentCursor c(par.Content, from); !c.AtEnd() && c.Offset() < to; c.Next())
    if (c.IsAttributeTag() && AttributeDiffers(format, c.Code(), c.Value())) return true;
  return false;
}

// The content offset where the range's last character in the paragraph starts: the end of
// the walk over a range that ends at endOffset (nothing for endOffset 0).
std::int32_t LastCharContentOffset(const TPar& par, std::int32_t endOffset) {
  // Stopping where the last character starts takes in the tags in front of it and leaves out those
  // behind it, which affect only later text. For endOffset 3 the walk ends at character 2.
  if (endOffset <= 0) return 0;
  return par.ContentOffsetOf(endOffset - 1);
}

// Whether an extent ends right after the character, before the next one: only then can the
// character be the last of a field. Content that cannot be read there answers true, so that
// the full walk over the extents decides.
bool ExtentEndsAfterChar(const TPar& par, std::int32_t charIndex) {
  const std::uint8_t* p = par.Content.Data();
  const std::int32_t size = par.Content.Size();
  std::int32_t pos = par.ContentOffsetOf(charIndex);
  if (pos < 0 || pos >= size) return true;
  // A plain character takes one byte, a character stored as a tag takes ContentTagSize bytes.
  if (p[pos] != TagLead)
    ++pos;
  else if (IsTagAt(p + pos, size - pos) && IsCharacterCode(p[pos + 1]))
    pos += ContentTagSize;
  else
    return true;
  // Only tags standing before the next character are examined. An extent end among them answers
  // true; a tag that is itself a character means the next character has been reached.
  while (pos < size && p[pos] == TagLead) {
    if (!IsTagAt(p + pos, size - pos)) return true;
    const std::uint8_t code = p[pos + 1];
    if (code == tcExtentEnd) return true;
    if (IsCharacterCode(code)) return false;
    pos += ContentTagSize;
  }
  return false;
}

// Clamps a paragraph index to the document; -1 when it has no paragraphs.
std::int32_t ClampPar(const TDoc& doc, std::int32_t index) {
  // Callers test for the negative result before they use the index.
  if (doc.ParCount() == 0) return -1;
  return std::clamp(index, 0, doc.ParCount() - 1);
}

std::int32_t ClampOffset(const TPar& par, std::int32_t offset) {
  return std::clamp(offset, 0, par.CharCount());
}

}  // namespace

// This plain answer recognises symbol fields only; everything else, hyperlinks included, is
// reported as -1.
int ITypingFormatServices::FieldType(const TDoc& doc, std::int32_t field) {
  return EditServices().IsSymbolField(&doc, field) ? FieldTypeSymbol : -1;
}

// Offsets are counted in characters, with End exclusive. A start tag without an end keeps
// ExtentAfter, and an end tag without a start is listed with ExtentBefore, so a field crossing
// paragraph borders shows up in each paragraph that holds one of its tags. The entries follow the
// order in which the tags are met.
std::vector<TParExtent> ListParExtents(const TDoc& doc, const TPar& par) {
  std::vector<TParExtent> extents;
  if (!par.MayHoldExtents()) return extents;
  std::vector<std::size_t> open;  // indices into extents still waiting for their end
  std::int32_t index = 0;
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
    if (c.IsCharacter()) {
      index += c.CharCount();
    } else if (c.IsTag() && c.Code() == tcExtentStart) {
      open.push_back(extents.size());
      extents.push_back({c.Value(), EditServices().FieldKind(&doc, c.Value()), index, ExtentAfter});
    } else if (c.IsTag() && c.Code() == tcExtentEnd) {
      // The search runs from the back, so that an end tag closes the most recently opened extent
      // with its handle.
      auto found = std::find_if(open.rbegin(), open.rend(),
                                [&](std::size_t i) { return extents[i].Field == c.Value(); });
      if (found != open.rend()) {
        extents[*found].End = index;
        // The reverse iterator has to be advanced by one before base() refers to the element that
        // was found.
        open.erase(std::next(found).base());
      } else {
        extents.push_back({c.Value(), EditServices().FieldKind(&doc, c.Value()), ExtentBefore, index});
      }
    }
  }
  return extents;
}

// Of the extents covering the character the one with the latest start wins, then the one with the
// earliest end: with [2,10) and [4,7), character 5 belongs to the second. Bookmarks, note texts
// and header or footer containers do not count. The result points into the given vector and is
// valid only as long as that is unchanged.
const TParExtent* InnermostFieldAt(const std::vector<TParExtent>& extents, std::int32_t charIndex) {
  const TParExtent* best = nullptr;
  for (const TParExtent& e : extents) {
    if (e.Kind == fkBookmark || e.Kind == fkNoteText || e.Kind == fkHeaderFooter) continue;
    if (!(e.Start <= charIndex && charIndex < e.End)) continue;
    if (best == nullptr || e.Start > best->Start || (e.Start == best->Start && e.End < best->End))
      best = &e;
  }
  return best;
}

// ---- format at a position

void TDoc::GetCharFormatAt(const TDocPosition& position, TCharFormat& out) {
  const std::int32_t index = ClampPar(*this, position.Par);
  if (index < 0) {
    out = DefaultCharFormat;
    return;
  }
  GetCharFormatAtOffset(*Par(index), position.Offset, out);
}

void TDoc::GetCharFormatAtOffset(TPar& par, std::int32_t offset, TCharFormat& out) {
  // The format at an offset is that of the character before it: offset 5 reads character 4, while
  // offsets 0 and 1 both read character 0. A position just behind a field, or in front of one that
  // opens the paragraph, then takes some attributes from outside the field.
  par.NormalizeTags();
  const std::int32_t count = par.CharCount();
  offset = std::clamp(offset, 0, count);
  const std::int32_t charIndex = std::max(0, offset - 1);
  par.GetCharFormatAt(charIndex, out);
  if (Flag(dsPlainFormats) || count == 0 || !par.MayHoldExtents()) return;
  // A character that is not the last of a field keeps its own format: most characters are
  // answered without listing the paragraph's extents.
  if (offset > 0 && !ExtentEndsAfterChar(par, charIndex)) return;

  const std::vector<TParExtent> extents = ListParExtents(*this, par);
  const TParExtent* field = InnermostFieldAt(extents, charIndex);
  if (field == nullptr) return;
  // End is exclusive, so a field [2,6) ends exactly at offset 6, where the character read is 5,
  // its last one.
  const bool afterEnd = offset > 0 && field->End == offset;
  const bool atStart = offset == 0 && field->Start == 0 && field->End != ExtentAfter;
  if (!afterEnd && !atStart) return;

  // The format outside the field and the fields around or next to it.
  bool found = false;
  TCharFormat outside;
  // Text before the field is preferred. Neighbouring fields are jumped over, each step landing in
  // front of the field just met, until a character outside any field is found. A field that began
  // in an earlier paragraph ends the search, since nothing before it is left here.
  if (offset > 0 && field->Start > 0) {
    std::int32_t c = field->Start - 1;
    while (c >= 0) {
      const TParExtent* around = InnermostFieldAt(extents, c);
      if (around == nullptr) {
        par.GetCharFormatAt(c, outside);
        found = true;
        break;
      }
      if (around->Start == ExtentBefore) break;
      c = around->Start - 1;
    }
  }
  if (!found) {
    // The same search runs forward when nothing was found in front, or when the position is the
    // paragraph's start.
    std::int32_t c = field->End;
    while (c < count) {
      const TParExtent* around = InnermostFieldAt(extents, c);
      if (around == nullptr) {
        par.GetCharFormatAt(c, outside);
        found = true;
        break;
      }
      if (around->End == ExtentAfter) break;
      c = around->End;
    }
  }
  // With no character outside a field in the paragraph, the field's own format stands.
  if (!found) return;

  // Only the attributes that the field imposes are replaced. After a note reference the raised
  // position is dropped, for example, but its font and colour remain.
  if (field->Kind == fkNoteReference || field->Kind == fkNoteNumberMark) {
    out.SuperSub = outside.SuperSub;
  } else if (field->Kind == fkField) {
    const int type = TypingFormatServices().FieldType(*this, field->Field);
    if (type == FieldTypeSymbol) {
      out.Font = outside.Font;
    } else if (type == FieldTypeHyperlink) {
      out.Underline = outside.Underline;
      out.TextColor = outside.TextColor;
    }
  }
}

std::int32_t TDoc::GetLanguageAt(std::int32_t parIndex, std::int32_t offset) {
  TCharFormat format;
  GetCharFormatAt(TDocPosition{parIndex, offset, 0, 0}, format);
  return format.Language;
}

std::int32_t TDoc::IsItalicAt(std::int32_t parIndex, std::int32_t offset) {
  TCharFormat format;
  GetCharFormatAt(TDocPosition{parIndex, offset, 0, 0}, format);
  return format.Italic;
}

// ---- formats of ranges

void TDoc::GetRangeParFormat(const TDocRange& range, TParFormat& format, bool merge) {
  const std::int32_t first = ClampPar(*this, range.Start.Par);
  const std::int32_t last = ClampPar(*this, range.End.Par);
  if (first < 0) return;
  // Without merge the first paragraph seeds the result, so earlier contents of format have no
  // influence. With merge the range is added to what format already holds, which is how several
  // selected ranges are combined.
  if (!merge) format = Par(first)->Format;
  for (std::int32_t i = first; i <= last; ++i) MergeParFormats(format, Par(i)->Format);
}

void TDoc::GetRangeCharFormat(const TDocRange& range, TCharFormat& format, bool merge) {
  const std::int32_t first = ClampPar(*this, range.Start.Par);
  const std::int32_t last = ClampPar(*this, range.End.Par);
  if (first < 0) return;
  // The range starts with the character at the start offset, not the one before it, so the
  // paragraph's own lookup is used instead of the document's.
  TPar& startPar = *Par(first);
  startPar.NormalizeTags();
  const std::int32_t start = ClampOffset(startPar, range.Start.Offset);
  TCharFormat atStart;
  startPar.GetCharFormatAt(start, atStart);
  if (merge)
    MergeCharFormats(format, atStart);
  else
    format = atStart;
  const std::int32_t from = startPar.ContentOffsetOf(start);

  if (first >= last) {
    const std::int32_t end = ClampOffset(startPar, range.End.Offset);
    // An empty range adds no tags and yields just the format at its start.
    if (end > start) MergeTags(startPar, from, LastCharContentOffset(startPar, end), format);
    return;
  }
  MergeTags(startPar, from, startPar.Content.Size(), format);
  // Each further paragraph contributes its starting format as well as its tags, because text
  // before its first tag would otherwise be missed.
  for (std::int32_t i = first + 1; i < last; ++i) {
    TPar& par = *Par(i);
    par.NormalizeTags();
    TCharFormat parStart;
    par.GetStartCharFormat(parStart);
    MergeCharFormats(format, parStart);
    MergeTags(par, 0, par.Content.Size(), format);
  }
  TPar& endPar = *Par(last);
  const std::int32_t end = ClampOffset(endPar, range.End.Offset);
  // A range ending at offset 0 takes nothing from its last paragraph: from paragraph 2 to the
  // start of paragraph 5, only 2, 3 and 4 count.
  if (end > 0) {
    endPar.NormalizeTags();
    TCharFormat parStart;
    endPar.GetStartCharFormat(parStart);
    MergeCharFormats(format, parStart);
    MergeTags(endPar, 0, LastCharContentOffset(endPar, end), format);
  }
}

// This covers the same stretches as GetRangeCharFormat, but compares instead of merging and
// returns at the first difference. The two must agree on which tags belong to a range.
bool TDoc::RangeChangesCharFormat(const TDocRange& range, const TCharFormat& format) {
  const std::int32_t first = ClampPar(*this, range.Start.Par);
  const std::int32_t last = ClampPar(*this, range.End.Par);
  if (first < 0) return false;
  TPar& startPar = *Par(first);
  startPar.NormalizeTags();
  const std::int32_t start = ClampOffset(startPar, range.Start.Offset);
  // The format the range's first character carries (at offset 0 the paragraph's starting
  // format), then every attribute inside the range.
  TCharFormat atStart;
  startPar.GetCharFormatAt(start, atStart);
  if (FormatsDiffer(atStart, format)) return true;
  const std::int32_t from = startPar.ContentOffsetOf(start);
  if (first >= last) {
    const std::int32_t end = ClampOffset(startPar, range.End.Offset);
    return end > start && TagsDiffer(startPar, from, LastCharContentOffset(startPar, end), format);
  }
  if (TagsDiffer(startPar, from, startPar.Content.Size(), format)) return true;
  for (std::int32_t i = first + 1; i <= last; ++i) {
    TPar& par = *Par(i);
    par.NormalizeTags();
    const std::int32_t to = i < last ? par.Content.Size()
                                     : LastCharContentOffset(par, ClampOffset(par, range.End.Offset));
    // Nothing of the last paragraph lies inside the range, so its starting format must not be
    // compared.
    if (i == last && range.End.Offset <= 0) break;
    TCharFormat parStart;
    par.GetStartCharFormat(parStart);
    if (FormatsDiffer(parStart, format) || TagsDiffer(par, 0, to, format)) return true;
  }
  return false;
}

void TDoc::UpdateSelectionFormat() {
  selectionFormatsStale_ = false;
  if (HasSelection()) {
    for (std::int32_t i = 0; i < Selection.Count(); ++i) {
      const TDocRange range = *Selection.GetRange(i);
      // The first range replaces the old formats and the later ones are merged into them.
      GetRangeParFormat(range, SelParFormat, i > 0);
      GetRangeCharFormat(range, SelCharFormat, i > 0);
    }
  } else if (const std::int32_t index = ClampPar(*this, Caret.Par); index >= 0) {
    SelParFormat = Par(index)->Format;
    if (!Flag(dsKeepSelCharFormat)) GetCharFormatAt(Caret, SelCharFormat);
  }
  // While a find operation is making the selection, its marks have to survive this update.
  if (!Flag(dsFindSelecting)) {
    FindInSelection = 0;
    SelectionIsMatch = 0;
  }
  OverusedWordMark = 0;
}

// ---- typing format

namespace {

// The plain format at a position (flag 81 pushed on for the lookup).
void PlainFormatAt(TDoc& doc, std::int32_t par, std::int32_t offset, TCharFormat& out) {
  TFlagScope plain(doc, dsPlainFormats, true);
  doc.GetCharFormatAt(TDocPosition{par, offset, 0, 0}, out);
}

// A cursor standing at the item right after the character charIndex.
TContentCursor AfterChar(const TPar& par, std::int32_t charIndex) {
  TContentCursor c(par.Content, par.ContentOffsetOf(charIndex));
  // A text item is a whole run of characters, so just one of them is skipped; Next would leave the
  // run altogether.
  if (c.IsText())
    c.SkipText(std::min<std::int32_t>(1, c.RunLength()));
  else
    c.Next();
  return c;
}

}  // namespace

// Sets TypingFormat together with the formats of the text on both sides. There are three cases: a
// selection, a position other than the caret (or atPosition, which ignores the selection), and the
// caret itself. The pointer mode has the last word in all of them.
void TDoc::UpdateTypingFormat(const TDocPosition& position, bool atPosition) {
  if (ParCount() == 0) return;
  TDocPosition pos = position;
  if (pos.Par >= ParCount()) {
    pos.Par = ParCount() - 1;
    pos.Offset = Par(pos.Par)->CharCount();
  }
  pos.Par = std::max(0, pos.Par);
  TPar& par = *Par(pos.Par);
  par.NormalizeTags();
  const std::int32_t length = par.CharCount();
  pos.Offset = std::clamp(pos.Offset, 0, length);

  if (HasSelection() && !atPosition) {
    const TDocRange first = Selection.First();
    TDocPosition reference = first.Start;
    if (Flag(dsPasteIntoList)) {
      const std::int32_t endPar = ClampPar(*this, first.End.Par);
      reference = TDocPosition{endPar, Par(endPar)->CharCount(), 0, 0};
    }
    GetCharFormatAt(reference, TypingFormat);
    CharFormatBefore = first.Start.Offset == 0 ? DefaultCharFormat : TypingFormat;
    TDocPosition after = first.End;
    after.Par = ClampPar(*this, after.Par);
    const std::int32_t afterLength = Par(after.Par)->CharCount();
    after.Offset = std::clamp(after.Offset, 0, afterLength);
    // When the selection reaches the end of its paragraph, the text after it is the next
    // paragraph's, except at the end of the main story or the document.
    if (after.Offset >= afterLength && after.Par != StoryEnd(stMain) && after.Par + 1 < ParCount()) {
      after.Par += 1;
      after.Offset = 0;
    }
    // Lookups read the character before an offset, so one is added to reach the first character
    // after the selection. Behind a whole paragraph 3, offset 1 of paragraph 4 reads its character
    // 0.
    if (after.Offset < Par(after.Par)->CharCount()) after.Offset += 1;
    GetCharFormatAt(after, CharFormatAfter);
    // A selection with mixed highlighting gives NotSet, which is no usable colour for typing.
    TypingFormat.Highlight = SelCharFormat.Highlight == NotSet ? NoHighlight : SelCharFormat.Highlight;
  } else if (atPosition || !SamePosition(pos, Caret)) {
    PlainFormatAt(*this, pos.Par, pos.Offset, CharFormatBefore);
    CharFormatAfter = CharFormatBefore;
    GetCharFormatAt(pos, TypingFormat);
    // The highlight comes from the character after the position, while the other attributes come
    // from the one before it.
    if (pos.Offset < length) {
      TCharFormat here;
      par.GetCharFormatAt(pos.Offset, here);
      TypingFormat.Highlight = here.Highlight;
    }
  } else {
    if (!Flag(dsPasteIntoList)) {
      TypingFormat = SelCharFormat;
      TypingFormatServices().ApplyKeyboardLanguage(*this, TypingFormat);
    } else {
      GetCharFormatAt(TDocPosition{pos.Par, length, 0, 0}, TypingFormat);
    }

    // What follows the character before the caret.
    bool beforeFieldEnd = false;
    bool beforeExtentStart = false;
    if (length > 0) {
      TContentCursor c = pos.Offset > 0 ? AfterChar(par, pos.Offset - 1) : TContentCursor(par.Content);
      if (pos.Offset == 0) c.Next();
      beforeExtentStart = c.IsTag() && c.Code() == tcExtentStart;
      if (pos.Offset > 0) {
        for (; c.IsExtentTag(); c.Next()) {
          // Extent starts, and ends of other kinds such as bookmarks, are passed over; only the
          // end of a real field or note mark changes the formats around the caret.
          if (c.Code() != tcExtentEnd) continue;
          const int kind = EditServices().FieldKind(this, c.Value());
          if (kind == fkField || kind == fkNoteReference || kind == fkNoteNumberMark) {
            beforeFieldEnd = true;
            break;
          }
        }
      }
    }
    if (beforeFieldEnd) {
      // Plain lookups give the field's last character its own format, and offset + 1 reads the
      // character right behind it.
      PlainFormatAt(*this, pos.Par, pos.Offset, CharFormatBefore);
      PlainFormatAt(*this, pos.Par, pos.Offset + 1, CharFormatAfter);
    } else if (beforeExtentStart) {
      PlainFormatAt(*this, pos.Par, pos.Offset + 1, CharFormatAfter);
      if (pos.Offset > 0)
        GetCharFormatAt(TDocPosition{pos.Par, pos.Offset - 1, 0, 0}, CharFormatBefore);
      else
        CharFormatBefore = CharFormatAfter;
    } else if (Flag(dsCaretFormatPending)) {
      // While this flag is set, SelCharFormat is not taken as the format of the text before the
      // caret; both sides are read from the document.
      GetCharFormatAt(pos, CharFormatBefore);
      CharFormatAfter = CharFormatBefore;
    } else {
      CharFormatBefore = SelCharFormat;
      GetCharFormatAt(pos, CharFormatAfter);
    }

    // Typing at the end of a highlighted run does not extend the highlight.
    if (TypingFormat.Highlight != NotSet && TypingFormat.Highlight != NoHighlight) {
      // The next character decides. With characters 0 to 4 highlighted in a paragraph of 10, a
      // caret at 3 keeps the highlight and one at 5 loses it. From offset 9 on there is none.
      if (pos.Offset < length - 1) {
        TCharFormat next;
        par.GetCharFormatAt(pos.Offset, next);
        TypingFormat.Highlight = next.Highlight;
      } else {
        TypingFormat.Highlight = NoHighlight;
      }
    }
  }

  ITypingFormatServices& services = TypingFormatServices();
  switch (services.PointerMode()) {
    case pmFormatBrush: {
      TCharFormat brush;
      services.BrushFormat(brush);
      // Attributes the brush leaves NotSet keep their values from above. The keyboard language is
      // applied afterwards, so that the brush cannot override it.
      for (int i = 0; i < CharFormatFieldCount; ++i)
        if (brush[i] != NotSet) TypingFormat[i] = brush[i];
      services.ApplyKeyboardLanguage(*this, TypingFormat);
      break;
    }
    case pmHighlighter:
      TypingFormat.Highlight = services.LastHighlightColor();
      break;
    case pmTextColorPen:
      TypingFormat.TextColor = services.LastTextColor();
      break;
    default:
      break;
  }
}

void TDoc::SaveRangeEdgeFormats(const TDocRange& range) {
  TFlagScope plain(*this, dsPlainFormats, true);
  // Adding one makes the lookups read the first character inside the range and the first one
  // behind it. At a paragraph's end the offset is clamped, and the last character is read.
  GetCharFormatAt(TDocPosition{range.Start.Par, range.Start.Offset + 1, 0, 0}, EdgeFormatStart);
  GetCharFormatAt(TDocPosition{range.End.Par, range.End.Offset + 1, 0, 0}, EdgeFormatEnd);
}

std::int32_t TDoc::ApplyLineSpacing(std::int32_t height, std::int32_t naturalHeight,
                                    const TParFormat& format) const {
  const std::int32_t spacing = format.LineSpacing;
  // Under rule 0 a negative spacing is an exact height that ignores the content, and any other is
  // a minimum. NotSet counts as 0 in the exact case.
  if (format.LineRule == 0) {
    if (spacing < 0) return TwipsToScreenPixels(spacing == NotSet ? 0 : -spacing);
    return std::max(height, TwipsToScreenPixels(spacing));
  }
  if (format.LineRule == 1) {
    // Rule 1 scales in 240ths of the natural height: with both heights 20, spacing 360 adds 2400 /
    // 240 = 10 and gives 30, while 200 gives -800, rounded to -3, and so 17. The product is formed
    // in 64 bits because it can exceed 32.
    const std::int64_t extra = static_cast<std::int64_t>(naturalHeight) * (static_cast<std::int64_t>(spacing) - 240);
    // Multiply, then divide, rounded half away from zero.
    const std::int64_t rounded = extra >= 0 ? (extra + 120) / 240 : -((-extra + 120) / 240);
    const std::int64_t result = static_cast<std::int64_t>(height) + rounded;
    // Very small spacings still leave a line one pixel high.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(result, 1, INT32_MAX));
  }
  return height;
}
