/*
 * Runs the section, picture, page number and Format Brush commands on a document.
 * RunSectionCommand offers a command to the section panel's commands first, then tests the colour
 * and section break ranges, then the single commands. Several bodies fill a parameter block and
 * pass it to ExecuteOperation, while DeleteSection makes its edits itself inside one recorded
 * operation. Sections are addressed by index, so the code brings the section index up to date
 * before it uses one.
 */
#include "shell/ui/SectionCommands.h"

#include <memory>

#include "dialogs/ColumnsDialog.h"
#include "dialogs/PageNumberFormatDialog.h"
#include "dialogs/PictureFormatDialog.h"
#include "document/Caret.h"
#include "document/DocView.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/InsertStream.h"
#include "document/Operation.h"
#include "document/PostActions.h"
#include "document/SectionPictures.h"
#include "document/StructSubOperations.h"
#include "foundation/FormatDescription.h"
#include "platform/Sound.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/SectionPanelCommands.h"

namespace {

constexpr std::uint8_t UndoDeleteText = 20;

// Gives null for an index outside the document, including the -1 of no highlighted section, so
// callers test the result instead of the index. The document keeps ownership of the section.
TSection* SectionAt(TDoc& doc, std::int32_t index) {
  return index >= 0 && index < doc.SectionCount() ? doc.Sections[static_cast<std::size_t>(index)].get() : nullptr;
}

// The highlighted section is the target and its neighbour the source in both directions. With
// section 0 highlighted and a delta of -1, the neighbour index is -1 and nothing is merged. With
// no highlight (-1) and +1, the neighbour would be section 0, so the section itself has to be
// tested too.
void Merge(TDoc& doc, TCommandManager& manager, std::int32_t neighbourDelta) {
  LeaveHeaderFooterEditing(doc, manager);
  doc.UpdateSectionIndex();
  const std::int32_t highlighted = PanelHighlightedSection();
  TSection* section = SectionAt(doc, highlighted);
  TSection* neighbour = SectionAt(doc, highlighted + neighbourDelta);
  if (section == nullptr || neighbour == nullptr) return;
  TMergeSectionsParams params;
  params.Target = section;
  params.Source = neighbour;
  doc.ExecuteOperation(ocMergeSections, &params);
}

// The section of the header or footer being edited, else of the selection's start or the caret.
void EditPageNumberFormat(TDoc& doc) {
  doc.UpdateSectionIndex();
  TSection* section = nullptr;
  if (doc.EditedHeaderFooter != nullptr) section = ReformatServices().SectionOfPage(doc, doc.EditedPage);
  // Also reached while a header or footer is edited, when its page yields no section.
  if (section == nullptr) section = doc.SectionOf(doc.HasSelection() ? doc.Selection.First().Start.Par : doc.Caret.Par);
  if (section == nullptr) return;
  // The dialog edits this local block, which starts from the section's present values; the section
  // changes only through the operation below, so Cancel leaves it alone.
  TPageNumberFormat format{section->PageNumberFormat, section->PageNumberStart};
  if (!ExecutePageNumberFormatDialog(format)) return;
  TPageNumbersParams params;
  params.Format = format.NumberFormat;
  params.Start = format.Start;
  doc.ExecuteOperation(ocPageNumbers, &params);
}

constexpr std::uint32_t BrushAppliedBySwitchingOn = 0x800;

// 15550: the format clipboard through the Format Brush; applying by a click clears the selection.
void ApplyFormatBrush(TDoc& doc, TCommandManager& manager) {
  TFormatBrushParams params;
  params.CharFormat = CharFormatClipboard().CharFormat;
  params.ParFormat = ParFormatClipboard().ParFormat;
  params.StyleName = ParFormatClipboard().StyleName;
  doc.ExecuteOperation(ocFormatBrush, &params);
  // The caret is set to the place it already has, for the sake of the selection. With the flag on,
  // this call is left out and the selection is not touched here.
  if ((manager.Flags & BrushAppliedBySwitchingOn) == 0) doc.SetCaret(doc.Caret.Par, doc.Caret.Offset, LastLineHint, 4);
  platform::PlaySoundEvent(seFormatBrush);
}

// 15000: the Picture dialog on the selected pictures, the one at the caret first.
void FormatPictures(TDoc& doc) {
  std::vector<TDocObject*> objects;
  std::vector<TObjectGeometry> sizes;
  // Both lists are filled in step, so sizes[i] is the geometry of objects[i]. Neither may be
  // reordered or filtered alone before the operation runs.
  for (const auto& [object, par] : SelectedPictures(doc)) {
    objects.push_back(object);
    sizes.push_back(GeometryOf(*object));
  }
  if (objects.empty() || !ExecutePictureFormatDialog(sizes)) return;
  TMemory formats;
  // The geometries travel as one raw block, record after record: two pictures give 2 *
  // sizeof(TObjectGeometry) bytes. formats and objects are locals passed by address, so they have
  // to live until ExecuteOperation returns.
  formats.AppendBlock(sizes.data(), static_cast<std::int32_t>(sizes.size() * sizeof(TObjectGeometry)));
  TFormatObjectsParams params;
  params.Formats = &formats;
  params.Objects = &objects;
  doc.ExecuteOperation(ocFormatObjects, &params);
}

}  // namespace

