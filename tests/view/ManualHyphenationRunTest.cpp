// The manual hyphenation run over real line building: each word that a line could break is
// put to the question with the part of it that fits, and the answer becomes the word's only
// optional hyphen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/HyphenateRun.h"
#include "document/HyphenationServices.h"
#include "document/PostActions.h"
#include "foundation/Content.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/view/ViewTestSupport.h"

namespace {

using namespace viewtest;

class Hyphenator : public IHyphenationServices {
 public:
  bool HasHyphenationData(std::int32_t) override { return true; }
  void Hyphenate(std::int32_t, const AnsiString& word, std::vector<int>& out) override {
    out = word == "hyphenation" ? std::vector<int>{2, 6} : std::vector<int>{};
  }
};

// Lays a changed paragraph out at once at a fixed width.
class FixedWidthReformat : public IReformatServices {
 public:
  std::int32_t Width = 0;
  void ReformatParagraph(TDoc& doc, std::int32_t par, std::int32_t) override {
    if (TPar* p = doc.Par(par)) {
      p->NormalizeTags();
      p->FormatLines(0, Width);
    }
  }
};

class ManualHyphenationRunTest : public FakeLayoutTest {
 protected:
  Hyphenator hyphenator;
  platform::TScopedService<IHyphenationServices> hyph{HyphenationServicesSlot, hyphenator};
  FixedWidthReformat reformat;
  platform::TScopedService<IReformatServices> reformatScope{ReformatServicesSlot, reformat};
  TEditingBodiesScope bodies;
  testsupport::TRecordingPresenter presenter;
  platform::TScopedService<platform::IMessageDialogPresenter> messages{platform::MessageDialogPresenterSlot, presenter};
  std::vector<THyphenationQuestion> asked;

  TPar& Paragraph(Content& content, const TParFormat* format = nullptr) {
    reformat.Width = 9 * CharWidth();
    TPar& par = Lay(content, reformat.Width, format);
    // The whole paragraph selected; a caret alone would stand for the whole story.
    doc.SetSelection(par.Index(), 0, par.Index(), par.CharCount() - 1, 2);
    return par;
  }
  // Answers every question with answer; with cancelAt, the question of that number (from 1)
  // cancels the run.
  THyphenationRunResult Run(std::int32_t answer, bool ok = true, std::size_t cancelAt = 0) {
    THyphenationOptionsParams options;
    options.AutoHyphenate = 0;
    options.HyphenateCaps = 1;
    options.HyphenationZone = 0;
    return HyphenateSelection(doc, options, [&](const THyphenationQuestion& q, std::int32_t& position) {
      asked.push_back(q);
      position = answer;
      return ok && asked.size() != cancelAt;
    });
  }
  void ExpectOneUndoStep(std::size_t cancelAt, std::ptrdiff_t hyphens);
  static std::string Plain(const TPar& par) { return std::string(par.PlainText.Data(), par.PlainText.Data() + par.PlainText.Size()); }
};

TEST_F(ManualHyphenationRunTest, TheChosenBreakBecomesTheWordsOnlyOptionalHyphen) {
  struct Case {
    const char* name;
    std::string before;  // the word's text; "|" stands for an optional hyphen already there
    std::int32_t answer;
    std::string after;
  };
  for (const Case& c : {Case{"new break", "hyphenation", 2, "hy|phenation"},
                        Case{"moved break", "hyphen|ation", 4, "hyph|enation"},
                        Case{"declined", "hyphen|ation", -1, "hyphenation"}}) {
    SCOPED_TRACE(c.name);
    asked.clear();
    presenter.Texts.clear();
    Content content;
    content.Text("aaa ");
    for (char ch : c.before) {
      if (ch == '|')
        content.Special(pcOptionalHyphen);
      else
        content.Text(std::string(1, ch));
    }
    content.Text(" bbb").ParEnd();
    TPar& par = Paragraph(content);
    const THyphenationRunResult result = Run(c.answer);
    EXPECT_FALSE(result.Cancelled);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Word, "hyphenation");
    // "aaa hyph" and a hyphen fill the line: breaks after 2 to 4 characters.
    EXPECT_EQ(asked[0].LeadCount, 1);
    EXPECT_EQ(asked[0].TailCount, 7);
    std::string expected = "aaa " + c.after + " bbb\x02";
    for (char& ch : expected)
      if (ch == '|') ch = static_cast<char>(pcOptionalHyphen);
    EXPECT_EQ(Plain(par), expected);
    ASSERT_EQ(presenter.Texts.size(), 1u);
    EXPECT_EQ(presenter.Texts[0], "Hyphenation is complete.");
  }
}

TEST_F(ManualHyphenationRunTest, CancelEndsTheRunWithoutTheMessage) {
  Content content;
  content.Text("aaa hyphenation bbb").ParEnd();
  TPar& par = Paragraph(content);
  const std::string before = Plain(par);
  const THyphenationRunResult result = Run(2, false);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(Plain(par), before);
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(ManualHyphenationRunTest, ParagraphsMarkedDoNotHyphenateAreSkippedAndCounted) {
  TParFormat format = DefaultParFormat;
  format.NoHyphenate = 1;
  Content content;
  content.Text("aaa hyphenation bbb").ParEnd();
  Paragraph(content, &format);
  const THyphenationRunResult result = Run(2);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(result.Skipped, 1);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("skipped over 1 paragraph(s)"), AnsiString::npos);
}

// Runs over three words a line cannot hold, each one reported at the end of a line in turn,
// with the run cancelled at question cancelAt (0: never); the run inserts hyphens hyphens. One
// Undo then takes back every change and the options, one Redo brings them all back.
void ManualHyphenationRunTest::ExpectOneUndoStep(std::size_t cancelAt, std::ptrdiff_t hyphens) {
  // A document that keeps its history, as one in a window does.
  doc.SetFlag(dsHidden, false);
  const auto countHyphens = [](const TPar& par) {
    return std::count(par.PlainText.Data(), par.PlainText.Data() + par.PlainText.Size(),
                      static_cast<char>(pcOptionalHyphen));
  };
  Content content;
  content.Text("aaa hyphenation bbb hyphenation ccc hyphenation ddd").ParEnd();
  const std::int32_t index = Paragraph(content).Index();
  const std::string before = Plain(*doc.Par(index));
  doc.HyphenateCaps = 0;
  const THyphenationRunResult result = Run(2, true, cancelAt);
  EXPECT_EQ(result.Cancelled, cancelAt != 0);
  EXPECT_EQ(asked.size(), cancelAt != 0 ? cancelAt : 3u);
  ASSERT_EQ(countHyphens(*doc.Par(index)), hyphens);
  const std::string hyphenated = Plain(*doc.Par(index));
  EXPECT_EQ(doc.HyphenateCaps, 1);

  ASSERT_TRUE(doc.CanUndo());
  doc.Undo(true);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(Plain(*doc.Par(index)), before);
  EXPECT_EQ(doc.HyphenateCaps, 0);
  ASSERT_TRUE(doc.CanRedo());
  doc.Redo();
  EXPECT_FALSE(doc.CanRedo());
  EXPECT_EQ(Plain(*doc.Par(index)), hyphenated);
  EXPECT_EQ(doc.HyphenateCaps, 1);
}

TEST_F(ManualHyphenationRunTest, TheRunIsOneUndoStep) { ExpectOneUndoStep(0, 3); }

TEST_F(ManualHyphenationRunTest, ACancelledRunKeepsWhatWasDoneAsOneUndoStep) { ExpectOneUndoStep(3, 2); }

}  // namespace
