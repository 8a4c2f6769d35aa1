/*
 * Moves the caret to a numbered page, section, paragraph, line or note, or to a named bookmark,
 * from a window that stays open beside the document. TGoToItems collects the places of one kind
 * and finds which one the caret is in; GoToTarget turns the typed text into an index, and
 * MoveCaret goes there. Indexes count from 0 while typed numbers count from 1. Because the user
 * can edit and move the caret while the window is open, Refresh recomputes the current index and
 * the count, and it runs before a typed number is interpreted. A single window is made on first
 * show and reused until it is freed.
 */
#include "dialogs/GoToDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStringList>

#include <algorithm>
#include <memory>

#include "docmanager/DocDisp.h"
#include "document/Caret.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/DocumentFlags.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/HeaderFooterEdit.h"
#include "document/Paragraph.h"
#include "document/PostActions.h"
#include "document/Section.h"
#include "document/ShellServices.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/ui/QtText.h"
#include "view/Line.h"
#include "view/Page.h"

namespace {

struct TKindText {
  const char* Text;
  const char* Label;
};
// Indexed by the TGoToKind value, so the order here must match the enumeration. The constructor
// also stores these indexes as the kinds of the list rows.
constexpr TKindText KindTexts[] = {
    {"Page", "&Enter page number:"},         {"Section", "&Enter section number:"},
    {"Paragraph", "&Enter paragraph number:"}, {"Line", "&Enter line number:"},
    {"Bookmark", "&Choose bookmark:"},       {"Footnote", "&Enter footnote number"},
    {"Endnote", "&Enter endnote number"},
};

bool Before(const TDocPosition& a, const TDocPosition& b) { return PositionBefore(a, b); }

// Null until ShowGoToForm first makes the window, and again after FreeGoToForm.
std::unique_ptr<TGoToForm>& Instance() {
  static std::unique_ptr<TGoToForm> form;
  return form;
}

}  // namespace

// Gives an index from 0; empty text means the next item. With current 4 (the fifth) and maximum
// 10, "3" gives 2, "+2" gives 6 and "-2" gives 2. Signed steps stop at the ends: "+9" gives 9 and
// "-9" gives 0. A plain number is not held to the maximum here; the caller deals with one that is
// too large.
bool GoToTarget(const AnsiString& text, std::int32_t current, std::int32_t maximum, std::int32_t& target) {
  if (text.empty()) {
    target = current + 1;
    return true;
  }
  const char sign = text[0] == '+' || text[0] == '-' ? text[0] : 0;
  const AnsiString digits = sign != 0 ? text.substr(1) : text;
  // Nine digits reach at most 999,999,999, which fits in 32 bits, so the loop below cannot
  // overflow. A sign alone is refused.
  if (digits.empty() || digits.size() > 9) return false;
  std::int32_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1) return false;
  if (sign == '-')
    target = std::max(1, current - n + 1) - 1;
  else if (sign == '+')
    target = std::min(maximum, current + n + 1) - 1;
  else
    target = n - 1;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The items of a kind

