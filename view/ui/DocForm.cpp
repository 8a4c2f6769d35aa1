/*
 * Runs the window of one document: it lays out rulers, scroll bars and button panels around a
 * painting surface and turns keys, input-method text and scrolling into operations on the
 * document. A key passes through popups, list keys, hot keys and caret movement before its
 * characters are typed. State holds the bits for tracking, caret and scroll bars that the handlers
 * share. Commands and operations can close the document, so handlers ask CanHandleInput again
 * after running them. Page geometry must be arranged before caret or scroll positions are computed
 * from it.
 */
#include "view/ui/DocForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QListWidget>
#include <QMimeDatabase>
#include <QScreen>
#include <QHelpEvent>
#include <QStyleHints>

#include <algorithm>

#include "docmanager/DocDisp.h"
#include "document/Caret.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/LanguageServices.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "document/ShellServices.h"
#include "document/Statistics.h"
#include "foundation/CharClasses.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/UiServices.h"
#include "foundation/ui/NumericEdits.h"
#include "platform/CodePage.h"
#include "platform/Sound.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtCursors.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/WindowSurface.h"
#include "resources/CommandIds.h"
#include "view/HotKeyService.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/PaintPage.h"
#include "view/Pagination.h"
#include "view/PaintDocument.h"
#include "view/ui/DocPopups.h"
#include "view/ui/Ruler.h"

using namespace platform;

// document/FormatSubOperations.h (its list constants clash with the numeric edits' ones).
void InvalidateAllParagraphs(TDoc& doc);

// One switch for the windows together. It gates the keystroke sounds, the line-end bell and the
// lock-key sounds; the AutoCorrect, misspelling and completion sounds are played here without
// asking it.
bool TDocForm::TypingSoundsOn = false;

namespace {

// PageMove takes a point up to this many pixels above or below a page as being on it, so that a
// point in the space between two pages still finds a line.
constexpr int kPageGap = 10;
constexpr int kScrollBarSize = 16;
constexpr int kCursorDragMove = 8;
constexpr int kCursorDragCopy = 12;
// FormCloseQuery compares this with the UndoName of a lone history entry, so it has to stay equal
// to the name recorded for opening a header or footer.
constexpr std::uint8_t kUndoNameHeaderFooter = 53;

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
std::int32_t Clamp32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// Trusts the line index stored in the position. After a new layout that index may belong to the
// old lines, which is why callers run LocatePosition before relying on the result, and test it for
// nullptr and for a missing Page.
view::TLine* LineAt(TDoc& doc, const TDocPosition& p) {
  TPar* par = doc.Par(p.Par);
  return par != nullptr ? view::LayoutLine(par->Line(p.Line)) : nullptr;
}

// The length counts the paragraph's mark. For "abc" it is 4: offset 3 is the last caret place
// before the mark, and offset 4 lies past it and is used when a selection takes in the mark. An
// unknown paragraph has length 0.
std::int32_t ParLength(TDoc& doc, std::int32_t par) {
  TPar* p = doc.Par(par);
  return p != nullptr ? p->CharCount() : 0;
}

// True for the space, digits and punctuation but not for the basic letters: '7' (55) and '[' (91)
// pass, 'A' (65) does not. TypeText holds dsKeepTypingLanguage while it inserts such a character.
bool IsTypingFlagChar(char32_t c) {
  return (c >= 32 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 127) || c == 132 || (c >= 145 && c <= 148) ||
         c == 171 || c == 187;
}

// The code page of the typing format's font; Windows-1252 when the font table does not say.
int TypingCodePage(const TDoc& doc) {
  int cp = 0;
  if (TFontManager* fm = FontManager()) {
    const int index = doc.TypingFormat.Font;
    if (index >= 0 && index < static_cast<int>(fm->FontTable.size())) cp = CodePageOfCharset(fm->Font(index).Charset);
  }
  // Multi-byte pages are turned down as well, so a character that the page holds becomes one byte;
  // CheckTypedWord asks for exactly one byte when it looks up a delimiter.
  if (cp == 0 || !IsCodePageSupported(cp) || IsMultiByteCodePage(cp)) cp = 1252;
  return cp;
}

// Inserting a character by code through the typing operation: the character in UTF-16.
class TFormCharacterInsertion : public view::ICharacterInsertion {
 public:
  // Keeps a reference to the document, so an instance must not outlive it; the callers below
  // create one on the stack for a single insertion.
  TFormCharacterInsertion(TDoc& doc, std::function<void(const std::u16string&)> type) : doc_(doc), type_(std::move(type)) {}
  void RefreshTypingFormat() override { doc_.UpdateTypingFormat(doc_.Caret, true); }
  AnsiString TypingFontName() override {
    TFontManager* fm = FontManager();
    return fm != nullptr ? fm->FaceName(doc_.TypingFormat.Font) : AnsiString();
  }
  bool FindFontForCharacter(char32_t c, AnsiString& fontName) override {
    // The font search takes a 16-bit character, so a code above 0xFFFF cannot be passed to it. The
    // typing font is reported as found instead.
    if (c > 0xFFFF) {
      fontName = TypingFontName();
      return true;
    }
    doc_.FindFontForCharacter(static_cast<WideChar>(c), doc_.TypingFormat, fontName);
    return !fontName.empty();
  }
  // The font name and code mode are ignored: the text goes through TypeText like a typed character
  // and takes the typing format.
  void InsertSymbol(const std::u16string& text, const AnsiString&, view::TCodeMode) override { type_(text); }
  void ShowInformation(const AnsiString& text) override { ::ShowInformation(text); }

 private:
  TDoc& doc_;
  std::function<void(const std::u16string&)> type_;
};

}  // namespace

TDocForm::TDocForm(TDoc& doc, QWidget* parent) : TCommandForm(parent), Doc(&doc) {
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(100, 100);
  surface_ = new TWindowSurface(this);
  surface_->setFocusProxy(this);
  // Moves without a button set the pointer shape; the surface passes its mouse events on.
  setMouseTracking(true);
  surface_->setMouseTracking(true);
  // Every document window is a drop target (DocFormDrag.cpp).
  setAcceptDrops(true);
  surface_->SetPaintHandler([this](TCanvas& canvas, const TRect& invalid) { Paint(canvas, invalid); });
  ruler_ = new TRuler(*this, false, this);
  verRuler_ = new TRuler(*this, true, this);
  viewPanel_ = new QWidget(this);
  previewPanel_ = new QWidget(this);
  navPanel_ = new QWidget(this);
  draftBtn_ = MakePanelButton(viewPanel_, cmDraftView, true);
  printLayoutBtn_ = MakePanelButton(viewPanel_, cmPrintLayoutView, true);
  previewPrintBtn_ = MakePanelButton(previewPanel_, cmPrintDocument, false);
  previewPanel_->hide();
  navPrevBtn_ = MakePanelButton(navPanel_, cmBrowsePrevious, false);
  navObjBtn_ = MakePanelButton(navPanel_, cmSelectBrowseObject, false);
  navNextBtn_ = MakePanelButton(navPanel_, cmBrowseNext, false);
  hor_ = new TScrollBar95(Qt::Horizontal, this);
  ver_ = new TScrollBar95(Qt::Vertical, this);
  for (TScrollBar95* bar : {hor_, ver_}) {
    bar->setSingleStep(16);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->installEventFilter(this);  // a bar that gets the focus hands it back at once
  }
  // UpdateScrollBars changes range and value itself and so raises this signal too; ScrollBarChange
  // tells those changes apart by dwsSettingScrollBars.
  connect(hor_, &QScrollBar::valueChanged, this, [this](int v) { ScrollBarChange(false, v); });
  connect(ver_, &QScrollBar::valueChanged, this, [this](int v) { ScrollBarChange(true, v); });
  ver_->OnTrackBarDragEvent = [this](int position) { VerScrlBar95TrackBarDrag(position); };
  ver_->OnCancelMode = [this] { EndPageHint(); };
  connect(ver_, &QScrollBar::sliderReleased, this, [this] { EndPageHint(); });
  caret_ = std::make_unique<TQtCaret>(static_cast<platform::ICaretSurface&>(*this), this);
  // The flash time covers a whole cycle, shown and hidden, so the caret toggles after half of it:
  // 1000 ms gives 500 ms.
  if (QStyleHints* hints = QGuiApplication::styleHints()) caret_->SetBlinkInterval(hints->cursorFlashTime() / 2);
  autoScroll_.setTimerType(Qt::PreciseTimer);
  autoScroll_.setInterval(1);
  connect(&autoScroll_, &QTimer::timeout, this, [this] { AutoScrollTick(); });
  Clock = [] { return TickCount(); };
  // A single shot that starts itself again every 100 ms while painting is held, then repaints the
  // view once. Paint starts it when it has to turn a request down.
  heldPaint_.setSingleShot(true);
  heldPaint_.setInterval(100);
  connect(&heldPaint_, &QTimer::timeout, this, [this] {
    if (!CanHandleInput()) return;
    if (PaintingHeld())
      heldPaint_.start();
    else
      Redraw();
  });
  // The children all exist by now. ArrangeControls uses them without null checks, and SetViewArea
  // then gives the surface what they leave free.
  resize(400, 300);
  ArrangeControls();
  SetViewArea();
}

TDocForm::~TDocForm() {
  // Set before anything else, so that CanHandleInput is false for whatever the teardown triggers
  // and those handlers return without touching the document.
  destroying_ = true;
  EndTracking();
  autoScroll_.stop();
  // The popups were built with a reference to this form, so they go while it is still whole.
  wordList_.reset();
  clipList_.reset();
}

// The document must still name this form as its window. Once this turns false after a command or
// operation, Doc may no longer be used, so callers return at once.
bool TDocForm::CanHandleInput() const { return !destroying_ && Doc != nullptr && Doc->Window == this; }

// ---------------------------------------------------------------------------------------------
// Layout and view area

TRect TDocForm::ComputeViewRect(const TRect& client) const {
  TRect r = client;
  // An embedded preview has no controls around it and uses the whole client area.
  if (State & dwsEmbeddedPreview) return r;
  // isHidden is asked rather than isVisible, because isVisible is false for every child until the
  // window itself is shown. A 400 x 300 client with both bars and no rulers leaves 384 x 284.
  if (!ver_->isHidden()) r.right -= kScrollBarSize;
  if (!hor_->isHidden()) r.bottom -= kScrollBarSize;
  if (!ruler_->isHidden()) r.top += ruler_->height();
  if (!verRuler_->isHidden()) r.left += verRuler_->width();
  // A window smaller than its controls gives an empty view, not a negative width or height.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void TDocForm::ArrangeControls() {
  // Decides first what is visible, then places it. The horizontal bar is decided after the
  // vertical bar and the rulers because its test measures the width they leave. Callers run
  // SetViewArea afterwards, since that reads the visibility and ruler sizes set here.
  const int w = width();
  const int h = height();
  const TOptions* o = Options();
  const bool embedded = (State & dwsEmbeddedPreview) != 0;
  const bool full = DocFormHost().FullScreenActive();
  const bool draft = Doc != nullptr && Doc->ViewMode == vmDraft;
  // 1 is the horizontal bar alone, 2 the vertical one alone, 3 both; 3 also stands in when there
  // are no options.
  const std::uint8_t bars = o != nullptr ? o->View.ScrollBars : 3;
  // The rulers as the view options say; the vertical one never in draft view.
  ruler_->setVisible(!embedded && !full && o != nullptr && o->View.Ruler);
  verRuler_->setVisible(!embedded && !full && o != nullptr && o->View.VerRuler && !draft);
  // The vertical bar and the two button panels with it; in preview the print button stands in
  // place of the view buttons.
  const bool vertical = !embedded && !full && (bars == 2 || bars == 3);
  const bool preview = Doc != nullptr && Doc->PreviewMode != 0;
  ver_->setVisible(vertical);
  viewPanel_->setVisible(vertical && !preview);
  previewPanel_->setVisible(vertical && preview);
  navPanel_->setVisible(vertical);
  // The horizontal bar: not when lines wrap to the window, nor in the zooms that fit the page
  // or the text to the window (page width in draft view excepted); otherwise when the view is
  // narrower than the widest page plus 20 pixels.
  bool horizontal = !embedded && !full && (bars == 1 || bars == 3) && Doc != nullptr;
  if (horizontal && draft && o != nullptr && o->View.Draft_WrapToWnd) horizontal = false;
  // A range test on the enumeration: it depends on the zoom modes that follow the window lying
  // between zmPageWidth and zmTwoPages.
  if (horizontal && Doc->ZoomMode >= zmPageWidth && Doc->ZoomMode <= zmTwoPages &&
      !(draft && Doc->ZoomMode == zmPageWidth))
    horizontal = false;
  if (horizontal) {
    const int widest = Doc->TwipsToPixelsX(Doc->MaxPageExtent.WidthTwips);
    // Only the width counts, so the bar's own earlier visibility, which affects the height, cannot
    // sway the result. With a widest page of 794 pixels the bar shows in a view narrower than 814.
    horizontal = ComputeViewRect(TRect{0, 0, w, h}).Width() < widest + 20;
  }
  hor_->setVisible(horizontal);
  const int sq = kScrollBarSize;
  const int hb = horizontal ? sq : 0;
  const int vb = vertical ? sq : 0;
  hor_->setGeometry(0, h - sq, std::max(0, w - vb), sq);
  // The view buttons at the top right, the browse buttons at the bottom right (down to the
  // corner when the horizontal bar shows), the vertical bar between them.
  viewPanel_->setGeometry(w - sq, 0, sq, 2 * sq);
  draftBtn_->setGeometry(0, 0, sq, sq);
  printLayoutBtn_->setGeometry(0, sq, sq, sq);
  previewPanel_->setGeometry(w - sq, 0, sq, sq);
  previewPrintBtn_->setGeometry(0, 0, sq, sq);
  draftBtn_->setChecked(draft);
  printLayoutBtn_->setChecked(!draft);
  // The three buttons take 48 pixels from the top of the panel. With the horizontal bar showing,
  // the panel grows by 16 to fill the corner beside that bar.
  const int navHeight = 3 * sq + hb;
  navPanel_->setGeometry(w - sq, h - navHeight, sq, navHeight);
  navPrevBtn_->setGeometry(0, 0, sq, sq);
  navObjBtn_->setGeometry(0, sq, sq, sq);
  navNextBtn_->setGeometry(0, 2 * sq, sq, sq);
  const int barTop = !viewPanel_->isHidden() ? 2 * sq : !previewPanel_->isHidden() ? sq : 0;
  const int barBottom = navPanel_->isHidden() ? h - hb : h - navHeight;
  // With a window 300 high, view buttons and a horizontal bar, the vertical bar runs from 32 to
  // 300 - 64 = 236 and is 204 high. In a very low window the height stops at 0.
  ver_->setGeometry(w - sq, barTop, sq, std::max(0, barBottom - barTop));
  UpdateScrollPageSizes();
  // The rulers: the horizontal one along the top less the vertical bar, the vertical one down
  // the left edge below it to the horizontal bar.
  const int thickness = TRuler::kThickness * (Doc != nullptr ? Doc->ScreenDpi : 96) / 96;
  const int top = ruler_->isHidden() ? 0 : thickness;
  ruler_->setGeometry(0, 0, std::max(0, w - vb), thickness);
  verRuler_->setGeometry(0, top, thickness, std::max(0, h - top - hb));
}

