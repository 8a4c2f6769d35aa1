// Checking as you type with the shipped English spellcheckers: the word ranges checked at a
// position, background slices on a fake clock, the pending word, the generation and the next
// spelling problem.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/LanguageServices.h"
#include "document/Paragraph.h"
#include "foundation/Content.h"
#include "foundation/DataFolders.h"
#include "language/BackgroundSpellcheck.h"
#include "language/Spellcheck.h"
#include "language/Suggestions.h"
#include "language/WordRanges.h"
#include "tests/language/LanguageTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

using langtest::ScopedHome;

// The paragraphs' marks belong to this manager's generation.
class TGenerationServices : public ILanguageServices {
 public:
  // Holds a reference, so the manager has to outlive this object. The fixture ensures that by
  // declaring its manager before its services.
  explicit TGenerationServices(TSpellcheckManager& m) : m_(m) {}
  std::int32_t SpellcheckGeneration() override { return m_.Generation; }

 private:
  TSpellcheckManager& m_;
};

// Fixture with one spellcheck manager over a copied spellcheck folder, a document and a clock that
// the tests move by hand. Paragraph stamps are compared with the manager's generation through the
// service registered here.
class SpellAsYouType : public ::testing::Test {
 protected:
  // The initialisers run in member order, and the services initialiser calls manager(), which
  // fills folder and m. Both are declared earlier and so already exist; declared after services,
  // they would be constructed again over the values just stored.
  SpellAsYouType() : scoped(home.Path()), root(&presenter), services(manager()), scope(LanguageServicesSlot, services) {
    m->Background().AnyDocument = true;
    // Reads the fixture's own field on each call, so time stands still until a test changes now or
    // installs another clock.
    m->Background().Clock = [this] { return now; };
  }

  // Builds the manager on the first call, from the constructor's initialiser list, and returns
  // that same one afterwards. The files are copied before FindSpellcheckers looks for them.
  TSpellcheckManager& manager() {
    if (!m) {
      folder = GetDataFolder(dfkSpellcheck);
      CopyShippedSpellcheckFiles(std::string(QV_SHIPPED_SPELLCHECK) + "/", folder);
      m = std::make_unique<TSpellcheckManager>(folder);
      m->FindSpellcheckers();
    }
    return *m;
  }

  // Paragraphs of English (or the language given) text.
  void SetText(const std::vector<std::string>& pars, std::int32_t language = 0x409) {
    for (std::size_t i = 0; i < pars.size(); ++i) {
      // The first string replaces the content of paragraph 0 and the others are appended. A second
      // call with one string therefore resets paragraph 0 but leaves any paragraphs appended
      // earlier in place.
      TPar* par = i == 0 ? doc.Par(0) : doc.AppendNewPar(stMain);
      testsupport::ContentBuilder b;
      b.Tag(cfLanguage, language).Text(pars[i]).ParEnd();
      par->SetContent(b.bytes);
    }
  }

  // Text of the range that would be checked at the position, empty when there is none. The
  // language found is dropped; the address flag is handed back when asked for.
  std::string WordAt(std::int32_t par, std::int32_t offset, bool* address = nullptr) {
    TWordRange r;
    std::int32_t language = 0;
    GetWordRange(*m, doc, TDocPosition{par, offset, 0, 0}, r, language);
    if (address) *address = r.IsAddress;
    return WordRangeText(doc, r);
  }

  std::vector<std::string> Marked(std::int32_t par) {
    std::vector<std::string> out;
    const TPar& p = *doc.Par(par);
    // Marks count as current while the paragraph's stamp equals the manager's generation. After
    // the generation rises, old marks read as none here even if they are still stored.
    if (p.SpellStamp != m->Generation) return out;
    for (std::int32_t i = 0; i < p.SpellMarkCount(); ++i) {
      const TSpellMark& mark = p.SpellMark(i);
      // End is exclusive: in "The qwzxv cat" the mark runs from 4 to 9, which gives the five
      // letters "qwzxv".
      out.push_back(std::string(reinterpret_cast<const char*>(p.PlainText.Data()) + mark.Start,
                                static_cast<std::size_t>(mark.End - mark.Start)));
    }
    return out;
  }

  void RunToEnd() {
    // The bound keeps a check that makes no progress from hanging the test; the state expected
    // after the call then fails instead.
    for (int i = 0; i < 100000 && m->Background().State(doc) == bsChecking; ++i) m->Background().Tick(doc);
  }

