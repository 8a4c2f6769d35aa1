/*
 * Runs the small windows that float over the documents: three button palettes, and the button that
 * opens a full view of a list item too large for its control. UpdateFloatingPalettes compares
 * document and dispatcher state with what is on screen, shows or hides the bullets and
 * side-by-side palettes, and refreshes the buttons of visible ones. Palettes are created on first
 * request and then reused. UpdateListPreviewButtonAt does the matching job for list previews,
 * asking registered sources about the widget under the cursor; dialogs register through an adapter
 * at the end.
 */
#include "shell/ui/FloatingPalettes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <utility>

#include "dialogs/ListPreview.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/ui/QtText.h"
#include "shell/CommandManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/ToolbarManager.h"
#include "view/ui/DocForm.h"

// Indexed by palette kind. RowBreak starts a new row and 0 ends the list early; a list that fills
// all 13 places needs no 0.
const std::array<TPaletteRow, 3> PaletteRows = {{
    {9340, 9371, 9350, 9534, 9530, 8050, RowBreak, 9341, 9370, 9351, 9535, 9531, 9532},
    {90401, 90402, 90403, 90405, 90406, 90400, 0, 0, 0, 0, 0, 0, 0},
    {4230, 4232, 4236, 4238, 4240, 4234, RowBreak, 4231, 4235, 4237, 4239, 4241, 4233},
}};
const std::array<const char*, 3> PaletteCaptions = {"Bullets & Numbers", "View Side by Side", "Select object"};

namespace {

// PalettePicture is a replaceable function and may be unset, in which case the palettes are built
// with text buttons throughout.
bool HasPicture(std::int32_t command) { return PalettePicture && !PalettePicture(command).isNull(); }

TDoc* ActiveDoc() {
  TDocDispatcher* d = GetDocDispatcher();
  return d != nullptr ? d->GetActiveDoc() : nullptr;
}

// Hands a click's or the wheel's target back: the active document's window, else the main
// window.
QWidget* DocumentTarget() {
  if (TDoc* doc = ActiveDoc())
    if (TDocForm* form = DocFormOf(*doc)) return form;
  return GetMainForm();
}

// These pointers become null by themselves when a palette is destroyed, for instance together with
// its parent window, and FloatingToolbar then makes a new one.
std::array<QPointer<TFloatingToolbar>, 3> Palettes;
// The side-by-side palette's place for the run (x low 16 bits, y high 16 bits).
std::int32_t SideBySidePosition = RowBreak;

// x in the low 16 bits, y in the high 16 bits.
std::int32_t PackedPosition(QPoint p) {
  // The point (100, 50) gives 50 * 65536 + 100 = 3276900. The masks keep the sign bits of a
  // negative x from spilling into the half that holds y.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p.x() & 0xFFFF) |
                                   (static_cast<std::uint32_t>(p.y() & 0xFFFF) << 16));
}

}  // namespace

QIcon ToolbarManagerPicture(std::int32_t command) { return ToolbarManager().CommandIcon(command); }

void TPaletteButton::paintEvent(QPaintEvent* e) {
  QToolButton::paintEvent(e);
  // The veil marks a mixed state and is left out when the button is checked, since the pressed
  // look already shows that.
  if (!Mixed || isChecked()) return;
  QPainter p(this);
  PaintMixedVeil(p, *this);
}

void TPaletteSeparator::paintEvent(QPaintEvent* /*e*/) {
  // Etched: a line in the shadow colour with one in the highlight colour beside it.
  QPainter p(this);
  const int x = width() / 2 - 1;
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(x, 1, x, height() - 2);
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(x + 1, 1, x + 1, height() - 2);
}

// Both the size calculation and the constructor take their text from here, so the measured text is
// the text shown.
AnsiString ButtonCaption(std::int32_t command) {
  if (command == 90400) return "Close Side by Side";
  AnsiString escaped;
  EscapeAccelChars(CommandManager().GetCaption(command, false), escaped);
  return escaped;
}