QToolButton* TDocForm::MakePanelButton(QWidget* panel, int command, bool checkable) {
  auto* button = new QToolButton(panel);
  button->setAutoRaise(true);
  button->setCheckable(checkable);
  button->setFocusPolicy(Qt::NoFocus);
  // The command id stays on the button so that UpdateButtonHints can ask for its hint again later.
  button->setProperty("command", command);
  // The command's toolbar picture: its 10 x 10 middle.
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    TQtCanvas canvas(&image);
    UiServices().DrawToolbarImage(canvas, UiServices().ToolbarImageIndex(command), 0, 0, false);
  }
  QPixmap glyph = QPixmap::fromImage(image.copy(3, 3, 10, 10));
  // The image began white, so a middle that is all grey with white at (8, 8) is taken to mean that
  // nothing was drawn.
  if (image.copy(3, 3, 10, 10).allGray() && image.pixelColor(8, 8) == QColor(Qt::white)) {
    // No toolbar picture yet: a plain one of our own.
    QImage own(10, 10, QImage::Format_ARGB32);
    own.fill(Qt::transparent);
    QPainter p(&own);
    p.setPen(Qt::black);
    switch (command) {
      case cmDraftView:
        for (int y = 1; y < 10; y += 3) p.drawLine(0, y, 9, y);
        break;
      case cmPrintLayoutView:
        p.drawRect(1, 0, 7, 9);
        p.drawLine(3, 3, 6, 3);
        p.drawLine(3, 5, 6, 5);
        break;
      case cmPrintDocument:
        p.drawRect(2, 0, 5, 3);
        p.drawRect(0, 3, 9, 4);
        p.drawRect(2, 6, 5, 3);
        break;
      case cmBrowsePrevious:
        p.drawLine(1, 6, 4, 3);
        p.drawLine(4, 3, 7, 6);
        break;
      case cmBrowseNext:
        p.drawLine(1, 3, 4, 6);
        p.drawLine(4, 6, 7, 3);
        break;
      default:
        p.drawEllipse(2, 2, 5, 5);
        break;
    }
    p.end();
    glyph = QPixmap::fromImage(own);
  }
  button->setIcon(QIcon(glyph));
  button->setIconSize(QSize(10, 10));
  button->setToolTip(QString::fromStdString(UiServices().CommandHint(command)));
  connect(button, &QToolButton::clicked, this, [this, command] {
    if (!CanHandleInput()) return;
    RunCommand(command);
    // The button of the current view stays down, whatever the click did to it.
    if (!CanHandleInput()) return;
    draftBtn_->setChecked(Doc->ViewMode == vmDraft);
    printLayoutBtn_->setChecked(Doc->ViewMode != vmDraft);
  });
  return button;
}

void TDocForm::UpdateButtonHints() {
  for (QToolButton* b : {draftBtn_, printLayoutBtn_, previewPrintBtn_, navPrevBtn_, navNextBtn_})
    b->setToolTip(QString::fromStdString(UiServices().CommandHint(b->property("command").toInt())));
}

void TDocForm::SetViewArea() {
  // ViewRect is in the form's coordinates while the surface starts at its own (0, 0). That is why
  // the conversions below take ViewRect into account and rectangles passed to the surface do not.
  ViewRect = ComputeViewRect(TRect{0, 0, width(), height()});
  ViewWidth = ViewRect.Width();
  ViewHeight = ViewRect.Height();
  surface_->setGeometry(ViewRect.left, ViewRect.top, ViewWidth, ViewHeight);
  UpdateScrollPageSizes();
}

void TDocForm::UpdateScrollPageSizes() {
  // At least 1, so that an empty view still gives the bars a usable page size.
  hor_->SetPageSize(std::max(1, ViewWidth));
  ver_->SetPageSize(std::max(1, ViewHeight));
}

void TDocForm::RefreshLayout() {
  ArrangeControls();
  SetViewArea();
  if (CanHandleInput()) {
    // SetZoom with the present zoom lets a zoom that follows the window adapt to the new area. The
    // display is off meanwhile, so Redraw and ScrollContents do nothing if they are reached from
    // there.
    TFlagScope off(*Doc, dsDisplayEnabled, false);
    Doc->SetZoom(Doc->Zoom);
  }
  RecreateCaret();
}

void TDocForm::UpdateIcon() {
  if (Doc == nullptr) return;
  // The Zivire Reza document counts as a rich-text file.
  const QString name = Doc->Flag(dsClippyBank) ? QStringLiteral("x.rtf") : QString::fromStdString(Doc->FileName);
  // Matched by extension alone, so the file need not exist or be readable. A type without an icon
  // in the theme falls back to its generic one.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  QWidget* frame = parentWidget() != nullptr ? parentWidget() : this;
  frame->setWindowIcon(icon);
  setWindowIcon(icon);
}

TPoint TDocForm::ViewToDoc(TPoint p) const {
  // With a scroll origin of 500 and a view that starts 20 pixels into the form, form x 120 is
  // document x 600. DocToView is the exact inverse.
  return TPoint{Doc->ScrollOrigin.X + p.x - ViewRect.left, Doc->ScrollOrigin.Y + p.y - ViewRect.top};
}

TPoint TDocForm::DocToView(TPoint p) const {
  return TPoint{p.x + ViewRect.left - Doc->ScrollOrigin.X, p.y + ViewRect.top - Doc->ScrollOrigin.Y};
}

bool TDocForm::RectMeetsView(const TRect& r) const {
  // The comparisons are strict: a rectangle that merely touches an edge of the view does not count
  // as visible.
  return r.right > ViewRect.left && r.left < ViewRect.right && r.bottom > ViewRect.top && r.top < ViewRect.bottom;
}

void TDocForm::ArrangePages() {
  if (Doc == nullptr) return;
  Arrangement.Arrange(*Doc, ViewWidth, ViewHeight);
}

void TDocForm::UpdateScrollBars() {
  if (Doc == nullptr) return;
  // setRange and setValue emit valueChanged; without this bit ScrollBarChange would treat the
  // update as the user's scrolling and scroll the document again.
  State |= dwsSettingScrollBars;
  // The range comes before the value, because a scroll bar cuts a value to its current range. A
  // document 5000 high in a view of 800 gets 0 to 4200; one that fits gets 0 to 0.
  ver_->setRange(0, std::max(0, Doc->DocExtent.bottom - ViewHeight));
  hor_->setRange(0, std::max(0, Doc->DocExtent.right - ViewWidth));
  ver_->setValue(Doc->ScrollOrigin.Y);
  hor_->setValue(Doc->ScrollOrigin.X);
  UpdateScrollPageSizes();
  State &= ~dwsSettingScrollBars;
}

void TDocForm::Redraw() {
  if (Doc == nullptr || !Doc->Flag(dsDisplayEnabled)) return;
  // Marks the whole view and paints it at once if UpdateWindow allows; during an operation or a
  // painting hold the area stays invalid until later.
  surface_->InvalidateRect(TRect{0, 0, ViewWidth, ViewHeight});
  UpdateWindow();
}

void TDocForm::ScrollContents(int dx, int dy) {
  if (Doc == nullptr || !Doc->Flag(dsDisplayEnabled)) return;
  // The caret comes off before the pixels move, since otherwise its picture would be carried along
  // and left behind. The distances are negated because scrolling down the document moves the
  // picture up.
  caret_->BeginSurfacePaint();
  surface_->ScrollWindowEx(-dx, -dy, nullptr, nullptr, nullptr);
  caret_->EndSurfacePaint();
  UpdateWindow();
}

void TDocForm::UpdateWindow() {
  // An open operation may have left the text half changed, so nothing is painted while the nesting
  // is not empty. The invalid area is kept for the next call.
  if (!CanHandleInput() || !Doc->Flag(dsDisplayEnabled) || PaintingHeld() || !Doc->OperationNesting.empty()) return;
  surface_->UpdateWindow();
}

void TDocForm::InvalidateLine(const view::TLine& line) {
  // A line that is on no page has no place on the screen, so there is nothing to invalidate.
  if (Doc == nullptr || line.Page == nullptr) return;
  const TDoc& doc = *Doc;
  const TRect& page = line.Page->Rect;
  const std::int32_t top = page.top - doc.ScrollOrigin.Y + doc.ScaleByZoomY(line.Top);
  // Takes 15 percent more than the line's height, plus one pixel after zooming, to cover what
  // reaches below the line: a height of 160 counts as 184. The width is that of the whole page.
  const std::int32_t height = doc.ScaleByZoomY(line.Height + line.Height * 15 / 100) + 1;
  surface_->InvalidateRect(TRect{page.left - doc.ScrollOrigin.X, top, page.right - doc.ScrollOrigin.X, top + height});
}

void TDocForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  ArrangeControls();
  SetViewArea();
  if (!CanHandleInput()) return;
  TDoc& doc = *Doc;
  const TOptions* o = Options();
  if (doc.ViewMode == vmDraft && o != nullptr && o->View.Draft_WrapToWnd) {
    // Lines wrap to the window: a new width lays every paragraph out again.
    if (ViewWidth != wrapWidth_) {
      // A change of height alone leaves this width equal and keeps the lines as they are, which
      // saves a full layout.
      wrapWidth_ = ViewWidth;
      TFlagScope quiet(doc, dsQuietScroll, true);
      InvalidateAllParagraphs(doc);
      view::ResetPages(doc);
      // The layout was just discarded, so the line in this copy is found anew before the caret is
      // placed. Caret scrolling is off, because the scroll position is settled at the end of this
      // handler.
      TDocPosition caret = doc.Caret;
      view::LocatePosition(doc, caret, false);
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      doc.PlaceCaret(caret, 0);
    }
    ArrangePages();
    UpdateCaretPosition();
  } else {
    // No real width equals -1, so the next resize in wrapped draft view lays the text out again
    // even at a width used before.
    wrapWidth_ = -1;
    ArrangePages();
    UpdateCaretPosition();
    // A zoom that follows the window is computed anew; the view area stays as it is.
    TFlagScope keepArea(doc, dsKeepClientArea, true);
    TFlagScope noRedraw(doc, dsNoZoomRedraw, true);
    doc.SetZoom(doc.Zoom);
  }
  // A larger view or shorter document can leave the old origin beyond the end, so it is clamped
  // before the scroll bars are given it.
  TPoint p{doc.ScrollOrigin.X, doc.ScrollOrigin.Y};
  doc.ClampScrollPosition(p);
  doc.ScrollOrigin.X = p.x;
  doc.ScrollOrigin.Y = p.y;
  UpdateScrollBars();
  Redraw();
  ShellServices().RequestUIUpdate();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TDocForm::Paint(TCanvas& canvas, const TRect& invalid) {
  if (!CanHandleInput()) return;
  TDoc& doc = *Doc;
  if (PaintingHeld()) {
    // While pages are being printed, or while an operation holds painting, the window keeps
    // the picture it has; the part stays invalid and is painted once that is over (at the
    // operation's end, or by the check after a print job).
    if (doc.Flag(dsPaintingHeld)) doc.SetFlag(dsRepaintRequested, true);
    surface_->KeepInvalid(invalid);
    heldPaint_.start();
    return;
  }
  // Painting builds the pages it must show and arranges them; the caret comes off meanwhile.
  caret_->BeginSurfacePaint();
  view::PaintDocument(*Doc, Arrangement, canvas, TRect{0, 0, ViewWidth, ViewHeight}, invalid);
  caret_->EndSurfacePaint();
  // Painting may have built pages and made the document longer, so the bars' ranges are taken
  // again only now.
  UpdateScrollBars();
  RefreshRulers();
}

