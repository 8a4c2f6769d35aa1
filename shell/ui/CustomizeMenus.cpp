/*
 * Runs the modal dialog in which the user edits a working copy of the main menu. LoadWorkMenu
 * parses the stored block, or the default resource, into Work; TMenuPaintBox lays out and draws
 * the part of Work along the selected path and turns mouse, keys and drops into edits of it. After
 * an edit, Changed lays the cascade out again, scrolls to the selection and updates the buttons.
 * OK serializes a modified Work into the options, while Restore Default and the hot key box write
 * there at once. CustomizeMenus therefore keeps the old values to settle a cancel, then has the
 * real menu rebuilt.
 */
#include "shell/ui/CustomizeMenus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "document/ShellServices.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Resources.h"
#include "foundation/Unicode.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/StringEditors.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/MenuBinding.h"
#include "shell/Toolbars.h"
#include "shell/ui/CommandListItem.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"

namespace {

// Marks drags that start in the command list; the cascade accepts no other format. The row number
// sent with it is not read on the drop, which takes the list's current row through
// NewItemFromList.
const char* const CommandMime = "application/x-quorvell-menu-command";
constexpr std::int64_t SeparatorEntry = ToolbarSeparator;  // drawn as the toolbar lists draw it

bool ShowsHotKeys() { return MenusShowHotKeys(); }

}  // namespace

// Checks a caption in two steps: the converted length must equal the number of wide characters,
// and converting back must give the same text. The second step catches a character that was
// replaced by another one on the way. Use ansi only after true, since it may have been written
// before a check failed.
bool MenuCaptionInWindows1252(const WideString& text, AnsiString& ansi) {
  if (WideToAnsiInCodePage(text, 1252, ansi) != static_cast<int>(text.size())) return false;
  WideString back;
  AnsiToWideInCodePage(ansi, 1252, back);
  return back == text;
}

