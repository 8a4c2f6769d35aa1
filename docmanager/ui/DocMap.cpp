/*
 * Draws the active document's headings as an indented tree and turns mouse actions and commands on
 * it into caret moves, selections, level changes and block moves. The items belong to the document
 * and are only borrowed here: RefreshFromDocument fetches them, and Rebuild derives the visible
 * lines, scroll bars and selection from them. Painting and hit testing both go through the visible
 * lines and LineTextRect, so Rebuild must follow every change to collapsing, levels or font. A
 * press is merely noted; the release makes it a click, unless enough movement has turned it into a
 * sideways drag, which changes levels, or a vertical one, which moves blocks.
 */
#include "docmanager/ui/DocMap.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "docmanager/ClipboardManager.h"
#include "docmanager/DocDisp.h"
#include "document/Caret.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Editing.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "document/ShellServices.h"
#include "document/TableOfContents.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/QtText.h"
#include "platform/Clipboard.h"
#include "platform/Sound.h"
#include "platform/SoundEvents.h"
#include "shell/CommandManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"

const char* const NoHeadingText = "<No heading in document>";

namespace {

// Layout in pixels: the text of level n starts at 22 * n + 18, so level 2 starts at 62 before
// scrolling.
constexpr int LevelStep = 22;
constexpr int TextLeft = 18;
constexpr int TopGap = 5;
// An odd size gives the box a middle pixel at offset 4, where the strokes of the plus and minus
// cross.
constexpr int ExpanderSize = 9;
constexpr int HeaderFooterCommand = 7200;

QPointer<TDocMap> currentMap;

// The setting is an index from largest to smallest, not a size: 0 gives 16 points and 4 gives 8.
// Without options index 2 is used, 11 points.
int FontPointSize() {
  const TOptions* o = Options();
  static constexpr int sizes[] = {16, 14, 11, 9, 8};
  return sizes[std::clamp<int>(o != nullptr ? o->View.DocMap_FntSize : 2, 0, 4)];
}

QFont MapFont() {
  const QString family =
      QFontDatabase::families().contains(QStringLiteral("Arial Unicode MS")) ? "Arial Unicode MS" : "MS Sans Serif";
  QFont font(family);
  font.setPointSize(FontPointSize());
  return font;
}

// The main-text paragraph the map follows: the first paragraph of the page whose header or
// footer is edited, the note reference's paragraph for a note, else the caret's.
std::int32_t FollowedParagraph(TDoc& doc) {
  if (doc.EditedHeaderFooter != nullptr) {
    for (std::int32_t p = doc.StoryStart(stMain); p <= doc.StoryEnd(stMain); ++p)
      if (ReformatServices().PageOfParagraph(doc, p) == doc.EditedPage) return p;
    // No main-text paragraph lies on the edited page, so the caret's paragraph has to serve.
    return doc.Caret.Par;
  }
  const int story = doc.StoryOf(doc.Caret.Par);
  if (story == stFootnotes || story == stEndnotes) {
    const std::int32_t ref = doc.NoteReferenceParOf(doc.Caret.Par);
    // A negative result means that no reference was found for the note.
    return ref >= 0 ? ref : doc.Caret.Par;
  }
  return doc.Caret.Par;
}

}  // namespace

TDocMapHintWindow::TDocMapHintWindow(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
  // The hint must not take activation from the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
  p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
  setPalette(p);
  setContentsMargins(2, 0, 2, 0);
}

TDocMap::TDocMap(QWidget* parent) : QWidget(parent), hint_(new TDocMapHintWindow(this)) {
  setObjectName(QStringLiteral("DocMap"));
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  VBar = new QScrollBar(Qt::Vertical, this);
  HBar = new QScrollBar(Qt::Horizontal, this);
  VBar->hide();
  HBar->hide();
  connect(VBar, &QScrollBar::valueChanged, this, [this](int v) {
    // Laying out changes the bars' ranges and values, which fires these handlers. The flag keeps
    // such changes from being written back into the document's stored scroll position.
    if (layingOut_ || items_ == nullptr) return;
    // The last page stays full: with 30 lines of which 10 fit, the top line goes no further than
    // 20.
    items_->TopLine = std::clamp(v, 0, std::max(0, static_cast<int>(visible_.size()) - LinesThatFit()));
    update();
  });
  connect(HBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (layingOut_ || items_ == nullptr) return;
    items_->HScroll = v;
    update();
  });
  scrollTimer_.setInterval(200);
  connect(&scrollTimer_, &QTimer::timeout, this, [this] { AutoScroll(); });
  setFont(MapFont());
  currentMap = this;
}

TDocMap::~TDocMap() {
  // A newer map may have taken over as the current one; it must not be cleared by the end of an
  // older one.
  if (currentMap == this) currentMap = nullptr;
}

TDocMap* CurrentDocMap() { return currentMap; }

int TDocMap::ShownLevels() const {
  const TOptions* o = Options();
  return std::clamp<int>(o != nullptr ? o->View.DocMap_Lvls : 8, 0, 8);
}

int TDocMap::HOffset() const { return hNeeded_ ? HBar->value() : 0; }

