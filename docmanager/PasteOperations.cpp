#include "docmanager/PasteOperations.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_set>

#include "docfiles/DocSave.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/LayoutServices.h"
#include "document/EditingSeams.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/HyperlinkOps.h"
#include "document/ListOperations.h"
#include "document/Operation.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/MessageBox.h"
#include "foundation/Url.h"
#include "foundation/Options.h"
#include "platform/Sound.h"

using platform::TClipFormat;

const char* const NoteEndMarkPasteText =
    "Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
    "footnote/endnote.";

namespace {

// Flag bit 8 of the drag operations: a duplicated copy loses its fields (the text stays).
constexpr std::uint16_t ieRemoveFields = 0x100;

bool ReplaceSelOn() { return Options() == nullptr || Options()->Edit.ReplaceSel; }
bool WiseCutPasteOn() { return Options() == nullptr || Options()->Edit.WiseCutPaste; }

bool IsTextFormat(TClipFormat f) { return f == platform::CF_TEXT || f == platform::CF_UNICODETEXT; }

bool SamePos(const TDocPosition& a, const TDocPosition& b) { return a.Par == b.Par && a.Offset == b.Offset; }
bool Before(const TDocPosition& a, const TDocPosition& b) {
  return a.Par < b.Par || (a.Par == b.Par && a.Offset < b.Offset);
}

TDocPosition Pos(std::int32_t par, std::int32_t offset) {
  TDocPosition p;
  p.Par = par;
  p.Offset = offset;
  return p;
}

// Finishing a paste: the operation ends; an empty one (or one of a document that keeps no
// history) is dropped, any other takes the selection from before the paste and is committed.
bool FinishPaste(TDoc& doc, TRecordedOperation& recorded, const TCompoundFragment& remembered) {
  std::unique_ptr<TOperation> operation = recorded.Close();
  if (operation == nullptr || operation->IsEmpty() || doc.Flag(dsHidden)) return false;
  doc.ApplyPostActions();
  operation->SelectionBefore = remembered;
  doc.CommitOperation(std::move(operation));
  return true;
}

// The text of the range saved as RTF and loaded into a hidden scratch document (false on any
// failure); paragraphs: the whole paragraphs of the stream.
bool RoundTrip(TDoc& doc, const TDocRange& range, TDoc& scratch, std::int32_t& paragraphs) {
  std::string rtf;
  if (!SaveRangeToMemory(doc, range, dfRtf, 0, rtf) || !LoadScratchDocument(scratch, rtf, dfRtf, paragraphs))
    return false;
  // The copy's bookmarks would repeat names the document has: they go.
  RemoveFieldMarks(scratch, [&doc](const TField& field) {
    return field.Kind == fkBookmark && doc.BookmarkExists(field.Instruction, nullptr);
  });
  return true;
}

bool IsPlainField(const TField& field) { return field.Kind == fkField; }

// The stream of a clip document holding every range of the selection, each from a paragraph
// of its own; with startsParagraph the text begins a new paragraph.
bool ClipStream(TDoc& doc, TDoc& target, bool startsParagraph, TMemory& stream, std::int32_t& breaks,
                bool removeFields = false) {
  TClippyBank clip(doc);
  if (!clip.AppendSelection(doc)) return false;
  TDoc& bank = clip.Doc();
  if (removeFields) RemoveFieldMarks(bank, IsPlainField);
  if (startsParagraph) {
    TMemory crlf;
    crlf.AppendBlock("\r\n", 2);
    bank.InsertText(crlf, Pos(0, 0), 0);
  }
  // An empty last paragraph goes; every other paragraph is taken whole.
  const std::int32_t last = bank.StoryCounts[stMain] - 1;
  if (last > 0 && bank.Par(last)->CharCount() <= 1) {
    bank.ErasePars(last, 1);
    bank.StoryCounts[stMain] -= 1;
  }
  breaks = bank.StoryCounts[stMain];
  target.BuildStreamFromDocument(bank, breaks, stream);
  return true;
}

// The character of a line nearest the column (x at 100 % zoom); offset 0 without lines.
std::int32_t NearestOffset(const TPar& par, std::int32_t lineIndex, std::int32_t column) {
  const TLine* line = par.Line(lineIndex);
  if (line == nullptr) return 0;
  std::int32_t best = 0;
  std::int64_t bestDistance = INT64_MAX;
  for (std::int32_t k = 0; k <= line->CharCount; ++k) {
    const std::int64_t distance = std::llabs(static_cast<std::int64_t>(line->GetCharX(k)) - column);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = k;
    }
  }
  return std::clamp(line->FirstChar + best, 0, std::max(0, par.CharCount() - 1));
}

