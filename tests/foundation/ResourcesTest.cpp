/*
 * Tests keyed string tables and the program's resources. A table holds a count, the keys in
 * ascending order, one reference per key and then the texts, with numbers in little-endian order.
 * A reference keeps the text's offset in its upper 24 bits and the length in the low 8. Lookup and
 * loading must both stay inside the block when a table is damaged. Resources are found by name and
 * type, and can be saved to a file or passed to a JPEG loader.
 */
#include "foundation/Resources.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/Resources.h"
#include "resources/ProgramResources.h"
#include "tests/support/TestSupport.h"

namespace {

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A well-formed table of the entries in the given order.
std::string MakeTable(const std::vector<std::pair<std::int32_t, std::string>>& entries) {
  std::string out;
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  for (const auto& e : entries) PutU32(out, static_cast<std::uint32_t>(e.first));
  // The texts follow the count and two 4-byte words per entry, so with three entries the first
  // text is at 4 + 8 * 3 = 28.
  std::uint32_t offset = 4 + 8 * static_cast<std::uint32_t>(entries.size());
  std::string texts;
  for (const auto& e : entries) {
    // The length has 8 bits, so a text of more than 255 bytes would spill into the offset.
    PutU32(out, offset << 8 | static_cast<std::uint32_t>(e.second.size()));
    offset += static_cast<std::uint32_t>(e.second.size());
    texts += e.second;
  }
  return out + texts;
}

// The block only points into the string, which must outlive it and must not be changed or resized
// in the meantime.
TResourceBlock Block(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()),
          static_cast<std::uint32_t>(bytes.size())};
}

void SetU32(std::string& bytes, std::size_t at, std::uint32_t v) {
  std::string le;
  PutU32(le, v);
  bytes.replace(at, 4, le);
}

TEST(KeyedStringTable, FindsExactKeysByBinarySearch) {
  // MakeTable does not sort, so the entries must be given in ascending key order for the binary
  // search to find them.
  const std::string table =
      MakeTable({{-40, "minus"}, {0, "zero"}, {7, ""}, {12, "twelve"}, {900, "last"}});
  struct Case {
    std::int32_t key;
    const char* text;
  } cases[] = {{-40, "minus"}, {0, "zero"},  {12, "twelve"}, {900, "last"},
               {7, ""},        {-41, ""},    {INT32_MIN, ""}, {901, ""},
               {INT32_MAX, ""}, {1, ""},     {11, ""}};
  // The absent keys lie before the first entry, after the last and in the gaps. The extreme values
  // also rule out comparing by subtraction, as INT32_MIN - 12 overflows.
  for (const Case& c : cases) EXPECT_EQ(FindKeyedString(Block(table), c.key), c.text) << c.key;

  TKeyedStringTable t(Block(table));
  EXPECT_TRUE(t.IsValid());
  // Both 7 and 8 read as an empty text; only the index tells a present key from an absent one.
  EXPECT_EQ(t.IndexOfKey(7), 2);  // present, with an empty text
  EXPECT_EQ(t.IndexOfKey(8), -1);

  const std::string empty = MakeTable({});
  EXPECT_EQ(FindKeyedString(Block(empty), 0), "");
  EXPECT_TRUE(TKeyedStringTable(Block(empty)).IsValid());
}

TEST(KeyedStringTable, LoadGivesEveryEntryInTableOrder) {
  const std::string table = MakeTable({{-1, "a"}, {5, ""}, {6, "ccc"}});
  // The stale entry shows that loading replaces the vector's contents and does not append to them.
  std::vector<TKeyedString> strings{{"stale", 99}};
  LoadKeyedStringTable(Block(table), strings);
  EXPECT_EQ(strings, (std::vector<TKeyedString>{{"a", -1}, {"", 5}, {"ccc", 6}}));
}