// Follows the same steps as the layout loop in the constructor, and the two must change together:
// 23 by 22 for a picture, text width plus 10 for a caption, and a margin of 3 on every side.
// Twelve picture buttons in two rows of six give 6 * 23 + 6 = 144 by 2 * 22 + 6 = 50.
QSize PaletteClientSize(int kind, const std::function<bool(std::int32_t)>& hasPicture,
                        const std::function<int(const AnsiString&)>& textWidth) {
  int widest = 0, row = 0, rows = 1;
  for (std::int32_t command : PaletteRows[static_cast<std::size_t>(kind)]) {
    if (command == 0) break;
    if (command == RowBreak) {
      widest = std::max(widest, row);
      row = 0;
      ++rows;
      continue;
    }
    row += command == RowSeparator || hasPicture(command) ? 23 : textWidth(ButtonCaption(command)) + 10;
  }
  // The last row has no RowBreak after it, so it is compared here.
  widest = std::max(widest, row);
  return {widest + 6, rows * 22 + 6};
}

// With nothing stored, the palette is centred on the main window and placed six sevenths of the
// way down: a 1400 by 700 window at the origin and a palette 200 wide give (600, 600).
TPoint SideBySidePalettePlace(const TRect& main, QSize palette, std::int32_t stored, TPoint origin, TPoint screen) {
  if (stored == RowBreak)
    return {main.left + (main.Width() - palette.width()) / 2, main.top + main.Height() * 6 / 7};
  const auto raw = static_cast<std::uint32_t>(stored);
  const int x = static_cast<int>(raw & 0xFFFF), y = static_cast<int>(raw >> 16);
  // Keeps a stored place on the screen, which may have become smaller. A stored x of 1900 on a
  // screen 1920 wide, with a palette 200 wide, becomes 1720. The outer maximum makes the left and
  // top edges win when the palette is larger than the screen.
  return {std::max(origin.x, std::min(origin.x + screen.x - palette.width(), x)),
          std::max(origin.y, std::min(origin.y + screen.y - palette.height(), y))};
}

// Places the palette to the left of the label, in screen coordinates. A label at (500, 300), a
// view starting at x 200 and a palette 144 wide give a left edge of 490 - 144 = 346.
TPoint BulletPalettePlace(TPoint label, TPoint view, QSize palette, bool keep, int currentLeft) {
  const int a = label.x - 10;
  int left = std::max(view.x, a) - palette.width();
  // While the palette is being kept in place it may move further left but not back to the right.
  if (keep) left = std::min(currentLeft, left);
  int top = label.y;
  // No room on the left, so the palette goes above the label instead. For a label at (110, 300), a
  // view at x 0 and a palette of 144 by 50, the left edge would be -44; the result is (100, 240).
  if (left < 0) {
    left = a;
    top -= palette.height() + 10;
  }
  return {left, top};
}

// ---- the palettes

