/*
 * Tests what the spellchecker answers for a word, alone or inside a text, against a small set of
 * lexicons built anew for each test. The fixture writes a main lexicon, a list of misspellings
 * with corrections and a user dictionary, then scans the folder and loads the English
 * spellchecker. In these tests 0 means the word is accepted and 2 that it is not. Answers are
 * cached, but they also depend on the options, the user words and the ignore list, so several
 * tests ask, change one of these and ask again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "language/Spellcheck.h"
#include "tests/language/LanguageTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using langtest::Description;
using langtest::MakeLexicon;
using langtest::WriteText;

class LookupTest : public ::testing::Test {
 protected:
  // The manager already exists as a member by now, but it reads the folder only when told to, so
  // all files have to be written before FindSpellcheckers.
  void SetUp() override {
    MakeLexicon(dir, "main.zlx", 1033,
                {"Paris", "NASA", "students", "receive", "box", "boxes", "John", "polish", "Polish",
                 "colour", "ice cream", "McDonald", "aeon"});
    langtest::MakeTails(dir, "tails.zlx", 1033, {"recieve->receive", "teh->the, ten,", "colour->color"},
                        {"Paris", "colour"});
    WriteText(dir.File("en.qrvs"), Description(1033, {"main.zlx", "tails.zlx"}, {"user.tlx"}));
    // The word colour is in the main lexicon, in the misspellings with color as its correction,
    // and here with a minus sign. WordsAndCases expects 2 for it, so being listed in the main
    // lexicon does not win.
    WriteText(dir.File("user.tlx"), "-colour\r\n");
    manager.FindSpellcheckers();
    sc = manager.GetSpellchecker(1033, true);
    ASSERT_NE(sc, nullptr);
  }

  int Check(const std::string& w, std::vector<AnsiString>* s = nullptr) { return sc->CheckWord(w, 1033, true, s); }

  // The order of these members matters. The manager takes its path from dir and so must come after
  // it, and it is destroyed first, while the root, the presenter and the folder it may need for
  // writing still exist.
  testsupport::TempDir dir;
  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root{&presenter};
  TSpellcheckManager manager{dir.Path() + "/"};
  TSpellchecker* sc = nullptr;
};

// Capitals may be added to an entry but not taken away: PARIS passes for Paris, while paris and
// Nasa fail. Numbers and Roman numerals need no entry, though MMMM is not taken as one. A
// possessive ending is removed before the lookup, so receive's passes through receive.
TEST_F(LookupTest, WordsAndCases) {
  struct Case {
    const char* word;
    int result;
  } cases[] = {
      {"123", 0},     {"1.5", 0},       {"2-3", 0},       {"abc1", 2},    {"Paris", 0},   {"PARIS", 0},
      {"paris", 2},   {"NASA", 0},      {"Nasa", 2},      {"students'", 0}, {"receive", 0}, {"Receive", 0},
      {"RECEIVE", 0}, {"recieve", 2},   {"teh", 2},       {"XIV", 0},     {"MMD", 0},     {"MMMM", 2},
      {"&", 0},       {"polish", 0},    {"Polish", 0},    {"colour", 2},  {"McDONALD", 0}, {"o'", 2},
      {"receive's", 0}, {"x's's's", 2}, {"\xE6" "on", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.word), c.result) << c.word;
  // A second time from the cache, with the same answers; a word of one case cached does not
  // answer for another.
  for (const Case& c : cases) EXPECT_EQ(Check(c.word), c.result) << c.word;
}

TEST_F(LookupTest, OptionsDecideIgnoredWords) {
  root.Options().Flags2 = 0x1F0 | soIgnoreNumbers | soIgnoreAllCaps | soIgnoreMixedCase;
  EXPECT_EQ(Check("abc1"), 0);
  EXPECT_EQ(Check("QWERTZ"), 0);
  EXPECT_EQ(Check("qWeRt"), 0);
  // The word paris has no digit, is not all capitals and is not mixed, so the options set before
  // cannot be what lets it through. It gets 0 here and 2 in WordsAndCases because the strict case
  // option is now off.
  root.Options().Flags2 = 0x1F0 & ~soStrictCase;
  EXPECT_EQ(sc->CheckWord("paris", 1033, false, nullptr), 0);
}

// The same word asked again straight after gets the answer of the moment: a change of the
// options, the user words or the ignore list between the two counts.
TEST_F(LookupTest, SameWordAskedAgainFollowsChanges) {
  EXPECT_EQ(Check("Zorblax"), 2);
  EXPECT_EQ(Check("Zorblax"), 2);
  // The word has just been answered twice, so a cached 2 is at hand. Changing the option must make
  // the next answer 0, and taking it back must restore 2.
  root.Options().Flags2 = static_cast<std::uint16_t>(root.Options().Flags2 | soIgnoreCapitalized);
  EXPECT_EQ(Check("Zorblax"), 0);
  root.Options().Flags2 = static_cast<std::uint16_t>(root.Options().Flags2 & ~soIgnoreCapitalized);
  EXPECT_EQ(Check("Zorblax"), 2);
  ASSERT_TRUE(sc->AddUserWord("zorblax", 0));
  EXPECT_EQ(Check("zorblax"), 0);
  EXPECT_EQ(Check("qwibble"), 2);
  sc->IgnoreAll("qwibble");
  EXPECT_EQ(Check("qwibble"), 0);
  // A ligature is expanded for the lookup each time it is asked.
  EXPECT_EQ(Check("\xE6" "on"), 0);
  // The flag tells whether the latest lookup expanded a ligature. It must be set again when the
  // word is repeated and cleared by a plain word in between, so an answer taken from the cache has
  // to leave the flag as a full lookup would.
  EXPECT_NE(manager.ManagerFlags & mfLigaturesExpanded, 0);
  EXPECT_EQ(Check("receive"), 0);
  EXPECT_EQ(manager.ManagerFlags & mfLigaturesExpanded, 0);
  EXPECT_EQ(Check("\xE6" "on"), 0);
  EXPECT_NE(manager.ManagerFlags & mfLigaturesExpanded, 0);
}

TEST_F(LookupTest, CapitalEndingGetsNormalEndingSuggested) {
  std::vector<AnsiString> s;
  EXPECT_EQ(Check("John'S", &s), 2);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0], "John's");
  // With the document's apostrophe.
  EXPECT_EQ(Check("John\x92S", &s), 2);
  // The list is asserted not to be empty before its first element is read. The suggestion keeps
  // the apostrophe found in the word, here byte 0x92, the curly one in Windows-1252.
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0], "John\x92s");
}

TEST_F(LookupTest, CaseCompatibility) {
  struct Case {
    const char* word;
    const char* entry;
    bool ok;
  } cases[] = {{"Paris", "Paris", true}, {"PARIS", "Paris", true}, {"paris", "Paris", false},
               {"Nasa", "NASA", false},  {"Ice", "ice", true},     {"ICE", "ice", true},
               {"iCe", "ice", false},    {"McDonald", "McDonald", true}, {"Mcdonald", "McDonald", false}};
  // The rule behind the case checks, without any lexicon: a word fits if it equals the entry, is
  // wholly in capitals, or only adds a capital at the start. So Ice fits ice, but Mcdonald loses
  // the inner capital of McDonald and fails.
  for (const Case& c : cases) EXPECT_EQ(sc->IsCaseCompatible(c.word, c.entry), c.ok) << c.word << " " << c.entry;
}

TEST_F(LookupTest, UserWordsAndIgnoreList) {
  const std::int32_t generation = manager.Generation;
  EXPECT_EQ(Check("Quorvellish"), 2);
  ASSERT_TRUE(sc->AddUserWord("quorvellish", 0));
  // The generation number has to grow when a user word is added.
  EXPECT_GT(manager.Generation, generation);
  EXPECT_EQ(Check("quorvellish"), 0);
  sc->IgnoreAll("zzyzx");
  EXPECT_EQ(Check("zzyzx"), 0);
  // The ignore list survives a reload; the user word is in its file once released.
  sc->Reload();
  EXPECT_EQ(Check("zzyzx"), 0);
  EXPECT_EQ(Check("quorvellish"), 0);
  sc->Unload();
  // The ignored word zzyzx is not in the file: the ignore list lives in memory only. The excluded
  // word keeps its minus sign and sorts first.
  EXPECT_EQ(testsupport::ReadFile(dir.File("user.tlx")), "-colour\r\nquorvellish\r\n");
}

TEST_F(LookupTest, GermanCompoundsAndSwissSpelling) {
  MakeLexicon(dir, "de.zlx", 1031, {"haus", "tür", "schlüssel", "straße", "ab"});
  WriteText(dir.File("de.qrvs"), Description(1031, {"de.zlx"}, {}));
  // A second manager is needed because the fixture's own had scanned the folder before the German
  // description was written.
  TSpellcheckManager m(dir.Path() + "/");
  m.FindSpellcheckers();
  TSpellchecker* de = m.GetSpellchecker(0x407, true);
  ASSERT_NE(de, nullptr);
  // The word splits into haus, tür and schlüssel. The lexicon was given in UTF-8, while the words
  // asked are in Windows-1252, where ü is the single byte 0xFC.
  EXPECT_EQ(de->CheckWord("Haust\xFCrschl\xFC" "ssel", 0x407, false, nullptr), 0);
  EXPECT_EQ(de->CheckWord("Hausab", 0x407, false, nullptr), 2);  // a part of two letters
  // Swiss German, 0x807, writes ss for ß, so strasse matches straße. The same spellchecker refuses
  // it for 0x407, which shows that the language passed with the word decides and not the one of
  // the lexicon.
  EXPECT_EQ(de->CheckWord("strasse", 0x807, false, nullptr), 0);
  EXPECT_EQ(de->CheckWord("strasse", 0x407, false, nullptr), 2);
  // A long word of known parts is answered without trying the same rests again.
  std::string longWord;
  // This makes 1000 letters in 250 parts. With the x added, every part still matches and the split
  // fails only at the very end.
  for (int i = 0; i < 250; ++i) longWord += "haus";
  EXPECT_TRUE(de->SplitCompound(longWord, 0));
  EXPECT_FALSE(de->SplitCompound(longWord + "x", 0));
}

TEST_F(LookupTest, HugeWordsAnswerInBoundedTime) {
  EXPECT_EQ(Check(std::string(1 << 20, 'a')), 2);
  // The loop stops at 1,048,577 characters, which is x followed by 524,288 endings. Removing them
  // one at a time by copying the rest would cost quadratic time.
  std::string endings = "x";
  while (endings.size() < (1u << 20)) endings += "'s";
  EXPECT_EQ(Check(endings), 2);
}

TEST_F(LookupTest, WordRules) {
  struct Case {
    const char* in;
    int lang;
    bool strip;
    const char* out;
  } cases[] = {{"students'", 9, true, "students"}, {"John's", 9, true, "John"}, {"it\x92ll", 9, true, "it"},
               {"o'", 9, true, "o'"},             {"huis's", 19, true, "huis"}, {"we're", 19, true, "we're"},
               {"\xC6on", 9, false, "Aeon"},      {"\xC6ON", 9, false, "AEON"}, {"c\x9Cur", 12, false, "coeur"},
               {"a\rb", 7, false, "a-b"}};
  for (const Case& c : cases) {
    AnsiString w = c.in;
    // The word is changed in place. The numbers are primary languages: 9 English, 19 Dutch, 12
    // French, 7 German. Dutch loses 's but keeps 're, and o' stays whole. An expanded ligature
    // takes its second letter's case from what follows, so Æon gives Aeon and ÆON gives AEON.
    NormalizeWord(w, c.lang, c.strip);
    EXPECT_EQ(w, c.out) << c.in;
  }
  // The literal is split because a hex escape takes in every hex digit after it, and a and b are
  // hex digits. The curly and angled double quotes become straight ones, the curly single quote an
  // apostrophe.
  EXPECT_EQ(NormalizeQuotes("\x93" "a\x92" "b\xBB", 9), "\"a'b\"");
}

}  // namespace

namespace {

// Neither ice nor cream is an entry, only "ice cream", so a 0 for either can come only from its
// neighbours. In the same way "es" in brackets passes because box before it makes boxes, which is
// listed, while "(es) alone" has no stem to join.
TEST_F(LookupTest, WordsInContext) {
  struct Case {
    const char* text;
    const char* word;
    int result;
  } cases[] = {
      {"we ate ice cream today", "cream", 0},
      {"we ate ice  cream", "cream", 0},
      {"we ate cream", "cream", 2},
      {"we ate ice cream today", "ice", 0},
      {"a super-ice cream", "cream", 0},
      {"a super-ice", "super-ice", 2},
      {"two box(es) here", "es", 0},
      {"two box(s) here", "s", 2},
      {"(es) alone", "es", 2},
      // Neighbours that are not taken as they stand: an optional hyphen left out, a quote
      // of its own, curly and straight apostrophes (no entry has them), a ligature.
      {"we ate ic\x10" "e cream", "cream", 0},
      {"we ate \"ice cream\"", "cream", 0},
      {"a \"super\" cream", "cream", 2},
      {"rock \x92n\x92 roll", "roll", 2},
      {"rock 'n' roll", "roll", 2},
      {"\xE6ice cream", "cream", 2},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    // The first occurrence is taken, so a new case must not contain its word earlier in the text.
    // In "two box(s) here" the first s is the one in the brackets.
    const std::size_t at = text.find(c.word, text.find(c.word) == 0 ? 0 : 1);
    std::vector<AnsiString> s;
    EXPECT_EQ(sc->CheckWordInContext(text, at, std::strlen(c.word), 1033, &s, c.word), c.result) << c.text;
    if (std::string(c.text).find("box(s)") != std::string::npos) {
      // The bracketed ending is corrected by itself: boxes is known and boxs is not, so the
      // suggestion is "es" and not a whole word.
      EXPECT_EQ(s, std::vector<AnsiString>{"es"});
    }
  }
}


// What the lookup keeps about the beginnings of multi-word entries is dropped when a list
// changes: a phrase added after its words were looked up is found in context.
TEST_F(LookupTest, PhrasesAddedLaterAreFoundInContext) {
  const std::string text = "a bona fide offer";
  const std::size_t fide = text.find("fide"), offer = text.find("offer");
  // These two lookups come first on purpose, so that whatever is remembered about the words dates
  // from before the phrase exists.
  EXPECT_EQ(sc->CheckWordInContext(text, fide, 4, 1033, nullptr, "fide"), 2);
  EXPECT_EQ(sc->CheckWordInContext(text, offer, 5, 1033, nullptr, "offer"), 2);
  ASSERT_TRUE(sc->AddUserWord("bona fide", 0));
  EXPECT_EQ(sc->CheckWordInContext(text, fide, 4, 1033, nullptr, "fide"), 0);
  // The new phrase ends at fide and must not spill over to the next word. Only ignoring "fide
  // offer" below, which shows that the ignore list takes phrases too, turns this answer into 0.
  EXPECT_EQ(sc->CheckWordInContext(text, offer, 5, 1033, nullptr, "offer"), 2);
  sc->IgnoreAll("fide offer");
  EXPECT_EQ(sc->CheckWordInContext(text, offer, 5, 1033, nullptr, "offer"), 0);
}

}  // namespace
