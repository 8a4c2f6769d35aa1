/*
 * Builds the program's toolbars from the stored command lists and keeps them in step with the
 * active document. ArrangeToolbars lays each shown toolbar out in rows: the first in the main
 * window's toolbar area, the rest in a popup overflow form. BuildToolbarRow and AddCommandControl
 * fill a row, and UpdateToolbars later refreshes pressed, mixed and enabled states from the
 * command manager. Flags and HandlersEnabled keep layout, refresh and click handling from running
 * into each other. Key events caught on the application drive the double-Ctrl switch between the
 * normal and alternative lists. The end of the code binds all this to the real main window and
 * settings store.
 */
#include "shell/ui/ToolbarManager.h"

#include "shell/ui/CustomizeToolbars.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QVBoxLayout>
#include <algorithm>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "foundation/Colors.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Resources.h"
#include "foundation/ToolbarSettingsWriter.h"
#include "foundation/CommandLine.h"
#include "platform/Sound.h"
#include "platform/SoundEvents.h"
#include "shell/CommandManager.h"
#include "shell/ui/DropDownMenus.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"
#include "foundation/ui/Menus.h"

// Set by MoreButtonClick when an overflow form drops and cleared by the form's hideEvent, so it
// follows the form however it is closed.
bool TToolbarManager::PopupOpen = false;

namespace {

// The value eventFilter passes for Ctrl. Other keys get bit 0x10000 added, so none of them can be
// taken for it.
constexpr int VkControl = 17;
constexpr std::uint8_t ModShift = 1, ModAlt = 2, ModCtrl = 4;

QString Q(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Commands whose button stays pressed when it is clicked while pressed: ButtonClick checks these
// at once and does not wait for the refresh.
bool IsAlignmentOrSpacing(TCommandId c) {
  switch (c) {
    case 9080: case 9081: case 9082: case 9083: case 9180: case 9200: case 9220: return true;
    default: return false;
  }
}

bool Contains(const TCommandList& list, TCommandId c) { return std::find(list.begin(), list.end(), c) != list.end(); }

// The picture index of a strip as a pixmap, olive transparent.
QPixmap StripPixmap(const TBitmap& strip, int index, int size) {
  // The image starts fully transparent, so a strip that is too short or too narrow leaves clear
  // pixels, not garbage.
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < size && y < strip.Height(); ++y)
    for (int x = 0; x < size; ++x) {
      // Pictures lie side by side in the strip: index 3 at size 16 reads columns 48 to 63.
      const int sx = index * size + x;
      if (sx >= strip.Width()) break;
      const std::uint32_t c = strip.PixelColor(sx, y);
      // The strip's colour gets a full alpha byte, since in ARGB32 an alpha of 0 would make the
      // pixel invisible.
      if (c != ToolbarTransparentColor) image.setPixel(x, y, 0xFF000000u | c);
    }
  return QPixmap::fromImage(image);
}

}  // namespace

// ---- TToolbarButton

TToolbarButton::TToolbarButton(TToolbarManager& manager, TCommandId tag, QWidget* parent)
    : QToolButton(parent), Tag(tag), manager_(manager) {
  setAutoRaise(true);
  // A click must not take the keyboard focus away from the document.
  setFocusPolicy(Qt::NoFocus);
  // Buttons and panels both carry the command as this property, so code walking a row can identify
  // a control without knowing its class.
  setProperty("qvTag", tag);
}

// A separator is drawn as a groove of a dark and a light line: at its width of 8 they stand at x 3
// and 4. Other buttons are painted by Qt first, so that ButtonPaint can lay its marks over the
// finished picture.
void TToolbarButton::paintEvent(QPaintEvent* event) {
  if (IsSeparator()) {
    QPainter p(this);
    const int x = width() / 2 - 1;
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(x, 2, x, height() - 3);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(x + 1, 2, x + 1, height() - 3);
    return;
  }
  QToolButton::paintEvent(event);
  QPainter p(this);
  manager_.ButtonPaint(*this, p);
}

void TToolbarButton::mousePressEvent(QMouseEvent* event) {
  // The arrow of the Highlight and Font Colour buttons opens the colour palette, not a menu.
  if ((Tag == 704 || Tag == 705) && manager_.ColorDropDown && event->button() == Qt::LeftButton && menu() != nullptr) {
    // Where the arrow part lies depends on the widget style, so the style is asked with the
    // button's current option. A press outside the arrow goes on to the normal handling below.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this).contains(event->pos())) {
      manager_.ColorDropDown(*this);
      return;
    }
  }
  QToolButton::mousePressEvent(event);
}

// ---- TToolbarRow

TToolbarRow::TToolbarRow(int tag, QWidget* parent) : QWidget(parent), Tag(tag) { setObjectName(QStringLiteral("ToolbarRow")); }

// Deletes the controls at once, so pointers to a row's buttons do not survive a new layout.
void TToolbarRow::Clear() {
  for (QWidget* w : Controls) delete w;
  Controls.clear();
}

// Puts the control directly right of the last one. ButtonHeight must be set before, and show() is
// needed because a child added to a visible parent stays hidden otherwise.
void TToolbarRow::Add(QWidget* control, int width) {
  control->setGeometry(UsedRight(), 0, width, ButtonHeight);
  control->show();
  Controls.push_back(control);
}

void TToolbarRow::RemoveLast() {
  if (Controls.empty()) return;
  delete Controls.back();
  Controls.pop_back();
}

void TToolbarRow::contextMenuEvent(QContextMenuEvent* event) {
  if (OnContextMenu) OnContextMenu(event->globalPos());
}

// QRect::right() is the last pixel inside, hence the + 1: a control 23 wide at x 0 has right 22,
// and the next one starts at 23.
int TToolbarRow::UsedRight() const { return Controls.empty() ? 0 : Controls.back()->geometry().right() + 1; }

// ---- TOverflowForm

TOverflowForm::TOverflowForm(TToolbarManager& manager, int index)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), Index(index), manager_(manager) {
  // The form is a top-level popup without a parent, so the manager has to delete it. Qt closes
  // such a window when the user clicks outside it.
  setObjectName(QStringLiteral("OverflowForm"));
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Raised);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  // Parent of the overflow rows. It has no layout: ArrangeToolbars places the rows, the bevel and
  // the button by hand.
  RowHolder = new QWidget(frame);
  Bevel = new QFrame(frame);
  Bevel->setFrameShape(QFrame::HLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  CustomizeButton = new QPushButton(Q(manager.Commands().GetHint(6220, false, true, false)), frame);
  CustomizeButton->setObjectName(QStringLiteral("CustomizeToolbars"));
  CustomizeButton->setFlat(true);
  CustomizeButton->setProperty("qvTag", index);
  QObject::connect(CustomizeButton, &QPushButton::clicked, this, [this] { manager_.CustomizeButtonClick(Index); });
}

// Hiding is enough, because the clean-up is in hideEvent and so also runs when Qt closes the popup
// itself.
void TOverflowForm::CloseUp() {
  hide();
}