void DeleteSection(TDoc& doc, std::int32_t sectionIndex) {
  doc.UpdateSectionIndex();
  TSection* section = SectionAt(doc, sectionIndex);
  // The only section of a document cannot be deleted; this returns before anything is recorded or
  // the sound is played.
  if (section == nullptr || doc.SectionCount() < 2) return;
  // Copied before the edit, because the second lambda hands this earlier selection to the post
  // actions, together with the caret as the document has it by then.
  const TCompoundFragment selection = doc.Selection;
  RunRecordedOperation(
      doc, UndoDeleteText,
      [&] {
        // Both positions are taken before the break below is inserted, so the branch for the last
        // section has to correct end.
        TDocPosition start{section->FirstPar, 0, 0, 0};
        TDocPosition end{section->LastPar, ParCharCount(doc, section->LastPar), 0, 0};
        if (section == doc.Sections.back().get() && section->FirstPar > 0) {
          // The section before ends the document in its place: its break moves into a
          // paragraph of its own, which goes with the section, and the last section keeps
          // the settings of the one before.
          TSection* previous = SectionAt(doc, sectionIndex - 1);
          const std::int32_t before = section->FirstPar - 1;
          // One character before the end of the paragraph, so that the new break goes in ahead of
          // the section break closing it. A count of 4 gives offset 3; max keeps a count of 0 from
          // giving -1.
          const TDocPosition at{before, std::max(ParCharCount(doc, before) - 1, 0), 0, 0};
          doc.Caret = at;
          doc.UpdateTypingFormat(at, true);
          doc.SetFlag(dsCaretFormatPending, false);
          TMemory paragraphBreak;
          paragraphBreak.AppendByte('\r');
          paragraphBreak.AppendByte('\n');
          doc.InsertText(paragraphBreak, at, 0);
          if (previous != nullptr) {
            // Redo carries out the exchange now; adding the operation to the document makes it
            // part of the same recorded step.
            auto exchange = std::make_unique<TExchangeSectFormattingOperation>(doc, section, previous);
            exchange->Redo();
            doc.AddSubOperation(std::move(exchange));
          }
          // The inserted break moves the last section down by one paragraph. If it was 10 to 14,
          // the break of the section before goes from paragraph 9 into a new 10 and the section
          // becomes 11 to 15. start stays at 10 on purpose and end becomes 15, so the moved break
          // is deleted along with the section.
          end.Par += 1;
          end.Offset = ParCharCount(doc, end.Par);
        }
        doc.DeleteRanges(nullptr, start, end, ieKeepSections | ieLastMarkMayGo);
      },
      [&](TPostActions& after) {
        after.Caret = doc.Caret;
        after.Selection.Assign(selection);
      },
      true);
  platform::PlaySoundEvent(seDelete);
}

bool HasSectionCommandBody(TCommandId command) {
  return (command >= cmObj2Colors && command <= cmObj256Colors) ||
         (command >= cmSectbreakContinuous && command <= cmSectbreakOddPage) ||
         command == cmMergeHighlightedAndPreviousSection || command == cmMergeHighlightedAndNextSection ||
         command == cmPageNumberingFormat || command == cmColumns || command == cmDeleteSection ||
         command == cmApplyFormatBrush || command == cmInsertPageNumbers || command == cmFormatPicture ||
         HasSectionPanelCommandBody(command);
}

// True means that the command belongs here, not that the document changed: merging without a
// neighbour or cancelling a dialog gives true as well.
bool RunSectionCommand(TCommandId command, TDoc& doc, TCommandManager& manager) {
  if (RunSectionPanelCommand(command, doc, manager)) return true;
  if (command >= cmObj2Colors && command <= cmObj256Colors) {
    TProcessPicturesParams params;
    // Kind is the distance from the first command, 0 for cmObj2Colors and 1 for the next id, so
    // the ids of this range must stay consecutive and in the order of the kinds. The section break
    // range below relies on the same rule.
    params.Kind = static_cast<std::uint8_t>(command - cmObj2Colors);
    doc.ExecuteOperation(ocProcessPictures, &params);
    return true;
  }
  if (command >= cmSectbreakContinuous && command <= cmSectbreakOddPage) {
    doc.UpdateSectionIndex();
    TChangeSectionBreakParams params;
    params.Par = doc.Caret.Par;
    params.Kind = static_cast<std::uint8_t>(command - cmSectbreakContinuous);
    doc.ExecuteOperation(ocChangeSectionBreak, &params);
    // Looked up after the operation, so that PanelSection points to a section the document has
    // now. Without a section at that index it keeps its value.
    const std::int32_t highlighted = PanelHighlightedSection();
    if (TSection* panel = SectionAt(doc, highlighted)) doc.PanelSection = panel;
    return true;
  }
  switch (command) {
    case cmMergeHighlightedAndPreviousSection: Merge(doc, manager, -1); return true;
    case cmMergeHighlightedAndNextSection: Merge(doc, manager, +1); return true;
    case cmPageNumberingFormat: EditPageNumberFormat(doc); return true;
    case cmColumns: ExecuteColumnsDialog(doc, manager.Flags & 0x1000); return true;
    case cmFormatPicture: FormatPictures(doc); return true;
    case cmApplyFormatBrush: ApplyFormatBrush(doc, manager); return true;
    case cmDeleteSection:
      LeaveHeaderFooterEditing(doc, manager);
      DeleteSection(doc, PanelHighlightedSection());
      return true;
    default: return false;
  }
}
