// Line building with the shipped hyphenation data: a justified paragraph at a narrow measure
// breaks words at the engine's points and so takes fewer lines than without hyphenation.
#include <gtest/gtest.h>

#include <cctype>

#include "document/HyphenationServices.h"
#include "language/Hyphenation.h"
#include "tests/view/ViewTestSupport.h"

#ifdef QV_HYPHENATION_DAT
namespace {

using namespace viewtest;

// Drops hyphens and punctuation so that the two halves of a broken word can be joined and looked
// up. The cast is needed because isalpha is undefined for negative char values.
std::string Letters(const std::string& s) {
  std::string out;
  for (char c : s)
    if (std::isalpha(static_cast<unsigned char>(c))) out += c;
  return out;
}

class HyphenatedLayoutTest : public FakeLayoutTest {
 protected:
  THyphManager manager{QV_HYPHENATION_DAT, true, false};
  // Declared after manager, so it is destroyed first and the slot never outlives the object it
  // points to.
  platform::TScopedService<IHyphenationServices> scoped{HyphenationServicesSlot, manager};
  void SetUp() override {
    // A fatal failure here keeps the test body from running without data.
    ASSERT_TRUE(manager.Valid());
    doc.HyphenationZone = 0;
    doc.HyphenationLimit = 0;
  }
};

TEST_F(HyphenatedLayoutTest, JustifiedLinesBreakAtValidPoints) {
  const char* text =
      "Automatic hyphenation distributes characters more evenly across justified columns, because "
      "otherwise considerable gaps appear between individual words whenever particularly long "
      "expressions like international organisations, characterisation or communication cannot "
      "be divided sensibly at the boundaries of their syllables.";
  TParFormat format;
  format.Alignment = 3;
  const std::int32_t width = 22 * CharWidth();
  // Lays the same text at the same width, so hyphenation is the only difference between the two
  // results.
  auto lay = [&](int hyphenate) {
    doc.AutoHyphenate = static_cast<std::uint8_t>(hyphenate);
    Content content;
    content.Text(text).ParEnd();
    return &Lay(content, width, &format);
  };
  TPar& plain = *lay(0);
  TPar& hyphenated = *lay(1);
  ExpectInvariants(hyphenated);
  const Strings lines = LineTexts(hyphenated);
  int breaks = 0;
  // The last line is left out, having no next line to hold the rest of a word.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!LineOf(hyphenated, static_cast<std::int32_t>(i)).Hyphenated) continue;
    ++breaks;
    const std::string& line = lines[i];
    // The head is what follows the line's last space, or the whole line if it has none.
    const std::string head = Letters(line.substr(line.find_last_of(' ') == std::string::npos ? 0 : line.find_last_of(' ') + 1));
    const std::string& next = lines[i + 1];
    const std::string tail = Letters(next.substr(0, next.find(' ')));
    std::vector<int> points;
    manager.GetLangData(9).Hyphenate(head + tail, points);
    // A point is the count of letters before the break. For a word cut as "wa-" and "ter", the
    // engine must list 2 for "water".
    EXPECT_NE(std::find(points.begin(), points.end(), static_cast<int>(head.size())), points.end())
        << head << "-" << tail;
  }
  // Without this the loop could pass by finding no hyphenated line at all.
  EXPECT_GE(breaks, 2);
  EXPECT_LT(hyphenated.LineCount(), plain.LineCount());
}

}  // namespace
#endif
