/*
 * Runs the header and footer commands on a document and answers what header/footer editing asks of
 * the shell and the laid-out pages. RunHeaderFooterCommand is the dispatcher: it works on the
 * document directly or goes back through the command manager when another command has to run
 * first. The document's EditedHeaderFooter and EditedPage are the shared state: they tell which
 * container is open and on which page. ShowNeighbourHeaderFooter and the switch command compare
 * that container with what ContainerOnPage returns to tell a header from a footer.
 */
#include "shell/ui/HeaderFooterCommands.h"
#include "shell/ui/ViewCommands.h"

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/PostActions.h"
#include "platform/Sound.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "document/DocumentFlags.h"
#include "document/Section.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"

TProgramHeaderFooterServices::TProgramHeaderFooterServices(TCommandManager& commands)
    : commands_(commands), registration_(HeaderFooterServicesSlot, *this) {}

void TProgramHeaderFooterServices::RunCommand(TDoc& doc, int command) {
  // Print preview is toggled by its command: it runs only to leave the preview.
  if (command == cmPrintPreview && doc.PreviewMode == 0) return;
  // Declared before Execute so that it is still alive while the command runs; it ends when the
  // method returns.
  TCommandManager::TTargetDocScope target(commands_, &doc);
  commands_.Execute(command);
}

bool TProgramHeaderFooterServices::WhiteSpaceHidden(TDoc& /*doc*/) {
  const TOptions* o = Options();
  return o != nullptr && o->View.HideWhiteSpace;
}

// Returns false and leaves position as it was when the page is not laid out or has no body line.
bool TProgramHeaderFooterServices::FirstPositionOfPage(TDoc& doc, std::int32_t page, TDocPosition& position) {
  const TPage* p = view::PageAt(doc, page);
  if (p == nullptr || p->BodyLines.empty() || p->BodyLines.front() == nullptr) return false;
  const view::TLine& first = *p->BodyLines.front();
  position = TDocPosition{first.Par->Index(), first.FirstChar, first.Index, 0};
  return true;
}

TField* TProgramHeaderFooterServices::ContainerOnPage(TDoc& doc, std::int32_t page, bool header) {
  if (const TPage* p = view::PageAt(doc, page)) {
    // The laid-out page wins; a null container on it falls through to the base class, just like a
    // missing page.
    if (TField* shown = header ? p->HeaderContainer : p->FooterContainer) return shown;
  }
  return IHeaderFooterServices::ContainerOnPage(doc, page, header);
}

void ShowNeighbourHeaderFooter(TDoc& doc, bool forwards) {
  TField* edited = doc.EditedHeaderFooter;
  if (edited == nullptr) return;
  IHeaderFooterServices& services = HeaderFooterServices();
  const std::int32_t from = doc.EditedPage;
  // Whatever is not the page's header counts as the footer, and the search then looks at footers
  // only.
  const bool header = edited == services.ContainerOnPage(doc, from, true);
  const TPage* start = view::PageAt(doc, from);
  const TSection* section = start != nullptr ? start->GetSection() : nullptr;
  // Backwards the loop ends below page 0. Forwards the condition sets no limit, and the page count
  // checks inside end it.
  for (std::int32_t page = forwards ? from + 1 : from - 1; page >= 0; page += forwards ? 1 : -1) {
    if (forwards && page >= view::PageCount(doc)) {
      if (view::IsPaginationComplete(doc)) return;
      // Pages are laid out on demand as the search reaches them. The second count check ends the
      // search when this call brought no further page.
      view::Paginate(doc, view::PageCount(doc), page, view::PageCount(doc));
      if (page >= view::PageCount(doc)) return;
    }
    const TPage* p = view::PageAt(doc, page);
    if (p == nullptr || p->HeaderContainer == nullptr) continue;
    // Only the first pages of a section can show another header: the first two, or three
    // with a different first page.
    TSection* own = p->GetSection();
    // Counts the pages of the same section directly before this one, stopping at 3. On a section's
    // third page it is 2, so the page is skipped unless a different first page raises the limit to
    // 3.
    int before = 0;
    for (std::int32_t q = page - 1; q >= 0 && before < 3; --q, ++before) {
      const TPage* earlier = view::PageAt(doc, q);
      if (earlier == nullptr || earlier->GetSection() != own) break;
    }
    const TSection* group = own != nullptr ? doc.PageSetupSectionOfSection(own) : nullptr;
    if (group == nullptr) group = own;
    const bool titlePage = group != nullptr && group->PageSetup.TitlePage != 0;
    if (before >= (titlePage ? 3 : 2)) continue;
    TField* candidate = header ? p->HeaderContainer : p->FooterContainer;
    // In the starting section a page counts only if it shows another container. The first eligible
    // page of a different section ends the search in either case, even with the same container or
    // none.
    if (own != section || (candidate != nullptr && candidate != edited)) {
      if (candidate != nullptr) EditHeaderFooterOfPage(doc, candidate, page);
      return;
    }
  }
}

// True means the command belongs here, even when it found nothing to do, such as a switch with no
// header or footer open.
bool RunHeaderFooterCommand(TDoc& doc, TCommandId command, TCommandManager& manager) {
  switch (command) {
    case cmHeaderAndFooter: {
      const TOptions* o = Options();
      // The white space command is a toggle, so it runs only when white space is hidden now.
      if (o != nullptr && o->View.HideWhiteSpace) manager.Execute(cmHideShowWhiteSpace);
      ToggleHeaderFooterEditing(doc, nullptr, NotSet, nullptr);
      return true;
    }
    case cmSwitchBetweenHeaderAndFooter: {
      TField* edited = doc.EditedHeaderFooter;
      if (edited == nullptr) return true;
      const std::int32_t page = doc.EditedPage;
      IHeaderFooterServices& services = HeaderFooterServices();
      TField* header = services.ContainerOnPage(doc, page, true);
      TField* other = edited == header ? services.ContainerOnPage(doc, page, false) : header;
      if (other != nullptr) EditHeaderFooterOfPage(doc, other, page);
      return true;
    }
    case cmInsertPageNumbers: InsertPageNumbers(doc); return true;
    case cmSameAsPrevious:
      // The section's own header or footer goes only when the user agrees.
      if (!manager.IsChecked(cmSameAsPrevious) &&
          ShowOptionalMessage(OptionalMessages[20].Text, mkConfirmation, 20) != mrYes)
        return true;
      doc.ExecuteOperation(ocSameAsPrevious, nullptr);
      return true;
    case cmShowHideDocumentText:
      doc.SetFlag(dsHideDocumentText, !doc.Flag(dsHideDocumentText));
      ReformatServices().Redraw(doc);
      return true;
    case cmShowPreviousHeader:
    case cmShowNextHeader: ShowNeighbourHeaderFooter(doc, command == cmShowNextHeader); return true;
    case cmPrintPreview:
      // Header/footer editing ends before the preview shows.
      if (doc.PreviewMode == 0 && doc.EditedHeaderFooter != nullptr) manager.Execute(cmHeaderAndFooter);
      doc.SetPreviewMode(doc.PreviewMode == 0);
      platform::PlaySoundEvent(sePreview);
      return true;
    case cmHideShowWhiteSpace: HideWhiteSpaceKeepingPages(); return true;
    default: return false;
  }
}
