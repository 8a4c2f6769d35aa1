/*
 * Takes the print layout in and out of in-place header and footer editing, and puts PAGE fields
 * into the headers or footers of the document's sections. The document itself holds the state:
 * EditedHeaderFooter and EditedPage, set when a container is opened and dropped when editing ends
 * or the page stops showing that container. Lasting changes run through RunRecorded, which keeps
 * the caret and selection, while the values of page fields are refreshed outside it. Container
 * ranges come from field positions, so UpdateFieldPositions has to follow an insertion before the
 * next range is read.
 */
#include "document/HeaderFooterEdit.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "document/DocView.h"
#include "document/Dispatcher.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/InsertStream.h"
#include "document/Operation.h"
#include "document/OperationBodies.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "document/Section.h"
#include "document/ShellServices.h"
#include "foundation/Content.h"
#include "foundation/MessageBox.h"
#include "foundation/Styles.h"
#include "resources/CommandIds.h"

const char* const NonEmptyHeadersMessage =
    "This document contains one or more nonempty headers or footers. Page numbers cannot be inserted "
    "automatically in the existing headers/footers because this might affect the current contents of these "
    "headers or footers badly.\r\rTo insert a page number, please\r\r a) activate the \"View | Header and Footer\" "
    "mode,\r b) place the caret within the target header or footer,\r c) use the \"Insert Page Number\" button "
    "from the \"Header/Footer\" toolbar.";

