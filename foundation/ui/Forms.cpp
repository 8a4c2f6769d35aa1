/*
 * Runs the closing protocol of dialogs and supplies the shared behaviour of tool windows, popups,
 * command windows and list boxes. A dialog closes along two paths: a button click ends in
 * CloseIfResult, while Esc and the caption's close button end in reject. Both ask CloseQuery, and
 * both reset the result to mrNone when it refuses. The placement functions work from the main
 * window's screen, and file dialogs are placed through an event filter because their frame size is
 * known only at showing.
 */
#include "foundation/ui/Forms.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QWhatsThis>

#include <algorithm>
#include <cstdint>

#include "foundation/FormatRecords.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"

// ---------------------------------------------------------------------------------------------
// TFormEx

TFormEx::TFormEx(QWidget* parent) : QDialog(parent) {
  // The size is given in pixels, so the font does not grow with the screen's DPI by itself.
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(11);
  setFont(f);
  UiServices().AddEntropy(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) & 0xFF));
}

void TFormEx::SetHelpContext(std::int32_t context) {
  helpContextBase_ = context;
  // Qt hides a visible window when its flags change, so the context belongs before the first
  // showing.
  setWindowFlag(Qt::WindowContextHelpButtonHint, context != 0);
}

void TFormEx::ShowHelp() {
  if (helpContextBase_ == 0) return;
  auto* tabs = findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
  // With base 100 and the third page active the topic is 102. A tab widget without pages reports
  // -1, which counts as page 0.
  UiServices().ShowHelpTopic(helpContextBase_ + (tabs ? std::max(0, tabs->currentIndex()) : 0));
}

void TFormEx::CloseIfResult() {
  // CloseQuery clicks Cancel in code, and that click comes back here. checking_ stops the nested
  // call from closing the form before the outer check has decided.
  if (checking_ || modalResult_ == mrNone) return;
  if (CloseQuery())
    QDialog::done(modalResult_);
  else
    modalResult_ = mrNone;
}

bool TFormEx::CloseQuery() {
  if (modalResult_ != mrCancel) return true;
  QList<TDlgButtons*> bars = findChildren<TDlgButtons*>();
  // Walks the bars from the last one back and consults just the first found with a Cancel button.
  for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
    TDlgButtons* bar = *it;
    if (!bar->Buttons[1]) continue;
    if (bar->LastClickedKind != 1) {
      checking_ = true;
      // The click sets the Cancel result again and runs the bar's handler, which refuses the close
      // by setting the result to mrNone.
      bar->Buttons[1]->Click();
      checking_ = false;
      if (modalResult_ == mrNone) return false;
    }
    return true;
  }
  return true;
}

void TFormEx::reject() {
  modalResult_ = mrCancel;
  if (CloseQuery())
    QDialog::done(modalResult_);
  else
    modalResult_ = mrNone;
}

void TFormEx::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
    ShowHelp();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TFormEx::closeEvent(QCloseEvent* e) {
  // A form already hidden has been through its close check, so the event passes without asking
  // again.
  if (!isVisible()) {
    e->accept();
    return;
  }
  reject();
  // Still visible after reject means that the close was refused; ignoring the event keeps the
  // window open.
  if (isVisible()) e->ignore();
}

bool TFormEx::event(QEvent* e) {
  if (e->type() == QEvent::EnterWhatsThisMode) {
    // Qt enters this mode when the caption's help button is pressed. Leaving it at once gives the
    // normal pointer back, and the help topic opens instead.
    QWhatsThis::leaveWhatsThisMode();
    ShowHelp();
    return true;
  }
  return QDialog::event(e);
}

// ---------------------------------------------------------------------------------------------
// TStdDlgForm

TStdDlgForm::TStdDlgForm(QWidget* parent, int clientWidth, int clientHeight, const char* buttonIndexes)
    : TFormEx(parent), buttons_(new TDlgButtons(this)) {
  // The size must be fixed before Prepare, because CreateButtons computes the button positions
  // from the form's width and height.
  setFixedSize(clientWidth, clientHeight);
  buttons_->ButtonIndexes = buttonIndexes;
  buttons_->OnClick = [this](QObject* sender) { DlgButtonsClick(sender); };
  buttons_->Prepare();
}