TFloatingToolbar::TFloatingToolbar(int kind) : QWidget(GetMainForm(), Qt::Tool | Qt::WindowStaysOnTopHint), Kind(kind) {
  setObjectName(QStringLiteral("FloatingToolbar%1").arg(kind));
  setWindowTitle(QString::fromLatin1(PaletteCaptions[static_cast<std::size_t>(kind)]));
  // Clicking a palette never takes the activation from the documents.
  setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
  // The side-by-side palette is shown for as long as the mode is on, so closing its window would
  // not end the mode. Its own "Close Side by Side" button is there for that.
  if (kind == 1) setWindowFlag(Qt::WindowCloseButtonHint, false);
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  setFocusPolicy(Qt::NoFocus);
  const QFontMetrics metrics(GetMainForm() != nullptr ? GetMainForm()->font() : font());
  const QSize client = PaletteClientSize(kind, HasPicture, [&](const AnsiString& t) {
    return metrics.horizontalAdvance(AnsiToQ(t));
  });
  setFixedSize(client);
  // Starts inside the margin of 3 that PaletteClientSize allowed for.
  int x = 3, y = 3;
  for (std::int32_t command : PaletteRows[static_cast<std::size_t>(kind)]) {
    if (command == 0) break;
    if (command == RowBreak) {
      x = 3;
      y += 22;
      continue;
    }
    if (command == RowSeparator) {
      (new TPaletteSeparator(this))->setGeometry(x, y, 23, 22);
      x += 23;
      continue;
    }
    const bool picture = HasPicture(command);
    QToolButton* b = picture ? new TPaletteButton(this) : new QToolButton(this);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    // UpdateButtons reads the command number back from this property to look up the button's
    // state.
    b->setProperty("command", command);
    int width = 23;
    if (picture) {
      b->setIcon(PalettePicture(command));
      b->setIconSize(QSize(16, 16));
      b->setToolTip(AnsiToQ(CommandManager().GetHint(command, true, true, false)));
      // A checkable button flips on a click by itself; the next UpdateButtons sets it to the
      // command's real state.
      b->setCheckable(true);
    } else {
      b->setText(AnsiToQ(ButtonCaption(command)));
      width = metrics.horizontalAdvance(b->text()) + 10;
    }
    b->setGeometry(x, y, width, 22);
    x += width;
    // Picture buttons go through the palette; a text button runs its command directly.
    if (picture)
      connect(b, &QToolButton::clicked, this, [this, command] { ButtonClick(command); });
    else
      connect(b, &QToolButton::clicked, this, [command] { CommandManager().MenuItemClick(command, false); });
    buttons_.push_back(b);
  }
}

// The command runs first, then the document's window is activated so that typing continues there.
// The target is looked up afterwards because the command may have changed the active document.
void TFloatingToolbar::ButtonClick(std::int32_t command) {
  CommandManager().MenuItemClick(command, false);
  if (QWidget* target = DocumentTarget()) target->activateWindow();
}

void TFloatingToolbar::UpdateButtons() {
  TCommandManager& commands = CommandManager();
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
    QAbstractButton* b = *it;
    const std::int32_t command = b->property("command").toInt();
    const bool enabled = commands.IsEnabled(command);
    // Compared first, so an update that changes nothing does not touch the widget.
    if (b->isEnabled() != enabled) b->setEnabled(enabled);
    if (!b->isCheckable()) continue;
    const std::uint8_t state = commands.GetCheckState(command);
    // State 0 is checked and 2 is mixed; other values show as plain. Setting the check mark from
    // code does not emit clicked, so it cannot run the command.
    b->setChecked(state == 0);
    if (auto* picture = qobject_cast<TPaletteButton*>(b); picture != nullptr && picture->Mixed != (state == 2)) {
      picture->Mixed = state == 2;
      picture->update();
    }
  }
}

void TFloatingToolbar::keyPressEvent(QKeyEvent* e) {
  // The chooser closes on any key; the side-by-side palette ignores keys.
  if (Kind == 2) hide();
  e->accept();
}

void TFloatingToolbar::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  // Saved on each move of the side-by-side palette, so the options hold its latest place without a
  // separate step at closing.
  if (Kind == 1)
    if (TOptions* o = Options()) o->Internal.FloatTlbrPos = PackedPosition(pos());
}

void TFloatingToolbar::wheelEvent(QWheelEvent* e) {
  // The palette does not scroll, so the wheel goes to the document's window, with the local
  // position converted to that window's coordinates. The comparison with this palette keeps the
  // event from being sent back here.
  if (QWidget* target = DocumentTarget(); target != nullptr && target != this) {
    QWheelEvent copy(target->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(),
                     e->angleDelta(), e->buttons(), e->modifiers(), e->phase(), e->inverted());
    QApplication::sendEvent(target, &copy);
  }
}

TBulletModeForm::TBulletModeForm() : TFloatingToolbar(0) { setObjectName(QStringLiteral("BulletModeForm")); }

