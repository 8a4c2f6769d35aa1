/*
 * Shows the lists of a document in a side panel and can select the paragraphs that use one of
 * them. CollectShownLists gathers the lists with a copy of each; Fill compares a new collection
 * with the last one and rebuilds the rows when something differs. The delegate paints from the
 * collected lists, as the rows themselves carry no text. Clicking a row stores its list in the
 * document's PanelList, from which Fill later finds the row to highlight. While the code itself
 * changes the boxes, filling_ keeps their signals from being taken for user input.
 */
#include "dialogs/ListManager.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "document/Caret.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/Fragment.h"
#include "document/InsertStream.h"
#include "document/Paragraph.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/ui/QtText.h"

const char* const ListWithoutParagraphsMessage =
    "Sorry but this list actually includes no paragraphs, or such paragraphs are part of currently unavailable "
    "portions of this document.";

namespace {

constexpr int PreviewRowHeight = 150;
constexpr int ColumnWidth = 140;
// Twice the column width: below this there is no room for two columns.
constexpr int OneColumnBelow = 280;
// The position is the mode kept in the options: 0 to 2 are compared with the list kind, 3 lets
// every kind through.
constexpr const char* ShowModes[] = {"simple bulleted lists", "simple numbered lists", "outline lists",
                                     "lists of all types"};
constexpr const char* KindNames[] = {"simple bulleted", "simple numbered", "outline"};

// Compares by identity, so two lists with equal content stay separate. The result points into the
// vector and is good only until the vector next grows.
TShownList* FindShown(std::vector<TShownList>& lists, const TAutoList* list) {
  for (TShownList& shown : lists)
    if (shown.List == list) return &shown;
  return nullptr;
}

bool StyleHasList(const TDoc& doc, std::int32_t style) {
  return doc.Styles != nullptr && doc.Styles->ValidIndex(style) && (*doc.Styles)[style].HasList();
}

}  // namespace

// Lists come in the order of their first use in the main text, followed by those that only styles
// refer to; this order gives the "List 1", "List 2" titles. A list used by many paragraphs gets
// one entry that collects how it is used.
std::vector<TShownList> CollectShownLists(TDoc& doc, int showMode) {
  std::vector<TShownList> lists;
  const auto take = [&](TAutoList* list) -> TShownList* {
    if (list == nullptr || (showMode != 3 && list->GetKind() != showMode)) return nullptr;
    if (TShownList* shown = FindShown(lists, list)) return shown;
    TShownList shown;
    shown.List = list;
    lists.push_back(std::move(shown));
    return &lists.back();
  };
  for (std::int32_t p = 0; p < doc.StoryCounts[stMain]; ++p) {
    const TPar* par = doc.Par(p);
    if (par == nullptr || par->Format.List == 0) continue;
    TShownList* shown = take(ResolveList(doc, par->Format.List));
    if (shown == nullptr) continue;
    if (StyleHasList(doc, par->Format.ParStyle)) {
      // Keeps the style of the first paragraph that counts as using the list through its style.
      if (!shown->UsedThroughStyle) shown->Style = par->Format.ParStyle;
      shown->UsedThroughStyle = true;
    } else {
      shown->UsedDirectly = true;
    }
  }
  // Lists already found keep their entry. One added here has both usage flags false, as no
  // paragraph of the main text uses it.
  if (doc.Styles != nullptr)
    for (int s = 0; s < doc.Styles->Count(); ++s)
      if ((*doc.Styles)[s].HasList()) take(ResolveList(doc, (*doc.Styles)[s].ParFormat.List));
  // The copies record the present content. Fill later compares them with the live lists, because a
  // list edited in place keeps its address and would otherwise look unchanged.
  for (TShownList& shown : lists) {
    shown.Copy = NewAutoList();
    shown.Copy->Assign(*shown.List);
  }
  return lists;
}

// Draws the entries of the list box: "List %d" with the kind in the all-kinds mode, and the
// list's first levels as a preview.
class TListItemDelegate : public QStyledItemDelegate {
 public:
  explicit TListItemDelegate(TListManager& manager) : QStyledItemDelegate(&manager), manager_(manager) {}

