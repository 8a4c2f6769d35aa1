/*
 * Prints through Qt: TQtPrinting answers questions about printers, paper and trays from
 * QPrinterInfo, and hands out a print device that owns one QPrinter and one QPainter. Apply writes
 * a settings record into a QPrinter, both for a device and for the margin query. On a device the
 * order is StartDoc, then for each page StartPage, drawing and EndPage, then EndDoc; the painter
 * opens with the first StartPage. Drawing goes to the device's painter directly or through a page
 * canvas, which scales its own pixels to a target rectangle and shares that painter.
 */
#include "platform/qt/QtPrinting.h"

#include <QGlyphRun>
#include <QPolygon>
#include <QPainterPath>

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#include "platform/qt/QtCanvas.h"

namespace platform {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The paper of the settings as a Qt page size: the standard sizes by their ids, others by their
// size in millimetres.
QPageSize PageSizeOf(const TPrinterSettings& s, const std::vector<TPaperForm>& forms) {
  // A form name takes precedence over the paper number, so the standard ids are tried only when
  // the name is empty.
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
  // Form sizes are in thousandths of a millimetre: a width of 210000 becomes 210.0 mm. Qt matches
  // such a size loosely by default, so one very close to a standard size may turn into that
  // standard size.
  const TPaperForm paper = PaperOf(s, forms);
  return QPageSize(QSizeF(paper.Width / 1000.0, paper.Height / 1000.0), QPageSize::Millimeter, Q(paper.Name));
}

// Qt's paper sources and the names the printing layer gives them.
struct TSourceName {
  QPrinter::PaperSource Source;
  const char* Name;
};
// The table is read in both directions: Apply goes from name to source, PaperSources from source
// to name. The texts must therefore stay the same strings that settings records carry.
constexpr TSourceName SourceNames[] = {
    {QPrinter::Auto, "Automatic"},       {QPrinter::OnlyOne, "Only one"},
    {QPrinter::Lower, "Lower tray"},     {QPrinter::Middle, "Middle tray"},
    {QPrinter::Upper, "Upper tray"},     {QPrinter::Manual, "Manual feed"},
    {QPrinter::Envelope, "Envelope"},    {QPrinter::EnvelopeManual, "Envelope manual feed"},
    {QPrinter::Tractor, "Tractor"},      {QPrinter::SmallFormat, "Small format"},
    {QPrinter::LargeFormat, "Large format"}, {QPrinter::LargeCapacity, "Large capacity"},
    {QPrinter::Cassette, "Cassette"},    {QPrinter::FormSource, "Form source"},
};

// An output file switches the QPrinter to PDF and the printer name is then left unset. The target
// is chosen first because the later calls set properties of that target.
void Apply(QPrinter& printer, const TPrinterSettings& s, const std::vector<TPaperForm>& forms) {
  if (!s.OutputFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Q(s.OutputFile));
  } else {
    printer.setPrinterName(Q(s.Printer));
  }
  printer.setPageSize(PageSizeOf(s, forms));
  printer.setPageOrientation(s.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Duplex 2 turns on the long side and 3 on the short side; any other value prints one-sided.
  printer.setDuplex(s.Duplex == 2 ? QPrinter::DuplexLongSide : s.Duplex == 3 ? QPrinter::DuplexShortSide : QPrinter::DuplexNone);
  // A copy count of 0 or less is raised to 1.
  printer.setCopyCount(std::max(1, s.Copies));
  printer.setCollateCopies(s.Collate);
  // The names must match exactly; a name that is not in the table leaves the paper source as the
  // QPrinter has it.
  for (const TSourceName& source : SourceNames)
    if (s.PaperSource == source.Name) printer.setPaperSource(source.Source);
}


// A page canvas on the printer's painter: the canvas's pixels scaled to the device's, fills,
// lines and text as vector output within the canvas's clip; nothing reads pixels back.
class TQtPageCanvas : public TCanvas {
 public:
  // The size is raised to at least 1 by 1 because Begin divides by both numbers. The painter is
  // held by reference and has to outlive the canvas.
  TQtPageCanvas(QPainter& painter, const TRect& target, int width, int height, bool turned)
      : painter_(painter), target_(target), width_(std::max(1, width)), height_(std::max(1, height)), turned_(turned) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // A compatible canvas is an image in memory, not a second page canvas; it is also the one kind
  // of source that StretchBlt can draw.
  std::unique_ptr<TCanvas> CreateCompatible(int width, int height) const override {
    return std::make_unique<TQtCanvas>(width, height);
  }
  void FillRect(const TRect& r, const TBrush& brush) override { FillDevice({ToDevice(r)}, brush); }
  void FrameRect(const TRect& r, const TBrush& brush) override {
    const TRect d = ToDevice(r);
    // The frame is four bands one canvas pixel thick, top, bottom, left and right, with the right
    // and bottom edges exclusive.
    FillDevice({{d.left, d.top, d.right, d.top + 1}, {d.left, d.bottom - 1, d.right, d.bottom},
                {d.left, d.top, d.left + 1, d.bottom}, {d.right - 1, d.top, d.right, d.bottom}},
               brush);
  }
  void FillRgn(const TRegion& region, const TBrush& brush) override {
    std::vector<TRect> rects;
    for (const TRect& r : region.Rects()) rects.push_back(ToDevice(r));
    FillDevice(rects, brush);
  }
  // Inversion needs the pixels already on the page, so these calls leave the page as it is. The
  // device's own InvertRect works with a composition mode instead.
  void InvertRect(const TRect&) override {}
  void InvertRgn(const TRegion&) override {}
  void DrawFocusRect(const TRect&) override {}
  void Rectangle(const TRect& r) override {
    const TRect d = ToDevice(r);
    if (State().Pen.Style == TPenStyle::Null) {
      // Without a pen the filled area ends one pixel earlier at the right and bottom, as GDI's
      // Rectangle does: 0..10 fills pixels 0 to 8.
      FillDevice({{d.left, d.top, d.right - 1, d.bottom - 1}}, State().Brush);
      return;
    }
    FillDevice({{d.left + 1, d.top + 1, d.right - 1, d.bottom - 1}}, State().Brush);
    // FrameRect converts to device coordinates itself, so it gets r; passing d would convert
    // twice.
    FrameRect(r, TBrush::SolidColor(State().Pen.Color));
  }
  void Polygon(const std::vector<TPoint>& points, TFillMode mode) override {
    QPolygon polygon;
    for (const TPoint& p : points) polygon << QPoint(ToDevice(p).x, ToDevice(p).y);
    Begin();
    painter_.setPen(PenOf());
    painter_.setBrush(State().Brush.Style == TBrushStyle::Null ? QBrush() : QBrush(QColor(QRgbOf(State().Brush.Color))));
    painter_.drawPolygon(polygon, mode == TFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    End();
  }
  void Polyline(const std::vector<TPoint>& points) override { PolyPolyline(points, {static_cast<int>(points.size())}); }
  void PolyPolyline(const std::vector<TPoint>& points, const std::vector<int>& counts) override {
    if (State().Pen.Style == TPenStyle::Null) return;
    Begin();
    painter_.setPen(PenOf());
    // One index runs through all the points: counts {3, 2} draw points 0 to 2 and then 3 to 4. The
    // bound on at stops counts that add up to more than the points given, and a piece with fewer
    // than two points is skipped.
    std::size_t at = 0;
    for (const int count : counts) {
      QPolygon line;
      for (int i = 0; i < count && at < points.size(); ++i, ++at) line << QPoint(ToDevice(points[at]).x, ToDevice(points[at]).y);
      if (line.size() >= 2) painter_.drawPolyline(line);
    }
    End();
  }
  void SetPixel(int x, int y, TColorRef color) override { FillDevice({ToDevice(TRect{x, y, x + 1, y + 1})}, TBrush::SolidColor(color)); }
  TColorRef GetPixel(int, int) const override { return CLR_INVALID; }
  void ExtTextOut(int x, int y, unsigned options, const TRect* rect, const WideString& text, const int* dx) override {
    // The background fills come before Begin because FillDevice calls Begin itself; between Begin
    // and End the page scaling would be applied twice.
    if ((options & ETO_OPAQUE) && rect) FillDevice({ToDevice(*rect)}, TBrush::SolidColor(BkColor()));
    const TTextPlacement place = PlaceText(x, y, text, dx);
    if (!place.Valid) return;
    // The cell behind the text is filled only when ETO_OPAQUE did not already ask for a
    // background.
    if (BkMode() == TBkMode::Opaque && !(options & ETO_OPAQUE)) FillDevice({place.Cell}, TBrush::SolidColor(BkColor()));
    Begin();
    if ((options & ETO_CLIPPED) && rect) {
      const TRect c = ToDevice(*rect);
      // The clip narrows the one set by Begin, and the restore in End drops both.
      painter_.setClipRect(QRect(c.left, c.top, c.Width(), c.Height()), Qt::IntersectClip);
    }
    DrawGlyphText(painter_, *Font(), place, text, TextColor());
    End();
  }
  void BitBlt(int x, int y, int w, int h, const TCanvas& src, int sx, int sy, TRop rop) override {
    StretchBlt({x, y, x + w, y + h}, src, {sx, sy, sx + w, sy + h}, rop);
  }
  void StretchBlt(const TRect& dst, const TCanvas& src, const TRect& srcRect, TRop rop) override {
    const TRect d = ToDevice(dst);
    // These three operations need no source, so they are handled before the source is looked at.
    if (rop == TRop::PatCopy) return FillDevice({d}, State().Brush);
    if (rop == TRop::Whiteness || rop == TRop::Blackness)
      return FillDevice({d}, TBrush::SolidColor(rop == TRop::Whiteness ? 0xFFFFFF : 0));
    // Only an image-backed canvas can be drawn; with another kind of source, or for DstInvert, the
    // page stays unchanged.
    const auto* image = dynamic_cast<const TQtCanvas*>(&src);
    if (image == nullptr || rop == TRop::DstInvert) return;
    Begin();
    painter_.drawImage(QRect(d.left, d.top, d.Width(), d.Height()), image->Image(),
                       QRect(srcRect.left, srcRect.top, srcRect.Width(), srcRect.Height()));
    End();
  }

 private:
  // The painter in the canvas's pixels, clipped to its paintable region.
  void Begin() {
    // The save is paired with the restore in End, so each path that calls Begin has to reach End,
    // including the early return below.
    painter_.save();
    painter_.translate(target_.left, target_.top);
    if (turned_) {
      // (x, y) of the canvas stands at (y, width - x) of the turned page.
      painter_.scale(target_.Width() / static_cast<double>(height_), target_.Height() / static_cast<double>(width_));
      // For a canvas of 200 by 100 on a target of 1000 by 2000 both scales are 10. The point (50,
      // 20) rotates to (20, -50), moves to (20, 150) and lands at (200, 1500) from the target's
      // corner.
      painter_.translate(0, width_);
      painter_.rotate(-90);
    } else {
      painter_.scale(target_.Width() / static_cast<double>(width_), target_.Height() / static_cast<double>(height_));
    }
    const TRegion paintable = PaintableRegion();
    const std::vector<TRect>& rects = paintable.Rects();
    // A region that covers the whole canvas needs no clip path, which spares the output a clip for
    // every call.
    if (rects.size() == 1 && rects[0] == TRect{0, 0, width_, height_}) return;
    // The path is built after the transform is set, so its rectangles are in canvas pixels. It
    // intersects whatever clip the painter already had.
    QPainterPath clip;
    for (const TRect& r : rects) clip.addRect(r.left, r.top, r.Width(), r.Height());
    painter_.setClipPath(clip, Qt::IntersectClip);
  }
  void End() { painter_.restore(); }
  QPen PenOf() const {
    const TPen& pen = State().Pen;
    if (pen.Style == TPenStyle::Null) return QPen(Qt::NoPen);
    QPen q(QColor(QRgbOf(pen.Color)));
    // The width is in canvas pixels and grows with the page scale. A width of 0 would be a
    // cosmetic pen in Qt, one device pixel thin at any scale, hence the minimum of 1.
    q.setWidthF(std::max(1, pen.Width));
    // Flat caps end the line at its end points; Qt's default square caps would add half the pen
    // width at each end.
    q.setCapStyle(Qt::FlatCap);
    return q;
  }
  // The rectangles are in canvas pixels, already passed through ToDevice. One Begin and End serves
  // them all, a null brush draws nothing, and empty or reversed rectangles are skipped.
  void FillDevice(const std::vector<TRect>& rects, const TBrush& brush) {
    if (brush.Style == TBrushStyle::Null) return;
    Begin();
    const QColor color(QRgbOf(brush.Color));
    for (const TRect& r : rects)
      if (r.Width() > 0 && r.Height() > 0) painter_.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), color);
    End();
  }

