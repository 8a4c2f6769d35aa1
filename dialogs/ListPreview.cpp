/*
 * Draws a list definition as a miniature and works out the size of the full preview.
 * DrawListPreview first has MakeLabel build nine TLabel records, because the tallest label of the
 * defined levels sets the row height, and that decides how many levels fit and which comes first.
 * A second pass draws those levels and widens the needed width as it goes. The hint is filled
 * last, since it depends on the row height, the first level and that width. Positions are in
 * pixels and levels count from 0.
 */
#include "dialogs/ListPreview.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

#include "document/Pictures.h"
#include "foundation/Fonts.h"
#include "foundation/StrUtils.h"
#include "platform/qt/QtCanvas.h"

namespace {

constexpr int Margin = 7;
constexpr QRgb BarGrey = 0xC0C0C0;
constexpr std::int32_t DefaultLabelSize = 20;  // half-points of a label without a size
constexpr std::int32_t LargestLabelSize = 36;

std::int32_t OrZero(std::int32_t value) { return value == NotSet ? 0 : value; }

// The label of a level: its font and text, or the size of its picture bullet.
struct TLabel {
  QFont Font;
  QString Text;
  bool Picture = false;
  QSize PictureSize;
  int Width = 0;
  int Height = 0;  // text height of the font, or the picture's height
};

QFont LabelFont(const TListLevel& level) {
  QString face = "Arial";
  const std::int32_t fontIndex = level.CharFormat.Font;
  if (fontIndex != NotSet && fontIndex >= 0 && FontManager() != nullptr &&
      fontIndex < FontManager()->FontCount())
    face = QString::fromStdString(FontManager()->FaceName(fontIndex));
  QFont font(face);
  const std::int32_t size = level.CharFormat.FontSize == NotSet ? DefaultLabelSize : level.CharFormat.FontSize;
  // Half-points to whole points, at least 1: size 21 gives 10, size 72 is capped at 36 and gives
  // 18, and size 1 would give 0.
  font.setPointSize(std::max(1, std::min(LargestLabelSize, size) / 2));
  font.setBold(level.CharFormat.Bold == 1);
  font.setItalic(level.CharFormat.Italic == 1);
  return font;
}

// A symbol font's character (0xF000 + byte) the drawing font lacks: the Unicode character of
// the bullets the gallery uses, else the byte itself.
QString ShownSymbols(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  // The requested family, not the one the system substitutes, so a missing Wingdings still selects
  // its own table below.
  const QString face = font.family().toLower();
  QString shown = text;
  for (QChar& c : shown) {
    const char16_t code = c.unicode();
    if (code < 0xF020 || code > 0xF0FF || metrics.inFont(c)) continue;
    const auto byte = static_cast<std::uint8_t>(code & 0xFF);
    // Bytes without an entry keep their own code: 0xF041 becomes 0x41, the letter A, while 0xF0B7
    // in Symbol becomes 0x2022.
    char16_t mapped = byte;
    if (face.startsWith("wingdings")) {
      switch (byte) {
        case 0x71: mapped = 0x2751; break;  // shadowed square
        case 0x76: mapped = 0x2756; break;  // black diamond minus white X
        case 0xA7: mapped = 0x25AA; break;  // small black square
        case 0xD8: mapped = 0x27A2; break;  // arrowhead
        case 0xFC: mapped = 0x2714; break;  // check mark
        default: break;
      }
    } else if (face.startsWith("symbol")) {
      switch (byte) {
        case 0xB7: mapped = 0x2022; break;  // bullet
        case 0xA8: mapped = 0x2666; break;  // diamond
        default: break;
      }
    }
    c = QChar(mapped);
  }
  return shown;
}

TLabel MakeLabel(const TAutoList& list, int line, const TDoc& doc, int box) {
  TLabel label;
  const TListLevel& level = list.Level(line);
  label.Font = LabelFont(level);
  const QFontMetrics metrics(label.Font);
  // A picture without positive dimensions falls through to the number text; the proportions below
  // divide by its height.
  if (level.Picture != nullptr && level.Picture->ObjWidth > 0 && level.Picture->ObjHeight > 0) {
    const std::int32_t size = level.CharFormat.FontSize == NotSet ? DefaultLabelSize : level.CharFormat.FontSize;
    label.Picture = true;
    label.PictureSize = PreviewPictureSize(std::abs(doc.FontSizeToHeight(size)), level.Picture->ObjWidth,
                                           level.Picture->ObjHeight, QSize(box, box));
    label.Width = label.PictureSize.width();
    label.Height = label.PictureSize.height();
    return label;
  }
  WideString text;
  if (list.Simple) {
    // A single-level list numbers its lines from its start value on.
    TAutoList numbered;
    numbered.Assign(list);
    numbered.Level(0).Start = list.Level(0).Start + line;
    FormatListNumberText(numbered, 0, LANG_ENGLISH, text);
  } else {
    FormatListNumberText(list, line, LANG_ENGLISH, text);
  }
  label.Text = ShownSymbols(QString::fromStdU16String(text), label.Font);
  if (level.CharFormat.SmallCaps == 1 || level.CharFormat.AllCaps == 1) label.Text = label.Text.toUpper();
  label.Width = metrics.horizontalAdvance(label.Text);
  label.Height = metrics.height();
  return label;
}

QColor LabelColor(const TListLevel& level) {
  const std::int32_t color = level.CharFormat.TextColor;
  if (color == NotSet || static_cast<std::uint32_t>(color) == 0xFF000000u) return Qt::black;
  const auto rgb = static_cast<std::uint32_t>(color);
  // Red is in the low byte, the reverse of QRgb: 0x000080FF gives red 255, green 128, blue 0.
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

}  // namespace

QSize PreviewPictureSize(std::int32_t labelHeight, std::int32_t pictureWidth, std::int32_t pictureHeight, QSize box) {
  double h = static_cast<double>(labelHeight) * 85 / 100;
  double w = pictureHeight > 0 ? static_cast<double>(pictureWidth) * h / pictureHeight : h;
  // One scale for both sides keeps the proportions. Label height 80 gives h 68 and a 400 by 200
  // picture w 136; a 68 by 68 box then scales by 2, to 68 by 34.
  if (w > box.width() || h > box.height()) {
    const double scale = std::max(w / box.width(), h / box.height());
    w /= scale;
    h /= scale;
  }
  return {std::max(2, static_cast<int>(w)), std::max(2, static_cast<int>(h))};
}

QColor DefaultListMarkerColor(int kind) {
  switch (kind) {
    case lkBulleted: return QColor(0xFF, 0, 0);
    case lkNumbered: return QColor(0, 0x80, 0);
    default: return QColor(0, 0, 0xFF);
  }
}

QColor ListLevelColor(int level) {
  // Levels 1-9, as red, green, blue.
  static constexpr std::array<QRgb, 9> colors = {0xC0C0C0, 0xFFFF00, 0x00FF00, 0xFF80FF, 0xCC99FF,
                                                 0x99CCFF, 0xFFA600, 0x99CC00, 0xFFCC99};
  return QColor(colors[static_cast<std::size_t>(std::clamp(level, 0, 8))]);
}

QImage DrawListPreview(const TAutoList* list, TPreviewSubject subject, std::int32_t selectedLevel, const TDoc& doc,
                       TListPreviewHint* hint, std::uint8_t flags, std::int32_t levelCount, QSize size,
                       const TListStyleNames* styleNames) {
  // At least one pixel each way, as a painter can't draw on a null image.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);  // 96 dots an inch, the screen's
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  QPainter painter(&image);
  const int width = image.width();
  const int height = image.height();
  // This exit leaves hint untouched, so a caller that keeps one between calls must reset it
  // itself.
  if (subject != TPreviewSubject::List || list == nullptr) {
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, subject == TPreviewSubject::Mixed ? "(None)" : "(No list)");
    return image;
  }

