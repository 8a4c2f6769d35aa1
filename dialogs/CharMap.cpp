/*
 * Draws a scrolling grid of characters and keeps one of them selected through keyboard, mouse,
 * wheel and scroll bar. The setters replace the characters and call Rebuild, which renews the
 * subsets, the scroll range and the selection. Keys and clicks go through SelectIndex to Select,
 * which finds the cell, scrolls it into view, places the preview and emits SelectionChanged last.
 * The first visible row is held both in topRow_ and in the scroll bar, with movingScroll_ marking
 * the changes the map makes itself. In a favourites map the character and font vectors run in
 * parallel and must keep the same length.
 */
#include "dialogs/CharMap.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

#include "foundation/Constant.h"
#include "foundation/Drawing.h"
#include "foundation/Fonts.h"

namespace dialogs {

// The magnified character beside the selected cell: borderless, never activated.
class TSymbolPreview : public QWidget {
 public:
  // A top-level tool tip window can reach past the map's edges. It must not take the focus, since
  // the map hides the preview when it loses it.
  explicit TSymbolPreview(QWidget* owner)
      : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
  }
  // Only stores what to paint; the window appears through QWidget's own show(), which PlacePreview
  // calls afterwards.
  void Show(char32_t c, const QFont& font) {
    char_ = c;
    font_ = font;
    update();
  }
  char32_t Char() const { return char_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Highlight));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::HighlightedText));
    p.setFont(font_);
    p.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&char_, 1));
  }

 private:
  char32_t char_ = ' ';
  QFont font_;
};

namespace {

// The space (32) stays in; the control codes, the no-break space 0xA0 and the soft hyphen 0xAD are
// dropped.
bool Listed(char32_t c) { return c >= 32 && !(c >= 0x80 && c <= 0xA0) && c != 0xAD; }

}  // namespace

std::vector<char32_t> FontCodePoints(const QString& fontName, bool& hasCmap) {
  hasCmap = false;
  QFont font(fontName);
  font.setPixelSize(32);
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray table = raw.isValid() ? raw.fontTable("cmap") : QByteArray();
  std::vector<std::uint32_t> points;
  GetCmapCodePoints(std::string(table.constData(), static_cast<std::size_t>(table.size())), points, hasCmap);
  std::vector<char32_t> out;
  // A damaged table gives no characters; a font without one the first 256 codes.
  if (!hasCmap && !table.isEmpty()) return out;
  // Characters above 0xFFFF are left out of the map even when the font has them.
  for (std::uint32_t p : points)
    if (Listed(p) && p <= 0xFFFF) out.push_back(static_cast<char32_t>(p));
  // Rebuild starts a new subset whenever the block changes, so sorted characters give each block
  // one entry. Duplicates must go because Select finds a character by value and would stop at its
  // first cell.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TCharMap::TCharMap(bool favourites, QWidget* parent)
    : QWidget(parent),
      favourites_(favourites),
      visibleRows_(favourites ? 1 : 5),
      cellWidth_(ScaleToScreenDpi(30)),
      cellHeight_(ScaleToScreenDpi(32)),
      scroll_(new QScrollBar(Qt::Vertical, this)),
      preview_(new TSymbolPreview(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  setFixedSize(Columns * cellWidth_ + bar + 3, visibleRows_ * cellHeight_ + 1);
  scroll_->setGeometry(width() - bar, 0, bar, height());
  scroll_->setFocusPolicy(Qt::NoFocus);
  preview_->resize(cellWidth_ * 5 / 3, cellHeight_ * 5 / 3);
  preview_->hide();
  // Only scrolling by the user, through the bar or the wheel, gets past the guard. It hides the
  // preview, since the selected cell moves away from under it.
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
    if (movingScroll_) return;
    const int limit = std::max(0, RowCount() - visibleRows_);
    if (value > limit) {
      scroll_->setValue(limit);
      return;
    }
    topRow_ = value;
    previewShown_ = false;
    PlacePreview();
    update();
  });
  UpdateRows();
}

TCharMap::~TCharMap() = default;

QSize TCharMap::sizeHint() const { return size(); }

QWidget* TCharMap::Preview() const { return preview_; }

