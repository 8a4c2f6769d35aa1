#include "document/SectionHeaders.h"

#include <array>
#include <map>
#include <utility>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/InsertStream.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"

namespace {

std::int32_t SlotHolding(const TSection& section, const TField* container) {
  for (std::size_t k = 0; k < section.HeaderFooters.size(); ++k)
    if (section.HeaderFooters[k] == container) return static_cast<std::int32_t>(k);
  return -1;
}

// The paragraphs of a container as an insertion stream for a new container of its own: the
// fields in it are copied, bookmarks and objects are left out, the new container's end tag
// stands behind the last paragraph's mark. Returns the paragraph breaks.
std::int32_t CopyContainer(TDoc& doc, const TDocRange& range, TField& container, TMemory& stream) {
  const std::int32_t handle = doc.FieldHandles.Register(&container);
  AppendTag(stream, tcExtentStart, handle);
  std::map<std::int32_t, std::int32_t> copies;  // old field handle -> new one
  const std::int32_t last = std::min(range.End.Par, doc.StoryEnd(stHeadersFooters));
  for (std::int32_t p = range.Start.Par; p <= last; ++p) {
    const TPar& par = *doc.Par(p);
    for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
      const std::uint8_t* item = c.Data() + c.Offset();
      if (!c.IsTag()) {
        stream.AppendBlock(item, c.ItemLength());
        continue;
      }
      const std::uint8_t code = c.Code();
      if (code == tcPicture || code == tcObject || code == tcSectionBreak) continue;
      if (code == tcExtentStart || code == tcExtentEnd) {
        const TField* field = doc.FieldHandles.Resolve(c.Value());
        if (field == nullptr || field->Kind != fkField) continue;
        auto known = copies.find(c.Value());
        if (known == copies.end()) {
          if (code == tcExtentEnd) continue;
          TOwnedPtr<TField> copy = MakeField(fkField);
          copy->FieldType = field->FieldType;
          copy->Instruction = field->Instruction;
          copy->Result = field->Result;
          const std::int32_t h = doc.FieldHandles.Register(copy.get());
          doc.PendingStreamFields.push_back(std::move(copy));
          known = copies.emplace(c.Value(), h).first;
        }
        AppendTag(stream, code, known->second);
        continue;
      }
      stream.AppendBlock(item, c.ItemLength());
    }
    if (p == last) AppendTag(stream, tcExtentEnd, handle);
    AppendStreamBreak(stream, &par.Format);
  }
  return last - range.Start.Par + 1;
}

}  // namespace

void ToggleSameAsPrevious(TDoc& doc) {
  TField* edited = doc.EditedHeaderFooter;
  if (edited == nullptr || doc.Sections.empty()) return;
  doc.UpdateSectionIndex();
  TSection* section = ReformatServices().SectionOfPage(doc, doc.EditedPage);
  if (section == nullptr) section = doc.SectionOf(doc.Caret.Par);
  if (section == nullptr) return;
  // The slot: the one of the edited container in this section or the nearest one before it.
  std::int32_t slot = -1;
  for (std::int32_t s = section->SectionIndex; s >= 0 && slot < 0; --s)
    slot = SlotHolding(*doc.Sections[static_cast<std::size_t>(s)], edited);
  if (slot < 0) return;
  const auto k = static_cast<std::size_t>(slot);
  std::array<TField*, HeaderFooterSlots> slots = section->HeaderFooters;
  TDocRange range;
  doc.GetEditedHeaderFooterRange(range);
  if (section->HeaderFooters[k] == edited) {
    // Same as previous: the section's own container goes.
    if (section->SectionIndex == 0) return;
    slots[k] = nullptr;
    ChangeSectionHeaders(doc, *section, slots);
    // Whole paragraphs go; at the story's end an empty paragraph takes the place of the last
    // mark, which no deletion takes.
    if (range.End.Par >= doc.StoryEnd(stHeadersFooters)) {
      TMemory empty;
      AppendTag(empty, tcSpecialChar, pcParEnd);
      empty.AppendByte(StreamParBreak);
      TFlagScope block(doc, dsNotesBlockInsert, true);
      doc.InsertStream(empty, TDocPosition{doc.StoryEnd(stHeadersFooters) + 1, 0, 0, 0}, 1, stHeadersFooters,
                       ieNoTrailingFormat);
    }
    doc.DeleteRanges(nullptr, TDocPosition{range.Start.Par, 0, 0, 0}, TDocPosition{range.End.Par + 1, 0, 0, 0}, 0);
    TField* shown = nullptr;
    for (std::int32_t s = section->SectionIndex - 1; s >= 0 && shown == nullptr; --s)
      shown = doc.Sections[static_cast<std::size_t>(s)]->HeaderFooters[k];
    doc.EditedHeaderFooter = shown;
  } else {
    // Its own container: a copy of the one shown, put at the end of the story.
    if (doc.Par(range.Start.Par) == nullptr || doc.StoryOf(range.Start.Par) != stHeadersFooters) return;
    TOwnedPtr<TField> owned = MakeField(fkHeaderFooter);
    TField* container = owned.get();
    TMemory stream;
    const std::int32_t breaks = CopyContainer(doc, range, *container, stream);
    doc.PendingStreamFields.push_back(std::move(owned));
    const std::int32_t at = doc.StoryEnd(stHeadersFooters) + 1;
    doc.UpdateTypingFormat(TDocPosition{doc.StoryStart(stHeadersFooters), 0, 0, 0}, true);
    {
      // A whole block at the story's end: at the start of a paragraph that opens with another
      // container's start tag it would land inside that container.
      TFlagScope block(doc, dsNotesBlockInsert, true);
      doc.InsertStream(stream, TDocPosition{at, 0, 0, 0}, breaks, stHeadersFooters, ieNoTrailingFormat);
    }
    slots[k] = container;
    ChangeSectionHeaders(doc, *section, slots);
    doc.EditedHeaderFooter = container;
  }
  doc.UpdateFieldPositions();
  TDocRange now;
  doc.GetEditedHeaderFooterRange(now);
  doc.Caret = TDocPosition{now.Start.Par, 0, 0, 0};
  doc.PendingPostActions.Caret = doc.Caret;
  doc.PendingPostActions.Selection.Clear();
  doc.MergePostActions();
}
