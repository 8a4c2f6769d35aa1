/*
 * Shows the active document's styles as a list of drawn samples or as a tree by base, and runs the
 * style commands on the highlighted one. RefreshPage takes a snapshot of the sheet (object
 * addresses and name-sorted indexes), picks the highlight and has Fill rebuild both views from it.
 * New, Modify, Import, Delete and a drop in the tree each edit a copy of the sheet, which Commit
 * hands to the document as one operation. Samples are drawn in the Format Palette's scratch
 * document, which borrows the style's list meanwhile. While filling_ is set, the view handlers
 * ignore changes the page makes itself.
 */
#include "dialogs/StylePanel.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <map>
#include <utility>
#include <memory>

#include "dialogs/FormatPalette.h"
#include "dialogs/FormatPaletteManager.h"
#include "dialogs/StyleEditor.h"
#include "dialogs/StyleListEditor.h"
#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/FormatSubOperations.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "document/ShellServices.h"
#include "foundation/Colors.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "foundation/ui/QtText.h"
#include "resources/CommandIds.h"
#include "shell/HotKeys.h"
#include "view/Paint.h"

namespace {

constexpr int ItemHeight = 34;

// Red is in the low byte and blue in the third: 0x00FF8000 gives red 0, green 128, blue 255.
QColor Qc(TColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

AnsiString SampleText(const TStyle& style) {
  // Zero means no hot key; otherwise the key's text follows the name in parentheses.
  if (style.HotKey != 0)
    return style.DisplayName + " (" + THotKeyManager::KeyToText(static_cast<THotKeyCode>(style.HotKey)) + ")";
  return style.DisplayName;
}

// While a sample is drawn, the scratch document holds a copy of the list of the style (and of
// its picture bullet), so that the sample shows the style's list label; the copies go
// afterwards.
class TSampleListScope {
 public:
  // Expects pars as StyleSampleFormats leaves it, with List 0. If the style's list can't be
  // resolved in doc, pars keeps that 0 and nothing is lent; otherwise pars.List becomes the handle
  // of the copy in the scratch document, as doc's own handle would mean nothing there.
  TSampleListScope(TDoc& scratch, const TDoc& doc, const TStyle& style, TParFormat& pars) : scratch_(scratch) {
    TParFormat effective;
    style.GetEffectiveFormats(nullptr, &effective, 0);
    const TAutoList* list = ResolveList(doc, effective.List);
    if (list == nullptr) return;
    TOwnedPtr<TAutoList> copy = NewAutoList();
    copy->Assign(*list);
    // An unset level counts as the first, and others are held within 0 to ListLevelCount - 1,
    // because the value indexes the copy's levels just below.
    pars.ListLevel = std::clamp(effective.ListLevel == NotSet ? 0 : effective.ListLevel, 0, ListLevelCount - 1);
    // The shown level's picture bullet is lent as a copy; the other levels keep none.
    const TListLevel& shown = copy->Level(pars.ListLevel);
    // Read before the loop clears the pictures: shown refers into the copy itself, so afterwards
    // its Picture would be null and no bullet could be cloned.
    TDocObject* bullet = shown.Picture;
    for (TListLevel& level : copy->Levels) level.Picture = nullptr;
    if (bullet != nullptr) picture_ = ListPictureServices().ClonePicture(scratch_, bullet);
    copy->Level(pars.ListLevel).Picture = picture_;
    // The plain pointer is kept because ownership moves to the scratch document in the next step;
    // the destructor finds the list again by this address.
    copy_ = copy.get();
    pars.List = AddList(scratch_, std::move(copy));
  }
  // Runs once the sample is drawn. A null copy_ means the constructor found no list, so there is
  // nothing to take back.
  ~TSampleListScope() {
    if (copy_ == nullptr) return;
    // Paragraph 0 gives up the list handle and its label first, so that it doesn't go on naming a
    // list that is about to be destroyed.
    if (TPar* par = scratch_.Par(0)) {
      par->Format.List = 0;
      par->ListLabel.reset();
    }
    scratch_.DeletePicture(picture_);
    // The handle is unregistered while the object still exists; erasing the entry from Lists then
    // destroys it.
    scratch_.ListHandles.UnregisterObject(copy_);
    auto& lists = scratch_.Lists;
    lists.erase(std::remove_if(lists.begin(), lists.end(), [this](const auto& l) { return l.get() == copy_; }),
                lists.end());
  }
  // A copied scope would take the same list and picture back twice.
  TSampleListScope(const TSampleListScope&) = delete;
  TSampleListScope& operator=(const TSampleListScope&) = delete;

 private:
  TDoc& scratch_;
  // Not owned: the scratch document's Lists holds the object until the destructor erases it.
  TAutoList* copy_ = nullptr;
  TDocObject* picture_ = nullptr;
};

// Each entry is its style's name drawn in the style through the Format Palette's document.
class TStyleSampleDelegate : public QStyledItemDelegate {
 public:
  TStyleSampleDelegate(TStylePanel* panel) : QStyledItemDelegate(panel), panel_(panel) {}
  // Rows are positions in ShownStyles, which lead to style indexes. Without an active document or
  // a matching row the entry stays unpainted.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TDoc* doc = panel_->Doc();
    const int row = index.row();
    if (doc == nullptr || doc->Styles == nullptr || doc != GetActiveDoc() ||
        row >= static_cast<int>(panel_->ShownStyles().size()))
      return;
    const std::int32_t s = panel_->ShownStyles()[static_cast<std::size_t>(row)];
    // ShownStyles dates from the last refresh, so an index in it may lie beyond the end of the
    // present sheet.
    if (!doc->Styles->ValidIndex(s)) return;
    const TStyle& style = (*doc->Styles)[s];
    const QRect r = option.rect;
    QImage image = DrawStyleSample(*doc, style, r.width(), r.height());
    // When no sample could be drawn, a plain page-coloured image takes its place, so that the
    // frames below still have something to be drawn on.
    if (image.isNull()) {
      image = QImage(r.size(), QImage::Format_RGB32);
      image.fill(Qc(view::PaletteColor(csPageBackground)));
    }
    QPainter p(&image);
    // Two nested one-pixel frames: a page-coloured outer one, then the visible one, blue when
    // selected. A one-pixel pen makes drawRect cover one pixel more than the width given, so at
    // width 200 the outer frame spans columns 0 to 199 (width 199) and the inner one 1 to 198
    // (width 197).
    p.setPen(Qc(view::PaletteColor(csPageBackground)));
    p.drawRect(0, 0, r.width() - 1, r.height() - 1);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    p.setPen(selected ? QColor(0, 0, 255) : Qc(view::PaletteColor(csPageBorderAndShadow)));
    p.drawRect(1, 1, r.width() - 3, r.height() - 3);
    // Painting on the image must be finished before the other painter reads it.
    p.end();
    painter->drawImage(r.topLeft(), image);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), ItemHeight);
  }

 private:
  TStylePanel* panel_;
};