  QSize sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const override {
    return QSize(ColumnWidth, manager_.itemHeight_);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const QPalette& palette = manager_.palette();
    painter->save();
    painter->fillRect(r, palette.color(QPalette::Base));
    painter->setFont(PanelPageFont(false));
    // Fill adds one row even when there are no lists, and this text is what that row shows. Each
    // early return has to restore the painter saved above.
    if (manager_.doc_ == nullptr || manager_.shown_.empty()) {
      painter->setPen(palette.color(QPalette::Disabled, QPalette::Text));
      painter->drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(NoListInDocumentText));
      painter->restore();
      return;
    }
    const int i = index.row();
    if (i < 0 || i >= static_cast<int>(manager_.shown_.size())) {
      painter->restore();
      return;
    }
    // Painting reads the live list, not the copy, so the collected pointers must be dropped or
    // refreshed before their lists go away.
    const TAutoList& list = *manager_.shown_[static_cast<std::size_t>(i)].List;
    const QFont bold = PanelPageFont(true);
    const QFontMetrics boldMetrics(bold);
    painter->setPen(palette.color(QPalette::Text));
    painter->setFont(bold);
    const QString title = QStringLiteral("List %1").arg(i + 1);
    painter->drawText(r.left() + 4, r.top() + 2 + boldMetrics.ascent(), title);
    if (Options()->View.LstMan_ShowLists == 3) {
      painter->setFont(PanelPageFont(false));
      const int kind = std::clamp(list.GetKind(), 0, 2);
      painter->drawText(r.left() + 4 + boldMetrics.horizontalAdvance(title), r.top() + 2 + boldMetrics.ascent(),
                        QStringLiteral(" (%1)").arg(QString::fromLatin1(KindNames[kind])));
    }
    const QRect preview(QPoint(r.left() + 4, r.top() + boldMetrics.height() + 4), QPoint(r.right() - 4, r.bottom() - 4));
    DrawPreview(*painter, list, preview.adjusted(3, 3, -3, -3), palette);
    painter->setPen(palette.color(QPalette::Button));
    // An outline drawn with drawRect reaches one pixel beyond the rectangle's width and height,
    // hence the reduction.
    painter->drawRect(preview.adjusted(0, 0, -1, -1));
    if (option.state & QStyle::State_Selected) {
      painter->setPen(QColor(0, 0, 255));
      painter->drawRect(r.adjusted(1, 1, -2, -2));
    } else {
      painter->setPen(palette.color(QPalette::Button));
      // From the second row on, the frame starts one pixel higher, on the bottom line of the entry
      // above, so stacked entries share one line.
      painter->drawRect(r.adjusted(0, i > 0 ? -1 : 0, -1, -1));
    }
    painter->restore();
  }

 private:
  // The levels that fit, each with its number or bullet and a grey bar for its text.
  static void DrawPreview(QPainter& painter, const TAutoList& list, const QRect& area, const QPalette& palette) {
    const QFont font = PanelPageFont(false);
    const QFontMetrics metrics(font);
    // A line height of 14 gives a step of 16, so an area 120 pixels high shows 7 rows. The loop
    // stops at nine, the number of levels of an outline list.
    const int step = std::max(metrics.height() + 2, 10);
    const int rows = std::max(1, area.height() / step);
    painter.setFont(font);
    for (int row = 0; row < rows && row < 9; ++row) {
      // A simple list has one level, so its rows are not indented; in an outline each row is the
      // next level, 10 pixels further in.
      const int level = list.Simple ? 0 : row;
      WideString text;
      FormatListNumberText(list, list.Simple ? row : level, 0x09, text);
      const int x = area.left() + (list.Simple ? 0 : level * 10);
      const int y = area.top() + row * step;
      // The left edge never moves back in later rows, so once fewer than 20 pixels remain no later
      // row would fit either.
      if (x >= area.right() - 20) break;
      const QString label = WideToQ(text);
      painter.setPen(palette.color(QPalette::Text));
      painter.drawText(x, y + metrics.ascent(), label);
      // The minimum of 14 lines up the bars behind narrow labels: a label 6 pixels wide would need
      // 10 and gets 14, one of 20 gets 24.
      const int barLeft = x + std::max(metrics.horizontalAdvance(label) + 4, 14);
      if (barLeft < area.right())
        painter.fillRect(QRect(barLeft, y + metrics.ascent() / 2, area.right() - barLeft, 3), QColor(0xC0, 0xC0, 0xC0));
    }
  }

  TListManager& manager_;
};

