/*
 * Carries out section edits as sub-operations of the document and binds them, with the note and
 * picture commands, to operation codes. A registered body unpacks its parameters and calls the
 * matching function. Formatting and break changes build an operation, run its Redo, merge the
 * caret and selection into the pending post actions, and only then hand the operation to the
 * document.
 */
#include "document/SectionOperations.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/InsertStream.h"
#include "document/NoteOperations.h"
#include "document/Paragraph.h"
#include "document/SectionHeaders.h"
#include "document/Pictures.h"
#include "document/SectionPictures.h"
#include "document/StructSubOperations.h"

void FormatSections(TDoc& doc, const TDocRange& range, const TSectionFormat& format) {
  // A range that touches no section leaves no sub-operation behind.
  if (doc.GetSectionsOf(range).empty()) return;
  auto op = std::make_unique<TFormatSectOperation>(doc, format, range);
  op->Redo();
  doc.Caret.Line = 0;
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection.Assign(doc.Selection);
  doc.MergePostActions();
  // Must come last: the move gives up ownership, and op is empty afterwards.
  doc.AddSubOperation(std::move(op));
}

void ChangeSectionBreak(TDoc& doc, std::int32_t par, std::uint8_t kind) {
  TPar* paragraph = doc.Par(par);
  TSection* section = paragraph != nullptr ? paragraph->GetSectionBreak() : nullptr;
  // A paragraph without a section break, or one already of this kind, records nothing.
  if (section == nullptr || section->Format.BreakKind == kind) return;
  auto op = std::make_unique<TChangeSectBreakOperation>(doc, kind, par);
  op->Redo();
  doc.Caret.Line = 0;
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection.Clear();
  doc.MergePostActions();
  doc.AddSubOperation(std::move(op));
}

// Section takes over the neighbour's settings, then the break between them is removed. The two
// must be adjacent, since the break is looked for at the end of whichever ends first.
void MergeSections(TDoc& doc, TSection& section, TSection& neighbour) {
  if (&section == &neighbour) return;
  doc.UpdateSectionIndex();
  auto assign = std::make_unique<TAssignSectOperation>(doc);
  assign->Target = &section;
  assign->Source = &neighbour;
  // Runs before any text changes, while both sections still stand.
  assign->Redo();
  doc.AddSubOperation(std::move(assign));
  // The break between them moves alone into a paragraph of its own, then goes.
  const std::int32_t a = std::min(section.LastPar, neighbour.LastPar);
  const std::int32_t length = ParCharCount(doc, a);
  if (length < 1) return;
  // The position just before the last character. With 12 characters the return goes in at offset
  // 11, so the text stays in paragraph a and the break alone fills a + 1, where the deletion takes
  // its single character.
  const TDocPosition before{a, length - 1, 0, 0};
  doc.UpdateTypingFormat(before, true);
  TMemory breakText;
  breakText.AppendByte('\r');
  doc.InsertText(breakText, before, 0);
  doc.DeleteRanges(nullptr, TDocPosition{a + 1, 0, 0, 0}, TDocPosition{a + 1, 1, 0, 0}, ieNoStoryCleanUp);
}

namespace {

// The cast is unchecked, so a body must name the parameter type that belongs to its code, and
// params must not be null.
template <typename T>
const T& As(const TOpParams* params) {
  return static_cast<const T&>(*params);
}

void Register(TOperationCode code, TOperationBody body, bool on) { RegisterOperationBody(code, on ? std::move(body) : nullptr); }

}  // namespace

// With on false the same codes are registered with a null body, so one list serves both
// directions.
void RegisterSectionNoteBodies(bool on) {
  RegisterFormatObjectsBody(on);
  RegisterPictureColorsBody(on);
  Register(ocFormatSections, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TFormatSectionsParams>(p);
    TDocRange range;
    // An explicit fragment wins over the selection, and the selection over the caret. Several
    // ranges are joined from the first start to the last end, so sections lying between them are
    // formatted too.
    if (params.Fragment != nullptr && params.Fragment->Count() > 0) {
      range.Start = params.Fragment->First().Start;
      range.End = params.Fragment->Last().End;
    } else if (doc.Selection.Count() > 0) {
      range.Start = doc.Selection.First().Start;
      range.End = doc.Selection.Last().End;
    } else {
      range.Start = range.End = doc.Caret;
    }
    FormatSections(doc, range, params.Format);
  }, on);
  Register(ocChangeSectionBreak, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TChangeSectionBreakParams>(p);
    ChangeSectionBreak(doc, params.Par, params.Kind);
  }, on);
  Register(ocSameAsPrevious, [](TDoc& doc, const TOpParams*, TOperationBodyResult&) { ToggleSameAsPrevious(doc); }, on);
  Register(ocMergeSections, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TMergeSectionsParams>(p);
    if (params.Target != nullptr && params.Source != nullptr) MergeSections(doc, *params.Target, *params.Source);
  }, on);
  Register(ocInsertNote, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TInsertNoteParams>(p);
    if (params.Options != nullptr) InsertNote(doc, *params.Options);
  }, on);
  Register(ocConvertNotes, [](TDoc& doc, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = As<TConvertNotesParams>(p);
    if (params.Notes != nullptr) ConvertNotes(doc, *params.Notes);
  }, on);
}