  // Declaration order matters from here to the last member: each initialiser relies on members
  // above it, and destruction runs the other way.
  testsupport::TempDir home;
  ScopedHome scoped;
  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root;
  AnsiString folder;
  std::unique_ptr<TSpellcheckManager> m;
  TGenerationServices services;
  platform::TScopedService<ILanguageServices> scope;
  std::uint32_t now = 1000;
  // Declared last and so destroyed first, while the registered services and the manager they refer
  // to still exist.
  TDoc doc{true};
};

TEST_F(SpellAsYouType, WordRangesFollowTheSpellingRules) {
  SetText({"The U.S.A. and etc. end here.", "well-known qwzxv-blorf cat-qwzxv", "word(s) (see)", "The dog... ran"});
  struct Case {
    std::int32_t par, offset;
    const char* word;
  } cases[] = {
      {0, 5, "U.S.A."},       // unknown as written, a dotted abbreviation stays whole
      {0, 16, "etc"},         // the lexicon has it without its dot
      {0, 26, "here"},        // a sentence-final full stop is no part of the word
      {1, 3, "well"},         // both parts known: checked by parts
      {1, 12, "qwzxv-blorf"},  // two unknown parts: one word
      {1, 24, "cat"},         // one unknown part: the part at the position
      {1, 30, "qwzxv"},
      {2, 1, "word"},         // an English parenthesised plural ending is left out
      {3, 6, "dog"},          // an ellipsis is no part of the word
  };
  for (const Case& c : cases) EXPECT_EQ(WordAt(c.par, c.offset), c.word) << c.par << ":" << c.offset;
  // The dots stand at 7 to 9. Offset 8 is the middle one, so the position does not touch "dog",
  // which ends at 7.
  EXPECT_EQ(WordAt(3, 8), "") << "a run of dots alone is never checked";
}

TEST_F(SpellAsYouType, ElisionAddressesAndPageFields) {
  SetText({"l'homme"}, 0x040C);
  // Offset 4 lies inside "homme"; the elided article and its apostrophe, offsets 0 and 1, are left
  // out of the range.
  EXPECT_EQ(WordAt(0, 4), "homme");
  SetText({"see www.example.com now"});
  m->DefaultOptions = 0x1F0;
  bool address = false;
  // Offset 8 is the first letter after the first dot, yet the range reaches back to "www" and on
  // to "com".
  EXPECT_EQ(WordAt(0, 8, &address), "www.example.com");
  EXPECT_TRUE(address);

  TDoc fielded(true);
  testsupport::ContentBuilder b;
  // The pieces join to "page xii xii", so offset 10 used below falls in the second numeral, at 9
  // to 11.
  b.Tag(cfLanguage, 0x409).Text("page ").Text("xii").Text(" xii").ParEnd();
  fielded.Par(0)->SetContent(b.bytes);
  EXPECT_EQ([&] {
    TWordRange r;
    std::int32_t language = 0;
    GetWordRange(*m, fielded, TDocPosition{0, 10, 0, 0}, r, language);
    return WordRangeText(fielded, r);
  }(), "xii") << "in plain text a Roman numeral is looked up like any word";
}

