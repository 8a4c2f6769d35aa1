// Word forms, the completion cache file and its loader, completion of the typed word with the
// shipped English vocabulary, and the phrases learnt from correctly typed words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "document/Document.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/DataFolders.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/OverusedWords.h"
#include "platform/CodePage.h"
#include "language/BackgroundSpellcheck.h"
#include "language/Spellcheck.h"
#include "language/WordCompletion.h"
#include "language/WordForms.h"
#include "language/WordRanges.h"
#include "tests/language/LanguageTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

using langtest::ScopedHome;

bool Contains(const std::vector<AnsiString>& list, const char* s) {
  return std::find(list.begin(), list.end(), AnsiString(s)) != list.end();
}

// The forms are candidates, not checked words, so "runn" and "runny" are expected as well. From
// "running" come the bare stem, the stem with its doubled letter undone, then the stem with e and
// with y. The comparison covers the order too.
TEST(WordForms, SuffixesWithTheirSpellingRepairs) {
  struct Case {
    const char* word;
    const char* suffix;
    std::vector<AnsiString> forms;
  } cases[] = {
      {"running", "ing", {"runn", "run", "runne", "runny"}},
      {"tried", "ed", {"tri", "try"}},
      {"hoped", "ed", {"hop", "hope", "hopy"}},
      {"wolves", "es", {"wolv", "wolve", "wolvy", "wolf", "wolfe"}},
      {"abolition", "tion", {"aboli", "abolish"}},
      {"runs", "runs", {}},  // not longer than the suffix + 2
  };
  for (const Case& c : cases) {
    std::vector<AnsiString> forms;
    TrySuffix(c.word, c.suffix, true, forms);
    EXPECT_EQ(forms, c.forms) << c.word;
  }
  std::vector<AnsiString> french;
  // With the flag off the ending is only cut away; no letter is repaired or added.
  TrySuffix("amis", "s", false, french);
  EXPECT_EQ(french, std::vector<AnsiString>{"ami"});
  EXPECT_EQ(EnglishPrefixes().size(), 34u);
  EXPECT_EQ(EnglishSuffixes().size(), 441u);
}

TEST(WordForms, BaseFormsAreLongEnoughAndHonourSkipPrefixes) {
  std::vector<AnsiString> list{"kept"};
  // The call appends to the list and lowers the case of the word. Stripping gives "run" as well,
  // but three letters are too few to be kept.
  GetBaseForms("Running", 0x409, list);
  EXPECT_EQ(list.front(), "kept") << "earlier entries stay";
  EXPECT_TRUE(Contains(list, "running"));
  EXPECT_TRUE(Contains(list, "runny"));
  EXPECT_FALSE(Contains(list, "run")) << "forms under four letters go";
  std::vector<AnsiString> unhappy;
  GetBaseForms("unhappy", 0x409, unhappy);
  EXPECT_TRUE(Contains(unhappy, "happy"));
  // This is a global switch, so it is set back right after the call. No ASSERT stands in between
  // that could leave the test early and pass the setting on to later tests.
  SkipPrefixes = true;
  unhappy.clear();
  GetBaseForms("unhappy", 0x409, unhappy);
  SkipPrefixes = false;
  EXPECT_FALSE(Contains(unhappy, "happy"));
  std::vector<AnsiString> men;
  GetBaseForms("policemen", 0x409, men);
  EXPECT_TRUE(Contains(men, "policeman"));
  std::vector<AnsiString> german;
  GetBaseForms("Häuser", 0x407, german);
  EXPECT_EQ(german.size(), 1u) << "other languages: the word alone";
}

TEST(WordForms, InflectedFormsAndCaseClasses) {
  TOverusedWords_LangData data(9);
  EXPECT_TRUE(AreInflectedForms("running", "runs", 0x409, data, nullptr));
  EXPECT_FALSE(AreInflectedForms("table", "runs", 0x409, data, nullptr));
  // The second answer comes from the cache, even after the groups change.
  data.UserInflectedGroups.push_back("table\rruns");
  // Both words point to group 0, the only one, and the index is sorted once both are in. From here
  // on a fresh computation would have grounds to call them related.
  data.UserInflectedIndex.Add("table", 0);
  data.UserInflectedIndex.Add("runs", 0);
  data.UserInflectedIndex.Sort(data.Fold);
  EXPECT_FALSE(AreInflectedForms("table", "runs", 0x409, data, nullptr));
  // The key is the two words in the order of the call, joined by a slash. Code that changes the
  // groups has to empty this cache if earlier answers are to change.
  EXPECT_EQ(data.InflectedFormsCache.count("table/runs"), 1u);

  // 0 is all small letters and 3 all capitals. 1 means a capital at the start of each part, where
  // an apostrophe or a hyphen begins a new part; other mixtures, such as a capital in mid-word,
  // give 2.
  struct Case {
    const char* word;
    int cls;
  } cases[] = {{"bill", 0}, {"NATO", 3}, {"Bill", 1}, {"O'Brien", 1}, {"Jean-Luc", 1}, {"McDonald", 2}, {"iPod", 2}};
  for (const Case& c : cases) EXPECT_EQ(GetCaseClass(c.word, 0x409), c.cls) << c.word;
}