namespace {

bool DefaultAskCaption(const AnsiString& title, AnsiString& caption) {
  WideString text;
  AnsiToWideInCodePage(caption, 1252, text);
  AnsiString result;
  // The validator fills result as a side effect of accepting the text. The caller's caption is
  // replaced after the dialog was confirmed, so a cancel leaves it as it was.
  const TTextValidator valid = [&result](const WideString& t) {
    if (t.empty()) {
      ShowInformation("Please specify a nonempty menu item caption.");
      return false;
    }
    if (!MenuCaptionInWindows1252(t, result)) {
      ShowInformation("The menu item caption can hold only the characters of the Windows-1252 character set.");
      return false;
    }
    return true;
  };
  if (!ShowStringEditDialog(text, title, valid)) return false;
  caption = result;
  return true;
}

// The dialog's form of the copy: placeholders as single items named by their hint,
// "(Empty)" items named, command captions with their hot key after a tab.
void PrepareEntries(std::vector<TMenuEntry>& entries, TCommandManager& commands, bool showHotKeys) {
  for (TMenuEntry& e : entries) {
    if (e.Command == TMenuCustomizer::EmptyItemTag) {
      e.Caption = "(Empty)";
      e.Children.clear();
    } else if (IsMenuPlaceholder(e.Command)) {
      const AnsiString hint = commands.GetHint(e.Command, false, true, false);
      // A placeholder's own caption wins over the hint; the hint replaces just "?", and with an
      // empty hint the "?" stays.
      if (e.Caption == "?" && !hint.empty()) e.Caption = hint;
      e.Children.clear();
    } else if (e.Command != 0 && e.Caption != "-") {
      e.Caption = BoundCaption(e.Caption, e.Command, showHotKeys, HotKeyManager().FirstKeyText(e.Command));
    }
    // Submenus with command 0 keep their caption and are merely descended into. For the cases
    // above that cleared their children this call does nothing.
    PrepareEntries(e.Children, commands, showHotKeys);
  }
}

QString ShownText(const AnsiString& caption) {
  QString text = AnsiToQ(caption);
  // Without a tab indexOf gives -1, and left(-1) returns the whole string. "Open\tCtrl+O" gives
  // "Open", and ShortcutText gives "Ctrl+O".
  return text.left(text.indexOf(QLatin1Char('\t')));
}

QString ShortcutText(const AnsiString& caption) {
  QString text = AnsiToQ(caption);
  const int tab = text.indexOf(QLatin1Char('\t'));
  return tab < 0 ? QString() : text.mid(tab + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TMenuPaintBox

TMenuPaintBox::TMenuPaintBox(TCustomizeMenuFrm& form) : QWidget(nullptr), form_(form) {
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  // Moves then arrive only while a button is held, which is what dragging an item needs.
  setMouseTracking(false);
}

// Appends one level of the menu to Shown, giving each item the parent path plus its own index. The
// bar runs from left to right with a width per item; a submenu runs downwards and shares the width
// of its widest item.
void TMenuPaintBox::LayoutLevel(const std::vector<TMenuEntry>& items, TMenuPath parent, QPoint origin, bool topLevel) {
  const QFontMetrics fm(font());
  const int rowHeight = std::max(fm.height() + 6, 10);
  if (topLevel) {
    int x = origin.x();
    for (std::size_t i = 0; i < items.size(); ++i) {
      TMenuPath path = parent;
      path.push_back(static_cast<int>(i));
      // The & marks the mnemonic and takes no room on screen, so it is left out of the measure.
      // The 14 pixels leave 7 on either side, matching the text inset of 7 in paintEvent.
      const int w = fm.horizontalAdvance(ShownText(items[i].Caption).remove(QLatin1Char('&'))) + 14;
      Shown.push_back({path, QRect(x, origin.y(), w, rowHeight)});
      x += w;
    }
    return;
  }
  int width = 0;
  for (const TMenuEntry& e : items) {
    const QString shortcut = ShortcutText(e.Caption);
    int w = fm.horizontalAdvance(ShownText(e.Caption).remove(QLatin1Char('&'))) + 20;
    if (!shortcut.isEmpty()) w += 15 + fm.horizontalAdvance(shortcut);
    // The 20 on the left and 10 + 14 on the right are the insets paintEvent uses. A text of 60
    // with a shortcut of 40 needs 60 + 20 + 15 + 40 = 135, so 159 pixels in total.
    width = std::max(width, w + 10 + 14);
  }
  int y = origin.y();
  for (std::size_t i = 0; i < items.size(); ++i) {
    TMenuPath path = parent;
    path.push_back(static_cast<int>(i));
    const int h = TMenuCustomizer::IsSeparator(items[i]) ? 10 : rowHeight;
    Shown.push_back({path, QRect(origin.x(), y, width, h)});
    y += h;
  }
}

void TMenuPaintBox::Layout() {
  // Shown is rebuilt from the bar to the deepest submenu. ItemAt relies on that order, and
  // pointers into Shown do not survive this call.
  Shown.clear();
  LayoutLevel(form_.Work.Menu, {}, QPoint(5, 5), true);
  // The submenus of the selected path, each beside or below its item.
  const TMenuPath& selected = form_.Work.Selected;
  // Opens the levels that lead to the selected item: for the path {1, 2, 0} first the children of
  // {1}, then those of {1, 2}. An owner's rectangle can be looked up because its own level was
  // laid out one round earlier.
  for (std::size_t n = 1; n < selected.size(); ++n) {
    const TMenuPath owner(selected.begin(), selected.begin() + static_cast<std::ptrdiff_t>(n));
    const TMenuEntry* item = form_.Work.Item(owner);
    if (item == nullptr || item->Children.empty()) break;
    const QRect r = RectOf(owner);
    // The first submenu drops below its bar item, deeper ones open to the right of their owner.
    // The + 1 steps past the last pixel inside a QRect; the 2 or 4 after it leave room for the
    // frame.
    const QPoint origin = n == 1 ? QPoint(r.left() + 2, r.bottom() + 1 + 2) : QPoint(r.right() + 1 + 4, r.top());
    LayoutLevel(item->Children, owner, origin, false);
  }
  int right = MinimumSize.width(), bottom = MinimumSize.height();
  for (const TShownItem& s : Shown) {
    right = std::max(right, s.Rect.right() + 7);
    bottom = std::max(bottom, s.Rect.bottom() + 7);
  }
  // The scroll area does not resize this widget, so its size has to be set here. It grows with the
  // open submenus and does not fall below MinimumSize.
  resize(right, bottom);
  update();
}

QRect TMenuPaintBox::RectOf(const TMenuPath& path) const {
  for (const TShownItem& s : Shown)
    if (s.Path == path) return s.Rect;
  // The null rectangle means the item is not on screen at the moment; Changed tests for it before
  // scrolling.
  return {};
}

const TMenuPaintBox::TShownItem* TMenuPaintBox::ItemAt(QPoint p) const {
  // Searched from the back because deeper submenus come later in Shown and win where rectangles
  // overlap.
  for (auto it = Shown.rbegin(); it != Shown.rend(); ++it)
    if (it->Rect.contains(p)) return &*it;
  return nullptr;
}

// Turns a point into an insert position. On item {1, 2} the upper half gives parent {1} and index
// 2, the lower half index 3. Points on the bar or beside the items give no place.
bool TMenuPaintBox::DropPlace(QPoint p, TMenuPath& parent, int& index) const {
  const TShownItem* s = ItemAt(p);
  if (s == nullptr || s->Path.size() < 2) return false;
  parent.assign(s->Path.begin(), s->Path.end() - 1);
  index = s->Path.back() + (p.y() > s->Rect.center().y() ? 1 : 0);
  return true;
}

void TMenuPaintBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Dark));
  const TMenuPath& selected = form_.Work.Selected;
  // Tests whether path is a beginning of the selected path, so with {1, 2} selected both {1} and
  // {1, 2} are highlighted. The size test comes first because std::equal would otherwise read past
  // the end of selected.
  auto onPath = [&selected](const TMenuPath& path) {
    return path.size() <= selected.size() && std::equal(path.begin(), path.end(), selected.begin());
  };
  // The bar, then each open submenu inside its frame.
  QRect bar;
  for (const TShownItem& s : Shown)
    if (s.Path.size() == 1) bar = bar.united(s.Rect);
  p.fillRect(bar.adjusted(-3, -3, 3, 3), pal.color(QPalette::Button));
  for (std::size_t n = 2; n <= selected.size(); ++n) {
    QRect frame;
    for (const TShownItem& s : Shown)
      if (s.Path.size() == n) frame = frame.united(s.Rect);
    // A level of the selected path that was not laid out has no items and so gets no frame.
    if (frame.isNull()) continue;
    frame.adjust(-2, -2, 2, 2);
    p.fillRect(frame, pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(pal.color(QPalette::Shadow));
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
  }
  const auto& duplicates = form_.Work.Duplicates;
  for (const TShownItem& s : Shown) {
    const TMenuEntry* e = form_.Work.Item(s.Path);
    if (e == nullptr) continue;
    const QRect r = s.Rect;
    if (TMenuCustomizer::IsSeparator(*e)) {
      p.setPen(pal.color(QPalette::Mid));
      p.drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
      continue;
    }
    const bool highlighted = onPath(s.Path);
    const bool duplicate = std::find(duplicates.begin(), duplicates.end(), s.Path) != duplicates.end();
    QColor text = pal.color(QPalette::ButtonText);
    if (highlighted) {
      p.fillRect(r, pal.color(QPalette::Highlight));
      text = pal.color(QPalette::HighlightedText);
    }
    // Comes after the highlight and so covers it: a duplicate stays recognisable even while it is
    // selected.
    if (duplicate) {
      p.fillRect(r, pal.color(QPalette::ButtonText));
      text = pal.color(QPalette::Button);
    }
    if (TMenuCustomizer::IsEmptyItem(*e)) text = pal.color(QPalette::Disabled, QPalette::ButtonText);
    p.setPen(text);
    const bool top = s.Path.size() == 1;
    p.drawText(r.adjusted(top ? 7 : 20, 0, top ? 0 : -24, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, ShownText(e->Caption));
    const QString shortcut = ShortcutText(e->Caption);
    // Ends 24 pixels before the right edge, clear of the submenu arrow that stands 14 to 10 pixels
    // from it.
    if (!shortcut.isEmpty()) p.drawText(r.adjusted(0, 0, -24, 0), Qt::AlignRight | Qt::AlignVCenter, shortcut);
    if (s.Path.size() > 1 && TMenuCustomizer::IsSubmenu(*e)) {
      const int cy = r.center().y();
      const QPoint tri[3] = {{r.right() - 14, cy - 4}, {r.right() - 14, cy + 4}, {r.right() - 10, cy}};
      p.setBrush(text);
      p.drawPolygon(tri, 3);
      // Without this reset the drag frame's drawRect below would be filled with the arrow's
      // colour.
      p.setBrush(Qt::NoBrush);
    }
    // The dragged item is framed while letting go would have an effect, either a move or a
    // removal.
    if (s.Path == Dragged && !Dragged.empty() && (DropIndex >= 0 || DropOutside)) {
      p.setPen(pal.color(QPalette::ButtonText));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.drawRect(r.adjusted(2, 2, -3, -3));
    }
  }
  // The drop position: a line across the submenu with short end marks.
  if (DropIndex >= 0) {
    TMenuPath at = DropParent;
    // The line hangs on the item before the gap: index 3 uses the lower edge of item 2. Index 0
    // has no item before it and uses the upper edge of item 0.
    at.push_back(std::max(0, DropIndex - 1));
    QRect r = RectOf(at);
    const int y = DropIndex == 0 ? r.top() : r.bottom() + 1;
    p.setPen(QPen(pal.color(QPalette::ButtonText), 2));
    p.drawLine(r.left(), y, r.right(), y);
    p.drawLine(r.left(), y - 3, r.left(), y + 3);
    p.drawLine(r.right(), y - 3, r.right(), y + 3);
  }
}

void TMenuPaintBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  const TShownItem* s = ItemAt(event->position().toPoint());
  if (s == nullptr) return;
  // A copy is needed, as Changed rebuilds Shown and leaves s dangling.
  const TMenuPath path = s->Path;
  form_.Work.Select(path);
  form_.Changed();
  const TMenuEntry* e = form_.Work.Item(path);
  // Set after Changed, which skips the button update while Dragged holds a path. Bar items and the
  // "(Empty)" item cannot be dragged, so for them the path stays empty.
  Dragged = path.size() >= 2 && e != nullptr && !TMenuCustomizer::IsEmptyItem(*e) ? path : TMenuPath{};
  DropParent.clear();
  DropIndex = -1;
  DropOutside = false;
}

void TMenuPaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (Dragged.empty() || (event->buttons() & Qt::LeftButton) == 0) return;
  const QPoint p = event->position().toPoint();
  TMenuPath parent;
  int index = -1;
  // The target is worked out afresh on each move. Over an item where CanDrop refuses, DropIndex
  // stays -1 and DropOutside is false, so letting go there changes nothing.
  DropIndex = -1;
  DropParent.clear();
  DropOutside = ItemAt(p) == nullptr;
  if (DropPlace(p, parent, index) && form_.Work.CanDrop(Dragged, parent, index)) {
    DropParent = parent;
    DropIndex = index;
  }
  setCursor(DropOutside ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
  update();
}

void TMenuPaintBox::mouseReleaseEvent(QMouseEvent* /*event*/) {
  if (Dragged.empty()) return;
  const TMenuPath dragged = Dragged;
  // Cleared before Changed runs, because the buttons are not updated while Dragged holds a path.
  // The copy above keeps the path for the drop.
  Dragged.clear();
  unsetCursor();
  if (DropIndex >= 0) {
    form_.Work.Drop(dragged, DropParent, DropIndex);
    DropIndex = -1;
    form_.Changed();
    form_.CheckDuplicates();
  } else if (DropOutside) {
    // Released over no item: the item is taken out of the menu.
    form_.Work.Select(dragged);
    // Delete takes no path and works on the selection, which is why the dragged item is selected
    // first.
    form_.Work.Delete();
    form_.Changed();
  }
  DropOutside = false;
  update();
}

void TMenuPaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
  const TShownItem* s = ItemAt(event->position().toPoint());
  // Bar items do not react to a double click; for the others the button's state decides, as it
  // does for a click on Rename.
  if (s != nullptr && s->Path.size() >= 2 && form_.RenBtn->isEnabled()) form_.RenBtnClick();
}

