/*
 * Checks how a document turns spans and ranges into text and how it finds words, web addresses,
 * file names, list enumerators and sentences around a position. Each test fills the fixture's
 * document through SetPars or SetText and then asks about character offsets, which count special
 * characters and tags as well as letters. At and Sentences wrap the lookups so that results
 * compare as plain strings. Changing a sample text shifts the offsets that the expectations rely
 * on.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/LanguageServices.h"
#include "document/RangeText.h"
#include "foundation/Options.h"
#include "tests/support/DocTestSupport.h"

namespace {

using testsupport::ContentBuilder;

std::string C(const ContentBuilder& b) { return testsupport::Bytes(b.bytes); }

// A hidden document whose main story holds the given paragraphs (text, then the mark).
class RangeTextTest : public testing::Test {
 protected:
  // Paragraph contents (without their marks).
  void SetPars(const std::vector<std::string>& pars) { testsupport::SetMainParagraphs(Doc, pars); }
  void SetText(const std::vector<std::string>& texts) { SetPars(texts); }
  // The length is not checked against the paragraph, so a test can pass one that is too long on
  // purpose.
  TDocSpan Span(std::int32_t par, std::int32_t offset, std::int32_t length) {
    TDocSpan s;
    s.Start = TDocPosition{par, offset, 0, 0};
    s.Length = length;
    return s;
  }
  std::string Text(const TDocSpan& span) {
    AnsiString text;
    Doc.GetSpanText(span, text);
    return text;
  }
  using Finder = void (TDoc::*)(const TDocPosition&, TDocSpan&);
  // The text found at offset, "" for nothing; "@n" when nothing was found and the empty span
  // stands at offset n.
  std::string At(Finder find, std::int32_t offset, std::int32_t par = 0) {
    TDocSpan span;
    (Doc.*find)(TDocPosition{par, offset, 0, 0}, span);
    // An empty span still has a start, and the lookups differ in where they leave it, so it is
    // reported instead of a bare empty string.
    if (span.Length == 0) return "@" + std::to_string(span.Start.Offset);
    return Text(span);
  }
  std::vector<std::string> Sentences(std::int32_t par) {
    std::vector<std::string> out;
    // The last character is the paragraph mark, which belongs to no sentence here.
    const std::int32_t mark = Doc.Par(par)->CharCount() - 1;
    std::int32_t o = 0;
    while (o < mark) {
      TDocRange r;
      Doc.GetSentenceAt(TDocPosition{par, o, 0, 0}, r);
      if (r.End.Offset > r.Start.Offset)
        out.push_back(Text(Span(par, r.Start.Offset, r.End.Offset - r.Start.Offset)));
      // Moves on by at least one character, so an empty result cannot keep the loop at the same
      // offset. Blanks are then skipped so that the next lookup starts on a sentence's first
      // character.
      o = std::max(r.End.Offset, o + 1);
      while (o < mark && IsBlankChar(Doc.Par(par)->PlainText.Data()[o])) ++o;
    }
    return out;
  }

  TDoc Doc{true};
};

TEST_F(RangeTextTest, SpanTextsOfSpecialCharacters) {
  SetPars({C(ContentBuilder()
               .Text("a")
               .Special(pcTab)
               .Text("b")
               .Special(pcNoBreakSpace)
               .Special(pcNoBreakHyphen)
               .Special(pcEmDash)
               .Special(pcEnDash)
               .Special(pcOptionalHyphen)
               .Special(pcEnSpace)
               .Tag(tcWideChar, 0x263A)
               .Tag(tcPicture, 0)
               .Special(pcPageBreak)),
           C(ContentBuilder().Text("x").Tag(tcSectionBreak, 0))});
  const TDocSpan whole = Span(0, 0, 100);  // cut to the paragraph
  EXPECT_EQ(Text(whole), "a b -\x97\x96  ");
  WideString wide;
  // With false, the tab, page break and mark come out as control characters; with true, each of
  // them becomes one blank, as does the en space. The optional hyphen gives nothing either way.
  Doc.GetSpanWideText(whole, false, wide);
  EXPECT_EQ(wide, u"a\tb -\u2014\u2013\u2002\u263A \f\r\n");
  Doc.GetSpanWideText(whole, true, wide);
  EXPECT_EQ(wide, u"a b -\u2014\u2013 \u263A   ");
  {
    // The flag holds for this block only. Under it the tab reads ^t, the picture ^g, the page
    // break ^m, the mark ^p and a section break ^b; after the block the section break reads as a
    // line end again.
    TFlagScope notation(Doc, dsSearchNotation, true);
    Doc.GetSpanWideText(whole, false, wide);
    EXPECT_EQ(wide, u"a^tb -^+^=\u2002\u263A^g^m^p");
    Doc.GetSpanWideText(Span(1, 0, 2), false, wide);
    EXPECT_EQ(wide, u"x^b");
  }
  Doc.GetSpanWideText(Span(1, 0, 2), false, wide);
  EXPECT_EQ(wide, u"x\r\n");
  Doc.GetSpanWideText(Span(0, 2, 2), false, wide);  // a part in the middle
  EXPECT_EQ(wide, u"b ");

  // A range across paragraphs gives its first paragraph's part, without the mark.
  TDocRange range;
  MakeRange(0, 2, 1, 1, range);
  AnsiString text;
  Doc.GetParagraphRangeText(range, text);
  EXPECT_EQ(text, "b -\x97\x96  ");
  MakeRange(1, 0, 1, 1, range);
  Doc.GetParagraphRangeWideText(range, false, wide);
  EXPECT_EQ(wide, u"x");
}

TEST_F(RangeTextTest, DisplayTextOfAParagraph) {
  SetPars({C(ContentBuilder().Text("  Title").Special(pcEmDash).Text("one").Special(pcOptionalHyphen).Special(pcTab).Text("x "))});
  WideString text;
  Doc.GetParagraphDisplayText(0, text);
  // Outer blanks are trimmed, the em dash becomes a plain hyphen, the optional hyphen vanishes and
  // the tab turns into a blank.
  EXPECT_EQ(text, u"Title-one x");
  Doc.Par(0)->SetContent(ContentBuilder().Tag(cfAllCaps, 1).Text("caps ").Special(pcParEnd).bytes);
  Doc.GetParagraphDisplayText(0, text);
  // The stored text is lower case; the display text applies the all-caps formatting and drops the
  // trailing blank.
  EXPECT_EQ(text, u"CAPS");
}

TEST_F(RangeTextTest, WordsAtPositions) {
  // The literal is split after \x95 because a, b and c are hex digits and would otherwise be read
  // as part of the escape.
  SetText({"It's \xABquoted\xBB, x ,y \x95" "abc"});
  // 0 It's, 5 «, 6 quoted, 12 », 13 ",", 17 ",", 20 bullet, 21 abc
  struct Case {
    std::int32_t Offset;
    const char* Expected;
  };
  const Case cases[] = {
      {0, "It's"}, {2, "It's"}, {4, "It's"},  // the end of a word belongs to it
      {5, "@5"},   {8, "quoted"}, {12, "quoted"},
      {17, "@17"},  // between a blank and a comma
      {20, "@20"},  // a leading character above 127 that is no letter is trimmed
      {22, "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(At(&TDoc::GetWordAt, c.Offset), c.Expected) << c.Offset;
}

TEST_F(RangeTextTest, WebAddresses) {
  SetText({"See www.example.com/path/x. and (http://a.org/b) or +www.x.com, hello"});
  // 4 www..., 32 (http, 52 +www, 64 hello
  EXPECT_EQ(At(&TDoc::FindUrlAt, 10), "www.example.com/path/x");
  // The address covers offsets 4 to 26. The full stop at 26 is trimmed from it, but the position
  // right at its end still counts as a hit.
  EXPECT_EQ(At(&TDoc::FindUrlAt, 26), "www.example.com/path/x");  // at its end
  EXPECT_EQ(At(&TDoc::FindUrlAt, 27), "@4");                      // outside: the trimmed start
  EXPECT_EQ(At(&TDoc::FindUrlAt, 40), "http://a.org/b");
  EXPECT_EQ(At(&TDoc::FindUrlAt, 55), "+www.x.com");
  // Unlike the misses at 27 and 63, where the empty span stays at the start of a nearby address,
  // this one stays where the search began.
  EXPECT_EQ(At(&TDoc::FindUrlAt, 66), "@66");  // no address: empty at the position
  EXPECT_EQ(At(&TDoc::FindUrlAt, 63), "@52");
  // Addresses are words while TreatURLsAsWords is on (the default), else their parts are.
  EXPECT_EQ(At(&TDoc::GetWordAt, 10), "www.example.com/path/x");
  Options()->Edit.TreatURLsAsWords = false;
  EXPECT_EQ(At(&TDoc::GetWordAt, 10), "example");
  // The link lookup finds the whole address even with the option off, and falls back to the plain
  // word when there is no link, as at 66.
  EXPECT_EQ(At(&TDoc::GetLinkOrWordAt, 10), "www.example.com/path/x");
  EXPECT_EQ(At(&TDoc::GetLinkOrWordAt, 66), "hello");
}

TEST_F(RangeTextTest, FileNames) {
  SetText({"Open C:\\dir\\report.txt now, notes.xyz and (list.TXT). a:"});
  // 5 C:, 12 report.txt, 28 notes.xyz, 43 (list.TXT)
  EXPECT_EQ(At(&TDoc::FindFilePathAt, 14), "report.txt");  // the last part only
  EXPECT_EQ(At(&TDoc::FindFilePathAt, 30), "@30");  // nothing: an empty span at the position
  // The brackets and the full stop are trimmed, and the extension matches in either case.
  EXPECT_EQ(At(&TDoc::FindFilePathAt, 46), "list.TXT");
  EXPECT_EQ(At(&TDoc::GetLinkAt, 14), "report.txt");
  EXPECT_EQ(At(&TDoc::FindFilePathAt, 1), "@1");
  // Word detection keeps its own separators afterwards.
  EXPECT_EQ(At(&TDoc::GetWordAt, 14), "report");

  const std::vector<AnsiString> exts = {"doc", "txt"};
  EXPECT_TRUE(LooksLikeFilePath("a.TXT", &exts));
  EXPECT_FALSE(LooksLikeFilePath("a.rtf", &exts));
  EXPECT_TRUE(LooksLikeFilePath("C:\\dir", &exts));
  // A drive letter with a colon is enough without any extension, while a relative path with a
  // backslash is not.
  EXPECT_TRUE(LooksLikeFilePath("C:", &exts));
  EXPECT_FALSE(LooksLikeFilePath("dir\\file", &exts));
  EXPECT_FALSE(LooksLikeFilePath("", &exts));
  EXPECT_TRUE(LooksLikeFilePath("x.pdf"));  // the default list
}

TEST_F(RangeTextTest, ListEnumerators) {
  SetPars({C(ContentBuilder().Text("1. First")), C(ContentBuilder().Text("x").Special(pcLineBreak).Text("a) item")),
           C(ContentBuilder().Text("in 3. the middle")), C(ContentBuilder().Text("IV. x")),
           C(ContentBuilder().Text("ab) x"))});
  EXPECT_TRUE(Doc.IsEnumeratorAt(Span(0, 0, 1), "1"));
  // The letter follows a line break, which counts as the start of a line just as the paragraph
  // start does; the 3 in mid-line below fails.
  EXPECT_TRUE(Doc.IsEnumeratorAt(Span(1, 2, 1), "a"));
  EXPECT_FALSE(Doc.IsEnumeratorAt(Span(2, 3, 1), "3"));
  EXPECT_TRUE(Doc.IsEnumeratorAt(Span(3, 0, 2), "IV"));
  // Two letters are accepted when they form a Roman numeral, as IV does, but not otherwise.
  EXPECT_FALSE(Doc.IsEnumeratorAt(Span(4, 0, 2), "ab"));
  EXPECT_FALSE(Doc.IsEnumeratorAt(Span(0, 2, 5), "First"));  // nothing follows but the mark
}

// Answers from the Words set alone and ignores the second argument, so a test decides exactly
// which words do not end a sentence.
struct Exceptions : ILanguageServices {
  std::set<AnsiString> Words;
  bool IsAutocorrectException(const AnsiString& word, std::int32_t) override { return Words.count(word) != 0; }
};

TEST_F(RangeTextTest, SentenceStartsAndSentences) {
  Exceptions exceptions;
  exceptions.Words = {"Mr."};
  platform::TScopedService<ILanguageServices> scope(LanguageServicesSlot, exceptions);
  SetText({"Hello world. Mr. Smith came. The U.S. army went! He said \"Stop!\" and left. She said \"Go.\" "
           "Then... she went. Wait . . . what? Ok.",
           "1. Step one. Step two.", "   ", "x", "(Why?) Because."});
  // The dots in "U.S.", the quoted "Stop!" and both kinds of ellipsis do not end a sentence here.
  EXPECT_EQ(Sentences(0), (std::vector<std::string>{"Hello world.", "Mr. Smith came.", "The U.S. army went!",
                                                    "He said \"Stop!\" and left.", "She said \"Go.\"",
                                                    "Then... she went.", "Wait . . . what?", "Ok."}));
  // The enumerator stays in the first sentence instead of forming one of its own.
  EXPECT_EQ(Sentences(1), (std::vector<std::string>{"1. Step one.", "Step two."}));
  EXPECT_EQ(Sentences(2), (std::vector<std::string>{}));
  EXPECT_EQ(Sentences(3), (std::vector<std::string>{"x"}));
  EXPECT_EQ(Sentences(4), (std::vector<std::string>{"(Why?) Because."}));
  EXPECT_TRUE(Doc.IsSentenceStart(TDocPosition{0, 0, 0, 0}));
  EXPECT_TRUE(Doc.IsSentenceStart(TDocPosition{0, 13, 0, 0}));   // Mr.
  EXPECT_FALSE(Doc.IsSentenceStart(TDocPosition{0, 17, 0, 0}));  // Smith, after an exception
  EXPECT_FALSE(Doc.IsSentenceStart(TDocPosition{0, 18, 0, 0}));  // inside a word
  EXPECT_FALSE(Doc.IsSentenceStart(TDocPosition{0, 119, 0, 0}));  // after a spaced ellipsis
  // A sentence from a position inside it.
  TDocRange r;
  // Offset 19 is inside "Smith". The search goes back past "Mr." to 13, and the end, 28, lies just
  // after the full stop, without the blank.
  Doc.GetSentenceAt(TDocPosition{0, 19, 0, 0}, r);
  EXPECT_EQ(r.Start.Offset, 13);
  EXPECT_EQ(r.End.Offset, 28);
}

TEST_F(RangeTextTest, SentenceStartsAfterEnumeratorsAndOrdinaryWords) {
  // Whether each text's last word starts a sentence, after the enumerator or word before it.
  const std::pair<const char*, bool> cases[] = {
      {"a) item", true},     {"iv) item", true},    {"2) item", true},         {"3. item", true},
      {"(b) item", false},   {"end. item", true},   {"end.\" item", true},     {"xyz) item", false},
      {"go on item", false}, {"go on  item", false}, {"end) item", false},     {"x-ray item", false},
      {"i.e. item", false},  {"1.5 item", false},   {"say \"so\" item", false},
  };
  for (const auto& [text, start] : cases) {
    const std::string t = text;
    SetText({t});
    // Finds the offset after the last blank: in "a) item" the blank is at 2, so the word starts at
    // 3.
    const auto at = static_cast<std::int32_t>(t.rfind(' ') + 1);
    EXPECT_EQ(Doc.IsSentenceStart(TDocPosition{0, at, 0, 0}), start) << text;
  }
}

TEST_F(RangeTextTest, SentencesAfterABullet) {
  SetPars({C(ContentBuilder().Text("*").Special(pcTab).Text("Item one")),
           C(ContentBuilder().Tag(tcWideChar, 0xF0B7).Text(" Item two"))});
  EXPECT_TRUE(Doc.IsSentenceStart(TDocPosition{0, 2, 0, 0}));
  // The wide character takes one position and the blank another, so "Item" starts at offset 2, as
  // it does after the asterisk and tab above.
  EXPECT_TRUE(Doc.IsSentenceStart(TDocPosition{1, 2, 0, 0}));
}

}  // namespace
