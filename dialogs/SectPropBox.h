// The section properties box of the Sections page: a small hypertext view of a text in the
// section description's byte markup (bold, grey, links, invisible hot areas, group and check
// box glyphs, line ends), broken into lines for its width, scrolled by a bar when it does not
// fit, with clicks on links handed to the owner.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Core.h"

class QScrollBar;

class TSectPropBox : public QWidget {
 public:
  struct TSectPropLine {
    std::int32_t Start = 0;   // offset of the line's first byte in Text
    std::int32_t Length = 0;  // bytes
    std::vector<std::int32_t> Widths;  // pixels, one per byte
    // The style in force at the line's start.
    bool Bold = false;
    bool Link = false;
    bool Grey = false;
  };
  struct TSectPropHLink {
    bool IsHotArea = false;   // opened by 0x04 rather than 0x01
    std::int32_t Start = 0;   // 1-based positions of the opening and closing bytes
    std::int32_t End = 0;
    std::int32_t Code = 0;
  };

  explicit TSectPropBox(QWidget* parent = nullptr);

  // A new text in the text colour; false (nothing re-laid out) when text and colour are the
  // ones shown.
  bool SetText(const AnsiString& text, const QColor& colour);
  const AnsiString& Text() const { return text_; }
  const QColor& TextColour() const { return colour_; }
  // Reflows the text for the width and rebuilds the links.
  void Arrange();
  void SetVisibleLines(std::int32_t lines);

  const std::vector<TSectPropLine>& Lines() const { return lines_; }
  const std::vector<TSectPropHLink>& Links() const { return links_; }
  std::int32_t LineHeight() const { return lineHeight_; }
  std::int32_t VisibleLines() const { return visibleLines_; }
  std::int32_t TopLine() const { return topLine_; }
  void SetTopLine(std::int32_t line);
  bool ScrollBarShown() const;
  // The last link whose span holds the byte under the point; nullptr when none.
  const TSectPropHLink* LinkAt(const QPoint& point) const;
  // The hint shown over a link ("" for none).
  static AnsiString LinkHint(std::int32_t code);

  // A click on a link that is not a hot area, and a double click on a hot area.
  std::function<void(std::int32_t code)> LinkClicked;
  std::function<void(std::int32_t code)> HotAreaDoubleClicked;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct TStyle {
    bool Bold = false;
    bool Link = false;
    bool Grey = false;
  };
  static void StepStyle(unsigned char byte, TStyle& style, bool& inCode);
  std::int32_t ByteWidth(unsigned char byte, const TStyle& style) const;
  void BreakLines(std::int32_t width);
  void BuildLinks();

  AnsiString text_;
  QColor colour_;
  std::vector<TSectPropLine> lines_;
  std::vector<TSectPropHLink> links_;
  std::int32_t lineHeight_ = 0;
  std::int32_t visibleLines_ = 1;
  std::int32_t topLine_ = 0;
  QScrollBar* bar_ = nullptr;
  bool barEvents_ = true;
  std::int32_t advances_[2][256] = {};  // regular and bold
  const TSectPropHLink* pressed_ = nullptr;
};
