// Reformatting a paragraph after an edit: in place on its pages when it keeps its lines, with
// only the changed lines queued for redrawing; otherwise left to pagination from its page.
#include <memory>
#include <sstream>

#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/HyphenationServices.h"
#include "document/SubOperation.h"
#include "tests/view/PaginationTestSupport.h"
#include "view/PageServices.h"
#include "view/Reformat.h"

namespace {

using namespace viewtest;

// Counts the pagination runs the post actions ask for.
class TCountingReformat : public view::TPageReformatServices {
 public:
  int Runs = 0;
  void Paginate(TDoc& doc, std::int32_t firstPage, std::int32_t wanted, std::int32_t countBefore) override {
    ++Runs;
    view::TPageReformatServices::Paginate(doc, firstPage, wanted, countBefore);
  }
};

class ReformatTest : public PaginationFixture {
 protected:
  TCountingReformat counting;
  platform::TScopedService<IReformatServices> reformat{ReformatServicesSlot, counting};
  const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma";

  // Twelve paragraphs of three or more lines each on pages of ten lines, all paginated.
  void Build(const std::string& special = "") {
    for (int i = 0; i < 12; ++i) Par(words + " " + words + (i == 5 ? special + words : std::string()));
    SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 10));
    view::ResetPages(doc);
    view::CompletePagination(doc);
    ASSERT_GT(view::PageCount(doc), 2) << Dump();
  }
  // Text typed into a paragraph at a character inside a text run, its lines kept until the
  // paragraph is reformatted; the line that changed.
  std::int32_t Type(std::int32_t parIndex, std::int32_t at, const std::string& text) {
    TPar& par = *doc.Par(parIndex);
    const std::int32_t line = par.LineOfOffset(at, 0, false);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto n = static_cast<std::int32_t>(text.size());
    par.Content.InsertBlock(bytes, par.ContentOffsetOf(at), n);
    par.PlainText.InsertBlock(bytes, at, n);
    return line;
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> Queued() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (std::int32_t at = 0; at + 8 <= doc.RepaintLines.Size(); at += 8)
      out.emplace_back(ReadTagValue(doc.RepaintLines.Data() + at), ReadTagValue(doc.RepaintLines.Data() + at + 4));
    return out;
  }
  // Every line of the paragraph sits on its page: in the page's line list at its slot and
  // in the body lines in paragraph order.
  void ExpectPlaced(std::int32_t parIndex) {
    const TPar& par = *doc.Par(parIndex);
    ASSERT_TRUE(par.IsLaidOutOnPages());
    const view::TLine* before = nullptr;
    for (std::int32_t i = 0; i < par.LineCount(); ++i) {
      const view::TLine* line = view::LayoutLine(par.Line(i));
      ASSERT_NE(line->Page, nullptr) << "line " << i;
      const TPage& page = *line->Page;
      EXPECT_EQ(page.Lines[static_cast<std::size_t>(line->PageSlot)], line);
      const auto body = std::find(page.BodyLines.begin(), page.BodyLines.end(), line);
      ASSERT_NE(body, page.BodyLines.end()) << "line " << i;
      if (before != nullptr && before->Page == line->Page) {
        EXPECT_EQ(*(body - 1), before);
        EXPECT_GT(line->Top, before->Top);
      }
      before = line;
    }
  }
};

