/*
 * Shows a button for each open document in a bar docked at an edge of the main window.
 * ArrangeDocBar, ScrollDocBar and DocBarDropIndex are arithmetic on a geometry and a layout;
 * TDocBar collects the geometry from the options and the widget, and Arrange applies the result to
 * the buttons. UpdateDocBar decides whether the bar shows, rebuilds the buttons and docks it. The
 * event filter turns mouse and drag events into row resizing, reordering, closing and activating
 * on hover. Buttons has to keep the order of the dispatcher's documents; FirstVisible and
 * ActiveIndex count in it.
 */
#include "shell/ui/DocBar.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "foundation/Drawing.h"
#include "foundation/Files.h"
#include "foundation/Options.h"
#include "foundation/UiServices.h"
#include "foundation/ui/QtText.h"
#include "shell/CommandManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/StatusBar.h"
#include "shell/ui/FloatingPalettes.h"

namespace {

bool Horizontal(std::uint8_t align) { return align != dbaLeft && align != dbaRight; }

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// The document's window becomes the active one, and the document the active document.
void ActivateDoc(TMainForm& main, TDoc* doc) {
  TDocDispatcher* d = GetDocDispatcher();
  // A hover time-out arrives a second after its document was noted, and the document may have been
  // closed meanwhile, so it is checked first.
  if (d == nullptr || !d->IsOpenDoc(doc)) return;
  if (QMdiSubWindow* w = main.SubWindowOf(doc)) {
    if (w->isMinimized()) w->showNormal();
    main.MdiArea()->setActiveSubWindow(w);
  }
  d->SetActiveDoc(doc);
  main.RequestUIUpdate();
}

}  // namespace

TDocBarLayout ArrangeDocBar(const TDocBarGeometry& g) {
  TDocBarLayout l;
  const int R = std::clamp(g.Rows, 1, 5), H = g.RowHeight, N = g.Count, W = g.Width;
  const int m = g.Align == dbaBottom ? 3 : 5;
  l.FirstVisible = std::max(0, g.FirstVisible);
  l.Buttons.assign(static_cast<std::size_t>(N), QRect());
  // Moves the first shown button as little as needed: with 7 shown from 0 and button 8 active it
  // becomes 8 - 7 + 1 = 2. An ActiveIndex of -1 moves nothing.
  auto intoView = [&](int shown) {
    if (!g.ScrollIntoView || g.ActiveIndex < 0) return;
    if (g.ActiveIndex < l.FirstVisible) l.FirstVisible = g.ActiveIndex;
    else if (g.ActiveIndex >= l.FirstVisible + shown) l.FirstVisible = g.ActiveIndex - shown + 1;
  };
  if (Horizontal(g.Align)) {
    l.BarHeight = R * H + m + 3;
    // The count rounded up to a multiple of the rows, so C / R is the number of columns: 7 buttons
    // in 2 rows give 8 and 4 columns.
    const int C = std::max(R, (N + R - 1) / R * R);
    int B = 0;
    // No scrolling when the columns fit at 80 pixels. Buttons start at 160 at most; if a row then
    // holds fewer than N, they are widened to fill it. With width 1000, 2 rows and 7 buttons, 6 of
    // 160 fit in 994 and become 165 wide.
    if (C * 80 < R * (W - 6)) {
      B = std::min(160, (W - 6) / std::max(1, C / R));
      l.PerRow = std::max(1, std::min(N, (W - 6) / std::max(1, B)));
      if (l.PerRow < N) B = (W - 6) / l.PerRow;
      l.FirstVisible = 0;
    } else {
      l.Scrolling = true;
      // 34 is two scroll buttons of 14 and two margins of 3. Buttons count as 80 pixels, or 60
      // when a row would need three bar widths: at width 634 in one row, 10 buttons give 806 / 634
      // = 1 and 600 / 80 = 7, while 30 give 2406 / 634 = 3 and 600 / 60 = 10.
      l.PerRow = ((C / R) * 80 + 6) / std::max(1, W) < 3 ? (W - 34) / 80 : (W - 34) / 60;
      l.PerRow = std::max(1, l.PerRow);
      const int F = std::min(N, R * l.PerRow);
      l.PerRow = std::max(1, F / R);
      B = (W - 34) / l.PerRow;
      // F buttons show at once, so the first may be at most N - F, or gaps would open at the end:
      // 10 buttons with 7 shown allow 0 to 3.
      l.FirstVisible = std::max(0, std::min(l.FirstVisible, N - F));
      intoView(F);
      l.Back = QRect(3, m, 14, R * H);
      l.Forward = QRect(W - 17, m, 14, R * H);
      l.ForwardEnabled = F + l.FirstVisible < N;
    }
    l.ButtonWidth = B;
    // Spare rows stay empty at the top: 6 buttons at 6 per row in 2 rows leave (12 - 6) / 6 = 1.
    // PerRow is at least 1 in both branches, so the division holds even with no documents.
    l.EmptyRows = std::max(0, R * l.PerRow - N) / l.PerRow;
    for (int i = l.FirstVisible; i < std::min(N, l.FirstVisible + R * l.PerRow); ++i) {
      const int k = i - l.FirstVisible;
      l.Buttons[static_cast<std::size_t>(i)] =
          QRect((l.Scrolling ? 14 : 0) + (k % l.PerRow) * B + 3, (k / l.PerRow + l.EmptyRows) * H + m, B, H);
    }
    return l;
  }
  const int Ht = g.Height;
  l.ButtonWidth = W - 6;
  int upHeight = 0;
  if (N * H + m + 3 < Ht) {
    l.PerRow = std::max(1, (Ht - m - 3) / H);
    l.FirstVisible = 0;
  } else {
    l.Scrolling = true;
    l.PerRow = std::max(1, (Ht - m - 31) / H);
    if (N < l.PerRow + l.FirstVisible) l.FirstVisible = std::max(0, N - l.PerRow);
    intoView(l.PerRow);
    // What is left after whole rows is shared by the two scroll buttons. For height 310, row
    // height 22 and margin 5, 274 pixels hold 12 rows with 10 over, so the upper button is 5 + 14
    // = 19 high and the lower gets 310 - 5 - 19 - 264 - 3 = 19.
    upHeight = ((Ht - m - 31) % H) / 2 + 14;
    l.Back = QRect(3, m, W - 6, upHeight);
    l.Forward = QRect(3, m + upHeight + l.PerRow * H, W - 6, Ht - m - upHeight - l.PerRow * H - 3);
    l.ForwardEnabled = l.FirstVisible + l.PerRow < N;
  }
  // Buttons outside the view keep the empty rectangle from the start, which Arrange takes as
  // hidden.
  for (int i = l.FirstVisible; i < std::min(N, l.FirstVisible + l.PerRow); ++i)
    l.Buttons[static_cast<std::size_t>(i)] = QRect(3, upHeight + (i - l.FirstVisible) * H + 3, W - 6, H);
  return l;
}

