// Small Word 97 files built for the tests: a FIB with the story counts given, the tables laid
// one after the other into "1Table", and a "Data" stream when one is given.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/WordFile.h"
#include "platform/LittleEndian.h"

namespace wordtest {

using TTables = std::vector<std::pair<WinWord::TFibField, std::vector<std::uint8_t>>>;

// Lays the tables one after the other at the end of the table stream, each named by its place
// and size in the FIB at the start of main.
inline void AddTables(std::vector<std::uint8_t>& main, std::vector<std::uint8_t>& table, const TTables& tables) {
  for (const auto& [field, bytes] : tables) {
    platform::SetLE32(main, static_cast<std::size_t>(field.Word97), static_cast<std::uint32_t>(table.size()));
    platform::SetLE32(main, static_cast<std::size_t>(field.Word97) + 4, static_cast<std::uint32_t>(bytes.size()));
    table.insert(table.end(), bytes.begin(), bytes.end());
  }
}

// The main stream's start: room for the FIB (zeros), then the text. Sized at once: an insert of
// the text behind the room made GCC 12 at -O2 warn of the insert's reallocation path.
inline std::vector<std::uint8_t> FibRoomAndText(const std::string& text) {
  std::vector<std::uint8_t> main(WinWord::FibSize + text.size(), 0);
  std::copy(text.begin(), text.end(), main.begin() + static_cast<std::ptrdiff_t>(WinWord::FibSize));
  return main;
}

// The compound file of a Word 97 document of these streams ("WordDocument", "1Table" and
// "Data" when given); empty (and a test failure) when it cannot be written.
inline std::vector<std::uint8_t> Word97Bytes(const std::vector<std::uint8_t>& main, const std::vector<std::uint8_t>& table,
                                             const std::vector<std::uint8_t>* data = nullptr) {
  using namespace WinWord;
  platform::TCompoundFileWriter writer;
  writer.CreateStream(MainStreamName)->Write(main.data(), main.size());
  writer.CreateStream(Table1StreamName)->Write(table.data(), table.size());
  if (data) writer.CreateStream(DataStreamName)->Write(data->data(), data->size());
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(writer.Finish(bytes));
  return bytes;
}

// counts: ccpText, ccpFtn, ccpHdd, ccpAtn, ccpEdn as far as given.
inline std::unique_ptr<platform::TCompoundFile> Word97File(const TTables& tables, const std::vector<std::int32_t>& counts = {},
                                                           const std::vector<std::uint8_t>* data = nullptr) {
  using namespace WinWord;
  std::vector<std::uint8_t> main(FibSize, 0), table;
  platform::SetLE32(main, 0, Word97Ident | 193u << 16);
  platform::SetLE16(main, Fib::Flags.Word97, FibWhichTblStm);
  const TFibField fields[] = {Fib::CcpText, Fib::CcpFtn, Fib::CcpHdd, Fib::CcpAtn, Fib::CcpEdn};
  for (std::size_t i = 0; i < counts.size() && i < 5; ++i)
    platform::SetLE32(main, static_cast<std::size_t>(fields[i].Word97), static_cast<std::uint32_t>(counts[i]));
  AddTables(main, table, tables);
  return platform::TCompoundFile::OpenMemory(Word97Bytes(main, table, data));
}

}  // namespace wordtest
