/*
 * Holds one paragraph as Content, a byte stream of text and tags, and PlainText, one byte per
 * character, and keeps what is derived from them: the UTF-16 text, laid-out lines, offset
 * checkpoints, the note mark answer and spelling marks. Flags and remembered sizes tell which of
 * these still hold. An edit changes Content and PlainText first and then calls the method that
 * marks the change, which drops or adjusts the derived data. Reformat normalises the tags and then
 * builds lines through the layout services. Character positions are turned into content offsets by
 * WalkToChar, helped in long paragraphs by the checkpoints.
 */
#include "document/Paragraph.h"

#include <algorithm>
#include <cstring>

#include "document/Document.h"
#include "document/EditServices.h"
#include "document/LanguageServices.h"
#include "document/Section.h"
#include "foundation/CharClasses.h"
#include "foundation/Fonts.h"
#include "foundation/Unicode.h"
#include "platform/CodePage.h"

namespace {

// The one place the paragraph asks the font table: the character set of a font index.
// -1 when there is no font manager or the index is not in the table.
std::int32_t CharsetOfFont(std::int32_t font) {
  const TFontManager* fonts = FontManager();
  if (fonts == nullptr || font < 0 || font >= fonts->FontCount()) return -1;
  return fonts->Font(font).Charset;
}

bool IsSymbolFont(std::int32_t font) { return CharsetOfFont(font) == platform::SYMBOL_CHARSET; }

// The code page text runs in the font are written in: symbol fonts read as 1252, and so does
// every code page below 1250.
int CodePageOfFont(std::int32_t font) {
  const std::int32_t charset = CharsetOfFont(font);
  int codePage = DefaultCodePage;
  if (charset == platform::SYMBOL_CHARSET) {
    codePage = 1252;
  } else if (charset >= 0) {
    codePage = platform::CodePageOfCharset(charset);
  }
  // A font that is not in the table keeps the default code page. A character set mapped to 932 is
  // read as 1252, so its bytes still give one unit each.
  return codePage < 1250 ? 1252 : codePage;
}

// One UTF-16 unit per byte of a text run.
void AppendRunAsWide(const std::uint8_t* run, std::int32_t length, int codePage, WideString& out) {
  const std::string_view bytes(reinterpret_cast<const char*>(run), static_cast<std::size_t>(length));
  WideString converted;
  // The length is compared because positions in the wide text must match those in PlainText; a
  // shorter result would shift the characters after it.
  if (platform::MultiByteToWide(codePage, bytes, converted) &&
      converted.size() == static_cast<std::size_t>(length)) {
    out += converted;
    return;
  }
  // A multi-byte code page (or a failed conversion) would break the one-unit-per-character
  // correspondence: convert byte by byte.
  for (std::int32_t i = 0; i < length; ++i) {
    WideString one;
    if (platform::MultiByteToWide(codePage, bytes.substr(static_cast<std::size_t>(i), 1), one) &&
        one.size() == 1) {
      out += one;
    } else {
      out += u'\uFFFD';
    }
  }
}

}  // namespace

TPar::TPar(TDoc* doc) : Doc(doc) {}

TPar::~TPar() { FreeLines(); }

std::int32_t TPar::Index() const {
  // A label paragraph is not in the list itself and answers with the index of the paragraph it
  // belongs to.
  if (LabelOwner != nullptr) return LabelOwner->Index();
  if (Doc == nullptr || !inList_) return index_;
  return Doc->IndexOfPar(*this);
}

bool TPar::EndsInSectionBreak() const {
  const std::int32_t n = CharCount();
  return n > 0 && PlainText[n - 1] == pcSectionBreak;
}

// Tells the document when the paragraph starts or stops ending in a section break, compared with
// endsSection_. Nothing is reported outside the list or while sectionPending_ is set.
void TPar::NoteEndMarkChange() {
  if (inList_ && !sectionPending_ && Doc != nullptr && EndsInSectionBreak() != endsSection_)
    Doc->NoteSectionEndChange(*this);
}

// Tells the document that a paragraph which may hold extent tags has changed, unless
// fieldsPending_ is set already.
void TPar::NoteExtentChange() {
  if (inList_ && !fieldsPending_ && Doc != nullptr && MayHoldExtents()) Doc->NoteFieldParChange(*this);
}

void TPar::SetContent(const std::uint8_t* data, std::int32_t size) {
  Content.AssignBlock(data, size);
  RebuildPlainText();
}

void TPar::RebuildPlainText() {
  BuildPlainText(Content, PlainText);
  MarkChanged();
}

namespace {

// The callbacks keep the bare document pointer, so the context must not outlive the document; here
// it serves a single NormalizeContent call.
TNormalizeContext NormalizeContextOf(TDoc* doc) {
  TNormalizeContext context;
  context.FieldKind = [doc](std::int32_t field) { return EditServices().FieldKind(doc, field); };
  context.IsSymbolFont = [](std::int32_t font) { return IsSymbolFont(font); };
  context.IsSymbolField = [doc](std::int32_t field) { return EditServices().IsSymbolField(doc, field); };
  return context;
}

}  // namespace

