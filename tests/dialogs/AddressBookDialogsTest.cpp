// The address-book dialogs as a person uses them: the manager's new books (in the books folder
// only) and deletion to the trash, the address editor's checks, the book editor written on OK,
// the chooser remembering its book and address, and the CSV import's columns and template.
#include "dialogs/AddressBookDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <sstream>

#include "foundation/MessageBox.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/support/FakeShell.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

std::string ReadRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteRaw(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class AddressBookDialogs : public ::testing::Test {
 protected:
  AddressBookDialogs() { testsupport::EnsureQApplication(); }
  testsupport::TRecordingPresenter presenter{mrYes};
  testsupport::ScopedProcessRoot root{&presenter};
  testsupport::TempDir dir;
  std::string folder = dir.Path() + "/";
  testsupport::TFakeShell shell;
  platform::TScopedService<platform::IShellBackend> shellScope{platform::ShellBackendSlot, shell};
};

TEST_F(AddressBookDialogs, TheManagerMakesBooksInItsFolderAndDeletesToTheTrash) {
  TManageAddrBookFrm form(nullptr, folder);
  EXPECT_EQ(form.windowTitle(), "Address Books");
  EXPECT_FALSE(form.AvailLstBx->isEnabled());
  EXPECT_EQ(form.AvailLstBx->item(0)->text(), "(No Address Books available)");
  EXPECT_FALSE(form.EditBtn->isEnabled());
  // A book chosen in another folder is refused with the folder named; the dialog asks again.
  std::vector<std::string> proposed;
  form.ChooseNewBook = [&](AnsiString& name) {
    proposed.push_back(name);
    if (proposed.size() == 1) {
      name = dir.Path() + "/elsewhere/Mine.txt";
      return true;
    }
    name = folder + "Friends";  // the extension is added
    return true;
  };
  QTest::mouseClick(form.NewBtn, Qt::LeftButton);
  ASSERT_EQ(proposed.size(), 2u);
  EXPECT_EQ(proposed[0], folder + "My Address Book 1.txt");
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "All Address Books should be saved to their assigned folder:\r\"" + dir.Path() + "\"");
  EXPECT_TRUE(std::filesystem::exists(folder + "Friends.txt"));
  ASSERT_EQ(form.Books.size(), 1u);
  EXPECT_EQ(form.AvailLstBx->currentItem()->text(), "Friends");
  // Delete asks, then moves the file to the trash.
  QTest::mouseClick(form.DelBtn, Qt::LeftButton);
  EXPECT_EQ(presenter.Texts.back(), "Are you sure that you want to delete the selected Address Book?");
  EXPECT_EQ(shell.Trashed, (std::vector<AnsiString>{folder + "Friends.txt"}));
}

TEST_F(AddressBookDialogs, TheAddressEditorChecksTitleAndAddress) {
  const std::vector<AnsiString> books{folder + "A.txt", folder + "B.txt"};
  TEditAddrForm form(nullptr, "", "", &books, folder + "B.txt");
  EXPECT_EQ(form.windowTitle(), "New Address");
  EXPECT_EQ(form.BookCmbBx->currentText(), "B");
  form.DlgButtonsClick(nullptr);
  EXPECT_EQ(presenter.Texts.back(), "Please specify address title.");
  EXPECT_EQ(form.ModalResult(), 0);
  form.AddrNameEdt->setText("Home");
  form.AddrMemo->setPlainText("\n\n");
  form.DlgButtonsClick(nullptr);
  EXPECT_EQ(presenter.Texts.back(), "Please specify address.");
  // An empty line inside the address becomes a space, so that the book keeps it.
  form.AddrMemo->setPlainText("1 Main St\n\nTown");
  form.DlgButtonsClick(nullptr);
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_EQ(form.Title, "Home");
  EXPECT_EQ(form.Address, "1 Main St\r\n \r\nTown");
  EXPECT_EQ(form.BookFile, folder + "B.txt");
  EXPECT_EQ(TEditAddrForm(nullptr, "Home", "x", nullptr, {}).windowTitle(), "Modify Address");
}

