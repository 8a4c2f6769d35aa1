/*
 * Carries out and reverses changes of paragraph and character format, tabs, styles, lists, page
 * setup, language and hyphenation. Where a change is a plain value, Undo swaps the stored value
 * with the document's, so a second run reverses the first. Character formatting works differently:
 * Redo records the tags it takes out of the text and Undo puts them back, so Redo has to run
 * first. The tab and style-list operations collect the paragraph changes of their first run in a
 * nested operation and use that again later.
 */
#include "document/FormatSubOperations.h"

#include <algorithm>
#include <utility>

#include "document/DocView.h"
#include "document/InsertStream.h"
#include "document/Lists.h"
#include "document/OperationBodies.h"
#include "document/PostActions.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "platform/CodePage.h"

namespace {

// Does no range check: the caller makes sure that four bytes stand at offset.
std::int32_t ReadInt(const TMemory& m, std::int32_t offset) { return ReadTagValue(m.Data() + offset); }

void AppendInt(TMemory& m, std::int32_t value) {
  std::uint8_t bytes[4];
  WriteTagValue(bytes, value);
  m.AppendBlock(bytes, 4);
}

void ForgetCachedTabTable() {
  if (TTabManager* tabs = TabManager()) tabs->CachedTableIndex = NotSet;
}

// Without a font manager, or for an index outside its fonts, the answer is character set 0, so
// callers need no check of their own.
std::int32_t CharsetOfFont(std::int32_t font) {
  const TFontManager* fonts = FontManager();
  if (fonts == nullptr || font < 0 || font >= fonts->FontCount()) return 0;
  return fonts->Font(font).Charset;
}

// The entry of the new font's face in the character set; the new font itself when the face has
// no entries.
std::int32_t FontOfCharset(std::int32_t newFont, std::int32_t charset) {
  TFontManager* fonts = FontManager();
  if (fonts == nullptr || newFont < 0 || newFont >= fonts->FontCount()) return newFont;
  const std::int32_t found = fonts->FindFontOfCharset(fonts->FaceIdOf(newFont), charset);
  return found >= 0 ? found : newFont;
}

// Brings a paragraph's tags into normal form before they are edited. The flag is cleared
// afterwards because the edits that follow can break that form again.
void NormalizeForChange(TPar& par) {
  par.NormalizeTags();
  par.ClearFlagBits(pflNormalForm);
  par.SpellStamp = 0;
}

}  // namespace

// Lines and the flag that vouches for them go together, so no paragraph claims lines it has lost.
// This asks for no layout itself; the callers below pair it with RequestReformatFrom(0).
void InvalidateAllParagraphs(TDoc& doc) {
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    TPar& par = *doc.Par(p);
    par.FreeLines();
    par.ClearFlagBits(pflLinesValid);
  }
}

// ---------------------------------------------------------------------------------------------
// TFormatParsOperation

bool TFormatParsOperation::RenumbersLists(std::int32_t field) {
  // Picks the fields after whose change Undo updates the list numbers.
  return field == pfFirstIndent || field == pfLeftIndent || field == pfTabTable || field == pfList ||
         field == pfListLevel;
}

// The range test needs pfKeepNext to pfWidowControl to stay consecutive. A true answer keeps Undo
// from laying out a lone paragraph by itself.
bool TFormatParsOperation::AffectsPagination(std::int32_t field) {
  return (field >= pfKeepNext && field <= pfWidowControl) || field == pfSpaceBefore || field == pfSpaceAfter;
}

// A group is the paragraph, the number of pairs and then field and value of each pair, all as
// 4-byte integers: two pairs take 8 + 16 = 24 bytes. Undo steps through Groups by these sizes.
void TFormatParsOperation::AddGroup(std::int32_t par, const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
  AppendInt(Groups, par);
  AppendInt(Groups, static_cast<std::int32_t>(pairs.size()));
  for (const auto& [field, value] : pairs) {
    AppendInt(Groups, field);
    AppendInt(Groups, value);
  }
}