  QPainter& painter_;
  TRect target_;
  int width_, height_;
  bool turned_;
};

// Holds one print job from StartDoc to EndDoc. Whether the painter is active tells whether the job
// has a page, and most drawing methods test it first.
class TQtPrintDevice : public IPrintDevice {
 public:
  TQtPrintDevice(const TPrinterSettings& settings, std::vector<TPaperForm> forms)
      : printer_(QPrinter::HighResolution), forms_(std::move(forms)) {
    Apply(printer_, settings, forms_);
  }
  ~TQtPrintDevice() override {
    // A job dropped without EndDoc still ends its painter here, while the printer it paints on
    // exists.
    if (painter_.isActive()) painter_.end();
  }
  TDeviceCaps Caps() const override {
    // One resolution serves both axes. The page size is the full sheet, and the last two values
    // are the distance from the sheet's corner to the paintable area, all in device pixels.
    const int dpi = printer_.resolution();
    const QPageLayout layout = printer_.pageLayout();
    const QRect full = layout.fullRectPixels(dpi), paint = layout.paintRectPixels(dpi);
    return {dpi, dpi, full.width(), full.height(), paint.left() - full.left(), paint.top() - full.top()};
  }
  bool Reset(const TPrinterSettings& settings) override {
    // Between pages the layout changes for the next page.
    const QPageLayout before = printer_.pageLayout();
    // Starting from the present layout keeps its margins and units; only paper size and
    // orientation change. The printer, copies, duplex and paper source stay as the constructor
    // applied them. Qt uses the new layout from the next page, so the call belongs before
    // StartPage.
    QPageLayout layout = before;
    layout.setPageSize(PageSizeOf(settings, forms_));
    layout.setOrientation(settings.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer_.setPageLayout(layout);
  }
  bool StartDoc(const std::string& documentName) override {
    // Nothing is opened yet, so the name is in place before the painter begins the job.
    printer_.setDocName(Q(documentName));
    return true;
  }
  bool StartPage() override {
    // Opening the painter already starts the first page; calling newPage here as well would put
    // out an empty sheet.
    if (!painter_.isActive()) return painter_.begin(&printer_);
    return printer_.newPage();
  }
  bool EndPage() override {
    // The page's canvas ends with the page, so a pointer obtained from PageCanvas is invalid from
    // here on.
    canvas_.reset();
    return painter_.isActive();
  }
  // A document without any page has nothing to close and counts as a success.
  bool EndDoc() override { return !painter_.isActive() || painter_.end(); }
  void StretchBitmap(const TRect& target, const TBitmap& bitmap) override {
    if (!painter_.isActive() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return;
    // The parameter is const, so the conversion to 24 bits runs on a local bitmap.
    TBitmap rgb = bitmap;
    rgb.SetPixelFormat(24);
    QImage image(rgb.Width(), rgb.Height(), QImage::Format_BGR888);
    // Rows are copied one by one, three bytes a pixel, because the two images may pad their rows
    // differently.
    for (int y = 0; y < rgb.Height(); ++y) std::copy_n(rgb.ScanLine(y), 3 * rgb.Width(), image.scanLine(y));
    painter_.drawImage(QRect(target.left, target.top, target.Width(), target.Height()), image);
  }
  TCanvas* PageCanvas(const TRect& target, int width, int height, bool turned) override {
    if (!painter_.isActive()) return nullptr;
    // The device owns the canvas, and a second call replaces the first one and invalidates its
    // pointer.
    canvas_ = std::make_unique<TQtPageCanvas>(painter_, target, width, height, turned);
    return canvas_.get();
  }
  void InvertRect(const TRect& rect) override {
    if (!painter_.isActive()) return;
    painter_.save();
    // Difference with white gives 255 minus each channel, so 30 becomes 225 and a second call
    // brings back 30. The rectangle is in the painter's own pixels.
    painter_.setCompositionMode(QPainter::CompositionMode_Difference);
    painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::white);
    painter_.restore();
  }

 private:
  QPrinter printer_;
  QPainter painter_;
  // Declared after the painter, so the canvas that refers to it is destroyed first.
  std::unique_ptr<TQtPageCanvas> canvas_;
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
  // An unknown printer gives an empty record, without the "Ready" text.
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
    // Sizes are in tenths of a millimetre: A4, 210 by 297 mm, gives 2100 and 2970.
    out.emplace_back(qRound(mm.width() * 10), qRound(mm.height() * 10));
  }
  return out;
}