// MoreButtonClick pressed the button down by hand, so it must be released by hand here, or it
// would stay sunken.
void TOverflowForm::hideEvent(QHideEvent* event) {
  if (DroppedFrom != nullptr) DroppedFrom->setDown(false);
  DroppedFrom = nullptr;
  TToolbarManager::PopupOpen = false;
  QWidget::hideEvent(event);
}

void TOverflowForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CloseUp();
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---- TToolbarManager

TToolbarManager::TToolbarManager(TCommandManager& commands, IToolbarHost& host, TSettingsStorage* storage)
    : Settings(this), commands_(commands), host_(host) {
  // A stored list keeps the commands the program knows: those with a hint or a picture.
  Settings.KnownCommand = [this](TCommandId c) {
    return !commands_.GetHint(c, false, true, false).empty() || GetButtonImages().IndexOfCommand(c) >= 0;
  };
  // Has to come after KnownCommand is set, because loading filters the stored lists with it.
  // Without a storage, or when loading fails, the defaults apply.
  if (storage == nullptr || !Settings.Load(*storage)) Settings.SetDefaults();
  // Filtering the whole application lets eventFilter see Ctrl presses whichever window has the
  // focus. The manager can also be made without an application object.
  if (qApp != nullptr) qApp->installEventFilter(this);
}

TToolbarManager::~TToolbarManager() {
  // The filter goes first, so that no key event reaches a manager that is half destroyed.
  if (qApp != nullptr) qApp->removeEventFilter(this);
  // The first rows went with the main window when it was freed first.
  for (auto& rows : Rows)
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (r > 0 || !area_.isNull()) delete rows[r];
  // The forms go after the rows: overflow rows are children of a form's RowHolder, so deleting a
  // form first would leave dangling pointers in Rows.
  for (TOverflowForm*& f : OverflowForms) {
    delete f;
    f = nullptr;
  }
  // A form deleted while it is open may not run its own hideEvent, so the flag is reset here too.
  PopupOpen = false;
}

// Converts pixels meant for 96 dpi to the primary screen's dpi, rounding down: 23 at 120 dpi gives
// 23 * 120 / 96 = 28. Without a screen, or with a dpi of 0, the size stays as it is.
int TToolbarManager::Scaled(int pixels) const {
  const QScreen* s = QGuiApplication::primaryScreen();
  const int dpi = s != nullptr ? static_cast<int>(s->logicalDotsPerInch() + 0.5) : 96;
  return pixels * (dpi > 0 ? dpi : 96) / 96;
}

// The table is made on the first call, which also fixes where the six generic pictures start, so
// callers that read FirstGenericImage must call this before. The large strips are asked for on
// each call while large buttons are on, so changing the option needs no other step.
TToolbarImageTable& TToolbarManager::GetButtonImages() {
  if (!images_) {
    images_ = std::make_unique<TToolbarImageTable>();
    FirstGenericImage = images_->IndexOfCommand(FirstGenericPictureKey);
    NextGenericImage = FirstGenericImage;
  }
  if (Settings.LargeButtons) images_->LoadLarge();
  return *images_;
}

// A command without a picture of its own gives an empty icon here. The generic pictures are handed
// out only while a row is built.
QIcon TToolbarManager::CommandIcon(TCommandId command) {
  const int index = GetButtonImages().IndexOfCommand(command);
  return index >= 0 ? IconOf(index) : QIcon();
}

// The cache holds icons of one size and is emptied when the size option changes. The returned
// reference points into that cache, so copy the icon if it has to outlive the next size change.
const QIcon& TToolbarManager::IconOf(int imageIndex) {
  TToolbarImageTable& images = GetButtonImages();
  const bool large = Settings.LargeButtons;
  if (large != iconsLarge_) {
    icons_.clear();
    iconsLarge_ = large;
  }
  if (icons_.empty()) icons_.resize(images.Commands.size());
  // Gives a bad index something lasting to refer to, since the function returns a reference.
  static const QIcon none;
  if (imageIndex < 0 || static_cast<std::size_t>(imageIndex) >= icons_.size()) return none;
  QIcon& icon = icons_[static_cast<std::size_t>(imageIndex)];
  // Each icon is built at its first use, with the grayed strip as its disabled picture so that Qt
  // does not make one up.
  if (icon.isNull()) {
    const int size = large ? 32 : 16;
    icon.addPixmap(StripPixmap(large ? images.Normal32 : images.Normal16, imageIndex, size), QIcon::Normal);
    icon.addPixmap(StripPixmap(large ? images.Grayed32 : images.Grayed16, imageIndex, size), QIcon::Disabled);
  }
  return icon;
}

// Makes the menus that all drop-down buttons share. They belong to the toolbar area, and this must
// run before buttons are built, because AddCommandControl hands these pointers to setMenu.
void TToolbarManager::CreatePopupMenus() {
  QWidget* owner = host_.ToolbarArea();
  DropDownMenu = new QMenu(owner);
  FormatPaletteMenu = new QMenu(owner);
  ColumnsMenu = new QMenu(owner);
  LanguageMenu = new QMenu(owner);
  UnderlineMenu = new QMenu(owner);
  for (QMenu* m : {DropDownMenu, FormatPaletteMenu, ColumnsMenu, LanguageMenu, UnderlineMenu}) {
    m->setObjectName(QStringLiteral("ToolbarDropDown"));
    // The shared menu is filled as it opens, for the command then in DropDownCommand, so that
    // field must be set before the menu is shown.
    connect(m, &QMenu::aboutToShow, this, [this, m] {
      host_.PlaySound(seToolbarMenuDrop);
      if (MenuFiller) MenuFiller(*m, DropDownCommand);
      // A filler that adds nothing leaves a disabled entry, so that the user sees a menu and not a
      // blank popup.
      if (m->isEmpty()) m->addAction(QStringLiteral("(Empty)"))->setEnabled(false);
    });
  }
}

QMenu* TToolbarManager::MenuFor(TCommandId command) {
  switch (command) {
    case 702: return FormatPaletteMenu;
    case 12160: return UnderlineMenu;
    case 12440: case 12445: return LanguageMenu;
    case 15600: return ColumnsMenu;
    default: return DropDownMenu;
  }
}

// Decides from the host's state at each layout. Full screen without toolbars hides all of them.
// The preview and header/footer toolbars follow the document and ignore the Visible setting, while
// the user's toolbars vanish during preview and when their current list is empty.
bool TToolbarManager::IsToolbarShown(int index) {
  if (host_.FullScreenWithoutToolbars()) return false;
  const bool doc = host_.HasActiveDoc();
  if (index == tbPreview) return doc && host_.ActiveDocInPreview();
  if (index == tbHeaderFooter) return doc && host_.ActiveDocEditsHeaderFooter();
  if (index < 0 || index >= UserToolbarCount) return false;
  const TSingleToolbarSettings& t = Settings.Toolbar(index);
  return t.Visible && !t.GetCommands().empty() && !(doc && host_.ActiveDocInPreview());
}

