/*
 * Dialogs for keeping address books, which are text files in one folder, and for picking addresses
 * from them. The manager lists the files and opens the editor on one; the editor changes a list in
 * memory, Entries, and writes the file when the dialog is confirmed. The same form class also
 * serves as a chooser that hands back the selected entries. Addresses come in by hand, from
 * another book or from a CSV file, whose columns the user picks and arranges in a further form.
 * Free functions run these forms and return results and remembered choices through reference
 * parameters.
 */
#include "dialogs/AddressBookDialogs.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/MessageBox.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/Options.h"
#include "platform/AtomicFile.h"
#include "platform/Desktop.h"
#include "platform/Shell.h"

namespace {

QString Q(const AnsiString& s) { return QString::fromStdString(s); }
// The edit boxes work with \n line ends, the edited addresses with \r\n: Lines converts towards
// the box, CrLf back.
QString Lines(const AnsiString& s) { return Q(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// The separator goes between lines, not after the last: "A\nB" becomes "A\r\nB", and empty text
// stays empty.
AnsiString CrLf(const QString& s) {
  AnsiString out;
  const QStringList lines = s.split('\n');
  for (int k = 0; k < lines.size(); ++k) {
    if (k > 0) out += "\r\n";
    out += lines[k].toStdString();
  }
  return out;
}

AnsiString ParentFolder(const AnsiString& file) { return std::filesystem::path(file).parent_path().string(); }

// Strips all trailing slashes but leaves a lone "/", which is the root folder: "/home/a//" gives
// "/home/a".
AnsiString WithoutSlash(AnsiString s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Shows the error itself, so callers just react to false.
bool WriteBook(const AnsiString& file, const TEnvAddressList& list) {
  AnsiString misfit;
  const TAddressBookResult r = WriteAddressBook(file, list, &misfit);
  if (r == TAddressBookResult::Ok) return true;
  ShowError(AddressBookMessage(r, file, misfit));
  return false;
}

}  // namespace

// ---- the manager

TManageAddrBookFrm::TManageAddrBookFrm(QWidget* parent, const AnsiString& folder) : TFormEx(parent), folder_(folder) {
  setWindowTitle(QStringLiteral("Address Books"));
  SetHelpContext(36500);
  auto* root = new QVBoxLayout(this);
  auto* folderLbl = new QLabel(QStringLiteral("Address Book &folder:"), this);
  FldrEdt = new QLineEdit(Q(WithoutSlash(folder_)), this);
  FldrEdt->setReadOnly(true);
  FldrEdt->setToolTip(FldrEdt->text());
  folderLbl->setBuddy(FldrEdt);
  ViewBtn = new QPushButton(QStringLiteral("&View..."), this);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(FldrEdt);
  folderRow->addWidget(ViewBtn);
  root->addWidget(folderLbl);
  root->addLayout(folderRow);
  auto* listLbl = new QLabel(QStringLiteral("Available Address &Books:"), this);
  AvailLstBx = new QListWidget(this);
  listLbl->setBuddy(AvailLstBx);
  root->addWidget(listLbl);
  auto* row = new QHBoxLayout;
  row->addWidget(AvailLstBx);
  auto* buttons = new QVBoxLayout;
  NewBtn = new QPushButton(QStringLiteral("&New..."), this);
  EditBtn = new QPushButton(QStringLiteral("&Edit..."), this);
  DelBtn = new QPushButton(QStringLiteral("&Delete"), this);
  CloseBtn = new QPushButton(QStringLiteral("Close"), this);
  for (QPushButton* b : {NewBtn, EditBtn, DelBtn, CloseBtn}) buttons->addWidget(b);
  buttons->addStretch();
  row->addLayout(buttons);
  root->addLayout(row);
  // NewBook gets the file name through this callable: name carries the suggestion in and the
  // choice out. A cancelled dialog yields an empty string and so false.
  ChooseNewBook = [this](AnsiString& name) {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Create New Address Book"), Q(name),
                                                      QStringLiteral("Text Files (*.txt)"));
    name = file.toStdString();
    return !file.isEmpty();
  };
  OnEditBook = [this](const AnsiString& file) {
    TEditAddrBookFrm editor(this, file);
    editor.exec();
  };
  connect(ViewBtn, &QPushButton::clicked, this, [this] {
    // The folder may have been removed since the dialog opened, so it is created before the
    // desktop is asked to open it.
    platform::CreateFolders(folder_);
    platform::DesktopServicesSlot.Get().OpenLocalFile(WithoutSlash(folder_));
  });
  connect(NewBtn, &QPushButton::clicked, this, [this] { NewBook(); });
  connect(EditBtn, &QPushButton::clicked, this, [this] {
    const int row = AvailLstBx->currentRow();
    // With no books the list holds a placeholder row that has no counterpart in Books, hence the
    // check against its size.
    if (row < 0 || row >= static_cast<int>(Books.size())) return;
    OnEditBook(Books[static_cast<std::size_t>(row)]);
    RefreshBooks();
  });
  connect(DelBtn, &QPushButton::clicked, this, [this] { DeleteBook(); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { reject(); });
  RefreshBooks();
}

// Rebuilds Books and the list together, so that row k stands for Books[k]; the other methods index
// Books by the current row. The selection is kept by name, since rows shift when books come or go,
// and a name that is gone falls back to row 0.
void TManageAddrBookFrm::RefreshBooks() {
  platform::CreateFolders(folder_);
  // Read before clear(), which destroys the items.
  const QString previous = AvailLstBx->currentItem() != nullptr ? AvailLstBx->currentItem()->text() : QString();
  Books = ListAddressBooks(folder_);
  AvailLstBx->clear();
  for (const AnsiString& b : Books) AvailLstBx->addItem(Q(AddressBookName(b)));
  const bool any = !Books.empty();
  if (!any) AvailLstBx->addItem(QStringLiteral("(No Address Books available)"));
  AvailLstBx->setEnabled(any);
  EditBtn->setEnabled(any);
  DelBtn->setEnabled(any);
  if (!any) return;
  const auto found = AvailLstBx->findItems(previous, Qt::MatchExactly);
  AvailLstBx->setCurrentRow(found.isEmpty() ? 0 : AvailLstBx->row(found.front()));
}

// Asks until the user cancels or names a file in the assigned folder, then creates it empty and
// selects it. Each round starts from the same suggestion, so a refused path is not offered again.
void TManageAddrBookFrm::NewBook() {
  AnsiString name = NextNewAddressBookName(folder_);
  for (;;) {
    AnsiString chosen = name;
    if (!ChooseNewBook(chosen) || chosen.empty()) return;
    if (std::filesystem::path(chosen).extension() != ".txt") chosen += ".txt";
    // Compared as text, so both sides lose their trailing slash first: folder_ may end with one
    // where parent_path() does not.
    if (WithoutSlash(ParentFolder(chosen)) != WithoutSlash(folder_)) {
      ShowInformation("All Address Books should be saved to their assigned folder:\r\"" + WithoutSlash(folder_) + "\"");
      continue;
    }
    // Zero means success. The list is refreshed after this step, because RefreshBooks reads the
    // folder and finds the new file there.
    if (platform::WriteFileAtomically(chosen, "") != 0) {
      ShowError("Cannot save the Address Book \"" + chosen + "\".");
      return;
    }
    RefreshBooks();
    const auto found = AvailLstBx->findItems(Q(AddressBookName(chosen)), Qt::MatchExactly);
    if (!found.isEmpty()) AvailLstBx->setCurrentItem(found.front());
    return;
  }
}

void TManageAddrBookFrm::DeleteBook() {
  const int row = AvailLstBx->currentRow();
  if (row < 0 || row >= static_cast<int>(Books.size())) return;
  if (ShowMessageBox("Are you sure that you want to delete the selected Address Book?", mkConfirmation, mbsYesNo) != mrYes)
    return;
  if (!platform::ShellBackendSlot.Get().MoveToTrash(Books[static_cast<std::size_t>(row)]))
    ShowError("Cannot move the Address Book \"" + Books[static_cast<std::size_t>(row)] + "\" to the trash.");
  RefreshBooks();
  // RefreshBooks no longer finds the deleted name and selects row 0, so the selection is moved
  // back to where the user was. With row 2 of three deleted, min(2, 1) picks row 1, the new last
  // one.
  if (!Books.empty()) AvailLstBx->setCurrentRow(std::min(row, static_cast<int>(Books.size()) - 1));
}

// ---- one address

TEditAddrForm::TEditAddrForm(QWidget* parent, const AnsiString& title, const AnsiString& address,
                             const std::vector<AnsiString>* books, const AnsiString& book)
    : TStdDlgForm(parent, 380, books != nullptr ? 300 : 260) {
  setWindowTitle(title.empty() ? QStringLiteral("New Address") : QStringLiteral("Modify Address"));
  int y = 8;
  // A non-null books, even an empty one, adds the book box at the top and moves the rest down by
  // 34, from y 8 to 42, in a taller form. With null there is no box and BookFile is not set.
  if (books != nullptr) {
    // Kept in the same order as the box, so its current index leads straight to the file in
    // DlgButtonsClick.
    books_ = *books;
    auto* bookLbl = new QLabel(QStringLiteral("Address &Book:"), this);
    bookLbl->setGeometry(8, y, 120, 20);
    BookCmbBx = new QComboBox(this);
    BookCmbBx->setGeometry(130, y, 240, 24);
    bookLbl->setBuddy(BookCmbBx);
    for (const AnsiString& b : books_) BookCmbBx->addItem(Q(AddressBookName(b)));
    if (books_.empty()) {
      BookCmbBx->addItem(QStringLiteral("(No Address Books available)"));
      BookCmbBx->setEnabled(false);
      // Without a book there is nowhere to save the address, so the first button is disabled.
      if (Buttons()->Buttons[0] != nullptr) Buttons()->Buttons[0]->setEnabled(false);
    } else {
      const auto at = std::find(books_.begin(), books_.end(), book);
      BookCmbBx->setCurrentIndex(at == books_.end() ? 0 : static_cast<int>(at - books_.begin()));
    }
    y += 34;
  }
  auto* titleLbl = new QLabel(QStringLiteral("Address &Title (e.g., \"Milky Way Co.\" or \"My Home Address\"):"), this);
  titleLbl->setGeometry(8, y, 364, 20);
  AddrNameEdt = new QLineEdit(Q(title), this);
  AddrNameEdt->setMaxLength(static_cast<int>(MaxAddressTitle));
  AddrNameEdt->setGeometry(8, y + 22, 364, 24);
  titleLbl->setBuddy(AddrNameEdt);
  auto* addrLbl = new QLabel(QStringLiteral("&Address:"), this);
  addrLbl->setGeometry(8, y + 54, 100, 20);
  AddrMemo = new QPlainTextEdit(Lines(address), this);
  AddrMemo->setFont(QFont(QStringLiteral("Arial")));
  AddrMemo->setGeometry(8, y + 76, 364, 110);
  addrLbl->setBuddy(AddrMemo);
  // QPlainTextEdit has no length limit of its own, so longer text is cut here. setPlainText fires
  // textChanged again, but the cut text is no longer over the limit and the nested call does
  // nothing. It also puts the cursor at the start, hence the move to the end.
  connect(AddrMemo, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = AddrMemo->toPlainText();
    if (text.size() > static_cast<int>(MaxAddressText)) {
      AddrMemo->setPlainText(text.left(static_cast<int>(MaxAddressText)));
      AddrMemo->moveCursor(QTextCursor::End);
    }
  });
}

// The base class runs first, as the result is read right after it; a result other than mrOk skips
// the checks. A failed check sets the result back to 0 and returns before anything is stored, so
// Title, Address and BookFile change just for input that passed.
void TEditAddrForm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (ModalResult() != mrOk) return;
  if (AddrNameEdt->text().isEmpty()) {
    ShowInformation("Please specify address title.");
    AddrNameEdt->setFocus();
    SetModalResult(0);
    return;
  }
  const AnsiString address = CrLf(AddrMemo->toPlainText());
  // all_of is true for empty text too, so an empty memo and one holding nothing but line breaks
  // are both refused. Spaces count as text here.
  if (std::all_of(address.begin(), address.end(), [](char c) { return c == '\r' || c == '\n'; })) {
    ShowInformation("Please specify address.");
    AddrMemo->setFocus();
    SetModalResult(0);
    return;
  }
  Title = AddrNameEdt->text().toStdString();
  // Line breaks at the end are stripped after the preparation, so the stored address never ends in
  // \r or \n.
  Address = PrepareEditedAddress(address);
  while (!Address.empty() && (Address.back() == '\n' || Address.back() == '\r')) Address.pop_back();
  // The empty check matters because the placeholder in the box has index 0, which books_ would not
  // have.
  if (BookCmbBx != nullptr && !books_.empty()) BookFile = books_[static_cast<std::size_t>(BookCmbBx->currentIndex())];
}

// title, address and bookFile go in as the form's starting values and change only when it ends
// with mrOk. An empty title gives the New Address caption. Without a book choice bookFile is left
// alone.
bool EditAddress(QWidget* parent, AnsiString& title, AnsiString& address, AnsiString& bookFile, bool withBookChoice) {
  const std::vector<AnsiString> books = ListAddressBooks(AddressBooksFolder());
  TEditAddrForm form(parent, title, address, withBookChoice ? &books : nullptr, bookFile);
  if (form.exec() != mrOk) return false;
  title = form.Title;
  address = form.Address;
  if (withBookChoice) bookFile = form.BookFile;
  return true;
}

// ---- the book editor and chooser

TEditAddrBookFrm::TEditAddrBookFrm(QWidget* parent, const AnsiString& fileName) : TStdDlgForm(parent, 520, 330) {
  BookFile = fileName;
  setWindowTitle(QStringLiteral("Edit Address Book - %1").arg(Q(AddressBookName(fileName))));
  // The editor keeps to one book, so it has no book box; several entries can be selected for
  // deletion.
  Build(false, true);
  LoadBook(fileName);
}

// The chooser form: entries can be picked but not changed. An unknown preselectBook falls back to
// the first book, an unknown preselectTitle to the first address.
TEditAddrBookFrm::TEditAddrBookFrm(QWidget* parent, const std::vector<AnsiString>& books,
                                   const AnsiString& preselectBook, const AnsiString& preselectTitle, bool multiple)
    : TStdDlgForm(parent, 520, 360), books_(books) {
  // Set before the first load, since LoadBook and ShowEntries act differently in a chooser.
  chooser_ = true;
  setWindowTitle(multiple ? QStringLiteral("Choose Addresses") : QStringLiteral("Choose Address From Address Book"));
  Build(true, multiple);
  for (const AnsiString& b : books_) BookCmbBx->addItem(Q(AddressBookName(b)));
  if (books_.empty()) {
    BookCmbBx->addItem(QStringLiteral("(No Address Books available)"));
    BookCmbBx->setEnabled(false);
    ShowEntries({});
    return;
  }
  const auto at = std::find(books_.begin(), books_.end(), preselectBook);
  BookCmbBx->setCurrentIndex(at == books_.end() ? 0 : static_cast<int>(at - books_.begin()));
  LoadBook(books_[static_cast<std::size_t>(BookCmbBx->currentIndex())]);
  ShowEntries(preselectTitle);
  // Connected last, so that filling the box and setting its index above do not load books as a
  // side effect.
  connect(BookCmbBx, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(books_.size())) return;
    LoadBook(books_[static_cast<std::size_t>(index)]);
    ShowEntries({});
  });
}

