// Footnotes and endnotes in pagination: footnotes on the page of their reference, continued
// on the next page, at the bottom of the page or beneath the text; endnotes at the end of the
// document or of sections, suppressed endnotes; automatic numbers; draft view.
#include "tests/view/PaginationTestSupport.h"

namespace {

using namespace viewtest;

class NotesTest : public PaginationFixture {
 protected:
  std::int32_t h = 0;
  void Pages(int linesPerPage) {
    h = LineHeight();
    SmallPages(doc.ScreenPixelsToTwips(h * linesPerPage));
  }
  const TPage* PageOfNote(TField* ref) {
    TDocRange range;
    doc.GetFieldRange(*ref->NoteText, range);
    const view::TLine* l = view::LayoutLine(doc.Par(range.Start.Par)->Line(0));
    return l != nullptr ? l->Page : nullptr;
  }
  // Every note line is on exactly one page.
  void ExpectNotesPlacedOnce() {
    std::map<const view::TLine*, int> seen;
    for (const auto& p : view::Pages(doc)) {
      for (const view::TLine* l : p->FootnoteLines) ++seen[l];
      for (const view::TLine* l : p->EndnoteLines) ++seen[l];
    }
    for (int story : {stFootnotes, stEndnotes})
      for (std::int32_t i = doc.StoryStart(story); i <= doc.StoryEnd(story); ++i)
        for (std::int32_t k = 0; k < doc.Par(i)->LineCount(); ++k)
          EXPECT_EQ(seen[view::LayoutLine(doc.Par(i)->Line(k))], 1) << "note paragraph " << i << " line " << k << "\n" << Dump();
  }
};

TEST_F(NotesTest, AFootnoteSitsAtTheBottomOfItsReferencesPage) {
  Pages(10);
  Par("intro");
  TField* ref = NotePar("with a note", {"the note"});
  Par("after");
  Paginate();
  ASSERT_EQ(view::PageCount(doc), 1) << Dump();
  const TPage& page = *view::Pages(doc)[0];
  ASSERT_EQ(page.FootnoteLines.size(), 1u);
  EXPECT_EQ(PageOfNote(ref), &page);
  const view::TLine& note = *page.FootnoteLines.front();
  EXPECT_EQ(note.TopGap, view::NoteSeparatorGap);
  // Bottom of page: the note ends at the bottom of the text area.
  EXPECT_EQ(note.Top + note.Height, doc.TwipsToScreenPixels(1440) + 10 * h) << Dump();
  EXPECT_GT(note.NoteGap, 0);

  // Beneath the text: right after the last body line.
  doc.Sections.front()->Footnotes.Position = npBeneathText;
  Paginate();
  const view::TLine& below = *view::Pages(doc)[0]->FootnoteLines.front();
  const view::TLine& lastBody = *view::Pages(doc)[0]->BodyLines.back();
  EXPECT_EQ(below.NoteGap, 0);
  EXPECT_EQ(below.Top, lastBody.Top + lastBody.Height);
}

TEST_F(NotesTest, ALongFootnoteContinuesOnTheNextPageBeforeNewOnes) {
  Pages(10);
  for (int i = 0; i < 5; ++i) Par("filler");
  TField* first = NotePar("first ref", {"n1", "n2", "n3", "n4", "n5", "n6", "n7"});
  for (int i = 0; i < 6; ++i) Par("more");
  TField* second = NotePar("second ref", {"second note"});
  Paginate();
  ExpectNotesPlacedOnce();
  EXPECT_EQ(PageOfNote(first), view::Pages(doc)[0].get()) << Dump();
  ASSERT_GE(view::PageCount(doc), 2);
  const TPage& next = *view::Pages(doc)[1];
  ASSERT_FALSE(next.FootnoteLines.empty()) << Dump();
  // The continuation comes first on the next page, then the new note.
  TDocRange range;
  doc.GetFieldRange(*first->NoteText, range);
  EXPECT_LE(next.FootnoteLines.front()->Par->Index(), range.End.Par);
  TDocRange refRange;
  doc.GetFieldRange(*second, refRange);
  EXPECT_EQ(PageOfNote(second), view::LayoutLine(doc.Par(refRange.Start.Par)->Line(0))->Page) << Dump();
  EXPECT_NE(PageOfNote(second), &next);
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
}

TEST_F(NotesTest, EndnotesFollowTheTextAndSuppressedOnesGatherInTheNextSection) {
  Pages(20);
  TField* a = NotePar("a", {"end a"}, true);
  SectionBreak(sbContinuous);
  TField* b = NotePar("b", {"end b"}, true);
  TSection& third = SectionBreak(sbContinuous);
  TField* c = NotePar("c", {"end c"}, true);
  Par("last");
  for (auto& s : doc.Sections) s->Endnotes.Position = npEndOfSection;
  doc.Sections[0]->PageSetup.NoEndnotesHere = 1;
  (void)third;
  Paginate();
  ExpectNotesPlacedOnce();
  ASSERT_EQ(view::PageCount(doc), 1) << Dump();
  // a is gathered at the end of the second section, after b's paragraph; c after its own.
  auto topOf = [&](TField* ref) {
    TDocRange r;
    doc.GetFieldRange(*ref->NoteText, r);
    return view::LayoutLine(doc.Par(r.Start.Par)->Line(0))->Top;
  };
  const std::int32_t bBody = view::LayoutLine(doc.Par(2)->Line(0))->Top;
  EXPECT_GT(topOf(a), bBody) << Dump();
  EXPECT_LT(topOf(a), topOf(b));
  EXPECT_GT(topOf(c), view::LayoutLine(doc.Par(4)->Line(0))->Top);
}

TEST_F(NotesTest, NumbersRestartOnEachPageWhenAsked) {
  Pages(6);
  std::vector<TField*> refs;
  for (int i = 0; i < 6; ++i) refs.push_back(NotePar("ref " + std::to_string(i), {"note"}));
  doc.Sections.front()->Footnotes.Restart = nrEachPage;
  Paginate();
  ExpectNotesPlacedOnce();
  ASSERT_GE(view::PageCount(doc), 2) << Dump();
  std::map<const TPage*, std::vector<std::int32_t>> numbers;
  for (TField* r : refs) {
    TDocRange range;
    doc.GetFieldRange(*r, range);
    numbers[view::LayoutLine(doc.Par(range.Start.Par)->Line(0))->Page].push_back(r->Number);
  }
  for (const auto& [page, list] : numbers)
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], static_cast<std::int32_t>(i + 1)) << Dump();

  doc.Sections.front()->Footnotes.Restart = nrContinuous;
  Paginate();
  for (std::size_t i = 0; i < refs.size(); ++i) EXPECT_EQ(refs[i]->Number, static_cast<std::int32_t>(i + 1));
}