// These three keep their arrow even when the drop-down option is off. The answer also sets the
// width, so AddCommandControl asks it both when it tests the room and when it makes the button.
bool TToolbarManager::HasDropDownMenu(TCommandId command) const {
  if (command == 702 || command == 704 || command == 705) return true;
  return Settings.DropDownMenus && Contains(DropDownCommands(), command);
}

AnsiString TToolbarManager::ButtonHint(TCommandId command) {
  return commands_.GetHint(command, Settings.ShowHotKeys, true, false);
}

// Makes the form at first need and keeps it until the manager goes. The height of 40 is
// provisional: ArrangeToolbars sets the real one once it knows the number of rows. The index is
// not checked.
TOverflowForm& TToolbarManager::OverflowForm(int index) {
  TOverflowForm*& form = OverflowForms[static_cast<std::size_t>(index)];
  if (form == nullptr) {
    form = new TOverflowForm(*this, index);
    form->resize(Scaled(150) + 6, 40);
  }
  return *form;
}

TToolbarRow* TToolbarManager::MakeRow(int index, int r, int width) {
  TToolbarRow* row = nullptr;
  // Row 0 joins the main window's layout. Later rows live in the overflow form, outside any
  // layout.
  if (r == 0) {
    row = new TToolbarRow(index, host_.ToolbarArea());
    if (auto* layout = qobject_cast<QVBoxLayout*>(host_.ToolbarArea()->layout())) layout->addWidget(row);
    row->show();
  } else {
    TOverflowForm& form = OverflowForm(index);
    row = new TToolbarRow(index, form.RowHolder);
    row->move(2, 0);
    row->setFixedWidth(width + 2);
  }
  // The toolbar is remembered before the menu opens, so that a command chosen there can tell which
  // toolbar was clicked. The index is captured by value, so the handler does not depend on the
  // row's data.
  row->OnContextMenu = [this, index](QPoint global) {
    SetLastCustomizedToolbar(index);
    RowContextMenu(global);
  };
  return row;
}

void TToolbarManager::RowContextMenu(QPoint global) {
  QMenu menu(host_.ToolbarArea());
  menu.setObjectName(QStringLiteral("TLBAR"));
  LoadMenuResource(&menu, "TLBAR", false);
  BindMenu(&menu, commands_);
  UpdateMenu(&menu, commands_, false);
  // While this flag is set CloseOverflowForms does nothing, so a menu opened over an overflow row
  // does not close the form beneath it.
  Flags |= tmfPopupOpening;
  menu.exec(global);
}

// Rebuilds all rows from the settings, reusing row widgets but not the controls in them. Pointers
// to toolbar buttons are invalid afterwards. A nested call returns at once, and UpdateToolbar also
// stays out while tmfArranging is set.
void TToolbarManager::ArrangeToolbars() {
  if ((Flags & tmfArranging) != 0) return;
  QWidget* area = host_.ToolbarArea();
  if (area == nullptr) return;
  area_ = area;
  Flags |= tmfArranging;
  // Called for its side effect: FirstGenericImage must be known before the rotation is restarted
  // from it below.
  GetButtonImages();
  ShownToolbars = 0;
  NextGenericImage = FirstGenericImage;
  // Painting is held back until the end, so that the user does not see half-built rows.
  area->setUpdatesEnabled(false);
  const int bw = Scaled(Settings.LargeButtons ? 46 : 23), bh = Scaled(Settings.LargeButtons ? 44 : 22);
  for (int i = 0; i < ToolbarCount; ++i) {
    std::vector<TToolbarRow*>& rows = Rows[static_cast<std::size_t>(i)];
    if (!IsToolbarShown(i)) {
      for (TToolbarRow* r : rows) delete r;
      rows.clear();
      continue;
    }
    // Bit i stands for toolbar i. The refresh, the repaint and OpenToolbarControl skip toolbars
    // whose bit is clear.
    ShownToolbars |= static_cast<std::uint8_t>(1u << i);
    // The index of the next command to place. It runs on from row to row, so each overflow row
    // starts where the row before it stopped.
    std::size_t position = 0;
    std::size_t used = 0;
    for (int r = 0;; ++r) {
      // The first row gets the window's width less 6, the overflow rows a fixed width that does
      // not follow the window.
      const int width = r == 0 ? host_.AvailableWidth() - 6 : Scaled(150);
      if (static_cast<std::size_t>(r) >= rows.size()) rows.push_back(MakeRow(i, r, width));
      TToolbarRow& row = *rows[static_cast<std::size_t>(r)];
      // The sizes must be set before BuildToolbarRow, which measures and places the controls by
      // them.
      row.ButtonWidth = bw;
      row.ButtonHeight = bh;
      row.setFixedHeight(bh);
      const std::size_t before = position;
      const bool done = BuildToolbarRow(i, row, width, position);
      if (r > 0) {
        row.move(2, r == 1 ? 2 : rows[static_cast<std::size_t>(r - 1)]->geometry().bottom() + 1);
        row.show();
      }
      used = static_cast<std::size_t>(r) + 1;
      // An overflow row that took nothing would never end the toolbar.
      if (done || (r > 0 && position == before)) break;
    }
    // Rows left over from an earlier, longer layout are deleted, so Rows holds just the rows in
    // use.
    for (std::size_t r = used; r < rows.size(); ++r) delete rows[r];
    rows.resize(used);
    if (used > 1) {
      TOverflowForm& form = OverflowForm(i);
      // The rows, 25 pixels for the bevel and the Customize button, and 2 for the edge: with two
      // overflow rows of 22 this is 44 + 25 + 2 = 71.
      const int height = static_cast<int>(used - 1) * rows.back()->height() + 25 + 2;
      form.resize(Scaled(150) + 6, height);
      const int ph = height - 4, pw = form.width() - 4;
      form.RowHolder->setGeometry(2, 0, pw, ph - 25);
      form.Bevel->setGeometry(2, ph - 22, pw - 4, 2);
      form.CustomizeButton->setGeometry(2, ph - 19, pw - 4, 17);
    }
  }
  // The first rows lie in toolbar order.
  if (auto* layout = qobject_cast<QVBoxLayout*>(area->layout())) {
    // MakeRow appends a new row at the end of the layout, so a toolbar shown again would land
    // below the others. Taking all first rows out and adding them again restores the order.
    for (const auto& rows : Rows)
      if (!rows.empty()) layout->removeWidget(rows.front());
    for (const auto& rows : Rows)
      if (!rows.empty()) layout->addWidget(rows.front());
  }
  area->setUpdatesEnabled(true);
  Flags &= ~tmfArranging;
}