// One row of a column block: where it goes in the document.
struct TBlockRow {
  std::int32_t Row = 0;  // paragraph of the block document
  TDocPosition At;
  bool NewParagraph = false;  // added at the end of the main text
};

// The row's content as text (plain) or as a stream built from a second scratch document.
bool RowContent(TDoc& block, std::int32_t row, bool plain, TDoc& doc, TMemory& out) {
  const TPar* par = block.Par(row);
  if (par == nullptr || par->CharCount() <= 1) return true;  // only its mark: nothing to insert
  const TDocRange range{Pos(row, 0), Pos(row, par->CharCount() - 1)};
  std::string saved;
  if (!SaveRangeToMemory(block, range, plain ? dfPlainText : dfRtf, plain ? sfUtf16 : 0, saved)) return false;
  if (plain) {
    out.AppendBlock(saved.data(), static_cast<std::int32_t>(saved.size()));
    return true;
  }
  TDoc scratch(true);
  std::int32_t paragraphs = 0;
  if (!LoadScratchDocument(scratch, saved, dfRtf, paragraphs)) return false;
  doc.BuildStreamFromDocument(scratch, 0, out);
  return true;
}

// TDoc.InsertBlockRows for the whole block: each row at the character of its line nearest the
// caret's column, the lines of the caret's paragraph from the caret's line on and then of the
// following paragraphs of the story; rows left over get new paragraphs at the end of the main
// text (outside the main text they are dropped). False when a row could not be inserted (the
// rows before it stay).
bool InsertBlockRows(TDoc& doc, TDoc& block, bool plain, std::uint16_t flags) {
  const TDocPosition caret = doc.Caret;
  TPar* caretPar = doc.Par(caret.Par);
  if (caretPar == nullptr) return false;
  const std::int32_t caretLine = caretPar->LineOfOffset(caret.Offset, caret.Line, false);
  std::int32_t column = 0;
  if (const TLine* line = caretPar->Line(caretLine)) column = line->GetCharX(caret.Offset - line->FirstChar);
  const int story = doc.StoryOf(caret.Par);
  const std::int32_t storyEnd = doc.StoryEnd(story);
  const std::int32_t rowCount = block.StoryCounts[stMain];

  std::vector<TBlockRow> rows;
  rows.reserve(static_cast<std::size_t>(rowCount));
  std::int32_t par = caret.Par, line = caretLine;
  for (std::int32_t row = 0; row < rowCount; ++row) {
    TBlockRow target;
    target.Row = row;
    while (par <= storyEnd && line >= std::max(1, doc.Par(par)->LineCount())) {
      ++par;
      line = 0;
    }
    if (par <= storyEnd) {
      const TPar& p = *doc.Par(par);
      target.At = Pos(par, row == 0 ? caret.Offset : NearestOffset(p, line, column));
      ++line;
    } else if (story == stMain) {
      target.NewParagraph = true;
    } else {
      break;  // no line left outside the main text
    }
    rows.push_back(target);
  }

  // Rows for new paragraphs first (each a CR typed at the end of the main text), then the
  // others from the last to the first, so that no insert moves a place still to come.
  for (const TBlockRow& target : rows) {
    if (!target.NewParagraph) continue;
    const std::int32_t last = doc.StoryEnd(stMain);
    const TDocPosition end = Pos(last, doc.Par(last)->CharCount() - 1);
    TMemory cr;
    cr.AppendBlock("\r", 1);
    doc.InsertText(cr, end, 0);
    TMemory content;
    if (!RowContent(block, target.Row, plain, doc, content)) return false;
    if (content.Size() == 0) continue;
    const std::int32_t now = doc.StoryEnd(stMain);
    const TDocPosition at = Pos(now, 0);
    TFlagScope text(doc, dsPasting, true);
    if (plain)
      doc.InsertText(content, at, static_cast<std::uint16_t>(flags | ieUtf16));
    else
      doc.InsertStream(content, at, 0, stMain, flags);
  }
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (it->NewParagraph) continue;
    TMemory content;
    if (!RowContent(block, it->Row, plain, doc, content)) return false;
    if (content.Size() == 0) continue;
    TFlagScope text(doc, dsPasting, true);
    if (plain)
      doc.InsertText(content, it->At, static_cast<std::uint16_t>(flags | ieUtf16));
    else
      doc.InsertStream(content, it->At, 0, static_cast<std::uint8_t>(story), flags);
  }
  return true;
}

}  // namespace