int ScrollDocBar(const TDocBarGeometry& g, const TDocBarLayout& l, int direction) {
  const int S = Horizontal(g.Align) ? std::clamp(g.Rows, 1, 5) * l.PerRow : l.PerRow;
  // A click moves by one less than the buttons shown, so that one stays in sight, and stops at 0
  // and Count - S: from 0 with 7 of 10 shown it goes to min(3, 6) = 3.
  return std::max(0, std::min(g.Count - S, std::max(0, std::max(1, S - 1) * direction + l.FirstVisible)));
}

int DocBarDropIndex(const TDocBarGeometry& g, const TDocBarLayout& l, QPoint p) {
  if (p.x() < 0 || p.y() < 0 || p.x() >= g.Width || p.y() >= g.Height) return -1;
  if (Horizontal(g.Align)) {
    const int R = std::clamp(g.Rows, 1, 5);
    int row = std::clamp(RoundHalfEven(static_cast<double>(p.y() - 3) / g.RowHeight), 0, R - 1);
    row = std::max(0, row - l.EmptyRows);
    const int first = l.FirstVisible + row * l.PerRow;
    const int last = std::min(g.Count, first + l.PerRow);
    // The result is the button to insert before, decided by centres: with buttons 100 wide from x
    // = 3 the centres are 52 and 152, so a pointer at 60 gives 1.
    for (int i = first; i < last; ++i)
      if (l.Buttons[static_cast<std::size_t>(i)].center().x() > p.x()) return i;
    return std::max(first, last);
  }
  int last = l.FirstVisible;
  for (int i = l.FirstVisible; i < g.Count; ++i) {
    const QRect& r = l.Buttons[static_cast<std::size_t>(i)];
    if (r.isEmpty()) break;
    if (r.center().y() > p.y()) return i;
    last = i + 1;
  }
  return last;
}

