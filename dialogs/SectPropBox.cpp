#include "dialogs/SectPropBox.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <string>

#include "dialogs/SectionPanelPage.h"
#include "docmanager/SectionDescription.h"
#include "platform/CodePage.h"
#include "platform/Pointer.h"
#include "platform/qt/QtCursors.h"

namespace {

constexpr int TextLeft = 5;
constexpr int TextTop = 4;
constexpr int GroupGlyphWidth = 12;
constexpr int CheckGlyphWidth = 16;

QChar CharOf(unsigned char byte) {
  if (byte == 0xA0) return QChar(' ');
  WideString wide;
  const char c = static_cast<char>(byte);
  if (byte >= 0x80 && platform::MultiByteToWide(1252, std::string_view(&c, 1), wide) && wide.size() == 1)
    return QChar(static_cast<char16_t>(wide[0]));
  return QChar(static_cast<char16_t>(byte));
}

// Codes whose links keep the arrow and show no hint: the group expanders and the check boxes.
bool IsToggleCode(std::int32_t code) {
  return (code >= 0 && code < DescriptionParts) || code == slMirrorMargins || code == slSuppressEndnotes ||
         code == slDifferentFirstPage || code == slDifferentOddEven;
}

}  // namespace

TSectPropBox::TSectPropBox(QWidget* parent) : QWidget(parent), colour_(palette().color(QPalette::WindowText)) {
  setFont(PanelPageFont(false));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int bold = 0; bold < 2; ++bold) {
    const QFontMetrics metrics(PanelPageFont(bold != 0));
    for (int b = 0; b < 256; ++b) advances_[bold][b] = b < 0x20 ? 0 : metrics.horizontalAdvance(CharOf(static_cast<unsigned char>(b)));
  }
  lineHeight_ = QFontMetrics(PanelPageFont(false)).height();
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->hide();
  connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
    if (!barEvents_) return;
    topLine_ = value;
    update();
  });
}

bool TSectPropBox::SetText(const AnsiString& text, const QColor& colour) {
  if (text == text_ && colour == colour_) return false;
  text_ = text;
  colour_ = colour;
  topLine_ = 0;
  Arrange();
  update();
  return true;
}

void TSectPropBox::SetVisibleLines(std::int32_t lines) { visibleLines_ = std::max(1, lines); }

void TSectPropBox::SetTopLine(std::int32_t line) {
  const std::int32_t last = std::max<std::int32_t>(0, static_cast<std::int32_t>(lines_.size()) - visibleLines_);
  topLine_ = std::clamp(line, 0, last);
  barEvents_ = false;
  bar_->setValue(topLine_);
  barEvents_ = true;
  update();
}

bool TSectPropBox::ScrollBarShown() const { return !bar_->isHidden(); }

// The style and the inside of a link's code after the byte.
void TSectPropBox::StepStyle(unsigned char byte, TStyle& style, bool& inCode) {
  switch (byte) {
    case 0x01: style.Link = !style.Link; break;
    case 0x02: inCode = true; break;
    case 0x03: inCode = false; break;
    case 0x09: style.Bold = !style.Bold; break;
    case 0x0B: style.Grey = !style.Grey; break;
    default: break;
  }
}

std::int32_t TSectPropBox::ByteWidth(unsigned char byte, const TStyle& style) const {
  switch (byte) {
    case 0x05:
    case 0x06: return GroupGlyphWidth;
    case 0x07:
    case 0x08: return CheckGlyphWidth;
    default: return advances_[style.Bold ? 1 : 0][byte];
  }
}

void TSectPropBox::BreakLines(std::int32_t width) {
  lines_.clear();
  const std::int32_t size = static_cast<std::int32_t>(text_.size());
  TStyle style;
  bool inCode = false;
  std::int32_t i = 0;
  while (i < size) {
    TSectPropLine line;
    line.Start = i;
    line.Bold = style.Bold;
    line.Link = style.Link;
    line.Grey = style.Grey;
    std::int32_t x = 0;
    std::int32_t afterSpace = -1;
    TStyle spaceStyle;
    bool spaceInCode = false;
    while (i < size) {
      const unsigned char c = static_cast<unsigned char>(text_[static_cast<std::size_t>(i)]);
      if (c == 0x0D) {
        line.Widths.push_back(0);
        ++i;
        break;
      }
      const std::int32_t w = inCode && c != 0x03 ? 0 : ByteWidth(c, style);
      if (x + w > width && i > line.Start) {
        if (afterSpace > line.Start) {
          line.Widths.resize(static_cast<std::size_t>(afterSpace - line.Start));
          i = afterSpace;
          style = spaceStyle;
          inCode = spaceInCode;
        }
        break;
      }
      StepStyle(c, style, inCode);
      x += w;
      line.Widths.push_back(w);
      ++i;
      if (c == ' ' && !inCode) {
        afterSpace = i;
        spaceStyle = style;
        spaceInCode = inCode;
      }
    }
    line.Length = i - line.Start;
    lines_.push_back(std::move(line));
  }
}

