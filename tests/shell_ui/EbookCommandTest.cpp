// The metadata record Save As eBook keeps per document: the non-empty fields under their tags,
// read back equal, unknown tags skipped and a damaged record read as far as it holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/Unicode.h"
#include "shell/ui/EbookCommand.h"

namespace {

TEST(EbookCommand, MetadataRecords) {
  TEbookFields fields;
  fields[0] = u"Title \u00E9";
  fields[4] = u"Harbour Press";
  fields[9] = u"2002";
  const std::vector<std::uint8_t> record = EbookFieldsToRecord(fields);
  // "TTL", 4-byte count, UTF-16LE: the title's item first.
  ASSERT_GE(record.size(), 7u);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 3), "TTL");
  EXPECT_EQ(record[3], 14);
  EXPECT_EQ(EbookFieldsFromRecord(record), fields);

  // An item of an unknown tag in front (built in one go: GCC's -O2 misreads a growing insert).
  const std::vector<std::uint8_t> unknown = {'X', 'Y', 'Z', 2, 0, 0, 0, 'a', 0};
  std::vector<std::uint8_t> withUnknown(unknown.size() + record.size());
  std::copy(unknown.begin(), unknown.end(), withUnknown.begin());
  std::copy(record.begin(), record.end(), withUnknown.begin() + static_cast<std::ptrdiff_t>(unknown.size()));
  EXPECT_EQ(EbookFieldsFromRecord(withUnknown), fields);

  // A count beyond the end: what came before stays, nothing is read past the end.
  std::vector<std::uint8_t> cut = record;
  cut.insert(cut.end(), {'P', 'R', 'C', 0xFF, 0xFF, 0, 0, 'x'});
  EXPECT_EQ(EbookFieldsFromRecord(cut), fields);
  for (std::size_t n = 0; n < record.size(); ++n) EbookFieldsFromRecord(std::vector<std::uint8_t>(record.begin(), record.begin() + n));
}

}  // namespace