// Damaged tables: never read outside the block; a header that does not fit makes an empty
// table, a text outside the block reads as empty, keys out of order may read as absent.
TEST(KeyedStringTable, DamagedTablesStayInsideTheirBlock) {
  const std::string good = MakeTable({{1, "one"}, {2, "two"}, {3, "three"}});

  // The header for three entries ends at byte 28, so every cut leaves it incomplete: 27 by a
  // single byte, 3 within the count itself.
  for (std::size_t cut : {0u, 3u, 4u, 20u, 27u}) {
    // Every copy on the heap at its exact size, so that ASan sees a read past the end.
    std::string truncated = good.substr(0, cut);
    TKeyedStringTable t(Block(truncated));
    EXPECT_EQ(t.Count(), 0) << cut;
    EXPECT_EQ(FindKeyedString(Block(truncated), 1), "") << cut;
  }
  EXPECT_FALSE(TKeyedStringTable(TResourceBlock{}).IsValid());

  std::string huge = good;
  // In signed 32-bit arithmetic 4 + 8 * 0x7FFFFFFF wraps to -4, which would seem to fit in the
  // block, so the size check must not overflow. A count of -1 gives the same -4.
  SetU32(huge, 0, 0x7FFFFFFF);
  std::string negative = good;
  SetU32(negative, 0, 0xFFFFFFFF);
  std::string oneTooMany = good;
  SetU32(oneTooMany, 0, 5);  // 4 + 8 * 5 = 44 > 39 bytes
  for (const std::string* bad : {&huge, &negative, &oneTooMany}) {
    EXPECT_FALSE(TKeyedStringTable(Block(*bad)).IsValid());
    std::vector<TKeyedString> strings{{"stale", 0}};
    LoadKeyedStringTable(Block(*bad), strings);
    EXPECT_TRUE(strings.empty());
  }

  // Texts past the end: the last byte over, an offset far beyond, 24-bit offset at its top.
  std::string refs = good;
  // The references start at 4 + 12 = 16. This one has offset 39 - 4 = 35 and length 5, so it ends
  // at 40, one byte past the block.
  SetU32(refs, 4 + 12 + 0, (static_cast<std::uint32_t>(good.size()) - 4) << 8 | 5);
  SetU32(refs, 4 + 12 + 4, 0x00FFFF00u | 3);
  SetU32(refs, 4 + 12 + 8, 0xFFFFFFFFu);
  EXPECT_EQ(FindKeyedString(Block(refs), 1), "");
  EXPECT_EQ(FindKeyedString(Block(refs), 2), "");
  EXPECT_EQ(FindKeyedString(Block(refs), 3), "");
  std::vector<TKeyedString> strings;
  LoadKeyedStringTable(Block(refs), strings);
  EXPECT_EQ(strings, (std::vector<TKeyedString>{{"", 1}, {"", 2}, {"", 3}}));

  // Keys out of order: every lookup ends, in bounds, and the table still loads whole.
  const std::string unordered = MakeTable({{50, "a"}, {-3, "b"}, {50, "c"}, {7, "d"}, {1, "e"}});
  for (std::int32_t key : {50, -3, 7, 1, 0, INT32_MIN, INT32_MAX}) {
    AnsiString text = FindKeyedString(Block(unordered), key);
    // With keys out of order a search may miss or hit either 50, so only the length is checked:
    // one character if found, none if not.
    EXPECT_TRUE(text.size() <= 1) << key;
  }
  LoadKeyedStringTable(Block(unordered), strings);
  EXPECT_EQ(strings.size(), 5u);
}

class ProgramResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
};

TEST_F(ProgramResources, AreFoundByNameAndTypeIgnoringCase) {
  TResourceBlock blob = GetResourceData("blob", "QvTest");
  ASSERT_NE(blob.Data, nullptr);
  ASSERT_EQ(blob.Size, 260u);
  EXPECT_EQ(blob.Data[0], 0);
  EXPECT_EQ(blob.Data[255], 255);
  // The length is passed because the text begins with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.Data) + 256, 4),
            std::string("\0end", 4));

  // An empty resource has a pointer that is not null, which sets it apart from a missing one; the
  // size is 0 for both.
  TResourceBlock empty = GetResourceData("EMPTY", "QVTEST");
  EXPECT_NE(empty.Data, nullptr);
  EXPECT_EQ(empty.Size, 0u);

  for (auto [name, type] : {std::pair{"MISSING", "QVTEST"}, {"BLOB", "OTHER"}, {"", ""}}) {
    TResourceBlock none = GetResourceData(name, type);
    EXPECT_EQ(none.Data, nullptr);
    EXPECT_EQ(none.Size, 0u);
  }
}