// A context passed from call to call may save work but must not change a result. Each position is
// looked up with the shared context and again with none, and range, address flag and language have
// to agree.
TEST_F(SpellAsYouType, AContextKeptFromWordToWordFindsWhatEachWordAloneFinds) {
  m->DefaultOptions = 0x1F0;
  SetText({"plain words. Nothing more here."});
  // Language changes inside words and between them, a field, a tab and a picture, addresses
  // and file paths (with a drive, with an extension, glued to a full stop).
  TField* field = testsupport::AddTestField(doc, fkField, 0, "PAGE");
  testsupport::ContentBuilder b;
  b.Tag(cfLanguage, 0x409).Text("see www.example.com or C:\\docs\\report.txt, ").Tag(cfLanguage, 0x040C)
      .Text("l'homme qwzxv").Tag(cfLanguage, 0x0407).Text("mann").Tag(cfBold, 1).Special(pcTab)
      .Tag(cfLanguage, 0x409).Text(" notes.docx D:old. ").Tag(tcExtentStart, doc.FieldHandles.HandleOf(field))
      .Text("xii").Tag(tcExtentEnd, doc.FieldHandles.HandleOf(field)).Tag(tcPicture, 0).Text(" end.").ParEnd();
  doc.AppendNewPar(stMain)->SetContent(b.bytes);
  testsupport::ContentBuilder c;
  // The text before the tag has no language of its own, so the lookup must also cope with a
  // paragraph that does not open with one.
  c.Text("no tag at all. ").Tag(cfLanguage, 0x0809).Text("colour").ParEnd();
  doc.AppendNewPar(stMain)->SetContent(c.bytes);
  // Extents, but only a bookmark's: no field is found at any word.
  TField* bookmark = testsupport::AddTestField(doc, fkBookmark, 0, "here");
  testsupport::ContentBuilder d;
  d.Text("a ").Tag(tcExtentStart, doc.FieldHandles.HandleOf(bookmark)).Text("marked xii")
      .Tag(tcExtentEnd, doc.FieldHandles.HandleOf(bookmark)).Text(" word").ParEnd();
  doc.AppendNewPar(stMain)->SetContent(d.bytes);

  const auto alone = [&](std::int32_t par, std::int32_t offset, TWordRangeContext* context) {
    TWordRange r;
    // Starts at -1 so that a language left unset by one of the two calls shows up as a difference.
    std::int32_t language = -1;
    GetWordRange(*m, doc, TDocPosition{par, offset, 0, 0}, r, language, context);
    return std::make_tuple(r.Offset, r.Length, r.IsAddress, language);
  };
  // One context serves all the paragraphs, so what it keeps from one paragraph must not leak into
  // the next.
  TWordRangeContext context;
  for (std::int32_t par = 0; par < doc.ParCount(); ++par) {
    const std::int32_t n = doc.Par(par)->CharCount();
    // Forward through the paragraph, then a few steps back.
    for (std::int32_t offset = 0; offset <= n; ++offset)
      EXPECT_EQ(alone(par, offset, &context), alone(par, offset, nullptr)) << par << ":" << offset;
    // Stepping back by 7 after the forward walk asks for positions the context has already passed,
    // where state that fits forward movement alone would give wrong ranges.
    for (std::int32_t offset = n; offset >= 0; offset -= 7)
      EXPECT_EQ(alone(par, offset, &context), alone(par, offset, nullptr)) << par << ":" << offset << " back";
  }
  // The languages read by the context are the document's.
  for (std::int32_t offset = 0; offset <= doc.Par(1)->CharCount() + 1; ++offset)
    EXPECT_EQ(context.LanguageAt(*doc.Par(1), offset), doc.GetLanguageAt(1, offset)) << offset;
  bool address = false;
  // Offset 33 is inside "report", which starts at 31. The range covers the file name with its
  // extension, without the drive and folder before it.
  EXPECT_EQ(WordAt(1, 33, &address), "report.txt");
  EXPECT_TRUE(address);
  EXPECT_TRUE(context.MayHoldAddress(*doc.Par(1)));
  EXPECT_FALSE(context.MayHoldAddress(*doc.Par(0)));
  EXPECT_TRUE(context.MayHoldField(doc, *doc.Par(1), 1));
  EXPECT_FALSE(context.MayHoldField(doc, *doc.Par(3), 3));
}

TEST_F(SpellAsYouType, BackgroundSlicesMarkUnknownWordsAndEndInAState) {
  SetText({"The qwzxv cat sat on the mat and the dog ran far away from here.", "", "All fine here.",
           "Another blorfk word"});
  EXPECT_EQ(m->Background().State(doc), bsIdle);
  m->Background().Restart(doc);
  ASSERT_EQ(m->Background().State(doc), bsChecking);
  // The clock stands still: a tick runs its slices until the end of the document.
  m->Background().Tick(doc);
  // SlicesRun and ParagraphsSkipped describe the latest tick, not the whole pass.
  EXPECT_GT(m->Background().SlicesRun, 1);
  EXPECT_EQ(m->Background().State(doc), bsMisspelt);
  EXPECT_EQ(Marked(0), std::vector<std::string>{"qwzxv"});
  EXPECT_EQ(Marked(3), std::vector<std::string>{"blorfk"});

  // A clock that moves 5 ms per reading: each tick stops after the slice that passes 9 ms.
  m->Background().Restart(doc);
  // Makes the stamp of this one paragraph stale so that it is checked again; the others keep
  // theirs and could be passed over.
  doc.Par(0)->SpellStamp = 0;
  m->Background().Clock = [this] { return now += 5; };
  m->Background().Tick(doc);
  // The first slice ends at 5 ms, below the limit of 9, so another runs; it ends at 10 ms and the
  // tick stops.
  EXPECT_EQ(m->Background().SlicesRun, 2);
  EXPECT_EQ(m->Background().State(doc), bsChecking);
  RunToEnd();
  EXPECT_EQ(m->Background().State(doc), bsMisspelt);

  // Checked paragraphs are passed over without lookups.
  m->Background().Restart(doc);
  m->Background().Tick(doc);
  EXPECT_EQ(m->Background().ParagraphsSkipped, 3) << "all but the last, where the text ends";
  EXPECT_EQ(m->Background().SlicesRun, 0) << "a tick skips or checks";
  m->Background().Tick(doc);
  EXPECT_EQ(m->Background().State(doc), bsMisspelt);
}

