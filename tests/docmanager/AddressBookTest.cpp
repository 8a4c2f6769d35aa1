// Address books: reading, normalising, writing in the book's character set, the folder's books
// and damaged files.
#include "docmanager/AddressBook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/AtomicFile.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::string_literals;

std::vector<std::pair<std::string, std::string>> Entries(const TEnvAddressList& list) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const TEnvAddress& e : list) out.emplace_back(e.Title, e.Address);
  return out;
}

void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

using E = std::vector<std::pair<std::string, std::string>>;

TEST(AddressBook, ReadsEntriesSeparatedByEmptyLines) {
  struct Case {
    std::string bytes;
    E expected;
  } cases[] = {
      // Equal titles with different addresses: the second gets a number.
      {"Smith\r\n12 Main St\r\n\r\n\r\nSmith\r\n4 High St\r\n", {{"Smith", "12 Main St"}, {"Smith (2)", "4 High St"}}},
      // Any line break; several address lines joined with CR LF.
      {"Zed\n1 Road\rTown\n\nAnn\r2 Lane\r\n", {{"Ann", "2 Lane"}, {"Zed", "1 Road\r\nTown"}}},
      // A title without address lines at the end is not an entry.
      {"Home\r\nHere 1\r\n\r\nLonely\r\n", {{"Home", "Here 1"}}},
      // Letter case alone does not make another entry.
      {"Home\r\nMain St 1\r\n\r\nHOME\r\nMAIN ST 1\r\n", {{"Home", "Main St 1"}}},
      // A clashing title with a number suffix takes the smallest free number.
      {"Home\r\nA\r\n\r\nHome (3)\r\nB\r\n\r\nHome (3)\r\nC\r\n", {{"Home", "A"}, {"Home (2)", "C"}, {"Home (3)", "B"}}},
      // Windows-1252 bytes become UTF-8, NUL bytes are dropped.
      {"M\xFCller\r\nStra\xDF" "e 5\r\n\r\nN\0ul\r\nx\r\n"s, {{"M\xC3\xBCller", "Stra\xC3\x9F" "e 5"}, {"Nul", "x"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    TEnvAddressList list;
    ParseAddressBook(c.bytes, list);
    EXPECT_EQ(Entries(list), c.expected) << c.bytes;
  }
}

TEST(AddressBook, LongTitlesAndAddressesAreCut) {
  TEnvAddressList list;
  ParseAddressBook(std::string(300, 't') + "\r\n" + std::string(400, 'a') + "\r\n" + std::string(400, 'b') + "\r\n", list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Title.size(), 128u);
  EXPECT_EQ(list[0].Address.size(), 512u);
}

TEST(AddressBook, WritesAndReadsBack) {
  TEnvAddressList list{{"B\xC3\xA9la", "Rue 1\r\n\r\nParis"}, {"Ann", "2 Lane"}};
  std::string bytes;
  ASSERT_TRUE(EncodeAddressBook(list, bytes));
  // Every line ends with CR LF, one empty line between entries, an empty line inside an address
  // holds a space.
  EXPECT_EQ(bytes, "B\xE9la\r\nRue 1\r\n \r\nParis\r\n\r\nAnn\r\n2 Lane\r\n");
  TEnvAddressList back;
  ParseAddressBook(bytes, back);
  EXPECT_EQ(Entries(back), (E{{"Ann", "2 Lane"}, {"B\xC3\xA9la", "Rue 1\r\n \r\nParis"}}));
  std::string empty = "x";
  EXPECT_TRUE(EncodeAddressBook({}, empty));
  EXPECT_EQ(empty, "");
}

TEST(AddressBook, TextOutsideTheCharacterSetIsRefusedAndTheFileKept) {
  testsupport::TempDir dir;
  const std::string path = dir.File("Book.txt");
  WriteRaw(path, "Old\r\nEntry\r\n");
  AnsiString misfit;
  const TEnvAddressList list{{"Tokyo", "\xE6\x9D\xB1\xE4\xBA\xAC"}};
  EXPECT_EQ(WriteAddressBook(path, list, &misfit), TAddressBookResult::DoesNotFit);
  EXPECT_EQ(misfit, "\xE6\x9D\xB1\xE4\xBA\xAC");
  EXPECT_EQ(ReadRaw(path), "Old\r\nEntry\r\n");
  EXPECT_NE(AddressBookMessage(TAddressBookResult::DoesNotFit, path, misfit).find("cannot store"), std::string::npos);
  // The euro sign fits (0x80 in the book).
  EXPECT_EQ(WriteAddressBook(path, {{"Shop", "\xE2\x82\xAC 5"}}), TAddressBookResult::Ok);
  EXPECT_EQ(ReadRaw(path), "Shop\r\n\x80 5\r\n");
}

TEST(AddressBook, MissingFileIsEmptyAndTruncatedFileKeepsWhatIsWhole) {
  testsupport::TempDir dir;
  TEnvAddressList list;
  EXPECT_EQ(ReadAddressBook(dir.File("none.txt"), list), TAddressBookResult::Ok);
  EXPECT_TRUE(list.empty());
  const std::string path = dir.File("cut.txt");
  WriteRaw(path, "Ann\r\n2 Lane\r\n\r\nBob\r");  // cut inside the second entry
  EXPECT_EQ(ReadAddressBook(path, list), TAddressBookResult::Ok);
  EXPECT_EQ(Entries(list), (E{{"Ann", "2 Lane"}}));
  EXPECT_EQ(ReadAddressBook(dir.Path(), list), TAddressBookResult::Unreadable);  // a folder
}

TEST(AddressBook, FolderListsBooksByNameAndFindsAddresses) {
  testsupport::TempDir dir;
  const std::string folder = dir.Path() + "/";
  EXPECT_EQ(NextNewAddressBookName(folder), folder + "My Address Book 1.txt");
  WriteRaw(folder + "My Address Book 1.txt", "");
  std::filesystem::create_directories(folder + "sub");
  WriteRaw(folder + "sub/alpha.txt", "Home\r\n1 Main St\r\nTown\r\n");
  WriteRaw(folder + "notes.doc", "x");
  EXPECT_EQ(NextNewAddressBookName(folder), folder + "My Address Book 2.txt");
  const auto books = ListAddressBooks(folder);
  ASSERT_EQ(books.size(), 2u);
  EXPECT_EQ(AddressBookName(books[0]), "alpha");
  EXPECT_EQ(AddressBookName(books[1]), "My Address Book 1");
  EXPECT_TRUE(AddressInBooks(folder, "1 MAIN ST\r\ntown"));
  EXPECT_FALSE(AddressInBooks(folder, "1 Main St"));
}

TEST(AddressBook, EditedAddressKeepsNoEmptyLineButTheLast) {
  EXPECT_EQ(PrepareEditedAddress("a\r\n\r\nb\r\n"), "a\r\n \r\nb\r\n");
  EXPECT_EQ(PrepareEditedAddress("a\r\n\r\n"), "a\r\n \r\n");
  EXPECT_EQ(PrepareEditedAddress("a"), "a");
}

}  // namespace
