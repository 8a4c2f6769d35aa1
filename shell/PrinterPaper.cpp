/*
 * Turns a page size into printer settings and reads back the margins they imply. A sheet size is
 * ordered into short and long side and matched to a paper code, and a size other than A4 or Letter
 * also goes through TPrinterForms, which records what it adds to the printer. The margin cache
 * runs the same path with a short-lived forms object, so measuring a paper leaves no job form
 * behind.
 */
#include "shell/PrinterPaper.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/PaperSizes.h"
#include "foundation/Units.h"

namespace print {

std::optional<std::pair<int, int>> FindFittingPrinterPaper(const std::vector<std::pair<int, int>>& papers, int width,
                                                           int length) {
  std::optional<std::pair<int, int>> best;
  for (const auto& p : papers) {
    if (p.first < width - 1 || p.second < length - 1) continue;
    // Both sides must shrink: after 2159 x 2794, a later 2100 x 2970 is narrower but longer and
    // does not replace it.
    if (!best || (p.first < best->first && p.second < best->second)) best = p;
  }
  return best;
}

int TwipsToTenthsMm(std::int32_t twips) {
  // An inch is 1440 twips or 254 tenths of a millimetre; adding 720 rounds to nearest, so 11906
  // twips give 2100. The product needs 64 bits for large sizes.
  return static_cast<int>((static_cast<std::int64_t>(twips) * 254 + 720) / 1440);
}

std::string TPrinterForms::FindOrAdd(int width, int height) {
  for (const platform::TPaperForm& f : printing_.Forms(printer_))
    if (std::abs(f.Width - width) < 1000 && std::abs(f.Height - height) < 1000) return f.Name;
  const platform::TPaperForm form{platform::JobFormName(width, height), width, height};
  if (!printing_.AddForm(printer_, form)) return {};
  // Only forms added here are recorded, so a form the printer already had is never deleted.
  added_.push_back(form.Name);
  return form.Name;
}

void TPrinterForms::DeleteAdded() {
  while (!added_.empty()) {
    printing_.DeleteForm(printer_, added_.back());
    added_.pop_back();
  }
}

std::optional<int> SheetDuplex(bool duplexPrinter, int binding, bool twoSided, bool landscape) {
  if (!duplexPrinter) return twoSided ? std::optional<int>(1) : std::nullopt;
  if (!twoSided) return 1;
  // Turning the sheet swaps the two values: binding 0 gives 2 upright and 3 landscape, binding 1
  // the reverse.
  return (binding == 0) != landscape ? 2 : 3;
}

platform::TPrinterSettings SheetSettings(const platform::TPrinterSettings& job, std::int32_t width,
                                         std::int32_t height, bool landscape, int paperCode, TPrinterForms& forms,
                                         std::optional<int> duplex) {
  platform::TPrinterSettings s = job;
  s.Orientation = landscape ? 2 : 1;
  const std::int32_t small = std::min(width, height), large = std::max(width, height);
  const int code = paperCode > 0 ? paperCode : GetPaperSizeCode(small, large);
  // The copied job settings may carry another sheet's size and form, so they are cleared first.
  s.PaperWidth = s.PaperLength = 0;
  s.FormName.clear();
  if (code == platform::PaperA4 || code == platform::PaperLetter) {
    s.PaperSize = code;
  } else {
    s.PaperSize = code;
    s.PaperWidth = TwipsToTenthsMm(small);
    s.PaperLength = TwipsToTenthsMm(large);
    // Forms are measured in thousandths of a millimetre, hence the factor 100: 2100 becomes
    // 210000.
    s.FormName = forms.FindOrAdd(s.PaperWidth * 100, s.PaperLength * 100);
    if (s.FormName.empty()) s.PaperSize = platform::PaperCustom;
  }
  if (duplex) s.Duplex = *duplex;
  return s;
}

TRect MinimumMarginsTwips(platform::IPrinting& printing, const platform::TPrinterSettings& settings) {
  const TRect m = printing.MinimumMargins(settings);
  return {HundredthsInchToTwips(m.left / 10), HundredthsInchToTwips(m.top / 10), HundredthsInchToTwips(m.right / 10),
          HundredthsInchToTwips(m.bottom / 10)};
}

TRect TMinMarginsCache::Get(platform::IPrinting& printing, std::int32_t width, std::int32_t height, bool landscape) {
  const std::string printer = printing.DefaultPrinter();
  if (printer.empty()) return {};
  if (printer == printer_)
    for (const TEntry& e : entries_)
      if (e.Width == width && e.Height == height && e.Landscape == landscape) return e.Margins;
  TRect margins;
  {
    // The form must exist while the margins are asked; the end of this block deletes it.
    TPrinterForms forms(printing, printer);
    const platform::TPrinterSettings s =
        SheetSettings(printing.CurrentSettings(printer), width, height, landscape, 0, forms, std::nullopt);
    margins = MinimumMarginsTwips(printing, s);
  }
  // Entries hold for one printer only, so the old ones go before the new name is stored.
  if (printer != printer_) {
    entries_.clear();
    printer_ = printer;
  }
  entries_.push_back({width, height, landscape, margins});
  return margins;
}

}  // namespace print
