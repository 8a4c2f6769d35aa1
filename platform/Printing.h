// Printing: the printers and their paper, a settings record that stands in for the driver's
// DEVMODE, and the device a job prints on (device capabilities, ResetDC between pages,
// StartDoc / StartPage / EndPage / EndDoc, bitmaps stretched onto the page and inverted
// rectangles). The print job may call StartDoc from its worker thread, which only prepares the
// job; everything else, painting above all, runs on the GUI thread.
//
// The Qt backend (platform/qt/QtPrinting.h) prints through Qt's print support (CUPS) or into a
// PDF file; TRecordingPrinting below records what a job does, for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

namespace platform {

// Paper sizes of the settings record (the DMPAPER numbers); 0 is a custom size.
inline constexpr int PaperCustom = 0, PaperLetter = 1, PaperLegal = 5, PaperA3 = 8, PaperA4 = 9, PaperA5 = 11,
                     PaperB5 = 13;

// The prefix of the paper forms a job adds for itself: "_qzl_" + width + " x " + height.
inline constexpr char JobFormPrefix[] = "_qzl_";

struct TPrinterSettings {
  std::string Printer;     // "" with an OutputFile: the PDF device
  std::string OutputFile;  // a PDF file to print into
  int Orientation = 1;     // 1 portrait, 2 landscape
  int PaperSize = PaperA4;
  int PaperWidth = 0, PaperLength = 0;  // tenths of a millimetre, for PaperCustom
  std::string FormName;    // a form by name (an added job form included); "" none
  int Duplex = 1;          // 1 simplex, 2 long edge, 3 short edge
  int Copies = 1;
  bool Collate = false;
  std::string PaperSource;  // one of the printer's PaperSources; "" the printer's own choice
  friend bool operator==(const TPrinterSettings&, const TPrinterSettings&) = default;
};

// A paper form: its name and size in thousandths of a millimetre.
struct TPaperForm {
  std::string Name;
  int Width = 0, Height = 0;
  friend bool operator==(const TPaperForm&, const TPaperForm&) = default;
};

// GetDeviceCaps: pixels per inch, the paper's size and the printable area's offset from its
// corner, in device pixels. The device's origin is the printable area's corner.
struct TDeviceCaps {
  int LogPixelsX = 0, LogPixelsY = 0;
  int PhysicalWidth = 0, PhysicalHeight = 0;
  int PhysicalOffsetX = 0, PhysicalOffsetY = 0;
};

class IPrintDevice {
 public:
  virtual ~IPrintDevice() = default;
  virtual TDeviceCaps Caps() const = 0;
  // ResetDC: the settings apply from the next page on.
  virtual bool Reset(const TPrinterSettings& settings) = 0;
  // Prepares the job; safe on the print job's worker thread. Its result is not examined.
  virtual bool StartDoc(const std::string& documentName) = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDoc() = 0;
  // StretchDIBits of a 24-bit bitmap into a rectangle of device pixels; InvertRect.
  virtual void StretchBitmap(const TRect& target, const TBitmap& bitmap) = 0;
  virtual void InvertRect(const TRect& rect) = 0;
  // A canvas of width x height pixels that paints straight onto the target rectangle of the open
  // page (device pixels), as StretchBitmap would place a bitmap of that size, so that text stays
  // text; turned: a quarter turn counter-clockwise onto the target, as the bitmap turned by
  // RotateBitmapCounterClockwise would stand there. nullptr where the device takes bitmaps
  // only. It lasts until the next call or EndPage. Inversions paint nothing on it.
  virtual TCanvas* PageCanvas(const TRect& /*target*/, int /*width*/, int /*height*/, bool /*turned*/) {
    return nullptr;
  }
};

// What the print dialog shows of a printer: its state ("Ready", "Printing", "Error"), type
// (make and model), location and comment.
struct TPrinterInfo {
  std::string Status, Type, Where, Comment;
};

class IPrinting {
 public:
  virtual ~IPrinting() = default;
  virtual std::vector<std::string> Printers() { return {}; }
  virtual TPrinterInfo Info(const std::string& /*printer*/) { return {}; }
  virtual std::string DefaultPrinter() { return {}; }
  // DeviceCapabilities DC_PAPERSIZE: width and height in tenths of a millimetre.
  virtual std::vector<std::pair<int, int>> PaperSizes(const std::string& /*printer*/) { return {}; }
  // The paper sources (trays, manual feed) the printer offers, by name; none when it offers no
  // choice.
  virtual std::vector<std::string> PaperSources(const std::string& /*printer*/) { return {}; }
  // EnumForms: the printer's forms and the job forms added.
  virtual std::vector<TPaperForm> Forms(const std::string& /*printer*/) { return {}; }
  // AddForm / DeleteForm of a job form; it lasts until deleted or the program ends.
  virtual bool AddForm(const std::string& /*printer*/, const TPaperForm& /*form*/) { return false; }
  virtual bool DeleteForm(const std::string& /*printer*/, const std::string& /*name*/) { return false; }
  // The driver's current settings of a printer (DocumentProperties with DM_OUT_BUFFER).
  virtual TPrinterSettings CurrentSettings(const std::string& printer) {
    TPrinterSettings s;
    s.Printer = printer;
    return s;
  }
  // CreateDC; nullptr when the printer cannot be opened.
  virtual std::unique_ptr<IPrintDevice> CreateDevice(const TPrinterSettings& /*settings*/) { return nullptr; }
  // The smallest margins of the settings' paper, in thousandths of an inch (left, top, right,
  // bottom); all 0 when unknown.
  virtual TRect MinimumMargins(const TPrinterSettings& /*settings*/) { return {}; }
};

// Without a backend there are no printers.
inline TServiceSlot<IPrinting> PrintingSlot{"printing", PlainService};

// The name of a job form of that size (thousandths of a millimetre).
std::string JobFormName(int width, int height);

// Records the calls made on its devices, one line each ("StartDoc name", "StartPage",
// "Stretch l,t,r,b wxh", "Invert l,t,r,b", "Reset ...", "EndPage", "EndDoc"; a device made
// for a paper source first records "Source name"), with caps from the settings at the
// resolution given. Its printer has three paper sources.
class TRecordingPrinting : public IPrinting {
 public:
  explicit TRecordingPrinting(int dpi = 600) : dpi_(dpi) {}
  std::vector<std::string> Printers() override { return {"Recorder"}; }
  std::string DefaultPrinter() override { return "Recorder"; }
  std::vector<std::string> PaperSources(const std::string&) override { return {"Automatic", "Tray 1", "Manual feed"}; }
  std::vector<TPaperForm> Forms(const std::string& printer) override;
  bool AddForm(const std::string& printer, const TPaperForm& form) override;
  bool DeleteForm(const std::string& printer, const std::string& name) override;
  std::unique_ptr<IPrintDevice> CreateDevice(const TPrinterSettings& settings) override;
  TRect MinimumMargins(const TPrinterSettings&) override { return {250, 250, 250, 250}; }

  std::vector<std::string> Calls;
  std::vector<TPaperForm> AddedForms;

 private:
  int dpi_;
};

// The paper of the settings in thousandths of a millimetre, portrait (a form's size when the
// form is known, else the paper size; unknown sizes give A4).
TPaperForm PaperOf(const TPrinterSettings& settings, const std::vector<TPaperForm>& forms);

}  // namespace platform
