// Printing the selection alone: the selected text gathered into a hidden scratch document laid
// out on the pages of the section where the selection starts, and that document printed.
#include "docmanager/ClipboardManager.h"
#include "document/Document.h"
#include "document/Section.h"
#include "foundation/MessageBox.h"
#include "shell/PrintJob.h"
#include "view/Pagination.h"

namespace print {

TPrintResult RunSelectionPrintJob(TDoc& doc, const TPrintRequest& request, platform::IPrinting& printing,
                                  IPrintJobHost& host) {
  if (!doc.HasSelection()) return TPrintResult::Cancelled;
  TClippyBank bank(doc);
  if (!bank.AppendSelection(doc)) {
    ShowError("Cannot print the selection.");
    return TPrintResult::Failed;
  }
  TDoc& selection = bank.Doc();
  TDocRange bounds;
  doc.Selection.GetBounds(bounds);
  const TSection* from = doc.PageSetupSectionOf(bounds.Start.Par);
  for (const auto& section : selection.Sections)
    if (from != nullptr) section->PageSetup = from->PageSetup;
  // The job is named after the document.
  selection.FileName = doc.FileName;
  view::ResetPages(selection);
  TPrintRequest r = request;
  r.Ranges.clear();
  return RunPrintJob(selection, r, printing, host);
}

}  // namespace print
