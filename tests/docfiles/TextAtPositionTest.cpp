// Words and sentences of a document written by another program, loaded as docconv loads it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/WordLists.h"
#include "foundation/CharClasses.h"
#include "foundation/Unicode.h"
#include "platform/Locale.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class TextAtPositionTest : public testing::Test {
 protected:
  void SetUp() override {
    TDocOpeningOptions open;
    open.Source = dsFile;
    open.FileName = testsupport::PrivateCopy(QV_TEST_DATA_DIR "/rtf/lo-formatting.rtf");
    open.Format = dfDetect;
    open.WholeDocument = true;
    open.NoCopyQuestion = true;
    // A fatal failure in SetUp keeps the test body from running, so the tests never work on a
    // document that failed to load.
    ASSERT_TRUE(Load(Doc, open));
  }

  // Words as an independent split sees them: runs of letters, digits and apostrophes.
  struct TToken {
    std::int32_t Start;
    std::int32_t End;
  };
  static bool IsApostrophe(char16_t c) { return c == u'\'' || c == u'`' || c == 0x2018 || c == 0x2019; }
  // Splits a paragraph without using the document's own word functions, so the two can be checked
  // against each other. Start is inclusive and End exclusive. The plain bytes and the wide text
  // are read with the same index, and control bytes below 32 end a word whatever their wide
  // character is.
  std::vector<TToken> Tokens(std::int32_t p) {
    const WideString& wide = Doc.Par(p)->WideText();
    const std::uint8_t* plain = Doc.Par(p)->PlainText.Data();
    std::vector<TToken> tokens;
    std::int32_t start = -1;
    const auto n = static_cast<std::int32_t>(wide.size());
    // The loop goes one step past the text, where wordChar is false, so a word that reaches the
    // end is closed too.
    for (std::int32_t i = 0; i <= n; ++i) {
      const bool wordChar = i < n && plain[i] >= 32 && (platform::IsAlphaNumericWide(wide[static_cast<std::size_t>(i)]) ||
                                                        IsApostrophe(wide[static_cast<std::size_t>(i)]));
      if (wordChar && start < 0) start = i;
      if (!wordChar && start >= 0) {
        tokens.push_back({start, i});
        start = -1;
      }
    }
    return tokens;
  }

  TDoc Doc{true};
};

// Walks each paragraph by asking for the sentence at a position and continuing after its end.
// Sentences may neither overlap nor leave out text: whatever lies between them must be blank.
TEST_F(TextAtPositionTest, SentencesCoverEachParagraphOnceInOrder) {
  std::ifstream file(QV_TEST_DATA_DIR "/sources/formatting-sentences.txt");
  std::vector<std::string> expected;
  for (std::string line; std::getline(file, line);) expected.push_back(line);
  ASSERT_EQ(expected.size(), 8u);

  std::vector<std::string> found;
  for (std::int32_t p = 0; p < Doc.ParCount(); ++p) {
    TPar& par = *Doc.Par(p);
    // The last character is the paragraph's end mark, which belongs to no sentence and is left out
    // of the walk.
    const std::int32_t mark = par.CharCount() - 1;
    std::int32_t covered = 0;
    for (std::int32_t o = 0; o < mark;) {
      TDocRange r;
      Doc.GetSentenceAt(TDocPosition{p, o, 0, 0}, r);
      ASSERT_EQ(r.Start.Par, p);
      ASSERT_EQ(r.End.Par, p);
      ASSERT_GE(r.Start.Offset, covered) << "sentences overlap in paragraph " << p;
      ASSERT_GT(r.End.Offset, r.Start.Offset);
      for (std::int32_t gap = covered; gap < r.Start.Offset; ++gap)
        EXPECT_TRUE(IsBlankChar(par.PlainText.Data()[gap])) << "text outside sentences at " << gap;
      TDocSpan span;
      span.Start = r.Start;
      span.Length = r.End.Offset - r.Start.Offset;
      WideString text;
      Doc.GetSpanWideText(span, false, text);
      found.push_back(WideToUtf8(text));
      covered = r.End.Offset;
      // Moves past the blanks so that the next query starts on text. Because each sentence must
      // end after it starts, the position grows every time and the loop ends.
      o = covered;
      while (o < mark && IsBlankChar(par.PlainText.Data()[o])) ++o;
    }
    for (std::int32_t gap = covered; gap < mark; ++gap) EXPECT_TRUE(IsBlankChar(par.PlainText.Data()[gap]));
  }
  EXPECT_EQ(found, expected);
}

TEST_F(TextAtPositionTest, WordsAtEveryPositionAndWordListsAgreeWithASplit) {
  for (std::int32_t p = 0; p < Doc.ParCount(); ++p) {
    SCOPED_TRACE(p);
    TPar& par = *Doc.Par(p);
    const std::vector<TToken> tokens = Tokens(p);
    const WideString wide = par.WideText();
    // Tries each offset, including the one after the last character. Where no word is found, the
    // expected result is an empty span at the offset itself.
    for (std::int32_t o = 0; o <= par.CharCount(); ++o) {
      std::int32_t start = o;
      std::int32_t length = 0;
      for (const TToken& t : tokens) {
        // A position right after a word still belongs to it: for a word from 0 to 5, offset 5
        // gives that word. Two tokens have at least one other character between them, so no offset
        // matches both.
        if (o < t.Start || o > t.End) continue;
        std::int32_t s = t.Start;  // leading apostrophes above ASCII are no part of a word
        while (s < t.End && wide[static_cast<std::size_t>(s)] > 127 && IsApostrophe(wide[static_cast<std::size_t>(s)]))
          ++s;
        // An offset within the skipped apostrophes lies before the word, so it keeps the empty
        // result.
        if (s <= o) {
          start = s;
          length = t.End - s;
        }
      }
      TDocSpan word;
      Doc.GetWordAt(TDocPosition{p, o, 0, 0}, word);
      EXPECT_EQ(word.Start.Offset, start) << "at " << o;
      EXPECT_EQ(word.Length, length) << "at " << o;
    }

    // The word list: the same words (without a trailing apostrophe) with the word as key.
    const TParWordList& list = BuildWordList(par, p);
    std::vector<TToken> words;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      const TWordEntry& r = list.Record(i);
      // Phrases are stored in the same list but have no counterpart among the tokens, so counting
      // them would upset the comparison by index below.
      if (r.IsPhrase != 0) continue;
      words.push_back({r.Start, r.End});
      TDocSpan span;
      span.Start = TDocPosition{p, r.Start, 0, 0};
      span.Length = r.End - r.Start;
      AnsiString text;
      Doc.GetSpanText(span, text);
      // The keys use the plain apostrophe, so the backquote and the Windows-1252 quotes 0x91 and
      // 0x92 are changed to it before comparing.
      for (char& c : text)
        if (c == '`' || c == '\x91' || c == '\x92') c = '\'';
      EXPECT_EQ(std::string(list.Key(i)), text);
      EXPECT_EQ(r.Par, p);
    }
    ASSERT_EQ(words.size(), tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      TToken t = tokens[i];
      // The list leaves out a closing apostrophe, so a token "dogs'" from 0 to 5 is expected as 0
      // to 4. The start is compared as it is, without the skipping used for GetWordAt.
      if (IsApostrophe(wide[static_cast<std::size_t>(t.End - 1)])) --t.End;
      EXPECT_EQ(words[i].Start, t.Start);
      EXPECT_EQ(words[i].End, t.End);
    }
  }
}

}  // namespace