void TMenuPaintBox::keyPressEvent(QKeyEvent* event) {
  using K = TMenuCustomizer::TKey;
  switch (event->key()) {
    case Qt::Key_Escape:
      // Escape during a drag ends just the drag: with Dragged empty the later release does
      // nothing. Otherwise the key goes on to the base class and can reach the dialog.
      if (!Dragged.empty()) {
        Dragged.clear();
        DropIndex = -1;
        DropOutside = false;
        unsetCursor();
        update();
        return;
      }
      QWidget::keyPressEvent(event);
      return;
    case Qt::Key_Home:
    case Qt::Key_PageUp: form_.Work.Key(K::Home); break;
    case Qt::Key_End:
    case Qt::Key_PageDown: form_.Work.Key(K::End); break;
    case Qt::Key_Up: form_.Work.Key(K::Up); break;
    case Qt::Key_Down: form_.Work.Key(K::Down); break;
    case Qt::Key_Left: form_.Work.Key(K::Left); break;
    case Qt::Key_Right: form_.Work.Key(K::Right); break;
    default: QWidget::keyPressEvent(event); return;
  }
  form_.Changed();
}

void TMenuPaintBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QString::fromLatin1(CommandMime))) event->acceptProposedAction();
}

void TMenuPaintBox::dragMoveEvent(QDragMoveEvent* event) {
  TMenuPath parent;
  int index = -1;
  DropIndex = -1;
  // The empty source path stands for a new item from the command list, in contrast to
  // mouseMoveEvent, which passes the path of the dragged one.
  if (DropPlace(event->position().toPoint(), parent, index) && form_.Work.CanDrop({}, parent, index)) {
    DropParent = parent;
    DropIndex = index;
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
  update();
}

void TMenuPaintBox::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
  DropIndex = -1;
  update();
}