// Ends bullet selection as well as hiding the window. When the mode is already off, or no document
// is active, only the hiding remains.
void TBulletModeForm::ClosePalette() {
  TDoc* doc = ActiveDoc();
  if (doc != nullptr && doc->Flag(dsBulletSelection)) {
    if (TDocForm* form = DocFormOf(*doc)) {
      form->SetBulletMode(false);
      form->BulletPars.clear();
    }
    // UpdateFloatingPalettes goes by this flag, so if it stayed set the palette would reappear at
    // the next update.
    doc->SetFlag(dsBulletSelection, false);
    doc->ClearSelection(0);
    if (TDocForm* form = DocFormOf(*doc)) form->Redraw();
    doc->PlaceCaret(doc->Caret, 0);
  }
  hide();
}

// Leaves the palette where it is when there is no active document or that document has no window.
// With keep set, the height on screen does not change and only a move to the left is possible.
void TBulletModeForm::PlaceBesideCaret(bool keep) {
  TDoc* doc = ActiveDoc();
  if (doc == nullptr) return;
  TDocForm* form = DocFormOf(*doc);
  if (form == nullptr) return;
  const QPoint label = form->mapToGlobal(QPoint(doc->CaretX, doc->CaretY));
  const QPoint view = form->mapToGlobal(QPoint(0, 0));
  const TPoint place = BulletPalettePlace({label.x(), label.y()}, {view.x(), view.y()}, size(), keep, x());
  move(place.x, keep ? y() : place.y);
}

void TBulletModeForm::ButtonClick(std::int32_t command) {
  // True only while the command is running; it is cleared before the palette is moved or the mode
  // ended.
  InClick = true;
  CommandManager().MenuItemClick(command, false);
  InClick = false;
  // After these two commands the label may have moved, so the palette is pushed left if it would
  // now cover it.
  if (command == 9340 || command == 9341) PlaceBesideCaret(true);
  // A paragraph that left its list ends the mode.
  TDoc* doc = ActiveDoc();
  TDocForm* form = doc != nullptr ? DocFormOf(*doc) : nullptr;
  if (form == nullptr) return;
  // One listed paragraph that is gone or has no list is enough to end the mode. The break is
  // required, because ClosePalette empties BulletPars and so invalidates the iterator.
  for (auto it = form->BulletPars.rbegin(); it != form->BulletPars.rend(); ++it) {
    TPar* par = doc->Par(*it);
    if (par == nullptr || par->Format.List == 0) {
      ClosePalette();
      break;
    }
  }
}

void TBulletModeForm::keyPressEvent(QKeyEvent* e) {
  // Any key but Ctrl ends bullet-selection mode.
  if (e->key() != Qt::Key_Control) ClosePalette();
  e->accept();
}

// Looks a palette up without creating it, for callers that only hide or refresh. An unknown kind
// gives null.
TFloatingToolbar* ExistingFloatingToolbar(int kind) {
  return kind >= 0 && kind < 3 ? Palettes[static_cast<std::size_t>(kind)].data() : nullptr;
}

// Creates the palette when it is missing. The result is null for an unknown kind or before the
// main form exists, so callers must check it.
TFloatingToolbar* FloatingToolbar(int kind) {
  if (kind < 0 || kind >= 3 || GetMainForm() == nullptr) return nullptr;
  auto& palette = Palettes[static_cast<std::size_t>(kind)];
  if (palette.isNull()) {
    palette = kind == 0 ? new TBulletModeForm() : new TFloatingToolbar(kind);
    // Only the side-by-side palette gets its place here; the bullets palette is placed by
    // PlaceBesideCaret each time it is shown.
    if (kind == 1) {
      TMainForm& main = *GetMainForm();
      const QRect g = main.frameGeometry();
      const QRect screen = main.screen() != nullptr ? main.screen()->geometry() : QRect(0, 0, 1920, 1080);
      // The place of this run, else the one kept from the last run ("FloatTlbrPos1").
      const TOptions* o = Options();
      const std::int32_t stored =
          SideBySidePosition != RowBreak || o == nullptr ? SideBySidePosition : o->Internal.FloatTlbrPos;
      // QRect's right and bottom are the last pixels inside, while TRect's width is taken as right
      // minus left, hence the added 1.
      const TPoint p = SideBySidePalettePlace({g.left(), g.top(), g.right() + 1, g.bottom() + 1}, palette->size(),
                                              stored, {screen.left(), screen.top()},
                                              {screen.width(), screen.height()});
      palette->move(p.x, p.y);
    }
  }
  return palette.data();
}