// Fills one row from the list, starting at position, and moves position past what it placed. True
// means the list is used up; false means that another row is needed.
bool TToolbarManager::BuildToolbarRow(int index, TToolbarRow& row, int width, std::size_t& position) {
  row.setUpdatesEnabled(false);
  // The generic pictures of the buttons going away are handed out again.
  row.Clear();
  // A copy, so the Back and Forward buttons added below do not get into the stored settings.
  TCommandList list = Settings.Toolbar(index).GetCommands();
  int lastVisible = -1;
  for (int i = 0; i < UserToolbarCount; ++i)
    if (Settings.Toolbar(i).Visible) lastVisible = i;
  // Back and Forward (4546, 4547) go on the last visible user toolbar once either is enabled. The
  // flag then keeps them there, so the buttons do not come and go, and the list, which is rebuilt
  // for each row, stays the same while position runs through it.
  if (index == lastVisible && ((Flags & tmfBackForward) != 0 || commands_.IsEnabled(4546) || commands_.IsEnabled(4547))) {
    // The insertion point is the end, or just before a closing switch button. {A, B, switch}
    // becomes {A, B, separator, 4546, 4547, switch}; the separator is left out when one already
    // stands there.
    std::size_t k = list.size();
    if (k > 0 && list.back() == SwitchToolbarsCommand) --k;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), {4546, 4547});
    if (k > 0 && list[k - 1] != ToolbarSeparator) list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), ToolbarSeparator);
    Flags |= tmfBackForward;
  }
  int usedWidth = 1;
  const bool firstRow = row.parentWidget() == host_.ToolbarArea();
  const std::size_t start = position;
  bool result = true;
  while (position < list.size()) {
    const TCommandId command = list[position];
    if (IsToolbarBoxCommand(command) && BoxFactory) {
      QWidget* box = BoxFactory(command, row);
      const int w = box != nullptr ? box->width() : 0;
      // A box needs 10 pixels to spare, unless the row is still empty: then it is placed however
      // wide it is, so a wide box cannot hold the toolbar up. A box that does not fit is deleted,
      // and since position stays put the next row makes it anew.
      if (box != nullptr && !row.Controls.empty() && width < w + usedWidth + 10) {
        delete box;
        result = false;
        break;
      }
      if (box != nullptr) {
        row.Add(box, w);
        usedWidth += w;
      }
      // A command for which the factory returns no box is skipped.
      ++position;
      continue;
    }
    // AddCommandControl can succeed without adding anything, as with a separator on an overflow
    // row, so the count tells whether there is a new width to add.
    const std::size_t count = row.Controls.size();
    if (!AddCommandControl(row, command, static_cast<int>(position), width, usedWidth, list, firstRow)) {
      result = false;
      break;
    }
    if (row.Controls.size() > count && ((command != ToolbarSeparator && command != SwitchToolbarsCommand) || start == 0))
      usedWidth += row.Controls.back()->width();
    ++position;
  }
  if (!result && firstRow) {
    // The space kept for the More button alone, and for it together with the switch button: 35 is
    // 12 + 23, and 70 is 24 + 46.
    const int more = Settings.LargeButtons ? 24 : 12, room = Settings.LargeButtons ? 70 : 35;
    while (usedWidth > 0 && !row.Controls.empty() && width < usedWidth + more) RemoveLastControl(row, usedWidth, position);
    // A switch button that would have gone to the overflow form is pulled onto the first row,
    // beside the More button. Position -1 marks such a button, which is not placed from its turn
    // in the list.
    if (std::find(list.begin() + static_cast<std::ptrdiff_t>(position), list.end(), SwitchToolbarsCommand) != list.end()) {
      while (usedWidth > 0 && !row.Controls.empty() && width < usedWidth + room) RemoveLastControl(row, usedWidth, position);
      AddCommandControl(row, SwitchToolbarsCommand, -1, width, usedWidth, list, true);
    }
    AddCommandControl(row, MoreButtonsCommand, -1, width, usedWidth, list, true);
  }
  row.setUpdatesEnabled(true);
  return result;
}

// Undoes one placement: the width, the generic picture and the position, so that the command opens
// the first overflow row. The row must not be empty; the callers test that.
void TToolbarManager::RemoveLastControl(TToolbarRow& row, int& usedWidth, std::size_t& position) {
  QWidget* last = row.Controls.back();
  usedWidth -= last->width();
  // Steps the rotation of six pictures back by one, wrapping from the first to the sixth, so the
  // button made anew in the next row gets the same picture.
  if (auto* b = qobject_cast<TToolbarButton*>(last);
      b != nullptr && FirstGenericImage >= 0 && b->ImageIndex >= FirstGenericImage && b->ImageIndex <= FirstGenericImage + 5)
    NextGenericImage = NextGenericImage == FirstGenericImage ? FirstGenericImage + 5 : NextGenericImage - 1;
  row.RemoveLast();
  if (position > 0) --position;
}