// Brings the tags of Content into normal form, once until pflNormalForm is cleared. PlainText is
// not rebuilt, so the rewrite must leave the characters and their order as they are.
void TPar::NormalizeTags() {
  if ((flags_ & pflNormalForm) != 0) return;
  // Dropped first because the rewrite moves content offsets; the flags that describe the
  // characters are set again from its result.
  ClearFlagBits(pflIndividualChars | pflWideTextValid | pflWordListValid | pflVertOffset);
  DropCheckpoints();
  const TNormalizeResult result = NormalizeContent(Content, NormalizeContextOf(Doc));
  if (result.IndividualChars) SetFlagBits(pflIndividualChars);
  if (result.VertOffset) SetFlagBits(pflVertOffset);
  noExtents_ = !result.Extents;
  SetFlagBits(pflNormalForm);
}

// Normalises before it tests the flag, since NormalizeTags clears pflWideTextValid when it has
// work to do.
void TPar::BuildWideText() {
  NormalizeTags();
  if ((flags_ & pflWideTextValid) != 0) return;
  WideString& wide = Extras().WideText;
  wide.clear();
  wide.reserve(static_cast<std::size_t>(PlainText.Size()));
  // The font in effect changes with each font tag, so one paragraph may be converted with several
  // code pages.
  std::int32_t font = DefaultCharFormat.Font;
  for (TContentCursor c(Content); !c.AtEnd(); c.Next()) {
    if (c.IsText()) {
      AppendRunAsWide(c.RunData(), c.RunLength(), CodePageOfFont(font), wide);
    } else if (c.IsAttributeTag()) {
      if (c.Code() == cfFont) font = c.Value();
    } else if (c.IsCharacterTag()) {
      const int unit = WideUnitOf(c.Code(), c.Value());
      // The reserved codes have no UTF-16 form; a stand-in keeps one unit per character.
      wide += unit >= 0 ? static_cast<char16_t>(unit) : u'\uFFFD';
    }
  }
  SetFlagBits(pflWideTextValid);
}

// The reference points into the paragraph's own cache and holds until the text changes. The empty
// string answers when the flag is set but no extras exist, as RestoreState can leave it for an
// empty text.
const WideString& TPar::WideText() {
  BuildWideText();
  static const WideString none;
  return extras_ != nullptr ? extras_->WideText : none;
}

// ---- layout

void TPar::FreeLines() {
  while (!lines_.empty()) lines_.pop_back();  // last first
  // Both describe lines that are now gone.
  ClearFlagBits(pflLinesKept);
  keptEditKnown_ = false;
}

// Gives up lines that were kept after an edit for reuse. With pflLinesValid cleared too, the
// paragraph needs a full layout.
void TPar::DropKeptLines() {
  if ((flags_ & pflLinesKept) == 0) return;
  FreeLines();
  ClearFlagBits(pflLinesValid);
}

void TPar::AppendLine(std::unique_ptr<TLine> line) {
  // Null is ignored because the other methods use the entries of lines_ without testing them.
  if (line != nullptr) lines_.push_back(std::move(line));
}

TLine* TPar::Line(std::int32_t index) const {
  if (index < 0 || index >= LineCount()) return nullptr;
  return lines_[static_cast<std::size_t>(index)].get();
}

// Drops what was derived from the old text. Without layOut the paragraph is left marked as neither
// laid out nor in normal form; with it, the tags are normalised and the lines built from the first
// one.
void TPar::Reformat(bool layOut, std::int32_t availableWidth) {
  CountsCache = {};
  FreeLines();
  DropCheckpoints();
  // No text has size -1, so HasNoteMark searches again.
  noteMarkPlainSize_ = -1;
  NoteEndMarkChange();
  if (!layOut) {
    ClearFlagBits(pflLinesValid | pflNormalForm);
    NoteExtentChange();
    return;
  }
  // A paragraph in normal form is laid out again as it stands: its tags have not moved since.
  const bool normal = (flags_ & pflNormalForm) != 0;
  NormalizeTags();
  // Comes after NormalizeTags, which has just found out whether there are extent tags.
  if (!normal) NoteExtentChange();
  FormatLines(0, LineWidthFor(availableWidth));
  SetFlagBits(pflLinesValid);
}

// Subtracts in 64 bits, because a negative right indent widens the line and could overflow: 9000
// twips with an indent of 720 leave 8280, with -720 they give 9720.
std::int32_t TPar::LineWidthFor(std::int32_t availableWidth) const {
  const std::int64_t width = static_cast<std::int64_t>(availableWidth) - Format.RightIndent;
  const auto twips = static_cast<std::int32_t>(std::clamp<std::int64_t>(width, INT32_MIN, INT32_MAX));
  return LayoutServices().TwipsToLineUnits(Doc, twips);
}

// Passes no rejoin test, so the old lines from firstLine on are freed instead of compared.
void TPar::FormatLines(std::int32_t firstLine, std::int32_t lineWidth) { RebuildLinesFrom(firstLine, lineWidth, nullptr); }