// ---------------------------------------------------------------------------------------------
// The cache file

TCountedWords List(std::vector<std::pair<const char*, std::int32_t>> entries) {
  // Words and Counts are parallel: the count at an index belongs to the word at the same index.
  // Both are filled in step, and Sort has to move them together.
  TCountedWords l;
  for (auto& [w, c] : entries) {
    l.Words.emplace_back(w);
    l.Counts.push_back(c);
  }
  l.Sort();
  return l;
}

TEST(CompletionDeterminers, EnglishAndFrenchLists) {
  EXPECT_TRUE(IsSingularDeterminer(0x409, "there is"));
  EXPECT_TRUE(IsPluralDeterminer(0x809, "one of the"));
  EXPECT_FALSE(IsPluralDeterminer(0x409, "a"));
  // French lists are compared in the single-byte Windows code page, where E9 and E8 are the
  // accented letters, not in UTF-8.
  EXPECT_TRUE(IsSingularDeterminer(0x40C, "\xE9""ni\xE8""me"));
  EXPECT_TRUE(IsPluralDeterminer(0x40C, "milliers de"));
  EXPECT_TRUE(IsSingularDeterminer(0x40C, "un") && IsPluralDeterminer(0x40C, "un")) << "both: singular wins";
  EXPECT_FALSE(IsSingularDeterminer(0x407, "ein"));
}