QString StyleHint(const TStyle& style) {
  return AnsiToQ(style.DisplayName) + QLatin1Char('\n') + StyleDescription(style);
}

// Without an options object the descriptions count as on.
bool ShowDescriptionsOn() {
  const TOptions* o = Options();
  return o == nullptr || o->Internal.StlPal_ShowDesc;
}

}  // namespace

// Reduces a style to what fits a one-line sample: its character format with a limited size, its
// indents, tabs and list level. Other paragraph settings come from the defaults, so spacing or
// alignment, for example, don't show.
void StyleSampleFormats(const TStyle& style, TCharFormat& charFormat, TParFormat& parFormat) {
  TParFormat effective;
  style.GetEffectiveFormats(&charFormat, &effective, 0);
  // A size of 72 is drawn as 28 and one of 6 as 8. NotSet is passed over, since clamping would
  // turn it into a real size.
  if (charFormat.FontSize != NotSet) charFormat.FontSize = std::clamp(charFormat.FontSize, 8, 28);
  ClearParFormat(parFormat);
  parFormat.FirstIndent = effective.FirstIndent;
  parFormat.LeftIndent = effective.LeftIndent;
  parFormat.TabTable = effective.TabTable;
  parFormat.List = effective.List;
  parFormat.ListLevel = effective.ListLevel;
  // Fills what is still unset, including indents or tabs that the style itself leaves unset.
  for (int f = 0; f < ParFormatFieldCount; ++f)
    if (parFormat[f] == NotSet) parFormat[f] = DefaultParFormat[f];
  parFormat.List = 0;  // the list is the drawing document's (TSampleListScope)
}

