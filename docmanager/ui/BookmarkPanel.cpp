/*
 * Shows the bookmarks of a document as a list in a side panel and lets the user search, visit,
 * rename, delete and link to them. Fill copies the document's bookmarks into the list and into
 * fields_, where the row number is the index in both, and the commands find their bookmark through
 * Highlighted. Changes to the document are made as operations, so that they can be undone, and
 * renaming and deleting end with another Fill. While filling_ is set, the list's own signals are
 * not taken for choices of the user. The document's PanelBookmark carries the chosen bookmark from
 * one Fill to the next.
 */
#include "docmanager/ui/BookmarkPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

#include "document/Dispatcher.h"
#include "document/DocManagerServices.h"
#include "document/Document.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/HyperlinkOps.h"
#include "document/Operation.h"
#include "document/ShellServices.h"
#include "foundation/CharClasses.h"
#include "foundation/Drawing.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/StringEditors.h"
#include "shell/BookmarkNames.h"

namespace {

// This number and the equal one below are unrelated: this one goes to ShowOptionalMessage, the
// other names an undo entry. Either can change without the other.
constexpr std::uint8_t RetargetLinksQuestion = 45;
constexpr std::uint8_t UndoFormatBookmarks = 45;
constexpr std::uint8_t UndoFormatHyperlinks = 46;
const char* const NoBookmarkText = "<No bookmark in document>";

// Takes an unsigned char because values from 0x84 up would be negative in a signed char and match
// no case.
bool IsBookmarkQuotation(unsigned char c) {
  switch (c) {
    case 0x22: case 0x27: case 0x60: case 0x84: case 0x91: case 0x92: case 0x93: case 0x94: case 0xAB: case 0xBB:
      return true;
    default: return false;
  }
}

// A TColorRef keeps red in its lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33. The
// way back drops the alpha value.
QColor ToQColor(TColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColorRef FromQColor(const QColor& c) {
  return static_cast<TColorRef>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Items: the brush, the text 3 pixels right and 1 below the corner, the search prefix red.
class TBookmarkItemDelegate : public QStyledItemDelegate {
 public:
  explicit TBookmarkItemDelegate(TBookmarkPanel* panel) : QStyledItemDelegate(panel), panel_(panel) {}
  // Draws the whole item itself without calling the base class, so anything the standard delegate
  // adds, such as a focus frame or an icon, does not appear.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette& pal = option.palette;
    const QColor background = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    // Disabled is tested before selected, so a disabled list looks disabled in its selected row
    // too.
    const QColor foreground = !panel_->isEnabled() ? pal.color(QPalette::Disabled, QPalette::Text)
                              : selected           ? pal.color(QPalette::HighlightedText)
                                                   : pal.color(QPalette::Text);
    painter->fillRect(option.rect, background);
    const QString text = index.data().toString();
    const QFontMetrics metrics(option.font);
    const int x = option.rect.left() + 3;
    // drawText expects the baseline and not the top edge: with the item's top at 36 and an ascent
    // of 11, the text is drawn at 48.
    const int y = option.rect.top() + 1 + metrics.ascent();
    const QString prefix = AnsiToQ(panel_->SearchPrefix);
    painter->setFont(option.font);
    if (!prefix.isEmpty() && text.startsWith(prefix, Qt::CaseInsensitive)) {
      // Cut from the item's own text, so the bookmark keeps its letter case: after typing "in",
      // the item "Intro" shows "In" in red.
      const QString head = text.left(prefix.size());
      painter->setPen(ToQColor(AdjustColorToBackground(0x0000FF, FromQColor(background))));
      painter->drawText(x, y, head);
      painter->setPen(foreground);
      painter->drawText(x + metrics.horizontalAdvance(head), y, text.mid(prefix.size()));
    } else {
      painter->setPen(foreground);
      painter->drawText(x, y, text);
    }
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The height is fixed at 18 pixels whatever the font, in keeping with the uniform item sizes
    // the panel sets.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 18);
  }

 private:
  // Not owned. The panel is the delegate's Qt parent and so outlives its use here.
  TBookmarkPanel* panel_;
};

}  // namespace

// Replaces character by character, so the length stays the same and neighbouring delimiters are
// not merged: a name typed as "a" with its quotes becomes _a_.
AnsiString ReplaceBookmarkDelimiters(const AnsiString& name) {
  AnsiString out = name;
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c != '_' && (IsWordSeparator(c) || IsBookmarkQuotation(c))) ch = '_';
  }
  return out;
}