void TMenuPaintBox::dropEvent(QDropEvent* event) {
  TMenuPath parent;
  int index = -1;
  DropIndex = -1;
  // The place is computed again from the drop's own position, so the insert does not depend on the
  // last move event. The mark was already cleared by DropIndex = -1.
  if (DropPlace(event->position().toPoint(), parent, index) && form_.Work.CanDrop({}, parent, index)) {
    form_.Work.Drop({}, parent, index, form_.NewItemFromList());
    form_.Changed();
    form_.CheckDuplicates();
    event->acceptProposedAction();
  }
  update();
}

// ---------------------------------------------------------------------------------------------
// TCustomizeMenuFrm

namespace {

QPushButton* Button(QWidget* parent, const QString& text, int x, int y, int w, int h = 24) {
  auto* b = new QPushButton(text, parent);
  b->setGeometry(x, y, w, h);
  // Keeps Enter from pressing whichever button has the focus; OK is made the default button
  // separately.
  b->setAutoDefault(false);
  return b;
}

// Starts dragging the command list's entry to the cascade.
class TCommandDragSource final : public QObject {
 public:
  // The list is the parent and destroys the filter, so the caller of new keeps no pointer.
  explicit TCommandDragSource(QListWidget& list) : QObject(&list), list_(list) { list.viewport()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    // The press is noted but not consumed: the list still handles it and makes the row under the
    // pointer current, which the drag then carries.
    if (event->type() == QEvent::MouseButtonPress) press_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (event->type() != QEvent::MouseMove) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    // Small movements during a click stay below the start distance and do not begin a drag.
    if ((e->buttons() & Qt::LeftButton) == 0 || list_.currentRow() < 0 ||
        (e->position().toPoint() - press_).manhattanLength() < QApplication::startDragDistance())
      return false;
    auto* drag = new QDrag(&list_);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(CommandMime), QByteArray::number(list_.currentRow()));
    drag->setMimeData(data);
    // Runs until the drop or its cancellation, so the cascade's drop handling is done when it
    // returns. The mime data belongs to the drag object.
    drag->exec(Qt::CopyAction);
    return true;
  }

