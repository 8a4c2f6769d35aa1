/*
 * Keeps a short text as a row of UTF-16 units with measured widths, and edits, scrolls and paints
 * it. Typing and pasting go through InsertTyped, Backspace and Delete erase directly, and Edited
 * then calls Refresh and raises OnChange; SetText and SetCaret refresh without raising it.
 * Scrolling, hit testing, the caret position and painting read the stored widths, which Refresh
 * measures before anything else. InsertItem and RemoveItem neither measure nor repaint, so a
 * Refresh has to follow them.
 */
#include "dialogs/LevelTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "document/Lists.h"
#include "platform/Desktop.h"

namespace {

constexpr int Inset = 3;

void Beep() { platform::DesktopServices().Beep(0); }

QFont EditorFont(const QFont& base) {
  QFont font = base;
  font.setFamily(QFontDatabase::hasFamily("Arial Unicode MS") ? "Arial Unicode MS" : "Arial");
  return font;
}

}  // namespace

TLevelTextEdit::TLevelTextEdit(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setCursor(Qt::IBeamCursor);
  setFont(EditorFont(font()));
}

QSize TLevelTextEdit::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.averageCharWidth() * 24 + 2 * Inset, metrics.height() + 2 * Inset + 2};
}

void TLevelTextEdit::SetText(const WideString& text) {
  items_.clear();
  for (const char16_t c : text) {
    if (static_cast<int>(items_.size()) >= MaxItems) break;
    // The width stays 0 until Refresh measures the row.
    items_.push_back({c, 0});
  }
  caret_ = Count();
  Refresh(firstVisible_);
}

WideString TLevelTextEdit::Text() const {
  WideString text;
  text.reserve(items_.size());
  for (const TItem& item : items_) text += item.Char;
  return text;
}

void TLevelTextEdit::SetCaret(int caret) {
  caret_ = std::clamp(caret, 0, Count());
  Refresh(firstVisible_);
}

int TLevelTextEdit::ItemWidth(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].Width : 0;
}

// The caret keeps its index, even when the item goes in before it.
void TLevelTextEdit::InsertItem(int index, char16_t c) {
  if (Count() >= MaxItems) return;
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, {c, 0});
}

void TLevelTextEdit::RemoveItem(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  caret_ = std::min(caret_, Count());
}

std::pair<QString, QColor> TLevelTextEdit::Shown(char16_t c) const {
  // Codes below ListLevelCount are placeholders. Without a callback code 0 shows as "1", on grey.
  if (c < ListLevelCount) {
    if (OnPlaceholderText) return OnPlaceholderText(c);
    return {QString::number(c + 1), QColor(0xC0, 0xC0, 0xC0)};
  }
  return {QString(QChar(c)), QColor()};
}

void TLevelTextEdit::Measure() {
  const QFontMetrics metrics(font());
  for (TItem& item : items_) {
    const QString text = Shown(item.Char).first;
    item.Width = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
  }
}

// Counts whole items until one would pass the room: with room for 50 and widths of 20, 20 and 20
// the sum goes 20, 40, 60, so the result is 2.
int TLevelTextEdit::VisibleCount() const {
  if (items_.empty()) return 0;
  const int room = width() - 2 * Inset;
  int used = 0;
  int count = 0;
  for (int i = firstVisible_; i < Count(); ++i) {
    used += items_[static_cast<std::size_t>(i)].Width;
    if (used > room) break;
    ++count;
  }
  return std::max(1, count);
}

void TLevelTextEdit::Refresh(int firstVisible) {
  Measure();
  caret_ = std::clamp(caret_, 0, Count());
  firstVisible_ = std::clamp(firstVisible, 0, std::max(0, Count()));
  // Fill the visible space, then keep the caret inside it.
  while (firstVisible_ > 0) {
    // One more item from the left still fits: take it in.
    int used = 0;
    // Adds up everything from the item before the first shown one to the end. Six items of 20 with
    // room for 100, starting at item 3: items 2-5 take 80, items 1-5 take 100, items 0-5 would
    // need 120, so the row starts at item 1.
    for (int i = firstVisible_ - 1; i < Count(); ++i) used += items_[static_cast<std::size_t>(i)].Width;
    if (used > width() - 2 * Inset) break;
    --firstVisible_;
  }
  while (caret_ < firstVisible_) --firstVisible_;
  while (firstVisible_ + VisibleCount() < caret_) ++firstVisible_;
  update();
}

int TLevelTextEdit::ItemAt(int x) const {
  int x0 = Inset;
  int index = firstVisible_;
  const int last = firstVisible_ + VisibleCount();
  // VisibleCount is at least 1 even when firstVisible_ equals Count(), so the end of the row is
  // tested as well.
  while (index < last && index < Count()) {
    const int w = items_[static_cast<std::size_t>(index)].Width;
    // Integer half: an item of width 7 starting at 3 is passed from x = 6 on, while x = 5 is still
    // before it.
    if (x < x0 + w / 2) break;
    x0 += w;
    ++index;
  }
  return index;
}