// Adds the control of one command. False means that it did not fit and nothing was made; true
// means that it was placed, or dropped on purpose. usedWidth is only read here: BuildToolbarRow
// adds the new width itself.
bool TToolbarManager::AddCommandControl(TToolbarRow& row, TCommandId command, int position, int width, int& usedWidth,
                                        const TCommandList& list, bool firstRow) {
  TToolbarImageTable& images = GetButtonImages();
  int image = images.IndexOfCommand(command);
  // A command that has a hint but no picture borrows the next generic one. Without a hint the
  // index stays -1 and ends up as picture 0 below.
  if (image == -1 && command != ToolbarSeparator && command != MoreButtonsCommand &&
      !commands_.GetHint(command, false, true, false).empty())
    image = NextGenericImage;
  const int bw = row.ButtonWidth;
  // These skip the room test: a separator is allowed to run over the edge, and BuildToolbarRow has
  // already cleared space for the More button.
  const bool always = command == ToolbarSeparator || command == MoreButtonsCommand ||
                      (command == SwitchToolbarsCommand && !firstRow);
  if (!always) {
    // An arrow takes half a button more: 23 + 11 = 34 at 96 dpi.
    const int needed = bw + (HasDropDownMenu(command) ? bw / 2 : 0);
    if (usedWidth + needed > width) return false;
    // The rotation moves on only after the room test, so a command that did not fit keeps its
    // picture for the next row.
    if (image >= 0 && image == NextGenericImage)
      NextGenericImage = NextGenericImage >= FirstGenericImage + 5 ? FirstGenericImage : NextGenericImage + 1;
  }
  if (!firstRow && (command == ToolbarSeparator || command == SwitchToolbarsCommand)) return true;  // consumed
  const bool large = Settings.LargeButtons;
  // The More button, and a switch button that is last or pulled forward, sit at the right end of a
  // panel that fills the rest of the row, which keeps them at the window's edge.
  if (command == MoreButtonsCommand ||
      (command == SwitchToolbarsCommand && (position == -1 || position == static_cast<int>(list.size()) - 1))) {
    auto* panel = new QWidget(&row);
    panel->setProperty("qvTag", command);
    auto* button = new TToolbarButton(*this, command, panel);
    button->setToolTip(Q(ButtonHint(command)));
    const int left = row.UsedRight();
    int panelWidth = 0, buttonWidth = 0;
    if (command == MoreButtonsCommand) {
      // With a width of 400 and 300 used, the panel is 100 wide and its 12-pixel button starts at
      // x 88 within it. A row with no space left still gets a panel as wide as the button.
      panelWidth = std::max(width - left, large ? 24 : 12);
      buttonWidth = large ? 24 : 12;
      button->setObjectName(QStringLiteral("MoreButtons"));
      QImage arrow(8, 11, QImage::Format_ARGB32);
      arrow.fill(Qt::transparent);
      TBitmap bmp;
      const TResourceBlock block = GetResourceData("MORECMDS", "BITMAP");
      // Without the resource the arrow stays transparent, but the button is still made and works.
      if (block.Data != nullptr && bmp.LoadFromBmp(block.Data, block.Size))
        for (int y = 0; y < bmp.Height() && y < 11; ++y)
          for (int x = 0; x < bmp.Width() && x < 8; ++x)
            if (bmp.PixelColor(x, y) != ToolbarTransparentColor) arrow.setPixel(x, y, 0xFF000000u | bmp.PixelColor(x, y));
      button->setIcon(QIcon(QPixmap::fromImage(arrow)));
      button->setIconSize(QSize(8, 11));
      // Copied so that the click handler captures the number and not the row, which a later layout
      // may delete.
      const int index = row.Tag;
      connect(button, &QToolButton::clicked, this, [this, button, index] { MoreButtonClick(*button, index); });
    } else {
      // A switch button pulled forward leaves the More button its space: with a width of 400 and
      // 300 used, the panel takes 88, and the More panel after it gets the last 12.
      panelWidth = std::max(width - left - (position == -1 ? (large ? 24 : 12) : 0), large ? 46 : 23);
      buttonWidth = large ? 46 : 23;
      button->setObjectName(QStringLiteral("SwitchToolbars"));
      button->ImageIndex = std::max(0, image);
      button->setIcon(IconOf(button->ImageIndex));
      button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
      connect(button, &QToolButton::clicked, this, [this, button] { ButtonClick(*button); });
    }
    button->setGeometry(panelWidth - buttonWidth, 0, buttonWidth, row.ButtonHeight);
    row.Add(panel, panelWidth);
    return true;
  }
  auto* button = new TToolbarButton(*this, command, &row);
  if (command == ToolbarSeparator) {
    // A disabled button serves as the separator, so it cannot be clicked. It gets no icon, hint or
    // handler.
    button->setEnabled(false);
    row.Add(button, 8);
    return true;
  }
  int buttonWidth = bw;
  if (HasDropDownMenu(command)) {
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(MenuFor(command));
    connect(button, &QToolButton::triggered, this, [] {});
    // Must match the extra width asked for in the room test above, or the row would overrun.
    buttonWidth += bw / 2;
  }
  button->ImageIndex = std::max(0, image);
  button->setIcon(IconOf(button->ImageIndex));
  button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
  button->setToolTip(Q(ButtonHint(command)));
  button->setObjectName(QStringLiteral("ToolbarButton%1").arg(command));
  connect(button, &QToolButton::clicked, this, [this, button] { ButtonClick(*button); });
  // The arrow's menu is filled for this command as it opens.
  if (button->menu() != nullptr)
    connect(button, &QToolButton::pressed, this, [this, button] { DropDownCommand = button->Tag; });
  row.Add(button, buttonWidth);
  return true;
}

void TToolbarManager::UpdateToolbars() {
  for (int i = 0; i < ToolbarCount; ++i)
    if ((ShownToolbars & (1u << i)) != 0) UpdateToolbar(i);
  // Cleared after all shown toolbars are done, so that each box can still read the flag during
  // this pass.
  if (TMainForm* form = GetMainForm()) form->ToolbarBoxRefresh = false;
}

// Brings each control of the toolbar in step with its command. Properties are set only where they
// differ, which avoids needless repainting when nothing has changed.
void TToolbarManager::UpdateToolbar(int index) {
  if ((Flags & tmfArranging) != 0) return;
  const bool customizing = (Flags & tmfCustomizing) != 0;
  // While this is false ButtonClick returns at once, so changing a button here cannot run its
  // command.
  HandlersEnabled = false;
  for (TToolbarRow* row : Rows[static_cast<std::size_t>(index)])
    for (QWidget* control : row->Controls) {
      // A control is a plain button, a panel holding a button (More, switch) or a panel holding a
      // box. For the last no button is found, and the command comes from the panel's property.
      auto* button = qobject_cast<TToolbarButton*>(control);
      QWidget* panel = nullptr;
      if (button == nullptr) {
        panel = control;
        button = control->findChild<TToolbarButton*>(QString(), Qt::FindDirectChildrenOnly);
      }
      const TCommandId tag = button != nullptr ? button->Tag : control->property("qvTag").toInt();
      if (tag <= 0 || tag == SwitchToolbarsCommand || tag == ToolbarSeparator || tag == MoreButtonsCommand) continue;
      // A button whose menu is open is left alone, so that its look does not change under the
      // user. State 0 means pressed and 2 mixed; during customizing neither is shown.
      if (tag <= 199999 && button != nullptr && !(button->menu() != nullptr && button->menu()->isVisible())) {
        const std::uint8_t state = commands_.GetCheckState(tag);
        const bool pressed = state == 0 && !customizing;
        const bool mixed = !pressed && state == 2 && !customizing;
        if (pressed != button->isChecked()) {
          // Qt ignores setChecked on a button that is not checkable, so it is made checkable
          // before checking and plain again after unchecking.
          if (pressed) button->setCheckable(true);
          button->setChecked(pressed);
          if (!pressed) button->setCheckable(false);
        }
        // Qt buttons have no mixed state, so ButtonPaint draws it from this flag, and the repaint
        // has to be asked for.
        if (mixed != button->Mixed) {
          button->Mixed = mixed;
          button->update();
        }
        // ButtonClick compares with this to know what the command's state was before Qt toggled
        // the button.
        button->Pressed = pressed;
      }
      if (tag >= 200000 && tag <= 300000 && panel != nullptr && BoxUpdate) BoxUpdate(panel, tag);
      if ((tag == 3840 || tag == 3860) && button != nullptr) {
        // Undo and Redo tell what they undo, as their menu items do: "Undo Typing (Ctrl+Z)".
        AnsiString caption = host_.MenuCaption(tag);
        // The caption comes in menu form, such as "&Undo Typing\tCtrl+Z": the accelerator mark
        // goes, and the hot key after the tab moves into brackets. An empty caption falls back to
        // the ordinary hint.
        std::erase(caption, '&');
        if (const std::size_t tab = caption.find('\t'); tab != AnsiString::npos)
          caption = caption.substr(0, tab) + " (" + caption.substr(tab + 1) + ")";
        const QString hint = caption.empty() ? Q(ButtonHint(tag)) : Q(caption);
        if (hint != button->toolTip()) button->setToolTip(hint);
      }
      // During customizing all buttons are enabled, whatever the document allows.
      const bool enabled = customizing || commands_.IsEnabled(tag);
      // For a box the whole panel is switched, so the box goes grey with it.
      QWidget* target = button != nullptr && panel == nullptr ? static_cast<QWidget*>(button) : control;
      if (enabled != target->isEnabled()) {
        // A panel is not switched while the mouse is captured, since that would break off what the
        // user is doing in the box. Another refresh is requested instead, and the difference is
        // found again then.
        if (panel != nullptr && host_.HoldsMouseCapture()) {
          host_.RequestUIUpdate();
        } else {
          target->setEnabled(enabled);
          if (button != nullptr) button->EnabledState = enabled;
        }
      }
    }
  HandlersEnabled = true;
}