// Builds lines again from firstLine on. With a rejoin test the old lines are set aside, and when a
// new line is found to match one of them, that line and those after it are taken back with shifted
// positions. Returns the old lines that were replaced, which the caller then owns. The lines in
// front of firstLine must still be right, because building starts from the position and format
// stored in a line.
TLineList TPar::RebuildLinesFrom(std::int32_t firstLine, std::int32_t lineWidth, const TRejoinTest& rejoin) {
  ILayoutServices& layout = LayoutServices();
  TLayoutState state;
  state.Par = this;
  if (firstLine <= 0 || firstLine >= LineCount()) {
    firstLine = 0;  // no such line: from the beginning
    state.Format = DefaultCharFormat;
  } else {
    const TLine& from = *lines_[static_cast<std::size_t>(firstLine)];
    state.Format = from.StartFormat();
    state.ContentOffset = from.ContentOffset;
    state.CharIndex = from.FirstChar;
  }
  layout.PrepareParagraph(*this, state);
  TLineList old;
  if (rejoin) {
    old.assign(std::make_move_iterator(lines_.begin() + firstLine), std::make_move_iterator(lines_.end()));
    // Cuts off the entries just emptied by the move; LineCount must be firstLine before building
    // starts.
    lines_.resize(static_cast<std::size_t>(firstLine));
  } else {
    while (LineCount() > firstLine) lines_.pop_back();
  }

  // Every paragraph has at least one line, even one without content.
  std::int32_t builtEnd = -1;
  while (state.ContentOffset < Content.Size() || LineCount() == 0) {
    std::unique_ptr<TLine> line = layout.CreateLine(*this, lineWidth, LineCount());
    // The list may then end short or even empty, which is why readers test lines_ before using it.
    if (line == nullptr) break;
    line->ContentOffset = state.ContentOffset;
    line->FirstChar = state.CharIndex;
    line->SetStartFormat(state.Format);
    const std::int32_t before = state.ContentOffset;
    line->Build(state);
    lines_.push_back(std::move(line));
    const std::int32_t at = rejoin ? rejoin(*lines_.back(), old) : -1;
    if (at >= 0 && at < static_cast<std::int32_t>(old.size())) {
      const TLine& built = *lines_.back();
      // After 5 characters typed further up, a new line starting at 105 matches the old one at
      // 100, so that line and its successors move by 5. The content offset has a difference of its
      // own, since tags take bytes but are not characters.
      const std::int32_t chars = built.FirstChar - old[static_cast<std::size_t>(at)]->FirstChar;
      const std::int32_t offset = built.ContentOffset - old[static_cast<std::size_t>(at)]->ContentOffset;
      // The new line served for the comparison only; the old line takes its place.
      lines_.pop_back();
      builtEnd = LineCount();
      for (std::size_t i = static_cast<std::size_t>(at); i < old.size(); ++i) {
        TLine& kept = *old[i];
        kept.FirstChar += chars;
        kept.ContentOffset += offset;
        kept.Index = LineCount();
        lines_.push_back(std::move(old[i]));
      }
      // What remains are the old lines in front of the match, without the entries moved away.
      old.resize(static_cast<std::size_t>(at));
      break;
    }
    if (state.ContentOffset <= before) break;  // a builder that consumes nothing would loop
  }
  if (builtEnd < 0) builtEnd = LineCount();
  lines_.shrink_to_fit();  // the lines stay as they are until the next edit
  // Runs once the list is complete, from the last new line back to firstLine; lines taken back are
  // left out.
  for (std::int32_t i = builtEnd - 1; i >= firstLine; --i) lines_[static_cast<std::size_t>(i)]->Finish();
  return old;
}

std::int32_t TPar::LineOfOffset(std::int32_t offset, std::int32_t lineHint, bool preferPrevious) const {
  if (lines_.empty()) return 0;
  std::int32_t low = 0;
  std::int32_t high = LineCount() - 1;
  std::int32_t mid = 0;
  while (low <= high) {
    mid = low + (high - low) / 2;
    const TLine& line = *lines_[static_cast<std::size_t>(mid)];
    if (offset < line.FirstChar) {
      high = mid - 1;
    } else if (static_cast<std::int64_t>(offset) >= static_cast<std::int64_t>(line.FirstChar) + line.CharCount) {
      low = mid + 1;
    } else {
      if (line.FirstChar == offset && mid > lineHint && mid > 0) {
        const TLine& previous = *lines_[static_cast<std::size_t>(mid - 1)];
        if (preferPrevious || !previous.EndsWithBreak()) return mid - 1;
      }
      return mid;
    }
  }
  return mid;
}

bool TPar::IsLaidOutOnPages() const {
  // Asks the last line alone, so it relies on lines being placed on pages in order.
  return (flags_ & pflLinesValid) != 0 && !lines_.empty() && lines_.back()->IsPlacedOnPage();
}

// ---- content walking

namespace {
// Paragraphs with this much content keep checkpoints, one per this many characters.
constexpr std::int32_t CheckpointMinContent = 8192;
constexpr std::int32_t CheckpointSpacing = 1024;
}  // namespace