void TStdDlgForm::DlgButtonsClick(QObject* sender) {
  // For a bar button, TDlgButton::Click has set the result already and closes the form after this
  // handler returns. Other senders have no such caller, so the result is set and the form closed
  // here.
  if (qobject_cast<TDlgButton*>(sender)) return;
  SetModalResult(mrOk);
  CloseIfResult();
}

// ---------------------------------------------------------------------------------------------
// Floating and popup forms

TFloatingNonModalForm::TFloatingNonModalForm(QWidget* parent) : TFormEx(parent), SavedLeft(NotSet), SavedTop(NotSet) {
  setModal(false);
  setWindowFlag(Qt::Tool, true);
}

void TFloatingNonModalForm::ShowFloating() {
  if (isVisible()) return;
  // Just the first showing sets a position; later ones leave the window where the user moved it.
  // SavedLeft alone tells whether a position was saved, so SavedTop must be set along with it.
  if (ShowCount == 0) {
    if (SavedLeft == NotSet) {
      TPoint p = UiServices().PlaceFormAtBottom(width(), height(), AboveStatusBar);
      move(p.x, p.y);
    } else {
      TPoint o = UiServices().MainScreenOrigin(), s = UiServices().PrimaryScreenSize();
      // On a screen 1000 wide starting at 0, a form 200 wide saved at 950 comes back at 800. The
      // right-hand limit is applied last, so a form wider than the screen starts left of its
      // origin.
      int left = std::min(std::max(o.x, SavedLeft), o.x + s.x - width());
      int top = std::min(std::max(o.y, SavedTop), o.y + s.y - height());
      move(left, top);
    }
  }
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  show();
  ++ShowCount;
}

TShadowedForm::TShadowedForm(QWidget* parent, Qt::WindowFlags extra)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | extra) {
  // Clears the hint even when the caller passed it in extra.
  setWindowFlag(Qt::NoDropShadowWindowHint, false);
}

TPopupStayOnTopForm::TPopupStayOnTopForm(QWidget* parent) : TShadowedForm(parent, Qt::WindowStaysOnTopHint) {}

void TPopupStayOnTopForm::changeEvent(QEvent* e) {
  TShadowedForm::changeEvent(e);
  // The deletion waits for the event loop because the form is still handling an event. The form
  // must therefore be created with new. Both handlers may request it for one loss of activation;
  // Qt still deletes the object once.
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) deleteLater();
}

bool TPopupStayOnTopForm::event(QEvent* e) {
  bool result = TShadowedForm::event(e);
  if (e->type() == QEvent::WindowDeactivate) deleteLater();
  return result;
}

TCommandForm::TCommandForm(QWidget* parent) : QWidget(parent) {}

TCommandId TCommandForm::ClipboardCommand(const QKeyEvent& e) {
  if (e.matches(QKeySequence::Cut)) return 3420;
  if (e.matches(QKeySequence::Copy)) return 3340;
  if (e.matches(QKeySequence::Paste)) return 3360;
  // Modifiers are excluded because combinations such as Shift+Del can belong to the standard
  // sequences tested above.
  if (e.key() == Qt::Key_Delete && e.modifiers() == Qt::NoModifier) return 3200;
  return 0;
}