// Draws into the Format Palette's document, which all samples share. The order matters:
// StyleSampleFormats zeroes the list, then the scope puts the lent one in, and the scope has to
// live until the line is drawn. textWidth may be null.
QImage DrawStyleSample(const TDoc& doc, const TStyle& style, int width, int height, int* textWidth) {
  TCharFormat chars;
  TParFormat pars;
  StyleSampleFormats(style, chars, pars);
  TDoc& scratch = FormatPalette().Doc();
  TSampleListScope list(scratch, doc, style, pars);
  TSampleLine line = DrawSampleLine(scratch, SampleText(style), chars, pars, width, height, 10, true, 80);
  if (textWidth != nullptr) *textWidth = line.TextWidth;
  // The image is a member of a local object, which a plain return would copy rather than move.
  return std::move(line.Image);
}

// ---------------------------------------------------------------------------------------------

TStylePanelTreeView::TStylePanelTreeView(TStylePanel* panel)
    : TStyleTreeView(
          panel,
          [panel]() -> const TStyleList* { return panel->Doc() != nullptr ? panel->Doc()->Styles.get() : nullptr; },
          [panel](std::int32_t dragged, std::int32_t target) { panel->RebaseStyle(dragged, target); }) {}

// ---------------------------------------------------------------------------------------------

TStylePanel::TStylePanel(QWidget* parent) : TSidePanelPage(parent) {
  setObjectName(QStringLiteral("StylePanel"));
  Caption = SetUpPanelPage(this, QStringLiteral("Styles:"));
  ViewAsTree = new QRadioButton(QStringLiteral("tree"), this);
  ViewAsList = new QRadioButton(QStringLiteral("list"), this);
  List = new QListWidget(this);
  List->setObjectName(QStringLiteral("StylePanelList"));
  List->setItemDelegate(new TStyleSampleDelegate(this));
  List->setUniformItemSizes(true);
  List->setMouseTracking(true);
  Tree = new TStylePanelTreeView(this);
  Tree->setObjectName(QStringLiteral("StylePanelTree"));
  ShowDescriptions = new QCheckBox(QStringLiteral("Popup descriptions"), this);
  // The buttons get their state before any signal is connected, so that setting up the page writes
  // nothing back to the options. Without options the list view is chosen.
  const TOptions* o = Options();
  (o == nullptr || o->Internal.StyleManViewKind == 1 ? ViewAsList : ViewAsTree)->setChecked(true);
  ShowDescriptions->setChecked(ShowDescriptionsOn());
  // Serves both radio buttons. A switch toggles one off and the other on; ignoring the off signal
  // makes it run once per choice.
  auto chosen = [this](bool on) {
    if (!on || filling_) return;
    if (TOptions* options = Options()) options->Internal.StyleManViewKind = ViewAsList->isChecked() ? 1 : 0;
    ChooseView();
  };
  connect(ViewAsTree, &QRadioButton::toggled, this, chosen);
  connect(ViewAsList, &QRadioButton::toggled, this, chosen);
  connect(ShowDescriptions, &QCheckBox::toggled, this, [](bool on) {
    if (TOptions* options = Options()) options->Internal.StlPal_ShowDesc = on;
  });
  // The row is a position among the sorted names, so shown_ translates it into the style's index
  // in the sheet.
  connect(List, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_ || row < 0 || row >= static_cast<int>(shown_.size())) return;
    SetHighlighted(shown_[static_cast<std::size_t>(row)]);
    ShellServices().RequestUIUpdate();
  });
  // The tree stores the style's index in each node; losing the current node gives -1, no
  // highlight.
  connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (filling_) return;
    SetHighlighted(item != nullptr ? item->data(0, Qt::UserRole).toInt() : -1);
    ShellServices().RequestUIUpdate();
  });
  // Applies highlighted_, which the two handlers above keep in step with the current entry, so the
  // double-clicked item itself isn't needed.
  auto apply = [this] {
    if (highlighted_ >= 0) ApplyStyle();
  };
  connect(List, &QListWidget::itemDoubleClicked, this, apply);
  connect(Tree, &QTreeWidget::itemDoubleClicked, this, apply);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(List), static_cast<QAbstractItemView*>(Tree)}) {
    view->setToolTipDuration(-1);
    view->viewport()->setMouseTracking(true);
  }
  ChooseView();
}

