/*
 * Fills and paints list rows that stand for commands. AddCommandListItem stores a 64-bit value
 * beside the row's text; the delegate later hands the row to DrawCommandListItem, which reads that
 * value back to choose picture, colour bar and frame. MakeCommandList ties the pieces together by
 * installing the delegate, whose event filter on the viewport passes pointer moves to
 * UpdateListItemHint. Painting and hint both depend on where the text starts, so the cell's
 * measures and the hint's width test have to change together.
 */
#include "shell/ui/CommandListItem.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <memory>

#include "foundation/ui/QtText.h"
#include "shell/CommandManager.h"
#include "foundation/Colors.h"
#include "shell/Toolbars.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/ToolbarManager.h"

namespace {

constexpr int CellLeft = 2, CellWidth = 23, CellHeight = 22;
constexpr TCommandId BoxPictureKey = 1000000000;

TToolbarImageTable& Images() {
  static std::unique_ptr<TToolbarImageTable> images = std::make_unique<TToolbarImageTable>();
  return *images;
}

// The 16 x 16 picture of the strip, its bottom-left pixel's colour transparent.
QPixmap Picture(int index) {
  const TBitmap& strip = Images().Normal16;
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const int left = index * 16;
  // A strip too short for this index gives a fully transparent picture: index 3 uses columns 48 to
  // 63 and so needs a width of at least 64.
  if (left + 16 > strip.Width() || strip.Height() < 16) return QPixmap::fromImage(image);
  const std::uint32_t transparent = strip.PixelColor(left, 15);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint32_t c = strip.PixelColor(left + x, y);
      if (c != transparent) image.setPixel(x, y, 0xFF000000u | c);
    }
  return QPixmap::fromImage(image);
}

bool IsDelimiter(QChar c) { return c.isSpace() || c.isPunct() || c.isSymbol(); }

}  // namespace

QListWidgetItem* AddCommandListItem(QListWidget& list, const AnsiString& text, std::int64_t object) {
  // Passing the list as parent appends the item and makes the list its owner.
  auto* item = new QListWidgetItem(AnsiToQ(text), &list);
  item->setData(CommandItemRole, QVariant::fromValue<qlonglong>(object));
  return item;
}

std::int64_t CommandListItemObject(const QListWidget& list, int index) {
  const QListWidgetItem* item = list.item(index);
  return item != nullptr ? item->data(CommandItemRole).toLongLong() : 0;
}

QString ShortenedCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(caption) <= width) return caption;
  QString text = caption;
  // The dots are reserved before cutting: with width 100 and dots 9 pixels wide, characters go
  // until the text takes at most 89. Trimming then turns a cut "Save, " into "Save...". In a very
  // narrow column just the dots remain, even if they are wider than width.
  const int ellipsis = metrics.horizontalAdvance(QStringLiteral("..."));
  while (!text.isEmpty() && metrics.horizontalAdvance(text) + ellipsis > width - 2) text.chop(1);
  while (!text.isEmpty() && IsDelimiter(text.back())) text.chop(1);
  return text + QStringLiteral("...");
}

void DrawCommandColorBar(QPainter& painter, const QRect& cell, TCommandId command) {
  if (command != 704 && command != 705) return;
  auto* manager = dynamic_cast<TToolbarManager*>(ToolbarManagerSlot.Registered());
  if (manager == nullptr) return;
  // The bar under the 16-pixel picture, as on a small toolbar button.
  const int h = CellHeight;
  PaintCommandColorBar(painter, command, TRect{cell.left() + (cell.width() - h) / 2, cell.top(), 0, cell.top() + h},
                       manager->Host().BarColor(command));
}

