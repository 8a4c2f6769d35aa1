/*
 * RunPrintJob puts three guards around the document (host frozen, print layout view, saved state)
 * and runs one TJob, whose Run turns the request into a page list, a sheet grid and a list of
 * steps. Execute walks those steps: a page step sets up the sheet, paints the page into its slot
 * and counts the slot, and that count decides when EndSheet closes the side. Setup, placement and
 * cut lines share paper_, grid_, extraScale_ and slot_, so the grid and the margin check must be
 * settled before the first step. A failure is shown once and travels up as false to Run, which
 * still closes an open document.
 */
#include "shell/PrintJob.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "document/DocView.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/OperationBodies.h"
#include "document/Section.h"
#include "foundation/ColorReduction.h"
#include "foundation/Colors.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/PaperSizes.h"
#include "foundation/StrUtils.h"
#include "platform/BitmapCanvas.h"
#include "platform/Canvas.h"
#include "shell/PrinterPaper.h"
#include "view/Page.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"

namespace print {

TDuplexProfile ParseDuplexProfile(const std::string& code) {
  if (code.size() < 3) return {};
  // A character that is not a digit counts as 0, so damaged text still gives a usable profile.
  const auto digit = [](char c) { return static_cast<std::uint8_t>(c >= '0' && c <= '9' ? c - '0' : 0); };
  // Only the two low bits of the feed mode are kept: "017" gives Duplex 0, Binding 1 and FeedMode
  // 3.
  return {digit(code[0]), digit(code[1]), static_cast<std::uint8_t>(digit(code[2]) & 3)};
}

std::string DuplexProfileCode(const TDuplexProfile& p) {
  // The remainder keeps each field to one character, so the code is three characters long whatever
  // the fields hold.
  return {static_cast<char>('0' + p.Duplex % 10), static_cast<char>('0' + p.Binding % 10),
          static_cast<char>('0' + p.FeedMode % 10)};
}

namespace {

// Splits at "||". An empty piece between two separators is kept, which preserves the pairing of
// names and codes; a separator at the very end adds no empty line.
std::vector<std::string> ProfileLines(const std::string& list) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find("||", start);
    if (end == std::string::npos) end = list.size();
    lines.push_back(list.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace

std::string FindDuplexProfile(const std::string& list, const std::string& printer) {
  const std::vector<std::string> lines = ProfileLines(list);
  // Names stand at even positions and codes at odd ones; a last name without a code is passed
  // over. A code that is too short is answered with "000", so "" means only that no entry was
  // found.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    if (lines[i] == printer) return lines[i + 1].size() < 3 ? std::string("000") : lines[i + 1];
  return {};
}

// Rebuilds the list with the new pair in front and drops every older pair of the same printer,
// duplicates included. Setting B to "110" in "A||000||B||100" gives "B||110||A||000".
std::string SetDuplexProfile(const std::string& list, const std::string& printer, const std::string& code) {
  const std::vector<std::string> lines = ProfileLines(list);
  std::string out = printer + "||" + code;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    if (lines[i] != printer) out += "||" + lines[i] + "||" + lines[i + 1];
  return out;
}

bool EnvelopeSheetLandscape(int method) { return method >= 3 && method <= 5; }

// Methods 0 to 2 move the envelope along the top edge, 3 to 5 along the left edge; an unknown
// method leaves it in the corner. With method 1, a paper 2550 pixels wide and an envelope of 1200,
// it starts at (2550 - 1200) / 2 = 675.
TPoint EnvelopeOffset(const TEnvelopeFeed& feed, int pw, int ph, int w, int h) {
  switch (feed.Method) {
    case 1: return {(pw - w) / 2, 0};
    case 2: return {pw - w, 0};
    case 3: return {0, feed.FaceUp ? ph - h : 0};
    case 4: return {0, (ph - h) / 2};
    case 5: return {0, feed.FaceUp ? 0 : ph - h};
    default: return {0, 0};
  }
}

namespace {

const char BookletLandscapeText[] =
    "Sorry but Landscape mode documents cannot be printed as booklets.\r\rTo print this document as a booklet, please "
    "change its orientation to Portrait.\rIf this document already has Portrait page orientation, please try to print "
    "again with a different number of pages per sheet side.";

// The document as the job leaves it: zoom, flags and palette back as they were.
class TDocPrintState {
 public:
  explicit TDocPrintState(TDoc& doc) : doc_(doc), zoom_(doc.Zoom), zoomMode_(doc.ZoomMode) {
    // The document's window keeps showing what it showed until the job ends.
    doc.PushFlagOn(dsPaintingHeld);
    doc.PushFlagOn(dsNoWindowUpdates);
    doc.PushFlagOn(dsRendering);
    if (TColorManager* colors = ColorManager()) {
      // The two palettes are compared by address; the scheme palette is selected again at the end
      // only if it was the active one here.
      scheme_ = &colors->ActivePalette() == &colors->SchemePalette();
      colors->SelectDefaultPalette();
    }
  }
  ~TDocPrintState() {
    if (TColorManager* colors = ColorManager(); colors != nullptr && scheme_) colors->SelectSchemePalette();
    // The zoom goes back while the three flags are still on, so this change too happens with
    // painting held.
    if (doc_.Zoom != zoom_) doc_.SetZoom(zoom_);
    // The count must match the three PushFlagOn calls in the constructor.
    doc_.PopFlags(3);
    // Written after SetZoom, so the saved mode stands whatever that call did to it.
    doc_.ZoomMode = zoomMode_;
  }
  TDocPrintState(const TDocPrintState&) = delete;
  TDocPrintState& operator=(const TDocPrintState&) = delete;

 private:
  TDoc& doc_;
  std::int32_t zoom_;
  std::uint8_t zoomMode_;
  bool scheme_ = false;
};

// The pages are printed as the print layout lays them out, whatever the view; the view comes
// back when the job ends.
class TPrintLayoutView {
 public:
  explicit TPrintLayoutView(TDoc& doc) : doc_(doc), mode_(doc.ViewMode) {
    if (mode_ != vmPrintLayout) doc.SetViewMode(vmPrintLayout);
  }
  ~TPrintLayoutView() {
    if (doc_.ViewMode != mode_) doc_.SetViewMode(mode_);
  }
  TPrintLayoutView(const TPrintLayoutView&) = delete;
  TPrintLayoutView& operator=(const TPrintLayoutView&) = delete;

 private:
  TDoc& doc_;
  std::uint8_t mode_;
};

// Keeps the host frozen for the lifetime of the object. EndProgress is called on every way out,
// even when the job ended before StartProgress.
class TFrozen {
 public:
  explicit TFrozen(IPrintJobHost& host) : host_(host) { host.Freeze(true); }
  ~TFrozen() {
    host_.EndProgress();
    host_.Freeze(false);
  }
  TFrozen(const TFrozen&) = delete;
  TFrozen& operator=(const TFrozen&) = delete;

 private:
  IPrintJobHost& host_;
};

// One pass over one document. It holds the request by reference, so the request must outlive it,
// and it serves a single Run, because slot_, lastSheet_ and failed_ are not reset.
class TJob {
 public:
  // shownFile: the output file as the user named it.
  TJob(TDoc& doc, const TPrintRequest& request, const std::string& shownFile, platform::IPrinting& printing,
       IPrintJobHost& host)
      : doc_(doc), request_(request), shownFile_(shownFile), printing_(printing), host_(host),
        forms_(printing, request.Printer) {}
  ~TJob() {
    // Run clears started_ before it returns, so this closes the document only when an exception
    // leaves Run in the middle of the job.
    if (started_) {
      EndSheet();
      device_->EndDoc();
    }
  }
  TJob(const TJob&) = delete;
  TJob& operator=(const TJob&) = delete;

  TPrintResult Run();

 private:
  TPrintPage PageInfo(std::int32_t index) {
    const TPageSetup& ps = doc_.PageSetupSectionOfPage(index)->PageSetup;
    return {ps.PageWidth, ps.PageHeight, ps.Landscape != 0};
  }
  // Messages name the file the user chose; request_.OutputFile holds the private name by now.
  std::string Target() const { return request_.OutputFile.empty() ? request_.Printer : shownFile_; }
  // Only the first failure shows a message, because closing the sheet and the document after it
  // may fail as well. The result is always false, so callers can return it directly.
  bool Fail(const std::string& pattern) {
    if (!failed_) ShowError(FormatMessageText(pattern, {Target()}));
    failed_ = true;
    return false;
  }
  bool Failure() {
    return Fail(request_.OutputFile.empty() ? "Printing on \"%s\" failed: the printer did not take the pages."
                                             : "The file \"%s\" could not be written.");
  }
  std::optional<int> Duplex(bool landscape) const {
    return SheetDuplex(request_.Profile.Duplex == 1, request_.Profile.Binding, request_.TwoSided, landscape);
  }
  // ActualPaper counts from 1; 0 or a number beyond the table gives code 0, and the size alone
  // then describes the paper.
  int PaperCode() const {
    return request_.ActualPaper > 0 && request_.ActualPaper <= PredefinedPaperSizeCount
               ? PredefinedPages[request_.ActualPaper - 1].PaperCode
               : 0;
  }
  bool CheckMargins();
  bool SetupSheet(const TPrintSheet& sheet);
  bool PrintPage(std::int32_t index);
  bool PrintEnvelopePage(std::int32_t index);
  void PaintOnto(TPage& page, std::int32_t index, const TRect& target, double scale, bool turned);
  bool EndSlot();
  bool EmptySlot();
  bool EndSheet();
  bool Execute(const std::vector<TPrintStep>& steps);

  TDoc& doc_;
  const TPrintRequest& request_;
  std::string shownFile_;
  platform::IPrinting& printing_;
  IPrintJobHost& host_;
  TPrinterForms forms_;
  platform::TPrinterSettings settings_;
  std::unique_ptr<platform::IPrintDevice> device_;
  platform::TDeviceCaps caps_;
  std::vector<std::int32_t> pages_;
  TPrintGrid grid_;
  // A width of 0 means that no paper was chosen and the sheets follow the document's pages.
  TPrintSheet paper_;
  // The sheet the device is set up for; empty until the first page, so that page always sets up
  // the device.
  std::optional<TPrintSheet> lastSheet_;
  double extraScale_ = 1;
  // Slots used so far in the whole job, not on the current side; the place on the side is the
  // remainder by PagesPerSide.
  int slot_ = 0;
  bool started_ = false;
  bool sheetOpen_ = false;
  bool cutLines_ = false;
  bool failed_ = false;
  TRect sheetBox_;
};

// Finds the smallest factor at which every listed page keeps its margins inside the printable area
// and asks whether to shrink by it. False means the user cancelled.
bool TJob::CheckMargins() {
  extraScale_ = 1;
  std::int32_t section = 0;
  std::map<std::tuple<std::int32_t, std::int32_t, bool>, TRect> margins;
  // Walking backwards leaves in section the one of the first page in print order that does not
  // fit, since earlier pages overwrite later ones.
  for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) {
    const TPrintPage page = PageInfo(*it);
    const TPrintSheet sheet = SheetOfPage(grid_, paper_, page);
    const auto key = std::make_tuple(sheet.Width, sheet.Height, sheet.Landscape);
    // The printer is asked once per sheet size and orientation, not once per page.
    if (!margins.contains(key))
      margins[key] = MinimumMarginsTwips(printing_, SheetSettings(settings_, sheet.Width, sheet.Height, sheet.Landscape,
                                                                  PaperCode(), forms_, Duplex(sheet.Landscape)));
    TSection* s = doc_.PageSetupSectionOfPage(*it);
    const TPageSetup& ps = s->PageSetup;
    const TPage* laidOut = view::PageAt(doc_, *it);
    const view::TPageMargins lr = view::GetPageMargins(doc_, ps, *it);
    // A page with a header or footer has its text starting at that distance from the edge, so this
    // distance is checked in place of the top or bottom margin.
    TPageMarginsInfo info{page, lr.MarginLeft, lr.MarginRight,
                          laidOut && laidOut->HeaderContainer ? ps.HeaderDistance : ps.MarginTop,
                          laidOut && laidOut->FooterContainer ? ps.FooterDistance : ps.MarginBottom};
    const double factor = MarginScale(grid_, sheet, info, margins[key]);
    if (factor < 1) {
      section = s->SectionIndex + 1;
      extraScale_ = std::min(extraScale_, factor);
    }
  }
  if (extraScale_ >= 1) return true;
  const bool sheetLayout = paper_.Width > 0 || grid_.PagesPerSide > 1;
  // The message for sheet layouts names no section, as the shrinking there concerns whole sheets;
  // the other one takes the section number.
  const std::uint8_t index = sheetLayout ? 25 : 24;
  const AnsiString text = sheetLayout ? AnsiString(OptionalMessages[25].Text)
                                      : FormatPatternText(OptionalMessages[24].Text, {std::to_string(section)});
  const TModalResult answer = ShowOptionalMessage(text, mkConfirmation, index);
  if (answer == mrCancel) return false;
  // "No" prints at full size and accepts margins outside the printable area; an answer other than
  // No or Cancel keeps the smaller scale.
  if (answer == mrNo) extraScale_ = 1;
  return true;
}

// Makes the device ready for a sheet and does nothing while the sheet stays the same. The device
// is never reset with a side open: with several pages per side all pages share one sheet, and with
// one page per side each slot closes its side.
bool TJob::SetupSheet(const TPrintSheet& sheet) {
  if (lastSheet_ == sheet) return true;
  platform::TPrinterSettings s = SheetSettings(settings_, sheet.Width, sheet.Height, sheet.Landscape, PaperCode(),
                                               forms_, Duplex(sheet.Landscape));
  if (!device_->Reset(s)) return Failure();
  caps_ = device_->Caps();
  const auto fit = FindFittingPrinterPaper(printing_.PaperSizes(request_.Printer),
                                           TwipsToTenthsMm(std::min(sheet.Width, sheet.Height)),
                                           TwipsToTenthsMm(std::max(sheet.Width, sheet.Height)));
  const auto twips = [](int pixels, int dpi) { return dpi > 0 ? platform::MulDiv(pixels, 1440, dpi) : 0; };
  // The device may have settled on another paper than asked for. Differences under 5 twips are
  // rounding: 2480 pixels at 300 dpi are 11904 twips, which passes for a sheet of 11906. Beyond
  // that the sheet is set up again with the size of the printer's own fitting paper.
  if (fit && (std::abs(twips(caps_.PhysicalWidth, caps_.LogPixelsX) - sheet.Width) >= 5 ||
              std::abs(twips(caps_.PhysicalHeight, caps_.LogPixelsY) - sheet.Height) >= 5)) {
    const auto tenthsToTwips = [](int tenths) { return platform::MulDiv(tenths, 1440, 254); };
    const std::int32_t w = tenthsToTwips(fit->first), h = tenthsToTwips(fit->second);
    // The fitting paper comes as short side, long side, so the two are swapped for a landscape
    // sheet. The paper code is 0 here, so that the size decides.
    s = SheetSettings(settings_, sheet.Landscape ? h : w, sheet.Landscape ? w : h, sheet.Landscape, 0, forms_,
                      Duplex(sheet.Landscape));
    if (!device_->Reset(s)) return Failure();
    caps_ = device_->Caps();
  }
  lastSheet_ = sheet;
  return true;
}

bool TJob::PrintPage(std::int32_t index) {
  if (request_.Feed) return PrintEnvelopePage(index);
  TPage* page = view::PageAt(doc_, index);
  if (page == nullptr) return true;
  const TPrintPage info = PageInfo(index);
  const TPrintSheet sheet = SheetOfPage(grid_, paper_, info);
  if (!SetupSheet(sheet)) return false;
  TPlacementInput in;
  in.Grid = grid_;
  in.Sheet = sheet;
  in.Page = info;
  in.PaperChosen = paper_.Width > 0;
  in.ExtraScale = extraScale_;
  in.Slot = slot_;
  in.DpiX = caps_.LogPixelsX;
  in.DpiY = caps_.LogPixelsY;
  in.PhysicalOffsetX = caps_.PhysicalOffsetX;
  in.PhysicalOffsetY = caps_.PhysicalOffsetY;
  in.PhysicalHeight = caps_.PhysicalHeight;
  const TSlotPlacement place = PlacePageInSlot(in);
  // The side is opened by the first page painted on it, after SetupSheet; empty and skipped slots
  // only count.
  if (!sheetOpen_) {
    if (!device_->StartPage()) return Failure();
    sheetOpen_ = true;
  }
  // The scale must be the one PlacePageInSlot used, or the painted page would not match its
  // rectangle.
  PaintOnto(*page, index, place.Page, PageScale(grid_, sheet, info) * extraScale_, IsRotatedPage(grid_, info));
  // Stored before EndSlot, which may close the side and draws the cut lines from this box.
  sheetBox_ = place.SheetBox;
  return EndSlot();
}

void TJob::PaintOnto(TPage& page, std::int32_t index, const TRect& target, double scale, bool turned) {
  // The page is laid out at the printer's resolution (at most MaxPagePaintDpi) and its scale on
  // the sheet and painted onto its place (turned there when the sheet turns it), straight where
  // the device paints text (other devices: through a bitmap stretched there).
  const int dpi = std::min(std::max(caps_.LogPixelsY, 1), MaxPagePaintDpi);
  // Zoom in percent of the screen resolution: a 600 dpi printer is held to 300, and at scale 0.5
  // with a ScreenDpi of 96 this gives 300 * 0.5 * 100 / 96 + 0.5, cut to 156.
  const std::int32_t zoom =
      std::clamp<std::int32_t>(static_cast<std::int32_t>(dpi * scale * 100 / std::max(doc_.ScreenDpi, 1) + 0.5), MinZoom,
                               MaxZoom);
  if (doc_.Zoom != zoom) doc_.SetZoom(zoom);
  const TPageSetup& ps = doc_.PageSetupSectionOfPage(index)->PageSetup;
  const int w = std::max(1, doc_.TwipsToPixelsX(ps.PageWidth)), h = std::max(1, doc_.TwipsToPixelsY(ps.PageHeight));
  platform::TCanvas* direct = device_->PageCanvas(target, w, h, turned);
  if (direct != nullptr) {
    view::DrawPage(page, *direct, 0, NotSet, 0);
    return;
  }
  TBitmap bitmap;
  std::unique_ptr<platform::TCanvas> canvas = platform::CreateMemoryCanvas(w, h);
  canvas->FillSolidRect({0, 0, w, h}, 0xFFFFFF);
  view::DrawPage(page, *canvas, 0, NotSet, 0);
  if (!platform::CanvasToBitmap(*canvas, bitmap)) {
    // If the canvas cannot be turned into a bitmap, a white page is sent, so the bitmap is never
    // left undefined.
    bitmap = TBitmap(w, h, 24);
    for (int y = 0; y < h; ++y) std::memset(bitmap.ScanLine(y), 0xFF, bitmap.RowBytes());
  }
  // Needed on this path only; PageCanvas was told about the turn and deals with it itself.
  if (turned) RotateBitmapCounterClockwise(bitmap);
  device_->StretchBitmap(target, bitmap);
}

// Counts the slot and closes the side when it is full: with four pages per side, after slots 4, 8,
// 12 and so on.
bool TJob::EndSlot() {
  ++slot_;
  host_.StepProgress(slot_);
  if (slot_ % grid_.PagesPerSide == 0) return EndSheet();
  return true;
}

// An envelope page goes at its own size onto the printer's smallest paper that holds it, the
// sheet upright or turned by the feed method, and stands where the envelope enters.
bool TJob::PrintEnvelopePage(std::int32_t index) {
  TPage* page = view::PageAt(doc_, index);
  if (page == nullptr) return true;
  const TPageSetup& ps = doc_.PageSetupSectionOfPage(index)->PageSetup;
  const std::int32_t small = std::min(ps.PageWidth, ps.PageHeight), large = std::max(ps.PageWidth, ps.PageHeight);
  std::int32_t paperSmall = small, paperLarge = large;
  if (const auto fit = FindFittingPrinterPaper(printing_.PaperSizes(request_.Printer), TwipsToTenthsMm(small),
                                               TwipsToTenthsMm(large))) {
    // Tenths of a millimetre to twips: 254 tenths are one inch, 1440 twips. Without a fitting
    // paper the envelope's own size stays as the sheet.
    paperSmall = platform::MulDiv(fit->first, 1440, 254);
    paperLarge = platform::MulDiv(fit->second, 1440, 254);
  }
  bool landscape = EnvelopeSheetLandscape(request_.Feed->Method);
  // An upright sheet narrower than the envelope lying across it would cut the envelope off:
  // that sheet is turned.
  if (!landscape && paperSmall + 5 < ps.PageWidth) landscape = true;
  const TPrintSheet sheet{landscape ? paperLarge : paperSmall, landscape ? paperSmall : paperLarge, landscape};
  if (lastSheet_ != sheet) {
    const platform::TPrinterSettings s =
        SheetSettings(settings_, sheet.Width, sheet.Height, landscape, 0, forms_, std::nullopt);
    if (!device_->Reset(s)) return Failure();
    caps_ = device_->Caps();
    lastSheet_ = sheet;
  }
  const int w = platform::MulDiv(ps.PageWidth, caps_.LogPixelsX, 1440);
  const int h = platform::MulDiv(ps.PageHeight, caps_.LogPixelsY, 1440);
  const TPoint at = EnvelopeOffset(*request_.Feed, caps_.PhysicalWidth, caps_.PhysicalHeight, w, h);
  // EnvelopeOffset counts from the paper's corner, while the device counts from the corner of its
  // printable area, so the unprintable strip is subtracted. An offset of 675 with a strip of 100
  // becomes 575.
  const TRect target{at.x - caps_.PhysicalOffsetX, at.y - caps_.PhysicalOffsetY, at.x - caps_.PhysicalOffsetX + w,
                     at.y - caps_.PhysicalOffsetY + h};
  if (!sheetOpen_) {
    if (!device_->StartPage()) return Failure();
    sheetOpen_ = true;
  }
  PaintOnto(*page, index, target, 1, false);
  return EndSlot();
}

bool TJob::EmptySlot() { return EndSlot(); }

// Can be called at any time, since without an open side it does nothing; the callers that finish a
// document or insert a blank side rely on that.
bool TJob::EndSheet() {
  if (!sheetOpen_) return true;
  if (request_.CutGrid && cutLines_ && grid_.PagesPerSide > 2) {
    for (const TPoint& p : CutLinePixels(sheetBox_, grid_.Columns, grid_.Rows, paper_.Width > 0 || extraScale_ < 1))
      device_->InvertRect({p.x, p.y, p.x + 1, p.y + 1});
    // Drawing switches the lines off again, so the plan has to ask for them anew for each side.
    cutLines_ = false;
  }
  // Cleared before EndPage, so a failing page is not ended a second time during cleanup.
  sheetOpen_ = false;
  if (!device_->EndPage()) return Failure();
  return true;
}

bool TJob::Execute(const std::vector<TPrintStep>& steps) {
  for (const TPrintStep& step : steps) {
    switch (step.Kind) {
      case TPrintStep::StartDoc:
        // A job that did not start is ended at once: nothing goes to it.
        if (!device_->StartDoc(ExtractFileName(doc_.FileName)))
          return Fail(request_.OutputFile.empty() ? "The printer \"%s\" did not start the print job."
                                                  : "The file \"%s\" could not be written.");
        started_ = true;
        break;
      case TPrintStep::EndDoc:
        if (!started_) break;
        // Closes a last side that was only partly filled.
        if (!EndSheet()) return false;
        started_ = false;
        if (!device_->EndDoc()) return Failure();
        break;
      case TPrintStep::Slot:
        if (!(step.Value >= 0 ? PrintPage(pages_[static_cast<std::size_t>(step.Value)]) : EmptySlot())) return false;
        break;
      case TPrintStep::SkipSlot: ++slot_; break;
      case TPrintStep::Blank:
        // A blank side is a page of its own on the device and leaves slot_ alone; a side still
        // open is closed first.
        if (!EndSheet() || !device_->StartPage() || !device_->EndPage()) return Failure();
        break;
      case TPrintStep::Prompt:
        // A refused prompt drops the remaining steps without counting as a failure. The plans
        // place prompts outside a StartDoc and EndDoc pair, so no document is open at this point.
        if (!host_.ShowTwoSidedPrompt(request_.Printer, step.Sheets, step.Value, request_.Profile)) return true;
        break;
      case TPrintStep::CutLines: cutLines_ = step.Value != 0; break;
    }
  }
  return true;
}

TPrintResult TJob::Run() {
  // The page count and the page indices below are reliable only once the whole document has been
  // paginated.
  view::CompletePagination(doc_);
  const std::int32_t count = view::PageCount(doc_);
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  for (const auto& [first, last] : request_.Ranges)
    if (first >= 0 && first <= last && last < count) ranges.emplace_back(first, last);
  // Every page is taken only when no range was asked for. Ranges that were given but lie outside
  // the document leave the list empty, and the job ends as cancelled.
  if (request_.Ranges.empty() && count > 0) ranges.emplace_back(0, count - 1);
  pages_ = ExpandPrintPageList(ranges, request_.Filter, request_.Reverse);
  if (pages_.empty()) return TPrintResult::Cancelled;

  settings_ = request_.OutputFile.empty() ? printing_.CurrentSettings(request_.Printer) : platform::TPrinterSettings{};
  settings_.OutputFile = request_.OutputFile;
  if (request_.OutputFile.empty()) settings_.PaperSource = request_.PaperSource;
  // The plan repeats the pages for the copies itself; a copy count left in the settings would
  // multiply them again.
  settings_.Copies = 1;
  settings_.Collate = false;
  device_ = printing_.CreateDevice(settings_);
  if (device_ == nullptr) {
    ShowError("Cannot initialize printer.");
    return TPrintResult::Failed;
  }
  caps_ = device_->Caps();

  if (!request_.Feed && request_.ActualPaper > 0 && request_.ActualPaper <= PredefinedPaperSizeCount) {
    const TPredefinedPageInfo& p = PredefinedPages[request_.ActualPaper - 1];
    paper_ = {p.Width, p.Height, false};
  }
  std::vector<TPrintPage> infos;
  for (const std::int32_t p : pages_) infos.push_back(PageInfo(p));
  // Without a chosen paper the grid is fitted to the size of the first page to be printed.
  const TPrintSheet first = paper_.Width > 0 ? paper_ : TPrintSheet{infos[0].Width, infos[0].Height, false};
  grid_ = ChoosePrintGrid(request_.Feed ? 0 : request_.Layout, infos, first.Width, first.Height);
  if (!request_.Feed && !CheckMargins()) return TPrintResult::Cancelled;

  TPrintPlanInput plan;
  plan.Pages = static_cast<int>(pages_.size());
  plan.PagesPerSide = grid_.PagesPerSide;
  plan.Columns = grid_.Columns;
  plan.DuplexPrinter = request_.Profile.Duplex == 1;
  plan.FeedMode = request_.Profile.FeedMode;
  plan.TwoSided = request_.TwoSided && !request_.Feed;
  // Booklets need two-sided printing, which envelopes switch off one line above.
  plan.Booklets = request_.Booklets && plan.TwoSided;
  plan.BookletSize = request_.BookletSize;
  plan.Collate = request_.Collate;
  plan.Copies = plan.TypedCopies = std::max(1, request_.Copies);
  std::vector<TPrintStep> steps;
  if (!PlanPrintJob(plan, steps)) {
    ShowInformation(BookletLandscapeText);
    return TPrintResult::Cancelled;
  }
  host_.StartProgress(static_cast<int>(
      std::count_if(steps.begin(), steps.end(), [](const TPrintStep& s) { return s.Kind == TPrintStep::Slot; })));
  const bool done = Execute(steps);
  // Execute may have stopped inside a document, which must still be closed. The flag is cleared
  // first so that the destructor does not close it again.
  if (started_) {
    started_ = false;
    if (!EndSheet() || !device_->EndDoc()) Failure();
  }
  if (failed_ || !done) return TPrintResult::Failed;
  return TPrintResult::Printed;
}

// The PDF of a print to file, written under a private name beside the chosen one.
std::string PrivateOutputName(const std::string& target) {
  // "out/a.pdf" becomes "out/.a.pdf.printing". Staying in the same folder lets the finished file
  // take its name by a plain rename.
  const std::filesystem::path p(target);
  return (p.parent_path() / ("." + p.filename().string() + ".printing")).string();
}

}  // namespace

TPrintResult RunPrintJob(TDoc& doc, const TPrintRequest& request, platform::IPrinting& printing, IPrintJobHost& host) {
  TPrintRequest r = request;
  if (!request.OutputFile.empty()) r.OutputFile = PrivateOutputName(request.OutputFile);
  TPrintResult result;
  {
    // The order of these objects matters, as they are undone in reverse: job and device first,
    // then zoom, flags and palette, then the view, and the host is released last. The block ends
    // before the rename, so the device is gone by then.
    TFrozen frozen(host);
    TPrintLayoutView layoutView(doc);
    TDocPrintState state(doc);
    // Set before the fields are refreshed, so a field that shows this time shows that of the
    // present print.
    doc.Props.Printed = Now();
    // The fields are brought up to date where the program has their update.
    if (TOptions* o = Options(); (o == nullptr || o->General.UpdFlds) && FindOperationBody(ocUpdateFields) != nullptr) {
      TDocRange main;
      doc.GetMainTextRange(main);
      doc.RefreshFields(nullptr, &main);
    }
    TJob job(doc, r, request.OutputFile, printing, host);
    result = job.Run();
  }
  if (!request.OutputFile.empty()) {
    std::error_code error;
    if (result == TPrintResult::Printed) {
      std::filesystem::rename(r.OutputFile, request.OutputFile, error);
      if (error) {
        ShowError(FormatMessageText("The file \"%s\" could not be written.", {request.OutputFile}));
        result = TPrintResult::Failed;
      }
    }
    // After a successful rename nothing is left under this name and the call does nothing; after a
    // cancelled or failed job it removes the partial file.
    std::filesystem::remove(r.OutputFile, error);
  }
  return result;
}

}  // namespace print
