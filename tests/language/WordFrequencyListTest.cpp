// The word frequencies list: numerals and phrases by option, inflected forms grouped through
// the word-forms seam (by default a word is only its own form), frequency and alphabetical
// order, unwanted items on top, occurrences that wrap and the clipboard text.
#include "language/WordFrequencyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/WordForms.h"

namespace {

// Entries as text, positions (paragraph and start offset of each occurrence) and flags.
struct TSpec {
  const char* Text;
  std::vector<std::pair<std::int32_t, std::int32_t>> At;
  bool Number = false;
  bool Phrase = false;
  bool Unwanted = false;
};

TWordFrequencies Frequencies(const std::vector<TSpec>& specs) {
  TWordFrequencies f;
  f.Language = 0x0409;
  for (const TSpec& s : specs) {
    f.Phrases.emplace_back(s.Text, static_cast<std::int32_t>(f.Records.size()));
    for (const auto& [par, start] : s.At) {
      TWordOccurrence o;
      o.Entry.Par = par;
      o.Entry.Start = start;
      o.Entry.End = start + 3;
      o.Entry.HasNumber = s.Number;
      o.Entry.IsPhrase = s.Phrase;
      o.Entry.Unwanted = s.Unwanted;
      f.Records.push_back(o);
    }
    f.Records[static_cast<std::size_t>(f.Phrases.back().second)].Count = static_cast<std::int32_t>(s.At.size());
  }
  return f;
}

std::vector<std::string> Shown(const std::vector<TFrequencyItem>& items) {
  std::vector<std::string> out;
  for (const TFrequencyItem& i : items) out.push_back(i.Text + " " + std::to_string(i.Count()));
  return out;
}

const std::vector<TSpec> kDoc = {
    {"write", {{0, 0}, {3, 4}}},
    {"writes", {{1, 2}}},
    {"wrote", {{2, 0}, {4, 0}, {5, 0}}},
    {"zebra", {{0, 10}}, false, false, true},
    {"42", {{1, 0}, {2, 9}, {3, 0}, {4, 9}}, true},
    {"the end", {{5, 4}}, false, true},
};

TEST(WordFrequencyListTest, OptionsFilterAndOrderTheItems) {
  const TWordFrequencies f = Frequencies(kDoc);
  TFrequencyOptions options;
  EXPECT_EQ(Shown(BuildFrequencyList(f, options, nullptr)),
            (std::vector<std::string>{"wrote 3", "write 2", "writes 1", "zebra 1"}));
  options.ReportNumerals = true;
  options.ReportPhrases = true;
  options.AlphaSort = true;
  EXPECT_EQ(Shown(BuildFrequencyList(f, options, nullptr)),
            (std::vector<std::string>{"42 4", "the end 1", "write 2", "writes 1", "wrote 3", "zebra 1"}));
  options = {};
  options.BringUnwantedToTop = true;
  const std::vector<TFrequencyItem> items = BuildFrequencyList(f, options, nullptr);
  EXPECT_EQ(Shown(items), (std::vector<std::string>{"zebra 1", "wrote 3", "write 2", "writes 1"}));
  EXPECT_TRUE(items[0].Unwanted);
  EXPECT_EQ(FrequencyListText(items), "zebra\t1\r\nwrote\t3\r\nwrite\t2\r\nwrites\t1");
}

class TEnglishVerbForms : public IWordForms {
 public:
  void FormsOf(const AnsiString& word, std::int32_t, std::vector<AnsiString>& forms) override {
    const std::vector<AnsiString> write = {"write", "writes", "wrote", "written"};
    if (std::find(write.begin(), write.end(), word) != write.end())
      forms = write;
    else
      forms.assign(1, word);
  }
};

TEST(WordFrequencyListTest, InflectedFormsMakeOneItemInDocumentOrder) {
  const TWordFrequencies f = Frequencies(kDoc);
  TFrequencyOptions options;
  options.GroupInflected = true;
  // Without the word forms part a word is only its own form.
  EXPECT_EQ(BuildFrequencyList(f, options, nullptr).size(), 4u);

  TEnglishVerbForms forms;
  platform::TScopedService<IWordForms> scope(WordFormsSlot, forms);
  const std::vector<TFrequencyItem> items = BuildFrequencyList(f, options, nullptr);
  ASSERT_EQ(Shown(items), (std::vector<std::string>{"write / writes / wrote 6", "zebra 1"}));
  std::vector<std::pair<std::int32_t, std::int32_t>> at;
  for (const TWordEntry& r : items[0].Records) at.emplace_back(r.Par, r.Start);
  EXPECT_EQ(at, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 2}, {2, 0}, {3, 4}, {4, 0}, {5, 0}}));

  // Next wraps from the last occurrence to the first; previous from the first to the last.
  TDocPosition caret;
  MakePosition(5, 0, caret);
  EXPECT_EQ(FindOccurrence(items[0], caret, true), 0);
  MakePosition(2, 0, caret);
  EXPECT_EQ(FindOccurrence(items[0], caret, true), 3);
  EXPECT_EQ(FindOccurrence(items[0], caret, false), 1);
  MakePosition(0, 0, caret);
  EXPECT_EQ(FindOccurrence(items[0], caret, false), 5);
}

}  // namespace