bool TDocForm::PaintingHeld() const {
  return view::PaginationShellSlot.Get().PrintingInProgress() || (Doc != nullptr && Doc->Flag(dsPaintingHeld));
}

void TDocForm::RefreshRulers() {
  if (!CanHandleInput()) return;
  if (!ruler_->isHidden()) ruler_->UpdateFromDocument();
  if (!verRuler_->isHidden()) verRuler_->UpdateFromDocument();
}

TCanvas* TDocForm::CaretCanvas() { return &surface_->Canvas(); }
void TDocForm::InvalidateCaretRect(const TRect& rect) { surface_->UpdateRect(rect); }

// ---------------------------------------------------------------------------------------------
// Scroll bars and the page-number hint

void TDocForm::ScrollBarChange(bool vertical, int position) {
  if ((State & dwsSettingScrollBars) || !CanHandleInput()) return;
  TDoc& doc = *Doc;
  doc.SetFlag(dsScrollCaretArea, false);
  // In the last tenth of the range, more pages are built before the scroll so that the bar does
  // not end at a provisional bottom: with a maximum of 1000 that begins above 900. The product is
  // 64-bit because nine times a large maximum would overflow an int.
  if (vertical && static_cast<std::int64_t>(ver_->maximum()) * 9 / 10 < position && !view::IsPaginationComplete(doc)) {
    const std::int32_t count = view::PageCount(doc);
    view::Paginate(doc, count, count + count / 4, count);
    // The new pages need their places before ScrollTo uses the document's extent.
    ArrangePages();
  }
  doc.ScrollTo(vertical ? TPoint{doc.ScrollOrigin.X, position} : TPoint{position, doc.ScrollOrigin.Y});
  HideWordCompletion();
}

QString TDocForm::PageHintText() const {
  if (pageHint_ == nullptr || pageHint_->isHidden()) return QString();
  QString text = pageHint_->text();
  // The label needs line feeds, while the hint text is composed with carriage returns between its
  // lines; this turns it back.
  return text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
}

void TDocForm::VerScrlBar95TrackBarDrag(int position) {
  if (!CanHandleInput() || view::Pages(*Doc).size() < 2) return;
  if (!(State & dwsPageHint)) {
    State |= dwsPageHint;
    // Matches no page, so the first move of a drag composes its text in full.
    PageHintIndex = NotSet;
    if (pageHint_ == nullptr) {
      pageHint_ = new QLabel(this);
      QFont f = pageHint_->font();
      f.setBold(true);
      pageHint_->setFont(f);
      pageHint_->setAutoFillBackground(true);
      pageHint_->setPalette(QPalette(QColor(0, 0, 0), QColor(255, 255, 225)));
    }
  }
  // The page nearest to the view's centre at the thumb position.
  const std::int64_t centre = static_cast<std::int64_t>(position) + ViewHeight / 2;
  std::int32_t index = 0;
  std::int64_t best = INT64_MAX;
  for (std::size_t i = 0; i < view::Pages(*Doc).size(); ++i) {
    const TRect& r = view::Pages(*Doc)[i]->Rect;
    const std::int64_t d = std::llabs((static_cast<std::int64_t>(r.top) + r.bottom) / 2 - centre);
    if (d >= best) break;
    best = d;
    index = static_cast<std::int32_t>(i);
  }
  // In print layout the text depends on the page alone, so the same page needs no new text. In
  // draft view the heading depends on the exact position as well, so it is composed on each move.
  if (index == PageHintIndex && Doc->ViewMode != vmDraft) return;
  PageHintIndex = index;
  const QString text = PageHintTextFor(index, position);
  if (text.isEmpty()) {
    pageHint_->hide();
    return;
  }
  QString shown = text;
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (shown == pageHint_->text() && !pageHint_->isHidden()) return;
  pageHint_->setText(shown);
  const QFontMetrics fm = pageHint_->fontMetrics();
  // The width only grows during a drag, so the hint does not change size with every heading;
  // EndPageHint sets it back to 0.
  for (const QString& line : text.split(QLatin1Char('\r'))) PageHintWidth = std::max(PageHintWidth, fm.horizontalAdvance(line) + 6);
  // Lines are one more than the separators: a hint with two carriage returns is three font heights
  // plus 4 pixels high.
  const int h = fm.height() * static_cast<int>(text.count(QLatin1Char('\r')) + 1) + 4;
  pageHint_->setGeometry(std::max(0, ViewRect.right - PageHintWidth), ViewRect.top, PageHintWidth, h);
  pageHint_->show();
  pageHint_->raise();
}

QString TDocForm::PageHintTextFor(std::int32_t index, int position) const {
  // Builds the hint as "Page n" in print layout, followed by the heading at this place with its
  // ancestors above it. The lines are joined with carriage returns. An index without a page gives
  // an empty string, which makes the caller hide the label.
  TDoc& doc = *Doc;
  const bool draft = doc.ViewMode == vmDraft;
  const TPage* page = view::PageAt(doc, index);
  if (page == nullptr) return QString();
  // Levels 0 to 8 are headings; paragraphs the document calls inactive are left out even if they
  // have such a level.
  auto isHeading = [&](std::int32_t par) {
    const TPar* p = doc.Par(par);
    return p != nullptr && p->Format.OutlineLevel >= 0 && p->Format.OutlineLevel < 9 && !doc.IsParInactive(par);
  };
  auto level = [&](std::int32_t par) { return doc.Par(par)->Format.OutlineLevel; };
  // The heading of the page: in print layout the first heading among its lines, else the last
  // one before the page; in draft view the last heading among its lines above the view centre.
  std::int32_t heading = -1;
  std::int32_t firstPar = -1;
  const std::int64_t centre = static_cast<std::int64_t>(position) + ViewHeight / 2;
  for (const view::TLine* line : page->Lines) {
    // Lines whose paragraph has a LabelOwner are not text of their own and cannot supply a
    // heading.
    if (line == nullptr || line->Par->LabelOwner != nullptr) continue;
    const std::int32_t par = line->Par->Index();
    if (doc.StoryOf(par) != stMain) continue;
    if (firstPar < 0) firstPar = par;
    // Only a paragraph's first line counts, so a heading is credited to the page on which it
    // starts.
    if (!isHeading(par) || line->Index != 0) continue;
    if (draft) {
      if (view::LineTop(doc, *line) < centre) heading = par;
    } else if (heading < 0) {
      heading = par;
    }
  }
  if (heading < 0 && !draft)
    for (std::int32_t par = firstPar - 1; par >= 0 && heading < 0; --par)
      if (isHeading(par)) heading = par;
  std::vector<std::int32_t> chain;
  if (heading >= 0) {
    // The front of the chain is the highest heading so far and each find goes before it. For a
    // level 2 heading preceded, going back, by levels 2, 1, 1 and 0, the chain becomes 0, 1, 2.
    // Level 0 ends the search.
    chain.push_back(heading);
    // Its ancestors, each the nearest earlier heading of a smaller level.
    for (std::int32_t par = heading - 1; par >= 0 && level(chain.front()) > 0; --par)
      if (isHeading(par) && level(par) < level(chain.front())) chain.insert(chain.begin(), par);
    // In print layout the deeper headings that follow on the same page.
    if (!draft) {
      bool after = false;
      for (const view::TLine* line : page->Lines) {
        if (line == nullptr || line->Par->LabelOwner != nullptr || line->Index != 0) continue;
        const std::int32_t par = line->Par->Index();
        if (par == heading) {
          after = true;
          continue;
        }
        if (!after || !isHeading(par)) continue;
        // The first heading that is not deeper than the last one taken ends the run: after level
        // 1, the levels 2, 3, 2 add 2 and 3 and stop there.
        if (level(par) <= level(chain.back())) break;
        chain.push_back(par);
      }
    }
    if (chain.size() > 9) chain.resize(9);
  }
  QStringList lines;
  if (!draft) lines << QStringLiteral("Page %1").arg(index + 1);
  const QFontMetrics fm = pageHint_ != nullptr ? pageHint_->fontMetrics() : fontMetrics();
  const QScreen* screen = this->screen();
  // Lines are elided at two fifths of the screen's width: 409 pixels when the screen is unknown
  // and 1024 is assumed.
  const int limit = (screen != nullptr ? screen->geometry().width() : 1024) * 2 / 5;
  for (std::size_t n = 0; n < chain.size(); ++n) {
    WideString w;
    doc.GetParagraphDisplayText(chain[n], w);
    QString t = QString::fromStdU16String(std::u16string(w.begin(), w.end()));
    if (t.size() > 100) t = t.left(100) + QChar(0x2026);
    // The indent follows the place in the chain, not the outline level: a level 3 heading directly
    // under a level 0 one is moved in by 7 spaces, not 21.
    t = QString(static_cast<int>(7 * n), QLatin1Char(' ')) + t;
    lines << fm.elidedText(t, Qt::ElideRight, std::max(1, limit - 6));
  }
  return lines.join(QLatin1Char('\r'));
}

void TDocForm::EndPageHint() {
  // May run more than once for a drag, on release and on cancel: deleting a null pointer does
  // nothing, and the pointer is cleared so that the next drag makes a new label.
  delete pageHint_;
  pageHint_ = nullptr;
  State &= ~dwsPageHint;
  PageHintWidth = 0;
}

// ---------------------------------------------------------------------------------------------
// Caret

bool TDocForm::CaretMayShow() const {
  // A selection, rendering or a tracking mode that hides the caret rules it out even with the
  // focus. caretKept_ stands in for the focus when KeepCaretShown asked for that.
  return Doc != nullptr && (hasFocus() || caretKept_) && !Doc->HasSelection() && !Doc->Flag(dsRendering) &&
         (State & CaretHidingTrackingModes) == 0;
}

bool TDocForm::RequestCaretShow() {
  // Only records the wish in State; callers follow a true result with ShowSystemCaret, which
  // clears the wish again.
  const bool may = CaretMayShow();
  if (may)
    State |= dwsCaretToShow;
  else
    State &= ~dwsCaretToShow;
  return may;
}

void TDocForm::ShowSystemCaret() {
  caret_->Show();
  State &= ~dwsCaretToShow;
  State |= dwsCaretShown;
}

void TDocForm::HideSystemCaret() {
  // Hides only what ShowSystemCaret showed, so each Hide answers one Show however often this is
  // called.
  if (!(State & dwsCaretShown)) return;
  caret_->Hide();
  State &= ~dwsCaretShown;
}

void TDocForm::UpdateCaretShape() {
  if (Doc == nullptr) return;
  // The caret shows the format that typing would use at its place, unless a font command set
  // one for the caret or typing just set it.
  if (!Doc->HasSelection() && !Doc->Flag(dsCaretFormatPending) && !Doc->Flag(dsKeepSelCharFormat))
    Doc->UpdateTypingFormat(Doc->Caret, true);
  CaretShape = view::ComputeCaretShape(*Doc);
}

void TDocForm::UpdateCaretPosition() {
  if (Doc == nullptr) return;
  TPar* par = Doc->Par(Doc->Caret.Par);
  if (par == nullptr) return;
  // After a new layout the caret's line can be gone or without a page, and its coordinates come
  // from that page. So the position is located first, then the pages are arranged, then the caret
  // is computed.
  if (LineAt(*Doc, Doc->Caret) == nullptr || LineAt(*Doc, Doc->Caret)->Page == nullptr)
    view::LocatePosition(*Doc, Doc->Caret, false);
  ArrangePages();
  view::ComputeCaretPosition(*Doc, CaretShape);
}

void TDocForm::RecreateCaret() {
  // A document whose painting is held keeps its caret until it is painted again.
  if (!CanHandleInput() || Doc->Flag(dsPaintingHeld)) return;
  // Without the focus, shape and position are still brought up to date, but no system caret is
  // made; focusInEvent creates it later.
  const bool focused = hasFocus() || caretKept_;
  if (focused) {
    HideSystemCaret();
    caret_->Destroy();
  }
  UpdateCaretShape();
  if (focused) {
    // A slanted caret cannot be a plain rectangle, so it is made from an image. The shape must be
    // computed before this and the position after it, ahead of the move and the show.
    if (CaretShape.Italic)
      caret_->CreateFromImage(view::CaretImageOf(CaretShape));
    else
      caret_->Create(CaretShape.Width, CaretShape.Height, 0);
  }
  UpdateCaretPosition();
  if (focused) {
    Doc->MoveSystemCaret();
    if (RequestCaretShow()) ShowSystemCaret();
  }
}