void TSectPropBox::BuildLinks() {
  links_.clear();
  const std::int32_t size = static_cast<std::int32_t>(text_.size());
  std::int32_t open[2] = {-1, -1};  // the open link and hot area (index in links_)
  for (std::int32_t i = 0; i < size; ++i) {
    const char c = text_[static_cast<std::size_t>(i)];
    if (c != spLink && c != spHotArea) continue;
    const int kind = c == spHotArea ? 1 : 0;
    if (open[kind] >= 0) {
      links_[static_cast<std::size_t>(open[kind])].End = i + 1;
      open[kind] = -1;
      continue;
    }
    TSectPropHLink link;
    link.IsHotArea = kind == 1;
    link.Start = i + 1;
    link.End = size;
    if (i + 1 < size && text_[static_cast<std::size_t>(i + 1)] == spCodeStart) {
      std::int32_t k = i + 2;
      std::int64_t code = 0;
      for (; k < size && text_[static_cast<std::size_t>(k)] >= '0' && text_[static_cast<std::size_t>(k)] <= '9'; ++k)
        code = std::min<std::int64_t>(code * 10 + (text_[static_cast<std::size_t>(k)] - '0'), INT32_MAX);
      link.Code = static_cast<std::int32_t>(code);
    }
    open[kind] = static_cast<std::int32_t>(links_.size());
    links_.push_back(link);
  }
}

void TSectPropBox::Arrange() {
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  BreakLines(width() - 10);
  const std::int32_t count = static_cast<std::int32_t>(lines_.size());
  if (count > visibleLines_) {
    BreakLines(width() - barWidth - 10);
    const std::int32_t lines = static_cast<std::int32_t>(lines_.size());
    barEvents_ = false;
    bar_->setGeometry(width() - barWidth - 2, 2, barWidth, height() - 4);
    bar_->setRange(0, std::max(0, lines - visibleLines_));
    bar_->setPageStep(visibleLines_);
    bar_->setSingleStep(1);
    topLine_ = std::clamp(topLine_, 0, std::max(0, lines - visibleLines_));
    bar_->setValue(topLine_);
    barEvents_ = true;
    bar_->show();
  } else {
    bar_->hide();
    topLine_ = 0;
  }
  BuildLinks();
}

void TSectPropBox::resizeEvent(QResizeEvent* /*event*/) { Arrange(); }

void TSectPropBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect all = rect();
  const QColor window = palette().color(QPalette::Base);
  painter.fillRect(all, window);
  const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
  const QColor linkColour(0, 0, 255);
  const int right = ScrollBarShown() ? bar_->x() : all.width() - 2;
  painter.setClipRect(QRect(2, 2, right - 2, all.height() - 4));
  const QFont fonts[2] = {PanelPageFont(false), PanelPageFont(true)};
  const std::int32_t last = std::min<std::int32_t>(static_cast<std::int32_t>(lines_.size()), topLine_ + visibleLines_ + 1);
  for (std::int32_t l = topLine_; l < last; ++l) {
    const TSectPropLine& line = lines_[static_cast<std::size_t>(l)];
    const int top = (l - topLine_) * lineHeight_ + TextTop;
    TStyle style{line.Bold, line.Link, line.Grey};
    bool inCode = false;
    int x = TextLeft;
    for (std::int32_t k = 0; k < line.Length; ++k) {
      const unsigned char c = static_cast<unsigned char>(text_[static_cast<std::size_t>(line.Start + k)]);
      const int w = line.Widths[static_cast<std::size_t>(k)];
      StepStyle(c, style, inCode);
      switch (c) {
        case 0x05:
        case 0x06: {
          const int y = top + (lineHeight_ - 9) / 2;
          painter.setPen(colour_);
          painter.drawRect(x, y, 8, 8);
          painter.fillRect(x + 2, y + 4, 5, 1, colour_);
          if (c == 0x06) painter.fillRect(x + 4, y + 2, 1, 5, colour_);
          break;
        }
        case 0x07:
        case 0x08: {
          QStyleOptionButton option;
          option.initFrom(this);
          option.rect = QRect(x, top + (lineHeight_ - 13) / 2, 13, 13);
          option.state |= c == 0x08 ? QStyle::State_On : QStyle::State_Off;
          this->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
          break;
        }
        default:
          if (c >= 0x20 && !inCode && !(c == ' ' && k + 1 == line.Length)) {
            QFont font = fonts[style.Bold ? 1 : 0];
            font.setUnderline(style.Link);
            painter.setFont(font);
            painter.setPen(style.Link ? linkColour : style.Grey ? grey : colour_);
            painter.drawText(QRect(x, top, w + 2, lineHeight_), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                             QString(CharOf(c)));
          }
          break;
      }
      x += w;
    }
  }
  painter.setClipping(false);
  // The two-level frame: grey and window outside, dark grey and silver inside.
  const QRect outer = all.adjusted(0, 0, -1, -1);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawLine(outer.topLeft(), outer.topRight());
  painter.drawLine(outer.topLeft(), outer.bottomLeft());
  painter.setPen(window);
  painter.drawLine(outer.bottomLeft(), outer.bottomRight());
  painter.drawLine(outer.topRight(), outer.bottomRight());
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  painter.setPen(QColor(0x40, 0x40, 0x40));
  painter.drawLine(inner.topLeft(), inner.topRight());
  painter.drawLine(inner.topLeft(), inner.bottomLeft());
  painter.setPen(QColor(0xC0, 0xC0, 0xC0));
  painter.drawLine(inner.bottomLeft(), inner.bottomRight());
  painter.drawLine(inner.topRight(), inner.bottomRight());
}