TEST_F(SpellAsYouType, TheFastSkipPassesAtMostItsShareOfParagraphs) {
  // There must be more paragraphs than FastSkipParagraphs, or the tick would reach the end and the
  // state below would no longer be bsChecking.
  std::vector<std::string> pars(3000, "fine");
  SetText(pars);
  m->Background().Restart(doc);
  // The first pass stamps the paragraphs, which is what lets the second one skip them.
  RunToEnd();
  EXPECT_EQ(m->Background().State(doc), bsCorrect);
  m->Background().Restart(doc);
  m->Background().Tick(doc);
  EXPECT_EQ(m->Background().ParagraphsSkipped, FastSkipParagraphs);
  EXPECT_EQ(m->Background().State(doc), bsChecking);
}

TEST_F(SpellAsYouType, AnAddedWordLosesItsMarksEverywhere) {
  SetText({"one qwzxv", "two qwzxv"});
  m->Background().Restart(doc);
  RunToEnd();
  ASSERT_EQ(Marked(1), std::vector<std::string>{"qwzxv"});
  const std::int32_t generation = m->Generation;
  TSpellchecker* sc = m->GetSpellchecker(0x409, true);
  ASSERT_NE(sc, nullptr);
  sc->IgnoreAll("qwzxv");
  EXPECT_GT(m->Generation, generation);
  EXPECT_TRUE(Marked(0).empty());
  // No Restart is called here: the raised generation alone takes the document from bsMisspelt back
  // to checking.
  EXPECT_EQ(m->Background().State(doc), bsChecking) << "checking starts again";
  RunToEnd();
  EXPECT_EQ(m->Background().State(doc), bsCorrect);
}

TEST_F(SpellAsYouType, ThePendingWordWaitsUntilTheCaretLeavesItOrItTimesOut) {
  SetText({"Teh quick"});
  m->Background().Restart(doc);
  // Covers the three letters of "Teh" in paragraph 0, with the last value as the pending flag.
  doc.PendingSpellWord = {0, 0, 3, 1};
  RunToEnd();
  EXPECT_TRUE(Marked(0).empty()) << "the word being typed is not marked";
  // The clock has not moved since the word was set pending, so the mark comes from this call and
  // not from the timeout.
  m->Background().CheckPendingWord(doc, false);
  EXPECT_EQ(Marked(0), std::vector<std::string>{"Teh"});

  SetText({"Teh quick"});
  m->Background().Restart(doc);
  doc.PendingSpellWord = {0, 0, 3, 1};
  m->Background().Tick(doc);
  // The clock goes from 1000 to 5000, a wait of 4000 ms, and the word stays pending. The next step
  // to 6000 completes the 5 seconds.
  now += 4000;
  m->Background().Tick(doc);
  EXPECT_EQ(doc.PendingSpellWord.Pending, 1);
  now += 1000;
  m->Background().Tick(doc);
  EXPECT_EQ(doc.PendingSpellWord.Pending, 0) << "after 5 seconds the word is checked after all";
  EXPECT_EQ(Marked(0), std::vector<std::string>{"Teh"});
}

TEST_F(SpellAsYouType, DoubledWordsAndTheWordAtTheCaret) {
  SetText({"It is the the end, 12 12 and so on."});
  m->Background().Restart(doc);
  RunToEnd();
  // The single mark also shows that the repeated number "12 12" is not reported as a doubled word.
  EXPECT_EQ(Marked(0), std::vector<std::string>{"the"});
  EXPECT_EQ(doc.Par(0)->SpellMark(0).Start, 10) << "the second word only";

  doc.Caret = TDocPosition{0, 13, 0, 0};  // right after "the the"
  m->UpdateWordAtCaret(&doc);
  // Word holds the single word, while DoubledPhrase holds both with the space between them.
  EXPECT_EQ(m->WordAtCaret.Word, "the");
  EXPECT_TRUE(m->WordAtCaret.Doubled);
  EXPECT_EQ(m->WordAtCaret.DoubledPhrase, "the the");
}