void TDocForm::ScrollCaretIntoView(int mode) {
  if (!CanHandleInput()) return;
  TDoc& doc = *Doc;
  // At the start of a list paragraph the x of the first character is passed on as the room for the
  // label in front of it. Elsewhere it stays 0.
  std::int32_t label = 0;
  if (doc.Caret.Offset == 0) {
    if (view::TLine* first = LineAt(doc, TDocPosition{doc.Caret.Par, 0, 0, 0}))
      label = first->ZoomedLeft > 0 && doc.Par(doc.Caret.Par)->Format.List != 0 ? doc.ScaleByZoom(first->GetCharX(0)) : 0;
  }
  // No target means that the caret already stands well enough for this mode and nothing scrolls.
  if (auto target = view::CaretScrollTarget(doc, CaretShape, mode, Viewport(), label, 0)) doc.ScrollTo(*target);
}

void TDocForm::InvertCaretMark() {
  if (!CanHandleInput()) return;
  // The mark is drawn by inverting pixels, so a second call at the same place removes it. The
  // caret position and the scroll origin must therefore not change between the two calls.
  const TPoint p = DocToView(TPoint{Doc->CaretX, Doc->CaretY});
  TCanvas& canvas = surface_->Canvas();
  const TRect r{p.x - ViewRect.left, p.y - ViewRect.top, p.x - ViewRect.left + CaretShape.Width,
                p.y - ViewRect.top + CaretShape.Height};
  if (CaretShape.Italic) {
    // Inverted pixel by pixel, since a rectangle would also turn over the background beside the
    // slanted strokes.
    const TCaretImage image = view::CaretImageOf(CaretShape);
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        if (image.Get(x, y)) canvas.InvertRect(TRect{r.left + x, r.top + y, r.left + x + 1, r.top + y + 1});
  } else {
    canvas.InvertRect(r);
  }
  surface_->UpdateRect(r);
}

bool TDocForm::IsRangeVisible(const TDocRange& range) {
  if (!CanHandleInput()) return true;
  TDoc& doc = *Doc;
  // The test works by putting the document's caret at each candidate and computing where it lands,
  // so caret, coordinates and shape are saved here and restored at the end. A return added in
  // between would leave the caret displaced.
  const TDocPosition caret = doc.Caret;
  const std::int32_t cx = doc.CaretX;
  const std::int32_t cy = doc.CaretY;
  const view::TCaretShape shape = CaretShape;
  TFlagScope probing(doc, dsNoScrollClamp, true);
  TFlagScope keepArea(doc, dsKeepClientArea, true);
  auto inView = [&](TDocPosition p) {
    view::LocatePosition(doc, p, false);
    doc.Caret = p;
    ArrangePages();
    UpdateCaretShape();
    return view::ComputeCaretPosition(doc, CaretShape) && view::IsCaretInView(doc, CaretShape, Viewport());
  };
  bool visible = inView(range.Start) || inView(range.End);
  if (!visible) {
    // Paragraph starts between the two ends that lie on the visible pages.
    const std::int64_t viewTop = doc.ScrollOrigin.Y;
    const std::int64_t viewBottom = viewTop + ViewHeight;
    for (std::int32_t par = range.Start.Par + 1; par < range.End.Par && !visible; ++par) {
      TDocPosition p{par, 0, 0, 0};
      view::LocatePosition(doc, p, false);
      view::TLine* line = LineAt(doc, p);
      if (line == nullptr || line->Page == nullptr) continue;
      // Paragraphs run down the document, so once one starts on a page below the view the rest
      // need no test. Pages above the view are passed over.
      if (line->Page->Rect.top > viewBottom) break;
      if (line->Page->Rect.bottom < viewTop) continue;
      visible = inView(p);
    }
  }
  doc.Caret = caret;
  CaretShape = shape;
  doc.CaretX = cx;
  doc.CaretY = cy;
  return visible;
}

void TDocForm::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  if (!CanHandleInput()) return;
  if (CaretMayShow()) RecreateCaret();
  ShellServices().RequestUIUpdate();
}

void TDocForm::KeepCaretShown(bool keep) {
  if (caretKept_ == keep) return;
  caretKept_ = keep;
  // With the focus the caret is there already and stays; only the next loss of focus makes use of
  // the new setting.
  if (hasFocus()) return;
  if (keep) {
    RecreateCaret();
  } else {
    HideSystemCaret();
    caret_->Destroy();
  }
}

void TDocForm::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  if (!caretKept_) {
    HideSystemCaret();
    caret_->Destroy();
  }
  // A drag loop started by this window may itself take the focus away, and it still needs its
  // state. In other cases a lost focus ends the drag and selection modes.
  if (!(State & dwsOwnDragLoop))
    State &= ~(dwsSelectionDragMayStart | dwsDragCopies | dwsForeignDragOver | dwsMouseSelecting | dwsResizingObject |
               dwsWheelScrolling | dwsLinkPressPending);
  EndTracking();
  // The popups never take the focus, so losing it hides them.
  HideDocPopups();
}

// ---------------------------------------------------------------------------------------------
// Automatic scrolling

void TDocForm::CheckAutoScroll(TPoint p, bool ctrl) {
  // Each move starts afresh: scrolling goes on only if the pointer is within 10 pixels of the
  // view's edge or beyond it. The point, the time and the Ctrl state are kept for the ticks that
  // follow without a mouse event.
  autoScroll_.stop();
  State &= ~dwsAutoScrolling;
  const TRect inner{ViewRect.left + 10, ViewRect.top + 10, ViewRect.right - 10, ViewRect.bottom - 10};
  if (!inner.Contains(p)) {
    autoScroll_.start();
    State |= dwsAutoScrolling;
  }
  autoScrollPoint_ = p;
  autoScrollGate_ = Clock();
  autoScrollCtrl_ = ctrl;
}

void TDocForm::AutoScrollTick() {
  if (!CanHandleInput()) return;
  TDoc& doc = *Doc;
  // Five ninths of the distance, rounded so that a distance of 1 still moves by 1: 10 gives 54 / 9
  // = 6, and 0 gives 0.
  auto step = [](std::int64_t d) { return Clamp32((d * 5 + 4) / 9); };
  // A press that may become a selection drag waits 200 ms after the last move, so that passing
  // over the edge does not scroll at once.
  if ((State & dwsSelectionDragMayStart) && Clock() - autoScrollGate_ < 200) return;
  const TRect inner{ViewRect.left + 10, ViewRect.top + 10, ViewRect.right - 10, ViewRect.bottom - 10};
  TPoint target{doc.ScrollOrigin.X, doc.ScrollOrigin.Y};
  const TPoint saved = autoScrollPoint_;
  TRuler* dragged = ruler_ != nullptr && ruler_->Dragging()         ? ruler_
                    : verRuler_ != nullptr && verRuler_->Dragging() ? verRuler_
                                                                    : nullptr;
  if (dragged != nullptr) {
    // Along the dragged ruler, by the distance beyond its end.
    std::int32_t d = 0;
    if (dragged->AutoScrollDistance(autoScrollPoint_, d)) {
      const std::int32_t s = d < 0 ? -step(-static_cast<std::int64_t>(d)) : step(d);
      std::int32_t& coordinate = dragged->Vertical ? target.y : target.x;
      std::int32_t& point = dragged->Vertical ? autoScrollPoint_.y : autoScrollPoint_.x;
      coordinate += s;
      point += s;
    }
  } else {
    // Each side of the view at or beyond which the pointer lies.
    auto alongAxis = [&step](std::int32_t& point, std::int32_t low, std::int32_t high, std::int32_t& coordinate) {
      std::int32_t s = 0;
      if (point <= low) s = -step(low - point);
      else if (point >= high) s = step(point - high);
      coordinate += s;
      // The remembered point moves outward with the scroll, so the steps grow while the mouse
      // rests: 9 pixels beyond the edge gives 5, then 14 gives 8. The next mouse move sets the
      // point back to the real one.
      point += s;
    };
    alongAxis(autoScrollPoint_.x, inner.left, inner.right, target.x);
    alongAxis(autoScrollPoint_.y, inner.top, inner.bottom, target.y);
  }
  doc.ClampScrollPosition(target);
  if (target.x == doc.ScrollOrigin.X && target.y == doc.ScrollOrigin.Y) {
    // The scroll limit is reached. The point was moved for a scroll that does not take place, so
    // it goes back and the timer stops.
    autoScrollPoint_ = saved;
    autoScroll_.stop();
    State &= ~dwsAutoScrolling;
    return;
  }
  // The inverted drop mark has to come off before the scroll, because afterwards it would be
  // inverted at another place and leave a trace.
  EndTracking();
  doc.ScrollTo(target);
  // A dragged ruler takes the move again at the point that moved out; otherwise the text
  // under the pointer changed and the selection follows as for a move.
  if (dragged != nullptr)
    dragged->ReplayDragMove(autoScrollPoint_);
  else if (State & (dwsMouseSelecting | dwsColumnSelecting))
    TrackSelectionAt(lastMovePoint_, autoScrollCtrl_);
}

void TDocForm::EndTracking() {
  if (State & dwsDropMark) {
    InvertCaretMark();
    State &= ~dwsDropMark;
  }
}

void TDocForm::CancelMode() {
  // The window's cancel mode ends a ruler drag as well.
  if (ruler_ != nullptr && ruler_->Dragging()) ruler_->CancelMode();
  if (verRuler_ != nullptr && verRuler_->Dragging()) verRuler_->CancelMode();
  // Read before the bits are cleared: the caret has to be made again only if one of these modes
  // had hidden it, and CaretMayShow refuses it until they are gone.
  const bool hidden = (State & CaretHidingTrackingModes) != 0;
  if (State & dwsPanning) platform::PlaySoundEvent(sePanningRelease);
  EndTracking();
  autoScroll_.stop();
  State &= ~(dwsAutoScrolling | dwsSelectionDragMayStart | dwsDragCopies | dwsForeignDragOver | dwsMouseSelecting |
             dwsColumnSelecting | dwsResizingObject | dwsPanning | dwsWheelScrolling | dwsLinkPressPending);
  // Releases the mouse only if this window holds it, so another widget's grab is left alone.
  if (QWidget::mouseGrabber() == this) releaseMouse();
  if (hidden) RecreateCaret();
  HideDocPopups();
}

bool TDocForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn && (watched == hor_ || watched == ver_)) setFocus();
  return TCommandForm::eventFilter(watched, e);
}

bool TDocForm::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // Every key reaches the window first; the hot keys are offered from the key handler.
    e->accept();
    return true;
  }
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    ShowDocumentHint(platform::ClientPoint(QPointF(help->pos())), help->globalPos());
    return true;
  }
  return TCommandForm::event(e);
}

// ---------------------------------------------------------------------------------------------
// Close

bool TDocForm::FormCloseQuery() {
  if (!CanHandleInput()) return true;
  TDoc& doc = *Doc;
  if (doc.Modified == 0 || doc.Flag(dsClippyBank)) return true;
  // Opening a header or footer for editing alone changed nothing worth asking about.
  if (doc.UndoHistory.size() == 1)
    if (const TOperation* only = doc.HistoryOperation(0); only != nullptr && only->UndoName == kUndoNameHeaderFooter)
      return true;
  doc.ActivateWindow();
  const AnsiString text = FormatMessageText("Document \"%s\" has been modified. Save changes?", {doc.FileName});
  const TModalResult answer = ShowOptionalMessage(text, mkConfirmation, 6);
  // Yes allows closing only if Save returns 0. Any other answer than Yes or No, such as
  // cancelling, keeps the window open.
  if (answer == mrYes) return doc.Save() == 0;
  return answer == mrNo;
}

void TDocForm::closeEvent(QCloseEvent* e) {
  e->ignore();  // the dispatcher frees document and window
  if (!CanHandleInput()) return;
  if (!FormCloseQuery()) return;
  TDoc* doc = Doc;
  // The question runs its own event loop, in which the document could have been closed, so it must
  // still be among the open ones. Closing frees this form, so nothing may follow the call.
  if (TDocDispatcher* d = GetDocDispatcher(); d != nullptr && d->IsOpenDoc(doc)) d->CloseDoc(doc, false);
}

void TDocForm::RunCommand(int command) { DocFormHost().RunCommand(*this, command); }

bool TDocForm::IsCommandEnabled(int command) { return DocFormHost().IsCommandEnabled(*this, command); }

// ---------------------------------------------------------------------------------------------
// Keyboard

void TDocForm::keyPressEvent(QKeyEvent* e) {
  // One key runs through up to three stages: CnKeyDown for popups, list keys, hot keys and
  // movement, WmKeyDown for what those left over, and CnChar for each character. A key consumed by
  // the first stage types nothing.
  if (!CanHandleInput()) {
    e->ignore();
    return;
  }
  const TKeyStroke key = MapKeyEvent(*e, &TQtKeyStateTracker::Install().States());
  if (IsSystemKey(key)) {
    // Alt keys and F10 belong to the hot-key manager (Alt codes, Alt hot keys) and the menus.
    e->ignore();
    return;
  }
  e->accept();
  // Any key but Ctrl alone ends bullet-selection mode; the picked paragraphs stay selected.
  if (BulletMode && e->key() != Qt::Key_Control) {
    SetBulletMode(false);
    BulletPars.clear();
    Redraw();
  }
  if (CnKeyDown(key)) return;
  if (!CanHandleInput()) return;
  WmKeyDown(key);
  if (!CanHandleInput()) return;
  // The characters of the key: one surrogate pair is one character.
  const std::u16string& text = key.Text;
  for (std::size_t i = 0; i < text.size() && CanHandleInput(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // second half is then skipped.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      continue;  // a lone surrogate half types nothing
    }
    CnChar(c);
  }
}

