/*
 * Lays out and paints short texts whose style codes are two characters beginning with '^'. SetText
 * wraps the text into lines, each with an offset, a length and the style in force at its start,
 * and the paint walks these lines without wrapping again. Both steps read codes through
 * ApplyRichCode and take fonts from FontOf, so a change to either function affects measuring and
 * drawing alike. Width, margin and font size feed the wrap: a resize repeats it, but a new margin
 * or font size needs another SetText.
 */
#include "foundation/ui/RichViewer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "foundation/CharClasses.h"

namespace {

// Text is 8-bit in the program's code page.
QString Latin(const AnsiString& s) {
  QString out;
  out.reserve(static_cast<qsizetype>(s.size()));
  for (unsigned char c : s) out.append(QChar(c));
  return out;
}

// A piece of plain text starting at pos: a word with its following space, ending before a
// code or at the end.
std::size_t PieceEnd(const AnsiString& text, std::size_t pos) {
  // The caller has already handled a code at pos, so a piece holds at least one character. "ab cd"
  // splits into "ab " and "cd".
  std::size_t end = pos;
  while (end < text.size() && text[end] != '^') {
    if (text[end++] == ' ') break;
  }
  return end;
}

// In "^bword^b, next" the code cuts the comma off, so ", " arrives as a piece of its own; in
// "word, next" the comma is simply part of the piece "word, ".
bool IsDelimiterPiece(const AnsiString& piece) {
  if (piece.empty() || piece.size() > 2) return false;
  if (piece.size() == 2 && piece[1] != ' ') return false;
  return IsWordSeparatorNoBlank(static_cast<unsigned char>(piece[0]));
}

}  // namespace

// Letters are case-sensitive: 'b' toggles bold, 'B' sets blue. A colour code leaves the other
// attributes alone, while 'd' resets them all. 'p' changes no style, as WrapRichText makes the
// break itself.
bool ApplyRichCode(char code, TRichStyle& style) {
  switch (code) {
    case 'd': style = TRichStyle{}; return true;
    case 'b': style.Bold = !style.Bold; return true;
    case 'i': style.Italic = !style.Italic; return true;
    case 'u': style.Underline = !style.Underline; return true;
    case 's': style.StrikeOut = !style.StrikeOut; return true;
    case 'A': style.Color = 5; return true;
    case 'R': style.Color = 6; return true;
    case 'B': style.Color = 7; return true;
    case 'G': style.Color = 8; return true;
    case 'F': style.Color = 9; return true;
    case 'p': return true;
    default: return false;
  }
}

// Each pass of the outer loop consumes at least one character, because the first piece is taken
// even when it does not fit; the loop therefore ends for a zero or negative width too. With 10
// pixels a character and 30 available, "ab cd" gives a line with Start 0 and Length 3, then one
// with Start 3 and Length 2.
std::vector<TMessageLine> WrapRichText(const AnsiString& text, int available, const TRichMeasure& measure) {
  std::vector<TMessageLine> lines;
  TRichStyle style;
  std::size_t pos = 0;
  while (pos < text.size()) {
    TMessageLine line;
    line.StartStyle = style;
    line.Start = static_cast<std::int32_t>(pos);
    int x = 0;
    bool hasText = false;
    while (pos < text.size()) {
      if (text[pos] == '^') {
        const char code = pos + 1 < text.size() ? text[pos + 1] : '\0';
        // A lone '^' at the end has no second character; the clamp keeps pos inside the text.
        pos = std::min(pos + 2, text.size());
        ApplyRichCode(code, style);
        if (code == 'p') break;
        continue;
      }
      const std::size_t end = PieceEnd(text, pos);
      const AnsiString piece = text.substr(pos, end - pos);
      const int width = measure(piece, style);
      const bool delimiter = IsDelimiterPiece(piece);
      // A space after a code stays at the end of the line it follows.
      const bool blank = piece.find_first_not_of(' ') == AnsiString::npos;
      if (x + width <= available || (blank && hasText)) {
        x += width;
        pos = end;
        hasText = true;
        continue;
      }
      // pos is not advanced, so this piece opens the next line.
      if (hasText && !delimiter) break;
      // Alone on the line, or punctuation kept with the word before it.
      x += width;
      pos = end;
      hasText = true;
      // A "^p" right after the oversized piece is taken into this line; otherwise the next line
      // would hold only that code and show as a blank row.
      if (pos + 1 < text.size() && text[pos] == '^' && text[pos + 1] == 'p') continue;
      break;
    }
    line.Length = static_cast<std::int32_t>(pos) - line.Start;
    lines.push_back(line);
  }
  return lines;
}

