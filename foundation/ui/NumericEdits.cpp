/*
 * Input controls that keep a typed number, its text and any attached widgets in step. The numeric
 * edit holds an integer beside its formatted text; typing updates the integer through textChanged,
 * while the code's own text changes lower notify_ so they don't come back as user input. The
 * up/down edit steps that integer and moves a pair of buttons that is normally its sibling, not
 * its child. The combo box reports selections only while its list is closed, and the hint window
 * hooks the combo's drop and close handlers to appear beside the list.
 */
#include "foundation/ui/NumericEdits.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>

#include "foundation/AppServices.h"
#include "foundation/MessageBox.h"
#include "foundation/UiServices.h"
#include "foundation/ui/QtText.h"

// ---------------------------------------------------------------------------------------------
// TValidationEdit

TValidationEdit::TValidationEdit(QWidget* parent) : QLineEdit(parent) {
  resize(70, sizeHint().height());
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (notify_) TextEdited();
  });
  ShowValue();
}

// Also runs for text that doesn't parse, so OnValueChanged tells of an edit, not of a valid
// number; handlers can ask IsValid.
void TValidationEdit::TextEdited() {
  UpdateValueFromText();
  if (OnValueChanged) OnValueChanged();
}

// Puts the old flag back instead of setting it to true, so a caller that has already silenced
// notifications, such as Step, stays silent afterwards.
void TValidationEdit::ShowValue() {
  bool old = notify_;
  notify_ = false;
  setText(AnsiToQ(FormatValue(value_)));
  notify_ = old;
}

// Emptying clears only the text: value_ survives, and SetEmpty(false) shows it again.
void TValidationEdit::SetEmpty(bool empty) {
  if (empty) {
    bool old = notify_;
    notify_ = false;
    clear();
    notify_ = old;
    empty_ = true;
  } else {
    empty_ = false;
    ShowValue();
  }
}

void TValidationEdit::SetNrOfDigitsAfterSeparator(int digits) {
  notation_.Digits = digits;
  // The text is rebuilt from value_, so typed text that was not accepted is replaced by the last
  // accepted number.
  if (!empty_) ShowValue();
}

void TValidationEdit::SetTailString(const AnsiString& tail) {
  notation_.Tail = tail;
  if (!empty_) ShowValue();
}

void TValidationEdit::SetNumberStyle(int style) {
  notation_.Style = style;
  if (!empty_) ShowValue();
}

// With RangeCheck on, a value outside the bounds is dropped without a message and the old one
// stays.
void TValidationEdit::SetValue(std::int32_t value) {
  if (RangeCheck && (value < min_ || value > max_)) return;
  std::int32_t shown = 0;
  // When the text already stands for this value it is left as typed, and OnValueChanged is not
  // called.
  if (!empty_ && IsValid() && ParseInt32(TextToIntegerText(), shown) && shown == value) return;
  value_ = value;
  empty_ = false;
  ShowValue();
  // Called directly because ShowValue has kept textChanged from reporting the change.
  if (OnValueChanged) OnValueChanged();
}

AnsiString TValidationEdit::TextToIntegerText() const { return ::TextToIntegerText(QToAnsi(text()), notation_); }

// Judges the current text, not value_; both bounds count as valid.
bool TValidationEdit::IsValid() const {
  std::int32_t v = 0;
  if (!ParseInt32(TextToIntegerText(), v)) return false;
  return !RangeCheck || (v >= min_ && v <= max_);
}

// Rejected text leaves value_ alone. With a checked range of 1 to 10, typing 2 and then 5 sets
// value_ to 2, and the resulting 25 doesn't change it.
void TValidationEdit::UpdateValueFromText() {
  std::int32_t v = 0;
  if (IsValid() && ParseInt32(TextToIntegerText(), v)) value_ = v;
  empty_ = false;
}

// Meant for text that IsValid has refused: if it parses, the range must be the reason. The bounds
// are formatted in the edit's own notation.
AnsiString TValidationEdit::InvalidMessage() const {
  std::int32_t v = 0;
  if (!ParseInt32(TextToIntegerText(), v)) return "The specified number is invalid.";
  return "The number must be between " + FormatValue(min_) + " and " + FormatValue(max_) + ".";
}

// Climbs the parents to the nearest tab page holding the edit. A QTabWidget keeps its pages in an
// inner QStackedWidget, so when w is that stack, child is the page to select. This comes before
// setFocus so that the edit is visible when it takes the focus.
void TValidationEdit::ShowInvalidMessage() {
  QWidget* child = this;
  for (QWidget* w = parentWidget(); w; child = w, w = w->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(w);
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs) {
      tabs->setCurrentWidget(child);
      break;
    }
    if (w->isWindow()) break;
  }
  setFocus(Qt::OtherFocusReason);
  ShowWarning(InvalidMessage());
}

// ---------------------------------------------------------------------------------------------
// TUpDownEdit