void TDocForm::keyReleaseEvent(QKeyEvent* e) {
  KeyRepeatCount = 0;
  const TKeyStroke key = MapKeyEvent(*e, &TQtKeyStateTracker::Install().States());
  // Ctrl released during a possible selection drag: the drag moves again.
  if (key.VirtualKey == VK_CONTROL && (State & dwsSelectionDragMayStart) && CanHandleInput()) {
    State &= ~dwsDragCopies;
    SetControlCursorNow(this, kCursorDragMove);
  }
  e->accept();
}

bool TDocForm::CnKeyDown(const TKeyStroke& key) {
  // Returns true when the key is used up. The order matters: Enter belongs to an open popup before
  // any hot key sees it, and Tab or Backspace at a paragraph's start works on the list before it
  // edits text.
  const int vk = key.VirtualKey;
  const bool modifierKey = vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
  if (!modifierKey) ++KeyRepeatCount;
  const std::uint32_t now = TickCount();
  UiServices().AddEntropy(static_cast<std::uint32_t>(vk));
  // The low 16 bits of the time since the last key are added too, unless both fell in the same
  // tick.
  if (now != lastKeyTick_) UiServices().AddEntropy((now - lastKeyTick_) & 0xFFFF);
  lastKeyTick_ = now;
  LastKeyCode = vk;
  TDoc& doc = *Doc;
  if (vk == VK_RETURN && (ClipListShown() || WordListShown())) {
    AcceptPopup();
    return true;
  }
  // List levels with Tab and Backspace at the start of a paragraph.
  if (!doc.HasSelection() && doc.Caret.Offset == 0 && (vk == VK_BACK || vk == VK_TAB) && key.Modifiers == 0) {
    const TOptions* o = Options();
    if (o == nullptr || o->Edit.TabLstLvl) {
      if (vk == VK_BACK && IsCommandEnabled(cmPromoteListItem)) {
        RunCommand(cmPromoteListItem);
        return true;
      }
      // Either command being enabled marks a list item, so Tab does not fall through to typing a
      // tab when the item can only be promoted.
      if (vk == VK_TAB && (IsCommandEnabled(cmPromoteListItem) || IsCommandEnabled(cmDemoteListItem))) {
        RunCommand(cmDemoteListItem);
        return true;
      }
    }
    TPar* par = doc.Par(doc.Caret.Par);
    if (vk == VK_BACK && par != nullptr && par->Format.List != 0) {
      // Out of its list; the key is consumed either way.
      if (FindOperationBody(ocRemoveList) != nullptr) doc.ExecuteOperation(ocRemoveList, nullptr);
      if (CanHandleInput()) Redraw();
      return true;
    }
  }
  if (HotKeyServiceSlot.Get().HandleKey(key)) return true;
  // A hot key may have closed the document, so the key counts as used and nothing further is
  // looked at.
  if (!CanHandleInput()) return true;
  return Navigate(key);
}

void TDocForm::MoveTo(TDocPosition target, bool collapse, int vk) {
  TDoc& doc = *Doc;
  // A collapsing move to the place where the caret already stands, with nothing selected, is
  // dropped. An extending move goes through in every case.
  if (!collapse || target.Par != doc.Caret.Par || target.Offset != doc.Caret.Offset || doc.HasSelection())
    doc.MoveCaretTo(target, collapse, static_cast<std::uint16_t>(vk));
}

bool TDocForm::Navigate(const TKeyStroke& key) {
  TDoc& doc = *Doc;
  const int vk = key.VirtualKey;
  const std::uint8_t mods = key.Modifiers;
  const bool shift = (mods & kShiftBit) != 0;
  const bool alt = (mods & kAltBit) != 0;
  const bool nav = view::IsNavigationKey(vk);
  // An unmodified key that moves the highlight in a popup must not move the caret too.
  if (mods == 0 && (ClipListShown() || WordListShown()) && MovePopupHighlight(vk)) return false;
  if (nav && shift)
    State |= dwsExtendingWithShift;
  else
    State &= ~dwsExtendingWithShift;
  const bool modifierKey = vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
  if (!alt && (vk == VK_PRIOR || vk == VK_NEXT || vk == VK_UP || vk == VK_DOWN)) {
    // The goal x is taken before the move and needs a laid-out line. It survives a run of Up, Down
    // and page keys, so passing a short line does not shift the column; other keys, except a lone
    // modifier, drop it.
    view::TLine* line = LineAt(doc, doc.Caret);
    if (line == nullptr || line->Page == nullptr) view::LocatePosition(doc, doc.Caret, false);
    view::RememberGoalX(doc, Goal, doc.Caret);
  } else if (!modifierKey) {
    Goal.Forget();
  }
  // Likewise for the screen place that page keys hold on to: a key other than Page Up, Page Down
  // or a modifier ends the run.
  if (vk != VK_PRIOR && vk != VK_NEXT && !modifierKey) PageMoveAnchor = TRect{};
  doc.SetFlag(dsClickAndTypePending, false);
  const bool headerFooter = doc.EditedHeaderFooter != nullptr;
  const view::TNavStep step = view::NavigationStep(vk, mods, doc.HasSelection(), headerFooter, key.AutoRepeat);
  // The false result lets keyPressEvent go on to the key's characters, so this is the way ordinary
  // typing passes through.
  if (step.Move == view::TNavMove::NotConsumed) {
    State &= ~dwsExtendingWithShift;
    return false;
  }
  if (step.Move == view::TNavMove::LockKey) {
    if (TypingSoundsOn && step.SoundEvent != 0) platform::PlaySoundEvent(step.SoundEvent);
    // Remembered until the next character: CnChar warns about the lock and then clears the bit.
    State |= step.State;
    return false;
  }
  const bool collapse = !step.Extend;
  // Selection prelude: start from the end of the selection the key goes from.
  if (doc.HasSelection() && !alt && nav && step.Move != view::TNavMove::SelectionStart &&
      step.Move != view::TNavMove::SelectionEnd) {
    TDocRange sel = *doc.Selection.GetRange(0);
    TDocPosition from;
    if (collapse)
      from = view::IsBackwardKey(vk) ? sel.Start : sel.End;
    else
      from = (doc.Anchor.Par == sel.Start.Par && doc.Anchor.Offset == sel.Start.Offset) ? sel.End : sel.Start;
    // A selection of whole paragraphs ends past the last one's mark: the caret then stands at
    // the start of the next paragraph, which is the same place.
    const bool pastMarkAtCaret = from.Offset >= ParLength(doc, from.Par) && from.Par + 1 == doc.Caret.Par &&
                                 doc.Caret.Offset == 0;
    if (!pastMarkAtCaret && (from.Par != doc.Caret.Par || from.Offset != doc.Caret.Offset)) {
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      view::LocatePosition(doc, from, false);
      doc.PlaceCaret(from, 0);
    }
    if (collapse) {
      Goal.Forget();
      PageMoveAnchor = TRect{};
    }
  }
  TDocRange story;
  // Movement by characters, paragraphs and story lines stays within this range, so arrow keys do
  // not run from the main text into another story.
  doc.GetCaretStoryRange(story);
  const TDocPosition caret = doc.Caret;
  const std::int32_t len = ParLength(doc, caret.Par);
  auto at = [](std::int32_t par, std::int32_t offset, std::int32_t line = 0) { return TDocPosition{par, offset, 0, line}; };
  switch (step.Move) {
    case view::TNavMove::PrevWordStart: {
      TDocPosition to;
      doc.GetPrevWordStart(caret, to);
      MoveTo(to, collapse, vk);
      break;
    }
    case view::TNavMove::NextWordStart: {
      TDocPosition to;
      doc.GetNextWordStart(caret, to);
      MoveTo(to, collapse, vk);
      break;
    }
    case view::TNavMove::SelectionStart:
    case view::TNavMove::SelectionEnd: {
      const TDocRange sel = *doc.Selection.GetRange(0);
      MoveTo(step.Move == view::TNavMove::SelectionStart ? sel.Start : sel.End, true, vk);
      break;
    }
    case view::TNavMove::PrevChar: {
      TFlagScope typing(doc, dsSingleTypingStep, true);
      // From a paragraph's start the caret goes before the previous paragraph's mark: after "abc",
      // whose length is 4, it lands at offset 3.
      if (caret.Offset > 0)
        MoveTo(at(caret.Par, caret.Offset - 1), collapse, vk);
      else if (caret.Par > story.Start.Par)
        MoveTo(at(caret.Par - 1, std::max(0, ParLength(doc, caret.Par - 1) - 1), LastLineHint), collapse, vk);
      break;
    }
    case view::TNavMove::NextChar: {
      TFlagScope typing(doc, dsSingleTypingStep, true);
      const bool lastPar = caret.Par >= story.End.Par;
      // Take "abc" with its mark, length 4. From offset 3 a plain step goes to the next
      // paragraph's start, while an extending one goes to 4 and so selects the mark. From 4 the
      // next step goes to offset 1 of the following paragraph, because its offset 0 is the same
      // place as 4.
      if (caret.Offset < len - 1)
        MoveTo(at(caret.Par, caret.Offset + 1), collapse, vk);
      else if (caret.Offset == len - 1 && !collapse && !lastPar)
        MoveTo(at(caret.Par, len), false, vk);
      else if (!lastPar)
        MoveTo(at(caret.Par + 1, caret.Offset >= len ? 1 : 0), collapse, vk);
      break;
    }
    case view::TNavMove::ParStart:
      if (caret.Offset > 0)
        MoveTo(at(caret.Par, 0), collapse, vk);
      else if (caret.Par > story.Start.Par)
        MoveTo(at(caret.Par - 1, 0), collapse, vk);
      break;
    case view::TNavMove::NextParStart:
      if (caret.Par < story.End.Par)
        MoveTo(at(caret.Par + 1, 0), collapse, vk);
      else
        MoveTo(at(caret.Par, collapse ? len - 1 : len, LastLineHint), collapse, vk);
      // In the story's last paragraph there is no next start, so the caret goes to the end: before
      // the mark when collapsing, past it when extending.
      break;
    case view::TNavMove::LineAboveInLayout:
    case view::TNavMove::LineBelowInLayout:
    case view::TNavMove::PrevLineInStory:
    case view::TNavMove::NextLineInStory: {
      view::TLine* line = LineAt(doc, doc.Caret);
      if (line == nullptr) break;
      const bool up = step.Move == view::TNavMove::LineAboveInLayout || step.Move == view::TNavMove::PrevLineInStory;
      const bool shiftOnly = mods == kShiftBit;
      view::TLine* target = nullptr;
      std::int32_t offset = 0;
      // Layout moves go by what lies above or below on the page and compare the goal with page
      // positions, since the target may be in another column. Story moves follow the order of
      // lines and paragraphs and compare it within the line.
      if (step.Move == view::TNavMove::LineAboveInLayout || step.Move == view::TNavMove::LineBelowInLayout) {
        target = up ? view::FindLineAbove(doc, *line, Goal) : view::FindLineBelow(doc, *line, Goal);
        if (target != nullptr) offset = view::CharNearestGoalXInPage(doc, *target, Goal, shiftOnly);
      } else {
        TPar* par = line->Par;
        if (up && line->Index > 0) {
          target = view::LayoutLine(par->Line(line->Index - 1));
        } else if (!up && line->Index + 1 < par->LineCount()) {
          target = view::LayoutLine(par->Line(line->Index + 1));
        } else {
          const std::int32_t next = par->Index() + (up ? -1 : 1);
          if (next >= story.Start.Par && next <= story.End.Par) {
            TPar* np = doc.Par(next);
            // A paragraph not laid out yet has no lines to enter; locating a position in it
            // creates them.
            if (np->LineCount() == 0) {
              TDocPosition p = at(next, 0);
              view::LocatePosition(doc, p, false);
            }
            target = view::LayoutLine(np->Line(up ? np->LineCount() - 1 : 0));
          } else if (shift) {
            // Extending past the first or last line takes the rest of the story up to its edge; a
            // selection is not carried into a neighbouring header or footer.
            MoveTo(up ? story.Start : at(story.End.Par, ParLength(doc, story.End.Par), LastLineHint), false, vk);
            break;
          } else if (doc.EditedHeaderFooter != nullptr) {
            // From the edge of the edited header or footer into the neighbouring one, on its
            // last line going up and its first line going down.
            target = EnterAdjacentHeaderFooter(!up);
          }
        }
        if (target != nullptr) offset = view::CharNearestGoalX(*target, Goal, shiftOnly);
      }
      if (target != nullptr) MoveTo(at(target->Par->Index(), offset, target->Index), collapse, vk);
      break;
    }
    case view::TNavMove::StoryStart:
    case view::TNavMove::StoryEnd: {
      const bool home = step.Move == view::TNavMove::StoryStart;
      const std::int32_t endLen = ParLength(doc, story.End.Par);
      const TDocPosition target =
          home ? at(story.Start.Par, 0) : at(story.End.Par, collapse ? std::max(0, endLen - 1) : endLen, LastLineHint);
      const bool mainStory = doc.StoryOf(caret.Par) == stMain;
      // A target out of view is reached by one direct scroll and one redraw. The quiet scopes keep
      // the steps in between off the screen and must end before Redraw.
      if (mainStory && !IsRangeVisible(TDocRange{target, target}) && (!home || doc.ScrollOrigin.Y != 0)) {
        {
          TFlagScope quiet(doc, dsQuietScroll, true);
          TFlagScope quietSel(doc, dsQuietClearSelection, true);
          MoveTo(target, collapse, vk);
          // The bottom of the document is known only when its last page exists, so pagination is
          // finished and the pages arranged before the extent is read.
          if (!home) view::CompletePagination(doc);
          ArrangePages();
          doc.ScrollTo(TPoint{doc.ScrollOrigin.X, home ? 0 : doc.DocExtent.bottom});
          UpdateCaretPosition();
          ScrollCaretIntoView(home ? view::scRoomBelow : view::scRoomAbove);
        }
        Redraw();
      } else {
        MoveTo(target, collapse, vk);
      }
      break;
    }
    case view::TNavMove::LineStart:
    case view::TNavMove::LineEnd: {
      view::TLine* line = LineAt(doc, doc.Caret);
      if (line == nullptr) break;
      std::int32_t offset = line->FirstChar;
      if (step.Move == view::TNavMove::LineEnd) {
        // For a line of 10 characters from offset 20 the end is 30, the same offset as the next
        // line's start, so the line index goes along to say which one is meant. In a paragraph's
        // last line, or after a final character with code 6 to 8, the caret stops at 29.
        offset = line->FirstChar + line->CharCount;
        const std::uint8_t last = line->CharCount > 0 ? line->CharAt(line->CharCount - 1) : 0;
        if (line->CharCount > 0 && (line->IsLastLine() || (last >= 6 && last <= 8))) --offset;
      }
      MoveTo(at(line->Par->Index(), offset, line->Index), collapse, vk);
      break;
    }
    case view::TNavMove::PageUp:
    case view::TNavMove::PageDown:
      PageMove(step.Move == view::TNavMove::PageDown);
      break;
    case view::TNavMove::Command:
      RunCommand(step.Command);
      break;
    default:
      break;
  }
  if (!CanHandleInput()) return true;
  State &= ~dwsExtendingWithShift;
  HideDocPopups();
  Redraw();
  return step.Consumed || step.Move != view::TNavMove::NotConsumed;
}