TListManager::TListManager(QWidget* parent) : TDocumentPanelPage(parent) {
  setFont(PanelPageFont(false));
  showLabel_ = new QLabel(QStringLiteral("Show"), this);
  showBox_ = new QComboBox(this);
  for (const char* mode : ShowModes) showBox_->addItem(QString::fromLatin1(mode));
  box_ = new QListWidget(this);
  box_->setProperty("commandTag", 9330);
  box_->setUniformItemSizes(true);
  box_->setSelectionRectVisible(false);
  box_->setItemDelegate(new TListItemDelegate(*this));
  // Connected after the modes were added, because the first item added becomes current and its
  // signal would overwrite the stored mode. The option is set before the refresh, as Fill reads
  // the mode from there.
  connect(showBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (filling_ || index < 0) return;
    Options()->View.LstMan_ShowLists = static_cast<std::uint8_t>(index);
    Refresh();
  });
  connect(box_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_ || doc_ == nullptr) return;
    // The placeholder row and a row of -1 fail this test and leave PanelList as it was.
    if (row >= 0 && row < static_cast<int>(shown_.size())) doc_->PanelList = shown_[static_cast<std::size_t>(row)].List;
    Refresh();
  });
  connect(box_, &QListWidget::itemDoubleClicked, this, [this] { SelectListInDocument(); });
}

TListManager::~TListManager() = default;

void TListManager::resizeEvent(QResizeEvent* /*event*/) { LayOut(); }