// Checks a typed name before the rename; names holds the texts of the list and highlighted the row
// being renamed. It changes nothing itself.
bool ValidateBookmarkRename(const std::vector<AnsiString>& names, std::int32_t highlighted, const AnsiString& name) {
  if (name.empty()) {
    ShowInformation("Please specify a name for the bookmark.");
    return false;
  }
  if (IsReservedBookmarkName(name)) return false;
  if (name[0] >= '0' && name[0] <= '9') {
    ShowInformation("Sorry but bookmark names must begin with a letter.");
    return false;
  }
  // The comparison uses the form the rename will store, so a typed a"b collides with an existing
  // A_B.
  const AnsiString replaced = ReplaceBookmarkDelimiters(name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The bookmark's own row is skipped, so a change of letter case alone is accepted.
    if (static_cast<std::int32_t>(i) == highlighted) continue;
    if (SameTextIgnoreCase(names[i], replaced)) {
      ShowInformation(FormatMessageText("Bookmark \"%s\" already exists. Please choose another name.", {replaced}));
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The list

TBookmarkPanelHintWindow::TBookmarkPanelHintWindow(QWidget* parent)
    : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("BookmarkPanelHintWindow"));
  // The hint must not take the focus: the list would lose it, and focusOutEvent would clear the
  // search prefix and hide the hint again.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
  pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
  setPalette(pal);
}

// The hint window is a child of the panel, so Qt deletes it along with the panel.
TBookmarkPanel::TBookmarkPanel(QWidget* parent) : QListWidget(parent), hint_(new TBookmarkPanelHintWindow(this)) {
  setObjectName(QStringLiteral("BookmarkPanel"));
  QFont f(QStringLiteral("Arial"));
  // pointSize is -1 for a font given in pixels, and 9 is taken then.
  f.setPointSize(font().pointSize() > 0 ? font().pointSize() : 9);
  setFont(f);
  hint_->setFont(f);
  setUniformItemSizes(true);
  setItemDelegate(new TBookmarkItemDelegate(this));
  // Without tracking, Qt reports mouse moves only while a button is down, and the hints would not
  // follow the pointer.
  setMouseTracking(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void TBookmarkPanel::ClearPrefix() {
  if (SearchPrefix.empty()) return;
  SearchPrefix.clear();
  viewport()->update();
}

// Printable keys extend the search prefix, the keys that move the selection drop it, and Delete
// removes the highlighted bookmark through the page. Whatever is not finished here goes on to the
// base class.
void TBookmarkPanel::keyPressEvent(QKeyEvent* e) {
  const QString text = e->text();
  const bool plain = (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
  // The blank is not a search character and goes to the base class. 127 is the text that comes
  // with the Delete key, which is handled below.
  if (plain && text.size() == 1 && text[0].unicode() > ' ' && text[0].unicode() != 127) {
    const AnsiString ch = QToAnsi(text);
    auto firstWith = [this](const QString& prefix) {
      for (int i = 0; i < count(); ++i)
        if (item(i)->text().startsWith(prefix, Qt::CaseInsensitive)) return i;
      return -1;
    };
    SearchPrefix += ch;
    int found = firstWith(AnsiToQ(SearchPrefix));
    // With Alpha, Beta and Bold in the list, "b" selects Beta and "bo" selects Bold. A following
    // "a" makes "boa", which nothing begins with, so the search starts again with "a" and selects
    // Alpha. If the single letter fails too, the selection stays where it is.
    if (found < 0) {
      SearchPrefix = ch;
      found = firstWith(AnsiToQ(SearchPrefix));
    }
    const QListWidgetItem* current = currentItem();
    // A current item that already fits the prefix stays selected, so typing on does not jump back
    // to an earlier match.
    if (found >= 0 && !(current != nullptr && current->text().startsWith(AnsiToQ(SearchPrefix), Qt::CaseInsensitive)))
      setCurrentRow(found);
    viewport()->update();
    e->accept();
    return;
  }
  switch (e->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down: ClearPrefix(); break;
    case Qt::Key_Delete:
      if (auto* page = dynamic_cast<TBookmarkPage*>(parentWidget()); page != nullptr && page->Doc() != nullptr) {
        // Set before the deletion because Fill, called from within it, reads and resets this flag.
        DeletedFromKeyboard = true;
        page->DeleteHighlighted(*page->Doc());
      }
      e->accept();
      return;
    default: break;
  }
  QListWidget::keyPressEvent(e);
}

void TBookmarkPanel::mousePressEvent(QMouseEvent* e) {
  ClearPrefix();
  QListWidget::mousePressEvent(e);
}

void TBookmarkPanel::focusOutEvent(QFocusEvent* e) {
  ClearPrefix();
  hint_->hide();
  QListWidget::focusOutEvent(e);
}

void TBookmarkPanel::mouseMoveEvent(QMouseEvent* e) {
  ShowHintAt(e->position().toPoint());
  QListWidget::mouseMoveEvent(e);
}

void TBookmarkPanel::leaveEvent(QEvent* e) {
  hint_->hide();
  QListWidget::leaveEvent(e);
}

// Shows the full name over its item when the list is too narrow for it, and hides the hint in all
// other cases, also when the pointer is over no item.
void TBookmarkPanel::ShowHintAt(const QPoint& point) {
  const QListWidgetItem* it = itemAt(point);
  if (it == nullptr || !isEnabled()) {
    hint_->hide();
    return;
  }
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(it->text());
  int room = viewport()->width();
  // The 6 pixels leave room beside the text, which is painted 3 pixels in. A name 150 wide needs
  // 156, so it gets a hint in a list 140 wide and none in one 160 wide.
  if (textWidth + 6 <= room) {
    hint_->hide();
    return;
  }
  const QRect r = visualItemRect(it);
  hint_->setText(QStringLiteral(" ") + it->text());
  const QPoint corner = viewport()->mapToGlobal(QPoint(r.left() - 2, r.top() - 1));
  hint_->setGeometry(corner.x(), corner.y(), textWidth + 8, r.height() + 2);
  hint_->show();
  hint_->raise();
}

// ---------------------------------------------------------------------------------------------
// The page

TBookmarkPage::TBookmarkPage(QWidget* parent)
    : TSidePanelPage(parent), List(new TBookmarkPanel(this)), registration_(BookmarkPanelServicesSlot, *this) {
  setObjectName(QStringLiteral("BookmarksPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(List);
  connect(List, &QListWidget::currentRowChanged, this, [this](int row) {
    // Rows set by Fill must not overwrite the remembered bookmark. The row test also covers the
    // placeholder item, which has no entry in fields_.
    if (filling_ || doc_ == nullptr || row < 0 || row >= static_cast<int>(fields_.size())) return;
    doc_->PanelBookmark = fields_[static_cast<std::size_t>(row)];
    positions_[doc_] = List->verticalScrollBar()->value();
  });
  connect(List, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
    if (doc_ != nullptr) GoToHighlighted(*doc_);
  });
}

// Drops the pointers to the document and its fields, which the page does not own. Highlighted
// answers null from here until the next Fill.
void TBookmarkPage::ForgetItems() {
  doc_ = nullptr;
  fields_.clear();
  // Clearing the list can change the current row, and that signal is to be ignored.
  filling_ = true;
  List->clear();
  filling_ = false;
}

// Null when nothing is selected, and also for the placeholder of an empty list, whose row 0 lies
// beyond the empty fields_.
TField* TBookmarkPage::Highlighted() const {
  const int row = List->currentRow();
  return row >= 0 && row < static_cast<int>(fields_.size()) ? fields_[static_cast<std::size_t>(row)] : nullptr;
}

// Brings the list in line with the document and chooses the row to highlight. It rebuilds the
// items only when something differs, so it can be called at every refresh.
void TBookmarkPage::Fill(TDoc& doc) {
  filling_ = true;
  if (&doc != doc_) positions_.erase(nullptr);
  doc_ = &doc;
  doc.UpdateFieldPositions();
  // Texts and field pointers are both compared: a rename keeps the field but changes the text, and
  // another document can have the same names on other fields.
  bool same = doc.BookmarkNames.size() == fields_.size() && List->count() == static_cast<int>(fields_.size());
  for (std::size_t i = 0; same && i < fields_.size(); ++i)
    same = doc.BookmarkNames[i].second == fields_[i] && List->item(static_cast<int>(i))->text() == AnsiToQ(doc.BookmarkNames[i].first);
  if (doc.BookmarkNames.empty()) {
    fields_.clear();
    List->clear();
    List->addItem(QString::fromLatin1(NoBookmarkText));
    List->setCurrentRow(-1);
    // Asked before the list is disabled, because Qt takes the focus from a disabled widget. The
    // document window then gets the focus, except after a deletion with the Delete key.
    const bool hadFocus = List->hasFocus();
    List->setEnabled(false);
    if (hadFocus && !List->DeletedFromKeyboard) DocManagerServices().ActivateDocWindow(&doc);
    List->DeletedFromKeyboard = false;
    filling_ = false;
    return;
  }
  List->setEnabled(true);
  List->DeletedFromKeyboard = false;
  if (!same) {
    fields_.clear();
    QStringList names;
    names.reserve(static_cast<qsizetype>(doc.BookmarkNames.size()));
    for (const auto& [name, field] : doc.BookmarkNames) {
      fields_.push_back(field);
      names.push_back(AnsiToQ(name));
    }
    List->clear();
    List->addItems(names);
  }
  // The remembered bookmark, else the last one that starts at or before the caret.
  int row = -1;
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i] == doc.PanelBookmark) row = static_cast<int>(i);
  if (row < 0) {
    // With bookmarks starting at 10, 50 and 90 and the caret at 60, the second is chosen. With the
    // caret at 5 none qualifies and row 0 is taken. Of several with the same start, the last one
    // wins.
    TDocPosition best{-1, 0, 0, 0};
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const TDocPosition& start = fields_[i]->Start;
      if (!PositionBefore(doc.Caret, start) && (row < 0 || !PositionBefore(start, best))) {
        row = static_cast<int>(i);
        best = start;
      }
    }
    if (row < 0) row = 0;
    // -1 stands for no stored scroll position, so an old one does not pull the view away from the
    // newly chosen row.
    positions_[&doc] = -1;
  }
  List->setCurrentRow(row);
  const auto stored = positions_.find(&doc);
  // The old scroll position comes first; scrollToItem then moves the view only as far as needed to
  // show the row.
  if (stored != positions_.end() && stored->second >= 0)
    List->verticalScrollBar()->setValue(stored->second);
  List->scrollToItem(List->item(row));
  filling_ = false;
}

void TBookmarkPage::RefreshPage(TSidePanelRefresh& refresh) {
  if (refresh.Doc != nullptr) Fill(*refresh.Doc);
}

std::int32_t TBookmarkPage::StoredPosition(TDoc& doc) {
  const auto it = positions_.find(&doc);
  return it != positions_.end() ? it->second : -1;
}

void TBookmarkPage::SetStoredPosition(TDoc& doc, std::int32_t position) { positions_[&doc] = position; }

void TBookmarkPage::GoToHighlighted(TDoc& doc) {
  TField* bookmark = Highlighted();
  if (bookmark == nullptr || filling_) return;
  GoToBookmark(doc, bookmark->Instruction, false);
  DocManagerServices().ActivateDocWindow(&doc);
}

void TBookmarkPage::RenameHighlighted(TDoc& doc) {
  TField* bookmark = Highlighted();
  if (bookmark == nullptr) return;
  std::vector<AnsiString> names;
  for (int i = 0; i < List->count(); ++i) names.push_back(QToAnsi(List->item(i)->text()));
  const std::int32_t highlighted = List->currentRow();
  WideString text = AnsiToWide(bookmark->Instruction);
  // The dialog hands each typed text to the check, which compares it with the names read from the
  // list above. The accepted text still has its delimiters; RenameHighlightedTo replaces them.
  if (!ShowStringEditDialog(text, "Rename bookmark", [&](const WideString& typed) {
        return ValidateBookmarkRename(names, highlighted, WideToAnsi(typed));
      }))
    return;
  RenameHighlightedTo(doc, WideToAnsi(text));
}

// Renames the bookmark first and then looks for hyperlinks still naming the old target, which are
// changed only if the user agrees. An unchanged name returns before any operation, so it leaves no
// undo entry.
void TBookmarkPage::RenameHighlightedTo(TDoc& doc, const AnsiString& typed) {
  TField* bookmark = Highlighted();
  if (bookmark == nullptr) return;
  // A copy, because the operation below changes the field's text while the old name is still
  // needed to find the links.
  const AnsiString oldName = bookmark->Instruction;
  if (typed == oldName) return;
  const AnsiString newName = ReplaceBookmarkDelimiters(typed);
  TSetFieldInstructionParams rename;
  rename.Field = bookmark;
  rename.Instruction = newName;
  doc.UndoNameOverride = UndoFormatBookmarks;
  doc.ExecuteOperation(ocSetFieldInstruction, &rename);
  doc.NoteFieldChange();
  doc.PanelBookmark = bookmark;
  // The hyperlinks that pointed at the old name.
  doc.UpdateFieldPositions();
  // Collected first and changed afterwards, so that no operation runs while the document's fields
  // are being walked.
  std::vector<TField*> links;
  for (const auto& f : doc.Fields) {
    if (f->Kind != fkField || f->FieldType != ftHyperlink) continue;
    AnsiString address;
    AnsiString target;
    AnsiString tip;
    ParseHyperlinkInstruction(f->Instruction, address, target, tip);
    // An empty address means a target in this document. For the old name "Intro", a link to
    // "intro" counts, while a link to "Intro" in another file does not.
    if (address.empty() && SameTextIgnoreCase(target, oldName)) links.push_back(f.get());
  }
  if (!links.empty()) {
    const AnsiString question =
        "The bookmark that you just renamed was the target of one or several hypertext links present in this "
        "document. As a consequence, these hyperlinks are now inoperative.\r\rWould you like Quorvell to update "
        "these hypertext links so that in the future they use the renamed bookmark as a target?";
    if (ShowOptionalMessage(question, mkConfirmation, RetargetLinksQuestion) == mrYes) {
      // The changed links form one undo step, apart from the rename. With the index at 7 here and
      // three links, the first makes entry 8 and stays unmarked, since before is not above 7;
      // entries 9 and 10 are marked to be undone with the one before. An operation that adds no
      // entry leaves the index as it was and marks nothing.
      const std::int32_t first = doc.UndoIndex;
      for (TField* link : links) {
        AnsiString address;
        AnsiString target;
        AnsiString tip;
        ParseHyperlinkInstruction(link->Instruction, address, target, tip);
        TSetFieldInstructionParams retarget;
        retarget.Field = link;
        retarget.Instruction = BuildHyperlinkInstruction(AnsiString(), newName, tip);
        const std::int32_t before = doc.UndoIndex;
        doc.UndoNameOverride = UndoFormatHyperlinks;
        doc.ExecuteOperation(ocSetFieldInstruction, &retarget);
        if (doc.UndoIndex > before && before > first)
          if (TOperation* op = doc.HistoryOperation(doc.UndoIndex)) op->UndoWithPrevious = 1;
      }
    }
  }
  SelectBrokenBookmarkLinks(doc);
  Fill(doc);
  ShellServices().RequestUIUpdate();
}

void TBookmarkPage::DeleteHighlighted(TDoc& doc) {
  TField* bookmark = Highlighted();
  if (bookmark == nullptr) return;
  const int row = List->currentRow();
  // The next bookmark takes over the highlight, or the previous one after deleting the last: of
  // three rows, deleting row 1 gives row 2, and deleting row 2 gives row 1. Deleting the single
  // bookmark gives -1 and so no neighbour. The field is fetched before the removal, because the
  // rows shift afterwards.
  const int next = row + 1 < static_cast<int>(fields_.size()) ? row + 1 : row - 1;
  TField* neighbour = next >= 0 ? fields_[static_cast<std::size_t>(next)] : nullptr;
  TRemoveBookmarkParams remove;
  remove.Name = bookmark->Instruction;
  doc.ExecuteOperation(ocRemoveBookmark, &remove);
  // Set before Fill, which highlights the row of this bookmark.
  doc.PanelBookmark = neighbour;
  SelectBrokenBookmarkLinks(doc);
  Fill(doc);
  ShellServices().RequestUIUpdate();
}

// Turns the selected text into a hyperlink to the highlighted bookmark. Hyperlinks already in the
// selection are deactivated first, so the new one does not enclose older ones.
void TBookmarkPage::LinkSelectionToHighlighted(TDoc& doc) {
  TField* bookmark = Highlighted();
  if (bookmark == nullptr) return;
  if (!doc.HasSelection()) {
    ShowInformation(FormatMessageText(
        "The \"%s\" operation can only be applied to a selection of text.\rMake a selection and try again.",
        {"Format document selection as hyperlink to the bookmark highlighted above"}));
    return;
  }
  std::vector<TField*> links;
  CollectFields(doc, doc.Selection, fkField, links, ftHyperlink);
  const std::int32_t before = doc.UndoIndex;
  if (!links.empty()) {
    TListedHyperlinksParams deactivate;
    deactivate.Links = &links;
    doc.UndoNameOverride = UndoFormatHyperlinks;
    doc.ExecuteOperation(ocDeactivateHyperlinks, &deactivate);
  }
  const std::int32_t afterDeactivation = doc.UndoIndex;
  TInsertHyperlinkParams insert;
  insert.Instruction = BuildHyperlinkInstruction(AnsiString(), bookmark->Instruction, AnsiString());
  doc.ExecuteOperation(ocInsertHyperlink, &insert);
  // With the index at 4 before, the deactivation makes entry 5 and the insertion entry 6, which is
  // marked so that one undo takes back both. Without older links both indexes are equal and the
  // insertion stands alone.
  if (afterDeactivation > before && doc.UndoIndex > afterDeactivation)
    if (TOperation* op = doc.HistoryOperation(doc.UndoIndex)) op->UndoWithPrevious = 1;
  doc.PanelBookmark = bookmark;
  ShellServices().RequestUIUpdate();
}