  const bool multilevel = !list->Simple;
  const int definitions = multilevel ? ListLevelCount : 1;
  // Centred labels all go to the middle of the image, so a caller that wants just one passes
  // levelCount 1.
  const bool centred = (flags & lpCentredLabel) != 0;
  const int box = centred ? std::min(width, height) * 90 / 100 : 60;
  std::array<TLabel, ListLevelCount> labels;
  int rowText = QFontMetrics(QFont("Arial", 10)).height();
  for (int i = 0; i < ListLevelCount; ++i) {
    labels[static_cast<std::size_t>(i)] = MakeLabel(*list, i, doc, box);
    if (i < definitions) rowText = std::max(rowText, labels[static_cast<std::size_t>(i)].Height);
  }

  // How many levels fit, and the space around each row's text.
  bool cramped = false;
  int shown = levelCount;
  if (levelCount <= 0) {
    // A level takes two rows and 14 is both margins: height 150 with rowText 16 gives 136 / 32 = 4
    // levels. When fewer than two fit, two are still laid out and the second may be cut off at the
    // bottom.
    const int fit = (height - 14) / (2 * rowText);
    cramped = fit <= 1;
    shown = std::min(ListLevelCount, std::max(2, fit));
  }
  // Leftover height is shared among the rows. With three levels, height 150 and rowText 16, (150 -
  // 96 - 14) / 6 = 6 pixels, split 3 above and 3 below, so row is 22. A leftover of 1 goes above.
  const int spare = std::max(0, (height - 2 * rowText * shown - 14) / (2 * shown));
  const int above = spare < 2 ? spare : spare - spare / 2;
  const int below = spare < 2 ? 0 : spare / 2;
  const int row = above + rowText + below;
  int first = 0;
  // Puts the selected level near the middle without running past the ninth: with 4 shown, level 6
  // starts the view at 4 and level 8 at 5. A cramped view starts at the selected level itself.
  if (multilevel && selectedLevel > 0)
    first = cramped ? selectedLevel : std::min(ListLevelCount - shown, std::max(0, selectedLevel - shown / 2));
  // A levelCount above nine makes ListLevelCount - shown negative; this brings first back to 0.
  first = std::clamp(first, 0, ListLevelCount - 1);