// Sizes the rows so that whole entries fill the height. With 469 pixels available there are 3 rows
// of 156. A width of 300 gives two columns, filled from top to bottom and scrolled sideways; the
// 16 pixels of a scroll bar, plus 2, then come off first, leaving rows of 150.
void TListManager::LayOut() {
  const int w = width();
  showLabel_->adjustSize();
  showLabel_->move(2, 7);
  const int boxLeft = showLabel_->x() + showLabel_->width() + 4;
  showBox_->setGeometry(boxLeft, 3, std::max(20, w - 2 - boxLeft), showBox_->sizeHint().height());
  const int showBottom = showBox_->y() + showBox_->height();
  const int available = std::max(1, height() - (showBottom + 6));
  const int rows = std::max(1, available / PreviewRowHeight);
  itemHeight_ = std::max(1, available / rows);
  const int frame = box_->frameWidth() * 2;
  const int client = w - frame;
  columns_ = client < OneColumnBelow ? 1 : w / ColumnWidth;
  if (columns_ > 1) {
    const int bar = box_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    itemHeight_ = std::max(1, (available - bar - 2) / rows);
  }
  box_->setGeometry(0, showBottom + 2, w, itemHeight_ * rows + 4 + (columns_ > 1 ? box_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0));
  box_->setFlow(QListView::TopToBottom);
  box_->setWrapping(columns_ > 1);
  box_->setHorizontalScrollBarPolicy(columns_ > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  box_->setVerticalScrollBarPolicy(columns_ > 1 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // The viewport width depends on the geometry and scroll bar policies, so it is read after they
  // are set.
  const int columnWidth = columns_ > 1 ? client / columns_ : box_->viewport()->width();
  box_->setGridSize(QSize(std::max(1, columnWidth), itemHeight_));
  for (int i = 0; i < box_->count(); ++i) box_->item(i)->setSizeHint(QSize(std::max(1, columnWidth), itemHeight_));
  box_->doItemsLayout();
}

void TListManager::RepaintList() { box_->viewport()->update(); }

// Clearing the box can change the current row, and the handler would then act on a document that
// may be going away. With doc_ null, the next Fill takes nothing as unchanged and builds the rows
// anew.
void TListManager::ForgetItems() {
  filling_ = true;
  shown_.clear();
  box_->clear();
  filling_ = false;
  doc_ = nullptr;
}

// Returns -1 for the placeholder row too, since row 0 is not below a size of 0.
int TListManager::HighlightedList() const {
  const int row = box_->currentRow();
  return doc_ != nullptr && row >= 0 && row < static_cast<int>(shown_.size()) ? row : -1;
}

TAutoList* TListManager::HighlightedListObject() const {
  const int row = HighlightedList();
  return row >= 0 ? shown_[static_cast<std::size_t>(row)].List : nullptr;
}

void TListManager::Fill(TSidePanelRefresh& refresh) {
  TDoc& doc = *refresh.Doc;
  const int mode = std::min<int>(Options()->View.LstMan_ShowLists, 3);
  filling_ = true;
  showBox_->setCurrentIndex(mode);
  filling_ = false;
  std::vector<TShownList> lists = CollectShownLists(doc, mode);
  // ListsChanged forces a rebuild even when the comparison below would find no difference.
  bool same = &doc == doc_ && mode == shownMode_ && lists.size() == shown_.size() && !refresh.ListsChanged;
  for (std::size_t i = 0; same && i < lists.size(); ++i) {
    const TShownList& a = lists[i];
    const TShownList& b = shown_[i];
    same = a.List == b.List && a.UsedDirectly == b.UsedDirectly && a.UsedThroughStyle == b.UsedThroughStyle &&
           a.Style == b.Style && b.Copy != nullptr && a.List->SameAs(*b.Copy, false);
  }
  int highlight = -1;
  const TAutoList* wanted = static_cast<const TAutoList*>(doc.PanelList);
  // PanelList may point to a list that is gone or filtered out by the mode. It is only compared,
  // never read through, and then gives way to the list of the current selection. If that is not
  // shown either, no row is highlighted.
  if (FindShown(lists, wanted) == nullptr)
    wanted = doc.SelParFormat.List > 0 ? ResolveList(doc, doc.SelParFormat.List) : nullptr;
  for (std::size_t i = 0; i < lists.size(); ++i)
    if (lists[i].List == wanted) highlight = static_cast<int>(i);
  // Leaving here keeps the scroll position and avoids a repaint when neither the lists nor the
  // highlight changed.
  if (same && box_->currentRow() == highlight) return;

  doc_ = &doc;
  shownMode_ = mode;
  filling_ = true;
  if (!same) {
    shown_ = std::move(lists);
    box_->clear();
    const int count = std::max<int>(1, static_cast<int>(shown_.size()));
    for (int i = 0; i < count; ++i) box_->addItem(QString());
    box_->setEnabled(!shown_.empty());
    // Comes after the rows are added, because LayOut gives each existing item its size.
    LayOut();
  }
  // Still under filling_, so a highlight that merely follows the selection is not written to
  // PanelList as if the user had clicked it.
  box_->setCurrentRow(highlight);
  if (highlight >= 0) box_->scrollToItem(box_->item(highlight));
  filling_ = false;
  refresh.ListsChanged = false;
  box_->viewport()->update();
}

// Builds a selection of whole paragraphs, one range for each that resolves to this very list.
// While a header or footer is being edited, only its range is searched.
void SelectListParagraphs(TDoc& doc, const TAutoList& list) {
  TDocRange range;
  if (doc.EditedHeaderFooter != nullptr) {
    doc.GetEditedHeaderFooterRange(range);
  } else {
    // Leaves out the header and footer paragraphs at the end: with 120 paragraphs, 20 of them
    // there, the search runs from 0 to 99.
    const std::int32_t end = doc.ParCount() - doc.StoryCounts[stHeadersFooters];
    range.Start = TDocPosition{0, 0, 0, 0};
    range.End = TDocPosition{std::max(0, end - 1), 0, 0, 0};
  }
  TCompoundFragment fragment;
  fragment.SetCount(0);
  for (std::int32_t p = range.Start.Par; p <= range.End.Par; ++p) {
    const TPar* par = doc.Par(p);
    if (par == nullptr || par->Format.List == 0 || ResolveList(doc, par->Format.List) != &list) continue;
    fragment.InsertRange(fragment.Count(), TDocRange{TDocPosition{p, 0, 0, 0}, TDocPosition{p, ParCharCount(doc, p), 0, 0}});
  }
  // Happens for a list that only styles refer to, for instance. The existing selection and caret
  // are not touched.
  if (fragment.Count() == 0) {
    ShowMessageBox(ListWithoutParagraphsMessage, mkInformation, mbsOK);
    return;
  }
  doc.JoinAdjacentRanges(fragment);
  const std::int32_t first = fragment.First().Start.Par;
  doc.Selection.Assign(fragment);
  doc.UpdateSelectionFormat();
  // Has to be paired with PopFlag below, so no return may be added between them.
  doc.PushFlagOn(dsQuietScroll);
  doc.Caret = TDocPosition{first, 0, 0, 0};
  CaretServices().ScrollCaretIntoView(doc, 1);
  doc.PopFlag();
  DocWindowServices().Redraw(doc);
  doc.PutCaretAtSelectionStart();
  doc.ActivateWindow();
}

void TListManager::SelectListInDocument() {
  // A highlighted list implies that doc_ is set, so it needs no test of its own.
  if (TAutoList* list = HighlightedListObject()) SelectListParagraphs(*doc_, *list);
}

std::unique_ptr<TSidePanelPage> MakeListsPage(QWidget* parent) { return std::make_unique<TListManager>(parent); }