QString FitDocCaption(const QString& full, const QFontMetrics& metrics, int width) {
  // At width 160 text up to 125 pixels stays whole; longer text is cut to 115 before the dots are
  // added. A very narrow button ends with the dots alone.
  if (metrics.horizontalAdvance(full) <= width - 35) return full;
  QString text = full;
  while (!text.isEmpty() && metrics.horizontalAdvance(text) > width - 45) text.chop(1);
  return text + QStringLiteral("...");
}

TDocBarButton::TDocBarButton(QWidget* parent, TDoc* doc) : QToolButton(parent), Doc(doc) {
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setCheckable(true);
}

TDocBar::TDocBar(TMainForm& main) : QDockWidget(&main), main_(main) {
  setObjectName(QStringLiteral("DocBar"));
  setFeatures(QDockWidget::NoDockWidgetFeatures);
  setTitleBarWidget(new QWidget(this));
  inner_ = new QWidget(this);
  inner_->installEventFilter(this);
  setWidget(inner_);
  ScrollBackButton = new QToolButton(inner_);
  ScrollForwardButton = new QToolButton(inner_);
  ScrollBackButton->setArrowType(Qt::LeftArrow);
  ScrollForwardButton->setArrowType(Qt::RightArrow);
  connect(ScrollBackButton, &QToolButton::clicked, this, [this] { ScrollClick(-1); });
  connect(ScrollForwardButton, &QToolButton::clicked, this, [this] { ScrollClick(1); });
  ScrollBackButton->hide();
  ScrollForwardButton->hide();
  CloseButton = new QToolButton(inner_);
  CloseButton->setAutoRaise(true);
  {
    // "DOCBARCLOSE": a 10 x 10 cross.
    QPixmap glyph(10, 10);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setPen(QPen(QColor(64, 64, 64), 2));
    p.drawLine(2, 2, 7, 7);
    p.drawLine(7, 2, 2, 7);
    p.end();
    CloseButton->setIcon(QIcon(glyph));
    CloseButton->setIconSize(QSize(10, 10));
  }
  CloseButton->setToolTip(QStringLiteral("Close"));
  CloseButton->setFixedSize(12, 12);
  CloseButton->hide();
  connect(CloseButton, &QToolButton::clicked, this, [this] {
    if (HotButton == nullptr) return;
    // The pointer is copied and HotButton cleared before the command runs, because the command may
    // take the button away. Command 140 is given no document, so doc is made active first.
    TDoc* doc = HotButton->Doc;
    HotButton = nullptr;
    CloseButton->hide();
    ActivateDoc(main_, doc);
    UiServices().ExecuteCommand(140);
  });
  hoverTimer_ = new QTimer(this);
  hoverTimer_->setSingleShot(true);
  hoverTimer_->setInterval(1000);
  connect(hoverTimer_, &QTimer::timeout, this, [this] { HoverTimeout(); });
  dropMark_ = new QWidget(inner_);
  dropMark_->setAutoFillBackground(true);
  QPalette markColours = dropMark_->palette();
  markColours.setColor(QPalette::Window, Qt::black);
  dropMark_->setPalette(markColours);
  dropMark_->hide();
  inner_->setAcceptDrops(true);
  inner_->setMouseTracking(true);
  main.addDockWidget(Qt::BottomDockWidgetArea, this);
  hide();
}

bool TDocBar::OnRowEdge(QPoint p) const {
  const TOptions* o = Options();
  const std::uint8_t align = o != nullptr ? o->View.DocBarAlign : dbaBottom;
  // The edge facing away from the docked side, two pixels deep. At the left or right there are no
  // rows to change.
  if (align == dbaTop) return p.y() >= inner_->height() - 2;
  if (align == dbaBottom) return p.y() < 2;
  return false;
}

int TDocBar::RowsForDistance(int distance, int rowHeight) {
  // With 22-pixel rows a distance of 60 gives 54 / 22 = 2.45 and 2 rows, while 62 gives 2.55 and
  // 3.
  return std::max(1, std::min(5, RoundHalfEven(static_cast<double>(distance - 6) / rowHeight)));
}