int TDocMap::TextWidth(const WideString& text) const { return QFontMetrics(font()).horizontalAdvance(WideToQ(text)); }

// At least 1 even in a very low window, so that the scrolling arithmetic always has a page to work
// with.
int TDocMap::LinesThatFit() const { return std::max(1, linesHeight_ / std::max(itemHeight_, 1)); }

// Lets go of the pointers into the document. The drag is cancelled first, because that still
// resets preview levels through items_. The next refresh finds items_ null and rebuilds.
void TDocMap::ForgetItems() {
  CancelDrag();
  doc_ = nullptr;
  items_ = nullptr;
  visible_.clear();
  update();
}

// Called at each refresh, so it does as little as possible: a full rebuild happens when the
// headings, the document or the levels setting have changed, and otherwise only when the followed
// paragraph belongs to another heading than the current one.
void TDocMap::RefreshFromDocument(TDoc& doc) {
  const std::int32_t p = FollowedParagraph(doc);
  if (shownLevels_ >= 0 && shownLevels_ != ShownLevels()) {
    // Another levels setting: the selections of every document's map go.
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
      for (std::int32_t i = 0; i < dispatcher->DocCount(); ++i)
        if (TDoc* open = dispatcher->Doc(i); open != nullptr && open->MapItems != nullptr)
          for (TDocMapItem& item : open->MapItems->Items) item.Selected = 0;
    for (TDocMapItem& item : DocMapItemsOf(doc).Items) item.Selected = 0;
    // Forgetting the items forces the rebuild below even if the headings themselves are unchanged.
    items_ = nullptr;
  }
  const bool changed = BuildDocMapItems(doc);
  TDocMapItems& items = DocMapItemsOf(doc);
  if (changed || items_ != &items || doc_ != &doc) {
    doc_ = &doc;
    items_ = &items;
    Rebuild(FindDocMapItem(items, p, ShownLevels()), true);
    return;
  }
  const std::int32_t found = FindDocMapItem(items, p, ShownLevels());
  if (found != items.Current) Rebuild(found, true);
}

// Derives everything shown from the items: font and line height first, then the visible lines and
// their rectangles, then the scroll bars, and last the scroll position and selection, which need
// the number of lines that fit. With fromDocument a single selection follows the caret.
void TDocMap::Rebuild(std::int32_t current, bool fromDocument) {
  setFont(MapFont());
  itemHeight_ = std::max(11, QFontMetrics(font()).height());
  visible_.clear();
  shownLevels_ = ShownLevels();
  if (items_ == nullptr) {
    LayOutScrollBars();
    update();
    return;
  }
  TDocMapItems& items = *items_;
  if (current >= items.Count()) current = items.Count() - 1;
  // The current item must be on a visible line, since the scrolling below looks it up among them.
  current = VisibleAncestor(items, current);
  items.Current = current;
  const int shown = ShownLevels();
  visible_ = VisibleDocMapLines(items, shown);
  for (std::size_t line = 0; line < visible_.size(); ++line) {
    TDocMapItem& item = items[visible_[line]];
    item.HitRect = TRect{LevelStep * item.Level + TextLeft, static_cast<int>(line) * itemHeight_ + TopGap,
                         LevelStep * item.Level + TextLeft + TextWidth(item.Text) + 4,
                         static_cast<int>(line + 1) * itemHeight_ + TopGap};
  }
  LayOutScrollBars();
  if (current >= 0) {
    const int lines = static_cast<int>(visible_.size());
    const auto at = std::find(visible_.begin(), visible_.end(), current);
    const int line = at == visible_.end() ? 0 : static_cast<int>(at - visible_.begin());
    // Scrolls just far enough to show the current line. If 10 lines fit and the top line is 0, a
    // current line of 12 moves the top line to 3.
    items.TopLine = std::clamp(items.TopLine, 0, std::max(0, lines - 1));
    if (items.TopLine > line) items.TopLine = line;
    if (line >= items.TopLine + LinesThatFit()) items.TopLine = line - LinesThatFit() + 1;
    // Nothing selected: the current heading becomes selected. One selected: it moves along with
    // the caret when the document asked. Two or more were picked by the user and survive caret
    // moves.
    std::int32_t selected = 0;
    for (const TDocMapItem& item : items.Items) selected += item.Selected != 0 ? 1 : 0;
    if (selected == 0) {
      items[current].Selected = 1;
    } else if (selected == 1 && fromDocument) {
      for (TDocMapItem& item : items.Items) item.Selected = 0;
      items[current].Selected = 1;
    }
  }
  // The stored position is pushed into the bars with the handlers muted; the ranges were set by
  // LayOutScrollBars just before.
  layingOut_ = true;
  if (hNeeded_) HBar->setValue(items.HScroll);
  VBar->setValue(items.TopLine);
  layingOut_ = false;
  update();
}