TEST(CompletionCache, RoundTripAndDamagedFilesAreRefused) {
  // Given out of order on purpose. The lists come back with "Alpha" before "alpha" before "beta",
  // each with its own count, and the zero count survives.
  const TCountedWords words = List({{"beta", 3}, {"Alpha", 0}, {"alpha", 5}});
  const TCountedWords phrases = List({{"alpha beta", 1}});
  const std::vector<std::uint8_t> file = EncodeCompletionCache(words, phrases);
  ASSERT_GT(file.size(), CompletionCacheHeaderSize);
  TCountedWords w, p;
  ASSERT_TRUE(DecodeCompletionCache(file.data(), file.size(), w, p));
  EXPECT_EQ(w.Words, (std::vector<AnsiString>{"Alpha", "alpha", "beta"}));
  EXPECT_EQ(w.Counts, (std::vector<std::int32_t>{0, 5, 3}));
  EXPECT_EQ(p.CountOf("alpha beta"), 1);

  // A refusal must also leave both lists empty, so that a caller who overlooks the result does not
  // work with half a file.
  auto refused = [&](std::vector<std::uint8_t> bytes, const char* why) {
    TCountedWords a, b;
    EXPECT_FALSE(DecodeCompletionCache(bytes.data(), bytes.size(), a, b)) << why;
    EXPECT_TRUE(a.Empty() && b.Empty()) << why;
  };
  refused(std::vector<std::uint8_t>(file.begin(), file.begin() + 20), "a 20-byte cache");
  // Returns a copy with one 32-bit header field replaced, low byte first: 0x12345678 is stored as
  // 78 56 34 12. The good file stays intact for the next case.
  auto patch = [&](std::size_t at, std::uint32_t v) {
    std::vector<std::uint8_t> b = file;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  refused(patch(0, 0x12345678), "another magic");
  // The value lies 16 below the 32-bit limit, so adding to it in 32 bits could wrap to a small
  // number and pass a size check.
  refused(patch(4, 0xFFFFFFF0u), "a size past every limit");
  refused(patch(8, 0x80000000u), "2^31 entries");
  refused(patch(8, 8), "fewer counts than lines");
  refused(std::vector<std::uint8_t>(file.begin(), file.end() - 3), "a cut body");
  // An inflation bomb: a header that promises little over a body of megabytes.
  {
    TCountedWords big;
    for (int i = 0; i < 200000; ++i) {
      big.Words.push_back("word" + std::to_string(i));
      big.Counts.push_back(1);
    }
    big.Sort();
    std::vector<std::uint8_t> bomb = EncodeCompletionCache(big, phrases);
    // Only the two size fields are lowered. The rest of the header stays valid, so it is the
    // length of the body that gives the file away, and the decoder has to notice it while holding
    // to the promised size.
    for (int i = 0; i < 4; ++i) bomb[4 + i] = static_cast<std::uint8_t>(6u >> (8 * i));
    for (int i = 0; i < 4; ++i) bomb[8 + i] = static_cast<std::uint8_t>(4u >> (8 * i));
    refused(bomb, "a body longer than its sizes");
  }
  // A negative count.
  {
    // The encoder writes the count as it is; the check belongs to the decoder, which must look at
    // the values after unpacking them.
    const TCountedWords negative = List({{"alpha", -1}});
    refused(EncodeCompletionCache(negative, phrases), "a negative count");
  }
}

TEST(CompletionCache, TheLoaderPublishesTheFileOrRebuildsFromTheBuiltInVocabulary) {
  testsupport::TempDir dir;
  const AnsiString name = dir.File("en-US.cache");
  {
    TCompletionCache cache;
    // The file does not exist yet, so the loader takes the built-in list. It fills the lists on
    // its own, and WaitForLoader has to come before anything reads or changes them.
    cache.StartLoading(name, 0x409);
    cache.WaitForLoader();
    EXPECT_TRUE(cache.Rebuilt());
    EXPECT_GT(cache.Vocabulary.Size(), 20000u) << "the built-in English vocabulary";
    EXPECT_FALSE(cache.Save(name)) << "no phrases: nothing is written";
    cache.Phrases.Count("of information", 1);
    // A count of 0 still enters the word in the list, and it must survive the file as an entry.
    cache.Vocabulary.Count("quorvellish", 0);
    EXPECT_TRUE(cache.Save(name));
  }
  {
    TCompletionCache cache;
    cache.StartLoading(name, 0x409);
    cache.WaitForLoader();
    EXPECT_FALSE(cache.Rebuilt());
    EXPECT_EQ(cache.Phrases.CountOf("of information"), 1);
    EXPECT_EQ(cache.Vocabulary.CountOf("quorvellish"), 0);
    // CountOf also gives 0 for an entry that is missing, so only Find, negative when there is
    // none, proves that the word was stored.
    EXPECT_GE(cache.Vocabulary.Find("quorvellish"), 0);
  }
  // A damaged file is refused and the built-in list taken instead.
  testsupport::WriteFile(name, std::string(20, 'x'));
  TCompletionCache cache;
  cache.StartLoading(name, 0x409);
  cache.WaitForLoader();
  EXPECT_TRUE(cache.Rebuilt());
}

TEST(CompletionCache, StartingAndStoppingTheLoaderAThousandTimes) {
  testsupport::TempDir dir;
  TCountedWords words = List({{"alpha", 1}, {"beta", 2}});
  TCountedWords phrases = List({{"alpha beta", 1}});
  const std::vector<std::uint8_t> file = EncodeCompletionCache(words, phrases);
  const AnsiString name = dir.File("x.cache");
  testsupport::WriteFile(name, std::string(file.begin(), file.end()));
  for (int i = 0; i < 1000; ++i) {
    TCompletionCache cache;
    cache.StartLoading(name, 0x407);
    // Even rounds wait for the lists; odd rounds destroy the cache at once, with the loader
    // possibly still at work. Both ways of ending are thus run 500 times.
    if (i % 2 == 0) {
      // The lists are read only after the loader has published them.
      while (cache.Loading()) {
      }
      EXPECT_EQ(cache.Vocabulary.Size(), 2u);
    }
  }  // the destructor waits for a loader still running
}

// ---------------------------------------------------------------------------------------------
// Completion with the shipped English spellcheckers

class Completion : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so the home folder is already replaced
  // when GetDataFolder is asked, and the presenter exists before root takes its address. The
  // shipped files must be copied before FindSpellcheckers runs.
  Completion() : scoped(home.Path()), root(&presenter) {
    folder = GetDataFolder(dfkSpellcheck);
    CopyShippedSpellcheckFiles(std::string(QV_SHIPPED_SPELLCHECK) + "/", folder);
    m = std::make_unique<TSpellcheckManager>(folder);
    m->FindSpellcheckers();
  }

  // One paragraph of English text with the caret at its end (or at caret).
  std::vector<AnsiString> Complete(const std::string& text, std::int32_t caret = -1) {
    // Paragraph 0 is replaced on each call, so no text carries over from the call before. The
    // settings and the counts in the spellchecker's cache do carry over within a test.
    testsupport::ContentBuilder b;
    b.Tag(cfLanguage, 0x409).Text(text).ParEnd();
    doc.Par(0)->SetContent(b.bytes);
    doc.Caret = TDocPosition{0, caret < 0 ? static_cast<std::int32_t>(text.size()) : caret, 0, 0};
    // Completion offers nothing while the vocabulary is still being read.
    if (TSpellchecker* sc = m->GetSpellchecker(0x409, true)) sc->WaitForPowerTypeLoader();
    TCompletionResult result;
    CompleteWord(*m, doc, settings, result);
    return result.Words;
  }

  testsupport::TempDir home;
  ScopedHome scoped;
  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root;
  AnsiString folder;
  std::unique_ptr<TSpellcheckManager> m;
  TCompletionSettings settings;
  TDoc doc{true};
};

