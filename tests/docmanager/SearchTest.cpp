/*
 * Checks the layer beneath the find commands: turning a typed pattern into the document's own
 * characters, and matching it over paragraphs. TranslateSearchText yields the text and, if it
 * holds a paragraph mark, a list of pieces cut behind each mark. The fixture's Find joins
 * translation and search and returns the match as a string, or "none". Besides the pattern, a
 * result depends on the start position, the option flags, a format condition and the search area
 * stored in the document.
 */
#include "docmanager/Search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Document.h"
#include "foundation/Content.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using editingtest::NewDocWithSpecials;

// Characters outside 32 to 126 are written as decimal codes, so a paragraph mark shows as <2>.
std::string Show(const WideString& s) {
  std::string out;
  for (const WideChar c : s) {
    if (c < 32 || c > 126)
      out += "<" + std::to_string(static_cast<int>(c)) + ">";
    else
      out += static_cast<char>(c);
  }
  return out;
}

std::string Pieces(const TSearchPieces& pieces) {
  std::string out;
  for (const auto& p : pieces) out += "[" + std::to_string(p.Start) + "," + std::to_string(p.Length) + "]";
  return out;
}

TEST(SearchNotation, TranslatesCodesAndCutsPieces) {
  // Pieces are start and length in the translated text, cut behind each <2>. "end.^pStart" gives
  // "end.<2>" at 0 with 5 characters and "Start" at 5 with 5. Without a paragraph mark the list is
  // empty.
  struct Case {
    std::u16string In;
    std::string Text;
    std::string Pieces;
  } cases[] = {
      {u"^p^p", "<2><2>", "[0,1][1,1]"},
      {u"end.^pStart", "end.<2>Start", "[0,5][5,5]"},
      {u"abc^p", "abc<2>", "[0,4]"},
      {u"a^bb", "a<3>b", "[0,2][2,1]"},
      {u"^P^T^t", "<2><9><9>", "[0,1][1,2]"},
      {u"a^xb", "ab", ""},          // no code: both characters go
      {u"ab^", "ab^", ""},          // a caret at the end stays
      {u"^^x", "^x", ""},
      {u"^?^#^$^f^e", "<22><23><24><25><26>", ""},
      {u"^s^~^-^+^=^l^n^m^g^o", "<12><13><16><14><15><7><6><8><10><11>", ""},
      {u"\u2013\u0096\u2014\u0097\u00a0\u2002\u2003\u2005\t", "<15><15><14><14><12><19><20><21><9>", ""},
  };
  for (const auto& c : cases) {
    WideString out;
    TSearchPieces pieces;
    TranslateSearchText(WideString(c.In), out, pieces);
    EXPECT_EQ(Show(out), c.Text) << Show(WideString(c.In));
    EXPECT_EQ(Pieces(pieces), c.Pieces) << Show(WideString(c.In));
  }
}

TEST(SearchNotation, LongAndRepeatedTextsTranslateWithoutTrouble) {
  WideString out;
  TSearchPieces pieces;
  TranslateSearchText(WideString(10000, u'x'), out, pieces);
  EXPECT_EQ(out.size(), 10000u);
  EXPECT_TRUE(pieces.empty());
  WideString many;
  for (int i = 0; i < 1000; ++i) many += u"^p";
  // out and pieces are reused from the call before, so translating has to replace their content
  // and not append to it.
  TranslateSearchText(many, out, pieces);
  EXPECT_EQ(pieces.size(), 1000u);
  WideString carets(10000, u'^');
  // Two carets make one, so 10,000 give 5,000.
  TranslateSearchText(carets, out, pieces);
  EXPECT_EQ(out, WideString(5000, u'^'));
}

// Replacement text uses other codes than search text: ^p becomes 13 and 10 instead of 2, and ^s
// becomes 160 instead of 12.
TEST(SearchNotation, ReplaceTextInTypingCharacters) {
  EXPECT_EQ(Show(TranslateReplaceText(u"a^pb^t^s^l^n^m^~^-^+^=")),
            "a<13><10>b<9><160><11><15><12><16><31><8212><8211>");
  // Codes that cannot be typed vanish; note marks pass as control characters.
  EXPECT_EQ(Show(TranslateReplaceText(u"x^b^g^o^?^#^$y^f")), "xy<25>");
}

TEST(SearchNotation, TheCodeTableOffersEachCodeInItsBoxes) {
  int findOnly = 0;
  for (const auto& code : SpecialSearchCodes) findOnly += code.Place == sspFind ? 1 : 0;
  EXPECT_EQ(findOnly, 8);  // ^b ^g ^o ^f ^e ^? ^# ^$
  EXPECT_STREQ(SpecialSearchCodes[0].Caption, "&Paragraph End Mark");
}