TGoToItems::TGoToItems(TDoc& doc, TGoToKind kind) : kind_(kind) {
  switch (kind) {
    case gkPage:
    case gkLine: {
      // Pages and lines are read from the layout, so pagination has to be complete before the
      // pages are walked.
      CaretServices().CompletePagination(doc);
      for (const auto& page : view::Pages(doc)) {
        if (page == nullptr) continue;
        std::vector<view::TLine*> lines;
        for (auto* list : {&page->BodyLines, &page->FootnoteLines, &page->EndnoteLines})
          for (view::TLine* line : *list)
            if (line != nullptr && line->Par != nullptr) lines.push_back(line);
        if (kind == gkPage) {
          // A page without usable lines still gets an entry, with a default start, so that the
          // pages after it keep their numbers. hasLines_ tells the searches to pass over it.
          TDocPosition start;
          if (!lines.empty()) start = TDocPosition{lines.front()->Par->Index(), lines.front()->FirstChar, 0, 0};
          starts_.push_back(start);
          hasLines_.push_back(!lines.empty());
        } else {
          for (view::TLine* line : lines) {
            // Lines also record their own index in the position, which MoveCaret hands to
            // SetCaret. The end offset is exclusive.
            starts_.push_back(TDocPosition{line->Par->Index(), line->FirstChar, 0, line->Index});
            ends_.push_back(TDocPosition{line->Par->Index(), line->FirstChar + line->CharCount, 0, line->Index});
          }
        }
      }
      break;
    }
    case gkSection: {
      const std::int32_t last = doc.StoryEnd(0);
      // Starting at -1 lets section 0 count as new. Paragraphs with the section indexes 0, 0, 1,
      // 1, 2 give starts at the first, third and fifth paragraph. A paragraph without a section
      // counts as section 0.
      std::int32_t seen = -1;
      for (std::int32_t p = doc.StoryStart(0); p <= last; ++p) {
        const TSection* section = doc.SectionOf(p);
        const std::int32_t index = section != nullptr ? section->SectionIndex : 0;
        if (index > seen) {
          starts_.push_back(TDocPosition{p, 0, 0, 0});
          seen = index;
        }
      }
      break;
    }
    case gkParagraph: {
      std::int32_t from = doc.StoryStart(0);
      std::int32_t to = doc.StoryEnd(2);
      // While a header or footer is being edited, its paragraphs alone are numbered.
      if (doc.EditedHeaderFooter != nullptr) {
        TDocRange range;
        doc.GetEditedHeaderFooterRange(range);
        from = range.Start.Par;
        to = range.End.Par;
      }
      for (std::int32_t p = from; p <= to; ++p) {
        const TPar* par = doc.Par(p);
        // Paragraphs with no more than one character are not counted, so an item number can be
        // lower than the paragraph's place in the document.
        if (par != nullptr && par->CharCount() > 1) starts_.push_back(TDocPosition{p, 0, 0, 0});
      }
      break;
    }
    case gkFootnote:
    case gkEndnote: {
      // The notes' ranges are taken from the fields, so their positions are brought up to date
      // first.
      doc.UpdateFieldPositions();
      for (const auto& f : doc.Fields)
        if (f->Kind == fkNoteText && (f->IsEndnote != 0) == (kind == gkEndnote)) {
          starts_.push_back(f->Start);
          ends_.push_back(f->End);
        }
      break;
    }
    // Bookmarks are chosen by name in the window's combo box, so nothing is collected for them.
    case gkBookmark: break;
  }
}

std::int32_t TGoToItems::IndexAt(const TDocPosition& position) const {
  // A caret outside the notes of this kind gives -1, so that Next, which adds 1, leads to the
  // first note.
  if (kind_ == gkFootnote || kind_ == gkEndnote) {
    for (std::size_t i = 0; i < starts_.size(); ++i)
      if (!Before(position, starts_[i]) && Before(position, ends_[i])) return static_cast<std::int32_t>(i);
    return -1;
  }
  if (kind_ == gkLine) {
    for (std::size_t i = 0; i < starts_.size(); ++i)
      if (starts_[i].Par == position.Par && position.Offset >= starts_[i].Offset &&
          (position.Offset < ends_[i].Offset ||
           (i + 1 == starts_.size() || starts_[i + 1].Par != position.Par)))
        return static_cast<std::int32_t>(i);
    return 0;
  }
  if (kind_ == gkPage) {
    // The last page with lines that starts at or before the position.
    std::int32_t found = 0;
    for (std::size_t i = 0; i < starts_.size(); ++i)
      if (hasLines_[i] && !Before(position, starts_[i])) found = static_cast<std::int32_t>(i);
    return found;
  }
  // Sections and paragraphs: the number of items before the position's paragraph.
  std::int32_t before = 0;
  // The starts are in ascending order, so the loop can stop early. For sections starting at
  // paragraphs 0, 2 and 4, a caret in paragraph 3 gives 2 - 1 = 1. For counted paragraphs 0, 2 and
  // 5, a caret in paragraph 5 gives 2, and one in paragraph 9 gives 3, which equals Count.
  for (const TDocPosition& start : starts_) {
    if (start.Par > position.Par) break;
    if (start.Par < position.Par || kind_ == gkSection) ++before;
  }
  return kind_ == gkSection ? std::max(before - 1, 0) : before;
}