void UpdateFloatingPalettes() {
  TDocDispatcher* d = GetDocDispatcher();
  TDoc* doc = ActiveDoc();
  // The bullets palette is shown exactly while the document picks list labels.
  const bool bullets = doc != nullptr && doc->Flag(dsBulletSelection);
  if (bullets) {
    auto* palette = static_cast<TBulletModeForm*>(FloatingToolbar(0));
    // Placed only on the change from hidden to shown, so later updates do not pull back a palette
    // the user has dragged away.
    if (palette != nullptr && palette->isHidden()) {
      palette->PlaceBesideCaret(false);
      palette->show();
    }
  } else if (TFloatingToolbar* palette = ExistingFloatingToolbar(0); palette != nullptr && !palette->isHidden()) {
    palette->hide();
  }
  const bool sideBySide = d != nullptr && d->SideBySideActive;
  if (sideBySide) {
    if (TFloatingToolbar* palette = FloatingToolbar(1); palette != nullptr && palette->isHidden()) palette->show();
  } else if (TFloatingToolbar* palette = ExistingFloatingToolbar(1); palette != nullptr && !palette->isHidden()) {
    // Kept for the rest of the run. It takes precedence over the saved option if the palette has
    // to be created again.
    SideBySidePosition = PackedPosition(palette->pos());
    palette->hide();
  }
  // The third palette is not shown or hidden by this function, but its buttons are refreshed while
  // it is visible.
  for (int kind = 0; kind < 3; ++kind)
    if (TFloatingToolbar* palette = ExistingFloatingToolbar(kind); palette != nullptr && !palette->isHidden())
      palette->UpdateButtons();
}

// ---- the list preview button and the full preview

namespace {

// Holds borrowed pointers: whoever adds a source must keep it alive until it has been removed.
std::vector<TListPreviewSource*> PreviewSources;
QPointer<TFullListPreviewButtonForm> PreviewButton;
QPointer<TFullListPreviewForm> PreviewForm;

}  // namespace

void AddListPreviewSource(TListPreviewSource* source) { PreviewSources.push_back(source); }

void RemoveListPreviewSource(TListPreviewSource* source) {
  PreviewSources.erase(std::remove(PreviewSources.begin(), PreviewSources.end(), source), PreviewSources.end());
  // The button may still be offering this source. Clearing the pointer keeps ShowFullPreview and
  // an open preview from using it after its owner destroys it.
  if (PreviewButton != nullptr && PreviewButton->Source == source) {
    PreviewButton->Source = nullptr;
    PreviewButton->hide();
  }
}

TFullListPreviewButtonForm* ListPreviewButton() { return PreviewButton.data(); }
TFullListPreviewForm* FullListPreview() { return PreviewForm.data(); }

TFullListPreviewButtonForm::TFullListPreviewButtonForm()
    : QWidget(GetMainForm(), Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("FullListPreviewButton"));
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  setFixedSize(23, 23);
  Button = new QToolButton(this);
  Button->setAutoRaise(true);
  Button->setFocusPolicy(Qt::NoFocus);
  Button->setGeometry(1, 1, 21, 21);
  Button->setToolTip(QStringLiteral("Full preview"));
  // A plus sign stands in when no picture is available, so the button is not blank.
  if (PalettePicture) Button->setIcon(PalettePicture(290));
  if (Button->icon().isNull()) Button->setText(QStringLiteral("+"));
  connect(Button, &QToolButton::clicked, this, [this] { ShowFullPreview(); });
}

void TFullListPreviewButtonForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.setPen(palette().color(QPalette::WindowText));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Moves the rectangle without resizing it. With an area 1920 wide starting at 0, a rectangle 300
// wide at x 1800 moves to 1620. One larger than the area is aligned with the area's left or top
// edge.
QRect FitIntoWorkArea(QRect r, QRect area) {
  if (r.right() + 1 > area.right() + 1) r.moveLeft(std::max(area.left(), area.right() + 1 - r.width()));
  else if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.bottom() + 1 > area.bottom() + 1) r.moveTop(std::max(area.top(), area.bottom() + 1 - r.height()));
  else if (r.top() < area.top()) r.moveTop(area.top());
  return r;
}

void TFullListPreviewButtonForm::ShowFullPreview() {
  hide();
  // The source may have been removed since the button was shown.
  if (Source == nullptr) return;
  auto* form = new TFullListPreviewForm(*this);
  // While this pointer is set, UpdateListPreviewButtonAt does nothing, so the small button does
  // not return over the open preview.
  PreviewForm = form;
  // One extra pixel on each side leaves room for the frame, and the offset raises the window. An
  // anchor at (400, 300), an offset of 40 and an item of 200 by 120 give a window at (399, 259) of
  // 202 by 122.
  QRect r(Anchor.x() - 1, Anchor.y() - Item.OriginOffset - 1, Item.Bounds.Width() + 2, Item.Bounds.Height() + 2);
  QScreen* screen = QGuiApplication::screenAt(Anchor);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) r = FitIntoWorkArea(r, screen->availableGeometry());
  form->setGeometry(r);
  form->show();
  form->activateWindow();
  // The preview closes on a key press or on losing focus, so it needs the focus to begin with.
  form->setFocus();
}

TFullListPreviewForm::TFullListPreviewForm(TFullListPreviewButtonForm& button)
    : QWidget(GetMainForm(), Qt::Popup | Qt::FramelessWindowHint), button_(button) {
  setObjectName(QStringLiteral("FullListPreview"));
  // Closing also deletes the form, so ShowFullPreview makes a new one each time.
  setAttribute(Qt::WA_DeleteOnClose, true);
  setFocusPolicy(Qt::StrongFocus);
}

void TFullListPreviewForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Base));
  // The source and item are read from the button at paint time. If the source was removed
  // meanwhile, only the background and frame are drawn.
  if (button_.Source != nullptr && button_.Source->PaintPreview) button_.Source->PaintPreview(*this, p, button_.Item);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Key press, loss of focus and deactivation all lead here, so it can run more than once for one
// closing. The comparison leaves a newer preview's pointer alone.
void TFullListPreviewForm::Release() {
  // The window goes after the current event; the idle step may run again at once.
  if (PreviewForm == this) PreviewForm = nullptr;
  close();
}

void TFullListPreviewForm::keyPressEvent(QKeyEvent* e) {
  e->accept();
  Release();
}

void TFullListPreviewForm::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  Release();
}

bool TFullListPreviewForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate) Release();
  return QWidget::event(e);
}

void UpdateListPreviewButton() { UpdateListPreviewButtonAt(QCursor::pos()); }

