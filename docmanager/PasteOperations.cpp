#include "docmanager/PasteOperations.h"

#include <memory>

#include "docfiles/DocSave.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/EditingSeams.h"
#include "document/Operation.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "platform/Sound.h"

using platform::TClipFormat;

const char* const NoteEndMarkPasteText =
    "Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
    "footnote/endnote.";

namespace {

// Flag 40: text is inserted as pasted text, not typed.
constexpr int dsPastingText = 40;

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
  TMemory block;
  TDocSavingOptions save;
  save.ToMemory = 1;
  save.Target = &block;
  save.Range = range;
  save.Format = dfRtf;
  if (doc.SaveToFile(save) != srSaved) return false;
  TDocOpeningOptions load;
  load.Source = dsMemory;
  load.Format = dfRtf;
  load.Buffer = block.Data();
  load.Size = block.Size();
  load.NoFormatQuestion = true;
  load.NoCopyQuestion = true;
  if (!scratch.Load(load)) return false;
  paragraphs = load.ParagraphCount;
  const std::int32_t last = scratch.StoryEnd(stMain);
  TPar* par = last >= 0 ? scratch.Par(last) : nullptr;
  if (par != nullptr && (par->CharCount() == 0 || par->PlainText.Data()[par->CharCount() - 1] != pcParEnd)) {
    AppendTag(par->Content, tcSpecialChar, pcParEnd);
    par->RebuildPlainText();
  }
  return true;
}

// The stream of a clip document holding every range of the selection, each from a paragraph
// of its own; with startsParagraph the text begins a new paragraph.
bool ClipStream(TDoc& doc, TDoc& target, bool startsParagraph, TMemory& stream, std::int32_t& breaks) {
  TClippyBank clip(doc);
  {
    // Smart spacing stays out of the collecting.
    if (!clip.AppendSelection(doc)) return false;
  }
  TDoc& bank = clip.Doc();
  if (startsParagraph) {
    TMemory crlf;
    crlf.AppendBlock("\r\n", 2);
    bank.InsertText(crlf, Pos(0, 0), 0);
  }
  breaks = bank.StoryCounts[stMain] - 1;
  target.BuildStreamFromDocument(bank, breaks, stream);
  return true;
}

}  // namespace

std::vector<std::string> IPasteSeams::OpenSeams() const {
  return {"drop files", "insert hyperlink", "merge inserted lists", "mark relocation", "paste special dialog"};
}

void IPasteSeams::InsertHyperlink(TDoc& doc, const AnsiString& url) {
  TMemory text;
  text.AppendBlock(url.data(), static_cast<std::int32_t>(url.size()));
  TFlagScope pasting(doc, dsPastingText, true);
  doc.ReplaceSelectionWithText(text, 0);
}

bool CanPasteClipboard(TDoc& /*doc*/) {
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

  std::vector<TDocRange> ranges;
  if (manager.HasFormat(manager.ColumnBlockFormat()) && remembered.Count() > 1) {
    // A block goes in once, at the caret.
    const TDocPosition caret = doc.Caret;
    doc.ClearSelection(0);
    doc.PlaceCaret(caret, 4);
    ranges.push_back(TDocRange{caret, caret});
  } else if (multi) {
    for (std::int32_t i = remembered.Count() - 1; i >= 0; --i) ranges.push_back(*remembered.GetRange(i));
    doc.ClearSelection(0);
  } else {
    ranges.push_back(remembered.Count() > 0 ? remembered.First() : TDocRange{doc.Caret, doc.Caret});
  }

  bool committed = false;
  {
    TDocChangeScope change(doc);
    TRecordedOperation recorded(doc, unPaste);
    for (const TDocRange& range : ranges) {
      TMemory buffer;
      TClipReadResult result;
      // A failed read inserts nothing more; what earlier ranges got stays as one step.
      if (!manager.ReadClipboard(doc, buffer, plain, format, result)) break;
      TFlagScope pasting(doc, dsClippyBankPasting, true);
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
        TFlagScope text(doc, dsPastingText, true);
        doc.ReplaceSelectionWithText(buffer, flags);
      } else {
        doc.ReplaceSelectionWithStream(buffer, result.ParagraphCount, flags);
      }
      PasteSeams().MergeInsertedLists(doc);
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
    PasteSeams().MergeInsertedLists(doc);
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
  auto operation = std::make_unique<TMoveTextOperation>(doc);
  operation->SourceStartPar = start.Par;
  operation->SourceStartOffset = start.Offset;
  operation->SourceEndPar = end.Par;
  operation->SourceEndOffset = end.Offset;
  operation->TargetPar = target.Par;
  operation->TargetOffset = target.Offset;
  IEditingSeams& seams = EditingSeams();
  seams.BeginMarkRelocation(doc, start, end);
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
  doc.MergePostActions();
  PasteSeams().MergeInsertedLists(doc);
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
    const bool ok = ClipStream(doc, doc, target.Offset > 0, stream, breaks);
    doc.Selection = saved;
    if (!ok) return;
    flags = static_cast<std::uint16_t>(flags | (WiseCutPasteOn() ? ieSmartSpacing : 0));
  } else {
    TDoc scratch(true);
    TDocRange range{start, end};
    if (!RoundTrip(doc, range, scratch, breaks)) return;
    doc.BuildStreamFromDocument(scratch, breaks, stream);
  }
  if (stream.Size() == 0) return;
  doc.UpdateTypingFormat(target, true);
  doc.InsertStream(stream, target, breaks, story, static_cast<std::uint16_t>(flags & ~0x100));
  PasteSeams().MergeInsertedLists(doc);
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