namespace {

constexpr std::uint8_t UndoHeaderAndFooter = 53;
constexpr std::uint8_t UndoPageNumbers = 55;

// Runs the changes as one recorded operation with the caret and selection kept; true when it
// was committed (an empty operation is dropped).
bool RunRecorded(TDoc& doc, std::uint8_t undoName, const std::function<void()>& changes) {
  // Both are copied before the changes run, since the changes move the caret and may clear the
  // selection; the callback hands the copies to the operation's post-actions.
  const TCompoundFragment selection = doc.Selection;
  const TDocPosition caret = doc.Caret;
  return RunRecordedOperation(
      doc, undoName, changes,
      [&](TPostActions& after) {
        after.Selection.Assign(selection);
        after.Caret = caret;
      },
      false);
}

// Marks the operation at the undo index so that undoing it also undoes the one before. Call it
// only straight after a commit: after a dropped operation the index still points at an older,
// unrelated one.
void LinkToPrevious(TDoc& doc) {
  if (TOperation* last = doc.HistoryOperation(doc.UndoIndex)) last->UndoWithPrevious = 1;
}

bool ContainerRange(TDoc& doc, TField* container, TDocRange& range) {
  // A null container, a start paragraph that does not exist and a reversed range all give false,
  // so callers can pass a section's slot without testing it first.
  if (container == nullptr) return false;
  doc.GetFieldRange(*container, range);
  return doc.Par(range.Start.Par) != nullptr && range.Start.Par <= range.End.Par;
}

// The first section's missing containers, each a paragraph of the headers and footers in its
// style.
bool CreateMissingContainers(TDoc& doc) {
  if (doc.Sections.empty()) return false;
  TSection& first = *doc.Sections.front();
  // With all slots filled no operation is started, and the false result tells the caller that
  // there is nothing to link a later operation to.
  if (std::all_of(first.HeaderFooters.begin(), first.HeaderFooters.end(), [](TField* f) { return f != nullptr; }))
    return false;
  const bool committed = RunRecorded(doc, UndoHeaderAndFooter, [&] {
    doc.EnsureHeaderFooterStyles();
    // The new containers are gathered in a copy while the section keeps its old slots. The second
    // loop depends on this: a slot still null in the section but filled in the copy is one made
    // here and needs its style.
    std::array<TField*, HeaderFooterSlots> slots = first.HeaderFooters;
    for (int slot = 0; slot < HeaderFooterSlots; ++slot) {
      if (slots[static_cast<std::size_t>(slot)] != nullptr) continue;
      TOwnedPtr<TField> container = MakeField(fkHeaderFooter);
      TField* raw = container.get();
      // The stream can refer to the field only by its handle, so the field is registered before
      // the tags are written. Ownership then moves to PendingStreamFields, and raw remains for the
      // slot table.
      const std::int32_t handle = doc.FieldHandles.Register(raw);
      doc.PendingStreamFields.push_back(std::move(container));
      TMemory stream;
      // The start and end tags enclose one paragraph end, so the new container begins as a single
      // empty paragraph.
      AppendTag(stream, tcExtentStart, handle);
      AppendTag(stream, tcSpecialChar, pcParEnd);
      AppendTag(stream, tcExtentEnd, handle);
      stream.AppendByte(29);
      // Appended as a whole paragraph at the end of the story: inserted at offset 0 of a
      // paragraph that opens with another container's start tag, it would land inside that
      // container.
      const std::int32_t at = doc.StoryEnd(stHeadersFooters) + 1;
      {
        TFlagScope notes(doc, dsNotesBlockInsert, true);
        doc.InsertStream(stream, TDocPosition{at, 0, 0, 0}, 1, stHeadersFooters, ieNoTrailingFormat);
      }
      slots[static_cast<std::size_t>(slot)] = raw;
    }
    // The insertions above have moved fields about; without this the ranges read in the next loop
    // would be out of date.
    doc.UpdateFieldPositions();
    for (int slot = 0; slot < HeaderFooterSlots; ++slot) {
      if (first.HeaderFooters[static_cast<std::size_t>(slot)] != nullptr) continue;
      // Without a style sheet the index is -1 and the container simply stays unstyled.
      const std::int32_t style =
          doc.Styles != nullptr ? doc.Styles->IndexOfBuiltIn(IsHeaderSlotIndex(slot) ? bsHeader : bsFooter) : -1;
      TDocRange range;
      if (style >= 0 && ContainerRange(doc, slots[static_cast<std::size_t>(slot)], range)) {
        TDocRange paragraph{TDocPosition{range.Start.Par, 0, 0, 0}, TDocPosition{range.Start.Par, 0, 0, 0}};
        doc.ApplyStyle(nullptr, &paragraph, style, true, nullptr, nullptr);
      }
    }
    // The section gets its containers last, inside the same recorded operation as their
    // paragraphs, so that both belong to one undo step.
    ChangeSectionHeaders(doc, first, slots);
  });
  doc.UpdateFieldPositions();
  return committed;
}

// The page-dependent fields of the edited container show the page's values; nothing of it is
// recorded.
void UpdatePageFields(TDoc& doc, std::int32_t page) {
  // The flag, page number and section describe the page only while the fields are being updated,
  // and the flag and section are reset afterwards. Pages count from 0 here and from 1 in the text,
  // so page 4 gives the number 5.
  doc.SetFlag(dsUpdatingPageFields, true);
  doc.PageFieldNumber = page + 1;
  doc.PageFieldSection = ReformatServices().SectionOfPage(doc, page);
  const TDocPosition caret = doc.Caret;
  doc.BeginOperation(nullptr);
  doc.PushPostActions();
  OperationServices().UpdateHeaderFooterFields(doc);
  doc.PopPostActions();
  doc.EndOperation();
  doc.PageFieldSection = nullptr;
  doc.Caret = caret;
  doc.SetFlag(dsUpdatingPageFields, false);
}

void ClearSelectionQuietly(TDoc& doc) {
  TFlagScope quiet(doc, dsQuietClearSelection, true);
  doc.ClearSelection(0);
}

// The order matters: InsertPageNumbers takes entry 0 as the ordinary container and gives its
// alignment to the first-page one.
const int HeaderSlots[3] = {hfHeader, hfEvenHeader, hfFirstHeader};
const int FooterSlots[3] = {hfFooter, hfEvenFooter, hfFirstFooter};

// Every paragraph of the container that holds more than its mark is one PAGE field from its
// first character up to the mark.
bool HoldsOnlyPageFields(TDoc& doc, TField* container) {
  TDocRange range;
  // A missing container has nothing that could be damaged, so it counts as fit for page numbers.
  if (!ContainerRange(doc, container, range)) return true;
  const std::int32_t last = std::min(range.End.Par, doc.ParCount() - 1);
  for (std::int32_t p = range.Start.Par; p <= last; ++p) {
    // ParCharCount includes the paragraph mark. A count of 3 leaves 2 characters, and the PAGE
    // field must then start at offset 0 and end at 2 or later; a count of 1 is an empty paragraph
    // and is skipped.
    const std::int32_t marks = ParCharCount(doc, p) - 1;
    if (marks <= 0) continue;
    TDocRange field;
    const TField* page = doc.FindFieldAt(TDocPosition{p, 0, 0, 0}, &field, TFieldTypeSet{}, ftPage, fkField);
    if (page == nullptr || field.Start.Par != p || field.Start.Offset != 0 || field.End.Par != p ||
        field.End.Offset < marks)
      return false;
  }
  return true;
}

// Settings 0 to 2 apply to all slots alike, and values outside the range are clamped, so 9 becomes
// 2. Settings 3 and 4 depend on the side: with 3 an even slot gets 2 and any other slot 0.
std::int32_t SlotAlignment(int slot, const TPageNumberSettings& settings) {
  const bool even = slot == hfEvenHeader || slot == hfEvenFooter;
  switch (settings.Alignment) {
    case 3: return even ? 2 : 0;  // inside: odd pages left, even pages right
    case 4: return even ? 0 : 2;  // outside
    default: return std::clamp<std::int32_t>(settings.Alignment, 0, 2);
  }
}

void PutPageNumber(TDoc& doc, TField* container, std::int32_t alignment) {
  TDocRange range;
  if (!ContainerRange(doc, container, range)) return;
  const std::int32_t last = std::min(range.End.Par, doc.ParCount() - 1);
  // Only the text in front of each paragraph mark is deleted. The marks stay, so the paragraph
  // count does not change and last is still right for the alignment below.
  for (std::int32_t p = last; p >= range.Start.Par; --p) {
    const std::int32_t marks = ParCharCount(doc, p) - 1;
    if (marks > 0) doc.DeleteRanges(nullptr, TDocPosition{p, 0, 0, 0}, TDocPosition{p, marks, 0, 0}, 0);
  }
  // Read after the old text is gone, so the number takes the format left at the start of the first
  // paragraph.
  TCharFormat format;
  doc.GetCharFormatAtOffset(*doc.Par(range.Start.Par), 0, format);
  TOwnedPtr<TField> field = MakeField(fkField);
  field->FieldType = ftPage;
  field->Instruction = "PAGE";
  field->Result = u"1";
  const std::int32_t handle = doc.FieldHandles.Register(field.get());
  doc.PendingStreamFields.push_back(std::move(field));
  TMemory stream;
  // The whole character format is written ahead of the field so that it governs the digit that
  // follows.
  for (int k = 0; k < CharFormatFieldCount; ++k) AppendTag(stream, static_cast<std::uint8_t>(k), format[k]);
  AppendTag(stream, tcExtentStart, handle);
  stream.AppendByte('1');
  AppendTag(stream, tcExtentEnd, handle);
  doc.InsertStream(stream, TDocPosition{range.Start.Par, 0, 0, 0}, 0, stHeadersFooters, 0);
  TParFormat aligned;
  // Cleared first so that the alignment is the one property the call below sets.
  ClearParFormat(aligned);
  aligned.Alignment = alignment;
  TDocRange paragraphs{TDocPosition{range.Start.Par, 0, 0, 0}, TDocPosition{last, 0, 0, 0}};
  doc.FormatParagraphs(nullptr, &paragraphs, aligned);
}

}  // namespace