void TDocMap::LayOutScrollBars() {
  const int w = width(), h = height();
  int content = 0;
  if (items_ == nullptr || visible_.empty()) {
    content = QFontMetrics(font()).horizontalAdvance(NoHeadingText) + 4;
  } else {
    for (const std::int32_t i : visible_)
      content = std::max(content, TextWidth((*items_)[i].Text) + LevelStep * (*items_)[i].Level + 15);
  }
  contentWidth_ = content + 9;
  const int vWidth = VBar->sizeHint().width(), hHeight = HBar->sizeHint().height();
  const bool wasH = hNeeded_;
  hNeeded_ = w < contentWidth_;
  // Ten pixels of the height are kept free of lines. A height of 210 leaves 200, which holds 12
  // lines of 16 pixels.
  linesHeight_ = h - 10 - (hNeeded_ ? hHeight : 0);
  const int lines = static_cast<int>(visible_.size());
  vNeeded_ = lines * itemHeight_ > linesHeight_;
  // The bars depend on each other: the vertical one takes width, which can make the horizontal one
  // necessary, which in turn takes height. One more step is enough, because less height cannot
  // make the vertical bar unnecessary.
  if (vNeeded_ && !hNeeded_ && w - vWidth < contentWidth_) {
    hNeeded_ = true;
    linesHeight_ -= hHeight;
  }
  layingOut_ = true;
  if (hNeeded_) {
    const int page = w - (vNeeded_ ? vWidth : 0);
    HBar->setGeometry(2, h - hHeight - 2, std::max(1, page - 4), hHeight);
    HBar->setRange(0, std::max(0, contentWidth_ - page));
    HBar->setPageStep(std::max(1, page));
    HBar->setSingleStep(LevelStep);
    if (!wasH) HBar->setValue(0);
    HBar->show();
  } else {
    HBar->hide();
    // Without a bar there is no way to scroll back, so the stored offset is dropped; the same
    // holds for the top line below.
    if (items_ != nullptr) items_->HScroll = 0;
  }
  if (vNeeded_) {
    const int fit = LinesThatFit();
    VBar->setGeometry(w - vWidth - 2, 2, vWidth, std::max(1, h - 4 - (hNeeded_ ? hHeight : 0)));
    VBar->setRange(0, std::max(0, lines - fit));
    // Paging moves nine tenths of what fits, so some lines stay in view: 20 lines give a step of
    // 18.
    VBar->setPageStep(std::max(1, fit * 9 / 10));
    VBar->show();
  } else {
    VBar->hide();
    if (items_ != nullptr) items_->TopLine = 0;
  }
  layingOut_ = false;
}

QRect TDocMap::LineTextRect(int line) const {
  if (items_ == nullptr || line < 0 || line >= static_cast<int>(visible_.size())) return {};
  const TDocMapItem& item = (*items_)[visible_[static_cast<std::size_t>(line)]];
  // During a sideways drag the line stands at its preview level, so the user sees the result
  // before the document changes.
  const int level = dragging_ && sideways_ ? item.PreviewLevel : item.Level;
  const int x = LevelStep * level - HOffset() + TextLeft;
  const int y = (line - items_->TopLine) * itemHeight_ + TopGap;
  return QRect(x - 2, y, TextWidth(item.Text) + 4, itemHeight_);
}

void TDocMap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  const int w = width(), h = height();
  const int vWidth = vNeeded_ ? VBar->width() : 0, hHeight = hNeeded_ ? HBar->height() : 0;
  painter.fillRect(rect(), pal.color(QPalette::Base));
  // Keeps the text off the 2 pixel frame and out from under the scroll bars.
  painter.setClipRect(2, 2, w - 4 - vWidth, h - 4 - hHeight);
  painter.setFont(font());
  if (items_ == nullptr || visible_.empty()) {
    painter.setPen(Qt::gray);
    painter.drawText(QRect(7 - HOffset(), TopGap, w, itemHeight_), Qt::AlignLeft | Qt::AlignTop, NoHeadingText);
  } else {
    bool anySelected = false;
    for (const TDocMapItem& item : items_->Items) anySelected = anySelected || item.Selected != 0;
    const int shown = ShownLevels();
    // One line more than the whole ones is drawn, so that a line cut off at the bottom still
    // shows. Without a horizontal bar, a height of 200 and lines of 16 give 193 / 16 + 1 = 13
    // lines.
    const int last = std::min<int>(static_cast<int>(visible_.size()), items_->TopLine + (h - hHeight - 7) / itemHeight_ + 1);
    for (int line = items_->TopLine; line < last; ++line) {
      const std::int32_t index = visible_[static_cast<std::size_t>(line)];
      const TDocMapItem& item = (*items_)[index];
      const QRect text = LineTextRect(line);
      if (HasShownChildren(*items_, index, shown)) {
        // The box begins 11 pixels left of the text; ClickAt tests the same 9 pixel band.
        const int ex = text.left() + 2 - 11, ey = text.top() + (itemHeight_ - ExpanderSize) / 2;
        painter.setPen(pal.color(QPalette::Text));
        painter.setBrush(pal.color(QPalette::Base));
        painter.drawRect(ex, ey, ExpanderSize - 1, ExpanderSize - 1);
        painter.drawLine(ex + 2, ey + 4, ex + 6, ey + 4);
        // The second stroke turns the minus into a plus for a collapsed heading.
        if (item.Collapsed != 0) painter.drawLine(ex + 4, ey + 2, ex + 4, ey + 6);
      }
      const bool highlighted = item.Selected != 0 || (!anySelected && index == items_->Current);
      painter.fillRect(text, pal.color(highlighted ? QPalette::Highlight : QPalette::Base));
      painter.setPen(pal.color(highlighted ? QPalette::HighlightedText : QPalette::ButtonText));
      painter.drawText(text.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, WideToQ(item.Text));
      if (index == items_->Current) {
        QPen dots(pal.color(QPalette::Text), 1, Qt::DotLine);
        painter.setPen(dots);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(text.adjusted(0, 0, -1, -1));
      }
    }
    if (dragging_ && !sideways_ && targetLine_ >= 0) {
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      // The drop mark covers one pixel on either side of the boundary between two lines. XOR with
      // white inverts what lies beneath, so it shows on highlighted and plain lines alike.
      painter.fillRect(0, (targetLine_ - items_->TopLine) * itemHeight_ + 4, w, 2, Qt::white);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
  }
  painter.setClipping(false);
  if (vNeeded_ && hNeeded_) painter.fillRect(w - vWidth - 2, h - hHeight - 2, vWidth, hHeight, pal.color(QPalette::Button));
  painter.setBrush(Qt::NoBrush);
  DrawSunkenFrame(painter, w, h);
}

