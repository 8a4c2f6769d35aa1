#include "document/SubOperation.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "document/Fields.h"
#include "document/OperationBodies.h"
#include "document/PostActions.h"
#include "foundation/Content.h"

// ---------------------------------------------------------------------------------------------
// Insertion streams

void WriteParFormatRecord(std::uint8_t* dest, const TParFormat& format) {
  for (int i = 0; i < ParFormatFieldCount; ++i) WriteTagValue(dest + 4 * i, format[i]);
}

TParFormat ReadParFormatRecord(const std::uint8_t* source) {
  TParFormat format;
  for (int i = 0; i < ParFormatFieldCount; ++i) format[i] = ReadTagValue(source + 4 * i);
  return format;
}

void AppendStreamBreak(TMemory& stream, const TParFormat* format) {
  stream.AppendByte(StreamParBreak);
  if (format == nullptr) return;
  std::uint8_t record[StreamParFormatItemSize];
  record[0] = StreamParFormat;
  WriteParFormatRecord(record + 1, *format);
  stream.AppendBlock(record, StreamParFormatItemSize);
}

std::vector<TStreamPart> SplitInsertionStream(const TMemory& stream) {
  static_assert(ParFormatRecordSize == 4 * ParFormatFieldCount);
  std::vector<TStreamPart> parts(1);
  const std::uint8_t* p = stream.Data();
  const std::int32_t size = stream.Size();
  std::int32_t i = 0;
  while (i < size) {
    const std::uint8_t b = p[i];
    if (b == TagLead) {
      if (!IsTagAt(p + i, size - i)) break;
      i += ContentTagSize;
    } else if (b == StreamParBreak) {
      TStreamPart& ended = parts.back();
      ended.End = i;
      ++i;
      if (i < size && p[i] == StreamParFormat) {
        if (size - i < StreamParFormatItemSize) break;
        ended.HasFormat = true;
        ended.Format = ReadParFormatRecord(p + i + 1);
        i += StreamParFormatItemSize;
      }
      TStreamPart next;
      next.Begin = next.End = i;
      parts.push_back(next);
      continue;
    } else if (b == StreamParFormat) {
      break;  // a format record only follows a break
    } else {
      ++i;
    }
    parts.back().End = i;
  }
  return parts;
}

void ResetParagraphSpellState(TPar& par) {
  par.SpellStamp = 0;
  par.CheckedFrom = 0;
  par.CheckedTo = 0;
}

// Content offset of character n; the end of the content for n at or past the last character.
std::int32_t CharOffset(const TPar& par, std::int32_t n) {
  if (n >= par.CharCount()) return par.Content.Size();
  return par.ContentOffsetOf(std::max(n, 0));
}

std::int32_t JustAfterChar(const TPar& par, std::int32_t n) {
  const std::int32_t offset = CharOffset(par, n);
  if (offset >= par.Content.Size()) return offset;
  return offset + (par.Content[offset] == TagLead ? ContentTagSize : 1);
}

bool ExtentTagAt(const TMemory& content, std::int32_t offset) {
  if (offset < 0 || offset + ContentTagSize > content.Size()) return false;
  const std::uint8_t* p = content.Data() + offset;
  return IsTagAt(p, content.Size() - offset) && IsExtentCode(p[1]);
}