bool IsHeaderSlotIndex(int slot) { return slot == hfEvenHeader || slot == hfHeader || slot == hfFirstHeader; }

TField* IHeaderFooterServices::ContainerOnPage(TDoc& doc, std::int32_t page, bool header) {
  TSection* section = ReformatServices().SectionOfPage(doc, page);
  if (section == nullptr) section = doc.Sections.empty() ? nullptr : doc.Sections.front().get();
  if (section == nullptr) return nullptr;
  // The page setup comes from the section that governs the group, but the container returned below
  // is always the section's own.
  const TSection* group = doc.PageSetupSectionOfSection(section);
  const TPageSetup& setup = (group != nullptr ? group : section)->PageSetup;
  const bool firstOfSection = ReformatServices().PageOfParagraph(doc, section->FirstPar) == page;
  int slot = header ? hfHeader : hfFooter;
  // The title page is tested before facing pages, so it wins when both apply. Pages count from 0:
  // page 1 is the second page, numbered 2, and takes the even container when facing pages are on.
  if (setup.TitlePage != 0 && firstOfSection)
    slot = header ? hfFirstHeader : hfFirstFooter;
  else if (setup.FacingPages != 0 && page % 2 == 1)
    slot = header ? hfEvenHeader : hfEvenFooter;
  return section->HeaderFooters[static_cast<std::size_t>(slot)];
}

