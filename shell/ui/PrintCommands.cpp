/*
 * Gathers what the print dialog needs to know about the document, lets the dialog or the command
 * line settle the request, then runs a print job for the pages or the selection. Pagination is
 * completed first, because the page counts, the caret's page and the section ranges are all read
 * from it. The dialog edits the stored print options in place.
 */
#include "shell/ui/PrintCommands.h"

#include "document/Document.h"
#include "document/Envelope.h"
#include "document/Section.h"
#include "foundation/CommandLine.h"
#include "foundation/Options.h"
#include "foundation/PaperSizes.h"
#include "platform/Printing.h"
#include "shell/PrintJob.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/PrintDialog.h"
#include "shell/ui/PrintJobHost.h"
#include "view/Page.h"
#include "view/Pagination.h"

namespace {

// The position is a copy, so locating it does not touch the caret; a negative page becomes 0.
std::int32_t PageOf(TDoc& doc, TDocPosition position) {
  view::LocatePosition(doc, position, false);
  return std::max(0, position.Page);
}

}  // namespace

void TPrintCommands::PrintDocument(TDoc& doc) {
  platform::IPrinting& printing = platform::PrintingSlot.Get();
  TOptions* options = Options();
  TPrintOptions local;
  TPrintOptions& po = options != nullptr ? options->Print : local;
  view::CompletePagination(doc);

  TPrintDialogData data;
  data.AllPageCount = std::max(1, view::PageCount(doc));
  // The envelopes at the end print from the Envelopes dialog, not with the document's pages.
  data.PageCount = std::max(1, data.AllPageCount - CountEnvelopePages(doc));
  // With 10 pages of which 2 are envelopes, PageCount is 8: a caret on page index 9 counts as on
  // an envelope, and CaretPage is held at 7.
  data.CaretOnEnvelope = PageOf(doc, doc.Caret) >= data.PageCount;
  data.CaretPage = std::min(PageOf(doc, doc.Caret), data.PageCount - 1);
  data.HasSelection = doc.HasSelection();
  for (std::int32_t i = 0; i < view::PageCount(doc); ++i) {
    const std::size_t section = static_cast<std::size_t>(view::PageAt(doc, i)->GetSection()->SectionIndex);
    // Records the first and last page index of each section: pages 0 to 2 and 3 to 4 give {0, 2}
    // and {3, 4}.
    if (data.SectionPages.size() <= section) data.SectionPages.resize(section + 1, {i, i});
    data.SectionPages[section].second = i;
  }
  const TPageSetup& first = doc.Sections.front()->PageSetup;
  const int code = GetPaperSizeCode(first.PageWidth, first.PageHeight);
  data.StandardPaper = code == platform::PaperA4 || code == platform::PaperLetter;
  data.Request.Printer = lastPrinter_;

  const bool twoSidedBefore = po.TwoSided;
  if (IsCommandLineSwitchSet(swPrintTo)) {
    // To the printer named after the document, without a dialog, one-sided.
    const auto& params = CommandLineParams();
    data.Request.Printer = params.size() >= 3 ? params[2] : printing.DefaultPrinter();
    po.TwoSided = false;
  } else if (!ShowPrintDialog(data, printing, po, IsCommandLineSwitchSet(swPrint) && IsCommandLineSwitchSet(swNoPrintDialog))) {
    return;
  }
  lastPrinter_ = data.Request.Printer;
  TPrintJobHost host(GetMainForm());
  if (data.Selection) print::RunSelectionPrintJob(doc, data.Request, printing, host);
  else print::RunPrintJob(doc, data.Request, printing, host);
  // Booklets turn two-sided on and printing to a named printer turns it off, so the user's earlier
  // choice is put back.
  if (data.Request.Booklets || IsCommandLineSwitchSet(swPrintTo)) po.TwoSided = twoSidedBefore;
}