namespace {

// Past the extent tags that stand at offset; count receives how many.
std::int32_t SkipExtents(const TMemory& content, std::int32_t offset, std::int32_t& count) {
  count = 0;
  while (ExtentTagAt(content, offset)) {
    offset += ContentTagSize;
    ++count;
  }
  return offset;
}

// Past the extent tags that stand at offset, up to the start tag of a field (kind 0) that has
// a result: text put at a field's start goes in front of the field, not into its result (which
// an update would replace), and a cut that ends there leaves the field whole. An empty field,
// its end tag in the same run, is passed like any other mark. count receives how many were
// passed.
std::int32_t SkipExtentsToField(const TDoc& doc, const TMemory& content, std::int32_t offset, std::int32_t& count) {
  count = 0;
  while (ExtentTagAt(content, offset)) {
    const std::uint8_t* tag = content.Data() + offset;
    if (tag[1] == tcExtentStart) {
      const std::int32_t handle = ReadTagValue(tag + 3);
      const TField* field = doc.FieldHandles.Resolve(handle);
      bool empty = false;
      for (std::int32_t o = offset + ContentTagSize; !empty && ExtentTagAt(content, o); o += ContentTagSize)
        empty = content[o + 1] == tcExtentEnd && ReadTagValue(content.Data() + o + 3) == handle;
      if (field != nullptr && field->Kind == fkField && !empty) break;
    }
    offset += ContentTagSize;
    ++count;
  }
  return offset;
}

void AppendFormatDifferences(TMemory& out, const TCharFormat& values, const TCharFormat& other) {
  for (int k = 0; k < CharFormatFieldCount; ++k)
    if (values[k] != other[k]) AppendTag(out, static_cast<std::uint8_t>(k), values[k]);
}

void InsertFormatDifferences(TMemory& content, std::int32_t offset, const TCharFormat& values,
                             const TCharFormat& other) {
  TMemory tags;
  AppendFormatDifferences(tags, values, other);
  if (tags.Size() > 0) content.InsertBlock(tags.Data(), offset, tags.Size());
}

// Removes up to count extent tags that stand consecutively at offset of the stream.
void RemoveLeadingExtents(TMemory& stream, std::int32_t offset, std::int32_t count) {
  for (std::int32_t i = 0; i < count && ExtentTagAt(stream, offset); ++i) stream.DeleteBlock(offset, ContentTagSize);
}

// At offset: the first keep extent tags stay, the others go (all when keep is NotSet). The cut
// offset after them moves back with each removal before it.
void TrimExtentsAt(TMemory& content, std::int32_t offset, std::int32_t keep, std::int32_t& cut) {
  std::int32_t kept = 0;
  // Only the marks in front of the cut: a field start that a cut stopped before stays.
  while (offset < cut && ExtentTagAt(content, offset)) {
    if (keep != NotSet && kept < keep) {
      ++kept;
      offset += ContentTagSize;
      continue;
    }
    content.DeleteBlock(offset, ContentTagSize);
    if (offset < cut) cut -= ContentTagSize;
  }
}

// Text bytes can stand at content offset `at`, right after character `before`, without
// touching the normal form or the flags it finds: what follows is a character (or the end),
// and the character before or the one after is a text byte whose format and field the text
// shares.
bool TextFitsBetween(const TPar& par, std::int32_t before, std::int32_t at) {
  const TMemory& content = par.Content;
  const bool textBefore = content[CharOffset(par, before)] != TagLead;
  if (at >= content.Size()) return textBefore;
  if (content[at] != TagLead) return true;
  return textBefore && IsTagAt(content.Data() + at, content.Size() - at) && IsCharacterCode(content[at + 1]);
}

bool BelongsToList(const TPar& par) { return par.Format.List != 0; }

bool PlainHasBreak(const TPar& par) { return ContainsBreak(par.PlainText.Data(), par.PlainText.Size()); }

void MarkOutlineChange(TDoc& doc, const TPar& par) {
  if (par.Format.OutlineLevel != 9) doc.SetFlag(dsDocMapStale, true);
}

// The lines an edit inside a text run kept are for this reformat alone: whatever the reformat
// services did not take over (the plain ones lay nothing out) goes.
void ReformatOne(TDoc& doc, std::int32_t parIndex, std::int32_t line) {
  ReformatServices().ReformatParagraph(doc, parIndex, line);
  if (TPar* par = doc.Par(parIndex)) par->DropKeptLines();
}

// Frees a picture or object of the document (the document's picture list owns it).
void DeleteDocPicture(TDoc& doc, std::int32_t handle) {
  TDocObject* object = doc.ObjectHandles.Resolve(handle);
  if (object == nullptr) return;
  for (auto it = doc.Pictures.begin(); it != doc.Pictures.end(); ++it) {
    if (it->get() == object) {
      doc.ObjectHandles.Unregister(handle);
      doc.Pictures.erase(it);
      return;
    }
  }
}

// Calls fn(code, value) for every tag of the stream.
template <typename Fn>
void ForEachStreamTag(const TMemory& stream, Fn fn) {
  for (const TStreamPart& part : SplitInsertionStream(stream)) {
    for (TContentCursor c(stream.Data() + part.Begin, part.End - part.Begin); !c.AtEnd(); c.Next())
      if (c.IsTag()) fn(c.Code(), c.Value());
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TInsDelOperation

TInsDelOperation::TInsDelOperation(TDoc& doc, std::uint8_t contentPresent)
    : TSubOperation(doc), ContentPresent(contentPresent), EdgeFormatStart(DefaultCharFormat),
      EdgeFormatEnd(DefaultCharFormat) {}

TInsDelOperation::~TInsDelOperation() {
  TDoc& doc = *Doc;
  if (OwnsObjects != 0 && Stream.Size() > 0 && !doc.Flag(dsKeepOwnedObjects)) {
    ForEachStreamTag(Stream, [&](std::uint8_t code, std::int32_t value) {
      if (code == tcPicture || code == tcObject) DeleteDocPicture(doc, value);
    });
  }
  // What is still held belongs to this sub-operation alone; a field that the link history
  // still names stays alive with the document.
  for (auto& section : heldSections_) doc.SectionHandles.UnregisterObject(section.get());
  for (auto& field : heldFields_) {
    if (std::find(doc.LinkHistory.begin(), doc.LinkHistory.end(), field.get()) != doc.LinkHistory.end()) {
      doc.RetainedFields.push_back(std::move(field));
    } else {
      doc.FieldHandles.UnregisterObject(field.get());
    }
  }
}

void TInsDelOperation::GetContentEnd(std::int32_t& par, std::int32_t& offset) const {
  if (ContentPresent == 1) {
    par = EndPar;
    offset = EndOffset;
  } else {
    par = StartPar;
    offset = StartOffset;
  }
}

void TInsDelOperation::HoldSection(std::unique_ptr<TSection> section) {
  if (section != nullptr) heldSections_.push_back(std::move(section));
}

void TInsDelOperation::HoldField(TOwnedPtr<TField> field) {
  if (field != nullptr) heldFields_.push_back(std::move(field));
}

void TInsDelOperation::HandHeldObjectsTo(TInsDelOperation& other) {
  for (auto& s : heldSections_) other.heldSections_.push_back(std::move(s));
  for (auto& f : heldFields_) other.heldFields_.push_back(std::move(f));
  heldSections_.clear();
  heldFields_.clear();
}

void TInsDelOperation::RegisterStreamObjects(const TMemory& stream, bool inserting) {
  if (OwnsObjects == 0) return;
  TDoc& doc = *Doc;
  ForEachStreamTag(stream, [&](std::uint8_t code, std::int32_t value) {
    if (code == tcSectionBreak) {
      TSection* section = doc.ResolveSection(value);
      if (section == nullptr) return;
      if (inserting) {
        auto held = std::find_if(heldSections_.begin(), heldSections_.end(),
                                 [&](const auto& s) { return s.get() == section; });
        if (held == heldSections_.end()) return;
        doc.InsertSection(0, std::move(*held));
        heldSections_.erase(held);
        doc.UpdatePixelMetrics();
      } else {
        for (std::int32_t i = 0; i < doc.SectionCount(); ++i) {
          if (doc.Sections[static_cast<std::size_t>(i)].get() == section) {
            heldSections_.push_back(doc.RemoveSection(i));
            break;
          }
        }
      }
    } else if (code == tcExtentStart) {
      TField* field = doc.FieldHandles.Resolve(value);
      if (field == nullptr) return;
      if (inserting) {
        auto held = std::find_if(heldFields_.begin(), heldFields_.end(),
                                 [&](const auto& f) { return f.get() == field; });
        if (held == heldFields_.end()) return;
        doc.Fields.push_back(std::move(*held));
        heldFields_.erase(held);
      } else {
        auto in = std::find_if(doc.Fields.begin(), doc.Fields.end(), [&](const auto& f) { return f.get() == field; });
        if (in == doc.Fields.end()) return;
        heldFields_.push_back(std::move(*in));
        doc.Fields.erase(in);
      }
    }
  });
}

void TInsDelOperation::SaveRangeEdgeFormats(const TPar& first, std::int32_t startOffset, const TPar& last,
                                            std::int32_t endOffset) {
  first.GetCharFormatAt(startOffset, EdgeFormatStart);
  if (endOffset >= last.CharCount()) {
    last.GetCharFormatAt(last.CharCount() - 1, EdgeFormatEnd);
  } else {
    last.GetCharFormatAt(endOffset, EdgeFormatEnd);
  }
  Doc->EdgeFormatStart = EdgeFormatStart;
  Doc->EdgeFormatEnd = EdgeFormatEnd;
}

void TInsDelOperation::Undo() {
  TDoc& doc = *Doc;
  if (ContentPresent == 1) {
    if (BreakCount > 0)
      DeleteAcrossParagraphs();
    else
      DeleteInParagraph();
  } else {
    if (BreakCount > 0)
      InsertAcrossParagraphs();
    else
      InsertInParagraph();
  }
  ContentPresent = ContentPresent == 1 ? 0 : 1;
  OperationServices().RestartBackgroundSpellcheck(doc);
}

void TInsDelOperation::InsertInParagraph() {
  TDoc& doc = *Doc;
  TPar* par = doc.Par(StartPar);
  QV_ASSERT(par != nullptr);
  if (par == nullptr) return;
  RegisterStreamObjects(Stream, true);
  par->NormalizeTags();
  ResetParagraphSpellState(*par);
  const std::int32_t line = par->LineOfOffset(StartOffset, LastLineHint, false);

  std::int32_t kept = 0;
  std::int32_t at;
  if (StartOffset > 0) {
    at = SkipExtentsToField(doc, par->Content, JustAfterChar(*par, StartOffset - 1), kept);
  } else {
    at = SkipExtentsToField(doc, par->Content, 0, kept);
    if (!ExtentTagAt(par->Content, at)) at = CharOffset(*par, 0);
  }
  KeptMarks = kept;

  // The stream has no paragraph break here; a damaged tail is not taken in.
  const std::vector<TStreamPart> parts = SplitInsertionStream(Stream);
  QV_ASSERT(parts.size() == 1);
  const std::int32_t length = parts.front().End - parts.front().Begin;
  const std::uint8_t* bytes = Stream.Data() + parts.front().Begin;
  // Text put between two characters with no attribute or extent tag beside it, one of them
  // a text byte, keeps the paragraph in normal form.
  const bool inRun = (par->Flags() & pflNormalForm) != 0 && StartOffset > 0 && kept == 0 && length > 0 &&
                     std::memchr(bytes, TagLead, static_cast<std::size_t>(length)) == nullptr &&
                     TextFitsBetween(*par, StartOffset - 1, at);
  TMemory plain;
  BuildPlainText(bytes, length, plain);
  par->Content.InsertBlock(bytes, at, length);
  const std::int32_t offsetInPlain = std::clamp(StartOffset, 0, par->PlainText.Size());
  par->PlainText.InsertBlock(plain.Data(), offsetInPlain, plain.Size());
  if (inRun)
    par->TextInsertedInRun(offsetInPlain, plain.Size());
  else
    par->MarkChanged();

  EndPar = StartPar;
  EndOffset = StartOffset + plain.Size();
  CharCount = plain.Size();
  ReformatOne(doc, StartPar, line);
  Stream.Clear();
  if (BelongsToList(*par) && PlainHasBreak(*par)) OperationServices().UpdateListNumbersFrom(doc, StartPar);
  MarkOutlineChange(doc, *par);
}

void TInsDelOperation::DeleteInParagraph() {
  TDoc& doc = *Doc;
  TPar* par = doc.Par(StartPar);
  QV_ASSERT(par != nullptr);
  if (par == nullptr) return;
  par->NormalizeTags();
  const bool listNumbers = BelongsToList(*par) && PlainHasBreak(*par);
  const bool noteMark = par->HasNoteMark();
  ResetParagraphSpellState(*par);
  const std::int32_t start = std::clamp(StartOffset, 0, par->CharCount());
  const std::int32_t end = std::clamp(EndOffset, start, par->CharCount());
  SaveRangeEdgeFormats(*par, start, *par, end);
  const std::int32_t line = par->LineOfOffset(start, LastLineHint, false);

  Stream.Clear();
  bool hadBreak = false;
  // Text bytes taken out from between two characters with no attribute or extent tag in the
  // way, one of them a text byte, keep the paragraph in normal form.
  bool inRun = false;
  if ((par->Flags() & pflNormalForm) != 0 && start > 0 && end > start && end < par->CharCount()) {
    const std::int32_t from = CharOffset(*par, start);
    const std::int32_t to = CharOffset(*par, end);
    inRun = to - from == end - start && JustAfterChar(*par, start - 1) == from &&
            std::memchr(par->Content.Data() + from, TagLead, static_cast<std::size_t>(to - from)) == nullptr &&
            TextFitsBetween(*par, start - 1, to);
  }
  if (end > start) {
    std::int32_t cutStart = CharOffset(*par, start);
    std::int32_t ignored = 0;
    const std::int32_t cutEnd = SkipExtentsToField(doc, par->Content, JustAfterChar(*par, end - 1), ignored);
    const std::int32_t copyEnd = ExtentTagAt(par->Content, cutEnd) ? cutEnd : CharOffset(*par, end);
    std::int32_t copyStart = 0;
    if (start > 0)
      copyStart = JustAfterChar(*par, start - 1);
    else
      AppendFormatDifferences(Stream, EdgeFormatStart, EdgeFormatEnd);
    const std::int32_t blockStart = Stream.Size();
    Stream.AppendBlock(par->Content.Data() + copyStart, copyEnd - copyStart);
    if (KeptMarks != NotSet) RemoveLeadingExtents(Stream, blockStart, KeptMarks);

    par->Content.DeleteBlock(cutStart, cutEnd - cutStart);
    TrimExtentsAt(par->Content, copyStart, KeptMarks, cutStart);
    InsertFormatDifferences(par->Content, cutStart, EdgeFormatEnd, EdgeFormatStart);

    for (std::int32_t i = start; i < end; ++i) {
      const std::uint8_t c = par->PlainText[i];
      if (c == pcColumnBreak || c == pcPageBreak) hadBreak = true;
    }
    par->PlainText.DeleteBlock(start, end - start);
  }
  CharCount = end - start;
  if (noteMark || hadBreak) {
    // Asked while the paragraph still counts as laid out, so that the request names its page.
    doc.RequestReformatFrom(StartPar);
    par->MarkChanged();
  } else {
    if (inRun)
      par->TextDeletedInRun(start, end - start);
    else
      par->MarkChanged();
    ReformatOne(doc, StartPar, line);
  }
  if (listNumbers) OperationServices().UpdateListNumbersFrom(doc, StartPar);
  MarkOutlineChange(doc, *par);
  RegisterStreamObjects(Stream, false);
}

void TInsDelOperation::ApplyZoomModeAgain() {
  TDoc& doc = *Doc;
  TFlagScope display(doc, dsDisplayEnabled, false);
  TFlagScope noRedraw(doc, dsNoZoomRedraw, true);
  TFlagScope noUpdates(doc, dsNoWindowUpdates, true);
  ReformatServices().SetZoomMode(doc, doc.ZoomMode);
}

void TInsDelOperation::InsertAcrossParagraphs() {
  TDoc& doc = *Doc;
  const std::int32_t sectionsBefore = doc.SectionCount();
  RegisterStreamObjects(Stream, true);
  const std::vector<TStreamPart> parts = SplitInsertionStream(Stream);
  // The breaks in the stream decide how many paragraphs come in.
  QV_ASSERT(static_cast<std::int32_t>(parts.size()) == BreakCount + 1);
  BreakCount = static_cast<std::int32_t>(parts.size()) - 1;
  auto partBytes = [&](const TStreamPart& part) { return Stream.Data() + part.Begin; };
  auto partLength = [](const TStreamPart& part) { return part.End - part.Begin; };
  auto story = static_cast<std::size_t>(std::clamp<int>(Story, 0, StoryCount - 1));
  // New paragraphs of parts [from, to): a part without a format of its own takes the one of the
  // paragraph before it (Previous for the first).
  auto newPars = [&](std::int32_t from, std::int32_t to, TParFormat previous) {
    std::vector<std::unique_ptr<TPar>> fresh;
    for (std::int32_t i = from; i < to; ++i) {
      const TStreamPart& part = parts[static_cast<std::size_t>(i)];
      auto par = std::make_unique<TPar>(&doc);
      par->Format = part.HasFormat ? part.Format : previous;
      previous = par->Format;
      par->SetContent(partBytes(part), partLength(part));
      fresh.push_back(std::move(par));
    }
    return fresh;
  };

  if (StartPar >= doc.ParCount()) {
    StartPar = doc.ParCount();
    doc.RequestReformatFrom(StartPar - 1);
    std::vector<std::unique_ptr<TPar>> fresh =
        newPars(0, BreakCount, doc.ParCount() > 0 ? doc.Par(doc.ParCount() - 1)->Format : DefaultParFormat);
    doc.InsertParsAt(doc.ParCount(), std::move(fresh));
    EndPar = doc.ParCount();
    EndOffset = 0;
    CharCount = 0;
  } else {
    doc.RequestReformatFrom(StartPar);
    TPar* first = doc.Par(StartPar);
    first->NormalizeTags();
    first->MarkChanged();
    ResetParagraphSpellState(*first);
    EndPar = StartPar + BreakCount;
    const TParFormat firstFormat = first->Format;

    // Split point.
    std::int32_t kept = 0;
    std::int32_t keepUpTo = 0;
    std::int32_t tailFrom = 0;
    const std::int32_t from = StartOffset > 0 ? JustAfterChar(*first, StartOffset - 1) : 0;
    std::int32_t at = SkipExtents(first->Content, from, kept);
    if (joinMarks_ >= 0 && kept > joinMarks_) {
      kept = joinMarks_;
      at = from + kept * ContentTagSize;
    }
    joinMarks_ = -1;
    keepUpTo = tailFrom = at;
    // At offset 0 the attribute tags in front of the first character stand in both halves.
    TMemory leadingAttributes;
    if (StartOffset == 0) {
      const std::int32_t firstChar = CharOffset(*first, 0);
      for (TContentCursor c(first->Content.Data(), firstChar, at); !c.AtEnd(); c.Next())
        if (c.IsAttributeTag()) leadingAttributes.AppendBlock(c.Data() + c.Offset(), ContentTagSize);
    }
    KeptMarks = kept;
    // The text after the split starts a paragraph of its own: it takes the format in effect
    // there along (what the last part sets is undone by it).
    TCharFormat atSplit = DefaultCharFormat;
    for (TContentCursor c(first->Content.Data(), tailFrom); !c.AtEnd(); c.Next()) c.ApplyTo(atSplit);
    TMemory tail;
    AppendFormatDifferences(tail, atSplit, DefaultCharFormat);
    tail.AppendBlock(first->Content.Data() + tailFrom, first->Content.Size() - tailFrom);
    first->Content.SetSize(keepUpTo);
    first->Content.AppendMemory(leadingAttributes);

    // First part joins the start paragraph.
    const TStreamPart& head = parts.front();
    first->Content.AppendBlock(partBytes(head), partLength(head));
    if (head.HasFormat) first->Format = head.Format;
    first->RebuildPlainText();
    CharCount = 0;

    std::vector<std::unique_ptr<TPar>> fresh = newPars(1, BreakCount, first->Format);
    // The last paragraph: the last part, then the text that followed the insertion point.
    const TStreamPart& last = parts.back();
    auto lastPar = std::make_unique<TPar>(&doc);
    lastPar->Format = firstFormat;
    lastPar->Content.AppendBlock(partBytes(last), partLength(last));
    lastPar->Content.AppendMemory(tail);
    TMemory lastPlain;
    BuildPlainText(partBytes(last), partLength(last), lastPlain);
    lastPar->RebuildPlainText();
    fresh.push_back(std::move(lastPar));
    doc.InsertParsAt(StartPar + 1, std::move(fresh));

    if (!doc.Flag(dsUndoRedoRunning) && lastPlain.Size() == 0) {
      doc.SelCharFormat = doc.TypingFormat;
      doc.SetFlag(dsCaretFormatPending, true);
      doc.SetFlag(dsKeepSelCharFormat, true);
    }
    EndOffset = lastPlain.Size();
  }

  Stream.Clear();
  doc.StoryCounts[story] += BreakCount;
  doc.SetFlag(dsSectionIndexStale, true);
  doc.RenumberPars(StartPar);

  if (Story == stMain) {
    bool again = doc.SectionCount() != sectionsBefore;
    if (!again) {
      if (TSection* section = doc.SectionOf(StartPar)) {
        const std::int32_t firstPar = doc.PendingPostActions.ReformatFromPar;
        again = section->LastPar < EndPar && section->LastPar < doc.StoryEnd(stMain) &&
                (firstPar == NotSet || firstPar > section->FirstPar);
      }
    }
    if (again) {
      if (TSection* section = doc.SectionOf(StartPar)) doc.RequestReformatFrom(section->FirstPar);
      doc.PendingPostActions.ReformatAll = 1;
      doc.MergePostActions();
      ApplyZoomModeAgain();
    }
  }

  if (!doc.Lists.empty()) {
    const std::int32_t top = std::min(EndPar, doc.ParCount() - 1);
    for (std::int32_t p = top; p >= StartPar; --p) {
      if (BelongsToList(*doc.Par(p))) {
        OperationServices().UpdateListNumbersFrom(doc, StartPar);
        break;
      }
    }
  }
  doc.SetFlag(dsDocMapStale, true);
}

void TInsDelOperation::DeleteAcrossParagraphs() {
  TDoc& doc = *Doc;
  const std::int32_t sectionsBefore = doc.SectionCount();
  auto story = static_cast<std::size_t>(std::clamp<int>(Story, 0, StoryCount - 1));
  EndPar = std::min(EndPar, doc.ParCount());
  BreakCount = EndPar - StartPar;
  QV_ASSERT(BreakCount > 0 && StartPar >= 0);
  if (BreakCount <= 0 || StartPar < 0) return;

  bool fullReformat = false;
  if (Story == stMain) {
    if (TSection* section = doc.SectionOf(StartPar)) {
      if (section->LastPar < StartPar + BreakCount && section->LastPar < doc.StoryEnd(stMain)) {
        doc.RequestReformatFrom(section->FirstPar);
        fullReformat = true;
      }
    }
  }
  if (fullReformat) {
    doc.PendingPostActions.ReformatAll = 1;
    doc.MergePostActions();
  } else {
    doc.RequestReformatFrom(StartPar);
  }
  bool listNumbers = false;
  if (!doc.Lists.empty()) {
    for (std::int32_t p = std::min(EndPar, doc.ParCount() - 1); p >= StartPar && !listNumbers; --p)
      listNumbers = BelongsToList(*doc.Par(p));
  }

  Stream.Clear();
  TParFormat tracked;
  for (int i = 0; i < ParFormatFieldCount; ++i) tracked[i] = NotSet;
  auto appendWhole = [&](TPar& par) {
    Stream.AppendMemory(par.Content);
    const bool differs = !SameParFormat(par.Format, tracked);
    AppendStreamBreak(Stream, differs ? &par.Format : nullptr);
    if (differs) tracked = par.Format;
  };

  if (EndPar == doc.ParCount()) {
    for (std::int32_t p = StartPar; p < EndPar; ++p) appendWhole(*doc.Par(p));
    doc.ErasePars(StartPar, doc.ParCount() - StartPar);
    CharCount = 0;
  } else {
    TPar* first = doc.Par(StartPar);
    TPar* last = doc.Par(EndPar);
    first->NormalizeTags();
    last->NormalizeTags();
    const std::int32_t start = std::clamp(StartOffset, 0, first->CharCount());
    const std::int32_t end = std::clamp(EndOffset, 0, last->CharCount());
    SaveRangeEdgeFormats(*first, start, *last, end);
    CharCount = first->CharCount() - start;
    // Two paragraphs of text and attribute tags joined end to start: only the tags at the
    // joint need normalising.
    const bool plainJoin = end == 0 && start > 0 && first->IsPlainNormalForm() && last->IsPlainNormalForm();
    TCharFormat headFormat;
    if (plainJoin) first->GetCharFormatAt(start - 1, headFormat);
    const std::int32_t firstContentSize = first->Content.Size();
    const std::int32_t firstPlainSize = first->PlainText.Size();

    std::int32_t copyStart = 0;
    std::int32_t cut = CharOffset(*first, start);
    if (start > 0)
      copyStart = JustAfterChar(*first, start - 1);
    else
      AppendFormatDifferences(Stream, EdgeFormatStart, EdgeFormatEnd);
    const std::int32_t blockStart = Stream.Size();
    Stream.AppendBlock(first->Content.Data() + copyStart, first->Content.Size() - copyStart);
    if (KeptMarks != NotSet) RemoveLeadingExtents(Stream, blockStart, KeptMarks);
    first->Content.SetSize(cut);
    TrimExtentsAt(first->Content, copyStart, KeptMarks, cut);
    // The marks the start paragraph keeps at the join; marks of the last paragraph may come to
    // stand beside them, and the split on undo must leave those with the last paragraph.
    SkipExtents(first->Content, copyStart, joinMarks_);

    AppendStreamBreak(Stream, &first->Format);
    tracked = first->Format;
    for (std::int32_t p = StartPar + 1; p < EndPar; ++p) appendWhole(*doc.Par(p));

    TMemory diffs;
    AppendFormatDifferences(diffs, EdgeFormatEnd, EdgeFormatStart);
    first->Content.AppendMemory(diffs);

    // The head of the last paragraph. At offset 0 nothing of it is taken: the extent marks in
    // front of its first character belong to the text that stays.
    if (end > 0) {
      Stream.AppendBlock(last->Content.Data(), CharOffset(*last, end));
      std::int32_t ignored = 0;
      const std::int32_t drop = SkipExtents(last->Content, JustAfterChar(*last, end - 1), ignored);
      last->Content.DeleteBlock(0, drop);
    }
    first->Content.AppendMemory(last->Content);
    first->PlainText.SetSize(start);
    first->PlainText.AppendBlock(last->PlainText.Data() + end, last->PlainText.Size() - end);
    first->Format = last->Format;

    doc.ErasePars(StartPar + 1, BreakCount);
    if (plainJoin)
      first->NormalizeJoint(start, copyStart, headFormat, EdgeFormatEnd, firstContentSize, firstPlainSize);
    else
      first->MarkChanged();
    ResetParagraphSpellState(*first);
  }

  doc.StoryCounts[story] -= BreakCount;
  doc.SetFlag(dsSectionIndexStale, true);
  if (listNumbers) OperationServices().UpdateListNumbersFrom(doc, StartPar);
  doc.RenumberPars(std::min(StartPar, std::max(doc.ParCount() - 1, 0)));
  RegisterStreamObjects(Stream, false);
  if (doc.SectionCount() != sectionsBefore) ApplyZoomModeAgain();
  doc.SetFlag(dsDocMapStale, true);
}

// ---------------------------------------------------------------------------------------------
// TFastReplaceTextOperation

TFastReplaceTextOperation::TFastReplaceTextOperation(TDoc& doc, std::int32_t par, std::int32_t offset,
                                                     AnsiString text)
    : TSubOperation(doc), Par(par), Offset(offset), Text(std::move(text)) {}

namespace {

// Walks the length characters of the paragraph from offset on and calls fn(content offset, j)
// for the j-th of them; attribute and extent tags between them are stepped over. False (and
// no call after the first character that fails) when a character of the span is not a text
// byte: a tab, an end mark or any other character tag.
template <typename Fn>
bool ForEachSpanTextByte(const TPar& par, std::int32_t offset, std::int32_t length, Fn fn) {
  if (length == 0) return true;
  TContentCursor c(par.Content, par.ContentOffsetOf(offset));
  for (std::int32_t j = 0; j < length;) {
    c.SkipNonCharacterTags();
    if (c.AtEnd() || !c.IsText()) return false;
    const std::int32_t take = std::min(length - j, c.RunLength());
    for (std::int32_t i = 0; i < take; ++i) fn(c.Offset() + i, j + i);
    j += take;
    c.SkipText(take);
  }
  return true;
}

}  // namespace

bool TFastReplaceTextOperation::CanReplace(const TDoc& doc, std::int32_t parIndex, std::int32_t offset,
                                           std::int32_t length) {
  const TPar* par = doc.Par(parIndex);
  if (par == nullptr || offset < 0 || length < 0 || offset > par->CharCount() - length) return false;
  return ForEachSpanTextByte(*par, offset, length, [](std::int32_t, std::int32_t) {});
}

bool TFastReplaceTextOperation::Apply() {
  const auto n = static_cast<std::int32_t>(Text.size());
  if (Text.find('\0') != AnsiString::npos || !CanReplace(*Doc, Par, Offset, n)) {
    QV_ASSERT(!"fast replacement outside its conditions");
    return false;
  }
  TPar* par = Doc->Par(Par);
  ForEachSpanTextByte(*par, Offset, n, [&](std::int32_t at, std::int32_t j) {
    const auto fresh = static_cast<std::uint8_t>(Text[static_cast<std::size_t>(j)]);
    Text[static_cast<std::size_t>(j)] = static_cast<char>(par->PlainText[Offset + j]);
    par->Content[at] = fresh;
    par->PlainText[Offset + j] = fresh;
  });
  par->MarkChanged();
  ReformatOne(*Doc, Par, NotSet);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TMoveTextOperation

bool TMoveTextOperation::CanMove(const TDoc& doc, const TDocPosition& s, const TDocPosition& e,
                                 const TDocPosition& t) {
  auto valid = [&](const TDocPosition& p) {
    const TPar* par = doc.Par(p.Par);
    return par != nullptr && p.Offset >= 0 && p.Offset <= par->CharCount();
  };
  if (!valid(s) || !valid(e) || !valid(t)) return false;
  if (!PositionBefore(s, e)) return false;
  // A target inside the block has no place to go once the block is taken out; one directly
  // behind it would put the block back where it was (and its reverse would lie inside it).
  return PositionBefore(t, s) || PositionBefore(e, t);
}

bool TMoveTextOperation::Apply() {
  TDoc& doc = *Doc;
  TDocPosition s, e, t;
  MakePosition(SourceStartPar, SourceStartOffset, s);
  MakePosition(SourceEndPar, SourceEndOffset, e);
  MakePosition(TargetPar, TargetOffset, t);
  if (!CanMove(doc, s, e, t)) {
    QV_ASSERT(!"text move with its target inside or behind the block");
    return false;
  }
  const std::int32_t k = e.Par - s.Par;

  // The reverse move, computed before anything moves.
  TDocPosition ns, ne, nt;
  if (PositionBefore(t, s)) {
    ns = t;
    MakePosition(t.Par + k, k == 0 ? t.Offset + e.Offset - s.Offset : e.Offset, ne);
    std::int32_t offset;
    if (k == 0)
      offset = s.Par == t.Par ? e.Offset : s.Offset;
    else
      offset = s.Par == t.Par ? s.Offset + e.Offset - t.Offset : s.Offset;
    MakePosition(e.Par, offset, nt);
  } else {
    MakePosition(t.Par - k, e.Par == t.Par ? t.Offset + s.Offset - e.Offset : t.Offset, ns);
    MakePosition(t.Par, k == 0 ? ns.Offset + e.Offset - s.Offset : e.Offset, ne);
    nt = s;
    if (e.Par == t.Par) t.Offset += s.Offset - e.Offset;
    t.Par -= k;
  }

  TInsDelOperation removal(doc, 1);
  removal.Story = static_cast<std::uint8_t>(doc.StoryOf(s.Par));
  removal.StartPar = s.Par;
  removal.StartOffset = s.Offset;
  removal.EndPar = e.Par;
  removal.EndOffset = e.Offset;
  removal.BreakCount = k;
  removal.KeptMarks = KeptMarks;
  removal.Redo();

  // The block carries its own format in and gives the text after the target its format back.
  TCharFormat atTarget;
  {
    TPar* target = doc.Par(t.Par);
    if (t.Offset > 0)
      target->GetCharFormatAt(t.Offset - 1, atTarget);
    else
      target->GetCharFormatAt(0, atTarget);
  }
  TInsDelOperation insertion(doc, 0);
  for (int f = 0; f < CharFormatFieldCount; ++f) AppendTag(insertion.Stream, static_cast<std::uint8_t>(f), removal.EdgeFormatStart[f]);
  insertion.Stream.AppendMemory(removal.Stream);
  removal.Stream.Clear();
  for (int f = 0; f < CharFormatFieldCount; ++f) AppendTag(insertion.Stream, static_cast<std::uint8_t>(f), atTarget[f]);
  removal.HandHeldObjectsTo(insertion);
  insertion.Story = static_cast<std::uint8_t>(doc.StoryOf(t.Par));
  insertion.StartPar = t.Par;
  insertion.StartOffset = t.Offset;
  insertion.BreakCount = k;
  // The target is where the last run's deletion joined two paragraphs: the marks that came to
  // stand beside the ones the start paragraph kept go back with the text after the split.
  insertion.SetJoinMarks(joinMarks_);
  insertion.Redo();
  KeptMarks = insertion.KeptMarks;
  joinMarks_ = removal.JoinMarks();

  SourceStartPar = ns.Par;
  SourceStartOffset = ns.Offset;
  SourceEndPar = ne.Par;
  SourceEndOffset = ne.Offset;
  TargetPar = nt.Par;
  TargetOffset = nt.Offset;
  return true;
}