TEST_F(SpellAsYouType, TheNextProblemIsSelectedWrappingToTheStart) {
  SetText({"Teh quick fox", "jumps qwzxv over"});
  EXPECT_FALSE(m->Background().GoToNextProblem(doc)) << "an idle document only starts checking";
  RunToEnd();
  ASSERT_EQ(m->Background().State(doc), bsMisspelt);
  // Offset 5 is in "quick", past "Teh", so the first problem found is "qwzxv" in the next
  // paragraph, at 6 to 11.
  doc.Caret = TDocPosition{0, 5, 0, 0};
  ASSERT_TRUE(m->Background().GoToNextProblem(doc));
  EXPECT_EQ(doc.Selection.First().Start.Par, 1);
  EXPECT_EQ(doc.Selection.First().Start.Offset, 6);
  EXPECT_EQ(doc.Selection.First().End.Offset, 11);
  // The caret is not reset in between: the search goes on from the selected word, finds nothing
  // after it and wraps round to "Teh".
  ASSERT_TRUE(m->Background().GoToNextProblem(doc));
  EXPECT_EQ(doc.Selection.First().Start.Par, 0);
  EXPECT_EQ(doc.Selection.First().End.Offset, 3);
}

TEST_F(SpellAsYouType, HostileTextIsCheckedInBoundedSlices) {
  // One word of 1,048,576 letters, then 100,000 one-letter words in a paragraph of 200,000
  // characters: the two extremes for slicing by length.
  SetText({std::string(1 << 20, 'q'), [] {
             std::string s;
             for (int i = 0; i < 100000; ++i) s += "a ";
             return s;
           }()});
  m->Background().Restart(doc);
  m->Background().Clock = [this] { return now += 10; };  // every slice is the last of its tick
  m->Background().Tick(doc);
  EXPECT_EQ(m->Background().SlicesRun, 1);
  EXPECT_EQ(Marked(0).size(), 1u) << "the long word is checked whole in one slice";
  // Through the paragraph of one-letter words 32 characters a slice.
  m->Background().Tick(doc);
  ASSERT_EQ(m->Background().StateOf(doc).NextPar, 1);
  for (int i = 0; i < 200; ++i) {
    const std::int32_t before = m->Background().StateOf(doc).NextOffset;
    m->Background().Tick(doc);
    ASSERT_EQ(m->Background().SlicesRun, 1);
    const std::int32_t after = m->Background().StateOf(doc).NextOffset;
    ASSERT_EQ(m->Background().StateOf(doc).NextPar, 1);
    // Each tick must move forward, or checking would never end, and by no more than one character
    // beyond the slice size.
    ASSERT_GT(after, before);
    ASSERT_LE(after - before, SliceCharacters + 1);
  }
  // 200 slices of about 32 characters cover some 6,400 characters, or 3,200 words of a letter and
  // a space. The paragraph is far from finished, yet its marks can already be read.
  EXPECT_GT(Marked(1).size(), 3000u) << "every repeated one-letter word is a doubled word";
}

TEST_F(SpellAsYouType, SuggestionsComeFromTheLexiconsRankedAndInTheWordsCase) {
  TSpellchecker* sc = m->GetSpellchecker(0x409, true);
  ASSERT_NE(sc, nullptr);
  // Also checks for each word that it is reported as misspelt and that the list stays within
  // MaxSuggestions.
  auto suggest = [&](const char* word) {
    std::vector<AnsiString> list;
    EXPECT_EQ(sc->GetSuggestions(word, 0x409, &list), SpellMisspelt) << word;
    EXPECT_LE(list.size(), MaxSuggestions) << word;
    return list;
  };
  auto offers = [](const std::vector<AnsiString>& list, const char* s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  };
  const auto teh = suggest("teh");
  ASSERT_FALSE(teh.empty());
  EXPECT_EQ(teh[0], "the");
  EXPECT_TRUE(offers(suggest("recieve"), "receive"));
  EXPECT_TRUE(offers(suggest("fone"), "phone"));
  // The capital follows the word's pattern, not its letters: "F" becomes "Ph", not "PH" or "ph".
  EXPECT_TRUE(offers(suggest("Fone"), "Phone"));
  EXPECT_TRUE(offers(suggest("Thier"), "Their"));
  for (const AnsiString& s : suggest("RECIEVE")) EXPECT_EQ(s, sc->Collation().UpperText(s)) << "all caps like the word";
  EXPECT_TRUE(offers(suggest("basicly"), "basically"));
  std::vector<AnsiString> raw;
  // Calls the generator directly, so the test sees its candidates without going through
  // GetSuggestions.
  GenerateSpellingSuggestions(*sc, "ohw", 0x409, raw, true);
  EXPECT_TRUE(offers(raw, "who")) << "three letters turned round";
  // An overlong word is still reported as misspelt, which the lambda checks, but its list stays
  // empty.
  EXPECT_TRUE(suggest(std::string(64, 'q').c_str()).empty());
  EXPECT_TRUE(suggest(std::string(1 << 20, 'q').c_str()).empty()) << "a megabyte word is no near miss";
}

}  // namespace