// Runs in two passes: the first checks the whole record, the second exchanges values and leaves
// the replaced ones in the record for the next run.
void TFormatParsOperation::Undo() {
  TDoc& doc = *Doc;
  // The groups are checked first: a damaged record changes nothing.
  std::int32_t groups = 0;
  for (std::int32_t at = 0; at < Groups.Size(); ++groups) {
    const bool headOk = at + 8 <= Groups.Size();
    const std::int32_t par = headOk ? ReadInt(Groups, at) : -1;
    const std::int32_t n = headOk ? ReadInt(Groups, at + 4) : -1;
    // The count is compared with what the remaining bytes can hold, by division, so a huge n
    // cannot overflow: with 40 bytes left, (40 - 8) / 8 allows 4 pairs.
    const bool ok = headOk && par >= 0 && par < doc.ParCount() && n >= 0 && n <= (Groups.Size() - at - 8) / 8;
    QV_ASSERT(ok);
    if (!ok) return;
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int32_t field = ReadInt(Groups, at + 8 + 8 * k);
      QV_ASSERT(field >= 0 && field < ParFormatFieldCount);
      if (field < 0 || field >= ParFormatFieldCount) return;
    }
    at += 8 + 8 * n;
  }
  if (groups == 0) return;

  // FormatParagraphs adds its groups in rising paragraph order, so the first group names the
  // earliest paragraph changed.
  doc.RequestReformatFrom(ReadInt(Groups, 0));
  bool renumber = false;
  std::int32_t firstPar = NotSet;
  for (std::int32_t at = 0; at < Groups.Size();) {
    const std::int32_t parIndex = ReadInt(Groups, at);
    firstPar = firstPar == NotSet ? parIndex : std::min(firstPar, parIndex);
    const std::int32_t n = ReadInt(Groups, at + 4);
    TPar& par = *doc.Par(parIndex);
    bool pagination = false;
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int32_t pairAt = at + 8 + 8 * k;
      const std::int32_t field = ReadInt(Groups, pairAt);
      const std::int32_t value = ReadInt(Groups, pairAt + 4);
      // The current value has to go into the record before it is overwritten. With 360 recorded
      // and 0 in the paragraph, the paragraph gets 360 and the record 0, and the next run puts 0
      // back.
      WriteTagValue(Groups.Data() + pairAt + 4, par.Format[field]);
      par.Format[field] = value;
      renumber = renumber || RenumbersLists(field);
      pagination = pagination || AffectsPagination(field);
    }
    // A single paragraph without a pagination field is laid out at once; otherwise the paragraphs
    // are marked changed and wait for the reformat requested above.
    if (groups == 1 && !pagination) {
      ReformatServices().ReformatParagraph(doc, parIndex, NotSet);
    } else {
      par.MarkChanged();
    }
    at += 8 + 8 * n;
  }
  // Done once, after the last group, so the numbering sees the final formats of all the
  // paragraphs.
  if (renumber) OperationServices().UpdateListNumbersFrom(doc, firstPar);
  doc.SetFlag(dsDocMapStale, true);
}