// Makes the controls for both modes. The four edit buttons exist in a chooser too but stay hidden,
// so SelectionChanged can set EditBtn and DelBtn without asking for the mode. The memo takes the
// room they leave, 200 high instead of 120.
void TEditAddrBookFrm::Build(bool chooser, bool multiple) {
  int y = 8;
  if (chooser) {
    auto* bookLbl = new QLabel(QStringLiteral("Address &Book:"), this);
    bookLbl->setGeometry(8, y, 110, 20);
    BookCmbBx = new QComboBox(this);
    BookCmbBx->setGeometry(120, y, 250, 24);
    bookLbl->setBuddy(BookCmbBx);
    y += 32;
  }
  auto* listLbl = new QLabel(QStringLiteral("&Addresses:"), this);
  listLbl->setGeometry(8, y, 200, 20);
  AddrLstBx = new QListWidget(this);
  AddrLstBx->setGeometry(8, y + 22, 240, 200);
  AddrLstBx->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  listLbl->setBuddy(AddrLstBx);
  HintLbl = new QLabel(
      QStringLiteral("Hold Ctrl then click addresses to make multiple selections. Press Ctrl+A to select all addresses."), this);
  HintLbl->setWordWrap(true);
  HintLbl->setGeometry(8, y + 226, 500, 34);
  HintLbl->setVisible(multiple);
  auto* memoLbl = new QLabel(QStringLiteral("&Selected Address:"), this);
  memoLbl->setGeometry(260, y, 200, 20);
  AddrMemo = new QPlainTextEdit(this);
  AddrMemo->setReadOnly(true);
  AddrMemo->setFont(QFont(QStringLiteral("Arial")));
  AddrMemo->setGeometry(260, y + 22, 250, chooser ? 200 : 120);
  memoLbl->setBuddy(AddrMemo);
  NewBtn = new QPushButton(QStringLiteral("&New..."), this);
  EditBtn = new QPushButton(QStringLiteral("&Modify..."), this);
  DelBtn = new QPushButton(QStringLiteral("&Delete"), this);
  AddBtn = new QPushButton(QStringLiteral("Import Addresses"), this);
  NewBtn->setGeometry(260, y + 150, 80, 26);
  EditBtn->setGeometry(345, y + 150, 80, 26);
  DelBtn->setGeometry(430, y + 150, 80, 26);
  AddBtn->setGeometry(260, y + 184, 250, 26);
  auto* menu = new QMenu(AddBtn);
  FromBookAct = menu->addAction(QStringLiteral("From another &Quorvell Address Book..."));
  FromCsvAct = menu->addAction(QStringLiteral("From a CSV file..."));
  AddBtn->setMenu(menu);
  for (QWidget* w : std::initializer_list<QWidget*>{NewBtn, EditBtn, DelBtn, AddBtn}) w->setVisible(!chooser);
  connect(AddrLstBx, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  // In a chooser a double click stands for confirming; the null sender tells DlgButtonsClick that
  // no button was pressed.
  connect(AddrLstBx, &QListWidget::itemDoubleClicked, this, [this] {
    if (chooser_)
      DlgButtonsClick(nullptr);
    else
      ModifyAddress();
  });
  connect(NewBtn, &QPushButton::clicked, this, [this] { NewAddress(); });
  connect(EditBtn, &QPushButton::clicked, this, [this] { ModifyAddress(); });
  connect(DelBtn, &QPushButton::clicked, this, [this] { DeleteAddresses(); });
  connect(FromCsvAct, &QAction::triggered, this, [this] {
    AnsiString file;
    if (!ChooseCsvFile || !ChooseCsvFile(file) || file.empty()) return;
    TEnvAddressList imported;
    if (!ImportCsv || !ImportCsv(file, imported)) return;
    // Counted before the move, after which the contents of imported can't be relied on.
    const std::size_t count = imported.size();
    Append(std::move(imported));
    ShowInformation("Imported " + std::to_string(count) + " address(es).");
  });
  connect(FromBookAct, &QAction::triggered, this, [this] {
    const std::vector<AnsiString> books = ListAddressBooks(AddressBooksFolder());
    // A single book is taken to be the one being edited, so importing from another needs at least
    // two.
    if (books.size() <= 1) {
      ShowInformation(
          "Sorry but no other Quorvell Address Book is available. Note that you can only import addresses from "
          "proprietary Quorvell Address Books.");
      return;
    }
    TEnvAddressList chosen;
    if (ChooseFromOtherBook && ChooseFromOtherBook(BookFile, chosen)) Append(std::move(chosen));
  });
  ChooseCsvFile = [this](AnsiString& file) {
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open CSV File"), QString(),
                                                      QStringLiteral("Comma Separated Values Files (*.csv)"));
    file = name.toStdString();
    return !name.isEmpty();
  };
  ImportCsv = [this](const AnsiString& file, TEnvAddressList& imported) {
    TOptions* o = Options();
    TEnvelopeOptions local;
    // Both arms are lvalues of one type, so a reference is passed on: the column choice lands in
    // the program's options if there are any, otherwise in local, where it is lost on return.
    return ImportAddressesFromCsv(this, file, o != nullptr ? o->Internal.Envelopes : local, imported);
  };
  ChooseFromOtherBook = [this](const AnsiString& excluded, TEnvAddressList& chosen) {
    TOptions* o = Options();
    TEnvelopeOptions local;
    return ChooseAddresses(this, excluded, chosen, true, o != nullptr ? o->Internal.Envelopes : local);
  };
}