// Returns the content offset of the character that lies needed characters after pos, which must
// not point inside a tag. Tags in front of that character are passed too, and their attributes are
// written to format when one is given. For a, b, a font tag and c with needed 2, the font is
// applied and the offset of c is returned. If the content ends first, its size is returned.
std::int32_t TPar::WalkToChar(std::int32_t pos, std::int32_t needed, TCharFormat* format) const {
  const std::uint8_t* p = Content.Data();
  const std::int32_t size = Content.Size();
  while (pos < size) {
    if (p[pos] != TagLead) {
      // A text run: the character is in it unless a tag comes first.
      const std::int32_t limit = std::min(needed + 1, size - pos);
      // Looks no further than the wanted character, so a long run costs no more than the distance
      // asked for.
      const void* zero = std::memchr(p + pos, TagLead, static_cast<std::size_t>(limit));
      if (zero == nullptr) {
        // Without a tag in reach the character is here; if the content was shorter than the limit,
        // the walk ends at its end.
        if (limit == needed + 1) return pos + needed;
        pos += limit;
        needed -= limit;
        continue;
      }
      const auto run = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(zero) - (p + pos));
      pos += run;
      // The run is at most needed long, so this cannot go below 0.
      needed -= run;
      continue;
    }
    if (!IsTagAt(p + pos, size - pos)) return pos;  // damaged from here on: the walk stops
    const std::uint8_t code = p[pos + 1];
    // A character stored as a tag counts as one character; other tags take bytes but do not count.
    if (IsCharacterCode(code)) {
      if (needed == 0) return pos;
      --needed;
    } else if (format != nullptr && IsAttributeCode(code)) {
      (*format)[code] = ReadTagValue(p + pos + 3);
    }
    pos += ContentTagSize;
  }
  return pos;
}

// Adds checkpoints from the given one to the end of the text; with 3000 characters and a start at
// 0 they are 1024 and 2048. The parameter is a copy on purpose: callers may pass an element of the
// vector that grows here, and its format gathers the attributes passed so far.
void TPar::AppendCheckpointsAfter(TOffsetCheckpoint at) const {
  for (std::int32_t c = at.Char + CheckpointSpacing; c < CharCount(); c += CheckpointSpacing) {
    at.Offset = WalkToChar(at.Offset, CheckpointSpacing, &at.Format);
    at.Char = c;
    Extras().Checkpoints.push_back(at);
  }
}

TPar::TExtras& TPar::Extras() const {
  // Created on first use, even from const methods; a paragraph that needs none of these caches
  // carries just the null pointer.
  if (extras_ == nullptr) extras_ = std::make_unique<TExtras>();
  return *extras_;
}

// Gives the last checkpoint at or before the character, building the list when it does not fit the
// current sizes. Short content keeps none and returns nullptr, so the caller walks from the start.
// The pointer holds until the checkpoints change.
const TPar::TOffsetCheckpoint* TPar::CheckpointBefore(std::int32_t charIndex) const {
  if (Content.Size() < CheckpointMinContent) {
    DropCheckpoints();
    return nullptr;
  }
  if (!CheckpointsFor(Content.Size(), PlainText.Size())) {
    std::vector<TOffsetCheckpoint>& list = Extras().Checkpoints;
    list.clear();
    TOffsetCheckpoint at{0, 0, DefaultCharFormat};
    // Steps over the leading tags, so the first checkpoint stands on character 0 itself and
    // already has its format.
    at.Offset = WalkToChar(0, 0, &at.Format);
    list.push_back(at);
    AppendCheckpointsAfter(at);
    CheckpointsAreCurrent();
  }
  const std::vector<TOffsetCheckpoint>& list = extras_->Checkpoints;
  auto it = std::upper_bound(list.begin(), list.end(), charIndex,
                             [](std::int32_t c, const TOffsetCheckpoint& cp) { return c < cp.Char; });
  // For character 1500 with checkpoints at 0, 1024 and 2048 this is 1024, leaving 476 characters
  // to walk.
  return it == list.begin() ? nullptr : &*(it - 1);
}

std::int32_t TPar::ContentOffsetOf(std::int32_t charIndex) const {
  const std::int32_t count = CharCount();
  // An empty paragraph has no character to point at: its content starts at 0.
  if (count <= 0) return 0;
  // An index outside the text means the first or last character.
  const std::int32_t wanted = std::clamp(charIndex, 0, count - 1);
  if (const TOffsetCheckpoint* cp = CheckpointBefore(wanted)) return WalkToChar(cp->Offset, wanted - cp->Char, nullptr);
  return WalkToChar(0, wanted, nullptr);
}

// For edits inside a text run, which move no tags: pflNormalForm stays, and the callers adjust the
// checkpoints themselves. Valid lines are kept though outdated, so that the next layout can reuse
// some; lines that were not valid are freed.
void TPar::MarkTextChanged() {
  CountsCache = {};
  noteMarkPlainSize_ = -1;
  NoteExtentChange();
  ClearFlagBits(pflWideTextValid | pflWordListValid);
  if ((flags_ & pflLinesValid) != 0 && !lines_.empty())
    SetFlagBits(pflLinesKept);
  else
    FreeLines();
}

void TPar::MarkRunEdited(const TKeptEdit& edit) {
  // Has to be read before MarkTextChanged sets the flag. The recorded edit is usable only if it is
  // the sole one since the lines were right; after a second one the lines are still kept, but the
  // edit counts as unknown.
  const bool first = (flags_ & pflLinesKept) == 0;
  MarkTextChanged();
  keptEdit_ = edit;
  keptEditKnown_ = first && (flags_ & pflLinesKept) != 0;
}

