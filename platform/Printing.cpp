/*
 * Turns printer settings into a paper size and implements a printing service that, instead of
 * printing, appends a line of text for each step of a job to its list of calls. Its devices keep a
 * reference to the service, so the calls of several devices land in one list in the order made,
 * and the service must outlive them. They ask PaperOf anew each time, so a form added later counts
 * for a device that already exists.
 */
#include "platform/Printing.h"

#include <algorithm>

namespace platform {

std::string JobFormName(int width, int height) {
  return std::string(JobFormPrefix) + std::to_string(width) + " x " + std::to_string(height);
}

// A matching form wins over PaperSize, and the first of several with the same name is taken. The
// settings hold tenths of a millimetre and forms thousandths, hence the factor 100: a PaperWidth
// of 2100 gives 210000.
TPaperForm PaperOf(const TPrinterSettings& s, const std::vector<TPaperForm>& forms) {
  if (!s.FormName.empty())
    for (const TPaperForm& f : forms)
      if (f.Name == s.FormName) return f;
  switch (s.PaperSize) {
    case PaperLetter: return {"Letter", 215900, 279400};
    case PaperLegal: return {"Legal", 215900, 355600};
    case PaperA3: return {"A3", 297000, 420000};
    case PaperA5: return {"A5", 148000, 210000};
    case PaperB5: return {"B5", 182000, 257000};
    case PaperCustom:
      if (s.PaperWidth > 0 && s.PaperLength > 0) return {"", s.PaperWidth * 100, s.PaperLength * 100};
      break;
    // PaperA4 has no case of its own: it comes through here and leaves by the last return, unless
    // an unlisted form name comes with both lengths.
    default:
      // A form the list lacks (one added after the device was made): the size the settings give.
      if (!s.FormName.empty() && s.PaperWidth > 0 && s.PaperLength > 0)
        return {s.FormName, s.PaperWidth * 100, s.PaperLength * 100};
      break;
  }
  return {"A4", 210000, 297000};
}

namespace {

std::string RectText(const TRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

class TRecordingDevice : public IPrintDevice {
 public:
  TRecordingDevice(TRecordingPrinting& owner, const TPrinterSettings& settings, int dpi)
      : owner_(owner), settings_(settings), dpi_(dpi) {}
  TDeviceCaps Caps() const override {
    const TPaperForm paper = PaperOf(settings_, owner_.AddedForms);
    const bool landscape = settings_.Orientation == 2;
    // An inch is 25400 thousandths of a millimetre, and the division drops the fraction: 210000 at
    // 600 dpi gives 4960 pixels. The product needs 64 bits, as 420000 at 7200 dpi exceeds a 32-bit
    // int.
    const auto pixels = [&](int thousandthsMm) { return static_cast<int>(static_cast<std::int64_t>(thousandthsMm) * dpi_ / 25400); };
    TDeviceCaps caps;
    caps.LogPixelsX = caps.LogPixelsY = dpi_;
    caps.PhysicalWidth = pixels(landscape ? paper.Height : paper.Width);
    caps.PhysicalHeight = pixels(landscape ? paper.Width : paper.Height);
    // A quarter of an inch, 150 pixels at 600 dpi, in step with the 250 thousandths that
    // MinimumMargins reports.
    caps.PhysicalOffsetX = caps.PhysicalOffsetY = dpi_ / 4;
    return caps;
  }
  bool Reset(const TPrinterSettings& settings) override {
    settings_ = settings;
    owner_.Calls.push_back("Reset " + std::string(settings.Orientation == 2 ? "landscape" : "portrait") + " " +
                           PaperOf(settings, owner_.AddedForms).Name);
    return true;
  }
  bool StartDoc(const std::string& name) override { return Record("StartDoc " + name); }
  bool StartPage() override { return Record("StartPage"); }
  bool EndPage() override { return Record("EndPage"); }
  bool EndDoc() override { return Record("EndDoc"); }
  void StretchBitmap(const TRect& target, const TBitmap& bitmap) override {
    Record("Stretch " + RectText(target) + " " + std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()));
  }
  void InvertRect(const TRect& rect) override { Record("Invert " + RectText(rect)); }

 private:
  bool Record(std::string call) {
    owner_.Calls.push_back(std::move(call));
    return true;
  }
  TRecordingPrinting& owner_;
  TPrinterSettings settings_;
  int dpi_;
};

}  // namespace

std::vector<TPaperForm> TRecordingPrinting::Forms(const std::string&) {
  std::vector<TPaperForm> forms = {{"Letter", 215900, 279400}, {"A4", 210000, 297000}};
  forms.insert(forms.end(), AddedForms.begin(), AddedForms.end());
  return forms;
}

bool TRecordingPrinting::AddForm(const std::string&, const TPaperForm& form) {
  Calls.push_back("AddForm " + form.Name);
  AddedForms.push_back(form);
  return true;
}

bool TRecordingPrinting::DeleteForm(const std::string&, const std::string& name) {
  Calls.push_back("DeleteForm " + name);
  // Erases every added form of that name and tells whether there was one; the call is recorded
  // either way.
  return std::erase_if(AddedForms, [&](const TPaperForm& f) { return f.Name == name; }) > 0;
}

std::unique_ptr<IPrintDevice> TRecordingPrinting::CreateDevice(const TPrinterSettings& settings) {
  Calls.push_back("CreateDC " + (settings.Printer.empty() ? std::string("PDF") : settings.Printer));
  if (!settings.PaperSource.empty()) Calls.push_back("Source " + settings.PaperSource);
  return std::make_unique<TRecordingDevice>(*this, settings, dpi_);
}

}  // namespace platform