TEST_F(ProgramResources, KeyedTableSourceIsCompiledSortedAndEncoded) {
  TResourceBlock table = GetResourceData("KEYED", "QVTEST");
  ASSERT_NE(table.Data, nullptr);
  std::vector<TKeyedString> strings;
  LoadKeyedStringTable(table, strings);
  // Keys are in signed order, from INT32_MIN to INT32_MAX. The text of 255 characters is the
  // longest that the 8-bit length can hold, and the literal is split after \x80 because "5" is a
  // hex digit.
  const std::vector<TKeyedString> expected = {
      {"First key", INT32_MIN},
      {"Minus five", -5},
      {"", 7},
      {"", 8},
      {"Sixteen", 16},
      {"Hundred", 100},
      {"Caf\xE9 \x80" "5\x81", 200},
      {std::string(255, 'x'), 300},
      {"Last\tkey\\", INT32_MAX},
  };
  EXPECT_EQ(strings, expected);
  for (const TKeyedString& s : expected) EXPECT_EQ(FindKeyedString(table, s.Key), s.Text);
  EXPECT_EQ(FindKeyedString(table, 9), "");
}

TEST_F(ProgramResources, SaveResourceToFileWritesTheBytesOrFails) {
  testsupport::TempDir dir;
  const std::string file = dir.File("blob.bin");
  // The old content is longer than the 260 bytes to be saved, so any tail left over would show in
  // the comparison.
  testsupport::WriteFile(file, std::string(1000, 'z'));  // truncated by the save
  ASSERT_TRUE(SaveResourceToFile("BLOB", "QVTEST", file));
  TResourceBlock blob = GetResourceData("BLOB", "QVTEST");
  EXPECT_EQ(testsupport::ReadFile(file),
            std::string(reinterpret_cast<const char*>(blob.Data), blob.Size));

  ASSERT_TRUE(SaveResourceToFile("EMPTY", "QVTEST", dir.File("empty")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("empty")));
  EXPECT_EQ(std::filesystem::file_size(dir.File("empty")), 0u);

  EXPECT_FALSE(SaveResourceToFile("BLOB", "QVTEST", dir.File("no/such/folder/blob.bin")));
  EXPECT_FALSE(SaveResourceToFile("BLOB", "QVTEST", dir.Path()));  // a folder
  EXPECT_FALSE(SaveResourceToFile("MISSING", "QVTEST", dir.File("missing")));
  // A missing resource must be noticed before the file is created, or an empty file would be left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST_F(ProgramResources, SaveResourceToFileRemovesAHalfWrittenFile) {
  // A file size limit below the resource's size makes the write fail part-way.
  testsupport::TempDir dir;
  const std::string file = dir.File("blob.bin");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered, so the process may raise it again afterwards. 100 bytes is
  // less than the 260 to be written.
  small.rlim_cur = 100;
  // By default SIGXFSZ ends the process. Once ignored, the write returns an error that the save
  // can handle.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved = SaveResourceToFile("BLOB", "QVTEST", file);
  // The limit is lifted before any expectation runs, as it would also cut off test output that
  // goes to a file.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(std::filesystem::exists(file));
}

class RecordingJpeg : public TJpegLoadable {
 public:
  void LoadFromJpegData(const std::uint8_t* data, std::uint32_t size) override {
    bytes.assign(reinterpret_cast<const char*>(data), size);
  }
  std::string bytes;
};

TEST(LoadJpegResource, LoadsTheJpegTypeAndThrowsWhenMissing) {
  static const std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
  static const platform::TResourceEntry kTable[] = {{"JPEG", "ABOUT", kJpeg, 4},
                                                    {"OTHER", "PLAIN", kJpeg, 4}};
  platform::RegisterResources(kTable, 2);
  RecordingJpeg jpeg;
  LoadJpegResource("about", jpeg);
  EXPECT_EQ(jpeg.bytes, "\xFF\xD8\xFF\xD9");
  // PLAIN is registered, but under type OTHER, so the search for type JPEG must not find it.
  EXPECT_THROW(LoadJpegResource("PLAIN", jpeg), EResNotFound);
  EXPECT_THROW(LoadJpegResource("NOSUCH", jpeg), EResNotFound);
  // The registration is shared by the whole process, so the table is taken out again to keep later
  // tests from finding its entries.
  platform::UnregisterResources(kTable);
}

}  // namespace