AnsiString PlainRichText(const AnsiString& text, const TMessageLine& line) {
  AnsiString plain;
  const std::size_t end = std::min(text.size(), static_cast<std::size_t>(line.Start + line.Length));
  for (std::size_t i = static_cast<std::size_t>(line.Start); i < end; ++i) {
    if (text[i] == '^') {
      ++i;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

TRichViewer::TRichViewer(QWidget* parent) : QWidget(parent) {
  // The paint covers every pixel: no background erasing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  BackgroundColor = palette().color(QPalette::Window);
}

QFont TRichViewer::FontOf(const TRichStyle& style) const {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  // Points to pixels: 9 points at 96 dpi give 12 pixels. Qt refuses a pixel size of zero or less,
  // hence the minimum of 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(logicalDpiY() * FontSize / 72.0))));
  font.setBold(style.Bold);
  font.setItalic(style.Italic);
  font.setUnderline(style.Underline);
  font.setStrikeOut(style.StrikeOut);
  return font;
}

QColor TRichViewer::ColorOf(std::uint8_t index) const {
  switch (index) {
    case 6: return QColor(255, 0, 0);
    case 7: return QColor(0, 0, 255);
    case 8: return QColor(0, 128, 0);
    case 9: return QColor(255, 0, 255);
    default: return palette().color(QPalette::WindowText);
  }
}

void TRichViewer::SetText(const AnsiString& text) {
  text_ = text;
  lineHeight_ = QFontMetrics(FontOf(TRichStyle{})).height();
  const TRichMeasure measure = [this](const AnsiString& piece, const TRichStyle& style) {
    return QFontMetrics(FontOf(style)).horizontalAdvance(Latin(piece));
  };
  lines_ = WrapRichText(text_, width() - 2 * Margin, measure);
  hasText_ = true;
  update();
}

void TRichViewer::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (hasText_) SetText(text_);
}

void TRichViewer::paintEvent(QPaintEvent* /*e*/) {
  QPainter painter(this);
  painter.fillRect(rect(), BackgroundColor);
  if (HeaderHeight > 0 && OnPaintHeader) {
    const QRect band(0, Margin, width(), HeaderHeight);
    // Saving the state keeps the header's clip, pen and font away from the text drawn below.
    painter.save();
    painter.setClipRect(band);
    OnPaintHeader(painter, band);
    painter.restore();
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const TMessageLine& line = lines_[i];
    const int top = HeaderHeight + Margin + static_cast<int>(i) * lineHeight_;
    if (top > height()) break;
    // Bold switched on in one line carries into the next through the stored style, without
    // rereading the earlier text.
    TRichStyle style = line.StartStyle;
    int x = Margin;
    const std::size_t end = std::min(text_.size(), static_cast<std::size_t>(line.Start + line.Length));
    std::size_t pos = static_cast<std::size_t>(line.Start);
    while (pos < end) {
      if (text_[pos] == '^') {
        if (pos + 1 < text_.size()) ApplyRichCode(text_[pos + 1], style);
        pos += 2;
        continue;
      }
      std::size_t runEnd = pos;
      while (runEnd < end && text_[runEnd] != '^') ++runEnd;
      const QString run = Latin(text_.substr(pos, runEnd - pos));
      const QFont font = FontOf(style);
      const QFontMetrics metrics(font);
      painter.setFont(font);
      painter.setPen(ColorOf(style.Color));
      // drawText expects the baseline, so the ascent is added to the top of the line.
      painter.drawText(x, top + metrics.ascent(), run);
      x += metrics.horizontalAdvance(run);
      pos = runEnd;
    }
  }
}

QWidget* TRichExplanationViewers::CreateExplanationViewer(QWidget* parent, const AnsiString& text,
                                                          const platform::TExplanationStyle& style) {
  auto* viewer = new TRichViewer(parent);
  viewer->hide();
  viewer->HeaderHeight = 0;
  viewer->Margin = style.Margin;
  viewer->FontSize = style.PointSize;
  viewer->BackgroundColor = QColor::fromRgb(static_cast<QRgb>(style.Background | 0xFF000000u));
  // The wrap needs the final width, but the height depends on the number of lines, so it is set
  // after SetText. Three lines of 14 pixels with a margin of 5 give 3 * 14 + 2 * 5 = 52.
  viewer->resize(std::max(1, style.Width), 1);
  viewer->SetText(text);
  const int lines = static_cast<int>(viewer->Lines().size());
  viewer->resize(viewer->width(), lines * viewer->LineHeight() + 2 * viewer->Margin);
  return viewer;
}