// BookFile is set here because the editor later writes to it and ChooseAddresses remembers it as
// the last book. Only the editor shows the entries from here; the chooser calls ShowEntries
// itself, so that it can name a title to select.
void TEditAddrBookFrm::LoadBook(const AnsiString& fileName) {
  BookFile = fileName;
  Entries.clear();
  const TAddressBookResult r = ReadAddressBook(fileName, Entries);
  if (r != TAddressBookResult::Ok) ShowError(AddressBookMessage(r, fileName, {}));
  if (!chooser_) ShowEntries({});
}

// Refills the list so that row k is Entries[k]; it has to follow each change to Entries. The entry
// to select is found by title: among duplicates the last wins, and without a match row 0 is taken.
// An empty list gets one placeholder row, which is why other methods test Entries.empty() before
// using a row.
void TEditAddrBookFrm::ShowEntries(const AnsiString& selectTitle) {
  // Clearing and selecting could otherwise call SelectionChanged while rows and Entries don't
  // match; the one call at the end does the work.
  AddrLstBx->blockSignals(true);
  AddrLstBx->clear();
  for (const TEnvAddress& e : Entries) AddrLstBx->addItem(Q(e.Title));
  const bool any = !Entries.empty();
  if (!any)
    AddrLstBx->addItem(chooser_ && books_.empty() ? QStringLiteral("(No Address Books available)")
                                                  : QStringLiteral("(No Addresses in this Address Book)"));
  AddrLstBx->setEnabled(any);
  int row = 0;
  for (std::size_t k = 0; k < Entries.size(); ++k)
    if (Entries[k].Title == selectTitle) row = static_cast<int>(k);
  if (any) AddrLstBx->setCurrentRow(row);
  AddrLstBx->blockSignals(false);
  if (chooser_ && Buttons()->Buttons[0] != nullptr) Buttons()->Buttons[0]->setEnabled(any);
  SelectionChanged();
}