// Only switches visibility. Fill keeps both views filled, so changing over needs no rebuild.
void TStylePanel::ChooseView() {
  const bool list = ViewAsList->isChecked();
  List->setVisible(list);
  Tree->setVisible(!list);
  (list ? static_cast<QWidget*>(List) : Tree)->raise();
}

// Only the widths of the radio buttons follow the screen resolution: at 144 dpi the scale is 1.5,
// and the tree button starts 112 pixels from the right edge. Both views share one rectangle.
void TStylePanel::resizeEvent(QResizeEvent* e) {
  TSidePanelPage::resizeEvent(e);
  const int w = width();
  const int h = height();
  const double scale = logicalDpiX() / 96.0;
  const int check = ShowDescriptions->sizeHint().height();
  Caption->setGeometry(2, 0, w / 2, 17);
  ViewAsTree->setGeometry(w - static_cast<int>(75 * scale), 0, static_cast<int>(40 * scale), 17);
  ViewAsList->setGeometry(w - static_cast<int>(35 * scale), 0, static_cast<int>(35 * scale), 17);
  // With a height of 400 and a check box of 20, the views get 358 pixels, rows 18 to 375, and the
  // check box starts at 378. The max keeps a very small page from giving negative sizes.
  const QRect views(2, 18, std::max(0, w - 4), std::max(0, h - check - 4 - 18));
  List->setGeometry(views);
  Tree->setGeometry(views);
  ShowDescriptions->setGeometry(2, views.bottom() + 3, ShowDescriptions->sizeHint().width() + 5, check);
}

void TStylePanel::RepaintList() { List->viewport()->update(); }

// Null unless the remembered document is still the active one. The pointer is only compared here,
// not followed, as doc_ may outlast the document's time as the active one.
TDoc* TStylePanel::Doc() const { return doc_ != nullptr && doc_ == GetActiveDoc() ? doc_ : nullptr; }

// Also remembers the style in the document by address, from which RefreshPage recovers its index.
// An invalid index such as -1 clears that memory, and the next refresh then follows the selection.
// The views aren't moved here; Fill does that.
void TStylePanel::SetHighlighted(std::int32_t style) {
  highlighted_ = style;
  if (Doc() != nullptr && doc_->Styles != nullptr)
    doc_->PanelStyle = doc_->Styles->ValidIndex(style) ? &(*doc_->Styles)[style] : nullptr;
}