struct SearchTest : testing::Test {
  // The match of the pattern from the start, as "par:offset-par:offset", or "none".
  std::string Find(TDoc& doc, const std::u16string& pattern, std::uint8_t options = 0, TDocPosition start = {},
                   const TFindFormat* format = nullptr) {
    WideString text;
    TSearchPieces pieces;
    TranslateSearchText(WideString(pattern), text, pieces);
    TFindFormat none;
    ClearFindFormat(none);
    TSearchEngine engine(doc, text, pieces, options, format != nullptr ? *format : none);
    TSearchResult r;
    engine.FindFrom(start, r, false);
    if (r.Found != 1) return "none";
    return std::to_string(r.Start.Par) + ":" + std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) +
           ":" + std::to_string(r.End.Offset);
  }
};

TEST_F(SearchTest, TheTablesCases) {
  // In the first case the mark of "one" is at 0:3 and the empty paragraph's mark at 1:0, so the
  // match ends at 1:1. In the third, "Other" breaks the match begun in paragraph 0. With the
  // optional hyphen, the range is 7 long for a six-letter pattern.
  struct Case {
    std::vector<std::string> Pars;
    std::u16string Pattern;
    std::uint8_t Options;
    std::string Expected;
  } cases[] = {
      {{"one", "", "two"}, u"^p^p", 0, "0:3-1:1"},  // an empty paragraph
      {{"the end.", "Start here", "end.", "Stop"}, u"end.^pStart", 0, "0:4-1:5"},
      {{"the end.", "Other", "end.", "Start"}, u"end.^pStart", 0, "2:0-3:5"},
      {{"concatenate cat"}, u"cat", soWholeWords, "0:12-0:15"},
      {{"concatenate"}, u"cat", soWholeWords, "none"},
      {{"concatenate"}, u"cat", 0, "0:3-0:6"},
      {{"a.cat"}, u".cat", soWholeWords, "0:1-0:5"},  // its first character is a delimiter
      {{"Cat"}, u"cat", soCaseSensitive, "none"},
      {{"Cat"}, u"cat", 0, "0:0-0:3"},
      {{"x\x0cy"}, u"x y", soCaseSensitive, "0:0-0:3"},  // blank: no-break space
      {{"x\x13y\x14z"}, u"x y z", 0, "0:0-0:5"},         // en and em spaces
      {{"a\x0d" "b\x0f" "c"}, u"a-b-c", 0, "0:0-0:5"},   // no-break hyphen, en dash
      {{"co\x10lour"}, u"colour", 0, "0:0-0:7"},        // an optional hyphen is passed over
      {{"\x10" "ab"}, u"^?b", 0, "0:1-0:3"},            // any character, not the optional hyphen
      {{"a1b"}, u"^$^#^$", 0, "0:0-0:3"},
      {{"a1b"}, u"^#^#", 0, "none"},
      {{"tab\there"}, u"b^th", 0, "0:2-0:5"},
      {{"one", "two"}, u"e^pt", 0, "0:2-1:1"},
      {{"one", "two"}, u"^?^pt", 0, "0:2-1:1"},
      {{"one two"}, u"ab^", 0, "none"},
  };
  for (const auto& c : cases) {
    auto doc = NewDocWithSpecials(c.Pars);
    EXPECT_EQ(Find(*doc, c.Pattern, c.Options), c.Expected) << Show(WideString(c.Pattern));
  }
}

TEST_F(SearchTest, QuotationMarksMatchCurlyOnesAndGuillemets) {
  auto doc = NewDocWithSpecials({""});
  TPar& par = *doc->Par(0);
  testsupport::ContentBuilder b;
  // Each wide character takes one position: the quoted q covers 0 to 3, the guillemet is at 4 and
  // the curly apostrophe at 6.
  b.Tag(tcWideChar, 0x201C).Text("q").Tag(tcWideChar, 0x201D).Text(" ").Tag(tcWideChar, 0x00AB).Text("r")
      .Tag(tcWideChar, 0x2019).ParEnd();
  par.SetContent(b.bytes);
  EXPECT_EQ(Find(*doc, u"\"q\"", soCaseSensitive), "0:0-0:3");
  EXPECT_EQ(Find(*doc, u"\"r'"), "0:4-0:7");
}