 private:
  QListWidget& list_;
  QPoint press_;
};

}  // namespace

// Order matters here. The controls must exist before GrowToScreen moves them and before
// LoadWorkMenu, whose call of Changed uses the paint box, the scroll area and the buttons. The
// signals are connected last, so filling the category box and setting the check box do not run
// their handlers.
TCustomizeMenuFrm::TCustomizeMenuFrm(QWidget* parent, TCommandManager& commands, QRect screen)
    : TFormEx(parent), AskCaption(DefaultAskCaption), commands_(commands) {
  setObjectName(QStringLiteral("CustomizeMenuFrm"));
  setWindowTitle(QStringLiteral("Menus"));
  SetHelpContext(21800);
  setFixedSize(625, 409);
  Work.IsPlaceholder = IsMenuPlaceholder;

  ScrlBx = new QScrollArea(this);
  ScrlBx->setGeometry(10, 8, 324, 394);
  PaintBx = new TMenuPaintBox(*this);
  PaintBx->setObjectName(QStringLiteral("PaintBx"));
  PaintBx->MinimumSize = QSize(320, 390);
  PaintBx->resize(PaintBx->MinimumSize);
  ScrlBx->setWidget(PaintBx);
  ScrlBx->setWidgetResizable(false);

  AddBtn = Button(this, QStringLiteral("<<"), 338, 60, 32);
  DelBtn = Button(this, QStringLiteral(">>"), 338, 90, 32);
  UpBtn = Button(this, QString(QChar(0x2191)), 338, 140, 32);
  DownBtn = Button(this, QString(QChar(0x2193)), 338, 170, 32);
  for (QPushButton* b : {AddBtn, DelBtn, UpBtn, DownBtn}) {
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
  }
  auto* label = new QLabel(QStringLiteral("Available &commands:"), this);
  label->move(378, 8);
  CmdCmbBx = new QComboBox(this);
  CmdCmbBx->setGeometry(378, 24, 237, 24);
  CmdCmbBx->setMaxVisibleItems(9);
  CmdLstBx = new QListWidget(this);
  CmdLstBx->setObjectName(QStringLiteral("CmdLstBx"));
  MakeCommandList(*CmdLstBx, commands_);
  // Nine full rows, 9 x 24 = 216 pixels, plus the frame at top and bottom, so no row is cut.
  CmdLstBx->setGeometry(378, 52, 237, 9 * CommandItemHeight + 2 * CmdLstBx->frameWidth());
  label->setBuddy(CmdLstBx);
  new TCommandDragSource(*CmdLstBx);
  RenBtn = Button(this, QStringLiteral("Re&name..."), 378, 280, 116);
  NewSubMenuBtn = Button(this, QStringLiteral("New &Submenu..."), 499, 280, 116);
  RestoreBtn = Button(this, QStringLiteral("&Restore Default"), 378, 310, 116);
  ShowHotKeyChkBx = new QCheckBox(QStringLiteral("Display command &hot keys in menus"), this);
  ShowHotKeyChkBx->move(378, 344);
  OKBtn = Button(this, QStringLiteral("OK"), 440, 378, 84);
  OKBtn->setDefault(true);
  CancelBtn = Button(this, QStringLiteral("Cancel"), 531, 378, 84);
  GrowToScreen(screen);

  for (int i = 0; i < 9; ++i) CmdCmbBx->addItem(QString::fromLatin1(CommandCategoryName(i)));
  LoadWorkMenu();
  ShowHotKeyChkBx->setChecked(ShowsHotKeys());
  Initialized = true;
  FillCommandList();

  connect(CmdCmbBx, &QComboBox::currentIndexChanged, this, [this] {
    if (Initialized) FillCommandList();
  });
  connect(ShowHotKeyChkBx, &QCheckBox::toggled, this, [this] {
    if (Initialized) ShowHotKeyChkBxClick();
  });
  connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
  connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
  connect(UpBtn, &QPushButton::clicked, this, [this] {
    Work.MoveUp();
    Changed();
  });
  connect(DownBtn, &QPushButton::clicked, this, [this] {
    Work.MoveDown();
    Changed();
  });
  connect(RenBtn, &QPushButton::clicked, this, [this] { RenBtnClick(); });
  connect(NewSubMenuBtn, &QPushButton::clicked, this, [this] { NewSubMenuBtnClick(); });
  connect(RestoreBtn, &QPushButton::clicked, this, [this] { RestoreBtnClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OkClick();
    QDialog::done(mrOk);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  PaintBx->setFocus();
}

void TCustomizeMenuFrm::GrowToScreen(QRect screen) {
  // An empty rectangle asks for the primary screen's usable area; without a screen the dialog
  // keeps its size.
  if (screen.isEmpty()) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) return;
    screen = primary->availableGeometry();
  }
  // Smaller than both: the dialog grows to 80 % of the screen, at most 780 x 520.
  const int width = std::min(screen.width() * 8 / 10, 780), height = std::min(screen.height() * 8 / 10, 520);
  // On a 1920 x 1080 area the target is 780 x 520, so dx = 155 and dy = 111. On 640 x 480 the
  // target width is 512, less than the present 625, and nothing changes.
  if (this->width() >= width || this->height() >= height) return;
  const int dx = width - this->width(), dy = height - this->height();
  setFixedSize(width, height);
  ScrlBx->resize(ScrlBx->width() + dx, ScrlBx->height() + dy);
  PaintBx->MinimumSize += QSize(dx, dy);
  PaintBx->resize(PaintBx->MinimumSize);
  // The right-hand controls move with the right edge; the command list takes the new height
  // in whole rows, and what stands below it moves down.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != ScrlBx) w->move(w->x() + dx, w->y());
  const int frame = 2 * CmdLstBx->frameWidth();
  // With dy = 111 this gives (216 + 111) / 24 = 13 rows. The list grows by 312 - 216 = 96 pixels,
  // so the buttons right below it move by 96 while OK and Cancel move by the full 111.
  const int rows = (CmdLstBx->height() - frame + dy) / CommandItemHeight;
  const int listBottom = CmdLstBx->y() + rows * CommandItemHeight + frame;
  const int shift = listBottom - (CmdLstBx->y() + CmdLstBx->height());
  CmdLstBx->resize(CmdLstBx->width(), rows * CommandItemHeight + frame);
  for (QWidget* w : {static_cast<QWidget*>(RenBtn), static_cast<QWidget*>(NewSubMenuBtn), static_cast<QWidget*>(RestoreBtn)})
    w->move(w->x(), w->y() + shift);
  ShowHotKeyChkBx->move(ShowHotKeyChkBx->x(), RestoreBtn->geometry().bottom() + 1 + 20);
  OKBtn->move(OKBtn->x(), OKBtn->y() + dy);
  CancelBtn->move(CancelBtn->x(), CancelBtn->y() + dy);
}