// The address shows, and Modify is enabled, for exactly one selected entry. Delete accepts
// several. With Entries empty all of it is off, whatever the placeholder's state.
void TEditAddrBookFrm::SelectionChanged() {
  const auto selected = AddrLstBx->selectedItems();
  const bool one = !Entries.empty() && selected.size() == 1;
  AddrMemo->setPlainText(one ? Lines(Entries[static_cast<std::size_t>(AddrLstBx->row(selected.front()))].Address)
                             : QString());
  AddrMemo->setEnabled(one);
  EditBtn->setEnabled(one);
  DelBtn->setEnabled(!Entries.empty() && !selected.isEmpty());
}

// The list is taken by value, so its entries can be moved out. Normalising comes before the
// selection, as it may change titles.
void TEditAddrBookFrm::Append(TEnvAddressList added) {
  for (TEnvAddress& e : added) Entries.push_back(std::move(e));
  NormaliseAddressList(Entries);
  ShowEntries(Entries.empty() ? AnsiString() : Entries.back().Title);
}

void TEditAddrBookFrm::NewAddress() {
  AnsiString title, address, book;
  if (!EditAddress(this, title, address, book, false)) return;
  Entries.push_back({title, address});
  NormaliseAddressList(Entries);
  // The new entry may have been given a numbered title: the entry with its address shows.
  AnsiString shown = title;
  // The compare tests whether the stored title starts with the typed one, which a numbered title
  // does. The address must match as well, so that another entry whose title begins alike is not
  // selected.
  for (const TEnvAddress& e : Entries)
    if (SameAddressText(e.Address, address) && e.Title.compare(0, title.size(), title) == 0) shown = e.Title;
  ShowEntries(shown);
}