TEST_F(ReformatTest, ACharacterTypedIntoALineThatKeepsItsLengthRedrawsThatLineOnly) {
  Build();
  const TPar& par = *doc.Par(5);
  const std::int32_t lines = par.LineCount();
  ASSERT_GE(lines, 3);
  std::vector<const TPage*> pages;
  for (std::int32_t i = 0; i < view::PageCount(doc); ++i) pages.push_back(view::PageAt(doc, i));
  std::vector<std::int32_t> tops;
  for (std::int32_t i = 0; i < lines; ++i) tops.push_back(view::LayoutLine(par.Line(i))->Top);

  // Typed at the end of the last line there is room, and nothing moves.
  const std::int32_t at = par.CharCount() - 1;
  const std::int32_t line = Type(5, at, "s");
  ASSERT_EQ(line, lines - 1);
  doc.RepaintLines.Clear();
  ReformatServices().ReformatParagraph(doc, 5, line);

  EXPECT_EQ(par.LineCount(), lines);
  ExpectPlaced(5);
  for (std::int32_t i = 0; i < lines; ++i) EXPECT_EQ(view::LayoutLine(par.Line(i))->Top, tops[static_cast<std::size_t>(i)]);
  EXPECT_EQ(Queued(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, line}}));
  EXPECT_EQ(doc.PendingPostActions.ReformatFromPar, NotSet);
  EXPECT_EQ(doc.PostActions.ReformatFromPar, NotSet);
  EXPECT_TRUE(doc.PostActionStack.empty());
  doc.ApplyPostActions();
  EXPECT_EQ(counting.Runs, 0);
  ASSERT_EQ(static_cast<std::size_t>(view::PageCount(doc)), pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(view::PageAt(doc, static_cast<std::int32_t>(i)), pages[i]);
}

TEST_F(ReformatTest, AWordPushedToTheNextLineRedrawsBothLines) {
  Build();
  const TPar& par = *doc.Par(5);
  const std::int32_t lines = par.LineCount();
  // A long word typed at the start of the first line pushes words on; the last line has room.
  const std::int32_t firstLength = view::LayoutLine(par.Line(0))->CharCount;
  Type(5, 1, "xxxxxxxx");
  doc.RepaintLines.Clear();
  ReformatServices().ReformatParagraph(doc, 5, 0);
  if (par.LineCount() != lines) GTEST_SKIP() << "the fonts wrap differently";
  ExpectPlaced(5);
  ASSERT_NE(view::LayoutLine(par.Line(0))->CharCount, firstLength);
  const auto queued = Queued();
  ASSERT_GE(queued.size(), 2u);
  EXPECT_EQ(queued[0], std::make_pair(5, 0));
  EXPECT_EQ(queued[1], std::make_pair(5, 1));
  EXPECT_EQ(doc.PostActions.ReformatFromPar, NotSet);
}

// The slow path: the paragraph's lines are left for pagination, which the post actions run
// from its page.
TEST_F(ReformatTest, EditsThatChangeTheLineStructureRepaginateFromTheParagraphsPage) {
  struct Case {
    const char* name;
    std::string special;  // in paragraph 5 after its second copy of the words
    std::string typed;
  };
  const std::string many(400, 'w');
  const Case cases[] = {
      {"a line added", "", " " + many},
      {"a line break after the edit", std::string(1, '\x07'), "s"},
      {"a page break after the edit", std::string(1, '\x08'), "s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    counting.Runs = 0;
    Build(c.special);
    const std::int32_t page = ReformatServices().PageOfParagraph(doc, 5);
    ASSERT_NE(page, NotSet);
    const std::int32_t line = Type(5, 3, c.typed);
    ReformatServices().ReformatParagraph(doc, 5, line);
    EXPECT_FALSE(doc.Par(5)->IsLaidOutOnPages());
    EXPECT_EQ(doc.PostActions.ReformatFromPar, 5);
    EXPECT_EQ(doc.PostActions.ReformatFromPage, page);
    EXPECT_TRUE(doc.PostActionStack.empty());
    doc.ApplyPostActions();
    EXPECT_GE(counting.Runs, 1);
    view::CompletePagination(doc);
    ExpectPlaced(5);
  }
}

// Typing through the operation dispatcher: the insertion keeps the paragraph's old lines for the
// reformat, which patches the new ones into the pages without a pagination run; the result is
// the layout a full pagination gives.
TEST_F(ReformatTest, ACharacterTypedInTheMiddleOfALongDocumentTakesTheFastPath) {
  TEditingBodiesScope bodies;
  for (int i = 0; i < 200; ++i) Par(words + " " + words);
  SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 10));
  view::ResetPages(doc);
  view::CompletePagination(doc);
  ASSERT_GT(view::PageCount(doc), 50);
  const std::int32_t par = 100;
  const std::int32_t lines = doc.Par(par)->LineCount();
  const TPage* page = view::LayoutLine(doc.Par(par)->Line(0))->Page;
  doc.SetFlag(dsHidden, false);  // a shown document applies its post actions
  doc.Caret = TDocPosition{par, 7, 0, 0};  // inside "alpha beta": a text run
  doc.GetCharFormatAt(doc.Caret, doc.SelCharFormat);  // as placing the caret there does
  TMemory typed;
  typed.AppendByte('x');
  TInsertTextParams params;
  params.Text = &typed;
  counting.Runs = 0;
  doc.ExecuteOperation(ocInsertText, &params);

  EXPECT_EQ(counting.Runs, 0) << "no pagination run";
  EXPECT_EQ(doc.Par(par)->PlainText[7], 'x');
  EXPECT_EQ(doc.Par(par)->Flags() & pflLinesKept, 0);
  EXPECT_EQ(doc.Par(par)->LineCount(), lines);
  EXPECT_EQ(view::LayoutLine(doc.Par(par)->Line(0))->Page, page);
  ExpectPlaced(par);
  const std::string patched = Dump();
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) doc.Par(i)->Reformat(false, 0);
  view::ResetPages(doc);
  view::CompletePagination(doc);
  EXPECT_EQ(patched, Dump());
}