TEST_F(SearchTest, BackwardsFindsTheLastMatchBeforeTheStart) {
  auto doc = NewDocWithSpecials({"ab ab", "x ab"});
  TDocPosition start;
  MakePosition(1, 1, start);
  // The "ab" in paragraph 1 begins at 2, behind the start, so the search goes up to the last match
  // of paragraph 0.
  EXPECT_EQ(Find(*doc, u"ab", soBackward, start), "0:3-0:5");
  MakePosition(1, 2, start);
  // A match that begins exactly at the start position counts, though it ends behind it.
  EXPECT_EQ(Find(*doc, u"ab", soBackward, start), "1:2-1:4");
  MakePosition(0, 2, start);
  EXPECT_EQ(Find(*doc, u"ab", soBackward, start), "0:0-0:2");
  // Multi-paragraph matches backwards begin in a paragraph before the start's.
  MakePosition(1, 3, start);
  EXPECT_EQ(Find(*doc, u"b^px", soBackward, start), "0:4-1:1");
}

TEST_F(SearchTest, ForwardsFromAPositionSkipsEarlierMatches) {
  auto doc = NewDocWithSpecials({"ab ab"});
  TDocPosition start;
  MakePosition(0, 1, start);
  EXPECT_EQ(Find(*doc, u"ab", 0, start), "0:3-0:5");
  MakePosition(0, 4, start);
  EXPECT_EQ(Find(*doc, u"ab", 0, start), "none");
}

TEST_F(SearchTest, FormatConditions) {
  auto doc = NewDocWithSpecials({""});
  testsupport::ContentBuilder b;
  // Format tags take no offsets: the text is "aa bold cc bx", with bold at 3 to 7 and 11 to 12.
  b.Text("aa ").Tag(cfBold, 1).Text("bold").Tag(cfBold, 0).Text(" cc ").Tag(cfBold, 1).Text("b").Tag(cfBold, 0)
      .Text("x").ParEnd();
  doc->Par(0)->SetContent(b.bytes);
  TFindFormat bold;
  ClearFindFormat(bold);
  bold.CharFormat.Bold = 1;
  // Format only: the whole run around the first bold character.
  EXPECT_EQ(Find(*doc, u"", 0, {}, &bold), "0:3-0:7");
  TDocPosition start;
  MakePosition(0, 5, start);
  // The start is inside the bold run, yet the result reaches back to the run's beginning.
  EXPECT_EQ(Find(*doc, u"", 0, start, &bold), "0:3-0:7");
  MakePosition(0, 7, start);
  EXPECT_EQ(Find(*doc, u"", 0, start, &bold), "0:11-0:12");
  // Text and format: a partly bold range does not match.
  EXPECT_EQ(Find(*doc, u"bx", 0, {}, &bold), "none");
  EXPECT_EQ(Find(*doc, u"ol", 0, {}, &bold), "0:4-0:6");
  // A style name the document does not have adds no condition: nothing to find.
  TFindFormat style;
  ClearFindFormat(style);
  style.StyleName = "No Such Style";
  EXPECT_TRUE(!IsFindFormatEmpty(style));
  EXPECT_EQ(Find(*doc, u"", 0, {}, &style), "none");
  EXPECT_EQ(Find(*doc, u"cc", 0, {}, &style), "0:8-0:10");
}

TEST_F(SearchTest, TheSearchAreaLimitsMatches) {
  auto doc = NewDocWithSpecials({"ab ab ab"});
  doc->FindInSelection = 1;
  // A match must lie wholly within the area. Of the matches at 0, 3 and 6, only 3 to 5 fits into 2
  // to 6; the narrower area from 4 cuts off its first character.
  doc->FindFragment.SetSingleRange(0, 2, 0, 6);
  EXPECT_EQ(Find(*doc, u"ab"), "0:3-0:5");
  doc->FindFragment.SetSingleRange(0, 4, 0, 6);
  EXPECT_EQ(Find(*doc, u"ab"), "none");
  // A format-only run reaching beyond the area yields nothing.
  TFindFormat any;
  ClearFindFormat(any);
  // Asks for text that is not bold, which is the whole paragraph from 0 to 8 and so exceeds the
  // area 4 to 6.
  any.CharFormat.Bold = 0;
  EXPECT_EQ(Find(*doc, u"", 0, {}, &any), "none");
}

TEST_F(SearchTest, LongPatternsAndManyPiecesFindNothingQuietly) {
  auto doc = NewDocWithSpecials({"abc", "", ""});
  EXPECT_EQ(Find(*doc, std::u16string(10000, u'a')), "none");
  std::u16string many;
  // Far more paragraph marks than the document has, so matching must stop at its last paragraph.
  for (int i = 0; i < 1000; ++i) many += u"^p";
  EXPECT_EQ(Find(*doc, many), "none");
  EXPECT_EQ(Find(*doc, u"^p^p^p"), "0:3-2:1");
  EXPECT_EQ(Find(*doc, u"^z"), "none");  // nothing left to find
}

}  // namespace