int TDocMap::LineAt(int y) const {
  if (items_ == nullptr) return -1;
  const int line = (y - TopGap) / std::max(itemHeight_, 1) + items_->TopLine;
  // The test against TopGap is needed because integer division rounds towards zero: y 3 would give
  // (3 - 5) / 16 = 0 and pass for the top line.
  return y < TopGap || line >= static_cast<int>(visible_.size()) ? -1 : line;
}

// Tells the text of a line from its expander box; a click elsewhere on the line does nothing. On
// the text, a double click collapses or expands, and a single click selects and moves the
// document's caret to the heading.
void TDocMap::ClickAt(int x, int y, bool doubleClick, Qt::KeyboardModifiers modifiers) {
  if (items_ == nullptr || doc_ == nullptr) return;
  if ((vNeeded_ && x >= VBar->x()) || (hNeeded_ && y >= HBar->y())) return;
  const int line = LineAt(y);
  if (line < 0) return;
  TDocMapItems& items = *items_;
  const std::int32_t index = visible_[static_cast<std::size_t>(line)];
  TDocMapItem& item = items[index];
  const int x0 = LevelStep * item.Level - HOffset() + TextLeft;
  if (x >= x0 && x < x0 + TextWidth(item.Text) + 4) {
    if (doubleClick) {
      item.Collapsed = item.Collapsed != 0 ? 0 : 1;
      Rebuild(index);
      return;
    }
    if ((modifiers & Qt::ControlModifier) != 0) {
      // Taking away the last selected heading has no lasting effect, since Rebuild selects the
      // current one when none is left.
      item.Selected = item.Selected != 0 ? 0 : 1;
    } else if ((modifiers & Qt::ShiftModifier) != 0) {
      const auto at = std::find(visible_.begin(), visible_.end(), items.Current);
      // The range runs from the current heading to the clicked one and is added to what is already
      // selected. If the current heading is not visible, only the clicked line is added.
      const int from = at == visible_.end() ? line : static_cast<int>(at - visible_.begin());
      for (int l = std::min(from, line); l <= std::max(from, line); ++l) items[visible_[static_cast<std::size_t>(l)]].Selected = 1;
    } else {
      // The clicked heading is not marked here: with nothing selected, Rebuild selects it as the
      // new current one.
      for (TDocMapItem& i : items.Items) i.Selected = 0;
    }
    Rebuild(index);
    TDoc& doc = *doc_;
    // Headings lie in the main text, so header or footer editing is ended before the caret goes
    // there.
    if (doc.EditedHeaderFooter != nullptr) CommandManager().Execute(HeaderFooterCommand);
    {
      // Scrolling is held back while the caret is set, so that the view moves once, by the
      // explicit call after this block.
      TFlagScope noScroll(doc, dsNoCaretScroll, true);
      doc.SetCaret(item.ParIndex, 0, 0, 4);
    }
    ReformatServices().ScrollCaretIntoView(doc, 2);
    return;
  }
  if (!doubleClick && x >= x0 - 11 && x < x0 - 2 && HasShownChildren(items, index, ShownLevels())) {
    item.Collapsed = item.Collapsed != 0 ? 0 : 1;
    Rebuild(items.Current);
    if (item.Collapsed != 0) {
      std::int32_t selected = 0;
      bool visibleSelected = false;
      for (std::size_t i = 0; i < items.Items.size(); ++i) selected += items.Items[i].Selected != 0 ? 1 : 0;
      for (const std::int32_t v : visible_) visibleSelected = visibleSelected || items[v].Selected != 0;
      // Collapsing has hidden the only selected heading. The selection is cleared so that the
      // second Rebuild gives it to the visible current heading; otherwise commands would act on a
      // heading the user cannot see.
      if (selected == 1 && !visibleSelected) {
        for (TDocMapItem& i : items.Items) i.Selected = 0;
        Rebuild(items.Current);
      }
    }
    ShellServices().RequestUIUpdate();
  }
}