void TDocBar::DragOverAt(QPoint p) {
  TDoc* hovered = nullptr;
  for (TDocBarButton* b : Buttons)
    if (!b->isHidden() && b->geometry().contains(p)) hovered = b->Doc;
  // Moves within the same button leave the timer running, so the second counts from entering it.
  // HoveredDoc stays after the time-out, so the document is not activated over and over.
  if (hovered == HoveredDoc) return;
  hoverTimer_->stop();
  main_.DocBarTimerRunning = false;
  HoveredDoc = hovered;
  TDocDispatcher* d = GetDocDispatcher();
  if (hovered != nullptr && d != nullptr && hovered != d->GetActiveDoc()) {
    hoverTimer_->start();
    main_.DocBarTimerRunning = true;
  }
}

void TDocBar::HoverTimeout() {
  hoverTimer_->stop();
  main_.DocBarTimerRunning = false;
  if (HoveredDoc != nullptr) ActivateDoc(main_, HoveredDoc);
}

void TDocBar::DropData(bool hasFileList) {
  hoverTimer_->stop();
  main_.DocBarTimerRunning = false;
  HoveredDoc = nullptr;
  if (!hasFileList) {
    main_.DropOnDocButtonPending = true;
    main_.RequestUIUpdate();
  }
}

TDocBar::~TDocBar() = default;

TDocBarGeometry TDocBar::Geometry() const {
  const TOptions* o = Options();
  TDocBarGeometry g;
  g.Align = o != nullptr ? o->View.DocBarAlign : dbaBottom;
  g.Rows = o != nullptr ? o->View.DocBarRows : 1;
  g.RowHeight = ScaleToScreenDpi(22);
  g.Count = static_cast<int>(Buttons.size());
  g.Width = inner_->width();
  g.Height = inner_->height();
  g.FirstVisible = FirstVisible;
  g.ActiveIndex = ActiveIndex;
  return g;
}

void TDocBar::Arrange(bool scrollIntoView) {
  TDocBarGeometry g = Geometry();
  g.ScrollIntoView = scrollIntoView;
  Layout = ArrangeDocBar(g);
  FirstVisible = Layout.FirstVisible;
  if (Horizontal(g.Align)) {
    inner_->setFixedHeight(Layout.BarHeight);
    inner_->setMinimumWidth(185);
  }
  // Left and right when the buttons run in rows, up and down when they are stacked.
  ScrollBackButton->setArrowType(Horizontal(g.Align) ? Qt::LeftArrow : Qt::UpArrow);
  ScrollForwardButton->setArrowType(Horizontal(g.Align) ? Qt::RightArrow : Qt::DownArrow);
  ScrollBackButton->setVisible(Layout.Scrolling);
  ScrollForwardButton->setVisible(Layout.Scrolling);
  if (Layout.Scrolling) {
    ScrollBackButton->setGeometry(Layout.Back);
    ScrollForwardButton->setGeometry(Layout.Forward);
    ScrollForwardButton->setEnabled(Layout.ForwardEnabled);
  }
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    TDocBarButton* b = Buttons[i];
    const QRect& r = Layout.Buttons[i];
    b->setVisible(!r.isEmpty());
    if (r.isEmpty()) continue;
    b->setGeometry(r);
    // Cut from FullCaption at every pass, so a widened button gets its text back.
    b->setText(FitDocCaption(b->FullCaption, b->fontMetrics(), r.width()));
    b->setChecked(static_cast<int>(i) == ActiveIndex);
  }
  // The whole-program tests find the buttons on the screen by this trace.
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    if (Buttons[i]->isHidden()) continue;
    const QPoint centre = Buttons[i]->mapToGlobal(Buttons[i]->rect().center());
    StatusLog("docbutton " + std::to_string(i) + " " + std::to_string(centre.x()) + " " + std::to_string(centre.y()) +
              (static_cast<int>(i) == ActiveIndex ? " active " : " - ") + QToAnsi(Buttons[i]->FullCaption));
  }
}

void TDocBar::ApplyFlatOption() {
  const TOptions* o = Options();
  for (TDocBarButton* b : Buttons) b->setAutoRaise(o == nullptr || o->View.FlatDocBar);
}

