// Address books and CSV address files: any bytes give entries that are whole (a title and an
// address within their limits) and CSV records that fit the header's template, never a crash.
// The first byte chooses the reader.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "docmanager/AddressBook.h"
#include "docmanager/CsvImport.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) == 0) {
    TEnvAddressList list;
    ParseAddressBook(body, list);
    for (const TEnvAddress& e : list) Check(!e.Title.empty() && !e.Address.empty());
    std::string bytes;
    if (EncodeAddressBook(list, bytes)) {
      TEnvAddressList back;
      ParseAddressBook(bytes, back);
      Check(back.size() == list.size());
    }
    return 0;
  }
  TCsvTable table;
  if (!ParseCsv(body, (data[0] & 2) != 0 ? ';' : ',', table)) return 0;
  Check(table.Header.size() >= 2 && !table.Rows.empty());
  const TCsvChoice choice = InitialCsvChoice(table.Header, table.Header[0] + "\r\n" + table.Header[1], "01");
  for (const TEnvAddress& e : CsvAddresses(table, choice)) Check(!e.Title.empty() && e.Address.size() <= MaxAddressText);
  return 0;
}