void TStylePanel::RefreshPage(TSidePanelRefresh& refresh) {
  TDoc* doc = refresh.Doc;
  if (doc == nullptr || doc->Styles == nullptr) return;
  const TStyleList& styles = *doc->Styles;
  // 1. A new copy of the sheet when anything about it differs.
  bool rebuild = doc != doc_ || refresh.StylesChanged || static_cast<int>(styleObjects_.size()) != styles.Count();
  // The same count isn't enough: a replaced or moved style shows up as a different address at its
  // index.
  for (int i = 0; !rebuild && i < styles.Count(); ++i) rebuild = styleObjects_[static_cast<std::size_t>(i)] != &styles[i];
  if (rebuild) {
    doc_ = doc;
    styleObjects_.clear();
    for (int i = 0; i < styles.Count(); ++i) styleObjects_.push_back(&styles[i]);
    shown_.clear();
    for (const auto& [name, index] : SortedDisplayNames(styles)) shown_.push_back(index);
  }
  // 2. The highlight: the document's remembered style, else the selection's paragraph style.
  std::int32_t highlight = -1;
  // A null PanelStyle matches no style, which leaves the choice to the selection below.
  for (int i = 0; i < styles.Count(); ++i)
    if (doc->PanelStyle == &styles[i]) highlight = i;
  if (highlight < 0 && styles.ValidIndex(doc->SelParFormat.ParStyle)) highlight = doc->SelParFormat.ParStyle;
  const bool highlightChanged = highlight != highlighted_;
  // Set directly, not through SetHighlighted: a highlight taken from the selection must not become
  // the document's remembered style, or the page would stop following the selection.
  highlighted_ = highlight;
  if (rebuild || highlightChanged) Fill(rebuild);
  // Keeps the radio button handler from writing the view kind back to the options while the page
  // merely reads it from them.
  filling_ = true;
  const TOptions* o = Options();
  (o == nullptr || o->Internal.StyleManViewKind == 1 ? ViewAsList : ViewAsTree)->setChecked(true);
  ShowDescriptions->setChecked(ShowDescriptionsOn());
  filling_ = false;
  ChooseView();
  refresh.StylesChanged = false;
}

// Needs doc_ with a sheet, and shown_ up to date. Without rebuild it only moves the current
// entries to highlighted_. filling_ stops these changes from coming back through the handlers as
// the user's choices.
void TStylePanel::Fill(bool rebuild) {
  filling_ = true;
  const TStyleList& styles = *doc_->Styles;
  if (rebuild) {
    List->clear();
    // The items carry no text: the delegate draws row i from shown_[i], so there must be exactly
    // one item per entry, in the same order.
    for (std::size_t i = 0; i < shown_.size(); ++i) List->addItem(new QListWidgetItem());
    // The tree: styles without a base are the roots, in name order; each style under its base.
    Tree->clear();
    std::map<std::int32_t, QTreeWidgetItem*> nodes;
    std::vector<std::int32_t> pending(shown_.begin(), shown_.end());
    // A style based on itself, or on an index outside the sheet, counts as having no base and
    // becomes a root.
    auto baseOf = [&](std::int32_t s) {
      const std::int32_t base = styles[s].BasedOn;
      return base != s && styles.ValidIndex(base) ? base : -1;
    };
    for (std::int32_t s : shown_)
      if (baseOf(s) < 0) {
        auto* node = new QTreeWidgetItem(Tree, QStringList(AnsiToQ(styles[s].DisplayName)));
        node->setData(0, Qt::UserRole, s);
        nodes[s] = node;
      }
    // Children in name order, level by level; styles in a base cycle stay out.
    for (bool added = true; added;) {
      // Passes repeat until one adds nothing. Take A based on C, C based on B, and B a root: the
      // first pass skips A, as C has no node yet, and places C under B; the second places A under
      // C; the third adds nothing and ends the loop.
      added = false;
      for (std::int32_t s : shown_) {
        if (nodes.count(s) != 0) continue;
        auto parent = nodes.find(baseOf(s));
        if (parent == nodes.end()) continue;
        auto* node = new QTreeWidgetItem(parent->second, QStringList(AnsiToQ(styles[s].DisplayName)));
        node->setData(0, Qt::UserRole, s);
        nodes[s] = node;
        added = true;
      }
    }
    Tree->expandAll();
    for (auto& [s, node] : nodes) node->setToolTip(0, ShowDescriptionsOn() ? StyleHint(styles[s]) : QString());
    for (std::size_t i = 0; i < shown_.size(); ++i)
      List->item(static_cast<int>(i))->setToolTip(ShowDescriptionsOn() ? StyleHint(styles[shown_[i]]) : QString());
  }
  // A highlight of -1, or one not among the shown styles, gives row -1, no current row.
  const auto at = std::find(shown_.begin(), shown_.end(), highlighted_);
  List->setCurrentRow(at != shown_.end() ? static_cast<int>(at - shown_.begin()) : -1);
  QTreeWidgetItem* current = nullptr;
  for (QTreeWidgetItemIterator it(Tree); *it != nullptr && current == nullptr; ++it)
    if ((*it)->data(0, Qt::UserRole).toInt() == highlighted_) current = *it;
  Tree->setCurrentItem(current);
  // A style left out of the tree because of a base cycle has no node, so the tree then shows no
  // selection although the list may.
  if (current == nullptr) Tree->clearSelection();
  filling_ = false;
}