void TToolbarManager::RepaintToolbars() {
  for (int i = 0; i < ToolbarCount; ++i)
    if ((ShownToolbars & (1u << i)) != 0)
      for (TToolbarRow* row : Rows[static_cast<std::size_t>(i)]) {
        for (QWidget* c : row->Controls) c->update();
        row->update();
      }
}

// Counts the first rows only, since overflow rows lie outside the main window. isHidden() is used
// because it does not depend on whether the window itself is shown yet.
int TToolbarManager::GetToolbarsHeight() {
  int h = 0;
  for (const auto& rows : Rows)
    if (!rows.empty() && !rows.front()->isHidden()) h += rows.front()->height();
  return h;
}

// Sets the button back to the state its command had, then runs the command. Qt has already toggled
// a checkable button by the time the click arrives.
void TToolbarManager::ButtonClick(TToolbarButton& button) {
  if (!HandlersEnabled) return;
  if (IsAlignmentOrSpacing(button.Tag)) {
    // A click on the pressed button keeps it pressed.
    HandlersEnabled = false;
    button.setCheckable(true);
    button.setChecked(true);
    HandlersEnabled = true;
  } else if (button.isCheckable() && !button.Pressed) {
    button.setChecked(false);
  } else if (button.isCheckable()) {
    button.setChecked(true);  // the command's own state decides at the next refresh
  }
  // The focus returns to the document before the command runs, so that a command started while a
  // toolbar box had the focus acts in the document.
  host_.FocusActiveDoc();
  // Copied first, because a command can lead to a new layout that deletes this button.
  const TCommandId command = button.Tag;
  if (command == 12150 && ColorDropDown) {
    ColorDropDown(button);
    return;
  }
  // SwitchToolbars rebuilds the rows and so deletes the clicked button, which must not be touched
  // after this call.
  if (command == SwitchToolbarsCommand) {
    SwitchToolbars();
    return;
  }
  commands_.MenuItemClick(command, false);
  CloseOverflowForms();
  host_.RequestUIUpdate();
}

// Drops the form 2 pixels below the button, with their right edges in line, so the form opens
// towards the inside of the window. The button is held down until hideEvent releases it.
void TToolbarManager::MoreButtonClick(QToolButton& button, int index) {
  TOverflowForm& form = OverflowForm(index);
  button.setDown(true);
  form.DroppedFrom = &button;
  const QPoint bottomRight = button.mapToGlobal(QPoint(button.width(), button.height()));
  form.move(bottomRight.x() - form.width(), bottomRight.y() + 2);
  Flags |= tmfPopupOpening;
  PopupOpen = true;
  form.show();
}

void TToolbarManager::CustomizeButtonClick(int index) {
  CloseOverflowForms();
  SetLastCustomizedToolbar(index);
  commands_.Execute(6220);
}

// Only the user's toolbars have a Visible setting to turn; other indexes are ignored.
void TToolbarManager::ToggleToolbar(int index) {
  if (index < 0 || index >= UserToolbarCount) return;
  TSingleToolbarSettings& t = Settings.Toolbar(index);
  t.Visible = !t.Visible;
  ArrangeToolbars();
}

// Button size and arrows change the widths, so they need a new layout. The other two options are
// read at the time of use.
void TToolbarManager::ToggleOption(TToolbarOption option) {
  switch (option) {
    case TToolbarOption::LargeButtons:
      Settings.LargeButtons = !Settings.LargeButtons;
      GetButtonImages();  // the 32-pixel strips on first need
      ArrangeToolbars();
      break;
    case TToolbarOption::DropDownMenus:
      Settings.DropDownMenus = !Settings.DropDownMenus;
      ArrangeToolbars();
      break;
    case TToolbarOption::ComboBoxHints: Settings.ComboBoxHints = !Settings.ComboBoxHints; break;
    case TToolbarOption::DblCtrl: Settings.DblCtrl = !Settings.DblCtrl; break;
  }
}

bool TToolbarManager::Option(TToolbarOption option) {
  switch (option) {
    case TToolbarOption::LargeButtons: return Settings.LargeButtons;
    case TToolbarOption::DropDownMenus: return Settings.DropDownMenus;
    case TToolbarOption::ComboBoxHints: return Settings.ComboBoxHints;
    case TToolbarOption::DblCtrl: return Settings.DblCtrl;
  }
  // Reached only by a value outside the enumeration.
  return false;
}

// For callers that open this menu themselves: the filler goes by DropDownCommand, so it is set
// here first. The result is null when the menus have not been made.
QMenu* TToolbarManager::LanguageHistoryMenu() {
  if (LanguageMenu == nullptr) return nullptr;
  DropDownCommand = 12440;
  return LanguageMenu;
}

void TToolbarManager::CloseOverflowForms() {
  if ((Flags & tmfPopupOpening) != 0) return;
  for (TOverflowForm* f : OverflowForms)
    if (f != nullptr && f->isVisible()) f->CloseUp();
}

// Draws the strip of current colour under the picture of the Highlight (704) and Font Colour (705)
// commands. A negative scheme colour counts as unset and becomes white for the page and black for
// the text. ColorBarFor works out the strip, and nothing is drawn when it returns false.
void PaintCommandColorBar(QPainter& painter, TCommandId command, const TRect& pictureBox, std::uint32_t barColor) {
  if (command != 704 && command != 705) return;
  const TColorScheme& scheme = DefaultColorScheme();
  const TColorRef page = scheme.Colors[2] >= 0 ? static_cast<TColorRef>(scheme.Colors[2]) : 0xFFFFFF;
  const TColorRef text = scheme.Colors[0] >= 0 ? static_cast<TColorRef>(scheme.Colors[0]) : 0;
  TColorBar bar;
  if (!ColorBarFor(command, pictureBox, barColor, page, text, bar)) return;
  const TColorRef c = bar.Color;
  painter.fillRect(QRect(bar.Rect.left, bar.Rect.top, bar.Rect.Width(), bar.Rect.Height()),
                   QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)));
}

// The pattern covers about half of the pixels with the button colour, so the picture shows through
// faded.
void PaintMixedVeil(QPainter& painter, const QWidget& button) {
  painter.fillRect(button.rect().adjusted(1, 1, -1, -1), QBrush(button.palette().color(QPalette::Button), Qt::Dense4Pattern));
  painter.setPen(button.palette().color(QPalette::Mid));
  // drawRect with a thin pen reaches one pixel beyond the given size, so the right and bottom
  // edges are pulled in to stay inside the button.
  painter.drawRect(button.rect().adjusted(0, 0, -1, -1));
}

