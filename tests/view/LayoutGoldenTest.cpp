// Golden dumps of small documents that show the placement rules: each scenario is built in
// code, paginated completely and its dump (pages, lines and runs) compared with
// tests/data/layout/<name>.txt. QV_UPDATE_REFERENCES=1 rewrites the files; review the diff.
#include <functional>

#include "tests/view/PaginationTestSupport.h"

namespace {

using namespace viewtest;

// Builds text meant to fill the given number of lines. Each block is 70 letters, a space, its
// number and nine spaces, 81 characters for a one-digit number; cutting the last space makes
// Words(4) 323 long. The count must be at least 1, because size() - 1 wraps round on an empty
// string.
std::string Words(int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i) s += std::string(70, 'w') + " " + std::to_string(i) + "         ";
  s.resize(s.size() - 1);
  return s;
}

class LayoutGoldenTest : public PaginationFixture {
 public:
  // Page height is given in lines and converted through the font's line height, so a scenario can
  // count lines instead of twips.
  void Pages(int linesPerPage) { SmallPages(doc.ScreenPixelsToTwips(LineHeight() * linesPerPage)); }
};

TEST_F(LayoutGoldenTest, Scenarios) {
  struct Scenario {
    const char* name;
    // The lambda gets the fixture itself and only builds the document; pagination and the dump
    // come afterwards in the loop.
    std::function<void(LayoutGoldenTest&)> build;
  };
  const Scenario scenarios[] = {
      {"widows",
       [](LayoutGoldenTest& t) {
         // Seven fillers leave three of the ten lines, so the four-line paragraph cannot simply
         // put three here and one alone on the next page.
         t.Pages(10);
         for (int i = 0; i < 7; ++i) t.Par("filler " + std::to_string(i));
         t.Par(Words(4), [](TParFormat& f) { f.WidowControl = 1; });
         t.Par(Words(3), [](TParFormat& f) { f.WidowControl = 1; });
       }},
      {"keep-together",
       [](LayoutGoldenTest& t) {
         // Eight fillers leave two lines, too few for a three-line paragraph that must stay whole.
         t.Pages(10);
         for (int i = 0; i < 8; ++i) t.Par("filler " + std::to_string(i));
         t.Par(Words(3), [](TParFormat& f) { f.KeepIntact = 1; });
         t.Par("keep with next", [](TParFormat& f) { f.KeepNext = 1; });
         t.Par(Words(2));
       }},
      {"page-break-before-at-top",
       [](LayoutGoldenTest& t) {
         // The five fillers fill page 1 exactly, so the break falls where a new page begins
         // anyway.
         t.Pages(5);
         for (int i = 0; i < 5; ++i) t.Par("filler " + std::to_string(i));
         t.Par("starts page 2 without an empty page", [](TParFormat& f) { f.PageBreakBefore = 1; });
       }},
      {"blank-odd-page",
       [](LayoutGoldenTest& t) {
         t.Pages(5);
         t.Par("first page");
         // Section 1 ends on page 1, so the next odd page is 3 and page 2 stays blank.
         t.SectionBreak(sbOddPage, "end of section 1");
         t.Par("section 2 starts on page 3");
       }},
      {"blank-even-page",
       [](LayoutGoldenTest& t) {
         t.Pages(3);
         for (int i = 0; i < 3; ++i) t.Par("page one " + std::to_string(i));
         t.Par("page two");
         // The section ends on page 2, so the next even page is 4 and page 3 stays blank.
         t.SectionBreak(sbEvenPage, "end");
         t.Par("starts on page 4");
       }},
      {"balanced-columns",
       [](LayoutGoldenTest& t) {
         t.Pages(30);
         t.doc.Sections.front()->Format.ColumnCount = 2;
         for (int i = 0; i < 7; ++i) t.Par("column text " + std::to_string(i));
         // SectionBreak returns the section begun by the break, which goes back to one column
         // here.
         t.SectionBreak(sbContinuous, "end of columns").Format.ColumnCount = 1;
         t.Par("single column below");
       }},
      {"continued-footnotes",
       [](LayoutGoldenTest& t) {
         t.Pages(8);
         for (int i = 0; i < 4; ++i) t.Par("filler " + std::to_string(i));
         // Four fillers and this reference use five of the eight lines, so the five-line note
         // cannot fit below them and has to continue.
         t.NotePar("reference one", {"note one a", "note one b", "note one c", "note one d", "note one e"});
         t.NotePar("reference two", {"note two"});
         for (int i = 0; i < 3; ++i) t.Par("more " + std::to_string(i));
       }},
      {"suppressed-endnotes",
       [](LayoutGoldenTest& t) {
         t.Pages(20);
         t.NotePar("section one", {"endnote one"}, true);
         t.SectionBreak(sbNewPage, "end one");
         t.NotePar("section two", {"endnote two"}, true);
         t.SectionBreak(sbNewPage, "end two");
         t.NotePar("section three", {"endnote three"}, true);
         // Runs after the breaks, because it can only reach sections that already exist.
         for (auto& s : t.doc.Sections) s->Endnotes.Position = npEndOfSection;
         // Only the last section is left free to print endnotes, so the notes of the first two
         // have to wait for it.
         t.doc.Sections[0]->PageSetup.NoEndnotesHere = 1;
         t.doc.Sections[1]->PageSetup.NoEndnotesHere = 1;
       }},
      {"numbering-restarts",
       [](LayoutGoldenTest& t) {
         t.Pages(9);
         for (int i = 0; i < 6; ++i) t.NotePar("ref " + std::to_string(i), {"note " + std::to_string(i)});
         t.doc.Sections.front()->Footnotes.Restart = nrEachPage;
       }},
      {"tall-header",
       [](LayoutGoldenTest& t) {
         t.Pages(6);
         for (int i = 0; i < 8; ++i) t.Par("body " + std::to_string(i));
         // Five header lines on a page meant for six force the body to give way.
         t.HeaderFooter(*t.doc.Sections.front(), hfHeader, std::vector<std::string>(5, "header line"));
       }},
      {"first-odd-even",
       [](LayoutGoldenTest& t) {
         t.Pages(3);
         for (int i = 0; i < 10; ++i) t.Par("body " + std::to_string(i));
         TSection& s = *t.doc.Sections.front();
         t.HeaderFooter(s, hfFirstHeader, {"first page header"});
         t.HeaderFooter(s, hfHeader, {"odd header"});
         t.HeaderFooter(s, hfEvenHeader, {"even header"});
         // This is the only footer defined; the first and even pages get none of their own.
         t.HeaderFooter(s, hfFooter, {"odd footer"});
         s.PageSetup.TitlePage = 1;
         s.PageSetup.FacingPages = 1;
       }},
      {"inherited-footer",
       [](LayoutGoldenTest& t) {
         t.Pages(5);
         t.Par("section one");
         // Attached before the break, so it belongs to section one alone.
         t.HeaderFooter(*t.doc.Sections.front(), hfFooter, {"footer of section one"});
         t.SectionBreak(sbNewPage, "end one");
         t.Par("section two shows it too");
       }},
      {"draft-separators",
       [](LayoutGoldenTest& t) {
         t.Pages(20);
         t.NotePar("foot", {"footnote text"});
         t.NotePar("end", {"endnote text"}, true);
         t.Par("last body paragraph");
         t.doc.ViewMode = vmDraft;
       }},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // The fixture's document is shared by the scenarios, so it is emptied first; otherwise the
    // text and sections of the one before would be in this dump.
    ClearDocument();
    s.build(*this);
    Paginate();
    ExpectGolden(s.name, Dump(true));
  }
}

}  // namespace
