// The printer's paper for a page: the smallest paper of the printer that holds a size, the
// paper forms a job adds for sizes the printer has no paper of (and takes away again), the
// settings record of a sheet, and the printer's minimal margins, remembered per paper for the
// default printer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Core.h"
#include "platform/Printing.h"

namespace print {

// Among the papers (width, length in tenths of a millimetre) those at least width - 1 wide and
// length - 1 long; the first of them, replaced by a later one only when that one is strictly
// smaller both ways. Nothing when none holds the size.
std::optional<std::pair<int, int>> FindFittingPrinterPaper(const std::vector<std::pair<int, int>>& papers, int width,
                                                           int length);

// Twips to tenths of a millimetre.
int TwipsToTenthsMm(std::int32_t twips);

// The forms one job added to a printer; they are deleted, last first, by DeleteAdded or at the
// end of the object.
class TPrinterForms {
 public:
  TPrinterForms(platform::IPrinting& printing, std::string printer) : printing_(printing), printer_(std::move(printer)) {}
  ~TPrinterForms() { DeleteAdded(); }
  TPrinterForms(const TPrinterForms&) = delete;
  TPrinterForms& operator=(const TPrinterForms&) = delete;

  // The first form of the printer whose width and height each differ by less than 1 mm from
  // those given (thousandths of a millimetre); else a job form of that size is added. "" when
  // the printer takes no form.
  std::string FindOrAdd(int width, int height);
  void DeleteAdded();
  const std::vector<std::string>& Added() const { return added_; }

 private:
  platform::IPrinting& printing_;
  std::string printer_;
  std::vector<std::string> added_;
};

// The duplex setting of a sheet: the printer's profile (a duplex printer and its binding,
// 0 book, 1 tablet), two-sided printing and the sheet's orientation; nothing where the
// driver's own setting stays.
std::optional<int> SheetDuplex(bool duplexPrinter, int binding, bool twoSided, bool landscape);

// The settings of the job for a sheet of that size (twips, as oriented): Letter and A4 by their
// paper code alone, any other size by its size and a form (added when the printer lacks it).
// paperCode: the code of a chosen actual paper, 0 to take the size's own.
platform::TPrinterSettings SheetSettings(const platform::TPrinterSettings& job, std::int32_t width,
                                         std::int32_t height, bool landscape, int paperCode, TPrinterForms& forms,
                                         std::optional<int> duplex);

// The minimal margins (twips: left, top, right, bottom) of the settings' paper.
TRect MinimumMarginsTwips(platform::IPrinting& printing, const platform::TPrinterSettings& settings);

// The default printer's minimal margins for a page size (twips) and orientation, each paper
// asked once; another default printer empties the cache. Empty margins without a printer.
class TMinMarginsCache {
 public:
  TRect Get(platform::IPrinting& printing, std::int32_t width, std::int32_t height, bool landscape);

 private:
  struct TEntry {
    std::int32_t Width, Height;
    bool Landscape;
    TRect Margins;
  };
  std::string printer_ = "?";
  std::vector<TEntry> entries_;
};

}  // namespace print