std::vector<std::int32_t> TDocMap::GetSelectedItems() const {
  return items_ != nullptr ? SelectedDocMapItems(*items_) : std::vector<std::int32_t>{};
}

TCompoundFragment TDocMap::GetSelectionFragment(bool withBody) const {
  if (doc_ == nullptr || items_ == nullptr) return {};
  return DocMapSelectionFragment(*doc_, *items_, withBody, ShownLevels());
}

void TDocMap::DeleteHeadings(bool withBody) {
  if (doc_ == nullptr) return;
  const TCompoundFragment fragment = GetSelectionFragment(withBody);
  if (fragment.Count() == 0) return;
  TDeleteParams params;
  // The parameters only point to the local fragment, which has to live until the operation
  // returns.
  params.Fragment = &fragment;
  params.Flags = ieLastMarkMayGo;
  doc_->ExecuteOperation(ocDelete, &params);
}

void TDocMap::ConvertToBodyText() {
  if (doc_ == nullptr) return;
  std::vector<std::pair<std::int32_t, std::int32_t>> levels;
  const std::vector<std::int32_t> selected = GetSelectedItems();
  // Level 9 lies just past the heading levels 0 to 8 and so makes body text.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) levels.emplace_back((*items_)[*it].ParIndex, 9);
  ApplyOutlineLevels(*doc_, levels, DocMapFormatUndoName);
}

void TDocMap::SelectHeadings(bool withBody) {
  if (doc_ == nullptr) return;
  const TCompoundFragment fragment = GetSelectionFragment(withBody);
  if (fragment.Count() == 0) return;
  TDoc& doc = *doc_;
  for (std::int32_t i = 0; i < fragment.Count(); ++i) {
    const TDocRange& r = *fragment.GetRange(i);
    doc.SetSelection(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset, i == 0 ? 2 : 4);
  }
  // The caret goes to the end of the last range, after all ranges have been set.
  doc.Caret = fragment.GetRange(fragment.Count() - 1)->End;
  doc.GoToSelection();
}

// Tests and prepares in one: it writes the shifted levels into PreviewLevel, from where
// ApplyPreviewLevels takes them. With 8 as the deepest shown level, a heading at 0 cannot go up
// and one at 8 cannot go down, and one such heading refuses the whole selection. An empty
// selection gives false.
bool TDocMap::CanShiftLevels(int delta) {
  if (items_ == nullptr) return false;
  const int shown = ShownLevels();
  bool ok = false;
  for (const std::int32_t i : GetSelectedItems()) {
    TDocMapItem& item = (*items_)[i];
    item.PreviewLevel = item.Level + delta;
    if (item.PreviewLevel < 0 || item.PreviewLevel > shown) return false;
    ok = true;
  }
  return ok;
}

// Expects the preview levels to have been set just before by CanShiftLevels. Headings whose level
// stays the same are left out, and with none left no operation is made.
void TDocMap::ApplyPreviewLevels() {
  if (doc_ == nullptr || items_ == nullptr) return;
  std::vector<std::pair<std::int32_t, std::int32_t>> levels;
  for (const std::int32_t i : GetSelectedItems()) {
    const TDocMapItem& item = (*items_)[i];
    if (item.PreviewLevel != item.Level) levels.emplace_back(item.ParIndex, item.PreviewLevel);
  }
  if (!levels.empty()) ApplyOutlineLevels(*doc_, levels, DocMapFormatUndoName);
}

// One line per visible heading, indented by a tab per level. Each line starts with its line break,
// so the first two characters are cut off at the end: A with B below it gives "A\r\n\tB". Headings
// inside collapsed ones are missing, as on the screen.
WideString TDocMap::MapText() const {
  if (items_ == nullptr || visible_.empty()) return AnsiToWide(NoHeadingText);
  WideString text;
  for (const std::int32_t i : visible_) {
    text += u"\r\n";
    text.append(static_cast<std::size_t>((*items_)[i].Level), u'\t');
    text += (*items_)[i].Text;
  }
  return text.substr(2);
}

void TDocMap::SendMapToClipboard() {
  WideString text = MapText();
  // The clipboard text uses bare line feeds. If the clipboard cannot be opened, its content stays
  // as it was and no sound is played.
  WideString lf;
  for (const WideChar c : text)
    if (c != u'\r') lf += c;
  TClipboardOpen open(ClipboardManager(), 0);
  if (!open) return;
  platform::Clipboard().SetContent({{"text/plain", WideToUtf8(lf)}});
  platform::PlaySoundEvent(seCopy);
}

bool TDocMap::IsPageCommand(TCommandId command) {
  return command == cmDocmapExpandAll || command == cmDocmapCollapseAll ||
         (command >= cmDocmapLargest && command <= cmDocmapSmallest) || command == cmDocmapSendMapToClipboard ||
         command == cmDeleteHeading || command == cmDeleteHeadingWithBody || command == cmConvertHeadingToBodyText ||
         command == cmSelectHeadingInTheDocumentWindow || command == cmSelectHeadingWithBody ||
         command == cmPromoteHeading || command == cmDemoteHeading;
}