// Rounds up to whole rows: 100 characters need (100 + 15) / 16 = 7. The result is at least the
// visible rows, so a nearly empty map still counts a full grid.
int TCharMap::RowCount() const {
  const int count = static_cast<int>(chars_.size());
  return std::max(visibleRows_, (count + Columns - 1) / Columns);
}

void TCharMap::UpdateRows() {
  const int rows = RowCount();
  // Changing the range can move the bar's value and emit valueChanged, which must not be taken for
  // the user's scrolling.
  movingScroll_ = true;
  if (rows > visibleRows_) {
    scroll_->setRange(0, rows - visibleRows_);
    scroll_->setPageStep(visibleRows_);
    scroll_->setSingleStep(1);
    scroll_->setEnabled(true);
  } else {
    scroll_->setRange(0, 0);
    scroll_->setEnabled(false);
  }
  // With 7 rows of which 5 are visible, the last possible top row is 2; a shorter character set
  // pulls the view back.
  topRow_ = std::clamp(topRow_, 0, std::max(0, rows - visibleRows_));
  scroll_->setValue(topRow_);
  movingScroll_ = false;
}

void TCharMap::Rebuild() {
  subsets_.clear();
  if (!favourites_) {
    bool specials = false;
    for (char32_t c : chars_) {
      // A character outside the known blocks gets -1, the same index the closing "Specials" entry
      // carries, so SelectSubset finds these by the same comparison.
      const int block = c <= 0xFFFF ? FindUnicodeRange(static_cast<WideChar>(c)) : -1;
      if (block < 0) {
        specials = true;
        continue;
      }
      if (subsets_.empty() || subsets_.back().Block != block)
        subsets_.push_back({QString::fromLatin1(UnicodeRanges[static_cast<std::size_t>(block)].Name), block});
    }
    if (specials) subsets_.push_back({QStringLiteral("Specials"), -1});
  }
  UpdateRows();
  // Slots called here still see the previous selection; the new one follows with SelectionChanged.
  emit SubsetsChanged();
  const std::optional<char32_t> previous = selected_;
  const QString previousFont = selectedFont_;
  // With the selection cleared, Select cannot return early and SelectionChanged is emitted even
  // when the same character is selected again.
  selected_.reset();
  if (chars_.empty()) {
    selectedIndex_ = 0;
    update();
    emit SelectionChanged();
    return;
  }
  Select(previous.value_or(chars_.front()), previousFont);
  update();
}

void TCharMap::SetFont(const QString& fontName, const std::vector<char32_t>* marked) {
  fontName_ = fontName;
  bool hasCmap = false;
  std::vector<char32_t> chars = FontCodePoints(fontName, hasCmap);
  // The marked characters replace the font's own, while hasCmap still tells about the font.
  if (marked != nullptr) chars = *marked;
  chars_ = std::move(chars);
  fonts_.clear();
  hasCmap_ = hasCmap;
  Rebuild();
}

void TCharMap::SetChars(const std::vector<char32_t>& chars, bool hasCmap) {
  chars_ = chars;
  fonts_.clear();
  hasCmap_ = hasCmap;
  Rebuild();
}

void TCharMap::SetFavourites(const std::vector<std::pair<char32_t, QString>>& favourites) {
  chars_.clear();
  fonts_.clear();
  for (const auto& [c, font] : favourites) {
    chars_.push_back(c);
    fonts_.push_back(font);
  }
  Rebuild();
}

// On the main map the font argument is ignored, as all its characters share one font.
bool TCharMap::Contains(char32_t c, const QString& font) const {
  for (std::size_t i = 0; i < chars_.size(); ++i)
    if (chars_[i] == c && (!favourites_ || fonts_[i] == font)) return true;
  return false;
}

void TCharMap::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  update();
}

