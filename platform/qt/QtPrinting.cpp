#include "platform/qt/QtPrinting.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace platform {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The paper of the settings as a Qt page size: the standard sizes by their ids, others by their
// size in millimetres.
QPageSize PageSizeOf(const TPrinterSettings& s, const std::vector<TPaperForm>& forms) {
  if (s.FormName.empty()) {
    switch (s.PaperSize) {
      case PaperLetter: return QPageSize(QPageSize::Letter);
      case PaperLegal: return QPageSize(QPageSize::Legal);
      case PaperA3: return QPageSize(QPageSize::A3);
      case PaperA4: return QPageSize(QPageSize::A4);
      case PaperA5: return QPageSize(QPageSize::A5);
      case PaperB5: return QPageSize(QPageSize::B5);
      default: break;
    }
  }
  const TPaperForm paper = PaperOf(s, forms);
  return QPageSize(QSizeF(paper.Width / 1000.0, paper.Height / 1000.0), QPageSize::Millimeter, Q(paper.Name));
}

void Apply(QPrinter& printer, const TPrinterSettings& s, const std::vector<TPaperForm>& forms) {
  if (!s.OutputFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Q(s.OutputFile));
  } else {
    printer.setPrinterName(Q(s.Printer));
  }
  printer.setPageSize(PageSizeOf(s, forms));
  printer.setPageOrientation(s.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setDuplex(s.Duplex == 2 ? QPrinter::DuplexLongSide : s.Duplex == 3 ? QPrinter::DuplexShortSide : QPrinter::DuplexNone);
  printer.setCopyCount(std::max(1, s.Copies));
  printer.setCollateCopies(s.Collate);
}

class TQtPrintDevice : public IPrintDevice {
 public:
  TQtPrintDevice(const TPrinterSettings& settings, std::vector<TPaperForm> forms)
      : printer_(QPrinter::HighResolution), forms_(std::move(forms)) {
    Apply(printer_, settings, forms_);
  }
  ~TQtPrintDevice() override {
    if (painter_.isActive()) painter_.end();
  }
  TDeviceCaps Caps() const override {
    const int dpi = printer_.resolution();
    const QPageLayout layout = printer_.pageLayout();
    const QRect full = layout.fullRectPixels(dpi), paint = layout.paintRectPixels(dpi);
    return {dpi, dpi, full.width(), full.height(), paint.left() - full.left(), paint.top() - full.top()};
  }
  bool Reset(const TPrinterSettings& settings) override {
    // Between pages the layout changes for the next page.
    const QPageLayout before = printer_.pageLayout();
    QPageLayout layout = before;
    layout.setPageSize(PageSizeOf(settings, forms_));
    layout.setOrientation(settings.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer_.setPageLayout(layout);
  }
  bool StartDoc(const std::string& documentName) override {
    printer_.setDocName(Q(documentName));
    return true;
  }
  bool StartPage() override {
    if (!painter_.isActive()) return painter_.begin(&printer_);
    return printer_.newPage();
  }
  bool EndPage() override { return painter_.isActive(); }
  bool EndDoc() override { return !painter_.isActive() || painter_.end(); }
  void StretchBitmap(const TRect& target, const TBitmap& bitmap) override {
    if (!painter_.isActive() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return;
    TBitmap rgb = bitmap;
    rgb.SetPixelFormat(24);
    QImage image(rgb.Width(), rgb.Height(), QImage::Format_BGR888);
    for (int y = 0; y < rgb.Height(); ++y) std::copy_n(rgb.ScanLine(y), 3 * rgb.Width(), image.scanLine(y));
    painter_.drawImage(QRect(target.left, target.top, target.Width(), target.Height()), image);
  }
  void InvertRect(const TRect& rect) override {
    if (!painter_.isActive()) return;
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_Difference);
    painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::white);
    painter_.restore();
  }

 private:
  QPrinter printer_;
  QPainter painter_;
  std::vector<TPaperForm> forms_;
};

}  // namespace

std::vector<std::string> TQtPrinting::Printers() {
  std::vector<std::string> out;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) out.push_back(name.toStdString());
  return out;
}