// Returns true once a command was taken up, even if an empty selection left it nothing to do. A
// level change that CanShiftLevels refuses returns false.
bool TDocMap::RunCommand(TCommandId command) {
  TOptions* o = Options();
  switch (command) {
    case cmDocmapExpandAll:
    case cmDocmapCollapseAll:
      if (items_ == nullptr) return false;
      for (TDocMapItem& item : items_->Items) {
        item.Collapsed = command == cmDocmapCollapseAll ? 1 : 0;
        // Most selected headings would vanish inside collapsed ones; clearing them lets Rebuild
        // select a visible one.
        if (command == cmDocmapCollapseAll) item.Selected = 0;
      }
      Rebuild(items_->Current);
      return true;
    case cmDocmapSendMapToClipboard: SendMapToClipboard(); return true;
    case cmDeleteHeading: DeleteHeadings(false); return true;
    case cmDeleteHeadingWithBody: DeleteHeadings(true); return true;
    case cmConvertHeadingToBodyText: ConvertToBodyText(); return true;
    case cmSelectHeadingInTheDocumentWindow: SelectHeadings(false); return true;
    case cmSelectHeadingWithBody: SelectHeadings(true); return true;
    case cmPromoteHeading:
    case cmDemoteHeading:
      if (!CanShiftLevels(command == cmPromoteHeading ? -1 : 1)) return false;
      ApplyPreviewLevels();
      return true;
    default: break;
  }
  if (command >= cmDocmapLargest && command <= cmDocmapSmallest && o != nullptr) {
    // The distance from the first id is the stored size index, so the largest size stores 0, which
    // FontPointSize turns into 16 points.
    o->View.DocMap_FntSize = static_cast<std::uint8_t>(command - cmDocmapLargest);
    Rebuild(items_ != nullptr ? items_->Current : -1);
    return true;
  }
  return false;
}

// ---- mouse

void TDocMap::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    CancelDrag();
    QWidget::mousePressEvent(e);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  cancelled_ = false;
  pressed_ = false;
  const QPoint p = e->position().toPoint();
  const int line = LineAt(p.y());
  // Only a press on the text itself is remembered, but the expander still needs the click.
  if (line >= 0 && LineTextRect(line).contains(p)) {
    pressed_ = true;
    press_ = p;
    pressLine_ = line;
    // Moves must keep arriving when the pointer leaves the map, or scrolling during a drag would
    // not work.
    grabMouse();
  }
}

std::int32_t TDocMap::LevelOffsetFor(int dx) const {
  // Rounds to whole levels, going up once more than 10 of the 22 pixels are passed: 10 gives 0, 11
  // gives 1, 32 gives 1 and 33 gives 2. Movement to the left counts alike with a minus sign.
  const int whole = std::abs(dx) / LevelStep + (std::abs(dx) % LevelStep > 10 ? 1 : 0);
  return dx < 0 ? -whole : whole;
}