const TSectPropBox::TSectPropHLink* TSectPropBox::LinkAt(const QPoint& point) const {
  if (lineHeight_ <= 0 || point.y() < TextTop) return nullptr;
  const std::int32_t row = (point.y() - TextTop) / lineHeight_ + topLine_;
  if (row < 0 || row >= static_cast<std::int32_t>(lines_.size())) return nullptr;
  const TSectPropLine& line = lines_[static_cast<std::size_t>(row)];
  int x = TextLeft;
  std::int32_t at = -1;
  for (std::int32_t k = 0; k < line.Length; ++k) {
    const int w = line.Widths[static_cast<std::size_t>(k)];
    if (w > 0 && point.x() >= x && point.x() < x + w) {
      at = line.Start + k + 1;  // 1-based
      break;
    }
    x += w;
  }
  if (at < 0) return nullptr;
  const TSectPropHLink* found = nullptr;
  for (const TSectPropHLink& link : links_)
    if (link.Start <= at && at <= link.End) found = &link;
  return found;
}

AnsiString TSectPropBox::LinkHint(std::int32_t code) {
  switch (code) {
    case slBreakBefore:
    case slBreakAfter: return "Click to change break type";
    case slColumns: return "Click to change column settings of highlighted section";
    case slPaper: return "Click to change paper format of highlighted section";
    case slMargins: return "Click to change page margins of highlighted section";
    case slPageNumbering: return "Click to change page numbering options of highlighted section";
    case slFootnotes:
    case slEndnotes: return "Click to change the footnote/endnote options";
    default: break;
  }
  if (code >= slHeaderFooter && code < slHeaderFooter + 24) {
    const int slot = (code - slHeaderFooter) / 4;
    const char* what = slot == 2 || slot == 3 || slot == 5 ? "footer" : "header";
    static const char* const patterns[4] = {"Click to create %s for highlighted section", "Click to view %s",
                                            "Click to create own %s for highlighted section", "Click to delete %s"};
    std::string hint = patterns[(code - slHeaderFooter) % 4];
    hint.replace(hint.find("%s"), 2, what);
    return hint;
  }
  if (code >= slSection) return "Click to highlight Section " + std::to_string(static_cast<std::int64_t>(code) - 41);
  return {};
}

void TSectPropBox::mouseMoveEvent(QMouseEvent* event) {
  const TSectPropHLink* link = LinkAt(event->position().toPoint());
  if (link != nullptr && !link->IsHotArea && !IsToggleCode(link->Code))
    setCursor(platform::PointerCursor(platform::crFinger));
  else
    unsetCursor();
}

void TSectPropBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const TSectPropHLink* link = LinkAt(event->position().toPoint());
  if (link != nullptr && !link->IsHotArea && LinkClicked) LinkClicked(link->Code);
}

void TSectPropBox::mouseDoubleClickEvent(QMouseEvent* event) {
  const TSectPropHLink* link = LinkAt(event->position().toPoint());
  if (link != nullptr && link->IsHotArea && link->Code >= 0 && link->Code < DescriptionParts && HotAreaDoubleClicked)
    HotAreaDoubleClicked(link->Code);
}

void TSectPropBox::wheelEvent(QWheelEvent* event) {
  if (!ScrollBarShown()) return;
  SetTopLine(topLine_ - event->angleDelta().y() / 40);
}

bool TSectPropBox::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const TSectPropHLink* link = LinkAt(help->pos());
    const AnsiString hint = link != nullptr && !link->IsHotArea ? LinkHint(link->Code) : AnsiString();
    if (hint.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromStdString(hint), this);
    return true;
  }
  return QWidget::event(event);
}