// Without layout services the kept lines go with the edit.
TEST_F(ReformatTest, ThePlainServicesDropTheKeptLines) {
  TEditingBodiesScope bodies;
  Build();
  IReformatServices plain;
  platform::TScopedService<IReformatServices> scope{ReformatServicesSlot, plain};
  doc.SetFlag(dsHidden, false);
  doc.Caret = TDocPosition{5, 7, 0, 0};
  doc.GetCharFormatAt(doc.Caret, doc.SelCharFormat);  // as placing the caret there does
  TMemory typed;
  typed.AppendByte('x');
  TInsertTextParams params;
  params.Text = &typed;
  doc.ExecuteOperation(ocInsertText, &params);
  EXPECT_EQ(doc.Par(5)->LineCount(), 0);
  EXPECT_EQ(doc.Par(5)->Flags() & (pflLinesValid | pflLinesKept), 0);
  EXPECT_FALSE(doc.Par(5)->IsLaidOutOnPages());
}

// What a line shows and how it is measured, for comparing a line kept or broken again after
// an edit with a fresh layout of the paragraph.
std::string Describe(const view::TLine& l) {
  std::ostringstream out;
  out << "index " << l.Index << " first " << l.FirstChar << " count " << l.CharCount << " content " << l.ContentOffset
      << "+" << l.ContentLength << " format " << l.StartFormatIndex << " width " << l.Width << " height " << l.Height
      << " ascent " << l.Ascent << "/" << l.BaseAscent << "/" << l.LayoutAscent << " descent " << l.Descent
      << (l.Hyphenated ? " hyphenated" : "") << (l.Overhangs ? " overhangs" : "") << " x";
  for (std::size_t i = 0; i < l.XPositions().size(); ++i) out << ' ' << l.XPositions()[i];
  return out.str();
}

// The paragraph's lines are those a fresh layout at their width gives (the lines and their
// places are put back afterwards).
void ExpectFreshLayout(TPar& par) {
  ASSERT_GT(par.LineCount(), 0);
  const std::int32_t width = par.Line(0)->Width;
  TParSnapshot kept;
  par.SaveState(kept);
  par.FormatLines(0, width);
  std::size_t differing = 0;
  const std::size_t lines = std::max(kept.Lines.size(), static_cast<std::size_t>(par.LineCount()));
  for (std::size_t i = 0; i < lines && differing < 3; ++i) {
    const std::string fresh = i < static_cast<std::size_t>(par.LineCount()) ? Describe(*view::LayoutLine(par.Line(static_cast<std::int32_t>(i)))) : "none";
    const std::string had = i < kept.Lines.size() ? Describe(*view::LayoutLine(kept.Lines[i].get())) : "none";
    if (fresh == had) continue;
    ++differing;
    ADD_FAILURE() << "line " << i << "\n kept:  " << had << "\n fresh: " << fresh;
  }
  par.RestoreState(kept);
}