bool ToggleHeaderFooterEditing(TDoc& doc, TField* container, std::int32_t page, const TDocPosition* caret) {
  if (doc.EditedHeaderFooter != nullptr) {
    ClearSelectionQuietly(doc);
    ReformatServices().RemoveEditedHeaderFooterLines(doc, doc.EditedPage);
    doc.EditedHeaderFooter = nullptr;
    OperationServices().RestartBackgroundSpellcheck(doc);
    // A caller's position replaces the saved caret, so leaving by a click in the body text ends at
    // the click; with nullptr the caret returns to where editing began.
    if (caret != nullptr) doc.SavedCaret = *caret;
    doc.SetCaret(doc.SavedCaret.Par, doc.SavedCaret.Offset, doc.SavedCaret.Line, 0);
    ReformatServices().Redraw(doc);
    ShellServices().RequestUIUpdate();
    return false;
  }
  IHeaderFooterServices& services = HeaderFooterServices();
  // Saved before the caret is moved to the page below, otherwise leaving would not return to the
  // user's own position.
  doc.SavedCaret = doc.Caret;
  if (container != nullptr && DocWindowServices().CaretPage(doc) != page) {
    TDocPosition first;
    if (services.FirstPositionOfPage(doc, page, first)) {
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      doc.SetCaret(first.Par, first.Offset, first.Line, 0);
    }
  }
  services.RunCommand(doc, cmPrintPreview);
  // The command may leave the view mode as it was, as the plain services do, so the print layout
  // is then set directly.
  if (doc.ViewMode != vmPrintLayout) doc.SetViewMode(vmPrintLayout);
  if (services.WhiteSpaceHidden(doc)) services.RunCommand(doc, cmHideShowWhiteSpace);
  // This has to come before the container is looked up, because a document without headers would
  // otherwise have none to open.
  const bool committed = CreateMissingContainers(doc);
  EditHeaderFooterOfPage(doc, container, page);
  return committed;
}

void EditHeaderFooterOfPage(TDoc& doc, TField* container, std::int32_t page) {
  IHeaderFooterServices& services = HeaderFooterServices();
  services.CloseNavigationWindows();
  ClearSelectionQuietly(doc);
  if (doc.EditedHeaderFooter != nullptr) ReformatServices().RemoveEditedHeaderFooterLines(doc, doc.EditedPage);
  // With no container the page argument is ignored. The caret's page is used instead, or, when the
  // window gives a negative one, the page of the caret's paragraph, and at least 0.
  if (container == nullptr) {
    page = DocWindowServices().CaretPage(doc);
    if (page < 0) page = std::max(ReformatServices().PageOfParagraph(doc, doc.Caret.Par), 0);
    container = services.ContainerOnPage(doc, page, true);
  }
  TDocRange range;
  if (!ContainerRange(doc, container, range)) {
    doc.EditedHeaderFooter = nullptr;
    ShellServices().RequestUIUpdate();
    return;
  }
  page = std::max(page, 0);
  doc.EditedHeaderFooter = container;
  doc.EditedPage = page;
  // The values are put in before the layout below, which then measures the text the page will
  // show.
  UpdatePageFields(doc, page);
  IReformatServices& layout = ReformatServices();
  const std::int32_t pages = layout.PageCount(doc);
  // The page may lie beyond those laid out so far; pagination is then carried on from the first
  // missing page up to this one.
  if (page >= pages) layout.Paginate(doc, pages, page, 0);
  OperationServices().RestartBackgroundSpellcheck(doc);
  layout.LayOutHeaderFooter(doc, page, container);
  // Updating the page fields can change the length of the text, so the range is read again before
  // the caret is placed.
  ContainerRange(doc, container, range);
  doc.SetCaret(range.Start.Par, 0, 0, 0);
  layout.Redraw(doc);
  ShellServices().RequestUIUpdate();
}

void RefreshEditedHeaderFooter(TDoc& doc) {
  TField* edited = doc.EditedHeaderFooter;
  if (edited == nullptr) return;
  IHeaderFooterServices& services = HeaderFooterServices();
  const std::int32_t page = doc.EditedPage;
  TDocRange range;
  // The page number is checked before the page is asked for its containers. Turning on facing
  // pages is one way to fail the second test: page 1 then shows its even container, and editing of
  // the ordinary one ends.
  if (page < 0 || page >= ReformatServices().PageCount(doc) ||
      (services.ContainerOnPage(doc, page, true) != edited && services.ContainerOnPage(doc, page, false) != edited) ||
      !ContainerRange(doc, edited, range)) {
    doc.EditedHeaderFooter = nullptr;
    ShellServices().RequestUIUpdate();
    return;
  }
  {
    TFlagScope refreshing(doc, dsRefreshingHeaderFooter, true);
    UpdatePageFields(doc, page);
    ContainerRange(doc, edited, range);
    // A caret at either end of the container still counts as inside and is left alone; only one
    // outside goes back to the start.
    if (PositionBefore(doc.Caret, range.Start) || PositionBefore(range.End, doc.Caret)) {
      doc.ClearSelection(0);
      doc.SetCaret(range.Start.Par, 0, 0, 0);
    }
    ReformatServices().LayOutHeaderFooter(doc, page, edited);
  }
  ShellServices().RequestUIUpdate();
}