TEST_F(Completion, TheTypedWordIsCompletedFromTheVocabulary) {
  EXPECT_TRUE(Complete("in").empty()) << "fewer than three letters";
  EXPECT_TRUE(Complete("inf").size() > 0);
  const std::vector<AnsiString> words = Complete("Some informa");
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front(), "information");
  EXPECT_LE(words.size(), 6u);
  // Candidates take on the case of the typed letters: a leading capital stays, and all capitals
  // make the whole candidate capital.
  for (const AnsiString& w : Complete("Comp")) EXPECT_EQ(w[0], 'C') << w;
  for (const AnsiString& w : Complete("COMP")) EXPECT_EQ(w, UpperAnsi(w));
  EXPECT_FALSE(Contains(Complete("the"), "they")) << "a candidate adds at least two letters";
  // The whole word around the caret decides. "information" is known, so nothing is offered in its
  // middle; "informahouse" is unknown, so "informa" counts as typed in front of "house" and is
  // completed.
  EXPECT_TRUE(Complete("information", 7).empty()) << "the caret inside a known word";
  EXPECT_FALSE(Complete("informahouse", 7).empty()) << "typed in front of a word";
  EXPECT_TRUE(Complete("e.g.").empty());
  settings.Overwrite = true;
  EXPECT_TRUE(Complete("informa").empty()) << "overwrite mode";
  // Put back so that the empty answer below can only come from Enabled.
  settings.Overwrite = false;
  settings.Enabled = false;
  EXPECT_TRUE(Complete("informa").empty());
}

TEST_F(Completion, WordsOfTheDocumentRankTheCandidates) {
  EXPECT_EQ(Complete("The informa").front(), "information");
  std::string uses;
  // At 3 for each use the fifteen add 45 to "informant", enough to pass "information", which led
  // without them.
  for (int i = 0; i < 15; ++i) uses += "informant ";
  const std::vector<AnsiString> used = Complete(uses + "and the informa");
  EXPECT_EQ(used.front(), "informant") << "each use in the document adds to a candidate";
  EXPECT_TRUE(Contains(used, "information"));
}

TEST_F(Completion, TheOtherEnglishVariantAddsWhatRanksHigherThere) {
  EXPECT_EQ(Complete("The informa").front(), "information");
  TSpellchecker* gb = m->GetSpellchecker(0x809, true);
  ASSERT_NE(gb, nullptr);
  gb->WaitForPowerTypeLoader();
  const std::int32_t at = gb->CompletionCache->Vocabulary.Find("informant");
  ASSERT_GE(at, 0);
  // The position from Find is good for Counts as well, because the arrays are parallel. It has to
  // be used before the next line, since a new word may shift the positions.
  gb->CompletionCache->Vocabulary.Counts[static_cast<std::size_t>(at)] = 1000;
  // Its count is the highest of all, so it would come first if the other variant's words were
  // taken without asking the American lexicon.
  gb->CompletionCache->Vocabulary.Count("informaqzx", 2000);  // unknown to the American lexicon
  const std::vector<AnsiString> words = Complete("The informa");
  EXPECT_EQ(words.front(), "informant");
  EXPECT_FALSE(Contains(words, "informaqzx")) << "a word the main spellchecker does not know stays out";
}