void TCommandForm::keyPressEvent(QKeyEvent* e) {
  if (TCommandId c = ClipboardCommand(*e)) {
    UiServices().ExecuteCommand(c);
    return;
  }
  QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// TNonFlickListBox

TNonFlickListBox::TNonFlickListBox(QWidget* parent) : QListWidget(parent), BackgroundColor(NotSet) {
  // Keeps Qt from filling the viewport itself, which would paint behind the items before they are
  // drawn.
  viewport()->setAutoFillBackground(false);
}

platform::TRegion TNonFlickListBox::EraseArea(const TRect& client, int count, int topIndex, int itemHeight) {
  platform::TRegion area(client);
  // With 10 items, the fifth on top and rows of 16 pixels, the upper 96 pixels are left out. A top
  // index beyond the count gives 0, so the whole client area is filled.
  int itemsBottom = std::max(0, count - topIndex) * itemHeight;
  return platform::TRegion::Combine(area, platform::TRegion(TRect{0, 0, client.Width(), itemsBottom}),
                                    platform::TRegionOp::Diff);
}

void TNonFlickListBox::paintEvent(QPaintEvent* e) {
  {
    // This painter lives in its own block because it must end before QListWidget opens another one
    // on the same viewport.
    QPainter p(viewport());
    TColorRef c = BackgroundColor == NotSet ? platform::GetSysColor(platform::COLOR_WINDOW)
                  : BackgroundColor == std::int32_t(0xFF000000) ? UiServices().PaletteBackground()
                                                                : TColorRef(BackgroundColor);
    QColor color(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
    int itemHeight = count() > 0 ? sizeHintForRow(0) : 0;
    // The scroll value is used as a row index, which holds while the list scrolls by items. The
    // height of the first row stands for all rows.
    int top = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    TRect client{0, 0, viewport()->width(), viewport()->height()};
    platform::TRegion area = EraseArea(client, count(), top, itemHeight);
    for (const TRect& r : area.Rects())
      p.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), color);
  }
  QListWidget::paintEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Placement

TPoint DialogPlacement(int width, int height) {
  TPoint o = UiServices().MainScreenOrigin(), s = UiServices().PrimaryScreenSize();
  // A window of 400 x 200 on a 1000 x 800 screen at the origin goes to (300, 200).
  return {o.x + (s.x - width) / 2, o.y + (s.y - height) / 3};
}

void PlaceDialogWindow(QWidget* window) {
  // Includes the caption and borders, as move() places the outer frame.
  QRect frame = window->frameGeometry();
  TPoint p = DialogPlacement(frame.width(), frame.height());
  window->move(p.x, p.y);
}

std::int32_t& RememberedViewMode(TFileDialogKind kind) {
  static TWindowSettings fallback;
  // Without options the mode lives in a static object and lasts until the program ends. The
  // reference returned is written through, so it must not outlive the options object.
  TWindowSettings& w = Options() ? Options()->Windows : fallback;
  switch (kind) {
    case TFileDialogKind::WithPreview: return w.OpenDlgWithPreview_ViewMode;
    case TFileDialogKind::Picture: return w.OpenPicDlg_ViewMode;
    default: return w.OpenDlg_ViewMode;
  }
}

namespace {

// Places a dialog each time it is shown, once its frame is known.
class TPlaceOnShow : public QObject {
 public:
  // The dialog owns the filter, so the two go together.
  explicit TPlaceOnShow(QWidget* dialog) : QObject(dialog) { dialog->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show) PlaceDialogWindow(static_cast<QWidget*>(watched));
    return false;
  }
};

}  // namespace

void PlaceDialogWhenShown(QWidget* dialog) { new TPlaceOnShow(dialog); }

int ExecFileDialog(QFileDialog& dialog, TFileDialogKind kind) {
  // The view mode set below applies to Qt's own dialog, so the native one is ruled out first.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  std::int32_t& mode = RememberedViewMode(kind);
  dialog.setViewMode(mode == vmDetails ? QFileDialog::Detail : QFileDialog::List);
  auto* placer = new TPlaceOnShow(&dialog);
  int result = dialog.exec();
  // The dialog belongs to the caller and may run again; removing the filter keeps them from piling
  // up.
  delete placer;
  // Stored after Cancel as well as after OK.
  mode = dialog.viewMode() == QFileDialog::Detail ? vmDetails : vmList;
  return result;
}

void DrawSunkenFrame(QPainter& painter, int width, int height) {
  // The order of the lines decides the corners: the white lines come after the grey ones and take
  // the bottom left and top right pixels. The frame uses two pixels on each side.
  const int w = width, h = height;
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawLine(0, 0, w - 1, 0);
  painter.drawLine(0, 0, 0, h - 1);
  painter.setPen(Qt::white);
  painter.drawLine(0, h - 1, w - 1, h - 1);
  painter.drawLine(w - 1, 0, w - 1, h - 1);
  painter.setPen(QColor(0x40, 0x40, 0x40));
  painter.drawLine(1, 1, w - 2, 1);
  painter.drawLine(1, 1, 1, h - 2);
  painter.setPen(QColor(0xC0, 0xC0, 0xC0));
  painter.drawLine(1, h - 2, w - 2, h - 2);
  painter.drawLine(w - 2, 1, w - 2, h - 2);
}