void TDocMap::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (!pressed_ || (e->buttons() & Qt::LeftButton) == 0 || items_ == nullptr) {
    const int line = LineAt(p.y());
    setCursor(line >= 0 && LineTextRect(line).contains(p) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return;
  }
  TDocMapItems& items = *items_;
  const QPoint moved = p - press_;
  if (!dragging_) {
    const std::int32_t pressedItem = visible_[static_cast<std::size_t>(pressLine_)];
    // Dragging an unselected heading selects it alone, while dragging one of several selected
    // headings takes them all along.
    if ((std::abs(moved.x()) > 1 || std::abs(moved.y()) > 1) && items[pressedItem].Selected == 0) {
      for (TDocMapItem& i : items.Items) i.Selected = 0;
      items[pressedItem].Selected = 1;
      Rebuild(pressedItem);
    }
    const int shown = ShownLevels();
    // The first clear movement settles the kind of drag for good: more than 4 pixels across with
    // less than 5 down changes levels, 5 or more down moves blocks. Until one of these is reached
    // the press can still become a click.
    if ((std::abs(moved.y()) < 5 || visible_.size() < 2) && std::abs(moved.x()) > 4 && shown > 0) {
      dragging_ = true;
      sideways_ = true;
      // The shallowest heading limits the way left and the deepest the way right. With 3 as the
      // deepest shown level and headings at 1 and 2, both limits are one level, so the pointer
      // counts from 22 pixels left to 22 pixels right of the press.
      int minLevel = 8, room = 8;
      std::int32_t sharedLevel = -2;
      oneLevel_ = true;
      for (const std::int32_t i : GetSelectedItems()) {
        const TDocMapItem& item = items[i];
        minLevel = std::min(minLevel, item.Level);
        room = std::min(room, item.Level > shown ? 8 - item.Level : shown - item.Level);
        // Selected headings hidden in collapsed ones limit the movement but do not count for the
        // shared level. The value -2 means that no visible one has been met yet.
        if (std::find(visible_.begin(), visible_.end(), i) == visible_.end()) continue;
        if (sharedLevel == -2) sharedLevel = item.Level;
        oneLevel_ = oneLevel_ && sharedLevel == item.Level;
      }
      // The pointer cannot be held in a band: its offset is kept inside it instead.
      minX_ = press_.x() - LevelStep * minLevel;
      maxX_ = std::max(minX_ + 1, press_.x() + LevelStep * room + 1);
      levelOffset_ = 0;
      for (TDocMapItem& item : items.Items) item.PreviewLevel = item.Level;
      setCursor(Qt::SizeHorCursor);
    } else if (std::abs(moved.y()) >= 5) {
      dragging_ = true;
      sideways_ = false;
      targetLine_ = -1;
      setCursor(Qt::DragMoveCursor);
    }
  }
  if (!dragging_) return;
  if (sideways_) {
    const int x = std::clamp(p.x(), minX_, maxX_ - 1);
    const std::int32_t d = LevelOffsetFor(x - press_.x());
    // The offset changes only every 22 pixels, so most moves end here without a repaint.
    if (d == levelOffset_) return;
    levelOffset_ = d;
    const std::vector<std::int32_t> selected = GetSelectedItems();
    for (TDocMapItem& item : items.Items) item.PreviewLevel = item.Level;
    for (const std::int32_t i : selected) items[i].PreviewLevel = items[i].Level + d;
    // A level is named only when the visible dragged headings share one. It is counted from 1 for
    // the user, so level 0 reads "Level 1".
    if (oneLevel_ && !selected.empty()) {
      hint_->setFont(font());
      hint_->setText(QString("Level %1").arg(items[selected.front()].PreviewLevel + 1));
      hint_->adjustSize();
      const auto at = std::find(visible_.begin(), visible_.end(), selected.front());
      const QRect r = LineTextRect(at == visible_.end() ? pressLine_ : static_cast<int>(at - visible_.begin()));
      hint_->move(mapToGlobal(r.topLeft()));
      hint_->show();
    }
    update();
    return;
  }
  const int bottom = height() - (hNeeded_ ? HBar->height() : 0);
  if (p.y() >= 0 && p.y() < bottom) {
    scrollTimer_.stop();
    // The target is the nearest boundary between lines, not the line under the pointer. With 16
    // pixel lines, y 30 gives 25 / 16 = 1.56, rounded to 2; a top line of 3 makes it 5. A target
    // equal to the number of visible lines means after the last one.
    const double exact = static_cast<double>(p.y() - TopGap) / itemHeight_;
    const int target = std::clamp(static_cast<int>(std::nearbyint(exact)) + items.TopLine, 0,
                                  static_cast<int>(visible_.size()));
    if (target != targetLine_) {
      targetLine_ = target;
      update();
    }
  } else if (vNeeded_) {
    // Above or below the map the timer scrolls one line per tick in the pointer's direction, until
    // the pointer comes back or the drag ends.
    scrollDirection_ = p.y() < 0 ? -1 : 1;
    if (!scrollTimer_.isActive()) scrollTimer_.start();
  }
}

void TDocMap::AutoScroll() {
  if (!dragging_ || sideways_ || items_ == nullptr) {
    scrollTimer_.stop();
    return;
  }
  // Going through the bar keeps the position in range and lets its handler update the top line.
  VBar->setValue(VBar->value() + scrollDirection_);
}

// Puts the map back to rest from any state, so it may also be called when no drag is under way.
// The document is not touched.
void TDocMap::CancelDrag() {
  const bool hadTarget = dragging_ && targetLine_ >= 0;
  if (dragging_ && sideways_ && items_ != nullptr)
    for (TDocMapItem& item : items_->Items) item.PreviewLevel = item.Level;
  // The flags are cleared before the mouse is released, because losing the grab raises an event
  // whose handler cancels any drag still marked as running.
  dragging_ = false;
  sideways_ = false;
  targetLine_ = -1;
  scrollTimer_.stop();
  hint_->hide();
  // Remembered for the button release still to come, which must not count as a click.
  if (pressed_) cancelled_ = true;
  pressed_ = false;
  if (QWidget::mouseGrabber() == this) releaseMouse();
  unsetCursor();
  if (hadTarget) update();
}

void TDocMap::DropDrag() {
  if (doc_ == nullptr || items_ == nullptr) return;
  TDocMapItems& items = *items_;
  if (sideways_) {
    std::vector<std::pair<std::int32_t, std::int32_t>> levels;
    const bool changed = items.Current >= 0 && items[items.Current].PreviewLevel != items[items.Current].Level;
    // The changes are collected before the preview levels are reset, since the reset wipes out the
    // difference.
    for (const std::int32_t i : GetSelectedItems())
      if (items[i].PreviewLevel != items[i].Level) levels.emplace_back(items[i].ParIndex, items[i].PreviewLevel);
    for (TDocMapItem& item : items.Items) item.PreviewLevel = item.Level;
    if (changed || !levels.empty()) ApplyOutlineLevels(*doc_, levels, DocMapDragUndoName);
    return;
  }
  if (targetLine_ < 0) return;
  // Dropping below the last visible line aims just past the end of the main text; otherwise the
  // blocks go in front of the heading below the mark.
  const std::int32_t target = targetLine_ >= static_cast<int>(visible_.size())
                                  ? doc_->StoryEnd(stMain) + 1
                                  : items[visible_[static_cast<std::size_t>(targetLine_)]].ParIndex;
  MoveDocMapBlocks(*doc_, items, target, ShownLevels());
}

