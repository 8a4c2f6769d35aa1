// TRichViewer: a small read-only control for a short text with inline codes of two characters:
// "^d" the default style, "^b" "^i" "^u" "^s" bold, italic, underline and strike-out on or off,
// "^A" "^R" "^B" "^G" "^F" the automatic colour, red, blue, green and fuchsia, and "^p" a line
// break; "^" before any other character drops both. The text is wrapped to the width (a word
// wider than the control stays alone on its line, punctuation never begins a line), drawn in
// Arial (the metric-compatible face where Arial is missing), under an optional header band
// that its user paints.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Core.h"
#include "platform/ExplanationViewer.h"

struct TRichStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::uint8_t Color = 5;  // 5 automatic, 6 red, 7 blue, 8 green, 9 fuchsia
  friend bool operator==(const TRichStyle&, const TRichStyle&) = default;
};

struct TMessageLine {
  TRichStyle StartStyle;  // the style in force where the line begins
  std::int32_t Start = 0;   // offset of the line's first character in the text
  std::int32_t Length = 0;  // characters of the text in the line, codes included
};

// The style after the code character (the one after "^"); false when it is no code.
bool ApplyRichCode(char code, TRichStyle& style);
// The text split into lines of at most available pixels, measure giving the width of a piece
// of plain text in a style.
using TRichMeasure = std::function<int(const AnsiString& piece, const TRichStyle& style)>;
std::vector<TMessageLine> WrapRichText(const AnsiString& text, int available, const TRichMeasure& measure);
// The line's text without its codes.
AnsiString PlainRichText(const AnsiString& text, const TMessageLine& line);

class TRichViewer : public QWidget {
  Q_OBJECT
 public:
  explicit TRichViewer(QWidget* parent = nullptr);

  // Set before a text is shown.
  int HeaderHeight = 0;  // pixels
  int Margin = 5;        // pixels
  int FontSize = 9;      // points
  QColor BackgroundColor;
  // Paints the header band (the rectangle is the band's, at the control's top margin).
  std::function<void(QPainter&, const QRect&)> OnPaintHeader;

  void SetText(const AnsiString& text);
  const AnsiString& Text() const { return text_; }
  const std::vector<TMessageLine>& Lines() const { return lines_; }
  int LineHeight() const { return lineHeight_; }
  bool HasText() const { return hasText_; }
  // The font of a style at the control's resolution, and the colour of a style's index.
  QFont FontOf(const TRichStyle& style) const;
  QColor ColorOf(std::uint8_t index) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  AnsiString text_;
  std::vector<TMessageLine> lines_;
  int lineHeight_ = 0;
  bool hasText_ = false;
};

// The message dialog's explanation of its "Do not ask again" box drawn by a TRichViewer; the
// program registers one in platform::ExplanationViewerSlot.
class TRichExplanationViewers : public platform::IExplanationViewerFactory {
 public:
  QWidget* CreateExplanationViewer(QWidget* parent, const AnsiString& text,
                                   const platform::TExplanationStyle& style) override;
};
