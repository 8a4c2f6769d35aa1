// CSV address import: records and fields, the separator, the column choice and template, the
// addresses the rows give, damaged files, and files LibreOffice Calc wrote.
#include "docmanager/CsvImport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::string_literals;
using Rows = std::vector<std::vector<std::string>>;

// A failed parse is reported with its text but does not end the test; the table comes back as it
// stands.
TCsvTable Parse(const std::string& text, char separator = ',') {
  TCsvTable t;
  EXPECT_TRUE(ParseCsv(text, separator, t)) << text;
  return t;
}

TEST(CsvImport, SeparatorFollowsTheDecimalSeparator) {
  // Where numbers use a decimal comma, the comma cannot separate fields as well, so the semicolon
  // takes over.
  EXPECT_EQ(CsvSeparatorFor(u','), ';');
  EXPECT_EQ(CsvSeparatorFor(u'.'), ',');
  // A header split only by the other separator decides for it.
  const TCsvTable t = Parse("First;Last;City\r\nAnn;Lee;Oslo, Norway\r\n", ',');
  EXPECT_EQ(t.Separator, ';');
  EXPECT_EQ(t.Header, (std::vector<std::string>{"First", "Last", "City"}));
  EXPECT_EQ(t.Rows, (Rows{{"Ann", "Lee", "Oslo, Norway"}}));
}

TEST(CsvImport, QuotedFieldsAndLineEnds) {
  // Records may end in CR LF, a lone LF or a lone CR, and blank lines between them are skipped.
  // Inside quotes a doubled quote is one quote, and a line feed is text that comes out as CR LF.
  // The comma that ends the header adds no fourth column.
  const TCsvTable t = Parse(
      "Name,Street,City,\n"
      "\"Smith, John\",\"1 \"\"Old\"\" Rd\",Town\r"
      "\r\n\n"
      "\"Two\nLines\",,\r\n"
      "Last,x,\"\"");
  EXPECT_EQ(t.Header, (std::vector<std::string>{"Name", "Street", "City"}));
  // An empty field after the last separator is dropped unless it is quoted. The second record ends
  // in two commas and gives two values, the third ends in "" and gives three, so rows can be
  // shorter than the header.
  EXPECT_EQ(t.Rows, (Rows{{"Smith, John", "1 \"Old\" Rd", "Town"}, {"Two\r\nLines", ""}, {"Last", "x", ""}}));
  EXPECT_TRUE(t.BadLines.empty());
}

TEST(CsvImport, RefusedFiles) {
  TCsvTable t;
  // The four texts are a header without rows, an empty file, bare line ends and a single column. A
  // table needs two columns or more and at least one row.
  for (const std::string& text : {"Name,Street\r\n"s, ""s, "\r\n\r\n"s, "JustOneColumn\r\nvalue\r\n"s})
    EXPECT_FALSE(ParseCsv(text, ',', t)) << text;
  EXPECT_EQ(CsvRefusedMessage("c.csv"),
            "Quorvell cannot import addresses from \"c.csv\" because it is not a valid CSV file, or it contains no "
            "information to import.");
}

TEST(CsvImport, DamagedRecordsAreLeftOutAndReported) {
  const std::string big(MaxCsvField + 10, 'x');
  // The s suffix covers the joined literals up to this point and keeps the NUL in the string. As a
  // plain C string the text would end at "Bad".
  const std::string text = "Name,City\n"
                           "Ann,Oslo\n"
                           "Bad\0Nul,x\n"s +
                           "Big," + big + "\n" +
                           "Cy,Rome\n"
                           "\"Open,never closed\n"
                           "Dee,Bonn\n";
  const TCsvTable t = Parse(text);
  EXPECT_EQ(t.Rows, (Rows{{"Ann", "Oslo"}, {"Cy", "Rome"}, {"Dee", "Bonn"}}));
  EXPECT_EQ(t.BadLines, (std::vector<std::int32_t>{3, 4, 6}));
  EXPECT_EQ(CsvBadLinesMessage(t), "3 damaged record(s) were not imported (lines 3, 4, 6).");
}