std::vector<std::string> IPasteSeams::OpenSeams() const {
  return {"drop files", "mark relocation", "paste special dialog"};
}

void IPasteSeams::InsertHyperlink(TDoc& doc, const AnsiString& url) {
  TFlagScope pasting(doc, dsPasting, true);
  // A web or mail address becomes a link to itself; anything else stays plain text.
  if (LooksLikeUrl(url) && IsAcceptableLinkTarget(url)) {
    ::InsertHyperlink(doc, BuildHyperlinkInstruction(url, AnsiString(), AnsiString()), url);
    return;
  }
  TMemory text;
  text.AppendBlock(url.data(), static_cast<std::int32_t>(url.size()));
  doc.ReplaceSelectionWithText(text, 0);
}

bool ClipboardHasPasteData() {
  TClipboardManager& manager = ClipboardManager();
  TClipboardOpen open(manager, 0);
  if (!open) return false;
  const TClipContentKind kind = manager.GetContentKind();
  if (kind == cckFiles) return PasteSeams().CanDropFiles();
  return kind != cckNone;
}

void PasteClipboard(TDoc& doc, bool asPlainText, TClipFormat format, bool selectPasted) {
  TClipboardManager& manager = ClipboardManager();
  if (doc.HasSingleRangeSelection() && ReplaceSelOn() && doc.SelectionIncludesNoteEndMark()) {
    ShowInformation(NoteEndMarkPasteText);
    return;
  }
  TClipboardOpen open(manager, 10000);
  if (!open) return;

  const bool textOffered = manager.HasFormat(platform::CF_TEXT) || manager.HasFormat(platform::CF_UNICODETEXT);
  bool plain = false;
  if (manager.DropData() != nullptr)
    plain = IsTextFormat(format);
  else
    plain = (asPlainText && textOffered) || IsTextFormat(format) ||
            (format == 0 && manager.GetContentKind() == cckText);

  const TCompoundFragment remembered = doc.Selection;
  if (!manager.CanPaste()) return;
  if (manager.GetContentKind() == cckFiles) {
    // The file list goes to the document dispatcher; nothing else can insert it.
    std::vector<std::string> uris;
    if (const std::string* list = manager.GetData(platform::CF_HDROP)) uris = platform::UriListEntries(*list);
    if (PasteSeams().DropFiles(doc, uris)) platform::PlaySoundEvent(sePaste);
    return;
  }
  const bool multi = remembered.Count() > 1 && ReplaceSelOn() && !manager.HasFormat(manager.ColumnBlockFormat());

  if (manager.HasFormat(manager.ColumnBlockFormat()) && doc.EditedHeaderFooter == nullptr) {
    // The column paste: the block read into a scratch document, one row a paragraph.
    TDoc block(true);
    block.InitAsNewDocument();
    block.DefaultLanguage = doc.DefaultLanguage;
    block.SetFlag(dsBlockPasteScratch, true);
    TMemory buffer;
    TClipReadResult result;
    if (!manager.ReadClipboard(block, buffer, plain, format, result)) return;
    if (plain || IsTextFormat(result.Format)) {
      // CR alone separates rows.
      TMemory rows;
      const bool wide = result.Format == platform::CF_UNICODETEXT;
      const std::int32_t unit = wide ? 2 : 1;
      for (std::int32_t i = 0; i + unit <= buffer.Size(); i += unit) {
        const std::uint8_t* c = buffer.Data() + i;
        if (c[0] == '\n' && (!wide || c[1] == 0)) continue;
        rows.AppendBlock(c, unit);
      }
      TFlagScope text(block, dsPasting, true);
      block.InsertText(rows, Pos(0, 0), wide ? ieUtf16 : 0);
    } else {
      block.InsertStream(buffer, Pos(0, 0), result.ParagraphCount, stMain, 0);
    }
    // A last paragraph holding only its mark is no row.
    std::int32_t rowCount = block.StoryCounts[stMain];
    if (rowCount > 1 && block.Par(rowCount - 1)->CharCount() <= 1) {
      block.ErasePars(rowCount - 1, 1);
      block.StoryCounts[stMain] -= 1;
    }
    const TDocPosition caret = doc.Caret;
    doc.ClearSelection(0);
    doc.PlaceCaret(caret, 4);
    bool committed = false;
    {
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      TFlagScope noDisplay(doc, dsDisplayEnabled, false);
      TFlagScope pasting(doc, dsNoOvertype, true);
      TDocChangeScope change(doc);
      TRecordedOperation recorded(doc, unPaste);
      // A failed row keeps the rows pasted before it as one step.
      InsertBlockRows(doc, block, plain, 0);
      committed = FinishPaste(doc, recorded, remembered);
    }
    if (committed) platform::PlaySoundEvent(sePaste);
    return;
  }

  std::vector<TDocRange> ranges;
  if (multi) {
    for (std::int32_t i = remembered.Count() - 1; i >= 0; --i) ranges.push_back(*remembered.GetRange(i));
    doc.ClearSelection(0);
  } else {
    ranges.push_back(remembered.Count() > 0 ? remembered.First() : TDocRange{doc.Caret, doc.Caret});
  }

  bool committed = false;
  {
    TDocChangeScope change(doc);
    TRecordedOperation recorded(doc, unPaste);
    // Text is read once for all ranges; a stream owns the objects it brings, so it is read
    // again for each range.
    TMemory text;
    TClipReadResult textResult;
    bool haveText = false;
    for (const TDocRange& range : ranges) {
      TMemory buffer;
      TClipReadResult result;
      if (haveText) {
        buffer.AppendMemory(text);
        result = textResult;
      } else {
        // A failed read inserts nothing more; what earlier ranges got stays as one step.
        if (!manager.ReadClipboard(doc, buffer, plain, format, result)) break;
        if (multi && (plain || IsTextFormat(result.Format))) {
          text.AppendMemory(buffer);
          textResult = result;
          haveText = true;
        }
      }
      TFlagScope pasting(doc, dsNoOvertype, true);
      if (multi) {
        doc.DeleteRanges(nullptr, range.Start, range.End, 0);
        doc.SetSelection(range.Start.Par, range.Start.Offset, range.Start.Par, range.Start.Offset, 2);
        doc.PlaceCaret(range.Start, 4);
      }
      if (result.Format == manager.FileGroupFormat()) {
        const std::string url(reinterpret_cast<const char*>(buffer.Data()), static_cast<std::size_t>(buffer.Size()));
        PasteSeams().InsertHyperlink(doc, url);
        continue;
      }
      doc.UpdateTypingFormat(doc.Caret, true);
      std::uint16_t flags = 0;
      if (WiseCutPasteOn() && !multi && !manager.HasFormat(manager.NonWholeWordsFormat()) &&
          !TClipboardManager::IsPictureFormat(result.Format))
        flags |= ieSmartSpacing;
      if (selectPasted) flags |= ieSelectInserted;
      if (result.Format == platform::CF_UNICODETEXT) flags |= ieUtf16;
      if (buffer.Size() == 0) continue;
      if (plain || IsTextFormat(result.Format)) {
        TFlagScope text(doc, dsPasting, true);
        doc.ReplaceSelectionWithText(buffer, flags);
      } else {
        doc.ReplaceSelectionWithStream(buffer, result.ParagraphCount, flags);
      }
      MergeInsertedLists(doc);
    }
    committed = FinishPaste(doc, recorded, remembered);
  }
  if (committed) platform::PlaySoundEvent(sePaste);
}