void TDocMap::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // Saved because CancelDrag clears all three. The drop comes first, while the drag's kind and
  // target are still known.
  const bool wasPressed = pressed_, wasCancelled = cancelled_, wasDragging = dragging_;
  if (wasDragging) {
    DropDrag();
  }
  // The drag ends without counting as a cancel.
  pressed_ = false;
  CancelDrag();
  cancelled_ = false;
  // A press that was cancelled on the way, by a right click for example, ends without a click.
  if (wasCancelled) return;
  if (!wasDragging && wasPressed) {
    const QPoint p = e->position().toPoint();
    ClickAt(p.x(), p.y(), false, e->modifiers());
  }
  ShellServices().RequestUIUpdate();
}

void TDocMap::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint p = e->position().toPoint();
  // Qt delivers the second press of a double click here instead of to mousePressEvent, so pressed_
  // stays false and the release that follows does not click again.
  ClickAt(p.x(), p.y(), true, e->modifiers());
}

void TDocMap::wheelEvent(QWheelEvent* e) {
  if (!vNeeded_) return;
  // A wheel notch is 120 units; smaller steps round to 0 and are ignored. Two notches at 3 lines
  // each move 6 lines, and a single notch never moves more than a page.
  const int notches = e->angleDelta().y() / 120;
  if (notches == 0) return;
  const int lines = (e->modifiers() & Qt::ShiftModifier) != 0 ? VBar->pageStep() : QApplication::wheelScrollLines();
  VBar->setValue(VBar->value() - notches * std::max(1, std::min(lines, VBar->pageStep())));
}

void TDocMap::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A new size changes how many lines fit, so the whole layout is redone and the current heading
  // scrolled back into view.
  if (items_ != nullptr) Rebuild(items_->Current);
  else LayOutScrollBars();
}

QString TDocMap::DragHint() const { return hint_->isVisible() ? hint_->text() : QString(); }

// Gives the heading under the point only if its text is cut off on the right, on the left by
// scrolling, or at the bottom; a fully visible heading needs no hint.
QString TDocMap::HintAt(QPoint p) const {
  const int w = width(), h = height();
  if (p.x() < 2 || p.x() >= w - 2 || p.y() < 5 || p.y() >= h - 2) return {};
  if ((vNeeded_ && p.x() >= VBar->x()) || (hNeeded_ && p.y() >= HBar->y())) return {};
  if (items_ == nullptr || visible_.empty()) return {};
  const int line = LineAt(p.y());
  if (line < 0) return {};
  const TDocMapItem& item = (*items_)[visible_[static_cast<std::size_t>(line)]];
  // 11 + 7 equals TextLeft, so this is where the text starts. A level 1 heading starts at 40; with
  // a width of 150 it reaches 192 including the margin and is cut off in a map 180 pixels wide.
  const int x = LevelStep * item.Level + 11 + 7 - HOffset();
  const int textWidth = TextWidth(item.Text);
  const int right = w - (vNeeded_ ? VBar->width() : 0);
  const int lineBottom = (line - items_->TopLine + 1) * itemHeight_ + TopGap;
  const bool cut = x + textWidth + 2 > right || (x < 2 && HOffset() > 10) ||
                   lineBottom > h - (hNeeded_ ? HBar->height() : 0);
  if (!cut || p.x() < x || p.x() >= x + textWidth) return {};
  return WideToQ(item.Text);
}

bool TDocMap::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QString text = HintAt(help->pos());
    if (text.isEmpty()) {
      // The same window shows the level during a sideways drag, so a heading's text is not put
      // into it then.
      hint_->hide();
    } else if (!dragging_) {
      const int line = LineAt(help->pos().y());
      hint_->setFont(font());
      hint_->setText(text);
      hint_->resize(TextWidth(QToWide(text)) + 6, itemHeight_ + 2);
      hint_->move(mapToGlobal(LineTextRect(line).topLeft()));
      hint_->show();
    }
    return true;
  }
  if (e->type() == QEvent::Leave && !dragging_) hint_->hide();
  // The grab can be taken away in the middle of a drag; without the button release the drag would
  // otherwise never end.
  if (e->type() == QEvent::UngrabMouse && dragging_) CancelDrag();
  return QWidget::event(e);
}

void TDocMap::contextMenuEvent(QContextMenuEvent* e) {
  // The menu takes over the mouse, so a press still held is given up first.
  CancelDrag();
  TMainForm* form = GetMainForm();
  if (form == nullptr || form->MainMenu() == nullptr) return;
  if (QMenu* menu = form->MainMenu()->GetPopupMenu("DOCMAP", false)) menu->exec(e->globalPos());
}

// ---- the page

TDocMapPage::TDocMapPage(QWidget* parent) : TSidePanelPage(parent), Map(new TDocMap(this)) {
  setObjectName(QStringLiteral("HeadingsPage"));
}

void TDocMapPage::RefreshPage(TSidePanelRefresh& refresh) {
  // Without a document the map keeps what it shows; ForgetItems is what empties it.
  if (refresh.Doc != nullptr) Map->RefreshFromDocument(*refresh.Doc);
}

void TDocMapPage::resizeEvent(QResizeEvent* e) {
  TSidePanelPage::resizeEvent(e);
  Map->setGeometry(rect());
}