TUpDownButtons::TUpDownButtons(QWidget* parent) : QWidget(parent), Up(new QToolButton(this)), Down(new QToolButton(this)) {
  Up->setArrowType(Qt::UpArrow);
  Down->setArrowType(Qt::DownArrow);
  Up->setAutoRepeat(true);
  Down->setAutoRepeat(true);
  // Clicking a button must not take the keyboard focus away from the edit.
  Up->setFocusPolicy(Qt::NoFocus);
  Down->setFocusPolicy(Qt::NoFocus);
  connect(Up, &QToolButton::clicked, this, [this] {
    if (OnStep) OnStep(1);
  });
  connect(Down, &QToolButton::clicked, this, [this] {
    if (OnStep) OnStep(-1);
  });
  resize(16, 22);
}

void TUpDownButtons::resizeEvent(QResizeEvent*) {
  int h = height() / 2;
  Up->setGeometry(0, 0, width(), h);
  // Down takes the odd pixel: a height of 23 is split into 11 and 12.
  Down->setGeometry(0, h, width(), height() - h);
}

TUpDownEdit::TUpDownEdit(QWidget* parent) : TValidationEdit(parent) {
  buttons_ = new TUpDownButtons(parent ? parent : this);
  buttons_->OnStep = [this](int direction) { Step(direction * Increment); };
  if (!parent) buttons_->hide();
}

TUpDownEdit::~TUpDownEdit() {
  // Buttons parented to another widget are not deleted with the edit by Qt, so that is done here;
  // as a child they are left to the base destructor.
  if (buttons_ && buttons_->parentWidget() != this) delete buttons_;
}

void TUpDownEdit::AttachUpDown() {
  // setParent hides a widget, so visibility has to be set again after it, as the last line does.
  if (buttons_->parentWidget() != parentWidget() && parentWidget()) buttons_->setParent(parentWidget());
  buttons_->setGeometry(x() + width() + 1, y(), buttons_->width(), height());
  buttons_->setEnabled(isEnabled());
  buttons_->setVisible(isVisible());
}

void TUpDownEdit::Step(std::int32_t delta) {
  std::int32_t next = StepNumberValue(Value(), delta, Min(), Max());
  // Read before SetValue, which may rewrite the text without the sign.
  bool plus = text().startsWith('+');
  bool old = notify_;
  notify_ = false;
  SetValue(next);
  QString t = AnsiToQ(FormatValue(next));
  if (plus && !t.startsWith('+')) t.prepend('+');
  setText(t);
  // notify_ stayed off until here because SetValue reports a change itself; the second setText
  // must not report it again. OnStep runs even when the value stayed the same, for instance at a
  // bound.
  notify_ = old;
  if (OnStep) OnStep();
}

void TUpDownEdit::keyPressEvent(QKeyEvent* e) {
  std::int32_t unit = 1;
  // One whole unit in the stored integer: with 2 digits after the separator, Page Up adds 100. The
  // loop stops at 1000000000, since another factor of 10 would overflow 32 bits.
  for (int i = 0; i < NrOfDigitsAfterSeparator() && unit < 1000000000; ++i) unit *= 10;
  switch (e->key()) {
    case Qt::Key_PageUp: Step(unit); return;
    case Qt::Key_PageDown: Step(-unit); return;
    case Qt::Key_Up: Step(Increment); return;
    case Qt::Key_Down: Step(-Increment); return;
    default: TValidationEdit::keyPressEvent(e);
  }
}

void TUpDownEdit::changeEvent(QEvent* e) {
  TValidationEdit::changeEvent(e);
  if (e->type() == QEvent::EnabledChange && buttons_) buttons_->setEnabled(isEnabled());
}

void TUpDownEdit::showEvent(QShowEvent* e) {
  TValidationEdit::showEvent(e);
  // Sibling buttons don't follow the edit by themselves, so the show, hide, move and resize
  // handlers carry them along. Showing does the full attach because the edit may have a new parent
  // by then.
  if (buttons_ && buttons_->parentWidget() != this) AttachUpDown();
}

void TUpDownEdit::hideEvent(QHideEvent* e) {
  TValidationEdit::hideEvent(e);
  if (buttons_ && buttons_->parentWidget() != this) buttons_->hide();
}

void TUpDownEdit::moveEvent(QMoveEvent* e) {
  TValidationEdit::moveEvent(e);
  if (buttons_ && buttons_->parentWidget() != this) buttons_->move(x() + width() + 1, y());
}

void TUpDownEdit::resizeEvent(QResizeEvent* e) {
  TValidationEdit::resizeEvent(e);
  if (buttons_ && buttons_->parentWidget() != this) buttons_->setGeometry(x() + width() + 1, y(), buttons_->width(), height());
}

// ---------------------------------------------------------------------------------------------
// TScrollBar95

TScrollBar95::TScrollBar95(Qt::Orientation o, QWidget* parent) : QScrollBar(o, parent) {
  setPageStep(18);
  // sliderMoved comes from dragging the slider, not from setValue, so the handler isn't called for
  // positions set by code.
  connect(this, &QScrollBar::sliderMoved, this, [this](int position) {
    if (OnTrackBarDragEvent) OnTrackBarDragEvent(position);
  });
}

bool TScrollBar95::event(QEvent* e) {
  bool result = QScrollBar::event(e);
  if (e->type() == QEvent::UngrabMouse && OnCancelMode) OnCancelMode();
  return result;
}

