// Smart spacing: the classification of the characters at a position, and the seams of
// inserting and deleting with flag bit 5, each undone byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document/EditingSeams.h"
#include "document/LanguageServices.h"
#include "document/Fields.h"
#include "document/SmartSpacing.h"
#include "foundation/Content.h"
#include "platform/Locale.h"
#include "platform/ServiceSlot.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;
using Strings = std::vector<std::string>;
using Context = std::array<std::uint8_t, 5>;

// Returns the position by value so that one can be written inside a call, which the output
// parameter of MakePosition does not allow.
TDocPosition Pos(std::int32_t par, std::int32_t offset) {
  TDocPosition p;
  MakePosition(par, offset, p);
  return p;
}

// Options of one language for the life of the scope.
struct FixedSpacing : ISpacingOptionsSource {
  // The source starts from the English defaults; a test changes single fields before it puts the
  // source in the slot.
  TSpacingOptions Options = DefaultSpacingOptions(0x409);
  // The language asked for is ignored, so text of any language gets the same options while this
  // source is in use.
  TSpacingOptions SpacingOptions(std::int32_t) override { return Options; }
};

// Sets the user's default language for a scope. The old value is read in the initializer list,
// before the constructor body overwrites it, and the destructor puts it back, so nested objects
// unwind to the outer language.
class UserLanguage {
 public:
  explicit UserLanguage(platform::LangId lang) : saved_(platform::UserDefaultLanguage()) {
    platform::SetUserDefaultLanguage(lang);
  }
  ~UserLanguage() { platform::SetUserDefaultLanguage(saved_); }

 private:
  platform::LangId saved_;
};

class SmartSpacing : public EditingTest {
 protected:
  // The time separator and the French sets depend on the user's language, so each test starts from
  // US English whatever the machine is set to. A test that needs another language nests its own
  // UserLanguage inside.
  UserLanguage english_{0x0409};
};