// ---------------------------------------------------------------------------------------------
// Drag move and duplicate

void MoveText(TDoc& doc, const TCompoundFragment* dragged, TDocPosition start, TDocPosition end,
              TDocPosition target, std::uint16_t flags) {
  const std::uint8_t story = static_cast<std::uint8_t>(doc.StoryOf(target.Par));
  if (dragged != nullptr && dragged->Count() > 1) {
    TMemory stream;
    std::int32_t breaks = 0;
    const TCompoundFragment copy = *dragged;
    const TCompoundFragment saved = doc.Selection;
    doc.Selection = copy;
    const bool ok = ClipStream(doc, doc, target.Offset > 0, stream, breaks);
    doc.Selection = saved;
    if (!ok) return;
    // Deleted from the last range on; the target follows each deletion.
    for (std::int32_t i = copy.Count() - 1; i >= 0; --i) {
      const TDocRange r = *copy.GetRange(i);
      if (IsRangeEmpty(r)) continue;
      if (!Before(target, r.End)) {
        if (target.Par == r.End.Par)
          target = Pos(r.Start.Par, r.Start.Offset + target.Offset - r.End.Offset);
        else
          target.Par -= r.End.Par - r.Start.Par;
      } else if (Before(r.Start, target)) {
        target = r.Start;
      }
      doc.DeleteRanges(nullptr, r.Start, r.End, ieLastMarkMayGo);
    }
    TPar* par = doc.Par(target.Par);
    if (par == nullptr) return;
    target.Offset = std::min(target.Offset, std::max(0, par->CharCount() - 1));
    doc.UpdateTypingFormat(target, true);
    doc.InsertStream(stream, target, breaks, story,
                     static_cast<std::uint16_t>(flags | (WiseCutPasteOn() ? ieSmartSpacing : 0)));
    MergeInsertedLists(doc);
    return;
  }

  // One range.
  const std::int32_t storyOfEnd = doc.StoryOf(end.Par);
  TPar* endPar = doc.Par(end.Par);
  if (endPar == nullptr || doc.Par(start.Par) == nullptr || doc.Par(target.Par) == nullptr) return;
  if (end.Offset >= endPar->CharCount()) {
    if (end.Par == doc.StoryEnd(storyOfEnd)) {
      end.Offset = endPar->CharCount() - 1;
      if (SamePos(start, end)) return;
    } else {
      end = Pos(end.Par + 1, 0);
      if (SamePos(end, target)) return;
    }
  }
  if (!TMoveTextOperation::CanMove(doc, start, end, target)) return;
  auto operation = std::make_unique<TMoveTextOperation>(doc, start, end, target);
  IEditingSeams& seams = EditingSeams();
  {
    // The fields inside the moved text go with it.
    TFlagScope withText(doc, dsMarksGoWithText, true);
    TFlagScope spanning(doc, dsKeepSpanningField, true);
    seams.BeginMarkRelocation(doc, start, end);
  }
  seams.BeginMarkRelocation(doc, target, target);
  if (!operation->Apply()) return;
  const TDocPosition newStart = Pos(operation->SourceStartPar, operation->SourceStartOffset);
  TDocPosition newEnd = Pos(operation->SourceEndPar, operation->SourceEndOffset);
  const TDocPosition oldPlace = Pos(operation->TargetPar, operation->TargetOffset);
  doc.AddSubOperation(std::move(operation));
  seams.EndMarkRelocation(doc, newEnd);
  seams.EndMarkRelocation(doc, oldPlace);

  TDocPosition selStart = newStart;
  if ((flags & ieSmartSpacing) != 0) {
    // The three seams from the last in the document to the first.
    const bool forward = Before(oldPlace, newStart);
    const TDocPosition order[3] = {forward ? newEnd : oldPlace, forward ? newStart : newEnd,
                                   forward ? oldPlace : newStart};
    for (const TDocPosition& seam : order) {
      const TSmartSpacingResult r = seams.ApplySmartSpacing(doc, seam);
      const std::int32_t shift = (r.SpaceAdded ? 1 : 0) - r.RemovedBefore;
      // Positions behind the seam in its paragraph move with it.
      if (SamePos(seam, newEnd) || (seam.Par == newEnd.Par && Before(seam, newEnd))) newEnd.Offset += shift;
      if (seam.Par == selStart.Par && Before(seam, selStart)) selStart.Offset += shift;
    }
  }
  if ((flags & ieSelectInserted) != 0) {
    doc.PendingPostActions.Selection.SetSingleRange(selStart.Par, selStart.Offset, newEnd.Par, newEnd.Offset);
    doc.PendingPostActions.Caret = newEnd;
  } else {
    doc.PendingPostActions.Selection.Clear();
    doc.PendingPostActions.Caret = (flags & ieSmartSpacing) != 0 ? newEnd : newStart;
  }
  doc.RequestReformatFrom(std::min(std::min(newStart.Par, oldPlace.Par), start.Par));
  // The moved paragraphs join the equal lists around their new place.
  NoteListsOfParagraphs(doc, selStart.Par, newEnd.Par);
  const TDocRange moved{selStart, newEnd};
  MergeInsertedLists(doc, &moved);
  doc.MergePostActions();
}