// Names the same commands that RunCommand handles; a command added to one has to be added to the
// other.
bool TStylePanel::IsPageCommand(TCommandId command) {
  switch (command) {
    case cmNewStyle:
    case cmModifyStyle:
    case cmUpdateStyleFromSelection:
    case cmDeleteStyle:
    case cmApplyStyleToDocumentSelection:
    case cmSelectStyleParagraphs:
    case cmImportStyles: return true;
    default: return false;
  }
}

// True means the command was dealt with here, even if the user cancelled or nothing was
// highlighted; false means that the document isn't active or the command belongs elsewhere.
bool TStylePanel::RunCommand(TCommandId command) {
  if (doc_ == nullptr || doc_ != GetActiveDoc()) return false;
  switch (command) {
    case cmNewStyle:
    case cmModifyStyle:
    case cmImportStyles: EditStyles(command); return true;
    case cmDeleteStyle: DeleteStyle(); return true;
    case cmApplyStyleToDocumentSelection: ApplyStyle(); return true;
    case cmSelectStyleParagraphs: SelectStyleParagraphs(); return true;
    case cmUpdateStyleFromSelection: {
      if (highlighted_ < 0) return true;
      TUpdateStyleParams params;
      params.Style = highlighted_;
      doc_->ExecuteOperation(ocUpdateStyle, &params);
      return true;
    }
    default: return false;
  }
}

// Takes over info, whose sheet must be present, and runs the change as one operation on doc_.
// Callers therefore release their pointer and must not touch info afterwards.
void TStylePanel::Commit(TFormatStyleListInfo* info, bool scrollCaret) {
  IdentifyBuiltInStyles(*info->OtherStyles);
  TFlagScope progress(*doc_, dsShowStyleProgress, true);
  // Held through a pointer so that the optional flag lasts until the operation has run; a scope
  // declared inside the if would end at once.
  std::unique_ptr<TFlagScope> noScroll;
  if (!scrollCaret) noScroll = std::make_unique<TFlagScope>(*doc_, dsNoCaretScroll, true);
  TChangeStyleListParams params;
  params.Info = info;  // the operation takes it over
  doc_->ExecuteOperation(ocChangeStyleList, &params);
}

// Runs New, Modify or Import on a copy of the sheet and commits on success. False means that
// nothing was committed.
bool TStylePanel::EditStyles(TCommandId command) {
  if (Doc() == nullptr || doc_->Styles == nullptr) return false;
  // Taken before any dialog opens, so that it holds the list definitions from before the edit:
  // cancelling the style editor restores them, and a commit passes them on as EarlierLists.
  TListSnapshot lists(doc_);
  auto info = std::make_unique<TFormatStyleListInfo>();
  BeginStyleListEdit(*info, *doc_->Styles);
  TStyleList& edited = *info->OtherStyles;
  std::int32_t style = highlighted_;
  if (command == cmImportStyles) {
    if (!ImportStylesIntoEditedList(*info, style)) return false;
  } else if (command == cmNewStyle) {
    style = AddNewEditedStyle(edited);
    IdentifyBuiltInStyles(edited);
    if (!ExecuteStyleEditor(edited[style], style, StyleEditorNew)) {
      lists.Restore();
      return false;
    }
  } else {
    if (!edited.ValidIndex(style)) return false;
    // The editor works on a separate copy, created within the edited sheet, and the sheet's own
    // style is overwritten only after OK.
    const std::unique_ptr<TStyle> copy = TStyle::CreateCopy(&edited, edited[style]);
    if (!ExecuteStyleEditor(*copy, style, 0)) {
      lists.Restore();
      return false;
    }
    // Styles based on this one inherit from it, so they are marked as changed along with it.
    MarkEditedStyleChanged(*info, style, true);
    edited[style].Assign(*copy);
  }
  info->EarlierLists = lists.Take();
  Commit(info.release(), false);
  // The index comes from the edited sheet, so it is checked against the document's sheet as it
  // stands after the commit.
  if (doc_->Styles->ValidIndex(style)) SetHighlighted(style);
  return true;
}