// Builds Work anew from the options; what Work held before is replaced.
void TCustomizeMenuFrm::LoadWorkMenu() {
  std::vector<TMenuEntry> entries;
  const TOptions* options = Options();
  const std::vector<std::uint8_t> block = options != nullptr ? options->Internal.MainMenu : std::vector<std::uint8_t>{};
  // A damaged block opens the default menu.
  if (block.empty() || !TMenuCustomizer::IsSoundBlock(block) || !ParseMenuData(block.data(), block.size(), entries)) {
    // A failed parse may leave some entries behind, and they must not mix with the default menu.
    // If the default cannot be parsed either, the dialog opens with an empty menu.
    entries.clear();
    const TResourceBlock main = GetResourceData("MAIN", "_MENU");
    if (!ParseMenuData(main.Data, main.Size, entries)) entries.clear();
  }
  PrepareEntries(entries, commands_, ShowsHotKeys());
  Work.Load(std::move(entries));
  Changed();
}

void TCustomizeMenuFrm::FillCommandList() {
  const int category = std::max(0, CmdCmbBx->currentIndex());
  std::vector<TCommandListItem> items;
  // The mask has one bit per category: index 3 gives 1 << 3 = 8. The last index, 8, stands for all
  // eight categories with 0xFF, and just that list is sorted by text.
  commands_.FillCommandList(items, category == 8 ? 0xFFu : 1u << category);
  if (category == 8)
    std::stable_sort(items.begin(), items.end(),
                     [](const TCommandListItem& a, const TCommandListItem& b) { return a.Text < b.Text; });
  // Keeps the list from reporting selection changes while its rows are replaced.
  const QSignalBlocker block(CmdLstBx);
  CmdLstBx->clear();
  AddCommandListItem(*CmdLstBx, "Separator", SeparatorEntry);
  for (const TCommandListItem& item : items)
    if (item.Command != 6263 && item.Command < 200000) AddCommandListItem(*CmdLstBx, item.Text, item.Command);
  // The separator in row 0 is there for any category, so a current row exists for NewItemFromList.
  CmdLstBx->setCurrentRow(0);
}

