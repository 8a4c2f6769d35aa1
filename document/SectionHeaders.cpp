#include "document/SectionHeaders.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Operation.h"
#include "document/InsertStream.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/PostActions.h"
#include "document/SubOperation.h"
#include "foundation/Content.h"
#include "foundation/Styles.h"

namespace {

std::int32_t SlotHolding(const TSection& section, const TField* container) {
  for (std::size_t k = 0; k < section.HeaderFooters.size(); ++k)
    if (section.HeaderFooters[k] == container) return static_cast<std::int32_t>(k);
  return -1;
}

// A bookmark name no bookmark of the document and none of the copies made so far has: the
// name with "_1", "_2", ... added, shortened so that it stays within 40 characters.
AnsiString FreeBookmarkName(TDoc& doc, const AnsiString& name, const std::vector<TField*>& made) {
  for (int n = 1;; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    AnsiString base = name;
    if (base.size() + suffix.size() > 40) base.resize(40 - std::min<std::size_t>(suffix.size(), 40));
    AnsiString candidate = base + suffix;
    if (!doc.BookmarkExists(candidate, &made)) return candidate;
  }
}

// The paragraphs of a container as an insertion stream for a new container of its own: the
// fields and bookmarks that start and end in it are copied (the bookmarks under names of their
// own), its pictures and objects are copied into the document's picture list, the new
// container's end tag stands behind the last paragraph's mark. Returns the paragraph breaks.
std::int32_t CopyContainer(TDoc& doc, const TDocRange& range, TField& container, TMemory& stream) {
  const std::int32_t handle = doc.FieldHandles.Register(&container);
  AppendTag(stream, tcExtentStart, handle);
  const std::int32_t last = std::min(range.End.Par, doc.StoryEnd(stHeadersFooters));
  // The fields whose start and end tags both lie in the container.
  std::set<std::int32_t> started, whole;
  for (std::int32_t p = range.Start.Par; p <= last; ++p)
    for (TContentCursor c(doc.Par(p)->Content); !c.AtEnd(); c.Next()) {
      if (!c.IsTag()) continue;
      if (c.Code() == tcExtentStart) started.insert(c.Value());
      if (c.Code() == tcExtentEnd && started.count(c.Value()) != 0) whole.insert(c.Value());
    }
  std::map<std::int32_t, std::int32_t> copies;  // old field or object handle -> new one
  std::map<std::int32_t, std::int32_t> objects;
  std::vector<TField*> bookmarks;
  for (std::int32_t p = range.Start.Par; p <= last; ++p) {
    const TPar& par = *doc.Par(p);
    for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
      const std::uint8_t* item = c.Data() + c.Offset();
      if (!c.IsTag()) {
        stream.AppendBlock(item, c.ItemLength());
        continue;
      }
      const std::uint8_t code = c.Code();
      if (code == tcSectionBreak) continue;
      if (code == tcPicture || code == tcObject) {
        auto known = objects.find(c.Value());
        if (known == objects.end()) {
          TDocObject* copy = ClonePicture(doc, doc.ObjectHandles.Resolve(c.Value()));
          known = objects.emplace(c.Value(), copy != nullptr ? doc.ObjectHandles.HandleOf(copy) : 0).first;
        }
        if (known->second != 0) AppendTag(stream, code, known->second);
        continue;
      }
      if (code == tcExtentStart || code == tcExtentEnd) {
        const TField* field = doc.FieldHandles.Resolve(c.Value());
        if (field == nullptr || (field->Kind != fkField && field->Kind != fkBookmark) || whole.count(c.Value()) == 0)
          continue;
        auto known = copies.find(c.Value());
        if (known == copies.end()) {
          TOwnedPtr<TField> copy = MakeField(field->Kind);
          copy->FieldType = field->FieldType;
          copy->Instruction =
              field->Kind == fkBookmark ? FreeBookmarkName(doc, field->Instruction, bookmarks) : field->Instruction;
          copy->Result = field->Result;
          if (copy->Kind == fkBookmark) bookmarks.push_back(copy.get());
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

// Inserts a container's stream as whole paragraphs at the end of the headers and footers
// story: at the start of a paragraph that opens with another container's start tag it would
// land inside that container.
void InsertContainerStream(TDoc& doc, const TMemory& stream, std::int32_t breaks) {
  const std::int32_t at = doc.StoryEnd(stHeadersFooters) + 1;
  doc.UpdateTypingFormat(TDocPosition{doc.StoryStart(stHeadersFooters), 0, 0, 0}, true);
  TFlagScope block(doc, dsNotesBlockInsert, true);
  doc.InsertStream(stream, TDocPosition{at, 0, 0, 0}, breaks, stHeadersFooters, ieNoTrailingFormat);
}

// The container's paragraphs go; at the story's end an empty paragraph takes the place of the
// last mark, which no deletion takes.
void DeleteContainerText(TDoc& doc, const TDocRange& range) {
  if (range.End.Par >= doc.StoryEnd(stHeadersFooters)) {
    TMemory empty;
    AppendTag(empty, tcSpecialChar, pcParEnd);
    empty.AppendByte(StreamParBreak);
    TFlagScope block(doc, dsNotesBlockInsert, true);
    doc.InsertStream(empty, TDocPosition{doc.StoryEnd(stHeadersFooters) + 1, 0, 0, 0}, 1, stHeadersFooters,
                     ieNoTrailingFormat);
  }
  doc.DeleteRanges(nullptr, TDocPosition{range.Start.Par, 0, 0, 0}, TDocPosition{range.End.Par + 1, 0, 0, 0}, 0);
}

// A new container holding one empty paragraph in the header or footer style of the slot.
TField* NewEmptyContainer(TDoc& doc, int slot) {
  TOwnedPtr<TField> owned = MakeField(fkHeaderFooter);
  TField* container = owned.get();
  const std::int32_t handle = doc.FieldHandles.Register(container);
  doc.PendingStreamFields.push_back(std::move(owned));
  TMemory stream;
  AppendTag(stream, tcExtentStart, handle);
  AppendTag(stream, tcSpecialChar, pcParEnd);
  AppendTag(stream, tcExtentEnd, handle);
  stream.AppendByte(StreamParBreak);
  InsertContainerStream(doc, stream, 1);
  doc.UpdateFieldPositions();
  const bool header = slot == hfEvenHeader || slot == hfHeader || slot == hfFirstHeader;
  const std::int32_t style = doc.Styles != nullptr ? doc.Styles->IndexOfBuiltIn(header ? bsHeader : bsFooter) : -1;
  TDocRange range;
  doc.GetFieldRange(*container, range);
  if (style >= 0 && doc.Par(range.Start.Par) != nullptr) {
    TDocRange paragraph{TDocPosition{range.Start.Par, 0, 0, 0}, TDocPosition{range.Start.Par, 0, 0, 0}};
    doc.ApplyStyle(nullptr, &paragraph, style, true, nullptr, nullptr);
  }
  return container;
}

// A new container with a copy of the text of another one.
TField* NewCopiedContainer(TDoc& doc, TField& source) {
  TDocRange range;
  doc.GetFieldRange(source, range);
  if (doc.Par(range.Start.Par) == nullptr || doc.StoryOf(range.Start.Par) != stHeadersFooters) return nullptr;
  TOwnedPtr<TField> owned = MakeField(fkHeaderFooter);
  TField* container = owned.get();
  TMemory stream;
  const std::int32_t breaks = CopyContainer(doc, range, *container, stream);
  doc.PendingStreamFields.push_back(std::move(owned));
  InsertContainerStream(doc, stream, breaks);
  return container;
}

constexpr std::uint8_t UndoFormatSections = 44;

// The first section has all six containers once any section has one of its own: the missing
// ones are made empty.
void CompleteFirstSectionContainers(TDoc& doc) {
  TSection& first = *doc.Sections.front();
  std::array<TField*, HeaderFooterSlots> slots = first.HeaderFooters;
  bool missing = false;
  for (int s = 0; s < HeaderFooterSlots; ++s) {
    TField*& f = slots[static_cast<std::size_t>(s)];
    if (f != nullptr) continue;
    f = NewEmptyContainer(doc, s);
    missing = true;
  }
  if (missing) ChangeSectionHeaders(doc, first, slots);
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
    DeleteContainerText(doc, range);
    TField* shown = nullptr;
    for (std::int32_t s = section->SectionIndex - 1; s >= 0 && shown == nullptr; --s)
      shown = doc.Sections[static_cast<std::size_t>(s)]->HeaderFooters[k];
    doc.EditedHeaderFooter = shown;
  } else {
    // Its own container: a copy of the one shown, put at the end of the story.
    TField* container = NewCopiedContainer(doc, *edited);
    if (container == nullptr) return;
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

TField* PreviousHeaderFooter(TDoc& doc, const TSection& section, int slot) {
  doc.UpdateSectionIndex();
  if (slot < 0 || slot >= HeaderFooterSlots) return nullptr;
  for (std::int32_t s = section.SectionIndex - 1; s >= 0; --s)
    if (TField* f = doc.Sections[static_cast<std::size_t>(s)]->HeaderFooters[static_cast<std::size_t>(slot)]) return f;
  return nullptr;
}

TField* CreateSectionHeaderFooter(TDoc& doc, TSection& section, int slot, bool copyPrevious) {
  if (slot < 0 || slot >= HeaderFooterSlots || doc.Sections.empty()) return nullptr;
  const auto k = static_cast<std::size_t>(slot);
  if (section.HeaderFooters[k] != nullptr) return nullptr;
  TField* source = copyPrevious ? PreviousHeaderFooter(doc, section, slot) : nullptr;
  if (copyPrevious && source == nullptr) return nullptr;
  const TCompoundFragment selection = doc.Selection;
  const TDocPosition caret = doc.Caret;
  TField* made = nullptr;
  RunRecordedOperation(
      doc, UndoFormatSections,
      [&] {
        doc.EnsureHeaderFooterStyles();
        made = source != nullptr ? NewCopiedContainer(doc, *source) : NewEmptyContainer(doc, slot);
        if (made == nullptr) return;
        std::array<TField*, HeaderFooterSlots> slots = section.HeaderFooters;
        slots[k] = made;
        ChangeSectionHeaders(doc, section, slots);
        CompleteFirstSectionContainers(doc);
      },
      [&](TPostActions& after) {
        after.Selection.Assign(selection);
        after.Caret = caret;
      },
      false);
  doc.UpdateFieldPositions();
  return made != nullptr && section.HeaderFooters[k] == made ? made : nullptr;
}

bool DeleteSectionHeaderFooter(TDoc& doc, TSection& section, int slot) {
  if (slot < 0 || slot >= HeaderFooterSlots) return false;
  const auto k = static_cast<std::size_t>(slot);
  TField* container = section.HeaderFooters[k];
  if (container == nullptr) return false;
  const TCompoundFragment selection = doc.Selection;
  const TDocPosition caret = doc.Caret;
  const bool done = RunRecordedOperation(
      doc, UndoFormatSections,
      [&] {
        TDocRange range;
        doc.GetFieldRange(*container, range);
        std::array<TField*, HeaderFooterSlots> slots = section.HeaderFooters;
        slots[k] = nullptr;
        ChangeSectionHeaders(doc, section, slots);
        if (doc.Par(range.Start.Par) != nullptr && doc.StoryOf(range.Start.Par) == stHeadersFooters)
          DeleteContainerText(doc, range);
      },
      [&](TPostActions& after) {
        after.Selection.Assign(selection);
        after.Caret = caret;
      },
      false);
  doc.UpdateFieldPositions();
  return done;
}

void GiveSectionEmptyHeadersFooters(TDoc& doc, TSection& section) {
  if (doc.Sections.empty()) return;
  doc.EnsureHeaderFooterStyles();
  std::array<TField*, HeaderFooterSlots> slots{};
  TCharFormat tiny;
  ClearCharFormat(tiny);
  tiny.FontSize = 2;
  for (int s = 0; s < HeaderFooterSlots; ++s) {
    TField* made = NewEmptyContainer(doc, s);
    slots[static_cast<std::size_t>(s)] = made;
    TDocRange range;
    doc.GetFieldRange(*made, range);
    if (doc.Par(range.Start.Par) == nullptr) continue;
    TDocRange paragraph{TDocPosition{range.Start.Par, 0, 0, 0}, TDocPosition{range.Start.Par, 1, 0, 0}};
    doc.FormatFont(nullptr, &paragraph, tiny, 1);
  }
  ChangeSectionHeaders(doc, section, slots);
  if (doc.Sections.front().get() == &section) return;
  CompleteFirstSectionContainers(doc);
  doc.UpdateFieldPositions();
}