void TEditAddrBookFrm::ModifyAddress() {
  if (Entries.empty()) return;
  // Ctrl and Shift extend the selection, and two quick clicks with one of them held arrive as a
  // double click, which would otherwise open the dialog.
  if (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) return;
  const auto selected = AddrLstBx->selectedItems();
  if (selected.size() != 1) return;
  const std::size_t row = static_cast<std::size_t>(AddrLstBx->row(selected.front()));
  AnsiString title = Entries[row].Title, address = Entries[row].Address, book;
  if (!EditAddress(this, title, address, book, false)) return;
  // Replaced in place; the file stays as it is until the whole editor is confirmed.
  Entries[row] = {title, address};
  NormaliseAddressList(Entries);
  ShowEntries(title);
}

void TEditAddrBookFrm::DeleteAddresses() {
  const auto selected = AddrLstBx->selectedItems();
  if (Entries.empty() || selected.isEmpty()) return;
  if (ShowOptionalMessage("Are you sure that you want to delete the selected address(es)?", mkConfirmation, 21) != mrYes)
    return;
  std::vector<int> rows;
  for (QListWidgetItem* item : selected) rows.push_back(AddrLstBx->row(item));
  std::sort(rows.begin(), rows.end());
  // Erased from the highest row down, so the lower indexes still point to their entries.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) Entries.erase(Entries.begin() + *it);
  // Selects the entry that followed the last deleted one. With rows 2 and 4 of six deleted, 4 - 2
  // + 1 = 3 is the former row 5. With row 5 of six deleted, min(5, 4) = 4 is the new last row.
  // With all deleted the result is -1 and no title is asked for.
  const int at = std::min(rows.back() - static_cast<int>(rows.size()) + 1, static_cast<int>(Entries.size()) - 1);
  ShowEntries(at >= 0 ? Entries[static_cast<std::size_t>(at)].Title : AnsiString());
}