view::TLine* TDocForm::EnterAdjacentHeaderFooter(bool down) {
  TDoc& doc = *Doc;
  const view::THeaderFooterOnPage next = view::AdjacentHeaderFooter(doc, down);
  if (next.Container == nullptr) return nullptr;
  // Switching changes the edited container, so its range is read only afterwards. The pages are
  // arranged in between because the caller measures the new line.
  view::EditHeaderFooterOn(doc, next);
  ArrangePages();
  TDocRange range;
  doc.GetEditedHeaderFooterRange(range);
  TPar* par = doc.Par(down ? range.Start.Par : range.End.Par);
  if (par == nullptr || par->LineCount() == 0) return nullptr;
  return view::LayoutLine(par->Line(down ? 0 : par->LineCount() - 1));
}

bool TDocForm::PageMoveByPages(bool down) {
  TDoc& doc = *Doc;
  // Applies only when whole pages fill the view; for other zooms false sends PageMove on to its
  // scroll by a part of the view.
  if (doc.ViewMode != vmPrintLayout || (doc.ZoomMode != zmWholePage && doc.ZoomMode != zmTwoPages)) return false;
  // A page at a time: the browse object is pages for the time of the move.
  TOptions* o = Options();
  const std::uint8_t browse = o != nullptr ? o->Internal.NavObjType : 4;
  // The browse object is a shared option, so it is put back below even if the command closed the
  // document.
  if (o != nullptr) o->Internal.NavObjType = 4;
  auto caretPage = [&] {
    view::TLine* line = LineAt(doc, doc.Caret);
    return line != nullptr && line->Page != nullptr ? view::PageIndexOf(doc, line->Page) : -1;
  };
  {
    TFlagScope quiet(doc, dsQuietScroll, true);
    const int command = down ? cmBrowseNext : cmBrowsePrevious;
    const std::int32_t before = caretPage();
    RunCommand(command);
    // With two pages side by side one step may only reach the neighbour: from page 3 to 4 the
    // command runs once more, to 5. A first step of another size is not repeated.
    if (CanHandleInput() && doc.ZoomMode == zmTwoPages && std::abs(caretPage() - before) == 1) RunCommand(command);
  }
  if (o != nullptr) o->Internal.NavObjType = browse;
  ShellServices().RequestUIUpdate();
  if (CanHandleInput()) Redraw();
  return true;
}

void TDocForm::PageMove(bool down) {
  TDoc& doc = *Doc;
  const bool extend = (State & dwsExtendingWithShift) != 0;
  TDocRange story;
  doc.GetCaretStoryRange(story);
  ArrangePages();
  const std::int32_t bottom = std::max(0, doc.DocExtent.bottom - ViewHeight);
  // With the view at the very top there is nothing left to scroll, so Page Up takes the caret to
  // the story's start.
  if (!down && doc.ScrollOrigin.Y == 0) {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    MoveTo(TDocPosition{story.Start.Par, 0, 0, 0}, !extend, down ? VK_NEXT : VK_PRIOR);
    return;
  }
  // The bottom counts as the end only once all pages exist; before that it is merely the end of
  // what has been built.
  if (down && doc.ScrollOrigin.Y >= bottom && view::IsPaginationComplete(doc)) {
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    MoveTo(TDocPosition{story.End.Par, ParLength(doc, story.End.Par), 0, LastLineHint}, !extend, VK_NEXT);
    return;
  }
  if (PageMoveByPages(down)) return;
  const TPoint caretView = DocToView(TPoint{doc.CaretX, doc.CaretY});
  // Fixed at the first key of a run and then kept, so the caret returns to the same height on the
  // screen each time. If the caret is out of view, a place 10 pixels inside the edge in the
  // direction of the move takes over.
  if (PageMoveAnchor.IsEmpty()) {
    const TRect caretRect{caretView.x, caretView.y, caretView.x + CaretShape.Width, caretView.y + CaretShape.Height};
    if (RectMeetsView(caretRect))
      PageMoveAnchor = caretRect;
    else if (down)
      PageMoveAnchor = TRect{caretView.x, ViewRect.bottom - 10 - CaretShape.Height, caretView.x + CaretShape.Width,
                             ViewRect.bottom - 10};
    else
      PageMoveAnchor = TRect{caretView.x, ViewRect.top + 10, caretView.x + CaretShape.Width,
                             ViewRect.top + 10 + CaretShape.Height};
  }
  // Nine tenths of the view, rounded: 720 of 800 pixels, so 80 pixels of the old text stay in
  // sight.
  std::int32_t distance = (ViewHeight * 9 + 5) / 10;
  if (down) {
    // Build the pages the move reaches.
    while (!view::IsPaginationComplete(doc) && doc.DocExtent.bottom < doc.ScrollOrigin.Y + ViewHeight + distance) {
      const std::int32_t count = view::PageCount(doc);
      view::Paginate(doc, count, count, count);
      // No page was added, so another round would not get further and the loop would not end.
      if (view::PageCount(doc) == count) break;
      ArrangePages();
    }
    // No further than the last full view. The same distance shifts the target point, so caret and
    // picture stay in step near the end.
    distance = std::min(distance, std::max(0, doc.DocExtent.bottom - ViewHeight) - doc.ScrollOrigin.Y);
  } else {
    distance = std::min(distance, doc.ScrollOrigin.Y);
  }
  const std::int32_t signedDistance = down ? distance : -distance;
  // The text position at the anchor's centre after the scroll.
  const TPoint centre = ViewToDoc(TPoint{(PageMoveAnchor.left + PageMoveAnchor.right) / 2,
                                         (PageMoveAnchor.top + PageMoveAnchor.bottom) / 2 + signedDistance});
  view::TLine* best = nullptr;
  const bool editingHeaderFooter = doc.EditedHeaderFooter != nullptr;
  view::THeaderFooterOnPage switchTo;
  for (const auto& page : view::Pages(doc)) {
    if (centre.y < page->Rect.top - kPageGap || centre.y >= page->Rect.bottom + kPageGap) continue;
    if (editingHeaderFooter) {
      // The header of the page hit when its middle lies in the lower half of the view after
      // the move, else its footer, becomes the edited one.
      const std::int64_t middle = (static_cast<std::int64_t>(page->Rect.top) + page->Rect.bottom) / 2;
      const bool header = middle > static_cast<std::int64_t>(doc.ScrollOrigin.Y) + signedDistance + ViewHeight / 2;
      const view::THeaderFooterOnPage there = view::HeaderFooterOf(doc, page->Index, header);
      // A switch is needed only for another container or another page; the same one on the same
      // page stays in edit.
      if (there.Container != nullptr && (there.Container != doc.EditedHeaderFooter || there.Page != doc.EditedPage))
        switchTo = there;
    }
    for (view::TLine* line : page->Lines) {
      if (line == nullptr || line->Par->LabelOwner != nullptr || doc.IsParInactive(line->Par->Index())) continue;
      // While a header or footer is edited only lines of that story can be hit, otherwise only
      // lines outside it.
      if (editingHeaderFooter != (doc.StoryOf(line->Par->Index()) == stHeadersFooters)) continue;
      const std::int32_t top = view::LineTop(doc, *line);
      // The first suitable line is kept as a fallback; later ones replace it only if they start at
      // or above the point.
      if (best == nullptr || top <= centre.y) best = line;
      if (top > centre.y) break;
    }
  }
  {
    TFlagScope quiet(doc, dsQuietScroll, true);
    doc.ScrollTo(TPoint{doc.ScrollOrigin.X, doc.ScrollOrigin.Y + signedDistance});
  }
  if (switchTo.Container != nullptr) {
    // Into the other header or footer, at its start.
    TFlagScope off(doc, dsDisplayEnabled, false);
    TFlagScope quietSel(doc, dsQuietClearSelection, true);
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    view::EditHeaderFooterOn(doc, switchTo);
    ArrangePages();
    TDocRange range;
    doc.GetEditedHeaderFooterRange(range);
    TDocPosition start{range.Start.Par, 0, 0, 0};
    view::LocatePosition(doc, start, false);
    MoveTo(start, true, down ? VK_NEXT : VK_PRIOR);
  } else if (best != nullptr) {
    // The view has just been scrolled to its final place. Moving the caret must neither scroll it
    // again nor paint an intermediate state, so both are off until the redraw at the end.
    TFlagScope off(doc, dsDisplayEnabled, false);
    TFlagScope quietSel(doc, dsQuietClearSelection, true);
    TFlagScope noScroll(doc, dsNoCaretScroll, true);
    // Turns pixels into the line's units of 1/8 pixel at zoom 100: 100 pixels at zoom 200 are 100
    // * 800 / 200 = 400 units. The 64-bit product cannot overflow and the divisor is at least 1.
    const std::int64_t x = static_cast<std::int64_t>(centre.x - view::LineTextLeft(doc, *best)) * 8 * 100 /
                           std::max(1, doc.Zoom);
    MoveTo(TDocPosition{best->Par->Index(), view::CharNearestX(*best, x, false), 0, best->Index}, !extend,
           down ? VK_NEXT : VK_PRIOR);
  }
  RecreateCaret();
  Redraw();
}

void TDocForm::WmKeyDown(const TKeyStroke& key) {
  const int vk = key.VirtualKey;
  if (vk < 32 && vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) ++KeyRepeatCount;
  if (!CanHandleInput()) return;
  // Ctrl switches to copying only when the drop mark shows, that is, once the drag is really under
  // way; keyReleaseEvent switches back.
  if (vk == VK_CONTROL && (State & dwsSelectionDragMayStart) && (State & dwsDropMark)) {
    // The drag of the selection copies now.
    State |= dwsDragCopies;
    SetControlCursorNow(this, kCursorDragCopy);
  }
  if (vk == VK_APPS) {
    TDoc& doc = *Doc;
    // The caret goes inside the selection (before its last character) when it is outside.
    if (doc.HasSelection() && !doc.IsPositionSelected(doc.Caret)) {
      const TDocRange sel = *doc.Selection.GetRange(0);
      TDocPosition inside = sel.End;
      if (inside.Offset > 0) --inside.Offset;
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      view::LocatePosition(doc, inside, false);
      doc.PlaceCaret(inside, 0);
    }
    UpdateCaretShape();
    UpdateCaretPosition();
    // The context menu opens at the caret, one pixel right of it and half its height down.
    const TPoint p = DocToView(TPoint{doc.CaretX + 1, doc.CaretY + std::max(1, CaretShape.Height / 2)});
    DocFormHost().ContextMenu(*this, p);
    return;
  }
  if (vk == VK_ESCAPE) {
    // One press ends one thing, the innermost first: a popup, then a mouse mode, the pointer tool,
    // full screen and at last the preview.
    if (ClipListShown()) {
      // The abbreviation that opened the list goes again.
      TDoc& doc = *Doc;
      TDeleteParams params;
      params.Start = clipRange_.Start;
      params.End = clipRange_.End;
      const std::int32_t serial = doc.GetLastOperationSerial();
      doc.ExecuteOperation(ocDelete, &params);
      // A changed serial proves that the deletion was recorded. Without this test an older entry
      // at UndoIndex would be marked as typing.
      if (CanHandleInput() && doc.GetLastOperationSerial() != serial)
        if (TOperation* op = doc.HistoryOperation(doc.UndoIndex)) op->TypedChar = 1;
      HideClipNamePopup();
    } else if (WordListShown()) {
      HideWordCompletion();
    } else if (State & TrackingModes)
      CancelMode();
    else if (DocFormHost().PointerToolActive())
      RunCommand(cmPointerToolOff);
    else if (DocFormHost().FullScreenActive())
      RunCommand(cmFullScreen);
    else if (Doc->PreviewMode != 0)
      RunCommand(cmPrintPreview);
    if (CanHandleInput() && RequestCaretShow()) ShowSystemCaret();
  }
}