void UpdateListPreviewButtonAt(QPoint cursor) {
  // During a mouse grab, such as a drag, or while a preview is open, the button stays as it is.
  if (QWidget::mouseGrabber() != nullptr || PreviewForm != nullptr || GetMainForm() == nullptr) return;
  if (PreviewSources.empty() && PreviewButton == nullptr) return;
  // A disabled widget is passed over in favour of its nearest enabled ancestor, which is then
  // compared with the sources' controls.
  QWidget* under = QApplication::widgetAt(cursor);
  while (under != nullptr && !under->isEnabled()) under = under->parentWidget();
  bool found = false;
  // The source added last is asked first, so a newer one wins when two watch the same control.
  for (auto it = PreviewSources.rbegin(); it != PreviewSources.rend(); ++it) {
    TListPreviewSource* source = *it;
    // Resting on the button counts as a hit; otherwise moving from the list item to the button
    // would hide it before it could be clicked.
    if (PreviewButton != nullptr && (under == PreviewButton || under == PreviewButton->Button)) {
      found = true;
      break;
    }
    if (source->Control == nullptr || under != source->Control || !source->GetPreviewItem) continue;
    QPoint button, anchor;
    TListPreviewItem item;
    // A source that has nothing to show here does not end the search; an earlier one may still
    // answer.
    if (!source->GetPreviewItem(cursor, button, item, anchor)) continue;
    if (PreviewButton == nullptr) PreviewButton = new TFullListPreviewButtonForm();
    PreviewButton->Source = source;
    PreviewButton->Anchor = anchor;
    PreviewButton->Item = item;
    // Skips the move and show when the button is already visible in the right place.
    if (PreviewButton->pos() != button || PreviewButton->isHidden()) {
      PreviewButton->move(button);
      PreviewButton->show();
    }
    found = true;
    break;
  }
  if (!found && PreviewButton != nullptr && !PreviewButton->isHidden()) PreviewButton->hide();
}

// ---- the dialogs' list previews on the same popup

namespace {

// Adapts the dialogs' popups to the preview sources above. Each popup added gets a source of its
// own, whose two functions translate between the dialog's hint and the preview item.
class TDialogListPreviewPopups : public IListPreviewPopups {
 public:
  void Add(TListPreviewPopup* popup) override {
    if (popup == nullptr) return;
    auto source = std::make_unique<TListPreviewSource>();
    source->Control = popup->Control;
    // The functions hold the bare popup pointer, so the dialog must call Remove before the popup
    // is destroyed.
    source->GetPreviewItem = [popup](QPoint screen, QPoint& button, TListPreviewItem& item, QPoint& anchor) {
      TListPreviewHint hint;
      // An item that fits in its control needs no popup; returning false then lets the search go
      // on and the button be hidden.
      if (!popup->Query || !popup->Query(screen, button, hint, anchor) || !hint.NeedsPopup) return false;
      item.HasFullPreview = true;
      item.Bounds = TRect{0, 0, hint.Width, hint.Height};
      item.OriginOffset = hint.ScrollOffset;
      item.Index = hint.ListItem;
      return true;
    };
    source->PaintPreview = [popup](QWidget&, QPainter& painter, const TListPreviewItem& item) {
      if (!popup->Paint) return;
      TListPreviewHint hint;
      hint.NeedsPopup = item.HasFullPreview;
      hint.Width = item.Bounds.Width();
      hint.Height = item.Bounds.Height();
      hint.ScrollOffset = item.OriginOffset;
      hint.ListItem = item.Index;
      painter.save();
      // Moves the drawing inside the one-pixel frame. The surrounding save and restore let the
      // form draw that frame in its own coordinates afterwards.
      painter.translate(1, 1);
      popup->Paint(painter, hint);
      painter.restore();
    };
    AddListPreviewSource(source.get());
    // The source lives on the heap, so the address registered just before stays valid when this
    // vector grows or the pointer is moved.
    sources_.emplace_back(popup, std::move(source));
  }
  void Remove(TListPreviewPopup* popup) override {
    for (auto it = sources_.begin(); it != sources_.end(); ++it)
      if (it->first == popup) {
        // Unregistered before the erase destroys it, so the list of sources does not keep a
        // dangling pointer. A popup that was not added is ignored.
        RemoveListPreviewSource(it->second.get());
        sources_.erase(it);
        return;
      }
  }

 private:
  std::vector<std::pair<TListPreviewPopup*, std::unique_ptr<TListPreviewSource>>> sources_;
};

}  // namespace

IListPreviewPopups& DialogListPreviewPopups() {
  // Created at the first call and shared by the dialogs, so Add and Remove work on the same list.
  static TDialogListPreviewPopups popups;
  return popups;
}
