// Pagination of documents built in code: pages, columns, keep rules, widows, breaks of every
// kind and the blank pages before even- and odd-page sections.
#include "tests/view/PaginationTestSupport.h"

namespace {

using namespace viewtest;

class PaginationTest : public PaginationFixture {};

TEST_F(PaginationTest, FillsPagesAndPlacesEveryLineOnce) {
  for (int i = 0; i < 30; ++i) Par("line " + std::to_string(i));
  const std::int32_t h = LineHeight();
  SmallPages(doc.ScreenPixelsToTwips(h * 10));
  Paginate();
  EXPECT_EQ(view::PageCount(doc), 3) << Dump();
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
  for (std::int32_t p = 0; p < 30; ++p) {
    const auto* line = view::LayoutLine(doc.Par(p)->Line(0));
    ASSERT_NE(line->Page, nullptr);
    EXPECT_EQ(line->Page->Index, p / 10);
    EXPECT_TRUE(doc.Par(p)->IsLaidOutOnPages());
  }
}

}  // namespace