void TToolbarManager::ButtonPaint(TToolbarButton& button, QPainter& painter) {
  QRect r = button.rect();
  // Follows the shift of the picture when the button is down.
  if (button.isDown() || button.isChecked()) r.translate(1, 1);
  const TCommandId tag = button.Tag;
  if (tag == 704 || tag == 705) {
    // The picture is taken as a square centred in the part left of the arrow. A large button with
    // an arrow is 46 + 23 = 69 wide: 69 - 23 - 44 leaves 2, so the square starts at 1.
    const int h = std::min(r.height(), Settings.LargeButtons ? 44 : 22);
    PaintCommandColorBar(painter, tag,
                         TRect{r.left() + (r.width() - (button.menu() ? r.width() / 3 : 0) - h) / 2, r.top(), 0, r.top() + h},
                         host_.BarColor(tag));
  }
  if (button.Mixed) PaintMixedVeil(painter, button);
  // While the Format Brush is active its buttons get a frame: red for a set attribute, cyan for a
  // mixed one and for 702, 9000 and 12000, blue otherwise.
  if (host_.FormatBrushActive() && Contains(FormatBrushCommands(), tag)) {
    QColor c(0, 0, 255);
    if (tag == 702 || tag == 9000 || tag == 12000 || button.Mixed) c = QColor(0, 255, 255);
    else if (tag == 704 || tag == 705) c = host_.BarColor(tag) == 0x80000000u ? QColor(0, 255, 255) : QColor(255, 0, 0);
    else if (button.isChecked()) c = QColor(255, 0, 0);
    painter.setPen(c);
    painter.setBrush(Qt::NoBrush);
    // Two nested one-pixel rectangles make a frame two pixels thick.
    painter.drawRect(button.rect().adjusted(0, 0, -1, -1));
    painter.drawRect(button.rect().adjusted(1, 1, -2, -2));
  }
}

// The key sequence is reset so that the next Ctrl starts a new pair. The new buttons come without
// states, so the layout must be followed by a refresh.
void TToolbarManager::SwitchToolbars() {
  Alternative = !Alternative;
  DblCtrlState = 0;
  host_.PlaySound(seSwitchToolbars);
  ArrangeToolbars();
  host_.UpdateUI();
}

// The first half of the double Ctrl: state 0 goes to 1 on the first press, and 2 to 3 on the
// second. Any other key, or Ctrl with Shift or Alt, resets it, so Ctrl+C followed by Ctrl+V does
// not switch the toolbars.
void TToolbarManager::KeyDown(int virtualKey, std::uint8_t modifiers) {
  if (!Settings.DblCtrl) return;
  if (host_.FullScreenWithoutToolbars() || host_.ActiveDocTracksMouse()) return;
  if (virtualKey == VkControl && (modifiers & (ModShift | ModAlt)) == 0) {
    if (DblCtrlState == 0) DblCtrlState = 1;
    else if (DblCtrlState == 2) DblCtrlState = 3;
  } else {
    DblCtrlState = 0;
  }
}

// The first release moves state 1 to 2 and notes the time; the second switches if it comes soon
// enough. With a limit of 400 ms, releases at 1000 and 1300 switch, while at 1000 and 1500 the
// later one counts as the first of a new pair.
void TToolbarManager::KeyUp(int virtualKey, std::uint8_t modifiers) {
  if (!Settings.DblCtrl) return;
  if (virtualKey == VkControl && (modifiers & (ModShift | ModAlt | ModCtrl)) == 0) {
    if (DblCtrlState == 1) {
      DblCtrlState = 2;
      DblCtrlTime = host_.Ticks();
    } else if (DblCtrlState == 3) {
      if (host_.Ticks() - DblCtrlTime > host_.DoubleClickTime()) {
        DblCtrlTime = host_.Ticks();
        DblCtrlState = 2;
      } else {
        SwitchToolbars();  // what command 6263 does
      }
    }
  } else {
    DblCtrlState = 0;
  }
}

// Watches keys without taking them: the base class lets each event go on. Auto-repeat is skipped,
// so holding Ctrl down counts as one press.
bool TToolbarManager::eventFilter(QObject* watched, QEvent* event) {
  // Each key reaches its window once before it is forwarded to the widgets.
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) {
      const Qt::KeyboardModifiers m = key->modifiers();
      std::uint8_t mods = 0;
      if (m & Qt::ShiftModifier) mods |= ModShift;
      if (m & (Qt::AltModifier | Qt::MetaModifier)) mods |= ModAlt;
      const bool isCtrl = key->key() == Qt::Key_Control;
      // On key-up the modifiers may still name the released Ctrl itself.
      if ((m & Qt::ControlModifier) && !(isCtrl && event->type() == QEvent::KeyRelease)) mods |= ModCtrl;
      // The extra bit keeps a key whose low 16 bits happen to be 17 from passing as Ctrl.
      const int vk = isCtrl ? VkControl : (key->key() & 0xFFFF) | 0x10000;
      if (event->type() == QEvent::KeyPress) KeyDown(vk, mods);
      else KeyUp(vk, mods);
    }
  }
  return QObject::eventFilter(watched, event);
}

// Opens the overflow form as a click on the More button would. Nothing happens when the toolbar
// has no rows or no such button.
void TToolbarManager::DropDown(int index) {
  std::vector<TToolbarRow*>& rows = Rows[static_cast<std::size_t>(index)];
  if (rows.empty()) return;
  for (QWidget* c : rows.front()->Controls)
    if (c->property("qvTag").toInt() == MoreButtonsCommand)
      if (auto* b = c->findChild<TToolbarButton*>()) MoreButtonClick(*b, index);
}

// Looks through the placed controls, overflow rows included, and opens the list, menu or palette
// of the command. A button without a menu is no match, so the result can be false although the
// command is on the toolbar.
bool TToolbarManager::SearchToolbar(int index, TCommandId command) {
  const std::vector<TToolbarRow*>& rows = Rows[static_cast<std::size_t>(index)];
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (QWidget* control : rows[r]->Controls) {
      auto* button = qobject_cast<TToolbarButton*>(control);
      const TCommandId tag = button != nullptr ? button->Tag : control->property("qvTag").toInt();
      if (tag != command) continue;
      if (button == nullptr) {
        // A box's panel: the box takes the focus and opens its list.
        QWidget* inner = control->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (inner == nullptr || qobject_cast<TToolbarButton*>(inner) != nullptr) continue;
        // A control in an overflow row cannot take the focus or show its list until its form is
        // open.
        if (r > 0) DropDown(index);
        inner->setFocus();
        // Queued, so the list opens after the form and the focus change have been dealt with. It
        // is called by name because the kind of box is not known here.
        QMetaObject::invokeMethod(inner, "showPopup", Qt::QueuedConnection);
        return true;
      }
      if (HasDropDownMenu(command) || (button->menu() != nullptr && Settings.DropDownMenus)) {
        if (r > 0) DropDown(index);
        DropDownCommand = command;
        // The Highlight and Font Colour buttons open the colour palette, as their arrows do.
        if ((command == 704 || command == 705) && ColorDropDown) {
          ColorDropDown(*button);
          return true;
        }
        button->showMenu();
        return true;
      }
    }
  return false;
}