// ---------------------------------------------------------------------------------------------
// TAdvComboBox

TAdvComboBox::TAdvComboBox(QWidget* parent) : TComboBoxW(parent) {
  connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &TAdvComboBox::IndexChanged);
  // Esc in the open list cancels: the selection made after it is swallowed.
  struct TEscFilter : QObject {
    TAdvComboBox* box;
    explicit TEscFilter(TAdvComboBox* b) : QObject(b), box(b) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        box->cancelPending_ = true;
      // Returning false lets the list still handle Esc and close itself.
      return false;
    }
  };
  view()->installEventFilter(new TEscFilter(this));
}

void TAdvComboBox::IndexChanged(int index) {
  // Changes made while the list is open, such as those caused by OnDropDown refilling the items,
  // are not reported as selections.
  if (popupOpen_) return;
  if (cancelPending_) {
    // One index change uses up the flag; opening the list again clears it too.
    cancelPending_ = false;
    return;
  }
  if (OnSelChange) OnSelChange(index);
}

void TAdvComboBox::SetText(const WideString& text) {
  if (cancelPending_ && isEditable()) return;
  TComboBoxW::SetText(text);
}

void TAdvComboBox::showPopup() {
  cancelPending_ = false;
  popupOpen_ = true;
  indexAtOpen_ = currentIndex();
  PlaySoundEvent(seComboBoxDropDown);
  // Runs before the base class opens the list, so items added by the handler are already there
  // when it is laid out.
  if (OnDropDown) OnDropDown();
  QComboBox::showPopup();
}

void TAdvComboBox::hidePopup() {
  QComboBox::hidePopup();
  // Cleared after the base call but before OnCloseUp, so the handler finds the list marked as
  // closed.
  popupOpen_ = false;
  if (OnCloseUp) OnCloseUp();
}

void TAdvComboBox::keyPressEvent(QKeyEvent* e) {
  // With the list closed these keys open it instead of changing the selection.
  if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && !popupOpen_) {
    showPopup();
    return;
  }
  TComboBoxW::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// TComboBoxHint

TComboBoxHint::TComboBoxHint(TAdvComboBox* combo, int width, int height, TShowHint onShowHint)
    : QWidget(combo, Qt::ToolTip | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint),
      combo_(combo),
      onShowHint_(std::move(onShowHint)) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(width, height);
  // The earlier handlers are kept and chained: on opening they run first, so the hint sees the
  // items they add; on closing the hint hides first. A handler assigned to the combo later
  // replaces this hook, and the hint would no longer appear.
  auto previousDrop = combo->OnDropDown;
  auto previousClose = combo->OnCloseUp;
  combo->OnDropDown = [this, previousDrop] {
    if (previousDrop) previousDrop();
    DroppedDown();
  };
  combo->OnCloseUp = [this, previousClose] {
    ClosedUp();
    if (previousClose) previousClose();
  };
  connect(combo, qOverload<int>(&QComboBox::highlighted), this, [this](int item) {
    if (item == item_) return;
    item_ = item;
    update();
  });
}

// Places the hint right of the list, or left of the combo when it would cross the screen's right
// edge and the combo is in the right half. On a screen from 0 to 1920, a combo at 1700 that is 100
// wide, with a 150 list and a 200 hint, gives 1850 + 200 > 1920, so left becomes 1500.
QPoint TComboBoxHint::Position(const QRect& combo, int dropDownWidth, int hintWidth) {
  TPoint origin = UiServices().MainScreenOrigin(), screen = UiServices().PrimaryScreenSize();
  int left = combo.left() + dropDownWidth;
  if (left + hintWidth > origin.x + screen.x && combo.center().x() > origin.x + screen.x / 2)
    left = combo.left() - hintWidth;
  return {left, combo.top() + combo.height()};
}

void TComboBoxHint::DroppedDown() {
  if (combo_->OnToolbar && !UiServices().ToolbarComboBoxHints()) return;
  QRect onScreen(combo_->mapToGlobal(QPoint(0, 0)), combo_->size());
  // The list may be wider than the combo, so the hint starts after the wider of the two.
  int dropWidth = std::max(combo_->width(), combo_->view()->sizeHintForColumn(0));
  move(Position(onScreen, dropWidth, width()));
  item_ = combo_->currentIndex();
  show();
  raise();
}

void TComboBoxHint::ClosedUp() { hide(); }

void TComboBoxHint::paintEvent(QPaintEvent*) {
  QPainter p(this);
  TColorRef bg = UiServices().PaletteBackground();
  // A TColorRef holds red in its lowest byte: 0x00C0FF gives red 255, green 192, blue 0.
  p.fillRect(rect(), QColor(bg & 0xFF, (bg >> 8) & 0xFF, (bg >> 16) & 0xFF));
  if (onShowHint_) {
    // Without a selection item_ is -1, which a custom painter must be ready for; the default text
    // is skipped then.
    onShowHint_(p, item_, rect());
  } else if (item_ >= 0) {
    p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, combo_->itemText(item_));
  }
}