  // The style names of each level definition, joined.
  std::array<QString, ListLevelCount> names;
  const QFont namesFont("Arial", 8);
  const QFontMetrics namesMetrics(namesFont);
  if (styleNames != nullptr)
    for (const auto& [name, level] : *styleNames) {
      if (level < 0 || level >= definitions) continue;
      QString& joined = names[static_cast<std::size_t>(level)];
      if (!joined.isEmpty()) joined += ", ";
      joined += QString::fromStdString(name);
    }

  int fullWidth = width;
  for (int i = first; i <= std::min(ListLevelCount - 1, first + shown - 1); ++i) {
    const TLabel& label = labels[static_cast<std::size_t>(i)];
    const TListLevel& level = list->Level(i);
    const int y = 2 * row * (i - first) + Margin;
    // Indents shrink to a fifth. If 720 twips make 48 pixels and a first indent of -360 makes -24,
    // left is 9 and x0 is 9 - 4 = 5, a hanging label.
    const int left = doc.TwipsToScreenPixels(OrZero(level.ParFormat.LeftIndent)) / 5;
    const int x0 = left + doc.TwipsToScreenPixels(OrZero(level.ParFormat.FirstIndent)) / 5;
    const int x1 = left;
    const QString& levelNames = names[static_cast<std::size_t>(multilevel ? i : 0)];
    const int namesWidth = levelNames.isEmpty() ? 0 : namesMetrics.horizontalAdvance(levelNames) + 8;
    // Counts the margins and, for names, the 5 pixels before and 3 after them that the bar code
    // below adds. Levels outside this loop don't widen it.
    fullWidth = std::max(fullWidth, x0 + 14 + label.Width + namesWidth);
    if (label.Picture) {
      QRect target(x0 + Margin, y + above + rowText - (rowText - label.Height) / 2 - label.Height, label.Width,
                   label.Height);
      if (centred) target.moveCenter(image.rect().center());
      // The picture itself, drawn on a canvas of its size and put into the miniature.
      platform::TQtCanvas canvas(std::max(1, target.width()), std::max(1, target.height()));
      TObjectDrawRecord record;
      record.Canvas = &canvas;
      record.Object = level.Picture;
      record.Rect = TRect{0, 0, canvas.Width(), canvas.Height()};
      level.Picture->Draw(record);
      painter.drawImage(target, canvas.Image());
    } else {
      painter.setFont(label.Font);
      painter.setPen(LabelColor(level));
      if (centred)
        painter.drawText(image.rect(), Qt::AlignCenter, label.Text);
      else
        painter.drawText(QPoint(x0 + Margin, y + above + (rowText - label.Height) / 2 + QFontMetrics(label.Font).ascent()),
                         label.Text);
    }
    if (centred) continue;
    const QColor bar = multilevel && i == selectedLevel ? QColor(Qt::black) : QColor(BarGrey);
    int barStart = x0 + label.Width + Margin + (level.Follow == 2 ? 0 : Margin);
    if (!levelNames.isEmpty()) {
      painter.setFont(namesFont);
      painter.setPen(QColor(BarGrey));
      const int barMiddle = y + (row - 3) / 2 + 1;
      painter.drawText(QPoint(barStart + 5, barMiddle - namesMetrics.height() / 2 + namesMetrics.ascent()), levelNames);
      barStart += 5 + namesMetrics.horizontalAdvance(levelNames) + 3;
    }
    // Both bars end Margin pixels before the right edge; one that would start at or beyond that
    // point is skipped, as its width would be zero or negative.
    if (barStart < width - Margin) painter.fillRect(barStart, y + (row - 3) / 2, width - Margin - barStart, 3, bar);
    if (x1 + Margin < width - Margin) painter.fillRect(x1 + Margin, y + row + (row - 3) / 2, width - 2 * Margin - x1, 3, bar);
  }

  if ((flags & lpDefaultMarker) != 0) {
    QFont marker("Times New Roman", height < 120 ? 7 : 8);
    marker.setBold(true);
    painter.setFont(marker);
    painter.setPen(DefaultListMarkerColor(list->GetKind()));
    const QFontMetrics metrics(marker);
    painter.drawText(width - metrics.horizontalAdvance("D") - 3, 1 + metrics.ascent(), "D");
  }

  if (hint != nullptr) {
    hint->Width = fullWidth;
    // The full size counts nine levels for a multilevel list whatever was drawn: with row 17 that
    // is 9 * 34 + 14 = 320, and a first level of 4 scrolls by 136.
    const int lines = multilevel ? ListLevelCount : std::max(2, shown);
    hint->Height = std::max(height, lines * 2 * row + 14);
    hint->ScrollOffset = 2 * row * first;
    // Compared before the 20 extra pixels are added; the other way round, even a preview that fits
    // would ask for the popup.
    hint->NeedsPopup = width < hint->Width || cramped || (multilevel && shown < ListLevelCount);
    if (hint->NeedsPopup) hint->Width += 20;
  }
  return image;
}
