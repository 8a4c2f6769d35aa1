/*
 * Draws a document clip as a small bitmap and hands that renderer to one cache shared by the whole
 * program. The renderer loads the clip as a document, paints one character into a QImage and
 * copies the pixels into the caller's bitmap.
 */
#include "view/ui/ClipThumbnails.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include "docfiles/DocLoad.h"
#include "document/Document.h"

namespace {

void FromImage(const QImage& image, TBitmap& bitmap) {
  // The 24-bit format goes with the step of three bytes below: pixel x starts at byte 3x, blue
  // first.
  bitmap.SetPixelFormat(24);
  bitmap.SetSize(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      row[x * 3] = static_cast<std::uint8_t>(qBlue(c));
      row[x * 3 + 1] = static_cast<std::uint8_t>(qGreen(c));
      row[x * 3 + 2] = static_cast<std::uint8_t>(qRed(c));
    }
  }
}

// A document clip's thumbnail: its first character at 18 points, centred.
bool RenderDocumentClip(const AnsiString& fileName, TBitmap& bitmap) {
  TDoc doc(true);
  TDocOpeningOptions options;
  options.Source = dsFile;
  options.FileName = fileName;
  options.NoFormatQuestion = true;
  options.NoCopyQuestion = true;
  options.OpenDialogPreview = true;
  if (!doc.Load(options) || doc.ParCount() == 0) return false;
  const TPar* par = doc.Par(0);
  // The count includes the paragraph's mark, so fewer than 2 means there is no character to draw.
  if (par == nullptr || par->CharCount() < 2) return false;
  const std::uint8_t first = par->PlainText.Data()[0];
  const QChar c = first < 32 ? QChar(' ') : QChar(first);
  QImage image(ThumbnailCell, ThumbnailCell, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(18);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(image.rect(), Qt::AlignCenter, QString(c));
  painter.end();
  FromImage(image, bitmap);
  return true;
}

}  // namespace

TInlinePreviewCache& ProgramPreviewCache() {
  // Built on the first call and returned by reference, so callers share one set of thumbnails.
  static TInlinePreviewCache cache = [] {
    TInlinePreviewCache c;
    c.RenderDocument = RenderDocumentClip;
    return c;
  }();
  return cache;
}