TEST_F(Completion, DeterminersChooseTheNumber) {
  // "notebook" adds a single letter to "noteboo" and would be dropped under the default, which
  // asks for two.
  settings.AddedLength = 1;
  const std::vector<AnsiString> many = Complete("many noteboo");
  EXPECT_TRUE(Contains(many, "notebook") && Contains(many, "notebooks")) << testing::PrintToString(many);
  const std::vector<AnsiString> a = Complete("a notebo");
  EXPECT_TRUE(Contains(a, "notebook"));
  EXPECT_FALSE(Contains(a, "notebooks")) << "after a, notebooks becomes notebook";
}

TEST_F(Completion, APhraseTypedBeforeRisesAfterItsWord) {
  TSpellchecker* sc = m->GetSpellchecker(0x409, true);
  ASSERT_NE(sc, nullptr);
  sc->WaitForPowerTypeLoader();
  const std::string text = "the quick informant";
  testsupport::ContentBuilder b;
  b.Tag(cfLanguage, 0x409).Text(text).ParEnd();
  doc.Par(0)->SetContent(b.bytes);
  TWordRange word;
  word.Par = 0;
  // "the " and "quick " take 4 + 6 = 10 characters, so the word learnt is "informant", 9 long. The
  // words in front of it are read from the document, which must therefore hold the text before
  // LearnWords is called.
  word.Offset = 10;
  word.Length = 9;
  // Each call adds 1 to the phrase of two words and 1 to the phrase of three, hence 3 for both.
  for (int i = 0; i < 3; ++i) LearnWords(*m, doc, word, *sc, settings);
  EXPECT_EQ(sc->CompletionCache->Phrases.CountOf("quick informant"), 3);
  EXPECT_EQ(sc->CompletionCache->Phrases.CountOf("the quick informant"), 3);
  EXPECT_EQ(Complete("the quick informa").front(), "informant");
  // The learnt phrases count only after their own first words; behind "slow" the usual order
  // stands.
  EXPECT_EQ(Complete("a slow informa").front(), "information");

  // Nothing is learnt from an encrypted document unless the option is switched off.
  doc.Format = 4;
  // A fresh builder, because the old one still holds the first paragraph.
  b = testsupport::ContentBuilder();
  b.Tag(cfLanguage, 0x409).Text("secret informant").ParEnd();
  doc.Par(0)->SetContent(b.bytes);
  // "secret " takes 7 characters; the length of 9 still fits "informant".
  word.Offset = 7;
  LearnWords(*m, doc, word, *sc, settings);
  EXPECT_EQ(sc->CompletionCache->Phrases.CountOf("secret informant"), 0);
  settings.DontCollectEncrypted = false;
  LearnWords(*m, doc, word, *sc, settings);
  EXPECT_EQ(sc->CompletionCache->Phrases.CountOf("secret informant"), 1);
  EXPECT_TRUE(TOptions().Edit.PowerType_DontCollectEncDoc) << "the default learns nothing there";
}

// Characters in a symbol font end words as delimiters do, and the lookups of completion leave
// the spellchecker's ignore options out (a capitalised word is not known because it is ignored).
TEST_F(Completion, SymbolFontCharactersDelimitAndTheIgnoreOptionsAreLeftOut) {
  // Shows that the q spoils the word when it is ordinary text, so the success further down is owed
  // to the symbol font alone.
  EXPECT_TRUE(Complete("qinforma").empty());
  const std::int32_t symbol = FontManager()->FindOrAddFont("Symbol", platform::SYMBOL_CHARSET, false);
  // Builds one paragraph from two runs, the first in the symbol font and the second in font 0,
  // with the caret at the end. It returns the whole result, since the span is checked as well.
  const auto completeAfterSymbols = [&](const std::string& inSymbols, const std::string& typed) {
    testsupport::ContentBuilder b;
    b.Tag(cfLanguage, 0x409).Tag(cfFont, symbol).Text(inSymbols).Tag(cfFont, 0).Text(typed).ParEnd();
    doc.Par(0)->SetContent(b.bytes);
    doc.Caret = TDocPosition{0, static_cast<std::int32_t>(inSymbols.size() + typed.size()), 0, 0};
    TCompletionResult result;
    CompleteWord(*m, doc, settings, result);
    return result;
  };
  const TCompletionResult after = completeAfterSymbols("q", "informa");
  ASSERT_FALSE(after.Words.empty());
  EXPECT_EQ(after.Words.front(), "information");
  // The span to replace starts after the symbol: offset 1 and length 7 are just "informa".
  EXPECT_EQ(after.SpanStart.Offset, 1);
  EXPECT_EQ(after.SpanLength, 7);
  EXPECT_TRUE(completeAfterSymbols("informa", "").Words.empty()) << "typed in a symbol font";

  TOptions* options = Options();
  ASSERT_NE(options, nullptr);
  // If completion honoured these options, "Informahouse" would pass as a known word and nothing
  // would be offered inside it, as with "information".
  options->Flags2 |= soIgnoreCapitalized | soIgnoreMixedCase;
  EXPECT_FALSE(Complete("Informahouse", 7).empty()) << "the whole word is unknown, though capitalised";
  TSpellchecker* sc = m->GetSpellchecker(0x409, true);
  ASSERT_NE(sc, nullptr);
  // Completion suspends the options in the spellchecker itself, so it has to restore them before
  // it returns; the check below accepts the capitalised word again because of them.
  EXPECT_EQ(sc->SuppressedOptions, 0) << "the options are back after the completion";
  EXPECT_EQ(sc->CheckWord("Informahouse", 0x409, true, nullptr), SpellCorrect);
}