// Called when Content and PlainText already hold the new characters, one byte each in both, so
// subtracting count gives the sizes before the insertion.
void TPar::TextInsertedInRun(std::int32_t charIndex, std::int32_t count) {
  const bool keepNoteMark =
      noteMarkPlainSize_ + count == PlainText.Size() &&
      std::memchr(PlainText.Data() + charIndex, pcNoteNumber, static_cast<std::size_t>(count)) == nullptr;
  if (CheckpointsFor(Content.Size() - count, PlainText.Size() - count)) {
    std::vector<TOffsetCheckpoint>& list = extras_->Checkpoints;
    auto byChar = [](const TOffsetCheckpoint& cp, std::int32_t c) { return cp.Char < c; };
    for (auto it = std::lower_bound(list.begin(), list.end(), charIndex, byChar); it != list.end(); ++it) {
      it->Char += count;
      it->Offset += count;
    }
    CheckpointsAreCurrent();
    // The stretch that grew gets a checkpoint of its own once it is twice the spacing long.
    auto next = std::upper_bound(list.begin(), list.end(), charIndex,
                                 [](std::int32_t c, const TOffsetCheckpoint& cp) { return c < cp.Char; });
    const TOffsetCheckpoint& previous = *(next - 1);  // the first checkpoint is character 0
    const std::int32_t gapEnd = next == list.end() ? CharCount() : next->Char;
    if (gapEnd - previous.Char > 2 * CheckpointSpacing) {
      // Starts as a copy so that the walk continues from the format in effect there. With
      // checkpoints at 1024 and 2048, typing 1025 characters between them moves the second to
      // 3073; the gap of 2049 exceeds 2048 and a new one is set at 2048.
      TOffsetCheckpoint added = previous;
      added.Offset = WalkToChar(previous.Offset, CheckpointSpacing, &added.Format);
      added.Char = previous.Char + CheckpointSpacing;
      list.insert(next, added);
    }
  } else {
    DropCheckpoints();
  }
  // The fields are the place, the number deleted and the number inserted. This resets the note
  // mark answer, hence the test made before it.
  MarkRunEdited(TKeptEdit{charIndex, 0, count});
  if (keepNoteMark) noteMarkPlainSize_ = PlainText.Size();
}

// Called after the characters have gone from both texts. A known note mark is not carried over,
// since the deletion may have taken the last one.
void TPar::TextDeletedInRun(std::int32_t charIndex, std::int32_t count) {
  // Without a note mark before, none is left after.
  const bool keepNoteMark = noteMarkPlainSize_ - count == PlainText.Size() && !hasNoteMark_;
  if (CheckpointsFor(Content.Size() + count, PlainText.Size() + count)) {
    // Checkpoints of the deleted characters go, the later ones move back.
    std::vector<TOffsetCheckpoint>& list = extras_->Checkpoints;
    auto byChar = [](const TOffsetCheckpoint& cp, std::int32_t c) { return cp.Char < c; };
    auto from = std::lower_bound(list.begin(), list.end(), charIndex, byChar);
    auto to = std::lower_bound(from, list.end(), charIndex + count, byChar);
    // Deleting 10 characters at 1020 removes the checkpoint at 1024 and moves the one at 2048 to
    // 2038. One standing just behind the deleted text is kept and moves to charIndex.
    for (auto it = to; it != list.end(); ++it) {
      it->Char -= count;
      it->Offset -= count;
    }
    list.erase(from, to);
    CheckpointsAreCurrent();
  } else {
    DropCheckpoints();
  }
  MarkRunEdited(TKeptEdit{charIndex, count, 0});
  if (keepNoteMark) noteMarkPlainSize_ = PlainText.Size();
}