// Builds one operation per range from the fields that really differ, applies it and hands it to
// the running operation. A request with no field set returns at once, and a range where nothing
// differs leaves no operation behind.
void TDoc::FormatParagraphs(const TCompoundFragment* fragment, const TDocRange* range, const TParFormat& format) {
  if (IsParFormatUnset(format)) return;
  std::vector<TDocRange> ranges;
  if (range != nullptr) {
    ranges.push_back(*range);
  } else {
    TCompoundFragment f = fragment != nullptr ? *fragment : Selection;
    SortAndNormalize(f);
    // A caret-only selection is replaced by the caret's own position, so the paragraph holding the
    // caret is formatted. A fragment passed in by the caller is taken as it stands.
    if (fragment == nullptr && f.IsCaretOnly()) f.SetSingleRange(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
    for (std::int32_t i = 0; i < f.Count(); ++i) ranges.push_back(*f.GetRange(i));
  }
  for (const TDocRange& r : ranges) {
    // Ranges may run backwards or past the end: from paragraph 7 to 2 in a document of 5, first is
    // 2 and last is 4. The clamp needs at least one paragraph.
    const std::int32_t first = std::clamp(std::min(r.Start.Par, r.End.Par), 0, ParCount() - 1);
    const std::int32_t last = std::clamp(std::max(r.Start.Par, r.End.Par), 0, ParCount() - 1);
    RequestReformatFrom(first);
    auto op = std::make_unique<TFormatParsOperation>(*this);
    for (std::int32_t p = first; p <= last; ++p) {
      const TParFormat& now = Par(p)->Format;
      std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
      // The indents go together: a lone left or first-line indent keeps the paragraph's
      // leftmost edge (left indent plus a hanging first line) where it is.
      const std::int32_t f = now.FirstIndent, l = now.LeftIndent;
      std::int32_t newFirst = f, newLeft = l;
      if (format.FirstIndent != NotSet && format.LeftIndent != NotSet) {
        newFirst = format.FirstIndent;
        newLeft = format.LeftIndent;
      } else if (format.LeftIndent != NotSet) {
        // The requested left indent is taken as the leftmost edge. With a first-line indent of
        // -360, asking for 500 stores 860, and the hanging line starts at 860 - 360 = 500.
        newLeft = f < 0 ? format.LeftIndent - f : format.LeftIndent;
      } else if (format.FirstIndent != NotSet) {
        // With first -360 and left 720 the edge is 360. A new first indent of -200 gives left 560,
        // and one of 300 gives left 360, so the edge stays at 360 both times.
        const std::int32_t edge = f < 0 ? l + f : l;
        newFirst = format.FirstIndent;
        newLeft = newFirst < 0 ? edge - newFirst : edge;
      }
      if (newFirst != f) pairs.emplace_back(pfFirstIndent, newFirst);
      if (newLeft != l) pairs.emplace_back(pfLeftIndent, newLeft);
      // NotSet in the request means leave the field alone, and an equal value adds no pair, so the
      // undo record holds real changes alone.
      for (int field = pfLineSpacing; field < ParFormatFieldCount; ++field)
        if (format[field] != NotSet && format[field] != now[field]) pairs.emplace_back(field, format[field]);
      if (!pairs.empty()) op->AddGroup(p, pairs);
    }
    if (op->Groups.Size() == 0) continue;
    // Applied before it is moved away, since op is empty after the move.
    op->Redo();
    AddSubOperation(std::move(op));
  }
  PendingPostActions.Selection.Assign(Selection);
  PendingPostActions.Caret = Caret;
  MergePostActions();
}

void TDoc::ApplyStyle(const TCompoundFragment* fragment, const TDocRange* range, std::int32_t styleIndex, bool reset,
                      const TCharFormat* charFormat, const TParFormat* parFormat) {
  StyleBodies().ApplyStyle(*this, fragment, range, styleIndex, reset, charFormat, parFormat);
}

void TDoc::UpdateStyleFromSelection(std::int32_t styleIndex) {
  StyleBodies().UpdateStyleFromSelection(*this, styleIndex);
}

// ---------------------------------------------------------------------------------------------
// TFormatFontOperation

TFormatFontOperation::TFormatFontOperation(TDoc& doc) : TSubOperation(doc) {
  // A field still NotSet is an attribute this operation leaves alone; the methods below test for
  // that to find what is being set.
  ClearCharFormat(NewFormat);
  EndFormat = DefaultCharFormat;
}

// Within one paragraph the start may equal the end, which is an empty range. Offsets are not
// compared with the paragraph lengths here; ApplyToParagraph limits them.
bool TFormatFontOperation::RangeValid() const {
  const TDoc& doc = *Doc;
  const bool ok = StartPar >= 0 && EndPar >= StartPar && EndPar < doc.ParCount() && StartOffset >= 0 &&
                  EndOffset >= 0 && (StartPar < EndPar || StartOffset <= EndOffset);
  QV_ASSERT(ok);
  return ok;
}

// A range that ends at offset 0 of a later paragraph takes in none of that paragraph: from 3 to 5
// with EndOffset 0 the last one is 4, while from 3 to 3 it stays 3.
std::int32_t TFormatFontOperation::LastCoveredPar() const {
  return EndPar > StartPar && EndOffset == 0 ? EndPar - 1 : EndPar;
}

// For a single paragraph the marking is left to ApplyToParagraph. With several, a paragraph is
// marked here even if ApplyToParagraph finds nothing in it to format.
void TFormatFontOperation::Prepare(bool several) {
  TDoc& doc = *Doc;
  if (!several) {
    NormalizeForChange(*doc.Par(StartPar));
    return;
  }
  for (std::int32_t p = StartPar; p <= LastCoveredPar(); ++p) {
    TPar& par = *doc.Par(p);
    // Normalised first: marked changed before, a paragraph already in normal form would be
    // normalised again for nothing.
    NormalizeForChange(par);
    par.MarkChanged();
  }
}

// Empties Records first, so each run records the tags it finds itself and Undo does not put back
// tags of an earlier run. One covered paragraph is laid out directly, several wait for the
// requested reformat.
void TFormatFontOperation::Redo() {
  if (!RangeValid()) return;
  TDoc& doc = *Doc;
  Records.Clear();
  restoredEnd_ = -1;
  const std::int32_t last = LastCoveredPar();
  if (StartPar == last) {
    Prepare(false);
    // EndOffset belongs to EndPar. A range from paragraph 3, offset 5, to paragraph 4, offset 0,
    // covers 3 alone, which is then formatted from 5 to its last character.
    const std::int32_t end = StartPar == EndPar ? EndOffset : doc.Par(StartPar)->CharCount();
    ApplyToParagraph(StartPar, StartOffset, end);
    AfterSingleParagraph();
  } else {
    doc.RequestReformatFrom(StartPar);
    Prepare(true);
    ApplyToParagraph(StartPar, StartOffset, doc.Par(StartPar)->CharCount());
    for (std::int32_t p = StartPar + 1; p < last; ++p) ApplyToParagraph(p, 0, doc.Par(p)->CharCount());
    const std::int32_t end = last == EndPar ? EndOffset : doc.Par(last)->CharCount();
    ApplyToParagraph(last, 0, end);
  }
  CheckLists();
}

// Works on character positions start to end - 1 of one paragraph, whose tags Prepare has
// normalised. It scans and records, puts the new tags at the start and then restores the old
// values behind the end.
void TFormatFontOperation::ApplyToParagraph(std::int32_t parIndex, std::int32_t start, std::int32_t end) {
  TDoc& doc = *Doc;
  TPar& par = *doc.Par(parIndex);
  const std::int32_t count = par.CharCount();
  end = std::min(end, count);
  // An empty range formats nothing (the caret's format is kept elsewhere).
  if (start >= count || start >= end) return;

  // The scan: what stands in the range is recorded, tags of the attributes being set are taken
  // out (font tags stay, in the new face), and EndFormat follows the text up to the range's end.
  EndFormat = DefaultCharFormat;
  std::int32_t charset = CharsetOfFont(DefaultCharFormat.Font);
  const bool newFont = NewFormat.Font != NotSet;
  // An entry is a 4-byte character index, a count byte and 5 bytes (code and value) per tag, so
  // two tags in front of one character take 5 + 10 = 15 bytes.
  TMemory block;
  std::int32_t entryAt = -1;  // offset in block of the open position entry's count byte
  std::int32_t entryChar = -1;
  TMemory& content = par.Content;
  std::int32_t i = 0;
  std::int32_t at = 0;
  while (at < content.Size()) {
    const std::uint8_t* p = content.Data() + at;
    const std::int32_t left = content.Size() - at;
    if (*p != TagLead) {
      // The scan stops at a character and not at a tag, so tags directly in front of character end
      // still reach EndFormat. They lie outside the range and are neither recorded nor deleted.
      if (i >= end) break;
      ++i;
      ++at;
      continue;
    }
    if (!IsTagAt(p, left)) break;
    const std::uint8_t code = p[1];
    const std::int32_t value = ReadTagValue(p + 3);
    // Such a tag stands for a character of its own: it takes ContentTagSize bytes of content but
    // moves i by one.
    if (IsCharacterCode(code)) {
      if (i >= end || at + ContentTagSize >= content.Size()) break;
      ++i;
      at += ContentTagSize;
      continue;
    }
    // Passed over before the code is used as an index into EndFormat and NewFormat.
    if (IsExtentCode(code)) {
      at += ContentTagSize;
      continue;
    }
    EndFormat[code] = value;
    if (NewFormat[code] == NotSet) {
      at += ContentTagSize;
      continue;
    }
    // Follows the font in force at the range's first character, because the new font tag placed
    // there takes over its character set. The symbol set is not taken over; the new font's own set
    // replaces it.
    if (code == cfFont && i <= start) {
      charset = CharsetOfFont(value);
      if (charset == platform::SYMBOL_CHARSET) charset = CharsetOfFont(NewFormat.Font);
    }
    if (i >= start && i < end) {
      // Tags in front of the same character share one entry, and its count byte is raised as they
      // come. The entry is found by offset because appending may move the block's memory.
      if (entryChar != i) {
        AppendInt(block, i);
        entryAt = block.Size();
        block.AppendByte(0);
        entryChar = i;
      }
      block.Data()[entryAt] = static_cast<std::uint8_t>(block.Data()[entryAt] + 1);
      block.AppendByte(code);
      AppendInt(block, value);
      if (code != cfFont) {
        // Deleting pulls the following content down to at, so the scan goes on from the same
        // offset. Code and value were read beforehand, as p no longer shows this tag.
        content.DeleteBlock(at, ContentTagSize);
        continue;
      }
      // A font tag inside the range stays where it is and gets the new face in its own character
      // set, so text in different character sets keeps them. Its old value is already in the
      // record.
      if (!FontsShareFace(value, NewFormat.Font))
        WriteTagValue(content.Data() + at + 3, FontOfCharset(NewFormat.Font, CharsetOfFont(value)));
    }
    at += ContentTagSize;
  }
  if (block.Size() > 0) {
    AppendInt(Records, parIndex);
    AppendInt(Records, block.Size());
    Records.AppendMemory(block);
  }
  // For a symbol being inserted the new font's own character set counts, not that of the
  // surrounding text.
  if (doc.Flag(dsInsertingSymbol)) charset = CharsetOfFont(NewFormat.Font);

  // The new attributes in front of the range's first character, behind the tags already there.
  const std::int32_t startAt = par.ContentOffsetOf(start);
  if (newFont) InsertTag(content, startAt, cfFont, FontOfCharset(NewFormat.Font, charset));
  // Starts at 1 because the font, code 0, was inserted above with its character set fitted.
  for (int code = 1; code <= tcLastAttribute; ++code)
    if (NewFormat[code] != NotSet) InsertTag(content, startAt, static_cast<std::uint8_t>(code), NewFormat[code]);

  // The scan starts each paragraph from the default format, so a range that reaches the
  // paragraph's end has nothing behind it to restore. Undo uses restoredEnd_ to repeat the step.
  if (end < count) {
    RestoreAtEnd(par, end);
    restoredEnd_ = parIndex;
  }
  par.MarkChanged();
}

// Directly after character end - 1, the attributes being set take back the values they had at
// the range's end.
void TFormatFontOperation::RestoreAtEnd(TPar& par, std::int32_t end) {
  std::int32_t at = JustAfterChar(par, end - 1);
  for (int code = 0; code <= tcLastAttribute; ++code) {
    if (NewFormat[code] == NotSet) continue;
    InsertTag(par.Content, at, static_cast<std::uint8_t>(code), EndFormat[code]);
    // Moving on keeps the restored tags in front of those that already stood before the next
    // character, which come later and so still win.
    at += ContentTagSize;
  }
}

// The tags of the attributes being set that stand directly in front of the character.
void TFormatFontOperation::RemoveNewTagsAt(TPar& par, std::int32_t charIndex) {
  if (charIndex >= par.CharCount()) return;
  TMemory& content = par.Content;
  // Character 0 has no predecessor, so its tags are looked for from the start of the content; for
  // others the search begins right behind the character before.
  std::int32_t at = charIndex == 0 ? 0 : JustAfterChar(par, charIndex - 1);
  while (at < content.Size()) {
    const std::uint8_t* p = content.Data() + at;
    if (*p != TagLead || !IsTagAt(p, content.Size() - at)) break;
    const std::uint8_t code = p[1];
    if (IsCharacterCode(code)) break;
    if (IsAttributeCode(code) && NewFormat[code] != NotSet) {
      content.DeleteBlock(at, ContentTagSize);
      continue;
    }
    at += ContentTagSize;
  }
}

// Takes out the tags Redo set, puts the recorded ones back and sets the end values again. It
// relies on Records, EndFormat and restoredEnd_ as the last Redo left them.
void TFormatFontOperation::Undo() {
  if (!RangeValid()) return;
  TDoc& doc = *Doc;
  const std::int32_t last = LastCoveredPar();
  doc.RequestReformatFrom(StartPar);
  Prepare(StartPar != last);

  // Has to come before the recorded tags are put back, since it deletes by attribute and would
  // take those out as well. Later paragraphs were formatted from character 0, so their new tags
  // stand there.
  RemoveNewTagsAt(*doc.Par(StartPar), StartOffset);
  for (std::int32_t p = StartPar + 1; p <= last; ++p) RemoveNewTagsAt(*doc.Par(p), 0);

  for (std::int32_t at = 0; at + 8 <= Records.Size();) {
    const std::int32_t parIndex = ReadInt(Records, at);
    const std::int32_t length = ReadInt(Records, at + 4);
    const std::int32_t blockEnd = at + 8 + length;
    QV_ASSERT(parIndex >= 0 && parIndex < doc.ParCount() && blockEnd <= Records.Size());
    // A block that does not fit ends the loop, and the blocks put back before it stay.
    if (parIndex < 0 || parIndex >= doc.ParCount() || length < 0 || blockEnd > Records.Size()) break;
    TPar& par = *doc.Par(parIndex);
    for (std::int32_t e = at + 8; e + 5 <= blockEnd;) {
      // Positions count characters, not bytes, so they stay right while tags are being inserted.
      const std::int32_t charIndex = ReadInt(Records, e);
      const std::int32_t tags = Records[e + 4];
      e += 5;
      // This offset lies behind the tags already in front of the character. A recorded font
      // therefore follows the tag Redo rewrote to the new face, and the later one wins.
      const std::int32_t insertAt = par.ContentOffsetOf(charIndex);
      for (std::int32_t t = 0; t < tags && e + 5 <= blockEnd; ++t, e += 5)
        InsertTag(par.Content, insertAt, Records[e], ReadInt(Records, e + 1));
    }
    par.MarkChanged();
    at = blockEnd;
  }

  // The text behind the range keeps its former values whatever tags changed inside it. The index
  // is -1 when Redo had no end to restore.
  if (restoredEnd_ >= 0 && restoredEnd_ < doc.ParCount()) {
    TPar& par = *doc.Par(restoredEnd_);
    const std::int32_t end = restoredEnd_ == EndPar ? EndOffset : par.CharCount();
    if (end > 0 && end < par.CharCount()) RestoreAtEnd(par, end);
    par.MarkChanged();
  }
  if (StartPar == last) AfterSingleParagraph();
  CheckLists();
}

// Lays the paragraph out at once. If that leaves no further reformat pending, setting one of the
// listed attributes still asks for a reformat of everything, and the first one found is enough.
void TFormatFontOperation::AfterSingleParagraph() {
  TDoc& doc = *Doc;
  ReformatServices().ReformatParagraph(doc, StartPar, NotSet);
  if (doc.PendingPostActions.ReformatFromPar != NotSet) return;
  for (const int field : {cfUnderline, cfUnderlineColor, cfShadow, cfOutline, cfEmboss, cfEngrave}) {
    if (NewFormat[field] == NotSet) continue;
    doc.PendingPostActions.ReformatAll = 1;
    doc.MergePostActions();
    return;
  }
}

// A range inside one paragraph that stops short of its end leaves the numbers alone: of 10
// characters, an end at 9 returns here and one at 10 goes on. Otherwise the first list paragraph
// found leads to one update from StartPar.
void TFormatFontOperation::CheckLists() {
  TDoc& doc = *Doc;
  if (StartPar == EndPar && EndOffset != doc.Par(StartPar)->CharCount()) return;
  for (std::int32_t p = StartPar; p <= EndPar; ++p) {
    if (doc.Par(p)->Format.List != 0) {
      OperationServices().UpdateListNumbersFrom(doc, StartPar);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TFormatTabsOperation

TFormatTabsOperation::TFormatTabsOperation(TDoc& doc, std::int32_t tabWidth, std::int32_t tabTable,
                                           const TCompoundFragment& fragment)
    : TSubOperation(doc), TabWidth(tabWidth == NotSet ? doc.DefaultTab : tabWidth), TabTable(tabTable) {
  // A copy of its own, since the paragraphs are formatted when the operation runs and not here.
  Fragment.Assign(fragment);
}

void TFormatTabsOperation::Undo() {
  TDoc& doc = *Doc;
  ForgetCachedTabTable();
  // Equal widths skip the layout of the whole document. After the swap TabWidth holds the former
  // default, ready for the opposite change.
  if (doc.DefaultTab != TabWidth) {
    doc.RequestReformatFrom(0);
    std::swap(doc.DefaultTab, TabWidth);
    InvalidateAllParagraphs(doc);
    OperationServices().UpdateListNumbers(doc);
  }
  if (Applied != 0) {
    if (Nested != nullptr) Nested->Redo();
    return;
  }
  // Without a tab table the operation is about the default tab width alone.
  if (TabTable == NotSet) return;
  TParFormat format;
  // Leaves the tab table as the one field set, so FormatParagraphs changes nothing else.
  ClearParFormat(format);
  format.TabTable = TabTable;
  // The first run gathers its paragraph changes in an operation of its own, opened and closed
  // around FormatParagraphs, and keeps the selection and caret that result.
  Nested = std::make_unique<TOperation>(doc, 0);
  doc.BeginOperation(Nested.get());
  doc.FormatParagraphs(&Fragment, nullptr, format);
  doc.EndOperation();
  Nested->SelectionAfter.Assign(doc.Selection);
  Nested->CaretAfter = doc.Caret;
  Applied = 1;
}

// ---------------------------------------------------------------------------------------------
// TFormatStyleListOperation

TFormatStyleListInfo::TFormatStyleListInfo() = default;
TFormatStyleListInfo::~TFormatStyleListInfo() = default;

// Works out, for each style of the old list, its index in the new list and whether it must be
// applied again. If style 1 of four is removed, has base 0 and finds no namesake, 1 maps to 0 with
// Reapply set, 2 to 1, 3 to 2, and 0 gets -1 for nothing to do.
std::vector<TStyleRemap> ComputeStyleRemap(const TStyleList& old, const TStyleList& now,
                                           const TFormatStyleListInfo& info) {
  const std::int32_t n = old.Count();
  std::vector<TStyleRemap> remap(static_cast<std::size_t>(n));
  for (std::int32_t s = 0; s < n; ++s) remap[static_cast<std::size_t>(s)].Index = s;
  for (const std::int32_t s : info.RemovedStyles)
    if (s >= 0 && s < n) remap[static_cast<std::size_t>(s)].Mark = 0;
  // Marked after the removed ones, so a style named in both lists counts as changed.
  for (const std::int32_t s : info.ChangedStyles)
    if (s >= 0 && s < n) remap[static_cast<std::size_t>(s)].Mark = 1;

  for (std::int32_t s = 0; s < n; ++s) {
    TStyleRemap& r = remap[static_cast<std::size_t>(s)];
    if (r.Mark != 0) {
      r.Reapply = r.Mark == 1 ? 1 : 0;
      continue;
    }
    // The styles behind a removed one move down by one place in the new list.
    for (std::int32_t later = s + 1; later < n; ++later) --remap[static_cast<std::size_t>(later)].Index;
    // A style of the same display name in the new list takes over first, then the first base in
    // the chain that was not removed, and style 0 if neither exists.
    std::int32_t target = now.IndexOfDisplayName(old[s].DisplayName);
    if (target < 0) {
      std::vector<std::int32_t> chain;
      old.GetBaseChain(s, chain);
      for (const std::int32_t base : chain) {
        if (base < 0 || base >= n || remap[static_cast<std::size_t>(base)].Mark == 0) continue;
        target = remap[static_cast<std::size_t>(base)].Index;
        break;
      }
    }
    r.Index = target < 0 ? 0 : target;
    r.Reapply = 1;
  }
  for (std::int32_t s = 0; s < n; ++s) {
    TStyleRemap& r = remap[static_cast<std::size_t>(s)];
    // A style that is neither removed nor changed and keeps its place needs no work, and Reapply
    // skips it. One that only moved keeps its new index, because its paragraphs must be
    // renumbered.
    if (r.Mark == -1 && r.Index == s) r.Index = -1;
  }
  return remap;
}

TFormatStyleListOperation::TFormatStyleListOperation(TDoc& doc, std::unique_ptr<TFormatStyleListInfo> info)
    : TSubOperation(doc), Nested(std::make_unique<TOperation>(doc, 8)), Info(std::move(info)) {
  // The other methods use Info without a check, so a null argument becomes an empty record.
  if (Info == nullptr) Info = std::make_unique<TFormatStyleListInfo>();
}

TFormatStyleListOperation::~TFormatStyleListOperation() = default;

void TFormatStyleListOperation::RefreshPanels() {
  OperationServices().RefreshPanelsLater(rpUserInterface | rpListsPanel | rpStylesPanel);
}

// Goes back in the opposite order of Redo: the paragraph changes were made with the new list in
// place, so they are undone before the lists are swapped.
void TFormatStyleListOperation::Undo() {
  TDoc& doc = *Doc;
  Nested->Undo();
  std::swap(doc.Styles, Info->OtherStyles);
  RefreshPanels();
}

// After the swap the document has the new list and Info->OtherStyles the old one, which Reapply
// compares. The first run records its changes in Nested, and later runs replay them.
void TFormatStyleListOperation::Redo() {
  TDoc& doc = *Doc;
  std::swap(doc.Styles, Info->OtherStyles);
  if (Applied != 0) {
    Nested->Redo();
    RefreshPanels();
    return;
  }
  doc.BeginOperation(Nested.get());
  if ((!Info->RemovedStyles.empty() || !Info->ChangedStyles.empty()) && Info->OtherStyles != nullptr &&
      doc.Styles != nullptr)
    Reapply(*Info->OtherStyles);
  if (Info->UpdateStyle != 0) {
    doc.SelParFormat.ParStyle = Info->StyleToApply;
    doc.UpdateStyleFromSelection(-1);
  }
  doc.EndOperation();
  Nested->SelectionAfter.Assign(doc.Selection);
  Nested->CaretAfter = doc.Caret;
  Applied = 1;
  RefreshPanels();
}

// Moves the paragraphs from the old style indexes to the new ones, joining neighbours with the
// same outcome into one ApplyStyle call.
void TFormatStyleListOperation::Reapply(const TStyleList& old) {
  TDoc& doc = *Doc;
  const TStyleList& now = *doc.Styles;
  const std::vector<TStyleRemap> remap = ComputeStyleRemap(old, now, *Info);
  const auto remapOf = [&](std::int32_t par) -> const TStyleRemap* {
    const std::int32_t style = doc.Par(par)->Format.ParStyle;
    return style >= 0 && style < old.Count() ? &remap[static_cast<std::size_t>(style)] : nullptr;
  };
  const auto sameRun = [](const TStyleRemap* a, const TStyleRemap* b) {
    // Paragraphs whose style is not in the old list have no remap; a stretch of them forms one run
    // and is passed over.
    if (a == nullptr || b == nullptr) return a == b;
    return a->Index == b->Index && a->Reapply == b->Reapply;
  };
  const std::int32_t count = doc.ParCount();
  // Paragraphs ahead of first still carry old style indexes. Going on behind last means that an
  // index already replaced is not looked up in the old list again.
  for (std::int32_t first = 0; first < count;) {
    const TStyleRemap* r = remapOf(first);
    std::int32_t last = first;
    while (last + 1 < count && sameRun(remapOf(last + 1), r)) ++last;
    if (r != nullptr && r->Index != -1 && now.ValidIndex(r->Index)) {
      const TStyle& oldStyle = old[doc.Par(first)->Format.ParStyle];
      const bool changed = remap[static_cast<std::size_t>(doc.Par(first)->Format.ParStyle)].Mark == 1;
      TCharFormat charDiff;
      TParFormat parDiff;
      if (changed) {
        TCharFormat oldChar;
        TParFormat oldPar;
        oldStyle.GetEffectiveFormats(&oldChar, &oldPar, efListIndents);
        TParFormat newPar;
        now[r->Index].GetEffectiveFormats(&charDiff, &newPar, efListIndents);
        parDiff = newPar;
        // Reduced against the old style's formats, so the difference is passed on and not the
        // whole style.
        ReduceCharFormat(charDiff, oldChar);
        ReduceParFormat(parDiff, oldPar);
        // For a style with a list both indents are passed whole, even where they did not change.
        // This has to follow the reduction, and the flag test below can still unset them.
        if (oldStyle.HasList()) {
          parDiff.FirstIndent = newPar.FirstIndent;
          parDiff.LeftIndent = newPar.LeftIndent;
        }
        if (doc.Flag(dsConvertingListNumbers)) {
          parDiff.FirstIndent = NotSet;
          parDiff.LeftIndent = NotSet;
        }
      }
      TDocRange range;
      // End offset 1 makes sure the last paragraph counts as covered; an end at offset 0 could
      // leave it out, as in LastCoveredPar.
      MakeRange(first, 0, last, 1, range);
      const bool reset = r->Reapply != 0 && Info->KeepDirectFormatting == 0;
      doc.ApplyStyle(nullptr, &range, r->Index, reset, changed ? &charDiff : nullptr, changed ? &parDiff : nullptr);
    }
    first = last + 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Lists

void TFormatListLevelOperation::Undo() {
  QV_ASSERT(List != nullptr && Level >= 0 && Level < ListLevelCount);
  if (List == nullptr || Level < 0 || Level >= ListLevelCount) return;
  // The replaced format stays in LevelCharFormat, so the next run brings it back.
  std::swap(List->Level(Level).CharFormat, LevelCharFormat);
  OperationServices().UpdateListNumbers(*Doc);
}

TFormatAutoListOperation::~TFormatAutoListOperation() = default;

void TFormatAutoListOperation::Undo() {
  QV_ASSERT(DocList != nullptr && OtherDefinition != nullptr);
  if (DocList == nullptr || OtherDefinition == nullptr) return;
  // The contents are exchanged through a copy and not the pointers, so DocList remains the same
  // object for whoever refers to it.
  TAutoList copy;
  copy.Assign(*DocList);
  DocList->Assign(*OtherDefinition);
  OtherDefinition->Assign(copy);
  OperationServices().UpdateListNumbers(*Doc);
  Doc->SetFlag(dsDocMapStale, true);
}

// ---------------------------------------------------------------------------------------------
// Page setup, language, hyphenation

namespace {

// Returns a reference so that the caller can swap the field in place. It is meant for kinds below
// pkOrientation; a kind without a case of its own yields the footer distance.
std::int32_t& SetupField(TPageSetup& setup, std::uint8_t kind) {
  switch (kind) {
    case pkMarginLeft: return setup.MarginLeft;
    case pkMarginRight: return setup.MarginRight;
    case pkMarginTop: return setup.MarginTop;
    case pkMarginBottom: return setup.MarginBottom;
    case pkHeaderDistance: return setup.HeaderDistance;
    default: return setup.FooterDistance;
  }
}

}  // namespace

// Swaps one field or the whole setup of each section in Range, or turns the page. Nothing changes
// unless there is one saved setup per section.
void TChangePageParamsOperation::Undo() {
  TDoc& doc = *Doc;
  const std::vector<TSection*> sections = doc.GetSectionsOf(Range);
  // Turning the page needs no setups from the caller: the list is sized here and filled in the
  // loop.
  if (ChangeKind == pkOrientation && !doc.Flag(dsUndoRunning)) SavedSetups.resize(sections.size());
  QV_ASSERT(ChangeKind <= pkWholeSetup && SavedSetups.size() == sections.size());
  if (ChangeKind > pkWholeSetup || SavedSetups.size() != sections.size() || sections.empty()) return;
  // Read before the loop, because the swap there replaces the saved setup by the section's former
  // one.
  const std::uint8_t mirror = SavedSetups.front().MirrorMargins;
  const std::uint8_t facing = SavedSetups.front().FacingPages;

  // These three flag changes are taken back together by PopFlags(3), after the pages and the zoom
  // have been brought up to date.
  doc.PushFlagOff(dsDisplayEnabled);
  doc.PushFlagOn(dsNoZoomRedraw);
  doc.PushFlagOn(dsNoWindowUpdates);
  for (std::size_t k = sections.size(); k-- > 0;) {
    TPageSetup& setup = sections[k]->PageSetup;
    TPageSetup& saved = SavedSetups[k];
    if (ChangeKind < pkOrientation) {
      std::swap(SetupField(setup, ChangeKind), SetupField(saved, ChangeKind));
    } else if (ChangeKind == pkOrientation) {
      // Undo copies the saved setup back and does not turn the page again, as ClampPageSetup may
      // have altered values that a second turn would not recover.
      if (doc.Flag(dsUndoRunning)) {
        setup = saved;
      } else {
        saved = setup;
        // Width and height change places only if the page still has the shape its flag states:
        // 12240 by 15840 with Landscape 0 becomes 15840 by 12240. A page already wider than high
        // just gets the flag.
        if ((setup.Landscape == 0 && setup.PageWidth < setup.PageHeight) ||
            (setup.Landscape == 1 && setup.PageHeight < setup.PageWidth))
          std::swap(setup.PageWidth, setup.PageHeight);
        setup.Landscape = setup.Landscape == 0 ? 1 : 0;
        ClampPageSetup(setup);
      }
    } else {
      std::swap(setup, saved);
    }
  }
  DocWindowServices().ResetPages(doc);
  ForgetCachedTabTable();
  ReformatServices().SetZoomMode(doc, doc.ZoomMode);
  doc.PopFlags(3);
  doc.SetFlag(dsSectionIndexStale, true);
  doc.SetFlag(dsColumnWidthsStale, true);
  // Mirrored margins and facing pages are kept alike throughout the document, so sections outside
  // Range get them too.
  if (ChangeKind == pkWholeSetup) {
    for (const auto& section : doc.Sections) {
      section->PageSetup.MirrorMargins = mirror;
      section->PageSetup.FacingPages = facing;
    }
  }
  doc.PendingPostActions.ReformatAll = 1;
  doc.PendingPostActions.Selection.Assign(doc.Selection);
  doc.MergePostActions();
}

void TChangeDefLangOperation::Undo() { std::swap(Doc->DefaultLanguage, Language); }

// These options can move line breaks anywhere, so the lines of the whole document are dropped
// along with the swap.
void TChangeHyphOptionsOperation::Undo() {
  TDoc& doc = *Doc;
  std::swap(doc.AutoHyphenate, AutoHyphenate);
  std::swap(doc.HyphenateCaps, HyphenateCaps);
  std::swap(doc.HyphenationZone, HyphenationZone);
  std::swap(doc.HyphenationLimit, HyphenationLimit);
  doc.RequestReformatFrom(0);
  InvalidateAllParagraphs(doc);
}
