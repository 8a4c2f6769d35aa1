/*
 * Lets the user pick one of a document's bookmarks by typing, clicking or using the arrow keys,
 * and hands the name back to the caller. The name field decides the result; the list feeds it and
 * follows what is typed. The order of the list is that of the document's BookmarkNames, so a
 * change of sorting goes through the option and the document before FillList reads the names
 * again.
 */
#include "dialogs/BookmarkDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include "document/Document.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/Files.h"
#include "foundation/StrUtils.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"

TBookmarkForm::TBookmarkForm(TDoc& doc, QWidget* parent) : TStdDlgForm(parent, 300, 250), doc_(doc) {
  setObjectName(QStringLiteral("BookmarkForm"));
  setWindowTitle(QStringLiteral("Bookmarks"));
  auto* nameLbl = new QLabel(QStringLiteral("Bookmark &name:"), this);
  nameLbl->setGeometry(10, 8, 200, 18);
  NameEdt = new QLineEdit(this);
  NameEdt->setObjectName(QStringLiteral("NameEdt"));
  NameEdt->setMaxLength(40);
  NameEdt->setGeometry(10, 28, 280, 22);
  nameLbl->setBuddy(NameEdt);
  NameLstBx = new QListWidget(this);
  NameLstBx->setObjectName(QStringLiteral("NameLstBx"));
  NameLstBx->setGeometry(10, 54, 280, 140);
  NameLstBx->setUniformItemSizes(true);
  auto* sortLbl = new QLabel(QStringLiteral("Sort by:"), this);
  sortLbl->setGeometry(10, 202, 60, 20);
  SortByNameRadBtn = new QRadioButton(QStringLiteral("Na&me"), this);
  SortByNameRadBtn->setObjectName(QStringLiteral("SortByNameRadBtn"));
  SortByNameRadBtn->setGeometry(76, 202, 90, 20);
  SortByLocatRadBtn = new QRadioButton(QStringLiteral("&Location"), this);
  SortByLocatRadBtn->setObjectName(QStringLiteral("SortByLocatRadBtn"));
  SortByLocatRadBtn->setGeometry(170, 202, 100, 20);
  const TOptions* o = Options();
  // Without options the location order is shown; with them, any value but 1 means by name. The
  // button is checked before the toggled signals are connected, so opening the dialog does not run
  // SortChosen.
  const bool byLocation = o == nullptr || o->Internal.BkmkSort == 1;
  (byLocation ? SortByLocatRadBtn : SortByNameRadBtn)->setChecked(true);

  NameEdt->installEventFilter(this);
  // textEdited fires for typing but not for setText. With textChanged, picking "Part" in a list of
  // "Part 1", "Part" would make NameEdited jump back to "Part 1".
  connect(NameEdt, &QLineEdit::textEdited, this, &TBookmarkForm::NameEdited);
  connect(NameLstBx, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { NameEdt->setText(item->text()); });
  // A double click fills the field first, then takes the same path as the first button, checks
  // included.
  connect(NameLstBx, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    NameEdt->setText(item->text());
    DlgButtonsClick(Buttons()->Buttons[0]);
  });
  connect(SortByNameRadBtn, &QRadioButton::toggled, this, [this](bool on) {
    if (on) SortChosen(false);
  });
  connect(SortByLocatRadBtn, &QRadioButton::toggled, this, [this](bool on) {
    if (on) SortChosen(true);
  });
  FillList(AnsiString());
  NameEdt->setFocus();
}

// Selects keep again after the refill, ignoring case, or the first row when it is empty or not
// found. With "Alpha", "Intro" and keep "intro", row 1 is selected; an empty list gives -1 and
// disables the first button.
void TBookmarkForm::FillList(const AnsiString& keep) {
  filling_ = true;
  doc_.UpdateFieldPositions();
  QStringList names;
  names.reserve(static_cast<qsizetype>(doc_.BookmarkNames.size()));
  for (const auto& [name, field] : doc_.BookmarkNames) names.push_back(AnsiToQ(name));
  NameLstBx->clear();
  NameLstBx->addItems(names);
  int row = names.isEmpty() ? -1 : 0;
  if (!keep.empty()) {
    const QString wanted = AnsiToQ(keep);
    for (int i = 0; i < names.size(); ++i)
      if (names[i].compare(wanted, Qt::CaseInsensitive) == 0) row = i;
  }
  NameLstBx->setCurrentRow(row);
  Buttons()->Buttons[0]->setEnabled(!names.isEmpty());
  filling_ = false;
}

// Selects the first name that begins with the typed text. The text itself is not completed, and
// without a match the selection stays.
void TBookmarkForm::NameEdited(const QString& text) {
  if (text.isEmpty()) return;
  for (int i = 0; i < NameLstBx->count(); ++i)
    if (NameLstBx->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
      NameLstBx->setCurrentRow(i);
      return;
    }
}

bool TBookmarkForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NameEdt && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && NameLstBx->count() > 0) {
      int row = NameLstBx->currentRow();
      // Clamped at both ends: with three rows, Down on row 2 gives min(3, 2) = 2. The count check
      // above matters, since an empty list has no item to read.
      row = key == Qt::Key_Up ? std::max(row - 1, 0) : std::min(row + 1, NameLstBx->count() - 1);
      NameLstBx->setCurrentRow(row);
      NameEdt->setText(NameLstBx->item(row)->text());
      // Consumes the key, so the line edit does not handle it as well.
      return true;
    }
  }
  return TStdDlgForm::eventFilter(watched, event);
}

void TBookmarkForm::SortChosen(bool byLocation) {
  if (filling_) return;
  if (TOptions* o = Options()) o->Internal.BkmkSort = byLocation ? 1 : 0;
  doc_.NoteFieldChange();
  // The text is copied out before FillList clears the list, which deletes this item.
  const QListWidgetItem* current = NameLstBx->currentItem();
  FillList(current != nullptr ? QToAnsi(current->text()) : AnsiString());
}

void TBookmarkForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    const AnsiString name = QToAnsi(NameEdt->text());
    if (name.empty()) {
      ShowInformation("Please specify a name for the bookmark.");
      SetModalResult(mrNone);
      NameEdt->setFocus();
      return;
    }
    bool found = false;
    // The whole typed name must match, ignoring case; "Int" is refused even while "Intro" is
    // highlighted. Name then keeps the typed spelling, which may differ in case from the listed
    // one.
    for (int i = 0; i < NameLstBx->count() && !found; ++i)
      found = SameTextIgnoreCase(QToAnsi(NameLstBx->item(i)->text()), name);
    if (!found) {
      ShowInformation(FormatMessageText("The \"%s\" bookmark could not be found in this document.", {name}));
      SetModalResult(mrNone);
      NameEdt->setFocus();
      return;
    }
    Name = name;
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

// When the dialog is cancelled, name is left unchanged.
bool ShowBookmarksDialog(TDoc& doc, AnsiString& name) {
  TBookmarkForm form(doc);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  name = form.Name;
  return true;
}
