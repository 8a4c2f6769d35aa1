// Automatic hyphenation in line building, with a table-driven hyphenator: each word it knows
// has its points, every language has data.
#include <gtest/gtest.h>

#include <map>

#include "document/FormatPool.h"
#include "document/HyphenationServices.h"
#include "foundation/Content.h"
#include "tests/view/ViewTestSupport.h"

namespace {

using namespace viewtest;

// Stands in for the hyphenation service and records each word it is asked for, in order. A word
// missing from the table is recorded too and gets no points, so the tests can tell "not asked"
// from "asked without result".
class TableHyphenator : public IHyphenationServices {
 public:
  // A point is the number of characters before the hyphen: 2 gives "hy-phenation" and 6 gives
  // "hyphen-ation". The lookup depends on case, so the capitals need their own entry.
  std::map<AnsiString, std::vector<int>> points{
      {"hyphenation", {2, 6}}, {"HYPHENATION", {2, 6}}, {"abcdefgh", {2, 4, 6}}};
  std::vector<AnsiString> asked;
  bool HasHyphenationData(std::int32_t) override { return true; }
  void Hyphenate(std::int32_t, const AnsiString& word, std::vector<int>& out) override {
    asked.push_back(word);
    auto it = points.find(word);
    out = it == points.end() ? std::vector<int>{} : it->second;
  }
};

class HyphenationTest : public viewtest::FakeLayoutTest {
 protected:
  TableHyphenator hyphenator;
  // Declared after the hyphenator because it refers to it: members are destroyed in reverse order,
  // so the registration ends while the hyphenator still exists.
  platform::TScopedService<IHyphenationServices> scoped{HyphenationServicesSlot, hyphenator};
  void SetUp() override {
    doc.AutoHyphenate = 1;
    doc.HyphenationZone = 0;
    doc.HyphenationLimit = 0;
  }
};

TEST_F(HyphenationTest, OverflowingWords) {
  const std::int32_t w = CharWidth();
  const std::string longWord(50, 'x');
  struct Case {
    const char* name;
    std::string content;
    std::int32_t chars;
    Strings lines;  // first lines expected
    bool hyphenated;
    std::vector<AnsiString> asked;
    std::uint8_t caps = 0;
    std::int32_t zone = 0;
  };
  std::vector<Case> cases;
  // Nine characters less "aaa " leave five. "hy-" takes three and fits, "hyphen-" takes seven and
  // does not, so point 2 is used.
  cases.push_back({"points", testsupport::Bytes(Content().Text("aaa hyphenation").bytes), 9, {"aaa hy", "phenation\x02"}, true, {"hyphenation"}});
  // The word is asked for without its "'s". The rest, "phenation's", is too long for the second
  // line and splits at point 6, which leaves "phen".
  cases.push_back({"possessive", testsupport::Bytes(Content().Text("aaa hyphenation's").bytes), 9, {"aaa hy", "phen"}, true,
                   {"hyphenation"}});
  cases.push_back({"author's hyphen first", testsupport::Bytes(Content().Text("aaa hy").Special(pcOptionalHyphen).Text("phenation").bytes), 9,
                   {"aaa hy\x10", "phenation\x02"}, false, {}});
  cases.push_back({"longer than 48", testsupport::Bytes(Content().Text("a " + longWord).bytes), 20, {"a ", longWord.substr(0, 20)}, false, {}});
  // The word is asked for even though capitals may not be hyphenated; its points are then not used
  // and the word is cut where the width ends.
  cases.push_back({"capitals", testsupport::Bytes(Content().Text("aaa HYPHENATION").bytes), 9, {"aaa ", "HYPHENATI"}, false, {"HYPHENATION"}});
  cases.push_back({"capitals allowed", testsupport::Bytes(Content().Text("aaa HYPHENATION").bytes), 9, {"aaa HY", "PHENATION\x02"}, true,
                   {"HYPHENATION"}, 1});
  cases.push_back({"no proofing", testsupport::Bytes(Content().Text("aaa ").Tag(22, 1024).Text("hyphenation").bytes), 9,
                   {"aaa ", "hyphenati"}, false, {}});
  // With the zone set, the word moves whole to the second line and is split only there, at point
  // 6.
  cases.push_back({"zone", testsupport::Bytes(Content().Text("aaa hyphenation").bytes), 9, {"aaa ", "hyphen"}, false, {"hyphenation"}, 0, 720});
  for (auto& c : cases) {
    hyphenator.asked.clear();
    // Both settings are assigned for every case, so one case cannot affect the next.
    doc.HyphenateCaps = c.caps;
    doc.HyphenationZone = c.zone;
    Content content;
    content.bytes.AppendBlock(c.content.data(), static_cast<std::int32_t>(c.content.size()));
    content.ParEnd();
    TPar& par = Lay(content, c.chars * w);
    ExpectInvariants(par, c.name);
    const Strings lines = LineTexts(par);
    ASSERT_GE(lines.size(), c.lines.size()) << c.name;
    EXPECT_EQ(Strings(lines.begin(), lines.begin() + static_cast<long>(c.lines.size())), c.lines) << c.name;
    EXPECT_EQ(LineOf(par, 0).Hyphenated, c.hyphenated) << c.name;
    // The first line asks for the word once (later lines may ask again for the rest).
    const std::vector<AnsiString> first(hyphenator.asked.begin(),
                                        hyphenator.asked.begin() + std::min(hyphenator.asked.size(), c.asked.size()));
    EXPECT_EQ(first, c.asked) << c.name;
    if (c.asked.empty()) {
      EXPECT_TRUE(hyphenator.asked.empty()) << c.name;
    }
    if (c.hyphenated) {  // the hyphen shows at the end
      const view::TLine& line = LineOf(par, 0);
      // The hyphen is no character of the line; its width is added to the last character, which
      // therefore measures two widths.
      EXPECT_EQ(line.XPositions().back() - line.XPositions()[static_cast<std::size_t>(line.CharCount) - 1], 2 * w)
          << c.name;
    }
  }
}

TEST_F(HyphenationTest, ConsecutiveHyphenatedLinesAreLimited) {
  const std::int32_t w = CharWidth();
  auto longestRun = [&](TPar& par) {
    int run = 0, best = 0;
    for (std::int32_t i = 0; i < par.LineCount(); ++i) {
      run = LineOf(par, i).Hyphenated ? run + 1 : 0;
      best = std::max(best, run);
    }
    return best;
  };
  for (std::int32_t limit : {0, 2}) {
    doc.HyphenationLimit = limit;
    Content content;
    // At 12 characters the lines are "abcdefgh ab", "cdefgh abcd", "efgh abcdef" and "gh abcdefgh
    // ". The first three end in a hyphen and the fourth needs none, so without a limit the longest
    // run is three.
    for (int i = 0; i < 12; ++i) content.Text("abcdefgh ");
    content.ParEnd();
    TPar& par = Lay(content, 12 * w);
    ExpectInvariants(par);
    if (limit == 0)
      EXPECT_GE(longestRun(par), 3);
    else
      EXPECT_EQ(longestRun(par), 2);
  }
}

TEST_F(HyphenationTest, InquiryReportsTheWordAndWhereItWouldSplit) {
  const std::int32_t w = CharWidth();
  doc.AutoHyphenate = 0;
  IHyphenationServices plain;
  // The plain service replaces the table, and automatic hyphenation is off, so the answer below
  // comes from the inquiry alone.
  platform::TScopedService<IHyphenationServices> none{HyphenationServicesSlot, plain};
  Content content;
  content.Text("aaa hyphenation").ParEnd();
  TPar* par = doc.AppendNewPar(stMain);
  par->SetContent(content.bytes);
  doc.HyphenationInquiry.Par = par->Index();
  doc.HyphenationInquiry.Line = 0;
  // Paragraph, line and flag must be set before FormatLines, because the inquiry is answered while
  // that line is being built.
  doc.StateFlags[dsHyphenationInquiry] = 1;
  par->FormatLines(0, 9 * w);
  ExpectInvariants(*par);
  EXPECT_EQ(doc.HyphenationInquiry.Text, "hyphenation");
  EXPECT_EQ(doc.HyphenationInquiry.Word.Start.Offset, 4);
  EXPECT_EQ(doc.StateFlags[dsHyphenationAnswer], 1);
  // "aaa hyph" and a hyphen fill the nine characters.
  EXPECT_EQ(doc.HyphenationInquiry.SplitPosition, 4);
}

}  // namespace