// Every word of four letters or more may be broken after its second and fourth letter.
class EveryWordHyphenator : public IHyphenationServices {
 public:
  bool HasHyphenationData(std::int32_t) override { return true; }
  void Hyphenate(std::int32_t, const AnsiString& word, std::vector<int>& out) override {
    out.clear();
    if (word.size() >= 4) out = {2, 4};
  }
};

// Typing and deleting in paragraphs of 10, 10,000 and 1,000,000 characters (words with a bold
// stretch and a tab; one of 10,000 also justified and hyphenated, at most two hyphenated lines
// in a row) at the start, in the middle, right before the tab and in the last line:
// the lines broken again from the line before the edit, with the old lines after it kept once
// a new line starts where an old one did, are the lines of a fresh layout and sit on their
// pages; in a long paragraph the lines far after a typed or deleted character are the old
// ones.
TEST_F(ReformatTest, AnEditBreaksItsParagraphAgainOnlyAroundItAsAFreshLayoutWould) {
  enum Edit { Typed, Deleted, DeletedAcrossLineStart };
  enum Where { Start, Middle, BeforeTab, LastLine };
  struct Case {
    std::int32_t size;
    std::vector<std::pair<Where, Edit>> edits;
    bool justifiedAndHyphenated = false;
  };
  const std::vector<std::pair<Where, Edit>> all = {
      {Start, Typed},     {Start, Deleted},     {Start, DeletedAcrossLineStart},
      {Middle, Typed},    {Middle, Deleted},    {Middle, DeletedAcrossLineStart},
      {BeforeTab, Typed}, {BeforeTab, Deleted}, {BeforeTab, DeletedAcrossLineStart},
      {LastLine, Typed},  {LastLine, Deleted},  {LastLine, DeletedAcrossLineStart}};
  const Case cases[] = {
      {10, all},
      {10000, all},
      {10000, all, true},
      // A handful: each check lays the whole paragraph out once more.
      {1000000, {{Middle, Typed}, {BeforeTab, Deleted}, {Middle, DeletedAcrossLineStart}, {LastLine, Typed}}},
  };
  const char* whereNames[] = {"start", "middle", "before the tab", "last line"};
  const char* editNames[] = {"typed", "deleted", "deleted across a line start"};
  EveryWordHyphenator hyphenator;
  platform::TScopedService<IHyphenationServices> hyphenation{HyphenationServicesSlot, hyphenator};
  for (const Case& c : cases) {
    Reset();
    doc.AutoHyphenate = c.justifiedAndHyphenated ? 1 : 0;
    doc.HyphenationZone = 0;
    doc.HyphenationLimit = 2;
    Par(words);
    // The paragraph: words, a bold stretch a third in, a tab two thirds in.
    testsupport::ContentBuilder b;
    std::int32_t tab = 0;
    if (c.size == 10) {
      b.Text("ab ").Tag(2, 1).Text("c").Tag(2, 0).Text("de f").Special(pcTab).Text("g");
      tab = 8;
    } else {
      // Words in an order that does not repeat: a text that repeats itself could keep every
      // line break after the edit out of step with the old ones to the end.
      std::vector<std::string> list;
      for (std::istringstream in(words); in >> list.emplace_back();) {}
      list.pop_back();
      std::string text;
      for (std::uint32_t seed = 1; static_cast<std::int32_t>(text.size()) < c.size;) {
        seed = seed * 1103515245u + 12345u;
        text += list[(seed >> 16) % list.size()] + " ";
      }
      text.resize(static_cast<std::size_t>(c.size));
      const std::size_t third = text.find(' ', text.size() / 3) + 1;
      const std::size_t bold = text.find(' ', third + 40);
      tab = static_cast<std::int32_t>(text.find(' ', 2 * text.size() / 3) + 1);
      b.Text(text.substr(0, third)).Tag(2, 1).Text(text.substr(third, bold - third)).Tag(2, 0);
      b.Text(text.substr(bold, static_cast<std::size_t>(tab) - bold)).Special(pcTab).Text(text.substr(static_cast<std::size_t>(tab) + 1));
    }
    TPar& par = *doc.AppendNewPar(stMain);
    par.SetContent(b.ParEnd().bytes);
    if (c.justifiedAndHyphenated) par.Format.Alignment = 3;
    Par(words);
    SmallPages(doc.ScreenPixelsToTwips(LineHeight() * 40));
    view::ResetPages(doc);
    view::CompletePagination(doc);
    ASSERT_TRUE(par.IsLaidOutOnPages());
    if (c.justifiedAndHyphenated) {
      std::int32_t hyphenated = 0;
      for (std::int32_t i = 0; i < par.LineCount(); ++i) hyphenated += view::LayoutLine(par.Line(i))->Hyphenated ? 1 : 0;
      ASSERT_GT(hyphenated, 10);
    }
    doc.SetFlag(dsHidden, false);  // a shown document applies its post actions
    for (const auto& [where, edit] : c.edits) {
      SCOPED_TRACE(std::to_string(c.size) + " characters" + (c.justifiedAndHyphenated ? " justified and hyphenated, " : ", ") +
                   whereNames[where] + ", " + editNames[edit]);
      const std::int32_t last = par.LineCount() - 1;
      std::int32_t at = 1;
      if (where == Middle) at = par.CharCount() / 2;
      if (where == BeforeTab) at = tab;
      if (where == LastLine) at = (par.Line(last)->FirstChar + par.CharCount()) / 2;
      // Typed before the character, deleted with the key Delete (with Backspace before the tab).
      std::int32_t from = at;
      std::int32_t to = at;
      if (edit == Deleted) {
        from = where == BeforeTab ? at - 1 : at;
        to = from + 1;
      }
      if (edit == DeletedAcrossLineStart) {
        const std::int32_t line = par.LineOfOffset(at, 0, false);
        if (line == 0 && last == 0) continue;  // a paragraph of one line
        const std::int32_t lineStart = par.Line(std::min(line + 1, last))->FirstChar;
        from = lineStart - 3;
        to = lineStart + 3;
      }
      const view::TLine* lastLine = view::LayoutLine(par.Line(last));
      std::unique_ptr<TInsDelOperation> op;
      if (edit == Typed) {
        op = std::make_unique<TInsDelOperation>(doc, 0);
        op->Stream.AppendByte('x');
      } else {
        op = std::make_unique<TInsDelOperation>(doc, 1);
        op->EndPar = 1;
        op->EndOffset = to;
      }
      op->StartPar = 1;
      op->StartOffset = from;
      counting.Runs = 0;
      op->Redo();
      doc.ApplyPostActions();
      // Six characters taken out across a line start may leave the breaks after them out of
      // step with the old ones to the end (each break follows from where its line starts).
      if (c.size > 10 && where != LastLine && edit != DeletedAcrossLineStart && !c.justifiedAndHyphenated) {
        EXPECT_EQ(view::LayoutLine(par.Line(par.LineCount() - 1)), lastLine) << "the old last line is kept";
        EXPECT_EQ(counting.Runs, 0) << "no pagination run";
      }
      view::CompletePagination(doc);
      ExpectFreshLayout(par);
      ExpectPlaced(1);
    }
  }
  doc.AutoHyphenate = 0;
}

TEST_F(ReformatTest, AParagraphNotOnAPageIsOnlyMarkedForLayout) {
  for (int i = 0; i < 3; ++i) Par(words);
  view::ResetPages(doc);
  doc.Par(1)->Reformat(true, 9360);  // laid out, never placed
  ReformatServices().ReformatParagraph(doc, 1, 0);
  EXPECT_EQ(doc.Par(1)->LineCount(), 0);
  EXPECT_EQ(doc.Par(1)->Flags() & pflLinesValid, 0);
  EXPECT_TRUE(doc.PostActionStack.empty());
  ReformatServices().ReformatParagraph(doc, 99, 0);  // no such paragraph
  EXPECT_TRUE(doc.PostActionStack.empty());
}

}  // namespace
