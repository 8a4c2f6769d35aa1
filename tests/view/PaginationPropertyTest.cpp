// Random documents paginated completely, first up to a random page and then completely, and
// one page a run: every run ends, every main-story line is on exactly one page, tops rise
// within a column, every note line is placed once on or after its reference's page, and all
// ways give the same pages.
#include <random>

#include "tests/view/PaginationTestSupport.h"
#include "view/PaginationCheck.h"

namespace {

using namespace viewtest;

class PaginationPropertyTest : public PaginationFixture {
 public:
  std::mt19937 rng;
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  std::string Text(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += std::string(static_cast<std::size_t>(Pick(60, 70)), 'a') + " " + std::to_string(i) + "        ";
    return s.empty() ? "x" : s;
  }

  // Every other document is dense: more keep rules, longer notes that continue over pages,
  // notes inside paragraphs, and more columns, so that keep chains meet column rebuilds.
  void Build() {
    ClearDocument();
    const bool dense = Pick(0, 1) == 1;
    doc.ViewMode = Pick(0, 4) == 0 ? vmDraft : vmPrintLayout;
    const int pars = Pick(1, 40);
    for (int i = 0; i < pars; ++i) {
      const int kind = Pick(0, 12);
      if (kind == 0 && i + 1 < pars) {
        TSection& next = SectionBreak(static_cast<std::uint8_t>(Pick(0, 3)), Text(Pick(0, 2)));
        next.Format.ColumnCount = Pick(1, dense ? 3 : 4);
        continue;
      }
      TPar* par = nullptr;
      if (kind == 1 || kind == 2 || (dense && kind <= 5)) {
        std::vector<std::string> note;
        for (int k = Pick(1, 4); k > 0; --k) note.push_back(Text(Pick(0, dense ? 8 : 3)));
        NotePar(Text(Pick(0, 3)), note, kind == 2, dense && Pick(0, 1) ? Text(Pick(0, 3)) : "");
        par = doc.Par(doc.StoryEnd(stMain));
      } else {
        par = &Par(Text(Pick(0, 8)));
      }
      par->Format.KeepNext = Pick(0, dense ? 1 : 4) == 0;
      par->Format.KeepIntact = Pick(0, 4) == 0;
      par->Format.WidowControl = Pick(0, 1);
      par->Format.PageBreakBefore = Pick(0, dense ? 16 : 8) == 0;
      if (Pick(0, 3) == 0) par->Format.SpaceBefore = Pick(0, 1) ? -20 : Pick(0, 400);
      if (Pick(0, 3) == 0) par->Format.SpaceAfter = Pick(0, 1) ? -20 : Pick(0, 400);
    }
    doc.Sections.front()->Format.ColumnCount = dense ? Pick(2, 3) : Pick(1, 4);
    const std::int32_t lh = LineHeight();
    SmallPages(doc.ScreenPixelsToTwips(lh * Pick(3, 12)));
    for (auto& s : doc.Sections) {
      s->Footnotes.Position = Pick(0, 1) ? npBottomOfPage : npBeneathText;
      s->Endnotes.Position = Pick(0, 1) ? npEndOfSection : npEndOfDocument;
      s->Footnotes.Restart = static_cast<std::uint8_t>(Pick(0, 2));
      s->PageSetup.NoEndnotesHere = Pick(0, 3) == 0;
    }
  }

  void Check(const std::string& where) {
    EXPECT_EQ(view::PaginationOverruns, 0) << where;
    ASSERT_TRUE(doc.Flag(view::dsPagesComplete)) << where << "\n" << Dump();
    const std::string problem = view::CheckPaginationInvariants(doc);
    ASSERT_EQ(problem, "") << where << "\n" << Dump();
    // Every note text of this generator has its reference in the main text: all are placed.
    for (int story : {stFootnotes, stEndnotes})
      for (std::int32_t i = doc.StoryStart(story); i <= doc.StoryEnd(story); ++i)
        for (std::int32_t k = 0; k < doc.Par(i)->LineCount(); ++k)
          ASSERT_NE(view::LayoutLine(doc.Par(i)->Line(k))->Page, nullptr) << where << " note paragraph " << i << "\n" << Dump();
  }
};

TEST_F(PaginationPropertyTest, RandomDocumentsPaginateCompletelyAndTheSameWayInSteps) {
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    rng.seed(seed);
    Build();
    const std::string where = "seed " + std::to_string(seed);
    Paginate();
    Check(where);
    if (HasFailure()) return;
    const std::string complete = Dump(true);
    view::ResetPages(doc);
    view::Paginate(doc, 0, Pick(0, 6), 0);
    view::CompletePagination(doc);
    Check(where + " in steps");
    EXPECT_EQ(Dump(true), complete) << where;
    // Rebuilding from a random page gives the same pages too.
    view::Paginate(doc, Pick(0, view::PageCount(doc)), view::AllPages, view::PageCount(doc));
    EXPECT_EQ(Dump(true), complete) << where << " rebuilt";
    // And so does building one page a run, as the window asks for them.
    view::ResetPages(doc);
    for (std::int32_t runs = 0; !doc.Flag(dsPagesComplete) && runs < 1000; ++runs) {
      const std::int32_t count = view::PageCount(doc);
      view::Paginate(doc, count, count, count);
    }
    Check(where + " page by page");
    EXPECT_EQ(Dump(true), complete) << where << " page by page";
    if (HasFailure()) return;
  }
}

}  // namespace