std::vector<std::string> TQtPrinting::PaperSources(const std::string& printer) {
  std::vector<std::string> out;
  if (QPrinterInfo::printerInfo(Q(printer)).isNull()) return out;
  // Qt's print engine names the sources it can choose between (over CUPS: the automatic one).
  QPrinter device(QPrinterInfo::printerInfo(Q(printer)), QPrinter::ScreenResolution);
  const QVariant sources = device.printEngine()->property(QPrintEngine::PPK_PaperSources);
  for (const QVariant& source : sources.toList())
    for (const TSourceName& name : SourceNames)
      if (name.Source == source.toInt()) out.emplace_back(name.Name);
  // Sources whose number is not in the table have been left out, so the list can be shorter than
  // the engine's.
  return out;
}

std::vector<TPaperForm> TQtPrinting::Forms(const std::string& printer) {
  std::vector<TPaperForm> out;
  for (const QPageSize& size : QPrinterInfo::printerInfo(Q(printer)).supportedPageSizes()) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Forms are in thousandths of a millimetre, a hundred times finer than PaperSizes: A4 gives
    // 210000 and 297000.
    out.push_back({size.name().toStdString(), qRound(mm.width() * 1000), qRound(mm.height() * 1000)});
  }
  out.insert(out.end(), jobForms_.begin(), jobForms_.end());
  return out;
}