// The first pass searches the lists now shown, the second the other set, switching the toolbars
// when the command is found there. Toolbars are tried from last to first, and the first whose list
// holds the command settles the pass.
bool TToolbarManager::OpenToolbarControl(TCommandId command) {
  for (int pass = 1; pass <= 2; ++pass) {
    for (int i = ToolbarCount - 1; i >= 0; --i) {
      if ((ShownToolbars & (1u << i)) == 0) continue;
      const TSingleToolbarSettings& t = Settings.Toolbar(i);
      // The second pass takes the list not in use: the normal commands while Alternative is on,
      // the alternative ones otherwise.
      const TCommandList& list = pass == 1 ? t.GetCommands() : (Alternative ? t.Commands : t.AlternativeCommands);
      if (!Contains(list, command)) continue;
      // The switch rebuilds the rows, so it must come before the search, which looks only at
      // placed controls.
      if (pass == 2) SwitchToolbars();
      if (SearchToolbar(i, command)) return true;
      break;
    }
  }
  return false;
}

// ---- the program's host

namespace {

// Answers the manager's questions from the main window, active document and options. Each call
// looks these up afresh and gives a neutral answer when one is missing, so the host can exist
// before the main window and outlive it.
class TMainWindowToolbarHost final : public IToolbarHost {
 public:
  QWidget* ToolbarArea() override {
    TMainForm* form = GetMainForm();
    return form != nullptr ? form->findChild<QWidget*>(QStringLiteral("ToolbarArea")) : nullptr;
  }
  int AvailableWidth() override {
    TMainForm* form = GetMainForm();
    return form != nullptr ? form->width() : 0;
  }
  bool HasActiveDoc() override { return GetActiveDoc() != nullptr; }
  bool ActiveDocInPreview() override {
    TDoc* doc = GetActiveDoc();
    return doc != nullptr && doc->PreviewMode != 0;
  }
  bool ActiveDocEditsHeaderFooter() override {
    TDoc* doc = GetActiveDoc();
    return doc != nullptr && doc->EditedHeaderFooter != nullptr;
  }
  bool ActiveDocTracksMouse() override {
    TDoc* doc = GetActiveDoc();
    return doc != nullptr && doc->IsMouseTracking();
  }
  bool FullScreenWithoutToolbars() override {
    TMainForm* form = GetMainForm();
    const TOptions* o = Options();
    // Bit 2 of FS_GUI keeps the toolbars in full screen. Without options they are hidden there.
    return form != nullptr && form->FullScreen && !(o != nullptr && (o->View.FS_GUI & 2) != 0);
  }
  bool FormatBrushActive() override {
    TMainForm* form = GetMainForm();
    return form != nullptr && form->MouseModeValue == 2;
  }
  std::uint32_t BarColor(TCommandId command) override {
    const TOptions* o = Options();
    // The red part is in the low byte, so 0xFFFF is yellow for the highlight and 0xFF0000 is blue
    // for the font.
    if (o == nullptr) return command == 704 ? 0xFFFF : 0xFF0000;
    return static_cast<std::uint32_t>(command == 704 ? o->Internal.HiliteCol : o->Internal.FontCol);
  }
  void FocusActiveDoc() override {
    TMainForm* form = GetMainForm();
    TDoc* doc = GetActiveDoc();
    if (form == nullptr || doc == nullptr) return;
    if (QMdiSubWindow* w = form->SubWindowOf(doc); w != nullptr && w->widget() != nullptr) w->widget()->setFocus();
  }
  void RequestUIUpdate() override {
    if (TMainForm* form = GetMainForm()) form->RequestUIUpdate();
  }
  void UpdateUI() override {
    if (TMainForm* form = GetMainForm()) form->UpdateUI();
  }
  void PlaySound(int event) override { platform::PlaySoundEvent(event); }
  // The raw menu text with '&' and the tab still in it; UpdateToolbar turns it into a hint.
  AnsiString MenuCaption(TCommandId command) override {
    TMainForm* form = GetMainForm();
    if (form == nullptr || form->MainMenu() == nullptr) return {};
    QAction* item = FindMenuItemByCommand(&form->MainMenu()->Bar(), command);
    return item != nullptr ? AnsiString(item->text().toUtf8().constData()) : AnsiString();
  }
  std::uint32_t Ticks() override { return static_cast<std::uint32_t>(clock_.elapsed()); }
  std::uint32_t DoubleClickTime() override {
    return static_cast<std::uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  }

  // The clock must run before Ticks is asked, because elapsed() has no meaning on a timer that was
  // never started. Ticks are milliseconds since then, fit for differences only.
  TMainWindowToolbarHost() { clock_.start(); }

 private:
  QElapsedTimer clock_;
};

// The program's manager: its settings come from the options' store (the defaults with the
// switch that suppresses loading the settings) and go back with the options.
class TProgramToolbarManager final : public TToolbarManager, public IToolbarSettingsWriter {
 public:
  // The base is built first and takes a reference to the host before the pointer is moved into
  // host_. The move leaves the object where it is, so the reference stays good.
  explicit TProgramToolbarManager(std::unique_ptr<IToolbarHost> host)
      : TToolbarManager(CommandManager(), *host, StoreForStartUp()),
        host_(std::move(host)),
        registration_(ToolbarSettingsWriterSlot, *this) {
    InstallToolbarControls(*this);
  }

  std::vector<AnsiString> WriteToolbarSettings(TSettingsStorage& storage) override {
    Settings.Save(storage);
    // Names the sections of the store that hold the toolbar settings.
    return {"Toolbars\\General Settings", "Toolbars\\STANDARD", "Toolbars\\FORMATTING", "Toolbars\\EXTENDED"};
  }

 private:
  // Static because it is called while the base class is still being constructed. A null result
  // makes the base use the defaults.
  static TSettingsStorage* StoreForStartUp() {
    return IsCommandLineSwitchSet(swDontLoadSettings) ? nullptr : &OptionsHolder().GetStorage();
  }
  // Freed before the base class destructor runs, so that destructor must not call the host.
  std::unique_ptr<IToolbarHost> host_;
  // Declared last, so it is destroyed first: the settings writer is withdrawn while the object is
  // still whole.
  platform::TScopedService<IToolbarSettingsWriter> registration_;
};

}  // namespace

std::unique_ptr<IToolbarHost> MakeMainWindowToolbarHost() { return std::make_unique<TMainWindowToolbarHost>(); }

std::unique_ptr<IToolbarManager> MakeProgramToolbarManager() {
  return std::make_unique<TProgramToolbarManager>(MakeMainWindowToolbarHost());
}