TEST_F(AddressBookDialogs, TheBookEditorWritesOnOkAndImportsCsv) {
  const std::string book = folder + "Work.txt";
  WriteRaw(book, "Zed\r\n1 Road\r\n\r\nAnn\r\n2 Lane\r\n");
  TEditAddrBookFrm form(nullptr, book);
  EXPECT_EQ(form.windowTitle(), "Edit Address Book - Work");
  ASSERT_EQ(form.AddrLstBx->count(), 2);
  EXPECT_EQ(form.AddrLstBx->item(0)->text(), "Ann");
  EXPECT_EQ(form.AddrMemo->toPlainText(), "2 Lane");
  // Deleting asks first; the entry after it is selected.
  form.AddrLstBx->setCurrentRow(0);
  QTest::mouseClick(form.DelBtn, Qt::LeftButton);
  EXPECT_EQ(presenter.Texts.back(), "Are you sure that you want to delete the selected address(es)?");
  ASSERT_EQ(form.Entries.size(), 1u);
  EXPECT_EQ(form.AddrLstBx->currentItem()->text(), "Zed");
  // From a CSV file: the import's entries appended and counted.
  form.ChooseCsvFile = [](AnsiString& file) {
    file = "contacts.csv";
    return true;
  };
  form.ImportCsv = [](const AnsiString&, TEnvAddressList& imported) {
    imported = {{"Zed", "1 Road"}, {"Bob", "3 Hill"}};
    return true;
  };
  form.FromCsvAct->trigger();
  EXPECT_EQ(presenter.Texts.back(), "Imported 2 address(es).");
  ASSERT_EQ(form.Entries.size(), 2u);  // the copy of Zed is one entry
  form.DlgButtonsClick(nullptr);
  EXPECT_EQ(ReadRaw(book), "Bob\r\n3 Hill\r\n\r\nZed\r\n1 Road\r\n");
}

TEST_F(AddressBookDialogs, TheChooserRemembersBookAndAddress) {
  WriteRaw(folder + "A.txt", "One\r\nx\r\n");
  WriteRaw(folder + "B.txt", "Home\r\n1 Main St\r\n\r\nWork\r\n2 High St\r\n");
  TEnvelopeOptions options;
  options.AddressBooksFolder = folder;
  options.LastAddrBook = folder + "B.txt";
  options.LastAddr = "Work";
  testsupport::WhenModalShown<TEditAddrBookFrm>([&](TEditAddrBookFrm& form) {
    EXPECT_EQ(form.windowTitle(), "Choose Address From Address Book");
    EXPECT_EQ(form.BookCmbBx->currentText(), "B");
    EXPECT_EQ(form.AddrLstBx->currentItem()->text(), "Work");
    EXPECT_TRUE(form.NewBtn->isHidden());
    EXPECT_TRUE(form.HintLbl->isHidden());
    form.AddrLstBx->setCurrentRow(0);
    form.Buttons()->Buttons[0]->Click();
  });
  TEnvAddressList chosen;
  ASSERT_TRUE(ChooseAddresses(nullptr, {}, chosen, false, options));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].Address, "1 Main St");
  EXPECT_EQ(options.LastAddr, "Home");
  EXPECT_EQ(options.LastAddrBook, folder + "B.txt");
  // Without books the list says so and OK stays disabled.
  TEditAddrBookFrm none(nullptr, {}, {}, {}, true);
  EXPECT_EQ(none.AddrLstBx->item(0)->text(), "(No Address Books available)");
  EXPECT_FALSE(none.Buttons()->Buttons[0]->isEnabled());
}

TEST_F(AddressBookDialogs, TheCsvImportTicksColumnsAndShowsASample) {
  TCsvTable table;
  ASSERT_TRUE(ParseCsv("Name,Street,City,Zip\nAnn Lee,1 Main St,Oslo,0150\n", ',', table));
  TImportCSVForm form(nullptr, table, InitialCsvChoice(table.Header, "Name\r\nCity", "01"));
  EXPECT_EQ(form.windowTitle(), "Import Addresses from CSV File");
  EXPECT_EQ(form.ValNameLstBx->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(form.ValNameLstBx->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(form.SampleMemo->toPlainText(), "Ann Lee\nOslo");
  // Ticking resets the template: the street joins, each column set out afresh.
  form.ValNameLstBx->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(form.Choice.Selection, (std::vector<std::string>{"Name", "Street", "City"}));
  EXPECT_EQ(form.Choice.Template, "012");
  EXPECT_EQ(form.SampleMemo->toPlainText(), "Ann Lee\n1 Main St\nOslo");
  for (int k = 0; k < 3; ++k) form.ValNameLstBx->item(k)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(form.Buttons()->Buttons[0]->isEnabled());
}

}  // namespace