bool TDocForm::TypeText(const std::u16string& text) {
  TDoc& doc = *Doc;
  TMemory bytes;
  std::uint16_t flags = 0;
  AnsiString narrow;
  bool usedDefault = false;
  // Bytes are used only if nothing had to be replaced by a default character. An é fits
  // Windows-1252 as one byte, whereas a Greek alpha does not and goes in as UTF-16.
  if (WideToMultiByte(TypingCodePage(doc), text, narrow, &usedDefault) && !usedDefault && !narrow.empty()) {
    bytes.AppendBlock(narrow.data(), static_cast<std::int32_t>(narrow.size()));
  } else {
    // Characters the typing font's code page lacks go as UTF-16 text.
    flags = ieUtf16;
    for (char16_t u : text) bytes.AppendWord(static_cast<std::uint16_t>(u));
  }
  TInsertTextParams params;
  params.Text = &bytes;
  params.Flags = flags;
  const bool flagChar = text.size() == 1 && IsTypingFlagChar(text[0]);
  // Pushed here and popped after the operation under the same condition; the two must stay paired,
  // or the flag would outlast this character.
  if (flagChar) doc.PushFlagOn(dsKeepTypingLanguage);
  doc.SetFlag(dsSingleTypingStep, true);
  const std::int32_t serialBefore = doc.GetLastOperationSerial();
  doc.ExecuteOperation(ocInsertText, &params);
  // The new undo entry is a typing step, or ends a typing run at a space; Undo groups them.
  if (doc.GetLastOperationSerial() != serialBefore) {
    if (TOperation* op = doc.HistoryOperation(doc.UndoIndex)) {
      const bool blank = text.size() == 1 && text[0] == u' ';
      op->TypedBlank = blank ? 1 : 0;
      op->TypedChar = blank ? 0 : 1;
      op->TypingGroup = 0;
    }
  }
  const bool recorded = doc.GetLastOperationSerial() != serialBefore;
  doc.SetFlag(dsSingleTypingStep, false);
  if (flagChar) doc.PopFlag();
  AddEditingTime(doc);
  ++doc.TypingCount;
  // Tells the caller whether an undo entry was made; CheckTypedWord runs AutoCorrect only in that
  // case.
  return recorded;
}

void TDocForm::CheckTypedWord(char32_t c, bool recorded, const TDoc::TPendingSpellWord& pendingBefore) {
  TDoc& doc = *Doc;
  const TOptions* o = Options();
  // The character's code in the typing font's code page decides whether it ends a word.
  int code = -1;
  if (c < 128) {
    code = static_cast<int>(c);
  } else if (c <= 0xFFFF) {
    AnsiString narrow;
    bool usedDefault = false;
    if (WideToMultiByte(TypingCodePage(doc), std::u16string(1, static_cast<char16_t>(c)), narrow, &usedDefault) &&
        !usedDefault && narrow.size() == 1)
      code = static_cast<unsigned char>(narrow[0]);
  }
  const bool delimiter = code >= 0 && IsWordSeparator(static_cast<unsigned char>(code));
  // An apostrophe sets off AutoCorrect although it need not end the word, which is why the two
  // conditions are kept apart.
  const bool trigger = delimiter || code == '\'';
  if (recorded && trigger) {
    // AutoCorrect looks at the word the character ended.
    if (o != nullptr && o->Autocorrect.AsYouType && FindOperationBody(ocAutoCorrectTyped) != nullptr) {
      TAutoCorrectTypedParams params;
      params.Delimiter = static_cast<std::uint8_t>(code);
      params.Position = doc.Caret;
      const std::int32_t serial = doc.GetLastOperationSerial();
      doc.ExecuteOperation(ocAutoCorrectTyped, &params);
      if (!CanHandleInput()) return;
      if (doc.GetLastOperationSerial() != serial) platform::PlaySoundEvent(seAutoCorrect);
    }
  }
  // A misspelling mark ending just before the delimiter plays the misspelling sound (once).
  bool misspellingSounded = false;
  // Called twice, because the mark may exist already or come only from the check further down; the
  // flag keeps it to one sound.
  auto soundMisspelling = [&] {
    if (misspellingSounded || !recorded || !trigger) return;
    const TPar* par = doc.Par(doc.Caret.Par);
    // Marks from an earlier spelling generation are out of date and are not sounded.
    if (par == nullptr || par->SpellStamp != LanguageServices().SpellcheckGeneration()) return;
    for (std::int32_t i = 0; i < par->SpellMarkCount(); ++i) {
      const TSpellMark& mark = par->SpellMark(i);
      // The delimiter stands just before the caret: after "teh " the caret is at 4 and the word's
      // mark ends at 3.
      if (mark.End == doc.Caret.Offset - 1 && mark.Color == SpellColorMisspelled) {
        platform::PlaySoundEvent(seMisspelling);
        misspellingSounded = true;
        return;
      }
    }
  };
  soundMisspelling();
  doc.SetFlag(dsWordCharDeleted, false);
  // The word being typed waits to be checked; a delimiter after one checks the word it ended.
  auto wordAt = [&](std::int32_t offset) {
    TDocSpan span;
    if (offset >= 0) doc.GetWordAt(TDocPosition{doc.Caret.Par, offset, 0, 0}, span);
    return span;
  };
  if (!delimiter) {
    // The character just typed is at caret - 1, so this finds the word that is still growing; it
    // is stored as pending and checked when a delimiter follows.
    const TDocSpan word = wordAt(doc.Caret.Offset - 1);
    if (word.Length > 0) doc.PendingSpellWord = {word.Start.Par, word.Start.Offset, word.Length, 1};
    return;
  }
  const bool asYouType = o == nullptr || (o->Flags2 & scCheckAsYouType) != 0;
  // With no word waiting before this character, for example at the second of two spaces, there is
  // nothing to check.
  if (!asYouType || pendingBefore.Pending == 0) return;
  // Looks behind the delimiter: after "cat " the caret is at 4, the space at 3 and the word's last
  // letter at 2.
  const TDocSpan word = wordAt(doc.Caret.Offset - 2);
  if (word.Length <= 0) return;
  // The word is taken before the delimiter itself, so the caret need not step back for it.
  doc.PendingSpellWord = {word.Start.Par, word.Start.Offset, word.Length, 1};
  CaretServices().CheckPendingSpellcheckWord(doc, true);
  if (!CanHandleInput()) return;
  soundMisspelling();
  // A word broken across two lines: the line before the caret's is drawn again at once.
  view::TLine* line = LineAt(doc, doc.Caret);
  if (doc.PendingSpellWord.Pending == 0 && line != nullptr && pendingBefore.Par == doc.Caret.Par &&
      pendingBefore.Start > 0 && pendingBefore.Start <= line->FirstChar) {
    bool hidden = false;
    CaretServices().DrawLine(doc, TDocPosition{doc.Caret.Par, 0, 0, std::max(0, line->Index - 1)}, hidden);
    UpdateWindow();
  }
}

void TDocForm::CnChar(char32_t c) {
  // Control codes and 127 are not text; keys such as Enter and Backspace have done their work as
  // keys before this.
  if (!CanHandleInput() || c < 32 || c == 127) return;
  // No key gave a usable code, as with text that arrives without a key press, so the character
  // itself chooses the sound.
  if (LastKeyCode < 32) LastKeyCode = static_cast<int>(std::min<char32_t>(c, 0x7FFFFFFF));
  // After Caps Lock any character, after Num Lock a digit, plays the warning.
  TDoc& doc = *Doc;
  if (TypingSoundsOn && ((State & view::kStateCapsLockPressed) || ((State & view::kStateNumLockPressed) && c >= '0' && c <= '9'))) {
    platform::PlaySoundEvent(seCapsNumLockWarning);
  } else if (TypingSoundsOn && !doc.HasSelection()) {
    // Near the end of a left-aligned or justified line: the typewriter's bell.
    const TPar* par = doc.Par(doc.Caret.Par);
    const view::TLine* line = LineAt(doc, doc.Caret);
    if (par != nullptr && line != nullptr && (par->Format.Alignment == 0 || par->Format.Alignment == 3) &&
        !line->XPositions().empty()) {
      // The index is kept within the positions, since the caret may stand past the last one.
      const std::size_t at = static_cast<std::size_t>(std::clamp<std::int32_t>(
          doc.Caret.Offset - line->FirstChar, 0, static_cast<std::int32_t>(line->XPositions().size()) - 1));
      // 200 units are 25 pixels at zoom 100, so the bell rings in the last 25 pixels before the
      // line's full width.
      if (static_cast<std::int64_t>(line->XPositions()[at]) + 200 >= line->Width) platform::PlaySoundEvent(seEndOfLineWarning);
    }
  }
  // Cleared after one character, so the lock warning sounds once and not for the whole word.
  State &= ~(view::kStateCapsLockPressed | view::kStateNumLockPressed);
  doc.SetFlag(dsWordCharDeleted, !(c < 256 && IsWordSeparator(static_cast<unsigned char>(c))));
  std::u16string text;
  if (c > 0xFFFF) {
    // The reverse of the joining in keyPressEvent: 0x1F600 becomes D83D and DE00.
    text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    text.push_back(static_cast<char16_t>(c));
  }
  // A copy from before the insertion, because typing can change the pending word and the check
  // needs to know whether one was waiting.
  const TDoc::TPendingSpellWord pendingBefore = doc.PendingSpellWord;
  const bool recorded = TypeText(text);
  if (!CanHandleInput()) return;
  // The keystroke sound, chosen by the key (or the character when no key gave it).
  if (TypingSoundsOn) platform::PlaySoundEvent(view::KeystrokeSoundEvent(LastKeyCode));
  CheckTypedWord(c, recorded, pendingBefore);
  if (!CanHandleInput()) return;
  {
    const TOptions* o = Options();
    // Clip names have priority: completions are offered only when no clip list is open, so the two
    // popups do not compete for the same keys.
    if (o != nullptr && o->ClipLib.ReplaceAsYouType) ShowClipNamePopup(nullptr);
    if (!ClipListShown()) ShowWordCompletion();
    if (!CanHandleInput()) return;
  }
  LastTypedKey = LastKeyCode;
  // Zero marks that no key is waiting, so the next character without its own key falls back to its
  // code for the sound.
  LastKeyCode = 0;
  UpdateCaretPosition();
  ScrollCaretIntoView(view::scJustVisible);
  RecreateCaret();
  // The operation's post actions have drawn the changed lines; what else was invalidated (a
  // scroll, a popup's trace) is painted now, not the whole view again.
  UpdateWindow();
}

bool TDocForm::InsertCharacterByCode(std::string_view text) {
  if (!CanHandleInput()) return false;
  TFormCharacterInsertion insertion(*Doc, [this](const std::u16string& t) { TypeText(t); });
  const bool done = view::InsertCharacterByCode(text, insertion);
  if (CanHandleInput()) {
    RecreateCaret();
    Redraw();
  }
  return done;
}

void TDocForm::InsertImeText(const std::u16string& text) {
  if (!CanHandleInput()) return;
  // The queue is given the whole commit and hands out one character at a time. The loop stops
  // early if an insertion closes the window, and what is left is dropped.
  ime_.Append(text);
  TFormCharacterInsertion insertion(*Doc, [this](const std::u16string& t) { TypeText(t); });
  char32_t c = 0;
  while (CanHandleInput() && ime_.Next(c)) view::InsertImeCharacter(c, insertion);
  ime_.Clear();
  if (CanHandleInput()) {
    UpdateCaretPosition();
    ScrollCaretIntoView(view::scJustVisible);
    RecreateCaret();
    Redraw();
  }
}

void TDocForm::inputMethodEvent(QInputMethodEvent* e) {
  const QString commit = e->commitString();
  // Only committed text enters the document; text still being composed is not taken from the
  // event.
  if (!commit.isEmpty()) InsertImeText(commit.toStdU16String());
  e->accept();
}