// The highlight moves to the deleted style's base, or to none if that index isn't valid after the
// commit. Refusing or cancelling leaves the document and the highlight as they were.
void TStylePanel::DeleteStyle() {
  if (Doc() == nullptr || doc_->Styles == nullptr) return;
  auto info = std::make_unique<TFormatStyleListInfo>();
  BeginStyleListEdit(*info, *doc_->Styles);
  std::int32_t style = highlighted_;
  if (!DeleteStyleFromEditedList(*info, style)) return;
  Commit(info.release(), false);
  SetHighlighted(doc_->Styles->ValidIndex(style) ? style : -1);
}

void TStylePanel::ApplyStyle() {
  if (Doc() == nullptr || doc_->Styles == nullptr || !doc_->Styles->ValidIndex(highlighted_)) return;
  TApplyStyleParams params;
  params.Style = highlighted_;
  params.ResetDirect = 1;
  doc_->ExecuteOperation(ocApplyStyle, &params);
  ShellServices().RequestUIUpdate();
}

// Both indexes are checked before CanRebaseStyle looks into the sheet with them; -1, for nothing
// dragged or no target, is refused here.
bool TStylePanel::CanRebase(std::int32_t dragged, std::int32_t target) const {
  return Doc() != nullptr && doc_->Styles != nullptr && doc_->Styles->ValidIndex(dragged) &&
         doc_->Styles->ValidIndex(target) && CanRebaseStyle(*doc_->Styles, dragged, target);
}

// The rule is tested again on the document's sheet before a copy is made, and once more by the
// edit itself. Unlike the other edits, this commit leaves caret scrolling on.
void TStylePanel::RebaseStyle(std::int32_t dragged, std::int32_t target) {
  if (!CanRebase(dragged, target)) return;
  auto info = std::make_unique<TFormatStyleListInfo>();
  BeginStyleListEdit(*info, *doc_->Styles);
  if (!RebaseEditedStyle(*info, dragged, target)) return;
  Commit(info.release(), true);
  SetHighlighted(dragged);
  ShellServices().RequestUIUpdate();
}

void TStylePanel::SelectStyleParagraphs() {
  if (Doc() == nullptr || doc_->Styles == nullptr || !doc_->Styles->ValidIndex(highlighted_)) return;
  // The header or footer being edited, else every story before the headers and footers.
  const int caretStory = doc_->StoryOf(std::clamp(doc_->Caret.Par, 0, doc_->ParCount() - 1));
  const int firstStory = caretStory == 3 ? 3 : 0;
  const int lastStory = caretStory == 3 ? 3 : 2;
  // Distinguishes the first matching paragraph, which is selected with a different mode from the
  // later ones, and if still true after the loops tells that none matched.
  bool first = true;
  for (int story = firstStory; story <= lastStory; ++story)
    for (std::int32_t p = doc_->StoryStart(story); p <= doc_->StoryEnd(story); ++p) {
      const TPar* par = doc_->Par(p);
      if (par == nullptr || par->Format.ParStyle != highlighted_) continue;
      doc_->SetSelection(p, 0, p, par->CharCount(), first ? 2 : 4);
      first = false;
    }
  if (first) {
    ShowMessageBox(FormatMessageText("Sorry but no paragraphs are formatted with the \"%s\" style, or such paragraphs "
                                     "are part of currently unavailable portions of this document.",
                                     {(*doc_->Styles)[highlighted_].DisplayName}),
                   mkInformation, mbsOK);
    return;
  }
  // Brought up to date once, after the last paragraph has been selected, rather than for each one.
  doc_->UpdateSelectionFormat();
  ShellServices().RequestUIUpdate();
}