TMenuEntry TCustomizeMenuFrm::NewItemFromList() const {
  TMenuEntry item;
  const std::int64_t value = CommandListItemObject(*CmdLstBx, std::max(0, CmdLstBx->currentRow()));
  if (value == SeparatorEntry) {
    item.Caption = "-";
    return item;
  }
  item.Command = static_cast<TCommandId>(value);
  item.Caption = commands_.GetCaption(item.Command, true);
  const AnsiString key = HotKeyManager().FirstKeyText(item.Command);
  // The tab divides caption and key, the form that ShownText and ShortcutText take apart again.
  if (!key.empty()) item.Caption += "\t" + key;
  return item;
}

void TCustomizeMenuFrm::UpdateButtons() {
  AddBtn->setEnabled(Work.CanAdd());
  NewSubMenuBtn->setEnabled(Work.CanNewSubmenu());
  RenBtn->setEnabled(Work.CanRename());
  DelBtn->setEnabled(Work.CanDelete());
  UpBtn->setEnabled(Work.CanMoveUp());
  DownBtn->setEnabled(Work.CanMoveDown());
}

void TCustomizeMenuFrm::Changed() {
  // Layout comes first, because RectOf reads the rectangles it has just computed.
  PaintBx->Layout();
  const QRect r = PaintBx->RectOf(Work.Selected);
  if (!r.isNull()) {
    const QRect wide = r.adjusted(-20, -20, 40, 20);
    // ensureVisible takes a centre and margins, so half the width and height make the whole
    // widened rectangle visible: the item with 20 pixels around it and 40 on the right.
    ScrlBx->ensureVisible(wide.center().x(), wide.center().y(), wide.width() / 2, wide.height() / 2);
  }
  if (PaintBx->Dragged.empty()) UpdateButtons();
}