bool TQtPrinting::AddForm(const std::string&, const TPaperForm& form) {
  if (form.Width <= 0 || form.Height <= 0) return false;
  // A form with the same name is replaced, so names stay unique among the job forms. The printer
  // argument is not used: Forms appends these forms for every printer.
  std::erase_if(jobForms_, [&](const TPaperForm& f) { return f.Name == form.Name; });
  jobForms_.push_back(form);
  return true;
}

bool TQtPrinting::DeleteForm(const std::string&, const std::string& name) {
  // True only when a form was removed; the printer's own sizes are not touched.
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
      // An invalid page size also reports Custom, as for an unknown printer, and then the record
      // keeps its initial paper.
      if (!size.isValid()) break;
      const QSizeF mm = size.size(QPageSize::Millimeter);
      s.PaperSize = PaperCustom;
      s.PaperWidth = qRound(mm.width() * 10);
      s.PaperLength = qRound(mm.height() * 10);
      break;
    }
    // Other sizes, A4 among them, keep the paper that a new settings record starts with.
    default: break;
  }
  const QPrinter::DuplexMode duplex = info.defaultDuplexMode();
  s.Duplex = duplex == QPrinter::DuplexLongSide ? 2 : duplex == QPrinter::DuplexShortSide ? 3 : 1;
  return s;
}

std::unique_ptr<IPrintDevice> TQtPrinting::CreateDevice(const TPrinterSettings& settings) {
  // Output to a file needs no existing printer; without a file an unknown printer yields null. The
  // device gets its own list of forms, so job forms added later do not reach it.
  if (settings.OutputFile.empty() && QPrinterInfo::printerInfo(Q(settings.Printer)).isNull()) return nullptr;
  return std::make_unique<TQtPrintDevice>(settings, Forms(settings.Printer));
}

TRect TQtPrinting::MinimumMargins(const TPrinterSettings& settings) {
  QPrinter printer(QPrinter::HighResolution);
  Apply(printer, settings, Forms(settings.Printer));
  QPageLayout layout = printer.pageLayout();
  // The layout is a local copy, so the change of units does not affect the printer.
  layout.setUnits(QPageLayout::Inch);
  const QMarginsF m = layout.minimumMargins();
  // The rectangle carries four separate margins in thousandths of an inch, not two corners: 0.25
  // inch gives 250.
  return {qRound(m.left() * 1000), qRound(m.top() * 1000), qRound(m.right() * 1000), qRound(m.bottom() * 1000)};
}

}  // namespace platform