// After two paragraph parts have been joined, normalises just the tags between them instead of the
// whole content. groupStart is the offset of those tags, headFormat the format at the end of the
// head and tailFormat the one the tail's first character must keep. On false, Content is as it was
// passed in and is not marked as normal, so a later NormalizeTags does the full work.
bool TPar::NormalizeJoint(std::int32_t headChars, std::int32_t groupStart, const TCharFormat& headFormat,
                          const TCharFormat& tailFormat, std::int32_t oldContentSize, std::int32_t oldPlainSize) {
  std::vector<TOffsetCheckpoint> kept;
  if (CheckpointsFor(oldContentSize, oldPlainSize)) {
    // Taken out before MarkChanged; those in front of the joint can be used again.
    kept.swap(extras_->Checkpoints);
    kept.erase(std::lower_bound(kept.begin(), kept.end(), headChars,
                                [](const TOffsetCheckpoint& cp, std::int32_t c) { return cp.Char < c; }),
               kept.end());
  }
  MarkChanged();
  // The method works on tags between two characters, so both parts need at least one.
  if (headChars <= 0 || headChars >= CharCount()) return false;

  // The joint's tags up to the first character of the tail; the tail ends in a character.
  TContentCursor c(Content, groupStart);
  for (; !c.AtEnd() && !c.IsCharacter(); c.Next())
    if (!c.IsAttributeTag()) return false;
  if (c.AtEnd()) return false;
  const std::int32_t groupEnd = c.Offset();
  TContentCursor last(Content, Content.Size());
  // Tags behind the last character would need the full normalisation.
  if (!last.Prev() || !last.IsCharacter()) return false;

  if (groupEnd > groupStart) {
    // Normalised on its own between two characters, with the head's format in effect in front
    // of it: the tags before the first character state that format.
    TMemory joint;
    // Writes the head's format as tags in front of the first x, so that the group is normalised
    // against the same format it meets in the paragraph.
    for (int k = 0; k < CharFormatFieldCount; ++k)
      if (headFormat[k] != DefaultCharFormat[k]) AppendTag(joint, static_cast<std::uint8_t>(k), headFormat[k]);
    const std::int32_t prefix = joint.Size();
    // The two x stand for the last character of the head and the first of the tail.
    joint.AppendByte('x');
    joint.AppendBlock(Content.Data() + groupStart, groupEnd - groupStart);
    joint.AppendByte('x');
    const TNormalizeResult result = NormalizeContent(joint, NormalizeContextOf(Doc));
    // The prefix and both x must come out in their places, or the bytes between them could not be
    // cut out again.
    if (result.Malformed || result.VertOffset || joint.Size() < prefix + 2 || joint.Data()[prefix] != 'x' ||
        joint.Data()[joint.Size() - 1] != 'x')
      return false;
    // The tail's tags must meet its first character with the format it had there.
    TCharFormat format = headFormat;
    for (TContentCursor g(joint.Data(), joint.Size() - 1, prefix + 1); !g.AtEnd(); g.Next()) g.ApplyTo(format);
    if (!(format == tailFormat)) return false;
    // Leaves out the closing x, the prefix and the opening x: a joint of 30 bytes with a prefix of
    // 10 gives 30 - 1 - 11 = 18.
    const std::int32_t normalized = joint.Size() - 1 - (prefix + 1);
    Content.DeleteBlock(groupStart, groupEnd - groupStart);
    Content.InsertBlock(joint.Data() + prefix + 1, groupStart, normalized);
  } else if (!(headFormat == tailFormat)) {
    // Without tags at the joint, different formats would need a tag that is not there.
    return false;
  }

  // Set for the whole paragraph although only the joint was examined, so the caller must join only
  // normalised parts that have no extent tags, individual characters or vertical offsets.
  ClearFlagBits(pflIndividualChars | pflWideTextValid | pflWordListValid | pflVertOffset);
  noExtents_ = true;
  SetFlagBits(pflNormalForm);
  // The checkpoints in front of the joint stand as they were; the rest follow from the last.
  if (!kept.empty() && Content.Size() >= CheckpointMinContent) {
    Extras().Checkpoints = std::move(kept);
    AppendCheckpointsAfter(extras_->Checkpoints.back());
    CheckpointsAreCurrent();
  }
  return true;
}

// In a paragraph without characters the tags up to its end count, whereas GetCharFormatAt returns
// the default format there.
void TPar::GetStartCharFormat(TCharFormat& format) const {
  format = DefaultCharFormat;
  for (TContentCursor c(Content); !c.AtEnd() && !c.IsCharacter(); c.Next()) c.ApplyTo(format);
}

void TPar::GetCharFormatAt(std::int32_t charIndex, TCharFormat& format) const {
  format = DefaultCharFormat;
  const std::int32_t count = CharCount();
  if (count <= 0) return;  // no character: nothing stands in front of one
  // The attribute tags in front of the character, from the nearest checkpoint on.
  const std::int32_t wanted = std::clamp(charIndex, 0, count - 1);
  if (const TOffsetCheckpoint* cp = CheckpointBefore(wanted)) {
    // The checkpoint already has the attributes in front of it; the walk adds those between it and
    // the character.
    format = cp->Format;
    WalkToChar(cp->Offset, wanted - cp->Char, &format);
  } else {
    WalkToChar(0, wanted, &format);
  }
}

// Looks at the last element of the content and returns its section handle, or 0 when it is
// something else.
std::int32_t TPar::SectionBreakHandle() const {
  TContentCursor c(Content);
  c.Seek(Content.Size());
  while (c.Prev()) {
    // Extent tags may stand behind the break character and do not hide it.
    if (c.IsExtentTag()) continue;
    if (c.IsTag() && c.Code() == tcSectionBreak) return c.Value();
    return 0;
  }
  return 0;
}

TSection* TPar::GetSectionBreak() const {
  const std::int32_t handle = SectionBreakHandle();
  if (handle == 0 || Doc == nullptr) return nullptr;
  return Doc->ResolveSection(handle);
}

bool TPar::HasNoteMark() const {
  // Remembered until the content changes (or the plain text changes size behind our back).
  if (noteMarkPlainSize_ != PlainText.Size()) {
    // The size serves as the sign that the answer is current, so an edit that leaves the size
    // unchanged must reset it, as MarkTextChanged does.
    hasNoteMark_ = PlainText.Size() > 0 &&
                   std::memchr(PlainText.Data(), pcNoteNumber, static_cast<std::size_t>(PlainText.Size())) != nullptr;
    noteMarkPlainSize_ = PlainText.Size();
  }
  return hasNoteMark_;
}