void TCustomizeMenuFrm::CheckDuplicates() {
  // This call also renews the paths that paintEvent shows as duplicates, hence the repaint before
  // the message. Adding and dropping lead here; renaming, deleting and moving by button do not.
  const std::vector<TCommandId> twice = Work.CheckDuplicates();
  if (twice.empty()) return;
  PaintBx->update();
  AnsiString lines;
  for (std::size_t i = 0; i < twice.size(); ++i) {
    if (i > 0) lines += "\r";
    lines += commands_.GetHint(twice[i], false, true, false);
  }
  ShowInformation("The current menu contains the following duplicate command(s):\r" + lines +
                  "\r\rYou might wish to remove duplicate entries.");
}

void TCustomizeMenuFrm::AddBtnClick() {
  Work.Add(NewItemFromList());
  Changed();
  CheckDuplicates();
}

void TCustomizeMenuFrm::DelBtnClick() {
  Work.Delete();
  Changed();
}

void TCustomizeMenuFrm::RenBtnClick() {
  const TMenuEntry* item = Work.Item(Work.Selected);
  if (item == nullptr || !Work.CanRename()) return;
  // Offers the caption without its key: "Open\tCtrl+O" is edited as "Open".
  AnsiString caption = item->Caption.substr(0, item->Caption.find('\t'));
  if (!AskCaption("Rename Menu Item", caption)) return;
  Work.Rename(caption);
  Changed();
}

void TCustomizeMenuFrm::NewSubMenuBtnClick() {
  if (!Work.CanNewSubmenu()) return;
  AnsiString caption;
  if (!AskCaption("New Sub Menu", caption)) return;
  Work.NewSubmenu(caption);
  Changed();
}

void TCustomizeMenuFrm::RestoreBtnClick() {
  if (ShowMessageBox("Do you want to restore the original main menus of Quorvell?", mkConfirmation, mbsYesNo) != mrYes)
    return;
  // The stored block goes at once: the default menu stays even when the dialog is cancelled.
  if (TOptions* options = Options()) options->Internal.MainMenu.clear();
  // With the stored block now empty, this loads the default menu from the resource.
  LoadWorkMenu();
}

void TCustomizeMenuFrm::ShowHotKeyChkBxClick() {
  // Takes effect before OK; CustomizeMenus puts the former value back when the dialog is
  // cancelled.
  if (TOptions* options = Options()) options->Internal.ShowHotKeys = ShowHotKeyChkBx->isChecked();
  LoadWorkMenu();
}

void TCustomizeMenuFrm::OkClick() {
  // An unchanged menu is not written, so an empty block stays empty and goes on meaning the
  // default menu.
  if (!Work.Modified) return;
  if (TOptions* options = Options()) options->Internal.MainMenu = Work.Serialize();
}

void CustomizeMenus(TCommandManager& commands) {
  TOptions* options = Options();
  // Both values are copied before the dialog opens, since its controls can change them in the
  // options while it is still running.
  const bool showHotKeys = options != nullptr ? options->Internal.ShowHotKeys : true;
  const std::vector<std::uint8_t> block = options != nullptr ? options->Internal.MainMenu : std::vector<std::uint8_t>{};
  bool ok = false;
  {
    // The inner scope destroys the dialog before the main menu is rebuilt below.
    TCustomizeMenuFrm form(nullptr, commands);
    PlaceDialogWhenShown(&form);
    ok = form.exec() == mrOk;
  }
  if (!ok) {
    if (options != nullptr) options->Internal.ShowHotKeys = showHotKeys;
    // Restore Default took the stored block away at once: the default menu is in force now.
    if (options == nullptr || options->Internal.MainMenu == block) return;
  }
  // Also runs after OK with an unmodified menu, because the display of hot keys may have been
  // switched.
  if (TMainForm* main = GetMainForm(); main != nullptr && main->MainMenu() != nullptr) main->MainMenu()->RebuildMainMenu();
  commands.Flags |= cfFavoritesChanged | cfRecentDocsChanged | cfWindowListChanged;
  ShellServices().RequestUIUpdate();
}