// Each use of a word in the document adds 3 to it; a two-word phrase adds 1 to the phrase and
// takes the 3 back from its first word.
TEST_F(Completion, PhrasesOfTheDocumentCreditThePhrase) {
  settings.AddedLength = 1;  // "informal" adds one letter
  TSpellchecker* sc = m->GetSpellchecker(0x409, true);
  ASSERT_NE(sc, nullptr);
  sc->WaitForPowerTypeLoader();
  TCountedWords& vocabulary = sc->CompletionCache->Vocabulary;
  vocabulary.Count("informal talk", 10);
  // The range is half-open and is taken after the phrase was added, since adding may shift
  // positions. With every entry at 10, "informal talk" included, only the uses in the document
  // decide.
  const auto [first, last] = vocabulary.PrefixRange("informa");
  for (std::size_t i = first; i < last; ++i) vocabulary.Counts[i] = 10;
  // Two uses bring the phrase to 10 + 1 + 1 = 12, while "informal" gains 6 and loses 6 and stays
  // at 10.
  const std::vector<AnsiString> phrase = Complete("informal talk and informal talk, and the informa");
  ASSERT_FALSE(phrase.empty());
  EXPECT_EQ(phrase.front(), "informal talk") << testing::PrintToString(phrase);
  // This phrase was not added to the vocabulary, so "informal" keeps its credit, 10 + 3 + 3 = 16,
  // and comes first.
  const std::vector<AnsiString> words = Complete("informal chat and informal chat, and the informa");
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front(), "informal") << testing::PrintToString(words);
}

// Once the overused-words tool's language data is unpacked, the forms of one word follow the
// best of them, over all the candidates.
TEST_F(Completion, RelatedFormsFollowTheBestOfThem) {
  TSpellchecker* sc = m->GetSpellchecker(0x409, true);
  ASSERT_NE(sc, nullptr);
  sc->WaitForPowerTypeLoader();
  TCountedWords& vocabulary = sc->CompletionCache->Vocabulary;
  // With the shipped words gone, the counts below are the only ones, and the expected order can be
  // read from them.
  vocabulary.Clear();
  const std::vector<std::pair<const char*, std::int32_t>> words = {
      {"walked", 50}, {"wallet", 45}, {"walks", 40}, {"walrus", 35}, {"walking", 30}, {"wallets", 5}};
  for (const auto& [word, count] : words) vocabulary.Count(word, count);
  const std::vector<AnsiString> plain = {"walked", "wallet", "walks", "walrus", "walking", "wallets"};
  ASSERT_TRUE(OptionsHolderCreated());
  // The flag belongs to a holder shared by the process, so it is cleared here in case the data was
  // unpacked earlier.
  OptionsHolder().Flags &= static_cast<std::uint8_t>(~ohfOverusedUnpacked);
  EXPECT_EQ(Complete("wal"), plain) << "without the language data the order stays";
  // Called for its effect only: it unpacks the English data, after which completion can tell which
  // words are forms of each other.
  OptionsHolder().GetOverusedWordsData(9);
  // "walked" (50) draws "walks" (40) and "walking" (30) up behind it, then "wallet" (45) draws
  // "wallets". That puts "wallets" with 5 ahead of "walrus" with 35, so a group ranks by its best
  // member.
  const std::vector<AnsiString> grouped = {"walked", "walks", "walking", "wallet", "wallets", "walrus"};
  EXPECT_EQ(Complete("wal"), grouped);
}

}  // namespace