void TDocBar::AddDocButton(const AnsiString& caption, const AnsiString& hint, TDoc* doc, const AnsiString& fileName) {
  auto* b = new TDocBarButton(inner_, doc);
  const TOptions* o = Options();
  QString full = AnsiToQ(caption);
  if (o == nullptr || !o->View.DocBarFileExts) {
    const int dot = full.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 is kept: notes.v2.txt becomes notes.v2, while .profile stays whole.
    if (dot > 0) full.truncate(dot);
  }
  b->FullCaption = full;
  b->setToolTip(AnsiToQ(hint));
  b->FileName = fileName;
  // The shell's small icon of the file's type; the Zivire Reza's is its toolbar picture.
  static QFileIconProvider icons;
  QIcon icon;
  if (doc != nullptr && doc->Flag(dsClippyBank) && PalettePicture) icon = PalettePicture(3440);
  if (icon.isNull()) icon = icons.icon(QFileInfo(AnsiToQ(fileName)));
  if (!icon.isNull()) b->setIcon(icon);
  b->setIconSize(QSize(16, 16));
  b->setAutoRaise(o == nullptr || o->View.FlatDocBar);
  b->installEventFilter(this);
  b->setMouseTracking(true);
  // The click has toggled the checkable button, whatever becomes of the activation; Arrange sets
  // the check marks back to ActiveIndex.
  connect(b, &QToolButton::clicked, this, [this, b] {
    if (!b->Dragging) ActivateDoc(main_, b->Doc);
    Arrange(false);
  });
  Buttons.push_back(b);
  Arrange(false);
}

void TDocBar::RemoveDocButton(int index) {
  if (index < 0 || index >= static_cast<int>(Buttons.size())) return;
  // HotButton must not outlive its button, since the close button reads its Doc. ActiveIndex and
  // the layout are left for the caller to renew.
  if (HotButton == Buttons[static_cast<std::size_t>(index)]) {
    HotButton = nullptr;
    CloseButton->hide();
  }
  delete Buttons[static_cast<std::size_t>(index)];
  Buttons.erase(Buttons.begin() + index);
}

int TDocBar::IndexOfDoc(const TDoc* doc) const {
  for (std::size_t i = 0; i < Buttons.size(); ++i)
    if (Buttons[i]->Doc == doc) return static_cast<int>(i);
  return -1;
}

void TDocBar::SetActiveIndex(int index, bool scrollIntoView) {
  ActiveIndex = index;
  Arrange(scrollIntoView);
}

void TDocBar::ScrollClick(int direction) {
  FirstVisible = ScrollDocBar(Geometry(), Layout, direction);
  // false keeps the active button from being pulled back into view, which would undo the scroll.
  Arrange(false);
}

void TDocBar::ReleaseHotButton() {
  if (HotButton == nullptr) return;
  // The cross lies on top of the button, so moving onto it counts as leaving the button; both must
  // be clear of the pointer.
  if (!HotButton->underMouse() && !CloseButton->underMouse()) {
    HotButton = nullptr;
    CloseButton->hide();
  }
}

void TDocBar::UpdateDocBar() {
  const TOptions* o = Options();
  TDocDispatcher* d = GetDocDispatcher();
  TDoc* active = d != nullptr ? d->GetActiveDoc() : nullptr;
  // Returning here leaves DocBarRebuild set, so a rebuild asked for while the bar is hidden is
  // done when it next shows. In full screen bit 0x20 of FS_GUI keeps the bar.
  if (o == nullptr || !o->View.DocBar || (main_.FullScreen && (o->View.FS_GUI & 0x20) == 0) || active == nullptr) {
    hide();
    return;
  }
  if (main_.DocBarRebuild) {
    while (!Buttons.empty()) RemoveDocButton(static_cast<int>(Buttons.size()) - 1);
    for (std::int32_t i = 0; i < d->DocCount(); ++i) {
      TDoc* doc = d->Doc(i);
      AddDocButton(ExtractFileName(doc->FileName), doc->FileName, doc, doc->FileName);
    }
    main_.DocBarRebuild = false;
  }
  const std::uint8_t align = o->View.DocBarAlign;
  if (align != align_) {
    const Qt::DockWidgetArea area = align == dbaTop    ? Qt::TopDockWidgetArea
                                    : align == dbaLeft  ? Qt::LeftDockWidgetArea
                                    : align == dbaRight ? Qt::RightDockWidgetArea
                                                        : Qt::BottomDockWidgetArea;
    main_.addDockWidget(area, this);
    if (!Horizontal(align)) {
      // Docked at a side the inner edge sizes the bar from 60 pixels to a third of the screen.
      inner_->setMinimumHeight(0);
      // Lifts the fixed height Arrange gave the bar while it lay in rows.
      inner_->setMaximumHeight(QWIDGETSIZE_MAX);
      const QScreen* screen = main_.screen();
      inner_->setMinimumWidth(60);
      inner_->setMaximumWidth(std::max(60, (screen != nullptr ? screen->geometry().width() : 1920) / 3));
      main_.resizeDocks({this}, {o->View.DocBarWidth}, Qt::Horizontal);
    } else {
      inner_->setMinimumWidth(185);
      inner_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Set last: the resize handler stores the width only when align_ matches the option, so sizes
    // passed through while docking do not overwrite DocBarWidth before resizeDocks has used it.
    align_ = align;
  }
  show();
  SetActiveIndex(IndexOfDoc(active), main_.DocBarScrollToActive);
  main_.DocBarScrollToActive = false;
}

namespace {

// The cursor of a release that closes the document: a cross.
QCursor RemoveCursor() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QPen(Qt::red, 3));
  p.drawLine(3, 3, 12, 12);
  p.drawLine(12, 3, 3, 12);
  return QCursor(pixmap, 8, 8);
}

}  // namespace

