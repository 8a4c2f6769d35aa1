/*
 * Takes the caret or the selection to the section highlighted in the side panel. Going and
 * selecting both leave header or footer editing first, then look the section up on a fresh section
 * index and stop if there is none. They move the caret under pushed document flags, which have to
 * be popped again before the window is activated.
 */
#include "shell/ui/SectionPanelCommands.h"

#include "document/Caret.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/InsertStream.h"
#include "document/Section.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ProgramParts.h"

namespace {

constexpr int ScrollCentred = 1;

TSection* HighlightedSectionOf(TDoc& doc) {
  doc.UpdateSectionIndex();
  const int index = PanelHighlightedSection();
  return index >= 0 && index < doc.SectionCount() ? doc.Sections[static_cast<std::size_t>(index)].get() : nullptr;
}

// The caret to the section's first paragraph (kept where it is when it lies inside the
// section already and keepInside), scrolled into the middle of the view.
void GoToSection(TDoc& doc, TCommandManager& manager, bool keepInside) {
  LeaveHeaderFooterEditing(doc, manager);
  TSection* section = HighlightedSectionOf(doc);
  if (section == nullptr) return;
  doc.PushFlagOn(dsNoCaretScroll);
  // LastPar belongs to the section: with paragraphs 5 to 8, a caret in 8 is inside.
  const bool inside = doc.Caret.Par >= section->FirstPar && doc.Caret.Par <= section->LastPar;
  if (!(keepInside && inside)) doc.SetCaret(section->FirstPar, 0, 0, 0);
  // The flag covers only the caret move and is off again for the centred scroll that follows.
  doc.PopFlag();
  CaretServices().ScrollCaretIntoView(doc, ScrollCentred);
  doc.ActivateWindow();
}

void SelectSection(TDoc& doc, TCommandManager& manager) {
  LeaveHeaderFooterEditing(doc, manager);
  TSection* section = HighlightedSectionOf(doc);
  if (section == nullptr) return;
  doc.PushFlagOn(dsQuietScroll);
  doc.PushFlagOn(dsQuietClearSelection);
  doc.SetCaret(section->FirstPar, 0, 0, 0);
  CaretServices().ScrollCaretIntoView(doc, ScrollCentred);
  doc.SetSelection(section->FirstPar, 0, section->LastPar, ParCharCount(doc, section->LastPar), 2);
  doc.UpdateSelectionFormat();
  doc.PutCaretAtSelectionStart();
  // Matches the two pushes above; a return added between them would leave both flags on.
  doc.PopFlags(2);
  DocWindowServices().Redraw(doc);
  doc.ActivateWindow();
}

}  // namespace

void LeaveHeaderFooterEditing(TDoc& doc, TCommandManager& manager) {
  if (doc.EditedHeaderFooter != nullptr) manager.Execute(cmHeaderAndFooter);
}

int PanelHighlightedSection() {
  // The side panel is asked first, and a negative answer passes the question on to PanelServices.
  // That second answer is returned unchecked, so callers must test the range.
  const int index = SidePanel().HighlightedSection();
  return index >= 0 ? index : PanelServices().HighlightedSection();
}

bool HasSectionPanelCommandBody(TCommandId command) {
  return command == cmGoToPanelSection || command == cmGoToPanelSectionStart ||
         command == cmSelectSectionInTheDocumentWindow;
}

bool RunSectionPanelCommand(TCommandId command, TDoc& doc, TCommandManager& manager) {
  switch (command) {
    case cmGoToPanelSection: GoToSection(doc, manager, true); return true;
    case cmGoToPanelSectionStart: GoToSection(doc, manager, false); return true;
    case cmSelectSectionInTheDocumentWindow: SelectSection(doc, manager); return true;
    default: return false;
  }
}