// An index past the end is brought back to the last item, so a number that is too large goes
// there. For pages the search runs on to the next page that has lines, and fails when there is
// none.
bool TGoToItems::StartOf(std::int32_t index, TDocPosition& start) const {
  if (starts_.empty()) return false;
  index = std::clamp(index, 0, Count() - 1);
  if (kind_ == gkPage) {
    for (std::int32_t i = index; i < Count(); ++i)
      if (hasLines_[static_cast<std::size_t>(i)]) {
        start = starts_[static_cast<std::size_t>(i)];
        return true;
      }
    return false;
  }
  start = starts_[static_cast<std::size_t>(index)];
  return true;
}

// ---------------------------------------------------------------------------------------------
// The window

TGoToForm::TGoToForm(QWidget* parent) : TFormEx(parent) {
  setObjectName(QStringLiteral("GoToForm"));
  setWindowTitle(QStringLiteral("Go To"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(false);
  SetHelpContext(6100);
  resize(470, 150);
  auto* kindLbl = new QLabel(QStringLiteral("G&o to:"), this);
  kindLbl->setGeometry(10, 8, 140, 18);
  GoToLstBx = new QListWidget(this);
  GoToLstBx->setObjectName(QStringLiteral("GoToLstBx"));
  GoToLstBx->setGeometry(10, 26, 140, 114);
  kindLbl->setBuddy(GoToLstBx);
  NumLbl = new QLabel(this);
  NumLbl->setObjectName(QStringLiteral("NumLbl"));
  NumLbl->setGeometry(160, 8, 300, 18);
  NumUpDnEdt = new QLineEdit(this);
  NumUpDnEdt->setObjectName(QStringLiteral("NumUpDnEdt"));
  NumUpDnEdt->setGeometry(160, 26, 300, 22);
  // The validator still lets empty text and a lone sign through; GoToTarget decides about those.
  NumUpDnEdt->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?[0-9]{0,9}")), NumUpDnEdt));
  NameCmbBx = new QComboBox(this);
  NameCmbBx->setObjectName(QStringLiteral("NameCmbBx"));
  // The combo box shares its place with the number field; Refresh shows one of them at a time.
  NameCmbBx->setGeometry(160, 26, 300, 22);
  SortByLbl = new QLabel(QStringLiteral("&Sort bookmarks by:"), this);
  SortByLbl->setGeometry(160, 56, 130, 20);
  SortByNameRadBtn = new QRadioButton(QStringLiteral("Na&me"), this);
  SortByNameRadBtn->setObjectName(QStringLiteral("SortByNameRadBtn"));
  SortByNameRadBtn->setGeometry(290, 56, 80, 20);
  SortByLocatRadBtn = new QRadioButton(QStringLiteral("&Location"), this);
  SortByLocatRadBtn->setObjectName(QStringLiteral("SortByLocatRadBtn"));
  SortByLocatRadBtn->setGeometry(370, 56, 90, 20);
  SortByLbl->setBuddy(SortByNameRadBtn);
  PrevBtn = new QPushButton(QStringLiteral("&Previous"), this);
  PrevBtn->setObjectName(QStringLiteral("PrevBtn"));
  PrevBtn->setGeometry(200, 114, 84, 26);
  GoToBtn = new QPushButton(QStringLiteral("&Next"), this);
  GoToBtn->setObjectName(QStringLiteral("GoToBtn"));
  GoToBtn->setGeometry(290, 114, 84, 26);
  GoToBtn->setDefault(true);
  GoToBtn->setAutoDefault(true);
  CloseBtn = new QPushButton(QStringLiteral("Close"), this);
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  CloseBtn->setGeometry(380, 114, 84, 26);

  for (int k = 0; k < 7; ++k) {
    auto* item = new QListWidgetItem(QString::fromLatin1(KindTexts[k].Text), GoToLstBx);
    // The kind is stored in the row because rows shift when Refresh removes or restores the Page
    // entry.
    item->setData(Qt::UserRole, k);
  }
  GoToLstBx->setCurrentRow(0);
  connect(GoToLstBx, &QListWidget::currentRowChanged, this, [this](int) {
    if (refreshing_) return;
    // Clearing a field that is already empty sends no textChanged, so Refresh is also called
    // directly.
    NumUpDnEdt->clear();
    Refresh();
  });
  connect(NumUpDnEdt, &QLineEdit::textChanged, this, [this](const QString&) {
    if (!refreshing_) Refresh();
  });
  connect(GoToBtn, &QPushButton::clicked, this, &TGoToForm::GoOrNext);
  connect(PrevBtn, &QPushButton::clicked, this, &TGoToForm::Previous);
  connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
  // Choosing one radio button also toggles the other off, hence the test of on. refreshing_ keeps
  // the setChecked calls in Refresh from counting as a choice.
  connect(SortByNameRadBtn, &QRadioButton::toggled, this, [this](bool on) {
    if (on && !refreshing_) SortChosen(false);
  });
  connect(SortByLocatRadBtn, &QRadioButton::toggled, this, [this](bool on) {
    if (on && !refreshing_) SortChosen(true);
  });
}

// When a dispatcher exists its active document decides, even if there is none. The document given
// by SetDoc serves only without a dispatcher.
TDoc* TGoToForm::Doc() const {
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) {
    if (TDoc* active = dispatcher->GetActiveDoc()) return active;
    return nullptr;
  }
  return doc_;
}

void TGoToForm::KeepDocCaretShown(bool keep) {
  if (TDoc* doc = Doc()) DocWindowServices().KeepCaretShown(*doc, keep);
}

// The document's caret stays shown while this window is active, so the user can see where a jump
// landed; hideEvent ends that too.
void TGoToForm::changeEvent(QEvent* e) {
  TFormEx::changeEvent(e);
  if (e->type() == QEvent::ActivationChange) KeepDocCaretShown(isActiveWindow());
}

void TGoToForm::hideEvent(QHideEvent* e) {
  TFormEx::hideEvent(e);
  KeepDocCaretShown(false);
}

TGoToKind TGoToForm::Kind() const {
  const QListWidgetItem* item = GoToLstBx->currentItem();
  return static_cast<TGoToKind>(item != nullptr ? item->data(Qt::UserRole).toInt() : 0);
}

// A kind that is not in the list, such as Page in draft view, selects the first row. The signals
// are blocked so that the row handler does not run in addition to the Refresh below.
void TGoToForm::SelectKind(std::uint8_t kind) {
  int row = 0;
  for (int i = 0; i < GoToLstBx->count(); ++i)
    if (GoToLstBx->item(i)->data(Qt::UserRole).toInt() == kind) row = i;
  {
    const QSignalBlocker quiet(GoToLstBx);
    GoToLstBx->setCurrentRow(row);
  }
  NumUpDnEdt->clear();
  Refresh();
}

// Changing the list and the radio buttons below sends signals whose handlers would come back here;
// refreshing_ stops that and has to be cleared at the end.
void TGoToForm::Refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  TDoc* doc = Doc();
  // The Page kind only in print layout, at the top.
  const TGoToKind chosen = Kind();
  const bool draft = doc != nullptr && doc->ViewMode == vmDraft;
  const bool listed = GoToLstBx->count() > 0 && GoToLstBx->item(0)->data(Qt::UserRole).toInt() == gkPage;
  if (draft && listed) {
    // takeItem hands the row over to the caller, so it must be deleted here.
    delete GoToLstBx->takeItem(0);
  } else if (!draft && !listed) {
    auto* item = new QListWidgetItem(QString::fromLatin1(KindTexts[gkPage].Text));
    item->setData(Qt::UserRole, static_cast<int>(gkPage));
    GoToLstBx->insertItem(0, item);
  }
  // When the chosen kind was the removed Page entry, no row matches and the first remaining one is
  // selected.
  int row = 0;
  for (int i = 0; i < GoToLstBx->count(); ++i)
    if (GoToLstBx->item(i)->data(Qt::UserRole).toInt() == chosen) row = i;
  GoToLstBx->setCurrentRow(row);
  const TGoToKind kind = Kind();
  NumLbl->setText(QString::fromLatin1(KindTexts[kind].Label));

  current_ = -1;
  maximum_ = 0;
  const bool bookmarks = kind == gkBookmark;
  if (doc != nullptr && bookmarks) {
    doc->UpdateFieldPositions();
    QStringList names;
    names.reserve(static_cast<qsizetype>(doc->BookmarkNames.size()));
    for (const auto& [name, field] : doc->BookmarkNames) names.push_back(AnsiToQ(name));
    // The combo box is filled again only when the names or their order differ; otherwise each
    // refresh would throw away the user's choice.
    bool same = names.size() == NameCmbBx->count();
    for (int i = 0; same && i < names.size(); ++i) same = NameCmbBx->itemText(i) == names[i];
    if (!same) {
      const QSignalBlocker quiet(NameCmbBx);
      NameCmbBx->clear();
      NameCmbBx->addItems(names);
      NameCmbBx->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    current_ = NameCmbBx->currentIndex();
    maximum_ = NameCmbBx->count();
  } else if (doc != nullptr) {
    const TGoToItems items(*doc, kind);
    maximum_ = items.Count();
    current_ = items.IndexAt(doc->Caret);
  }
  NameCmbBx->setVisible(bookmarks);
  NumUpDnEdt->setVisible(!bookmarks);
  SortByLbl->setVisible(bookmarks);
  SortByNameRadBtn->setVisible(bookmarks);
  SortByLocatRadBtn->setVisible(bookmarks);
  // The label's shortcut has to lead to whichever input is visible.
  NumLbl->setBuddy(bookmarks ? static_cast<QWidget*>(NameCmbBx) : NumUpDnEdt);
  if (bookmarks) {
    PrevBtn->setEnabled(false);
    GoToBtn->setText(QStringLiteral("&Go"));
    GoToBtn->setEnabled(doc != nullptr && maximum_ > 0);
  } else {
    const bool empty = NumUpDnEdt->text().isEmpty();
    PrevBtn->setEnabled(doc != nullptr && empty && current_ >= 1);
    const bool notes = kind == gkFootnote || kind == gkEndnote;
    // Empty text makes the button Next, enabled while an item follows: with 10 items it is off at
    // index 9. Typed text makes it Go, except that for notes when there are none it stays a
    // disabled Next.
    if (empty || (notes && maximum_ == 0)) {
      GoToBtn->setText(QStringLiteral("&Next"));
      GoToBtn->setEnabled(doc != nullptr && empty && current_ < maximum_ - 1);
    } else {
      GoToBtn->setText(QStringLiteral("&Go"));
      GoToBtn->setEnabled(doc != nullptr);
    }
  }
  const TOptions* o = Options();
  const bool byLocation = o == nullptr || o->Internal.BkmkSort == 1;
  SortByLocatRadBtn->setChecked(byLocation);
  SortByNameRadBtn->setChecked(!byLocation);
  refreshing_ = false;
}

void TGoToForm::MoveCaret(const TDocPosition& at) {
  TDoc* doc = Doc();
  if (doc == nullptr) return;
  doc->ClearSelection(0);
  {
    // Scrolling is held back while the caret is set, so the view moves once, in the call that
    // follows. Refresh comes after the move because it takes the current item from the caret.
    TFlagScope noScroll(*doc, dsNoCaretScroll, true);
    doc->SetCaret(at.Par, at.Offset, at.Line, 4);
  }
  CaretServices().ScrollCaretIntoView(*doc, 1);
  Refresh();
  NumUpDnEdt->setFocus();
}

void TGoToForm::GoOrNext() {
  TDoc* doc = Doc();
  if (doc == nullptr) return;
  const TGoToKind kind = Kind();
  if (kind == gkBookmark) {
    if (NameCmbBx->currentIndex() >= 0) GoToBookmark(*doc, QToAnsi(NameCmbBx->currentText()), true);
    Refresh();
    NameCmbBx->setFocus();
    return;
  }
  // The caret or the text may have changed since the last refresh, and "+n", "-n" and Next count
  // from current_.
  Refresh();
  std::int32_t target = 0;
  if (!GoToTarget(QToAnsi(NumUpDnEdt->text()), current_, maximum_, target)) {
    NumUpDnEdt->setFocus();
    ShowWarning("The specified number is invalid.");
    return;
  }
  const TGoToItems items(*doc, kind);
  TDocPosition at;
  // A paragraph number beyond the last goes to the end of the caret's story: with 12 paragraphs
  // "50" gives index 49. Other kinds fall back to their last item through StartOf.
  if (kind == gkParagraph && target >= items.Count()) {
    TDocRange story;
    doc->GetCaretStoryRange(story);
    at = story.End;
  } else if (!items.StartOf(target, at)) {
    return;
  }
  MoveCaret(at);
}

void TGoToForm::Previous() {
  TDoc* doc = Doc();
  if (doc == nullptr) return;
  const TGoToKind kind = Kind();
  if (kind == gkBookmark) return;
  // Uses the caret's present place and ignores the number field, since the button is enabled only
  // while that is empty.
  const TGoToItems items(*doc, kind);
  const std::int32_t current = items.IndexAt(doc->Caret);
  TDocPosition at;
  if (kind == gkPage) {
    // The nearest earlier page that has lines.
    bool found = false;
    for (std::int32_t i = current - 1; i >= 0 && !found; --i) {
      TDocPosition start;
      if (items.StartOf(i, start) && Before(start, doc->Caret)) {
        at = start;
        found = true;
      }
    }
    if (!found) return;
  } else {
    if (current < 1 || !items.StartOf(current - 1, at)) return;
  }
  MoveCaret(at);
}

void TGoToForm::SortChosen(bool byLocation) {
  // The window does no sorting itself: Refresh lists the names in the order of the document's
  // BookmarkNames. The choice is therefore stored and the document notified before Refresh runs.
  if (TOptions* o = Options()) o->Internal.BkmkSort = byLocation ? 1 : 0;
  if (TDoc* doc = Doc()) doc->NoteFieldChange();
  ShellServices().RequestUIUpdate();
  Refresh();
}

void ShowGoToForm(TDoc& doc) {
  // Ends header or footer editing before the window opens. Editing may start again while the
  // window is open, which the paragraph kind allows for.
  if (doc.EditedHeaderFooter != nullptr) ToggleHeaderFooterEditing(doc, doc.EditedHeaderFooter, 0, nullptr);
  std::unique_ptr<TGoToForm>& form = Instance();
  if (form == nullptr) form = std::make_unique<TGoToForm>();
  form->SetDoc(&doc);
  form->Refresh();
  form->show();
  form->raise();
  form->activateWindow();
  if (form->Kind() == gkBookmark)
    form->NameCmbBx->setFocus();
  else
    form->NumUpDnEdt->setFocus();
}

void SelectGoToKind(std::uint8_t kind) {
  if (TGoToForm* form = GoToForm()) form->SelectKind(kind);
}

void RefreshGoToForm() {
  TGoToForm* form = GoToForm();
  // A hidden window is skipped, which saves completing the pagination and collecting the items;
  // ShowGoToForm refreshes it anyway.
  if (form != nullptr && form->isVisible()) form->Refresh();
}

TGoToForm* GoToForm() { return Instance().get(); }

// Without this call the window would live until static objects are destroyed, which may be after
// the QApplication has gone.
void FreeGoToForm() { Instance().reset(); }

#include "dialogs/EditDialogServices.h"

void TEditDialogServices::ShowGoTo(TDoc& doc) { ShowGoToForm(doc); }