QVariant TDocForm::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Gives the input method the caret's rectangle in this widget's coordinates, so that it can
  // place its own window there.
  if (query == Qt::ImCursorRectangle && Doc != nullptr) {
    const TPoint p = DocToView(TPoint{Doc->CaretX, Doc->CaretY});
    return QRect(p.x, p.y, CaretShape.Width, CaretShape.Height);
  }
  if (query == Qt::ImEnabled) return true;
  return QWidget::inputMethodQuery(query);
}

// ---------------------------------------------------------------------------------------------
// Popup lists

bool TDocForm::WordListShown() const { return wordList_ != nullptr && wordList_->isVisible(); }
bool TDocForm::ClipListShown() const { return clipList_ != nullptr && clipList_->isVisible(); }

void TDocForm::HideWordCompletion() {
  if (wordList_ != nullptr) wordList_->hide();
  // Forgetting the word makes the next list start at its first suggestion instead of an earlier
  // choice.
  rememberedWord_.clear();
}

void TDocForm::HideClipNamePopup() {
  // A clip list that is showing a preview stays open, so hiding requests that arrive meanwhile do
  // not close it.
  if (clipList_ != nullptr && !clipList_->Previewing()) clipList_->hide();
}

void TDocForm::HideDocPopups() {
  HideWordCompletion();
  HideClipNamePopup();
}

void TDocForm::PlacePopup(TDocPopupList& list, bool wordList, bool wasHidden) {
  TDoc& doc = *Doc;
  const TPoint caret = DocToView(TPoint{doc.CaretX, doc.CaretY + CaretShape.Height});
  const QPoint point = mapToGlobal(QPoint(caret.x, caret.y));
  const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  const QRect work = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  int top = point.y();
  // When the list would pass the bottom of the screen it goes above the line instead, so the
  // caret's height is taken off along with its own.
  if (top + list.height() > work.bottom()) {
    top = point.y() - CaretShape.Height - list.height();
    // Above the line the best suggestion comes next to the caret, at the bottom.
    if (wordList && rememberedWord_.empty()) {
      // Reversing puts the first suggestion last and selects it there. Once a word is remembered
      // the order stays, so that the user's highlight is not moved.
      std::vector<AnsiString> items(list.Items().rbegin(), list.Items().rend());
      list.SetItems(items, static_cast<std::int32_t>(items.size()) - 1);
    }
  }
  int left = list.x();
  if (wordList) {
    // The text lines up under the first letter of the word being completed.
    std::int32_t distance = 0;
    // If the word began on an earlier line its x cannot be compared with the caret's, so the
    // distance stays 0.
    if (view::TLine* line = LineAt(doc, doc.Caret); line != nullptr && wordStart_ >= line->FirstChar)
      distance = doc.ScaleByZoom(line->GetCharX(doc.Caret.Offset - line->FirstChar) -
                                 line->GetCharX(wordStart_ - line->FirstChar));
    const int wanted = point.x() - distance - 5;
    // While the list is open it moves sideways only when it changes its height on the screen or
    // must go further left; otherwise small differences between keystrokes would make it jitter.
    if (wasHidden || top != list.y() || wanted < left) left = wanted;
  } else if (wasHidden) {
    left = point.x();
  }
  left = std::min(left, work.right() - list.width());
  list.move(left, top);
}

void TDocForm::ShowWordCompletion() {
  if (!CanHandleInput()) return;
  TDoc& doc = *Doc;
  std::int32_t wordStart = doc.Caret.Offset;
  // The service gets the caret offset and may move it back to where the word begins; AcceptPopup
  // later replaces the text from there to the caret.
  const std::vector<AnsiString> words = view::TypingPopupServices().WordCompletions(doc, wordStart);
  if (words.empty() || doc.HasSelection()) {
    HideWordCompletion();
    return;
  }
  wordStart_ = std::clamp(wordStart, 0, doc.Caret.Offset);
  const bool wasHidden = !WordListShown();
  if (wordList_ == nullptr) wordList_ = std::make_unique<TDocPopupList>(*this, false);
  std::int32_t index = 0;
  if (!rememberedWord_.empty())
    if (auto it = std::find(words.begin(), words.end(), rememberedWord_); it != words.end())
      index = static_cast<std::int32_t>(it - words.begin());
  wordList_->SetItems(words, index);
  // The font of the typing format at the zoom, at least 8 points.
  QFont font;
  if (TFontManager* fm = FontManager()) font.setFamily(QString::fromStdString(fm->FaceName(doc.TypingFormat.Font)));
  // The size is in half points, so 16 is 8 points. Pixels are half points times dpi over 144: 24
  // at 96 dpi gives 16.
  const std::int32_t halfPoints = std::max(16, doc.TypingFormat.FontSize);
  font.setPixelSize(std::max(1, static_cast<int>(static_cast<std::int64_t>(halfPoints) * doc.ZoomedDpiY / 144)));
  font.setBold(doc.TypingFormat.Bold > 0);
  font.setItalic(doc.TypingFormat.Italic > 0);
  wordList_->Arrange(font);
  PlacePopup(*wordList_, true, wasHidden);
  // Stored only after placing, because PlacePopup takes an empty remembered word as leave to
  // reverse the list.
  rememberedWord_ = wordList_->Current();
  if (wasHidden) {
    platform::PlaySoundEvent(seWordCompletion);
    wordList_->show();
  }
}

void TDocForm::ShowClipNamePopup(const AnsiString* folder) {
  if (!CanHandleInput()) return;
  TDoc& doc = *Doc;
  std::vector<AnsiString> entries;
  // With a folder its entries are listed; without one the text before the caret is searched for an
  // abbreviation. Opening a folder leaves clipRange_ alone, so the abbreviation that first opened
  // the list can still be replaced.
  if (folder != nullptr) {
    entries = view::TypingPopupServices().FolderEntries(*folder);
    if (entries.empty()) {
      HideClipNamePopup();
      ShowInformation("Sorry but this folder is empty.");
      return;
    }
  } else {
    TPar* par = doc.Par(doc.Caret.Par);
    if (par == nullptr || doc.HasSelection()) return;
    // Only the last 260 characters before the caret are searched, which bounds the work per
    // keystroke in long paragraphs.
    const std::int32_t from = std::max(0, doc.Caret.Offset - 260);
    const TMemory& text = par->PlainText;
    const std::int32_t to = std::min<std::int32_t>(doc.Caret.Offset, static_cast<std::int32_t>(text.Size()));
    const std::string_view before(reinterpret_cast<const char*>(text.Data()) + from,
                                  static_cast<std::size_t>(std::max(0, to - from)));
    const std::optional<view::TClipAbbreviation> found = view::FindClipAbbreviation(before, doc.Caret.Offset);
    if (found) entries = view::TypingPopupServices().FindClips(*found);
    if (entries.empty()) {
      HideClipNamePopup();
      return;
    }
    // The range from the abbreviation to the caret is what Escape deletes and what an accepted
    // clip takes the place of.
    clipRange_ = TDocRange{TDocPosition{doc.Caret.Par, found->Start, 0, 0}, doc.Caret};
  }
  std::sort(entries.begin(), entries.end());
  const bool wasHidden = !ClipListShown();
  if (clipList_ == nullptr) clipList_ = std::make_unique<TDocPopupList>(*this, true);
  // The entry highlighted before stays highlighted if it is still in the list; otherwise the first
  // one is chosen.
  const AnsiString kept = clipList_->Current();
  std::int32_t index = 0;
  if (auto it = std::find(entries.begin(), entries.end(), kept); it != entries.end())
    index = static_cast<std::int32_t>(it - entries.begin());
  const bool folders = !entries.front().empty() && entries.front().back() == '/';
  clipList_->SetLabel(folders ? QStringLiteral("Press Enter to open highlighted folder:")
                              : QStringLiteral("Press Enter to insert highlighted clip:"));
  clipList_->SetPreviewShown(!folders);
  clipList_->SetThumbnails(!folders && view::TypingPopupServices().ShowsClipThumbnails(entries));
  clipList_->SetItems(entries, index);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  clipList_->Arrange(font);
  PlacePopup(*clipList_, false, wasHidden);
  clipList_->show();
}

bool TDocForm::MovePopupHighlight(int vk) {
  TDocPopupList* list = ClipListShown() ? clipList_.get() : wordList_.get();
  const std::int32_t index = view::PopupListIndex(vk, list->Index(), static_cast<std::int32_t>(list->Items().size()),
                                                  list->VisibleRows());
  // A negative index means that the key does not belong to the list, and Navigate goes on with it
  // as usual.
  if (index < 0) return false;
  list->SetIndex(index);
  if (list == wordList_.get()) rememberedWord_ = list->Current();
  return true;
}

bool TDocForm::AcceptPopup() {
  TDoc& doc = *Doc;
  if (ClipListShown()) {
    const AnsiString entry = clipList_->Current();
    // A trailing slash marks a folder: its entries replace the list and nothing is inserted yet.
    if (!entry.empty() && entry.back() == '/') {
      ShowClipNamePopup(&entry);
      return true;
    }
    HideClipNamePopup();
    // The abbreviation goes, the clip comes; one Undo takes back both.
    TDeleteParams params;
    params.Start = clipRange_.Start;
    params.End = clipRange_.End;
    const std::int32_t before = doc.GetLastOperationSerial();
    doc.ExecuteOperation(ocDelete, &params);
    if (!CanHandleInput()) return true;
    // The entry is taken only if the deletion was recorded, since otherwise UndoIndex points at an
    // earlier operation.
    TOperation* deletion = doc.GetLastOperationSerial() != before ? doc.HistoryOperation(doc.UndoIndex) : nullptr;
    if (deletion != nullptr) deletion->TypedChar = 1;
    TOptions* o = Options();
    const bool wise = o != nullptr && o->Edit.WiseCutPaste;
    // The option is shared by the program, so it is off just for the insertion and put back before
    // anything can return.
    if (o != nullptr) o->Edit.WiseCutPaste = false;
    const std::int32_t afterDelete = doc.GetLastOperationSerial();
    const bool inserted = view::TypingPopupServices().InsertClip(doc, entry);
    if (o != nullptr) o->Edit.WiseCutPaste = wise;
    if (!CanHandleInput()) return true;
    if (inserted && deletion != nullptr && doc.GetLastOperationSerial() != afterDelete)
      if (TOperation* insertion = doc.HistoryOperation(doc.UndoIndex); insertion != nullptr && insertion != deletion) {
        // The link is made only when both steps were recorded as separate entries. The deletion
        // takes the insertion's name, so undoing the pair is announced as one action.
        deletion->UndoName = insertion->UndoName;
        insertion->UndoWithPrevious = 1;
      }
    RecreateCaret();
    Redraw();
    return true;
  }
  if (!WordListShown()) return false;
  const AnsiString word = wordList_->Current();
  HideDocPopups();
  if (word.empty()) return true;
  view::TypingPopupServices().CompletionAccepted(doc, word);
  doc.UpdateTypingFormat(doc.Caret, true);
  // The partial word gives way to the chosen one.
  const TDocPosition start{doc.Caret.Par, wordStart_, 0, 0};
  // Measured before the replacement moves the caret. Completing "inter" to "international" counts
  // 13 - 5 = 8 typed characters.
  const std::int32_t partial = doc.Caret.Offset - wordStart_;
  TMemory text;
  text.AppendBlock(word.data(), static_cast<std::int32_t>(word.size()));
  TReplaceRangeParams params;
  params.Start = start;
  params.End = doc.Caret;
  params.Text = &text;
  doc.ExecuteOperation(ocReplaceRange, &params);
  if (!CanHandleInput()) return true;
  AddEditingTime(doc);
  doc.TypingCount += std::max<std::int32_t>(0, static_cast<std::int32_t>(word.size()) - partial);
  // AutoCorrect looks at the first delimiter or quote the completion brought.
  const TOptions* o = Options();
  if (o != nullptr && o->Autocorrect.AsYouType && FindOperationBody(ocAutoCorrectTyped) != nullptr) {
    for (std::size_t i = 0; i < word.size(); ++i) {
      const auto c = static_cast<unsigned char>(word[i]);
      if (!IsWordSeparator(c) && !view::IsQuoteChar(c)) continue;
      const TDocPosition caret = doc.Caret;
      TAutoCorrectTypedParams ac;
      ac.Delimiter = c;
      // The position just after the delimiter, as if it had been typed there: for "don't" starting
      // at offset 10 the apostrophe has index 3, which gives 14.
      ac.Position = TDocPosition{caret.Par, wordStart_ + static_cast<std::int32_t>(i) + 1, 0, 0};
      doc.ExecuteOperation(ocAutoCorrectTyped, &ac);
      if (!CanHandleInput()) return true;
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      // AutoCorrect may have moved the caret or changed the layout, so the saved position is
      // located anew before the caret is put back, without scrolling.
      TDocPosition back = caret;
      view::LocatePosition(doc, back, false);
      doc.PlaceCaret(back, 0);
      break;
    }
  }
  platform::PlaySoundEvent(seAutoCorrect);
  // The position has to be current before the scroll is computed, and the caret is made again only
  // once the view has its final place.
  UpdateCaretPosition();
  ScrollCaretIntoView(view::scJustVisible);
  RecreateCaret();
  Redraw();
  return true;
}
