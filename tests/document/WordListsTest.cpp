#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "document/Document.h"
#include "document/LanguageServices.h"
#include "document/WordLists.h"
#include "foundation/CharClasses.h"
#include "foundation/Fonts.h"
#include "tests/support/DocTestSupport.h"

namespace {

using testsupport::ContentBuilder;

// A spellchecker whose keys are the words in lower case.
struct LowerCaseKeys : ILanguageServices {
  AnsiString GetWordKey(const AnsiString& word, std::int32_t) override {
    AnsiString key = word;
    // The cast keeps bytes above 127 from turning into negative character codes.
    for (char& c : key) c = LowerCaseChar(static_cast<unsigned char>(c));
    return key;
  }
};

class WordListsTest : public testing::Test {
 protected:

  // Adds paragraphs until the index exists, then closes the content and stores it. The paragraph
  // end is written into the caller's builder, so each builder serves for one call.
  void Set(std::int32_t par, ContentBuilder& content) {
    while (Doc.ParCount() <= par) Doc.AppendNewPar(stMain);
    content.ParEnd();
    Doc.Par(par)->SetContent(content.bytes);
  }
  void SetText(std::int32_t par, const std::string& text) {
    ContentBuilder b;
    b.Text(text);
    Set(par, b);
  }
  // Entries as "key|start-end|sentence" plus "#" for a number, "+" for a phrase.
  std::set<std::string> Entries(std::int32_t par) {
    const TParWordList& list = BuildWordList(*Doc.Par(par), par);
    std::set<std::string> out;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      const TWordEntry& r = list.Record(i);
      // For example "one two|0-7|0+" is a phrase over characters 0 to 6 in the first sentence; the
      // end is exclusive.
      out.insert(std::string(list.Key(i)) + "|" + std::to_string(r.Start) + "-" + std::to_string(r.End) + "|" +
                 std::to_string(list.Sentence(i)) + (r.HasNumber ? "#" : "") + (r.IsPhrase ? "+" : ""));
    }
    return out;
  }
  // Equal keys fold into one here, so several words with empty keys show as a single empty string.
  std::set<std::string> Keys(std::int32_t par) {
    const TParWordList& list = BuildWordList(*Doc.Par(par), par);
    std::set<std::string> out;
    for (std::int32_t i = 0; i < list.Count(); ++i) out.insert(std::string(list.Key(i)));
    return out;
  }

  // Declared before the scope and the document, so it is destroyed after both.
  LowerCaseKeys keys_;
  platform::TScopedService<ILanguageServices> keysScope_{LanguageServicesSlot, keys_};
  TDoc Doc{true};
};

TEST_F(WordListsTest, AnEmptyParagraphGetsAnEmptyValidList) {
  EXPECT_TRUE(Entries(0).empty());
  // Holds only because Entries has just built the list.
  EXPECT_NE(Doc.Par(0)->Flags() & pflWordListValid, 0);
}

TEST_F(WordListsTest, WordsAndPhrasesOfASentence) {
  // Three words give three entries plus three phrases. The full stop at 13 belongs to none of
  // them.
  SetText(0, "One two three.");
  EXPECT_EQ(Entries(0), (std::set<std::string>{"one|0-3|0", "two|4-7|0", "three|8-13|0", "one two|0-7|0+",
                                                "one two three|0-13|0+", "two three|4-13|0+"}));
  // A hyphen separates words, but no phrase starts or ends inside the compound: "a well" and
  // "known fact" must be missing.
  SetText(0, "a well-known fact");
  EXPECT_EQ(Keys(0), (std::set<std::string>{"a", "well", "known", "fact", "a well-known", "a well-known fact",
                                            "well-known", "well-known fact"}));
  // Sentences are numbered and phrases stay inside them.
  SetText(0, "Big dogs. Small cats.");
  EXPECT_EQ(Entries(0), (std::set<std::string>{"big|0-3|0", "dogs|4-8|0", "big dogs|0-8|0+", "small|10-15|1",
                                                "cats|16-20|1", "small cats|10-20|1+"}));
}

TEST_F(WordListsTest, NumbersDelimitersAndLanguages) {
  // A comma or colon between digits stays in the number, as in "1,000", while the comma before a
  // space in "1, 2" separates two.
  SetText(0, "Pay 1,000 at 12:30 on 3rd, 1, 2");
  const std::set<std::string> words = Keys(0);
  EXPECT_TRUE(words.count("1,000"));
  EXPECT_TRUE(words.count("12:30"));
  EXPECT_TRUE(words.count("1"));
  EXPECT_TRUE(words.count("2"));
  const std::set<std::string> entries = Entries(0);
  EXPECT_TRUE(entries.count("1,000|4-9|0#"));
  EXPECT_TRUE(entries.count("3rd|22-25|0#"));
  EXPECT_TRUE(entries.count("pay|0-3|0"));

  ContentBuilder french;
  // In French the apostrophe splits the word, and the whole is still found as a phrase.
  french.Tag(cfLanguage, 1036).Text("l'homme");
  Set(0, french);
  EXPECT_EQ(Keys(0), (std::set<std::string>{"l", "homme", "l'homme"}));
  ContentBuilder english;
  // In English a trailing 's is dropped from key and range: "John's" covers 5-9, and the phrase
  // key is "it john".
  english.Text("it's John's");
  Set(0, english);
  EXPECT_EQ(Entries(0), (std::set<std::string>{"it|0-2|0", "john|5-9|0", "it john|0-9|0+"}));

  ContentBuilder none;
  // Text marked with this language gets no entries at all.
  none.Tag(cfLanguage, 1024).Text("no words here");
  Set(0, none);
  EXPECT_TRUE(Entries(0).empty());
}