int TDocBar::DragFeedback(TDocBarButton& button, QPoint p) {
  const int own = IndexOfDoc(button.Doc);
  int result = 0;
  dropMark_->hide();
  if (!inner_->rect().contains(p)) {
    // 0 refuses, 1 moves and 2 closes. A band of 10 pixels around the bar refuses, so a drag that
    // slips just over the edge does not close the document.
    result = inner_->rect().adjusted(-10, -10, 10, 10).contains(p) ? 0 : 2;
  } else {
    const int index = DocBarDropIndex(Geometry(), Layout, p);
    if (index >= 0 && index != own && index != own + 1) {
      result = 1;
      const bool horizontal = Horizontal(Geometry().Align);
      const int count = static_cast<int>(Buttons.size());
      // An index behind the last shown button has no rectangle of its own, so the mark goes to the
      // far side of the button before it.
      const bool past = index >= count || Layout.Buttons[static_cast<std::size_t>(index)].isEmpty();
      const QRect at = Layout.Buttons[static_cast<std::size_t>(past ? index - 1 : index)];
      if (horizontal)
        dropMark_->setGeometry((past ? at.right() + 1 : at.left()) - 1, at.top(), 2, at.height());
      else
        dropMark_->setGeometry(at.left(), (past ? at.bottom() + 1 : at.top()) - 1, at.width(), 2);
      dropMark_->show();
      dropMark_->raise();
    }
  }
  // Made at the first drag, since a pixmap needs the running application.
  static const QCursor remove = RemoveCursor();
  button.setCursor(result == 0 ? QCursor(Qt::ForbiddenCursor) : result == 1 ? QCursor(Qt::DragMoveCursor) : remove);
  return result;
}

void TDocBar::DropButton(TDocBarButton& button, QPoint p) {
  dropMark_->hide();
  button.unsetCursor();
  const int own = IndexOfDoc(button.Doc);
  if (!inner_->rect().adjusted(-10, -10, 10, 10).contains(p)) {
    ActivateDoc(main_, button.Doc);
    UiServices().ExecuteCommand(140);
    return;
  }
  int index = DocBarDropIndex(Geometry(), Layout, p);
  if (index < 0 || index == own || index == own + 1) return;
  // Taking the button out shifts the later ones: button 1 dropped at 4 goes in at 3. Buttons and
  // the dispatcher get the same move so that their orders agree.
  if (index > own) --index;
  Buttons.erase(Buttons.begin() + own);
  Buttons.insert(Buttons.begin() + index, &button);
  if (TDocDispatcher* d = GetDocDispatcher()) d->MoveDoc(own, index);
  if (TDocDispatcher* d = GetDocDispatcher()) ActiveIndex = IndexOfDoc(d->GetActiveDoc());
  Arrange(false);
  main_.RebuildWindowMenu();
  main_.UpdateUI();
}