std::string TQtPrinting::DefaultPrinter() { return QPrinterInfo::defaultPrinterName().toStdString(); }

TPrinterInfo TQtPrinting::Info(const std::string& printer) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(Q(printer));
  if (info.isNull()) return {};
  const char* status = "Ready";
  switch (info.state()) {
    case QPrinter::Active: status = "Printing"; break;
    case QPrinter::Aborted: status = "Aborted"; break;
    case QPrinter::Error: status = "Error"; break;
    default: break;
  }
  return {status, info.makeAndModel().toStdString(), info.location().toStdString(), info.description().toStdString()};
}

std::vector<std::pair<int, int>> TQtPrinting::PaperSizes(const std::string& printer) {
  std::vector<std::pair<int, int>> out;
  for (const QPageSize& size : QPrinterInfo::printerInfo(Q(printer)).supportedPageSizes()) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    out.emplace_back(qRound(mm.width() * 10), qRound(mm.height() * 10));
  }
  return out;
}

std::vector<TPaperForm> TQtPrinting::Forms(const std::string& printer) {
  std::vector<TPaperForm> out;
  for (const QPageSize& size : QPrinterInfo::printerInfo(Q(printer)).supportedPageSizes()) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    out.push_back({size.name().toStdString(), qRound(mm.width() * 1000), qRound(mm.height() * 1000)});
  }
  out.insert(out.end(), jobForms_.begin(), jobForms_.end());
  return out;
}

bool TQtPrinting::AddForm(const std::string&, const TPaperForm& form) {
  if (form.Width <= 0 || form.Height <= 0) return false;
  std::erase_if(jobForms_, [&](const TPaperForm& f) { return f.Name == form.Name; });
  jobForms_.push_back(form);
  return true;
}

bool TQtPrinting::DeleteForm(const std::string&, const std::string& name) {
  return std::erase_if(jobForms_, [&](const TPaperForm& f) { return f.Name == name; }) > 0;
}

TPrinterSettings TQtPrinting::CurrentSettings(const std::string& printer) {
  TPrinterSettings s;
  s.Printer = printer;
  const QPrinterInfo info = QPrinterInfo::printerInfo(Q(printer));
  const QPageSize size = info.defaultPageSize();
  switch (size.id()) {
    case QPageSize::Letter: s.PaperSize = PaperLetter; break;
    case QPageSize::Legal: s.PaperSize = PaperLegal; break;
    case QPageSize::A3: s.PaperSize = PaperA3; break;
    case QPageSize::A5: s.PaperSize = PaperA5; break;
    case QPageSize::B5: s.PaperSize = PaperB5; break;
    case QPageSize::Custom: {
      if (!size.isValid()) break;
      const QSizeF mm = size.size(QPageSize::Millimeter);
      s.PaperSize = PaperCustom;
      s.PaperWidth = qRound(mm.width() * 10);
      s.PaperLength = qRound(mm.height() * 10);
      break;
    }
    default: break;
  }
  const QPrinter::DuplexMode duplex = info.defaultDuplexMode();
  s.Duplex = duplex == QPrinter::DuplexLongSide ? 2 : duplex == QPrinter::DuplexShortSide ? 3 : 1;
  return s;
}

std::unique_ptr<IPrintDevice> TQtPrinting::CreateDevice(const TPrinterSettings& settings) {
  if (settings.OutputFile.empty() && QPrinterInfo::printerInfo(Q(settings.Printer)).isNull()) return nullptr;
  return std::make_unique<TQtPrintDevice>(settings, Forms(settings.Printer));
}

TRect TQtPrinting::MinimumMargins(const TPrinterSettings& settings) {
  QPrinter printer(QPrinter::HighResolution);
  Apply(printer, settings, Forms(settings.Printer));
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Inch);
  const QMarginsF m = layout.minimumMargins();
  return {qRound(m.left() * 1000), qRound(m.top() * 1000), qRound(m.right() * 1000), qRound(m.bottom() * 1000)};
}

}  // namespace platform