TEST_F(WordListsTest, SymbolFontsLinksAndPhraseBreaks) {
  const std::int32_t symbol = FontManager()->FindOrAddFont("Symbol", 2, false);
  ContentBuilder b;
  // Text in the symbol font gives no words, yet it does not break the phrase around it.
  b.Text("alpha ").Tag(cfFont, symbol).Text("abc").Tag(cfFont, 0).Text(" beta");
  Set(0, b);
  EXPECT_EQ(Keys(0), (std::set<std::string>{"alpha", "beta", "alpha beta"}));

  // The words of a web address keep their places with empty keys and join no phrase.
  SetText(0, "see www.example.com now");
  EXPECT_EQ(Entries(0), (std::set<std::string>{"see|0-3|0", "|4-7|0", "|8-15|0", "|16-19|0", "now|20-23|0",
                                                "see now|0-23|0+"}));

  // Brackets and quotation marks break phrases, so "red green" is missing. The ampersand does not:
  // "gold silver" joins across it and leaves it out of the key.
  SetText(0, "red (green) \"blue\" gold & silver");
  EXPECT_EQ(Keys(0), (std::set<std::string>{"red", "green", "blue", "gold", "silver", "", "gold silver"}));
}

TEST_F(WordListsTest, PhrasesSpanAtMost33Words) {
  std::string text;
  // 40 words in one sentence, more than the 33 a phrase may span.
  for (int i = 0; i < 40; ++i) text += "w" + std::to_string(i) + " ";
  SetText(0, text);
  const TParWordList& list = BuildWordList(*Doc.Par(0), 0);
  std::int32_t longest = 0;
  std::int32_t fromFirst = 0;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const std::string_view key = list.Key(i);
    // Words in a key are parted by single spaces, so their number is the spaces plus one.
    const auto words = static_cast<std::int32_t>(std::count(key.begin(), key.end(), ' ')) + 1;
    longest = std::max(longest, words);
    if (list.Record(i).Start == 0) ++fromFirst;
  }
  EXPECT_EQ(longest, MaxPhraseWords);
  EXPECT_EQ(fromFirst, MaxPhraseWords);  // the word and its 32 phrases
  EXPECT_EQ(list.IndexOf("W5"), list.IndexOf("w5"));
  // Needed beside the comparison above, which would also hold if both lookups failed with -1.
  EXPECT_GE(list.IndexOf("w5"), 0);
  EXPECT_EQ(list.IndexOf("w99"), -1);
  // The index is sorted without regard to case.
  for (std::size_t j = 1; j < list.WordIndex().size(); ++j)
    EXPECT_LE(std::string(list.Key(list.WordIndex()[j - 1])), std::string(list.Key(list.WordIndex()[j])));
}

TEST_F(WordListsTest, AMovedParagraphChangesOnlyPar) {
  SetText(0, "first paragraph here.");
  SetText(1, "Second one.");
  const TParWordList& list = BuildWordList(*Doc.Par(1), 1);
  const std::int32_t count = list.Count();
  // Copies of keys and ranges, because the list is held by reference and the later call works on
  // the same object.
  std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> before;
  for (std::int32_t i = 0; i < count; ++i) before.emplace_back(list.Key(i), list.Record(i).Start, list.Record(i).End);
  auto moved = Doc.RemovePars(1, 1);
  // The removed paragraph is handed back by ownership and takes its word list along to the new
  // place.
  Doc.InsertPar(stMain, 0, std::move(moved[0]));
  ASSERT_NE(Doc.Par(0)->Flags() & pflWordListValid, 0);  // still valid: only its place changed
  const TParWordList& again = BuildWordList(*Doc.Par(0), 0);
  // The same object must come back. The call with index 0 only corrects Par in the records,
  // without building a new list.
  ASSERT_EQ(&again, &list);
  ASSERT_EQ(again.Count(), count);
  for (std::int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(std::make_tuple(std::string(again.Key(i)), again.Record(i).Start, again.Record(i).End), before[i]);
    EXPECT_EQ(again.Record(i).Par, 0);
  }
  // A content change makes the list stale.
  Doc.Par(0)->RebuildPlainText();
  Doc.Par(0)->NormalizeTags();
  EXPECT_EQ(Doc.Par(0)->Flags() & pflWordListValid, 0);
}

}  // namespace