// Returns ascending indices of wide characters, text in a symbol font and characters within symbol
// fields. It relies on pflIndividualChars, so the tags must have been normalised before; otherwise
// the list may be empty.
std::vector<std::int32_t> TPar::GetIndividualCharIndices() const {
  std::vector<std::int32_t> indices;
  if ((flags_ & pflIndividualChars) == 0) return indices;
  bool symbolFont = IsSymbolFont(DefaultCharFormat.Font);
  std::vector<std::int32_t> openSymbolFields;
  std::int32_t index = 0;
  for (TContentCursor c(Content); !c.AtEnd(); c.Next()) {
    if (c.IsText()) {
      // A font or field change is a tag and ends the run, so one answer holds for the whole run.
      const bool all = symbolFont || !openSymbolFields.empty();
      for (std::int32_t i = 0; i < c.RunLength(); ++i, ++index) {
        if (all) indices.push_back(index);
      }
    } else if (c.IsCharacterTag()) {
      if (c.Code() == tcWideChar || !openSymbolFields.empty()) indices.push_back(index);
      ++index;
    } else if (c.IsAttributeTag()) {
      if (c.Code() == cfFont) symbolFont = IsSymbolFont(c.Value());
    } else if (c.Code() == tcExtentStart) {
      if (EditServices().IsSymbolField(Doc, c.Value())) openSymbolFields.push_back(c.Value());
    } else if (c.Code() == tcExtentEnd) {
      auto found = std::find(openSymbolFields.begin(), openSymbolFields.end(), c.Value());
      // Removed by value, not from the end, so fields that overlap instead of nesting are closed
      // correctly.
      if (found != openSymbolFields.end()) openSymbolFields.erase(found);
    }
  }
  return indices;
}

// offset is the index of c in this paragraph. The format is looked up only for a possible
// apostrophe, which divides words in an elision language, as in l'ami, and belongs to the word
// elsewhere.
bool TPar::IsWordDelimiterAt(std::uint8_t c, std::int32_t offset) const {
  if (IsWordSeparator(c)) return true;
  if (!ILanguageServices::MayBeApostrophe(c)) return false;
  TCharFormat format;
  GetCharFormatAt(offset, format);
  ILanguageServices& language = LanguageServices();
  return language.IsApostropheChar(c, format.Language) && language.IsElisionLanguage(format.Language);
}

// ---- snapshots

void TPar::SaveState(TParSnapshot& snapshot) {
  // The lines are moved, not copied: the paragraph has none until it is laid out or restored.
  snapshot.Lines = std::move(lines_);
  lines_.clear();
  snapshot.Content.Assign(Content);
  snapshot.PlainText.Assign(PlainText);
  snapshot.WideText = extras_ != nullptr ? extras_->WideText : WideString();
  // Saved before the line flags are cleared, so a restored paragraph gets its lines back together
  // with their flags.
  snapshot.Flags = flags_;
  ClearFlagBits(pflLinesValid | pflLinesKept);
}

// Empties the snapshot, so it can be restored once.
void TPar::RestoreState(TParSnapshot& snapshot) {
  CountsCache = {};
  FreeLines();
  lines_ = std::move(snapshot.Lines);
  snapshot.Lines.clear();
  Content.Assign(snapshot.Content);
  PlainText.Assign(snapshot.PlainText);
  if (extras_ != nullptr || !snapshot.WideText.empty()) Extras().WideText = std::move(snapshot.WideText);
  snapshot.WideText.clear();
  snapshot.Content.Clear();
  snapshot.PlainText.Clear();
  // Has to follow FreeLines, which clears flag bits and would otherwise change the restored ones.
  flags_ = snapshot.Flags;
  noExtents_ = false;  // not known for the restored content
  DropCheckpoints();
  noteMarkPlainSize_ = -1;
  // Both need the restored text and flags in place, because they compare or report what the
  // paragraph holds now.
  NoteEndMarkChange();
  NoteExtentChange();
  // The word list is not part of the snapshot: it is rebuilt for the restored text.
  ClearFlagBits(pflWordListValid);
}

// ---- spelling marks

const TSpellMark& TPar::SpellMark(std::int32_t index) const {
  QV_ASSERT(index >= 0 && index < SpellMarkCount());
  return extras_->SpellMarks[static_cast<std::size_t>(index)];
}

// A new spellcheck generation makes earlier marks and the checked span worthless; they are dropped
// here when next touched, not in all paragraphs at once. From and to both 0 mean that nothing is
// checked.
void TPar::ResetSpellMarksIfStale() {
  const std::int32_t generation = LanguageServices().SpellcheckGeneration();
  if (SpellStamp == generation) return;
  SpellStamp = generation;
  CheckedFrom = 0;
  CheckedTo = 0;
  if (extras_ != nullptr) {
    extras_->SpellMarks.clear();
    extras_->SpellMarks.shrink_to_fit();
  }
  HasMisspellings = 0;
  HasUnknownLanguage = 0;
}

// Keeps a single span. After 0 to 50, adding 50 to 80 gives 0 to 80, while 90 to 120 is ignored,
// because the gap would wrongly count as checked.
void TPar::ExtendCheckedSpan(std::int32_t from, std::int32_t to) {
  ResetSpellMarksIfStale();
  if (CheckedFrom == 0 && CheckedTo == 0) {
    CheckedFrom = from;
    CheckedTo = to;
  } else if (from <= CheckedTo && to >= CheckedFrom) {
    CheckedFrom = std::min(CheckedFrom, from);
    CheckedTo = std::max(CheckedTo, to);
  }
}