void DrawCommandListItem(QPainter& painter, const QListWidget& list, int index, const QRect& rect,
                         TCommandManager& commands, bool markNew) {
  const QListWidgetItem* item = list.item(index);
  if (item == nullptr) return;
  const std::int64_t value = item->data(CommandItemRole).toLongLong();
  const bool selected = item->isSelected();
  const QPalette& pal = list.palette();
  painter.save();
  painter.fillRect(rect, selected ? pal.highlight() : pal.base());
  const QRect cell(rect.left() + CellLeft, rect.top() + 1, CellWidth, CellHeight);
  // QRect::right() is the last pixel inside, hence the + 1: in a row starting at 0 the cell covers
  // 2 to 24 and the text starts at 28.
  const int textLeft = cell.right() + 1 + 3;
  const bool command = value <= 199999 && value != ToolbarSeparator;
  const QRect clip = command ? QRect(textLeft, rect.top(), rect.right() - textLeft + 1, rect.height()) : rect;
  const QFontMetrics metrics(list.font());
  const QString caption = ShortenedCaption(item->text(), metrics, rect.right() - textLeft + 1);
  painter.setClipRect(clip);
  painter.setPen(selected ? pal.highlightedText().color() : pal.text().color());
  painter.setFont(list.font());
  painter.drawText(QRect(textLeft, rect.top(), rect.right() - textLeft + 1, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
  // The cell lies left of a command's text clip and would be cut away with clipping still on.
  painter.setClipping(false);
  if (value != ToolbarSeparator) {
    // Takes the selection colour out of the cell, so a selected row highlights its caption but not
    // its picture.
    painter.fillRect(cell, pal.base());
    // -1 leaves the cell flat and empty, as for a command that has a hint but no picture. One with
    // neither gets picture 0; values above 199999 share the box picture.
    int picture = -1;
    const TCommandId id = static_cast<TCommandId>(value);
    if (value > 199999)
      picture = Images().IndexOfCommand(BoxPictureKey);
    else if (int own = Images().IndexOfCommand(id); own >= 0)
      picture = own;
    else if (commands.GetHint(id, false, true, false).empty())
      picture = 0;
    if (picture >= 0) {
      painter.fillRect(cell, pal.button());
      painter.setPen(pal.light().color());
      painter.drawLine(cell.topLeft(), cell.topRight());
      painter.drawLine(cell.topLeft(), cell.bottomLeft());
      painter.setPen(pal.dark().color());
      painter.drawLine(cell.bottomLeft(), cell.bottomRight());
      painter.drawLine(cell.topRight(), cell.bottomRight());
      painter.drawPixmap(cell.left() + (CellWidth - 16) / 2, cell.top() + (CellHeight - 16) / 2, Picture(picture));
      DrawCommandColorBar(painter, cell, id);
    }
    const std::vector<TCommandId>& fresh = commands.NewCommands();
    if (markNew && value <= 199999 && std::find(fresh.begin(), fresh.end(), id) != fresh.end()) {
      painter.setPen(QColor(255, 0, 0));
      // drawRect reaches one pixel beyond the rectangle's size at the right and bottom, so -1
      // keeps the outer frame inside the cell and -3 puts the inner one 2 pixels in on each side.
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
      painter.drawRect(cell.adjusted(2, 2, -3, -3));
    }
  }
  painter.restore();
}

void UpdateListItemHint(QListWidget& list, int x, int y) {
  const QListWidgetItem* item = list.itemAt(x, y);
  int width = list.width();
  if (list.verticalScrollBar() != nullptr && list.verticalScrollBar()->isVisible())
    width -= list.verticalScrollBar()->width();
  QString hint;
  // The text starts 28 pixels into the row. In a list 237 wide without a scroll bar, a text of 208
  // pixels gives 208 + 29 = 237 and gets the tip.
  if (item != nullptr && QFontMetrics(list.font()).horizontalAdvance(item->text()) + 29 >= width) hint = item->text();
  // Leaving while the tip is unchanged keeps it from being hidden and shown again at each pointer
  // move.
  if (hint == list.toolTip()) return;
  list.setToolTip(hint);
  QToolTip::hideText();
  if (!hint.isEmpty()) QToolTip::showText(list.viewport()->mapToGlobal(QPoint(x, y)), hint, &list);
}

// The list is the delegate's QObject parent and destroys it. Mouse tracking is needed because the
// tip follows moves made with no button held.
TCommandListDelegate::TCommandListDelegate(QListWidget& list, TCommandManager& commands)
    : QStyledItemDelegate(&list), list_(list), viewport_(list.viewport()), commands_(commands) {
  viewport_->setMouseTracking(true);
  viewport_->installEventFilter(this);
}

void TCommandListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  DrawCommandListItem(*painter, list_, index.row(), option.rect, commands_, MarkNew);
}

QSize TCommandListDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const {
  return {list_.viewport()->width(), CommandItemHeight};
}

bool TCommandListDelegate::eventFilter(QObject* watched, QEvent* event) {
  // Only the viewport's pointer moves, without asking the list anything while it goes away.
  if (watched == viewport_ && event->type() == QEvent::MouseMove) {
    const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
    UpdateListItemHint(list_, p.x(), p.y());
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

// setItemDelegate takes no ownership; the parent set in the constructor does, so the returned
// reference is valid as long as the list. Callers can switch MarkNew through it.
TCommandListDelegate& MakeCommandList(QListWidget& list, TCommandManager& commands) {
  auto* delegate = new TCommandListDelegate(list, commands);
  list.setItemDelegate(delegate);
  list.setUniformItemSizes(true);
  // Rows are cut with "..." to the list's width: no sideways scrolling.
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return *delegate;
}
