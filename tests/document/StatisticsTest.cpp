/*
 * Checks the time spent editing, the counts of a document or selection, the statistics box, the
 * choice of the main language and the word frequencies. Most tests fill the fixture's document
 * with paragraphs built from text and tags, then call the function under test and compare exact
 * numbers. What is counted depends on the state of that document, so the selection and flags must
 * be set before the count. The box is checked through a presenter that records its text. Some
 * tests also read or write the shared options holder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Document.h"
#include "document/Statistics.h"
#include "foundation/OptionsHolder.h"
#include "platform/ServiceSlot.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using testsupport::ContentBuilder;

class StatisticsTest : public testing::Test {
 protected:
  // Paragraphs of the main story, each given as its content without the mark.
  void SetPars(const std::vector<std::string>& pars) { testsupport::SetMainParagraphs(Doc, pars); }
  // The counts cover the selected ranges if there are any and the whole text otherwise, and the
  // quick flag shortens them; both are read from Doc at the time of the call.
  TDocStatistics Count() {
    TDocStatistics s;
    ComputeStatistics(Doc, s);
    return s;
  }

  TDoc Doc{true};
};

// Turns the builder's bytes into the string that SetPars takes. The content must come without a
// paragraph mark.
std::string C(const ContentBuilder& b) { return testsupport::Bytes(b.bytes); }

}  // namespace

TEST(EditingTimeTest, ShortGapsCountAndLongPausesCountOneSecond) {
  const struct {
    std::uint32_t last;
    std::uint32_t now;
    std::int64_t added;
  } cases[] = {
      {0, 5000, 1000},                     // the first command
      {1000, 41000, 1000},                 // 40 s apart: a pause
      {1000, 11000, 10000},                // 10 s apart
      {1000, 31000, 30000},                // exactly 30 s still counts
      {0xFFFFF000u, 0x00000800u, 0x1800},  // the tick counter wrapped
      {50000, 40000, 1000},                // a tick from before: a pause, never a loss
  };
  for (const auto& c : cases) {
    // A new document for each row, so that EditingTime holds just what this one call added.
    TDoc doc(true);
    doc.LastEditTick = c.last;
    // Times are in milliseconds. The gap is an unsigned difference: 0x800 - 0xFFFFF000 wraps to
    // 0x1800, or 6144, and counts in full, while 40000 - 50000 wraps to a huge value and counts as
    // a pause.
    AddEditingTime(doc, c.now);
    EXPECT_EQ(doc.EditingTime, c.added) << c.last << " -> " << c.now;
    // The tick moves on after a pause too, so the next gap is measured from this command.
    EXPECT_EQ(doc.LastEditTick, c.now);
  }
}

TEST_F(StatisticsTest, CountsWordsSentencesCharactersAndParagraphs) {
  SetPars({C(ContentBuilder().Text("One two. Three").Special(pcTab).Text("four!")),
           C(ContentBuilder().Text("a").Special(pcNoBreakSpace).Text("b").Special(pcPicture).Special(pcObject))});
  const TDocStatistics s = Count();
  // The tab and the no-break space both part words: four in the first paragraph, two in the
  // second.
  EXPECT_EQ(s.Words, 6);
  // "One two.", "Three four!" and the second paragraph, which counts as a sentence without an end
  // mark.
  EXPECT_EQ(s.Sentences, 3);
  EXPECT_EQ(s.Paragraphs, 2);
  EXPECT_EQ(s.Lines, 2);
  // Tabs, paragraph marks and objects are not characters; a no-break space counts only with
  // spaces; a picture counts as a picture.
  EXPECT_EQ(s.CharsWithSpaces, 19 + 3);
  // The first paragraph has 14 + 5 characters, two of them spaces; the second has "a", the
  // no-break space and "b".
  EXPECT_EQ(s.CharsWithoutSpaces, 17 + 2);
  EXPECT_EQ(s.Pictures, 1);

  // The quick count leaves sentences, paragraphs and lines out.
  Doc.SetFlag(dsStatisticsQuick, true);
  const TDocStatistics quick = Count();
  EXPECT_EQ(quick.Words, 6);
  EXPECT_EQ(quick.Sentences, 0);
  EXPECT_EQ(quick.Paragraphs, 0);
  EXPECT_EQ(quick.CharsWithSpaces, s.CharsWithSpaces);
}

TEST_F(StatisticsTest, ASelectionCountsWordsReachingIntoItAndItsParagraphOnce) {
  SetPars({"hello world again"});
  // The count is set first so that both ranges exist when GetRange asks for them.
  Doc.Selection.SetCount(2);
  MakeRange(0, 3, 0, 8, *Doc.Selection.GetRange(0));    // "lo wo"
  MakeRange(0, 12, 0, 17, *Doc.Selection.GetRange(1));  // "again"
  const TDocStatistics s = Count();
  // "lo wo" touches "hello" and "world", and "again" is the third word. Only the five selected
  // characters of each range count as characters.
  EXPECT_EQ(s.Words, 3);
  EXPECT_EQ(s.Paragraphs, 1);
  EXPECT_EQ(s.CharsWithSpaces, 5 + 5);
  const AnsiString text = StatisticsText(Doc, s);
  // With position 0, rfind can match only at the start, so this tests for a prefix.
  EXPECT_EQ(text.rfind("Selected fragments: 2\rPages: ", 0), 0u) << text;
  EXPECT_EQ(StatisticsTitle(Doc), "Selection Statistics");
}

TEST_F(StatisticsTest, TheBoxShowsTheCountsOfTheDocument) {
  SetPars({"Twelve thousand words."});
  Doc.Props.Author = u"Ann";
  testsupport::TRecordingPresenter presenter;
  // The presenter takes the place of the message box for this scope, so ShowStatistics hands its
  // text over and the test can read it.
  platform::TScopedService scoped(platform::MessageDialogPresenterSlot, presenter);
  ShowStatistics(Doc);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  // "Twelve thousand words." has 22 characters, two of them spaces. The test sets no file name,
  // which gives the line on the unsaved document, and the author set above appears as the last to
  // save.
  EXPECT_EQ(presenter.Texts[0],
            "Pages: 0\rWords: 3\rSentences: 1\rChar. (without spaces): 20\rChar. (with spaces): 22\rParagraphs: 1\r"
            "Lines: 1\rFootnotes: 0\rEndnotes: 0\rPictures: 0\r\r           Global Statistics:\r\r"
            "File size: (unsaved document)\rFormat: Rich Text Format\r\rLast saved by: Ann");
}

TEST_F(StatisticsTest, TheMostCommonLanguageWinsAndATieGoesToTheOneMetLater) {
  auto inLanguage = [](std::int32_t lang, const char* text) {
    return C(ContentBuilder().Tag(cfLanguage, lang).Text(text));
  };
  SetPars({inLanguage(1033, "one"), inLanguage(1033, "two"), inLanguage(1031, "drei"), inLanguage(1031, "vier")});
  // Two paragraphs of each language make a tie; the answer is 1033, whose paragraphs stand first
  // in the text.
  EXPECT_EQ(GetMostCommonLanguage(Doc), 1033);
  // SetContent needs the paragraph mark, unlike SetPars, hence ParEnd. The change makes it three
  // paragraphs to one for 1031.
  Doc.Par(0)->SetContent(ContentBuilder().Tag(cfLanguage, 1031).Text("eins").ParEnd().bytes);
  EXPECT_EQ(GetMostCommonLanguage(Doc), 1031);
}

TEST_F(StatisticsTest, EditingTimeIsStoredUnderTheFileName) {
  Doc.FileName = "/docs/a.rtf";
  Doc.EditingTime = 61499;
  Doc.TypingCount = 42;
  StoreEditingTime(Doc);
  // The file name is the key of the record, so it has to be set before the time is stored. The
  // 61,499 milliseconds come out as 61 seconds.
  const TEditingTimeRecord* record = OptionsHolder().WritingData.Find("/docs/a.rtf");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->EditingSeconds, 61);
  EXPECT_EQ(record->TypingCount, 42);
  EXPECT_EQ(record->DayStamp, TodayDateSortKey());
}

TEST_F(StatisticsTest, WordFrequenciesGroupRepeatsDropWeakPhrasesAndAreReusedUntilAnEdit) {
  auto english = [](const char* text) { return C(ContentBuilder().Tag(cfLanguage, 1033).Text(text)); };
  SetPars({english("The black cat sat. The black cat ran."), english("A dog barked once.")});
  // The list is kept by primary language: 9 is the low ten bits of 1033 (0x409). It must be filled
  // before the computation, which marks the words found in it.
  OptionsHolder().GetOverusedWordsData(9).UnwantedWords = {"once"};
  ASSERT_TRUE(ComputeWordFrequencies(Doc));
  const auto result = Doc.WordFrequencyResult;
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Language, 1033);
  // Phrases gives for each phrase the index of its first record, and the other records of the
  // group follow it. The pointer leads into result, which must stay alive while it is used.
  auto find = [&](const char* phrase) -> const TWordOccurrence* {
    for (const auto& [key, first] : result->Phrases)
      if (key == phrase) return &result->Records[static_cast<std::size_t>(first)];
    return nullptr;
  };
  ASSERT_NE(find("cat"), nullptr);
  EXPECT_EQ(find("cat")->Count, 2);
  EXPECT_EQ(find("The")->Count, 2);  // letter case folded, the first spelling kept
  ASSERT_NE(find("black cat"), nullptr);
  EXPECT_EQ(find("black cat")->Count, 2);
  EXPECT_EQ(find("The black"), nullptr);  // starts with "the"
  EXPECT_EQ(find("cat sat"), nullptr);    // occurs once
  // "once" occurs a single time but stays in the result, since it is on the unwanted list.
  ASSERT_NE(find("once"), nullptr);
  EXPECT_EQ(find("once")->Entry.Unwanted, 1);
  // The occurrences of a group are in document order.
  const TWordOccurrence* cat = find("cat");
  EXPECT_LT(cat[0].Entry.Start, cat[1].Entry.Start);

  ASSERT_TRUE(ComputeWordFrequencies(Doc));
  EXPECT_EQ(Doc.WordFrequencyResult, result);  // nothing was edited: the same result

  // A cancel ends the computation without a result.
  Doc.WordFrequencyResult.reset();
  // The stored result is cleared first, since an unedited document would otherwise get it back.
  EXPECT_FALSE(ComputeWordFrequencies(Doc, [] { return true; }));
  EXPECT_EQ(Doc.WordFrequencyResult, nullptr);
}