// Byte 0 classes the character before the offset and byte 1 the one at it: 0 is a blank, 1 opens,
// 2 closes, 3 is a word character. The paragraph start counts as opening and the paragraph end as
// closing. In these rows the last two bytes follow byte 1: they are 0, 1 when it is 3, and 1, 0
// when it is 0 or 2.
TEST_F(SmartSpacing, ContextBytes) {
  struct Case {
    const char* what;
    // A hex escape takes in every hex digit after it, so a literal such as "\x91" "a" is split in
    // two; joined, the letter would become part of the escape.
    std::string text;
    // The offset counts from 0 and lies between two characters. In the address row the slash has
    // index 22, so offset 23 looks back at it; in "12:30" offset 3 looks back at the colon, with 2
    // and 3 on either side.
    std::int32_t offset;
    // The quote style decides which side the same byte belongs to: 187 closes in style 0 and opens
    // in style 3.
    std::uint8_t quotes;
    Context expected;
  } cases[] = {
      {"word, blank", "a b", 1, 0, {3, 0, 1, 1, 0}},
      {"paragraph start", "ab", 0, 0, {1, 3, 0, 0, 1}},
      {"paragraph end", "ab", 2, 0, {3, 2, 0, 1, 0}},
      {"after an opening bracket", "(a", 1, 0, {1, 3, 0, 0, 1}},
      {"before a full stop", "a.", 1, 0, {3, 2, 0, 1, 0}},
      {"colon between digits", "12:30", 3, 0, {1, 3, 0, 0, 1}},
      {"colon at a digit, before the end", "12:3", 3, 0, {1, 3, 0, 0, 1}},
      {"colon not between digits", "a:b", 2, 0, {2, 3, 0, 0, 1}},
      {"full stop between digits is no time here", "12.30", 3, 0, {2, 3, 0, 0, 1}},
      {"straight quote at the paragraph start opens", "\"a", 1, 0, {1, 3, 0, 0, 1}},
      {"straight quote after a word closes", "a\"", 2, 0, {2, 2, 0, 1, 0}},
      {"straight quote after a blank opens", "a \"b", 3, 0, {1, 3, 0, 0, 1}},
      {"straight quote after a bracket opens", "(\"b", 2, 0, {1, 3, 0, 0, 1}},
      {"straight quote after an opening quote closes", "\x93\"b", 2, 0, {2, 3, 0, 0, 1}},
      {"single quotes map to double ones", "\x91" "a\x92", 1, 0, {1, 3, 0, 0, 1}},
      {"straight quote at the position", "a\"", 1, 0, {3, 2, 0, 1, 0}},
      {"style 0: 147 opens", "a\x93", 2, 0, {1, 2, 0, 1, 0}},
      {"style 2: 147 takes the flags of 148", "a\x93", 2, 2, {2, 2, 0, 1, 0}},
      {"style 0: 187 closes", "\xBB" "a", 1, 0, {2, 3, 0, 0, 1}},
      {"style 3: 187 opens", "\xBB" "a", 1, 3, {1, 3, 0, 0, 1}},
      {"style 3: 171 at the position closes", "a\xAB", 1, 3, {3, 2, 0, 1, 0}},
      {"slash outside an address", "a/b", 2, 0, {1, 3, 0, 0, 1}},
      {"slash inside an address", "http://www.example.com/b", 23, 0, {3, 3, 0, 0, 1}},
      {"no-break space is a blank", "a\x0c" "b", 2, 0, {0, 3, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    auto doc = NewDocWithSpecials({c.text});
    TSpacingOptions options = DefaultSpacingOptions(0x409);
    options.Quotes = c.quotes;
    // The quote style changes how quotes are classed, but that must not be written into the
    // caller's sets, so a copy is kept for comparison.
    const TSpacingOptions before = options;
    Context got{};
    doc->GetSmartSpacingContext(0, c.offset, got, &options);
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(options.SepL, before.SepL) << c.what << ": the language's sets stay";
    EXPECT_EQ(options.SepR, before.SepR) << c.what;
  }
}

// Offset 3 stands just behind the separator in both paragraphs. Between digits the locale's
// separator classes as opening (1), which wants no space after it; the other mark stays closing
// (2).
TEST_F(SmartSpacing, TimeSeparatorOfTheUserLocale) {
  auto doc = NewDocWithSpecials({"12.30", "12:30"});
  Context got{};
  {
    UserLanguage finnish(0x040B);
    EXPECT_EQ(platform::TimeSeparator(), u'.');
    doc->GetSmartSpacingContext(0, 3, got, nullptr);
    EXPECT_EQ(got[0], 1) << "12.30 is a time in Finnish";
    doc->GetSmartSpacingContext(1, 3, got, nullptr);
    EXPECT_EQ(got[0], 2) << "and 12:30 is not";
  }
  // The inner scope has ended, so this also shows that the separator follows the current user
  // language and is not kept from the first call.
  EXPECT_EQ(platform::TimeSeparator(), u':');
  doc->GetSmartSpacingContext(0, 3, got, nullptr);
  EXPECT_EQ(got[0], 2);
}

// An entry of 1 in SepR means no space belongs before the character, and 1 in SepL means none
// belongs after it. The same language 0x040C gives different sets once the user's language is
// Canadian French (0x0C0C), so the result depends on both.
TEST_F(SmartSpacing, FrenchSetsAndTheCanadianException) {
  const TSpacingOptions french = DefaultSpacingOptions(0x040C);
  EXPECT_EQ(french.Quotes, 1);
  EXPECT_EQ(french.SepR[':'], 0) << "French puts a space before a colon";
  EXPECT_EQ(french.SepR['!'], 0);
  EXPECT_EQ(french.SepL[0xAB], 0);
  EXPECT_EQ(DefaultSpacingOptions(0x0407).Quotes, 2);
  UserLanguage canadian(0x0C0C);
  const TSpacingOptions canada = DefaultSpacingOptions(0x040C);
  EXPECT_EQ(canada.SepR[':'], 1);
  EXPECT_EQ(canada.SepL[0xAB], 1);
}

// The sets of English and French and sets made at random (entries of letters and quotes too),
// in every quote style.
std::vector<TSpacingOptions> SpacingOptionsToCompare() {
  std::vector<TSpacingOptions> out;
  // The seed is fixed and the standard defines the sequence of mt19937, so a failure comes back
  // with the same sets on every run.
  std::mt19937 random(5);
  // The 0 stands for the random sets, which start from the English options and then have both
  // tables overwritten. Three sets in four quote styles give 12 entries.
  for (const std::int32_t language : {0x0409, 0x040C, 0}) {
    TSpacingOptions o = DefaultSpacingOptions(language != 0 ? language : 0x0409);
    if (language == 0)
      for (int c = 0; c < 256; ++c) {
        o.SepL[static_cast<std::size_t>(c)] = random() % 3 == 0 ? 1 : 0;
        o.SepR[static_cast<std::size_t>(c)] = random() % 3 == 0 ? 1 : 0;
      }
    for (std::uint8_t quotes = 0; quotes <= 3; ++quotes) {
      o.Quotes = quotes;
      out.push_back(o);
    }
  }
  return out;
}

// The view answers from the options themselves and the copy from tables already adjusted to the
// quote style. Both must agree for all 256 bytes, or the two ways of classifying would drift
// apart.
TEST_F(SmartSpacing, SetsReadInPlaceAnswerAsTheAdjustedCopies) {
  for (const TSpacingOptions& o : SpacingOptionsToCompare()) {
    const TSmartSpacingSets copy = AdjustedSeparatorSets(o);
    const TSeparatorSetsView view = SeparatorSetsOf(o);
    for (int c = 0; c < 256; ++c) {
      const auto ch = static_cast<std::uint8_t>(c);
      EXPECT_EQ(view.Left(ch), copy.SepL[ch] != 0) << "style " << int(o.Quotes) << " char " << c;
      EXPECT_EQ(view.Right(ch), copy.SepR[ch] != 0) << "style " << int(o.Quotes) << " char " << c;
    }
  }
}

// A character taken for a word character on its own is classed so by the whole classification
// before and at it, between any neighbours (blanks, quotes, digits around the time separator,
// brackets, an address).
TEST_F(SmartSpacing, WordCharactersNeedNoLookAround) {
  std::string chars;
  for (const int c : {9, 12, 14, 15, 19, 20, 21}) chars += static_cast<char>(c);
  for (int c = 32; c < 256; ++c) chars += static_cast<char>(c);
  // Each of the 231 characters is put between all 9 × 9 pairs of neighbours, which makes 18,711
  // texts. The "x" added at the end keeps the character from being the last one even when the
  // neighbour after it is empty.
  const std::string neighbours[] = {"", "a", "1", "\x0c", ":", "'", "\x93", "(", "http://a.b/"};
  Strings texts;
  std::vector<std::int32_t> index;  // of the character in each text
  for (const char c : chars)
    for (const std::string& before : neighbours)
      for (const std::string& after : neighbours) {
        texts.push_back(before + c + after + "x");
        index.push_back(static_cast<std::int32_t>(before.size()));
      }
  auto doc = NewDocWithSpecials(texts);
  int checked = 0;
  // The second round uses 0 as the separator, a value none of the texts contains, so no character
  // can match it.
  for (const std::uint8_t timeSeparator : {std::uint8_t{':'}, std::uint8_t{0}})
    for (const TSpacingOptions& o : SpacingOptionsToCompare()) {
      const TSeparatorSetsView sets = SeparatorSetsOf(o);
      for (std::int32_t par = 0; par < doc->ParCount(); ++par) {
        // The paragraph number also indexes texts and index, so the document must hold one
        // paragraph for each text, in the same order.
        const std::int32_t i = index[static_cast<std::size_t>(par)];
        const auto c = static_cast<std::uint8_t>(texts[static_cast<std::size_t>(par)][static_cast<std::size_t>(i)]);
        // The shortcut is checked in one direction only: it may turn down a character that the
        // full classification calls a word character, but it must not accept one that is classed
        // otherwise.
        if (!IsWordSpacingChar(sets, c, timeSeparator)) continue;
        Context before{}, at{};
        // At i + 1 the character lies before the position and shows in byte 0; at i it lies at the
        // position and shows in byte 1.
        GetSmartSpacingContext(*doc, par, doc->Par(par), i + 1, sets, timeSeparator, before);
        GetSmartSpacingContext(*doc, par, doc->Par(par), i, sets, timeSeparator, at);
        const std::string what = "char " + std::to_string(c) + " in \"" + texts[static_cast<std::size_t>(par)] +
                                 "\" style " + std::to_string(o.Quotes);
        EXPECT_EQ(before[0], 3) << what;
        EXPECT_EQ(at[1], 3) << what;
        ++checked;
      }
    }
  // Guards against an empty pass: if the shortcut turned down every character, the loops would end
  // without comparing anything.
  EXPECT_GT(checked, 10000);
}

// Text inserted with smart spacing at a position.
void Insert(TDoc& doc, std::int32_t offset, const std::string& text) {
  // Type is given no position, so the caret has to be set first. The paragraph is fixed at 0,
  // which suits the cases of a single paragraph.
  Caret(doc, 0, offset);
  Type(doc, Memory(text), ieSmartSpacing);
}

// Deleting "two" from "one two three" leaves a space on each side of the seam, and one goes. In
// "One.  Two Next" three spaces meet and two remain after the sentence. The expected texts end in
// \x02, which the case texts leave out.
TEST_F(SmartSpacing, SeamsOfInsertAndDelete) {
  struct Case {
    const char* what;
    std::string text;
    bool insert;
    std::int32_t from, to;  // insert at from; delete from..to
    std::string inserted;
    std::string expected;
  } cases[] = {
      {"word pasted behind a word", "one", true, 3, 0, "two", "one two\x02"},
      {"word pasted behind a word and a space", "one ", true, 4, 0, "two", "one two\x02"},
      {"word pasted before a full stop", "x.", true, 1, 0, "word", "x word.\x02"},
      {"word pasted after a bracket", "(x", true, 1, 0, "word", "(word x\x02"},
      {"word deleted between spaces", "one two three", false, 4, 7, "", "one three\x02"},
      {"last word before the full stop", "one two.", false, 4, 7, "", "one.\x02"},
      {"two spaces after a sentence stay", "One.  Two Next", false, 6, 9, "", "One.  Next\x02"},
      {"a no-break space stays and gets no company", "one\x0c", true, 4, 0, "two", "one\x0ctwo\x02"},
      {"an ordinary space beside a no-break space goes", "one\x0ctwo three", false, 4, 7, "", "one\x0cthree\x02"},
      {"a time", "12:", true, 3, 0, "30", "12:30\x02"},
      {"a quote at the paragraph start", "\"", true, 1, 0, "word", "\"word\x02"},
  };
  for (const Case& c : cases) {
    auto doc = NewDocWithSpecials({c.text});
    const auto before = Snapshot(*doc);
    if (c.insert)
      Insert(*doc, c.from, c.inserted);
    else
      Delete(*doc, 0, c.from, 0, c.to, ieSmartSpacing);
    EXPECT_EQ(Texts(*doc), Strings{c.expected}) << c.what;
    // One undo step has to take back both the edit and the space added or removed at its seam.
    doc->Undo(true);
    EXPECT_EQ(Snapshot(*doc), before) << c.what;
  }
}

TEST_F(SmartSpacing, OneSpaceAfterASentenceWhenTwoAreNotKept) {
  FixedSpacing spacing;
  spacing.Options.TwoSentSpcs = false;
  // The source is declared before the scope and so is destroyed after it; in the other order the
  // object would end while the scope still stood.
  platform::TScopedService scope(SpacingOptionsSlot, static_cast<ISpacingOptionsSource&>(spacing));
  auto doc = NewDocWithSpecials({"One.  Two Next"});
  // The same deletion as in the seam table, where the default options leave two spaces; only
  // TwoSentSpcs differs.
  Delete(*doc, 0, 6, 0, 9, ieSmartSpacing);
  EXPECT_EQ(Texts(*doc), Strings{"One. Next\x02"});
}

TEST_F(SmartSpacing, CaretAndSelectionFollowTheSeam) {
  auto doc = NewDocWithSpecials({"one"});
  Caret(*doc, 0, 3);
  Type(*doc, Memory("two"), ieSmartSpacing | ieSelectInserted);
  ASSERT_EQ(Texts(*doc), Strings{"one two\x02"});
  // The added space takes offset 3 and "two" covers 4 to 7. The caret moves past both, but the
  // selection leaves the space out.
  EXPECT_EQ(doc->Caret.Offset, 7);
  EXPECT_EQ(doc->Selection.First().Start.Offset, 4);
  EXPECT_EQ(doc->Selection.First().End.Offset, 7);
}

TEST_F(SmartSpacing, ExtentMarksAtTheSeamBlockChanges) {
  auto doc = NewDoc();
  TField* link = testsupport::AddTestField(*doc, fkField, 0, "HYPERLINK \"http://a\"");
  const std::int32_t h = doc->FieldHandles.HandleOf(link);
  testsupport::ContentBuilder b;
  // Offsets here count the characters and not the tags: "see" is 0 to 2, "link" 3 to 6, and "x  y"
  // starts at 7. Offsets 3 and 7 are therefore the two places where a tag lies between words that
  // touch.
  b.Text("see").Tag(tcExtentStart, h).Text("link").Tag(tcExtentEnd, h).Text("x  y").ParEnd();
  doc->Par(0)->SetContent(b.bytes);
  const auto before = Snapshot(*doc);
  TSmartSpacingResult r;
  doc->ApplySmartSpacing(Pos(0, 3), r);  // "see" meets "link" at the start tag
  EXPECT_FALSE(r.SpaceAdded);
  doc->ApplySmartSpacing(Pos(0, 7), r);  // "link" meets "x" at the end tag
  EXPECT_FALSE(r.SpaceAdded);
  EXPECT_EQ(Snapshot(*doc), before);
  // Without marks the same seams would change.
  doc->ApplySmartSpacing(Pos(0, 9), r);
  // Offset 9 lies between the two spaces of "x  y", with no tag there. One of them must go; the
  // sum leaves open from which side.
  EXPECT_EQ(r.RemovedBefore + r.RemovedAfter, 1);
}

TEST_F(SmartSpacing, NoSpacesNoChangeAndBeyondTheDocument) {
  auto doc = NewDocWithSpecials({"a.b"});
  const auto before = Snapshot(*doc);
  TSmartSpacingResult r;
  doc->ApplySmartSpacing(Pos(0, 1), r);
  EXPECT_EQ(r.RemovedBefore, 0);
  EXPECT_EQ(r.RemovedAfter, 0);
  EXPECT_FALSE(r.SpaceAdded);
  // Paragraph 5 lies beyond the text given, so the call has to return without a change.
  doc->ApplySmartSpacing(Pos(5, 0), r);
  EXPECT_FALSE(r.SpaceAdded);
  EXPECT_EQ(Snapshot(*doc), before);
  // Read after both calls, so a return that left a flag pushed would show here.
  EXPECT_EQ(doc->FlagStackDepth(), 0);
}

}  // namespace