// Works by character and font rather than by index, so a selection can be carried over to a new
// character set. All the scrolling is worked out on a local top row and applied once.
void TCharMap::Select(char32_t c, const QString& font, int showIndex, bool showPreview) {
  if (chars_.empty()) return;
  char32_t ch = c;
  QString f = font;
  if (!Contains(ch, f)) {
    ch = chars_.front();
    f = favourites_ ? fonts_.front() : QString();
  }
  // A request with a showIndex goes on even if nothing else changes, because the view may still
  // have to scroll.
  if (selected_ == ch && (!favourites_ || selectedFont_ == f) && previewShown_ == showPreview && showIndex < 0) return;
  const bool changed = selected_ != ch || selectedFont_ != f;
  selected_ = ch;
  selectedFont_ = favourites_ ? f : QString();
  selectedIndex_ = 0;
  if (favourites_) {
    // Searching from the end makes the later cell the selected one when a favourite occurs twice.
    for (int i = static_cast<int>(chars_.size()) - 1; i >= 0; --i)
      if (chars_[static_cast<std::size_t>(i)] == ch && fonts_[static_cast<std::size_t>(i)] == f) {
        selectedIndex_ = i;
        break;
      }
  } else {
    const auto it = std::find(chars_.begin(), chars_.end(), ch);
    selectedIndex_ = static_cast<int>(it - chars_.begin());
  }
  int top = topRow_;
  // First the view moves down to show this row, then the selected row overrides it. With 5 visible
  // rows from top 0, a block in rows 10 to 12 gives top 8 and fits whole; one in rows 10 to 20
  // gives 16, which the selected row pulls back to 10.
  if (showIndex >= 0) {
    const int r = showIndex / Columns;
    if (r >= top + visibleRows_) top = r + 1 - visibleRows_;
  }
  const int row = selectedIndex_ / Columns;
  if (row < top) top = row;
  if (row >= top + visibleRows_) top = row + 1 - visibleRows_;
  top = std::clamp(top, 0, std::max(0, RowCount() - visibleRows_));
  topRow_ = top;
  // Without the guard the scroll bar's handler would take this for the user's scrolling and hide
  // the preview.
  movingScroll_ = true;
  scroll_->setValue(topRow_);
  movingScroll_ = false;
  previewShown_ = showPreview;
  update();
  PlacePreview();
  if (changed) emit SelectionChanged();
}

void TCharMap::SelectIndex(int index, bool preview, int showIndex) {
  if (chars_.empty()) return;
  // The clamp lets callers step past either end: Left on the first character asks for -1 and stays
  // at 0.
  index = std::clamp(index, 0, static_cast<int>(chars_.size()) - 1);
  const auto i = static_cast<std::size_t>(index);
  Select(chars_[i], favourites_ ? fonts_[i] : QString(), showIndex, preview);
}