TEST_F(NotesTest, DraftViewPutsAllNotesAfterTheTextWithOneSeparatorEach) {
  Pages(40);
  NotePar("f1", {"foot one"});
  NotePar("e1", {"end one"}, true);
  NotePar("f2", {"foot two"});
  Par("last");
  doc.ViewMode = vmDraft;
  Paginate();
  ExpectNotesPlacedOnce();
  ASSERT_EQ(view::PageCount(doc), 1) << Dump();
  const TPage& page = *view::Pages(doc)[0];
  ASSERT_EQ(page.FootnoteLines.size(), 2u);
  ASSERT_EQ(page.EndnoteLines.size(), 1u);
  EXPECT_EQ(page.FootnoteLines[0]->TopGap, view::NoteSeparatorGap);
  EXPECT_EQ(page.FootnoteLines[1]->TopGap, 0);
  EXPECT_EQ(page.EndnoteLines[0]->TopGap, view::NoteSeparatorGap);
  const view::TLine& lastBody = *page.BodyLines.back();
  EXPECT_GE(page.FootnoteLines[0]->Top, lastBody.Top + lastBody.Height);
  EXPECT_GT(page.EndnoteLines[0]->Top, page.FootnoteLines[1]->Top);
}

// A footnote that runs past the end of its section fills a page of its own before the next
// section starts: that page and its note paragraphs belong to the reference's section, whose
// page setup it has, not the last section's.
TEST_F(NotesTest, APageOfContinuedNoteTextHasItsReferencesPageSetup) {
  Pages(6);
  Par("filler");
  std::vector<std::string> note;
  for (int i = 0; i < 12; ++i) note.push_back("note line " + std::to_string(i));
  TField* ref = NotePar("ref", note);
  TSection& second = SectionBreak(sbNewPage, "end of section 1");
  Par("section 2");
  Pages(6);
  second.PageSetup.MarginLeft = second.PageSetup.MarginRight = 2880;
  second.PageSetup.PageWidth = 15840;
  TSection& first = *doc.Sections.front();
  Paginate();
  ExpectNotesPlacedOnce();
  TDocRange text;
  doc.GetFieldRange(*ref->NoteText, text);
  EXPECT_EQ(doc.SectionOf(text.Start.Par), &first);
  EXPECT_EQ(doc.SectionOf(text.End.Par), &first);
  // Pages 1 and 2 hold only the rest of the note (the section's last paragraph waits for
  // it); the last page holds the second section.
  ASSERT_EQ(view::PageCount(doc), 5) << Dump();
  for (std::int32_t p = 1; p <= 2; ++p) {
    const TPage& notesOnly = *view::Pages(doc)[static_cast<std::size_t>(p)];
    ASSERT_TRUE(notesOnly.BodyLines.empty()) << Dump();
    ASSERT_FALSE(notesOnly.FootnoteLines.empty()) << Dump();
    EXPECT_EQ(doc.PageSetupSectionOfPage(p), &first) << p;
    EXPECT_EQ(notesOnly.Width, first.PageSetup.PageWidth) << p;
  }
  EXPECT_EQ(doc.PageSetupSectionOfPage(4), &second);
  // A note paragraph without a note text stays with the last section.
  TPar* loose = doc.AppendNewPar(stFootnotes);
  loose->SetContent(testsupport::ContentBuilder().Text("loose").ParEnd().bytes);
  EXPECT_EQ(doc.SectionOf(loose->Index()), &second);
}

TEST_F(NotesTest, DamagedNoteLinksArePlacedAtMostOnceOrNotAtAll) {
  Pages(10);
  TField* ref = NotePar("one", {"note"});
  // A second reference to the same note text, and a reference whose note text is gone.
  TField* twin = testsupport::AddTestField(doc, fkNoteReference);
  twin->NoteText = ref->NoteText;
  TField* broken = testsupport::AddTestField(doc, fkNoteReference);
  broken->NoteText = nullptr;
  TPar& p = Par("two");
  testsupport::ContentBuilder b;
  b.Text("two").Tag(tcExtentStart, doc.FieldHandles.HandleOf(twin)).Special(pcNoteNumber)
      .Tag(tcExtentEnd, doc.FieldHandles.HandleOf(twin)).Tag(tcExtentStart, doc.FieldHandles.HandleOf(broken))
      .Tag(tcExtentEnd, doc.FieldHandles.HandleOf(broken)).ParEnd();
  p.SetContent(b.bytes);
  Paginate();
  ExpectNotesPlacedOnce();
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
}

}  // namespace