int TLevelTextEdit::CaretX() const {
  int x = Inset;
  for (int i = firstVisible_; i < caret_ && i < Count(); ++i) x += items_[static_cast<std::size_t>(i)].Width;
  return x;
}

// Leaves measuring and OnChange to the caller, which calls Edited once after a run of insertions.
bool TLevelTextEdit::InsertTyped(char16_t c) {
  if (Count() >= MaxItems) {
    Beep();
    return false;
  }
  items_.insert(items_.begin() + caret_, {c, 0});
  ++caret_;
  return true;
}

void TLevelTextEdit::Edited() {
  // Refresh comes first, so that OnChange finds the widths, caret and scroll position up to date.
  Refresh(firstVisible_);
  if (OnChange) OnChange();
}

void TLevelTextEdit::Paste(const QString& text) {
  bool changed = false;
  // More than MaxItems characters could never fit, so a huge clipboard is cut before the loop.
  const QString taken = text.left(MaxItems);
  for (const QChar c : taken) {
    if (c.unicode() < 32) break;
    if (Count() >= MaxItems) {
      if (!changed) Beep();
      break;
    }
    // InsertTyped has to stand before the ||: the other way round, nothing would be inserted after
    // the first character.
    changed = InsertTyped(c.unicode()) || changed;
  }
  if (changed) Edited();
}

void TLevelTextEdit::keyPressEvent(QKeyEvent* event) {
  // Other modifiers, such as the keypad's, are dropped so that the exact comparisons below work.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  switch (event->key()) {
    case Qt::Key_Backspace:
      if (caret_ > 0) {
        items_.erase(items_.begin() + caret_ - 1);
        --caret_;
        Edited();
      } else {
        Beep();
      }
      return;
    case Qt::Key_Delete:
      if (caret_ < Count()) {
        items_.erase(items_.begin() + caret_);
        Edited();
      } else {
        Beep();
      }
      return;
    case Qt::Key_Home: SetCaret(0); return;
    case Qt::Key_End: SetCaret(Count()); return;
    case Qt::Key_Left:
      if (caret_ > 0) SetCaret(caret_ - 1);
      return;
    case Qt::Key_Right:
      if (caret_ < Count()) SetCaret(caret_ + 1);
      return;
    case Qt::Key_Insert:
      if (modifiers == Qt::ShiftModifier) Paste(QApplication::clipboard()->text());
      return;
    case Qt::Key_V:
      if (modifiers == Qt::ControlModifier) {
        Paste(QApplication::clipboard()->text());
        return;
      }
      // Any other V goes on to the typing code below.
      break;
    default: break;
  }
  if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  const QString text = event->text();
  bool changed = false;
  // Control codes are kept out because codes 0-8 mean placeholders in this row; a typed one would
  // turn into a level number.
  for (const QChar c : text)
    if (c.unicode() >= 32 && c.unicode() != 127 && InsertTyped(c.unicode())) changed = true;
  // A printable key that a full row refused ends here. Keys without text or with a control
  // character, such as Enter or Escape, go to the base class so that the dialog can react to them.
  if (changed)
    Edited();
  else if (text.isEmpty() || text.front().unicode() < 32)
    QWidget::keyPressEvent(event);
}

void TLevelTextEdit::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton) SetCaret(ItemAt(static_cast<int>(event->position().x())));
}

void TLevelTextEdit::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TLevelTextEdit::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void TLevelTextEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The room has changed, so the scroll position is worked out again.
  Refresh(firstVisible_);
}

void TLevelTextEdit::paintEvent(QPaintEvent*) {
  // One image for the whole control, copied once.
  QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  const QColor window = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
  image.fill(window);
  QPainter painter(&image);
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.rect = rect();
  frame.lineWidth = 2;
  frame.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const int top = (height() - metrics.height()) / 2;
  const QColor text = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
  int x = Inset;
  for (int i = firstVisible_; i < Count(); ++i) {
    const TItem& item = items_[static_cast<std::size_t>(i)];
    // The same limit as in VisibleCount: in a width of 100 the items may take 94 pixels, from 3 to
    // 97.
    if (x + item.Width > width() - Inset) break;
    const auto [shown, background] = Shown(item.Char);
    if (background.isValid() && item.Width > 0) painter.fillRect(x, top, item.Width, metrics.height(), background);
    painter.setPen(text);
    painter.drawText(x, top + metrics.ascent(), shown);
    x += item.Width;
  }
  if (hasFocus()) painter.fillRect(CaretX(), top, 1, metrics.height(), text);
  // The painter has to let go of the image before the image is drawn on the widget.
  painter.end();
  QPainter(this).drawImage(0, 0, image);
}