void TCharMap::SelectSubset(int subset) {
  if (subset < 0 || subset >= static_cast<int>(subsets_.size())) return;
  const int block = subsets_[static_cast<std::size_t>(subset)].Block;
  auto inBlock = [&](char32_t c) {
    const int b = c <= 0xFFFF ? FindUnicodeRange(static_cast<WideChar>(c)) : -1;
    return b == block;
  };
  int first = -1, last = -1;
  for (int i = 0; i < static_cast<int>(chars_.size()); ++i) {
    if (!inBlock(chars_[static_cast<std::size_t>(i)])) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return;
  // Passing the block's last index scrolls as much of the block into view as fits below its first
  // character.
  SelectIndex(first, false, last);
}

int TCharMap::HitTest(QPoint point, bool nearest) const {
  const int x = std::clamp(point.x(), 0, width() - 2);
  // The grid is one pixel taller than its rows. With 5 rows of 32 pixels the height is 161, so y
  // stops at 159 and falls in row 4, where 160 would give a sixth row.
  const int y = std::clamp(point.y(), 0, height() - 2);
  // A point to the right of the cells counts as the last column.
  const int column = std::min(x / cellWidth_, Columns - 1);
  const int row = y / cellHeight_ + topRow_;
  const int index = column + Columns * row;
  const int count = static_cast<int>(chars_.size());
  if (index < count) return index;
  if (!nearest || count == 0) return -1;
  // Nearest means the fewest column and row steps among the visible cells. With 20 characters, a
  // click in column 10 of the second row finds index 10, one step up, rather than index 19, seven
  // steps to the left.
  int best = -1, bestDistance = 0;
  for (int r = topRow_; r < topRow_ + visibleRows_; ++r) {
    for (int c = 0; c < Columns; ++c) {
      const int i = c + Columns * r;
      if (i >= count) break;
      const int d = std::abs(c - column) + std::abs(r - row);
      if (best < 0 || d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
  }
  return best;
}

// An index of -1 gives the map's own font; in a favourites map a valid index gives that
// character's font.
QFont TCharMap::CellFont(int index, int points) const {
  QString face = fontName_;
  if (favourites_ && index >= 0 && index < static_cast<int>(fonts_.size())) face = fonts_[static_cast<std::size_t>(index)];
  QFont f(face);
  f.setPointSize(points);
  return f;
}

void TCharMap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = palette();
  const QColor window = pal.color(QPalette::Base);
  const QColor text = pal.color(QPalette::Text);
  const QFont mainFont = CellFont(-1, 16);
  for (int r = 0; r < visibleRows_; ++r) {
    for (int c = 0; c < Columns; ++c) {
      const int index = c + Columns * (r + topRow_);
      const QRect cell(c * cellWidth_, r * cellHeight_, cellWidth_, cellHeight_);
      const bool has = index < static_cast<int>(chars_.size());
      const bool selected = has && selected_ && index == selectedIndex_;
      QColor back = window, fore = text;
      if (selected) {
        const QPalette::ColorGroup group = active_ ? QPalette::Active : QPalette::Inactive;
        back = active_ ? pal.color(group, QPalette::Highlight) : pal.color(QPalette::Inactive, QPalette::Window).darker(115);
        fore = active_ ? pal.color(group, QPalette::HighlightedText) : text;
      }
      // drawRect reaches one pixel past the cell's right and bottom, so neighbours share a line.
      // The fill starts one pixel in to spare the lines drawn for the cells to the left and above.
      p.fillRect(cell.adjusted(1, 1, 0, 0), back);
      p.setPen(Qt::black);
      p.drawRect(cell);
      if (!has) continue;
      const char32_t ch = chars_[static_cast<std::size_t>(index)];
      p.setFont(favourites_ ? CellFont(index, 16) : mainFont);
      p.setPen(fore);
      p.save();
      // Keeps a glyph larger than its cell from painting over the neighbours.
      p.setClipRect(cell.adjusted(1, 1, 0, 0));
      p.drawText(cell, Qt::AlignCenter, QString::fromUcs4(&ch, 1));
      p.restore();
      // The dotted focus frame gives way to the preview and to a held mouse button, which both
      // mark the cell already.
      if (selected && !previewShown_ && hasFocus() && QWidget::mouseGrabber() == nullptr) {
        QPen dotted(fore, 1, Qt::DotLine);
        p.setPen(dotted);
        p.drawRect(cell.adjusted(2, 2, -2, -2));
      }
    }
  }
}

void TCharMap::PlacePreview() {
  if (!previewShown_ || !selected_ || !isVisible()) {
    preview_->hide();
    return;
  }
  const int row = selectedIndex_ / Columns - topRow_;
  const int column = selectedIndex_ % Columns;
  const QPoint cell = mapToGlobal(QPoint(column * cellWidth_, row * cellHeight_));
  // The preview is 5/3 of a cell, so moving it back by a third centres it: over a 30 pixel cell it
  // is 50 wide and sticks out 10 on each side.
  preview_->move(cell - QPoint(cellWidth_ / 3, cellHeight_ / 3));
  preview_->Show(*selected_, CellFont(selectedIndex_, 27));
  preview_->show();
}

void TCharMap::keyPressEvent(QKeyEvent* event) {
  const int count = static_cast<int>(chars_.size());
  if (count == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Paging keeps one row of the old view: 4 rows of 5, and 1 in the single-row favourites.
  const int step = std::max(1, visibleRows_ - 1);
  const int index = selectedIndex_;
  const int lastRow = (count - 1) / Columns;
  switch (event->key()) {
    case Qt::Key_PageUp: SelectIndex(std::max(0, topRow_ - step) * Columns, true); break;
    case Qt::Key_PageDown:
      if (topRow_ + visibleRows_ < RowCount()) {
        const int top = std::min(topRow_ + step, RowCount() - visibleRows_);
        topRow_ = top;
        // Naming the last character pushes the view to the end, and the selected row then pulls it
        // back, so the selection lands in the top row. With 20 rows from top 0, the target is row
        // 4: the view goes to 15, then back to 4.
        SelectIndex(top * Columns, true, count - 1);
      }
      break;
    case Qt::Key_End: SelectIndex(count - 1, true); break;
    case Qt::Key_Home: SelectIndex(0, true); break;
    case Qt::Key_Left: SelectIndex(index - 1, true); break;
    case Qt::Key_Right: SelectIndex(index + 1, true); break;
    case Qt::Key_Up:
      if (index >= Columns) SelectIndex(index - Columns, true);
      break;
    case Qt::Key_Down:
      // From the last row but one this may aim past the end, and SelectIndex then takes the last
      // character: with 20 characters, index 10 asks for 26 and gets 19.
      if (index / Columns < lastRow) SelectIndex(index + Columns, true);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter: emit Activated(); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void TCharMap::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton || chars_.empty()) return;
  if (!hasFocus()) emit FocusEntered();  // a click makes the map the window's active one
  dragging_ = true;
  SelectIndex(HitTest(event->position().toPoint(), true), true);
}

void TCharMap::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint at = event->position().toPoint();
  // Past the top or bottom edge the map scrolls a row at a time.
  if (at.y() < 0 && topRow_ > 0) {
    // Each mouse move outside the edge shifts the selection by one row and Select scrolls after
    // it. No timer runs, so a mouse held still does not go on scrolling.
    SelectIndex(selectedIndex_ - Columns, true);
    return;
  }
  if (at.y() >= height() && topRow_ + visibleRows_ < RowCount()) {
    SelectIndex(std::min(selectedIndex_ + Columns, static_cast<int>(chars_.size()) - 1), true);
    return;
  }
  SelectIndex(HitTest(at, true), true);
}

void TCharMap::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
  // Selecting the same character again without the preview hides it and emits no SelectionChanged.
  if (previewShown_) Select(selected_.value_or(U' '), selectedFont_, -1, false);
}

void TCharMap::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || chars_.empty()) return;
  dragging_ = false;
  // The selection must be in place before Activated, so that a slot reading SelectedChar gets the
  // character that was double-clicked.
  SelectIndex(HitTest(event->position().toPoint(), true), false);
  emit Activated();
}

