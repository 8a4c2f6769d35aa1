// The print job: one document printed on a printer or into a PDF file as the print request
// says. It builds the list of pages, chooses the sheet layout, checks the margins against the
// printer's printable area, and sends the pages through the printing layer
// (platform/Printing.h) in the order of the chosen sequence (copies, manual two-sided passes
// with the side prompt between them, booklets). It runs on the GUI thread, the document frozen
// (its windows paint the snapshot taken before) and the progress shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Printing.h"
#include "shell/PrintLayout.h"

class TDoc;

namespace print {

// A printer's two-sided profile, stored as three digits: Duplex (1: the printer prints both
// sides), Binding (0 book, 1 tablet), FeedMode (bit 0: prints on the side facing up in the
// input tray; bit 1: sheets leave printed side up).
struct TDuplexProfile {
  std::uint8_t Duplex = 0;
  std::uint8_t Binding = 0;
  std::uint8_t FeedMode = 0;
  friend bool operator==(const TDuplexProfile&, const TDuplexProfile&) = default;
};
// A code shorter than three characters reads as "000".
TDuplexProfile ParseDuplexProfile(const std::string& code);
std::string DuplexProfileCode(const TDuplexProfile& profile);
// The profiles of all printers (the option's text: printer name and code in turns, lines kept
// as "||"): the printer's code, "" when it has none; and the list with the printer's code put
// first.
std::string FindDuplexProfile(const std::string& list, const std::string& printer);
std::string SetDuplexProfile(const std::string& list, const std::string& printer, const std::string& code);

// How an envelope goes into the printer: the feed method (0..5; 0-2 lying across the tray, at
// its left, centre or right, on an upright sheet; 3-5 the sheet turned) and whether it goes in
// face up.
struct TEnvelopeFeed {
  int Method = 5;
  bool FaceUp = false;
};
// Whether the sheet of that feed method is turned (landscape).
bool EnvelopeSheetLandscape(int method);
// Where an envelope page of w x h device pixels stands on a paper of pw x ph pixels (from the
// paper's corner) for that feed.
TPoint EnvelopeOffset(const TEnvelopeFeed& feed, int pw, int ph, int w, int h);

// What the user chose in the print dialog.
struct TPrintRequest {
  std::string Printer;
  std::string OutputFile;  // print to file: a PDF of that name
  std::string PaperSource;  // one of the printer's paper sources; "" its own choice
  // Pairs of 0-based page indices; none: every page.
  std::vector<std::pair<std::int32_t, std::int32_t>> Ranges;
  TPageFilter Filter = TPageFilter::All;
  bool Reverse = false;
  int Copies = 1;
  bool Collate = true;
  int Layout = 0;       // pages per sheet side (PrintLayout)
  int ActualPaper = 0;  // 0 the document's page size, k: predefined paper k - 1
  bool TwoSided = false;
  TDuplexProfile Profile;
  bool Booklets = false;
  std::int32_t BookletSize = BookletSizeMax;
  bool CutGrid = true;
  // Envelopes: each page at its own size on the printer's smallest paper that holds it, placed
  // there by the feed (no sheet layout, chosen paper or margin check).
  std::optional<TEnvelopeFeed> Feed;
};

// What the job asks of the program around it.
class IPrintJobHost {
 public:
  virtual ~IPrintJobHost() = default;
  // Before the first page and after the last: the document's windows paint what they showed
  // before and the main window takes no input.
  virtual void Freeze(bool /*frozen*/) {}
  virtual void StartProgress(int /*total*/) {}
  virtual void StepProgress(int /*position*/) {}
  virtual void EndProgress() {}
  // Before each pass of manual two-sided printing; false: the job ends.
  virtual bool ShowTwoSidedPrompt(const std::string& /*printer*/, int /*sheets*/, int /*side*/,
                                  const TDuplexProfile& /*profile*/) {
    return true;
  }
};

enum class TPrintResult : std::uint8_t { Printed, Cancelled, Failed };

// Prints the document; every fault is reported with a message box. A PDF file is written under
// a private name beside the one chosen and takes that name only when the job is complete.
TPrintResult RunPrintJob(TDoc& doc, const TPrintRequest& request, platform::IPrinting& printing, IPrintJobHost& host);

// Prints only the selection of the document: the selected text in a scratch document of its
// own with the page settings of the section where the selection starts (the request's ranges
// are not used).
TPrintResult RunSelectionPrintJob(TDoc& doc, const TPrintRequest& request, platform::IPrinting& printing,
                                  IPrintJobHost& host);

// The highest resolution a page is painted at before it is scaled to the printer's.
inline constexpr int MaxPagePaintDpi = 300;

}  // namespace print
