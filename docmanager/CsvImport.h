// Addresses imported from a comma-separated file (a contact export or a spreadsheet saved as
// CSV): the file's records and columns, the columns chosen and their arrangement on the lines
// of an address (the template), and the addresses the data rows give.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "docmanager/AddressBook.h"
#include "platform/Core.h"

inline constexpr std::size_t MaxCsvField = 32768;  // bytes; longer fields make the record bad
inline constexpr int MaxCsvTemplateLine = 5;        // six address lines, 0..5

struct TCsvTable {
  std::vector<AnsiString> Header;                 // UTF-8
  std::vector<std::vector<AnsiString>> Rows;      // data rows, numbered from 1
  std::vector<std::int32_t> BadLines;             // line numbers (from 1) of records left out
  char Separator = ',';
};

// The separator of the user's locale: ";" where the decimal separator is ",", else ",".
char CsvSeparatorFor(WideChar decimalSeparator);
char CsvSeparator();

// The records of the file's bytes: lines end at CR, LF or CR LF, blank lines are dropped;
// fields are split at the separator, a field in double quotes may hold separators, line breaks
// and doubled quotes. The header decides the separator: the given one, or the other of "," and
// ";" when only that one splits the header. A record with an unclosed quote, a NUL byte or a
// field longer than MaxCsvField is left out and its line noted in BadLines. Text that is not
// UTF-8 is read as Windows-1252. False (the file refused) when fewer than two records remain
// or the header has a single field.
bool ParseCsv(std::string_view bytes, char separator, TCsvTable& table);

// The information given when a file is refused (fileName: the name without folder).
AnsiString CsvRefusedMessage(const AnsiString& fileName);
// The note on records left out; empty when there are none.
AnsiString CsvBadLinesMessage(const TCsvTable& table);

// The columns in use in template order and the template: one digit "0".."5" per column, the
// address line it goes on, never decreasing.
struct TCsvChoice {
  std::vector<AnsiString> Selection;
  AnsiString Template;
};

// The template after ticking or unticking: the first column on line 0, the middle ones two a
// line, the last on the line after the one before it ("011223" for six).
AnsiString ResetCsvTemplate(std::size_t count);
// A remembered template that does not fit the selection becomes two columns a line.
AnsiString RepairCsvTemplate(const AnsiString& tmpl, std::size_t count);
// The opening choice: the remembered names (one a line) when each is a header name (letter
// case ignored), else the first built-in column set the header holds whole, else nothing.
TCsvChoice InitialCsvChoice(const std::vector<AnsiString>& header, const AnsiString& rememberedNames,
                            const AnsiString& rememberedTemplate);
// The remembered forms of a choice: the names one a line (CR LF between).
AnsiString CsvChoiceNames(const TCsvChoice& choice);

// One data row (1-based) through the template: lines joined with CR LF, each ending with one;
// columns on one line joined by spaces, empty values leaving no trace.
AnsiString FormatCsvAddress(const TCsvTable& table, const TCsvChoice& choice, std::size_t row);
// Which rows are imported: with more than three columns, a row whose first selected column alone
// holds text is left out, unless no row would be left.
std::vector<bool> UsableCsvRows(const TCsvTable& table, const TCsvChoice& choice);
// The entries of the imported rows: the address and its first line as the title ("Address %d"
// with the row number when that is empty).
TEnvAddressList CsvAddresses(const TCsvTable& table, const TCsvChoice& choice);
// Moves the column at index `from` to the target line, placed before the column now at index
// `before` (or after the last column of that line when before is past it); lines are then
// lowered until the first column is on line 0.
void MoveCsvColumn(TCsvChoice& choice, std::size_t from, int line, std::size_t before);