void TCharMap::wheelEvent(QWheelEvent* event) {
  // A notch is 120 units; a smaller movement gives 0 and scrolls nothing.
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0 || !scroll_->isEnabled()) return;
  // Shift, or a system setting of at least a page of lines, scrolls by pages. With 5 visible rows
  // and 3 lines per notch, a notch moves 3 rows.
  const bool page = (event->modifiers() & Qt::ShiftModifier) != 0 ||
                    QApplication::wheelScrollLines() * scroll_->singleStep() >= scroll_->pageStep();
  const int rows = page ? scroll_->pageStep() : QApplication::wheelScrollLines();
  scroll_->setValue(scroll_->value() - notches * rows);
  event->accept();
}

void TCharMap::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  // An empty map takes the focus without announcing it.
  if (!chars_.empty()) emit FocusEntered();
}

void TCharMap::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  dragging_ = false;
  // The preview is a window of its own and would stay on the screen after the focus has gone
  // elsewhere.
  previewShown_ = false;
  PlacePreview();
  update();
}

void TCharMap::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlacePreview();
}

void TCharMap::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The preview sits at screen coordinates and does not move along with the map, so it is hidden.
  previewShown_ = false;
  PlacePreview();
}

QString TCharMap::HintAt(QPoint point) const {
  if (!favourites_) return QString();
  // Without the nearest search, the blank cells after the last favourite give no hint.
  const int index = HitTest(point, false);
  if (index < 0) return QString();
  const auto i = static_cast<std::size_t>(index);
  // The code is shown in decimal: U+03B1 in the font Symbol reads "Symbol (945)".
  return QStringLiteral("%1 (%2)").arg(fonts_[i]).arg(static_cast<std::uint32_t>(chars_[i]));
}

bool TCharMap::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = HintAt(help->pos());
    // Over a blank cell or the main map, a hint still showing from another cell is taken away.
    if (hint.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), hint, this);
    return true;
  }
  return QWidget::event(event);
}

}  // namespace dialogs