void InsertPageNumbers(TDoc& doc) {
  TPageNumberSettings settings;
  if (!HeaderFooterServices().AskPageNumberSettings(doc, settings)) return;
  const bool headers = settings.Position == 0;
  const int* slots = headers ? HeaderSlots : FooterSlots;
  doc.UpdateFieldPositions();
  // All sections are checked before anything changes, so a refusal leaves the document as it was.
  for (const auto& section : doc.Sections)
    for (int k = 0; k < 3; ++k)
      if (!HoldsOnlyPageFields(doc, section->HeaderFooters[static_cast<std::size_t>(slots[k])])) {
        ShowInformation(NonEmptyHeadersMessage);
        return;
      }

  bool linked = false;
  if (doc.EditedHeaderFooter == nullptr) {
    if (ToggleHeaderFooterEditing(doc, nullptr, std::max(DocWindowServices().CaretPage(doc), 0), nullptr)) {
      // Entering the mode recorded the new containers as a header and footer change; it is renamed
      // because the user asked for page numbers.
      doc.HistoryOperation(doc.UndoIndex)->UndoName = UndoPageNumbers;
      linked = true;
    }
  }
  TSection* first = doc.Sections.empty() ? nullptr : doc.Sections.front().get();
  if (first == nullptr) return;
  const bool committed = RunRecorded(doc, UndoPageNumbers, [&] {
    TPageSetup setup = doc.PageSetupSectionOfSection(first) != nullptr ? doc.PageSetupSectionOfSection(first)->PageSetup
                                                                       : first->PageSetup;
    const TPageSetup before = setup;
    // Inside and outside alignment need separate even containers. Facing pages are only ever
    // turned on here, not off.
    if (settings.Alignment == 3 || settings.Alignment == 4) setup.FacingPages = 1;
    setup.TitlePage = settings.ShowOnFirstPage ? 0 : 1;
    // Returning with no change leaves the operation empty, so it is dropped and committed is
    // false.
    if (setup.FacingPages == before.FacingPages && setup.TitlePage == before.TitlePage) return;
    TDocRange range{TDocPosition{first->FirstPar, 0, 0, 0}, TDocPosition{first->FirstPar, 0, 0, 0}};
    doc.ChangePageSettings(setup, range);
  });
  if (committed && linked) LinkToPrevious(doc);
  linked = linked || committed;

  // The edited container becomes one of the chosen position.
  if (doc.EditedHeaderFooter != nullptr) {
    bool editsHeader = true;
    for (const auto& section : doc.Sections)
      for (int slot = 0; slot < HeaderFooterSlots; ++slot)
        if (section->HeaderFooters[static_cast<std::size_t>(slot)] == doc.EditedHeaderFooter)
          editsHeader = IsHeaderSlotIndex(slot);
    // If a footer is being edited and the numbers go into headers, editing moves to the header of
    // the same page, so the user sees the result.
    if (editsHeader != headers)
      if (TField* other = HeaderFooterServices().ContainerOnPage(doc, doc.EditedPage, headers))
        EditHeaderFooterOfPage(doc, other, doc.EditedPage);
  }

  const bool numbered = RunRecorded(doc, UndoPageNumbers, [&] {
    for (std::size_t s = doc.Sections.size(); s-- > 0;) {
      TSection& section = *doc.Sections[s];
      for (int k = 0; k < 3; ++k) {
        const int slot = slots[k];
        TField* container = section.HeaderFooters[static_cast<std::size_t>(slot)];
        if (container == nullptr) continue;
        // The first-page container shows the number only when it is wanted there.
        const bool firstPage = slot == hfFirstHeader || slot == hfFirstFooter;
        if (firstPage && !settings.ShowOnFirstPage) continue;
        PutPageNumber(doc, container, SlotAlignment(firstPage ? slots[0] : slot, settings));
        // The next container's range is read from field positions, which this insertion has just
        // shifted.
        doc.UpdateFieldPositions();
      }
    }
  });
  // Up to three operations can come from one command: containers, page setup and numbers. Each
  // later one is linked to the one before, so a single undo goes through the chain.
  if (numbered && linked) LinkToPrevious(doc);
}