// Copies the selected entries in list order, not in the order of clicking. The early return keeps
// the placeholder row from being used as an index into Entries.
TEnvAddressList TEditAddrBookFrm::Chosen() const {
  TEnvAddressList list;
  if (Entries.empty()) return list;
  for (int row = 0; row < AddrLstBx->count(); ++row)
    if (AddrLstBx->item(row)->isSelected()) list.push_back(Entries[static_cast<std::size_t>(row)]);
  return list;
}

// A chooser must end with at least one entry, so an empty selection sets the result back to 0. An
// editor saves at this point, and here alone, so leaving it any other way drops the changes.
void TEditAddrBookFrm::DlgButtonsClick(QObject* sender) {
  TStdDlgForm::DlgButtonsClick(sender);
  if (ModalResult() != mrOk) return;
  if (chooser_) {
    if (Chosen().empty()) SetModalResult(0);
    // A double click comes without a button, so the form is accepted here.
    if (sender == nullptr && ModalResult() == mrOk) accept();
    return;
  }
  // A failed save clears the result, so the dialog doesn't report success for a book that was not
  // written.
  if (!WriteBook(BookFile, Entries)) SetModalResult(0);
}

// ---- CSV import

// The template box: the chosen columns as boxes on six address lines; a box dragged to another
// place or line moves its column there.
class TCsvTemplateBox : public QWidget {
 public:
  // The choice is held by reference: a drag changes the form's own Choice, with no copying back.
  TCsvTemplateBox(QWidget* parent, TCsvChoice& choice) : QWidget(parent), choice_(choice) {
    setMinimumSize(360, 6 * 22 + 20);
  }
  // Called after a drop has changed the choice; the form uses it to redo the sample address.
  std::function<void()> OnChanged;
  int LineHeight() const { return fontMetrics().height() + 2; }
  // Column i's box (line layout: one line after another, boxes left to right).
  QRect BoxOf(std::size_t i) const {
    // A box's left edge depends on the boxes before it, so the walk starts at column 0. Template
    // holds one digit character per column, its line. With h = 16, digit '1' gives top = 1 * 20 +
    // 10 = 30. A first box with text 40 wide spans x 10 to 54, and the next on that line starts at
    // 58.
    const int h = LineHeight();
    QRect box;
    int right = 10;
    for (std::size_t k = 0; k <= i && k < choice_.Selection.size(); ++k) {
      const bool newLine = k == 0 || choice_.Template[k] != choice_.Template[k - 1];
      const int left = newLine ? 10 : right + 4;
      const int top = (choice_.Template[k] - '0') * (h + 4) + 10;
      box = QRect(left, top, fontMetrics().horizontalAdvance(Q(choice_.Selection[k])) + 4, h);
      right = box.left() + box.width();
    }
    return box;
  }
  // The target line and the insertion index for a drop at the point.
  void DropPlace(QPoint p, int& line, std::size_t& before) const {
    const int h = LineHeight();
    line = std::clamp(static_cast<int>(std::lround((p.y() - 10) / double(h + 4))), 0, MaxCsvTemplateLine);
    before = 0;
    while (before < choice_.Template.size() && choice_.Template[before] - '0' < line) ++before;
    for (std::size_t k = before; k < choice_.Template.size() && choice_.Template[k] - '0' == line; ++k)
      if (BoxOf(k).center().x() < p.x()) before = k + 1;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int h = LineHeight();
    p.setPen(palette().dark().color());
    p.drawRect(4, 6, width() - 9, 6 * (h + 4) + 4);
    for (std::size_t i = 0; i < choice_.Selection.size(); ++i) {
      const QRect box = BoxOf(i);
      const bool dragged = static_cast<int>(i) == dragging_;
      p.fillRect(box, dragged ? palette().highlight() : palette().button());
      p.setPen(dragged ? palette().highlightedText().color() : palette().buttonText().color());
      p.drawRect(box);
      p.drawText(box, Qt::AlignCenter, Q(choice_.Selection[i]));
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    dragging_ = -1;
    // With fewer than two columns there is no order to change. dragging_ is cleared before this
    // test, so a press that starts nothing leaves no earlier drag behind.
    if (choice_.Selection.size() < 2 || e->button() != Qt::LeftButton) return;
    for (std::size_t i = 0; i < choice_.Selection.size(); ++i)
      if (BoxOf(i).contains(e->position().toPoint())) dragging_ = static_cast<int>(i);
    update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (dragging_ < 0) return;
    const std::size_t from = static_cast<std::size_t>(dragging_);
    dragging_ = -1;
    int line = 0;
    std::size_t before = 0;
    DropPlace(e->position().toPoint(), line, before);
    // The index counted in the list without the dragged column.
    if (before > from) --before;
    // With A, B, C on one line and A dropped behind C, DropPlace gives 3; less one for A itself
    // that is 2, the end of the list B, C.
    MoveCsvColumn(choice_, from, line, before);
    update();
    if (OnChanged) OnChanged();
  }

 private:
  TCsvChoice& choice_;
  // Index of the pressed column, or -1 when none is being dragged.
  int dragging_ = -1;
};

TImportCSVForm::TImportCSVForm(QWidget* parent, const TCsvTable& table, const TCsvChoice& choice)
    : TStdDlgForm(parent, 560, 400), Choice(choice), table_(table) {
  setWindowTitle(QStringLiteral("Import Addresses from CSV File"));
  auto* listLbl = new QLabel(QStringLiteral("&Select items to import:"), this);
  listLbl->setGeometry(8, 8, 180, 20);
  ValNameLstBx = new QListWidget(this);
  ValNameLstBx->setGeometry(8, 30, 170, 320);
  listLbl->setBuddy(ValNameLstBx);
  for (const AnsiString& name : table_.Header) {
    auto* item = new QListWidgetItem(Q(name), ValNameLstBx);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Looked up by name, so a remembered choice is ticked wherever the column stands in this file.
    const bool ticked = std::find(Choice.Selection.begin(), Choice.Selection.end(), name) != Choice.Selection.end();
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  auto* orderLbl = new QLabel(QStringLiteral("Specify import order:"), this);
  orderLbl->setGeometry(190, 8, 200, 20);
  TemplatePaintBx = new TCsvTemplateBox(this, Choice);
  TemplatePaintBx->setGeometry(190, 30, 362, 6 * 22 + 20);
  TemplatePaintBx->OnChanged = [this] { Refresh(); };
  auto* note = new QLabel(QStringLiteral("Note: use Drag && Drop to reorder items above."), this);
  note->setGeometry(190, 190, 362, 20);
  auto* sampleLbl = new QLabel(QStringLiteral("Sa&mple imported address:"), this);
  sampleLbl->setGeometry(190, 214, 362, 20);
  SampleMemo = new QPlainTextEdit(this);
  SampleMemo->setReadOnly(true);
  SampleMemo->setGeometry(190, 236, 362, 114);
  sampleLbl->setBuddy(SampleMemo);
  // Connected after the items are made, because setting their check states would otherwise run
  // Ticked on a half-filled list.
  connect(ValNameLstBx, &QListWidget::itemChanged, this, [this] { Ticked(); });
  Refresh();
}

// Rebuilds the selection in header order, list row k being Header[k], so an arrangement made by
// dragging is dropped. The template is reset along with it, because it needs one line digit for
// each selected column.
void TImportCSVForm::Ticked() {
  if (refreshing_) return;
  Choice.Selection.clear();
  for (int k = 0; k < ValNameLstBx->count(); ++k)
    if (ValNameLstBx->item(k)->checkState() == Qt::Checked)
      Choice.Selection.push_back(table_.Header[static_cast<std::size_t>(k)]);
  Choice.Template = ResetCsvTemplate(Choice.Selection.size());
  Refresh();
}

void TImportCSVForm::Refresh() {
  refreshing_ = true;
  const std::vector<bool> usable = UsableCsvRows(table_, Choice);
  // usable[r] belongs to table row r + 1, so {false, true} makes row 2 the sample. With no usable
  // row it stays at row 1.
  std::size_t row = 1;
  for (std::size_t r = 0; r < usable.size(); ++r)
    if (usable[r]) {
      row = r + 1;
      break;
    }
  SampleMemo->setPlainText(Lines(FormatCsvAddress(table_, Choice, row)).trimmed());
  // With no column ticked there is nothing to import, so the first button is disabled.
  if (Buttons()->Buttons[0] != nullptr) Buttons()->Buttons[0]->setEnabled(!Choice.Selection.empty());
  TemplatePaintBx->update();
  refreshing_ = false;
}

// Returns true only when the form was confirmed. Before that neither imported nor options is
// changed, so a refused file or a cancelled form leaves the remembered columns as they were.
bool ImportAddressesFromCsv(QWidget* parent, const AnsiString& fileName, TEnvelopeOptions& options,
                            TEnvAddressList& imported) {
  std::string data;
  TCsvTable table;
  const AnsiString bare = std::filesystem::path(fileName).filename().string();
  // The || parses the data only if the file could be read. Both failures show the same message,
  // with the file name stripped of its folder.
  if (platform::ReadWholeFile(fileName, 256u << 20, data) != 0 || !ParseCsv(data, CsvSeparator(), table)) {
    ShowInformation(CsvRefusedMessage(bare));
    return false;
  }
  // Bad lines lead to a warning, not a refusal; the import goes on.
  if (!table.BadLines.empty()) ShowWarning(CsvBadLinesMessage(table));
  TImportCSVForm form(parent, table,
                      InitialCsvChoice(table.Header, options.CSVNames, options.CSVTemplate));
  if (form.exec() != mrOk) return false;
  imported = CsvAddresses(table, form.Choice);
  // Kept for the next import, where InitialCsvChoice starts from these names and this template.
  options.CSVNames = CsvChoiceNames(form.Choice);
  options.CSVTemplate = form.Choice.Template;
  return true;
}

// Runs the chooser, starting at the book and address used last. The result is false on cancel, and
// list is then left alone.
bool ChooseAddresses(QWidget* parent, const AnsiString& excludedBook, TEnvAddressList& list, bool multiple,
                     TEnvelopeOptions& options) {
  std::vector<AnsiString> books =
      ListAddressBooks(options.AddressBooksFolder.empty() ? AddressBooksFolder() : options.AddressBooksFolder);
  // Removed before the form is built, so the book being edited can't be picked as its own source.
  std::erase(books, excludedBook);
  TEditAddrBookFrm form(parent, books, options.LastAddrBook, options.LastAddr, multiple);
  if (form.exec() != mrOk) return false;
  list = form.Chosen();
  options.LastAddrBook = form.BookFile;
  // With several chosen there is no single title to preselect next time, so LastAddr keeps its
  // former value.
  if (list.size() == 1) options.LastAddr = list.front().Title;
  return !list.empty();
}

void ShowAddressBookManager(QWidget* parent) {
  TManageAddrBookFrm form(parent, AddressBooksFolder());
  form.exec();
}

// True only if a book existed on entry. Otherwise the manager is offered and the result is false
// even if the user makes a book there, so the calling action ends and has to be started again.
bool EnsureAddressBooks(QWidget* parent) {
  if (!ListAddressBooks(AddressBooksFolder()).empty()) return true;
  if (ShowMessageBox("No address books are currently available.\rCreating Address Books is easy with the Address Book "
                     "Editor.\rWould you like to launch the Address Book Editor right now?",
                     mkConfirmation, mbsYesNo) == mrYes)
    ShowAddressBookManager(parent);
  return false;
}

void OfferToSaveAddress(QWidget* parent, const AnsiString& address) {
  // An address that is already in a book is not offered again.
  if (address.empty() || AddressInBooks(AddressBooksFolder(), address)) return;
  if (ShowOptionalMessage("You have just created an envelope with the following delivery address:\r\r" + address +
                              "\r\rThis address is absent from your Quorvell Address Book(s).\rWould you like to add "
                              "it to one of your Address Books?",
                          mkConfirmation, 13) != mrYes)
    return;
  if (!EnsureAddressBooks(parent)) return;
  // title and book start empty, so the form opens as New Address with the first book preselected.
  // text is a copy that the user may edit before saving; the caller's address does not change.
  AnsiString title, text = address, book;
  if (!EditAddress(parent, title, text, book, true) || book.empty()) return;
  TEnvAddressList list;
  ReadAddressBook(book, list);
  list.push_back({title, text});
  // The new entry goes through the same normalising as one added in the editor.
  NormaliseAddressList(list);
  WriteBook(book, list);
}