void TPar::AddSpellMark(std::int32_t start, std::int32_t end, std::int32_t color) {
  ResetSpellMarksIfStale();
  // Kept in the order of their starts, so that a paragraph of many marks finds a mark it
  // already has without walking them all.
  std::vector<TSpellMark>& marks = Extras().SpellMarks;
  auto at = std::lower_bound(marks.begin(), marks.end(), start,
                             [](const TSpellMark& mark, std::int32_t s) { return mark.Start < s; });
  // The same start with another end is a different mark and is added.
  for (auto it = at; it != marks.end() && it->Start == start; ++it)
    if (it->End == end) return;
  marks.insert(at, TSpellMark{start, end, color});
  if (color == SpellColorNoChecker) {
    HasUnknownLanguage = 1;
  } else {
    HasMisspellings = 1;
  }
}

// Cannot reset stale marks itself, being const, so another generation simply means not checked.
bool TPar::IsSpellChecked(std::int32_t from, std::int32_t to) const {
  if (SpellStamp != LanguageServices().SpellcheckGeneration()) return false;
  if (CheckedFrom == 0 && CheckedTo == 0) return false;  // nothing checked yet
  return from >= CheckedFrom && to <= CheckedTo;
}

// ---- lists and notes

bool TPar::IsNumbered() const {
  if (Format.List == 0 || Format.List == NotSet) return false;
  TListLevelInfo info;
  return EditServices().GetListLevel(Doc, Format.List, Format.ListLevel, info) && info.Numbered;
}

// Builds the number as plain text with a space in place of the label's follower: a label of 1. and
// a tab loses the tab and becomes 1. and a space. A paragraph of at most one character gets no
// added space.
void TPar::GetListNumberText(WideString& text) const {
  text.clear();
  if (Format.List == 0 || Format.List == NotSet) return;
  TListLevelInfo info;
  if (!EditServices().GetListLevel(Doc, Format.List, Format.ListLevel, info) || !info.Numbered) return;
  if (ListLabel != nullptr) {
    text = ListLabel->WideText();
    if ((info.Follower == lfTab || info.Follower == lfSpace) && !text.empty()) text.pop_back();
  }
  if (CharCount() > 1 && info.Follower != lfNone) text += u' ';
}

// Numbers the automatic notes from firstLine to the end of the paragraph, or from its start when
// there is no such line. Both counters are passed on: two footnotes with nextFootnote 3 get 3 and
// 4 and leave 5. Returns whether a number changed.
bool TPar::UpdateNoteNumbers(std::int32_t firstLine, std::int32_t& nextFootnote, std::int32_t& nextEndnote) {
  const TLine* line = Line(firstLine);
  TContentCursor c(Content, line != nullptr ? std::clamp(line->ContentOffset, 0, Content.Size()) : 0);
  // Back over the non-character tags in front of the line: a note reference starting right
  // before its first character belongs to it.
  for (;;) {
    // Steps back on a copy, so c stays behind the character that ends the search.
    TContentCursor back = c;
    if (!back.Prev() || !back.IsTag() || back.IsCharacterTag()) break;
    c = back;
  }
  IEditServices& edit = EditServices();
  TSection* section = nullptr;
  bool sectionKnown = false;
  bool changed = false;
  for (; !c.AtEnd(); c.Next()) {
    if (!c.IsTag() || c.Code() != tcExtentStart) continue;
    const std::int32_t field = c.Value();
    bool endnote = false;
    if (edit.FieldKind(Doc, field) != fkNoteReference || !edit.IsAutoNumberedNote(Doc, field, endnote)) continue;
    // The section is looked up at the first note found, so a paragraph without notes does not pay
    // for it.
    if (!sectionKnown) {
      section = Doc != nullptr ? Doc->SectionOf(Index()) : nullptr;
      sectionKnown = true;
    }
    std::int32_t& counter = endnote ? nextEndnote : nextFootnote;
    if (edit.SetNoteNumber(Doc, field, section, counter)) changed = true;
    // Counts even when the number was already right, since the next note depends on it.
    ++counter;
  }
  return changed;
}

// Copies the number text of a note reference to the number marks in this paragraph. A note that is
// not numbered automatically is left alone.
bool TPar::UpdateNoteNumberMarks(std::int32_t noteReference) {
  IEditServices& edit = EditServices();
  bool endnote = false;
  if (!edit.IsAutoNumberedNote(Doc, noteReference, endnote)) return false;
  AnsiString text;
  edit.GetNoteNumberText(Doc, noteReference, text);
  bool changed = false;
  for (TContentCursor c(Content); !c.AtEnd(); c.Next()) {
    if (!c.IsTag() || c.Code() != tcExtentStart) continue;
    const std::int32_t field = c.Value();
    if (edit.FieldKind(Doc, field) != fkNoteNumberMark) continue;
    AnsiString current;
    edit.GetNoteNumberText(Doc, field, current);
    // Equal texts are not written again, so the result says whether anything really changed.
    if (current != text) {
      edit.SetNoteNumberText(Doc, field, text);
      changed = true;
    }
  }
  return changed;
}