TEST(CsvImport, ManyRowsAndWindows1252) {
  std::string text = "Name,City\r\n";
  for (int i = 0; i < 100000; ++i) text += "N" + std::to_string(i) + ",M\xFCnchen\r\n";
  const TCsvTable t = Parse(text);
  ASSERT_EQ(t.Rows.size(), 100000u);
  // The byte FC in front of an "n" is not valid UTF-8. It is read as Windows-1252 and comes out as
  // the two UTF-8 bytes C3 BC.
  EXPECT_EQ(t.Rows[99999][1], "M\xC3\xBCnchen");
}

TEST(CsvImport, TemplatesResetAndRepaired) {
  EXPECT_EQ(ResetCsvTemplate(6), "011223");
  EXPECT_EQ(ResetCsvTemplate(2), "01");
  EXPECT_EQ(ResetCsvTemplate(1), "0");
  EXPECT_EQ(ResetCsvTemplate(12), "011223344555");
  EXPECT_EQ(RepairCsvTemplate("0012", 4), "0012");
  for (const char* bad : {"001", "0102", "0016", "01x2"}) EXPECT_EQ(RepairCsvTemplate(bad, 4), "0011") << bad;
}

TEST(CsvImport, InitialChoice) {
  const std::vector<std::string> english{"Title", "Name", "Home Street", "Home City", "Home Postal Code",
                                         "Home State", "Home Country/Region"};
  TCsvChoice c = InitialCsvChoice(english, "", "");
  EXPECT_EQ(c.Selection, (std::vector<std::string>{"Name", "Home Street", "Home City", "Home Postal Code",
                                                   "Home State", "Home Country/Region"}));
  EXPECT_EQ(c.Template, "011223");
  // Remembered names win when all are in the header (letter case ignored); a broken template is
  // repaired.
  c = InitialCsvChoice(english, "home city\r\nNAME", "10");
  EXPECT_EQ(c.Selection, (std::vector<std::string>{"Home City", "Name"}));
  EXPECT_EQ(c.Template, "00");
  EXPECT_EQ(CsvChoiceNames(c), "Home City\r\nName");
  const std::vector<std::string> french{"Nom", "Rue (domicile)", "Ville (domicile)", "Code postal (domicile)",
                                        "D\xC3\xA9partement (domicile)", "Pays/r\xC3\xA9gion (domicile)"};
  // "Name" is not in the French header, so the remembered choice is dropped and known French names
  // are looked up. The postal code then comes before the city, although the header has them the
  // other way round.
  c = InitialCsvChoice(french, "Name", "0");
  EXPECT_EQ(c.Selection[2], "Code postal (domicile)");
  EXPECT_EQ(c.Template, "01223");
  EXPECT_TRUE(InitialCsvChoice({"a", "b"}, "", "").Selection.empty());
}

TEST(CsvImport, AddressesThroughTheTemplate) {
  const TCsvTable t = Parse(
      "Name,Street,City,Zip,Country\n"
      "Ann Lee,1 Main St,Oslo,0150,Norway\n"
      "Bob,,,,\n"
      ",2 High St,,,\n"
      "Cy,,Rome,,Italy\n");
  // Zip and City share digit 2, so their values are joined on one line in the order of the
  // selection: "0150 Oslo". Row numbers passed to FormatCsvAddress count from 1.
  TCsvChoice c{{"Name", "Street", "Zip", "City", "Country"}, "01223"};
  EXPECT_EQ(FormatCsvAddress(t, c, 1), "Ann Lee\r\n1 Main St\r\n0150 Oslo\r\nNorway\r\n");
  // Empty values leave no trace; lines left empty vanish.
  EXPECT_EQ(FormatCsvAddress(t, c, 4), "Cy\r\nRome\r\nItaly\r\n");
  // A skipped line between two used lines stays as one space.
  c.Template = "02345";
  EXPECT_EQ(FormatCsvAddress(t, c, 1), "Ann Lee\r\n \r\n1 Main St\r\n0150\r\nOslo\r\nNorway\r\n");
  c.Template = "01223";
  // With more than three columns, a row with only a name is left out; a row without a name takes
  // its title from its first line.
  EXPECT_EQ(UsableCsvRows(t, c), (std::vector<bool>{true, false, true, true}));
  const TEnvAddressList list = CsvAddresses(t, c);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Title, "Ann Lee");
  EXPECT_EQ(list[1].Title, "2 High St");
  EXPECT_EQ(list[1].Address, "2 High St");
  // Three columns or fewer: every row is imported.
  const TCsvChoice three{{"Name", "Street", "City"}, "012"};
  EXPECT_EQ(UsableCsvRows(t, three), (std::vector<bool>(4, true)));
  EXPECT_EQ(CsvAddresses(t, three)[1].Title, "Bob");
}

