// The address-book dialogs: the manager of the books folder ("Address Books"), the book editor
// that is also the address chooser, the single-address editor, and the CSV import.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

#include "docmanager/AddressBook.h"
#include "docmanager/CsvImport.h"
#include "foundation/OptionsState.h"
#include "foundation/ui/Forms.h"

// "Address Books": the folder, its books, and New, Edit, Delete (to the trash), View.
class TManageAddrBookFrm : public TFormEx {
  Q_OBJECT
 public:
  TManageAddrBookFrm(QWidget* parent, const AnsiString& folder);
  QLineEdit* FldrEdt;
  QPushButton* ViewBtn;
  QListWidget* AvailLstBx;
  QPushButton* NewBtn;
  QPushButton* EditBtn;
  QPushButton* DelBtn;
  QPushButton* CloseBtn;
  // The save dialog of "&New..." (the proposed full name in, the chosen one out); false: cancelled.
  std::function<bool(AnsiString& fileName)> ChooseNewBook;
  // "&Edit..." on a book file.
  std::function<void(const AnsiString& fileName)> OnEditBook;
  // The folder's books, the previous choice kept (else the first).
  void RefreshBooks();
  std::vector<AnsiString> Books;

 private:
  void NewBook();
  void DeleteBook();
  AnsiString folder_;
};

// "New Address" / "Modify Address": the title and the address, and the book with a book choice.
class TEditAddrForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TEditAddrForm(QWidget* parent, const AnsiString& title, const AnsiString& address,
                const std::vector<AnsiString>* books, const AnsiString& book);
  QComboBox* BookCmbBx = nullptr;
  QLineEdit* AddrNameEdt;
  QPlainTextEdit* AddrMemo;
  void DlgButtonsClick(QObject* sender) override;
  AnsiString Title, Address, BookFile;

 private:
  std::vector<AnsiString> books_;
};

// The book editor (edit mode: the entries of one book, written on OK) and the address chooser
// (choose mode: a book chosen from the list, one or several of its entries chosen).
class TEditAddrBookFrm : public TStdDlgForm {
  Q_OBJECT
 public:
  // Edit mode on fileName.
  TEditAddrBookFrm(QWidget* parent, const AnsiString& fileName);
  // Choose mode: every book of the folder but the excluded one.
  TEditAddrBookFrm(QWidget* parent, const std::vector<AnsiString>& books, const AnsiString& preselectBook,
                   const AnsiString& preselectTitle, bool multiple);
  QComboBox* BookCmbBx = nullptr;
  QListWidget* AddrLstBx;
  QLabel* HintLbl;
  QPlainTextEdit* AddrMemo;
  QPushButton* NewBtn;
  QPushButton* EditBtn;
  QPushButton* DelBtn;
  QPushButton* AddBtn;
  QAction* FromBookAct;
  QAction* FromCsvAct;
  TEnvAddressList Entries;
  AnsiString BookFile;
  // The CSV file of "From a CSV file..." (false: cancelled); the import of its entries.
  std::function<bool(AnsiString& fileName)> ChooseCsvFile;
  std::function<bool(const AnsiString& fileName, TEnvAddressList& imported)> ImportCsv;
  // "From another Quorvell Address Book...": the entries chosen from another book.
  std::function<bool(const AnsiString& excludedBook, TEnvAddressList& chosen)> ChooseFromOtherBook;
  // The entries chosen (choose mode), in list order.
  TEnvAddressList Chosen() const;
  void DlgButtonsClick(QObject* sender) override;
  void ShowEntries(const AnsiString& selectTitle);

 private:
  void Build(bool chooser, bool multiple);
  void LoadBook(const AnsiString& fileName);
  void SelectionChanged();
  void NewAddress();
  void ModifyAddress();
  void DeleteAddresses();
  void Append(TEnvAddressList added);
  bool chooser_ = false;
  std::vector<AnsiString> books_;
};

// "Import Addresses from CSV File": the file's columns ticked and arranged on the address
// lines by drag and drop, a sample of the first usable row.
class TCsvTemplateBox;
class TImportCSVForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TImportCSVForm(QWidget* parent, const TCsvTable& table, const TCsvChoice& choice);
  QListWidget* ValNameLstBx;
  TCsvTemplateBox* TemplatePaintBx;
  QPlainTextEdit* SampleMemo;
  TCsvChoice Choice;
  void Refresh();

 private:
  void Ticked();
  const TCsvTable& table_;
  bool refreshing_ = false;
};

// The single-address editor: true on OK with the fields taken.
bool EditAddress(QWidget* parent, AnsiString& title, AnsiString& address, AnsiString& bookFile, bool withBookChoice);
// The CSV import of a file: its entries, or false when refused or cancelled ("CSVNames" and
// "CSVTemplate" of options remembered on OK).
bool ImportAddressesFromCsv(QWidget* parent, const AnsiString& fileName, TEnvelopeOptions& options,
                            TEnvAddressList& imported);
// The chooser: on OK list holds the chosen entries; "LastAddrBook" and, for one entry, "LastAddr"
// are remembered.
bool ChooseAddresses(QWidget* parent, const AnsiString& excludedBook, TEnvAddressList& list, bool multiple,
                     TEnvelopeOptions& options);
// The manager, modal.
void ShowAddressBookManager(QWidget* parent);
// True when a book exists; otherwise offers to open the manager (and still gives false).
bool EnsureAddressBooks(QWidget* parent);
// After an envelope for this address: offers to keep an address no book holds.
void OfferToSaveAddress(QWidget* parent, const AnsiString& address);