bool TDocBar::eventFilter(QObject* watched, QEvent* e) {
  if (watched == inner_) {
    switch (e->type()) {
      case QEvent::Resize:
        Arrange(false);
        // The width a side-docked bar was dragged to is kept.
        if (TOptions* o = Options(); o != nullptr && !Horizontal(o->View.DocBarAlign) && align_ == o->View.DocBarAlign &&
                                     !isHidden())
          o->View.DocBarWidth = inner_->width();
        break;
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && OnRowEdge(m->position().toPoint())) {
          ResizingRows = true;
          // The grab keeps the moves coming when the pointer leaves the bar during the pull.
          inner_->grabMouse(Qt::SizeVerCursor);
          return true;
        }
        if (m->button() == Qt::RightButton && ResizingRows) {
          ResizingRows = false;
          inner_->releaseMouse();
          return true;
        }
        break;
      }
      case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        TOptions* o = Options();
        if (ResizingRows && o != nullptr) {
          // Measured from the docked side. At the bottom y turns negative above the bar: a height
          // of 50 and y = -20 give 70, and 64 / 22 = 2.9 means 3 rows.
          const int distance = o->View.DocBarAlign == dbaTop ? p.y() : inner_->height() - p.y();
          const int rows = RowsForDistance(distance, ScaleToScreenDpi(22));
          if (rows != o->View.DocBarRows) {
            o->View.DocBarRows = rows;
            Arrange(false);
          }
          return true;
        }
        inner_->setCursor(OnRowEdge(p) ? Qt::SizeVerCursor : Qt::ArrowCursor);
        break;
      }
      case QEvent::MouseButtonRelease:
        if (ResizingRows) {
          ResizingRows = false;
          inner_->releaseMouse();
          return true;
        }
        break;
      case QEvent::MouseButtonDblClick:
        if (OnRowEdge(static_cast<QMouseEvent*>(e)->position().toPoint())) {
          CommandManager().MenuItemClick(6100, false);
          return true;
        }
        break;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(e);
        const TOptions* o = Options();
        if (o == nullptr || !o->Edit.DragDrop) {
          d->ignore();
          return true;
        }
        DragOverAt(d->position().toPoint());
        // The enter is accepted even between buttons, because Qt sends no moves after a refused
        // one.
        if (e->type() == QEvent::DragEnter || HoveredDoc != nullptr) d->acceptProposedAction();
        else d->ignore();
        return true;
      }
      case QEvent::DragLeave:
        hoverTimer_->stop();
        main_.DocBarTimerRunning = false;
        HoveredDoc = nullptr;
        break;
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        DropData(d->mimeData() != nullptr && d->mimeData()->hasUrls());
        // With IgnoreAction the source of a move is told that nothing was moved, so it has no
        // cause to remove its data.
        d->setDropAction(Qt::IgnoreAction);
        d->accept();
        return true;
      }
      default: break;
    }
  }
  auto* b = qobject_cast<TDocBarButton*>(watched);
  if (b == nullptr) return QDockWidget::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::LeftButton) {
        b->PressPoint = m->position().toPoint();
        b->Dragging = false;
      } else if (m->button() == Qt::RightButton && b->Dragging) {
        // A right press cancels the drag.
        b->Dragging = false;
        b->setDown(false);
        b->unsetCursor();
        dropMark_->hide();
        return true;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if ((m->buttons() & Qt::LeftButton) != 0) {
        const QPoint d = m->position().toPoint() - b->PressPoint;
        if (!b->Dragging && (std::abs(d.x()) > 4 || std::abs(d.y()) > 4)) b->Dragging = true;
        if (b->Dragging) DragFeedback(*b, b->mapTo(inner_, m->position().toPoint()));
        HotButton = nullptr;
        CloseButton->hide();
      } else if (HotButton != b) {
        HotButton = b;
        CloseButton->move(b->geometry().right() - CloseButton->width() - 2, b->geometry().top() + 2);
        CloseButton->show();
        CloseButton->raise();
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::LeftButton && b->Dragging) {
        // The release is not passed on, so that no click follows; the button is therefore raised
        // by hand.
        b->setDown(false);
        DropButton(*b, b->mapTo(inner_, m->position().toPoint()));
        b->Dragging = false;
        return true;
      }
      break;
    }
    default: break;
  }
  return QDockWidget::eventFilter(watched, e);
}

std::unique_ptr<IDocBar> MakeDocBar() {
  TMainForm* main = GetMainForm();
  // With no main window there is nothing to dock to, and a plain IDocBar is returned in its place.
  if (main == nullptr) return std::make_unique<IDocBar>();
  return std::make_unique<TDocBar>(*main);
}