TEST(CsvImport, MovingAColumn) {
  TCsvChoice c{{"A", "B", "C", "D"}, "0112"};
  MoveCsvColumn(c, 3, 0, 0);  // D to the front of line 0
  EXPECT_EQ(c.Selection, (std::vector<std::string>{"D", "A", "B", "C"}));
  EXPECT_EQ(c.Template, "0011");
  MoveCsvColumn(c, 0, 5, 99);  // D to line 5; then A and D... lowered so the first is on 0
  EXPECT_EQ(c.Selection, (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(c.Template, "0115");
  MoveCsvColumn(c, 0, 3, 0);  // A away from line 0: everything moves up by one
  EXPECT_EQ(c.Selection, (std::vector<std::string>{"B", "C", "A", "D"}));
  EXPECT_EQ(c.Template, "0024");
}

// A spreadsheet made here, saved as CSV by LibreOffice Calc, gives the same fields.
TEST(CsvImport, FilesWrittenByLibreOfficeCalc) {
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  testsupport::TempDir dir;
  const Rows cells{{"Name", "Home Street", "Home City", "Home Postal Code", "Home State", "Home Country/Region"},
                   {"Smith, John", "12 \"Main\" St", "Springfield", "12345", "IL", "USA"},
                   {"M\xC3\xBCller", "Line one\nLine two", "K\xC3\xB6ln", "50667", "", "Deutschland"}};
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
      "<office:body><office:spreadsheet><table:table table:name=\"Contacts\">";
  for (const auto& row : cells) {
    xml += "<table:table-row>";
    for (const std::string& cell : row) {
      xml += "<table:table-cell office:value-type=\"string\">";
      std::string par;
      for (char ch : cell) {
        if (ch == '\n') {
          xml += "<text:p>" + par + "</text:p>";
          par.clear();
        } else if (ch == '&') {
          par += "&amp;";
        } else if (ch == '"') {
          par += "&quot;";
        } else {
          par += ch;
        }
      }
      xml += "<text:p>" + par + "</text:p></table:table-cell>";
    }
    xml += "</table:table-row>";
  }
  xml += "</table:table></office:spreadsheet></office:body></office:document>";
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before LibreOffice opens it.
  std::ofstream(dir.File("contacts.fods"), std::ios::binary) << xml;
  for (const char sep : {',', ';'}) {
    // Field separator, text delimiter ", UTF-8.
    const std::string filter = "csv:Text - txt - csv (StarCalc):" + std::to_string(static_cast<int>(sep)) + ",34,76";
    ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"contacts.fods"}, filter));
    std::ifstream f(dir.File("contacts.csv"), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    TCsvTable t;
    ASSERT_TRUE(ParseCsv(s.str(), CsvSeparatorFor(sep == ';' ? u',' : u'.'), t)) << s.str();
    EXPECT_EQ(t.Separator, sep);
    EXPECT_EQ(t.Header, cells[0]);
    ASSERT_EQ(t.Rows.size(), 2u) << s.str();
    EXPECT_EQ(t.Rows[0], cells[1]);
    std::vector<std::string> second = cells[2];
    second[1] = "Line one\r\nLine two";
    // A trailing empty cell may be written or left out.
    second.resize(t.Rows[1].size() < 6 ? 4 : 6);
    std::vector<std::string> got = t.Rows[1];
    got.resize(second.size());
    EXPECT_EQ(got, second);
    const TEnvAddressList list = CsvAddresses(t, InitialCsvChoice(t.Header, "", ""));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Title, "M\xC3\xBCller");
    EXPECT_EQ(list[0].Address, "Smith, John\r\n12 \"Main\" St Springfield\r\n12345 IL\r\nUSA");
  }
}

}  // namespace