void DuplicateText(TDoc& doc, const TCompoundFragment* dragged, TDocPosition start, TDocPosition end,
                   TDocPosition target, std::uint16_t flags) {
  // The text goes into the story of the target, where it is inserted.
  const std::uint8_t story = static_cast<std::uint8_t>(doc.StoryOf(target.Par));
  TMemory stream;
  std::int32_t breaks = 0;
  if (dragged != nullptr && dragged->Count() > 1) {
    const TCompoundFragment saved = doc.Selection;
    doc.Selection = *dragged;
    const bool ok = ClipStream(doc, doc, target.Offset > 0, stream, breaks, (flags & ieRemoveFields) != 0);
    doc.Selection = saved;
    if (!ok) return;
    flags = static_cast<std::uint16_t>(flags | (WiseCutPasteOn() ? ieSmartSpacing : 0));
  } else {
    TDoc scratch(true);
    TDocRange range{start, end};
    if (!RoundTrip(doc, range, scratch, breaks)) return;
    if ((flags & ieRemoveFields) != 0) RemoveFieldMarks(scratch, IsPlainField);
    doc.BuildStreamFromDocument(scratch, breaks, stream);
  }
  if (stream.Size() == 0) return;
  doc.UpdateTypingFormat(target, true);
  doc.InsertStream(stream, target, breaks, story, static_cast<std::uint16_t>(flags & ~ieRemoveFields));
  MergeInsertedLists(doc);
}

void RegisterPasteBodies(bool on) {
  if (!on) {
    RegisterOperationBody(ocDragMove, nullptr);
    RegisterOperationBody(ocDuplicate, nullptr);
    return;
  }
  RegisterOperationBody(ocDragMove, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TDragMoveParams&>(*p);
    MoveText(doc, params.Dragged, params.Start, params.End, params.Drop, params.Flags);
  });
  RegisterOperationBody(ocDuplicate, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TDuplicateParams&>(*p);
    DuplicateText(doc, params.Dragged, params.Start, params.End, params.Drop, params.Flags);
  });
}
