/*
 * Checks a TDoc from construction to destruction: paragraph numbering, state flags, sections,
 * saving and naming, then the handle registry and the block-built paragraph list. Paragraphs of
 * all stories share one index range, divided by StoryCounts in the order main text, footnotes,
 * endnotes, headers. Sections are tied to main-text paragraphs by break tags holding handles, and
 * their paragraph bounds are worked out on the next lookup after a stale flag is set. Services sit
 * in global slots, so the tests install their fakes through scoped objects; options are global too
 * and keep what a test sets.
 */
#include "document/Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/DialogServices.h"
#include "document/DocManagerServices.h"
#include "document/LayoutServices.h"
#include "document/ShellServices.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives paragraph content: the text followed by its end mark, or by a section break of the
// given section.
void SetText(TPar& par, const std::string& text, TSection* breakOf = nullptr) {
  // Works on a paragraph already tied to a document, because the break tag holds the section's
  // handle, taken from par.Doc. The break takes the place of the end mark; a paragraph gets one or
  // the other.
  TMemory c;
  c.AppendBlock(text.data(), static_cast<std::int32_t>(text.size()));
  if (breakOf != nullptr)
    AppendTag(c, tcSectionBreak, par.Doc->SectionHandleOf(breakOf));
  else
    AppendTag(c, tcSpecialChar, pcParEnd);
  par.SetContent(c);
}

TPar* AddPar(TDoc& doc, int story, const std::string& text = "x") {
  TPar* p = doc.AppendNewPar(story);
  SetText(*p, text);
  return p;
}

// A document with the given story counts (paragraphs "x" + end mark).
std::unique_ptr<TDoc> DocWithCounts(int c0, int c1, int c2, int c3) {
  // The constructor already supplies one main-text paragraph: it is removed for a count of 0, and
  // counted as the first otherwise, hence the loop from 1. Counts 3, 2, 1, 4 give main text at
  // 0-2, footnotes at 3-4, the endnote at 5 and headers at 6-9.
  auto doc = std::make_unique<TDoc>(true);
  if (c0 == 0) {
    doc->RemovePars(0, 1);
  } else {
    SetText(*doc->Par(0), "x");
    for (int i = 1; i < c0; ++i) AddPar(*doc, stMain);
  }
  for (int i = 0; i < c1; ++i) AddPar(*doc, stFootnotes);
  for (int i = 0; i < c2; ++i) AddPar(*doc, stEndnotes);
  for (int i = 0; i < c3; ++i) AddPar(*doc, stHeadersFooters);
  return doc;
}

// Records what the document asks of the dispatcher; answers from its fields.
struct FakeManager : IDocManagerServices {
  std::vector<std::string> Open;
  std::string TemplatesFolder = "/templates/";
  std::string Folder = "/docs/";
  std::vector<TDoc*> Destroyed;
  int Nesting = 0;
  TDoc* Changing = nullptr;

  void BeginDocChange(TDoc* doc) override {
    Changing = doc;
    ++Nesting;
  }
  void EndDocChange() override { --Nesting; }
  bool IsDocOpen(const AnsiString& name) override {
    for (const auto& n : Open)
      if (n == name) return true;
    return false;
  }
  bool IsInTemplatesFolder(const AnsiString& name) override {
    // With a start of 0, rfind matches only at the front, which makes this a prefix test.
    return name.rfind(TemplatesFolder, 0) == 0;
  }
  AnsiString InitialDocumentFolder() override { return Folder; }
  // The document is on its way out, so the pointer is fit for comparing addresses, not for use.
  void DocDestroyed(TDoc* doc) override { Destroyed.push_back(doc); }
};

// Fake is declared before Scope, so the slot is given back before the object it points at is
// destroyed.
struct ManagerScope {
  FakeManager Fake;
  platform::TScopedService<IDocManagerServices> Scope{DocManagerServicesSlot, Fake};
};

// ---------------------------------------------------------------------------------------------

TEST(DocumentTest, CreateGivesTheDefaults) {
  // Numbers run on across documents of the whole process, so the test compares with the last one
  // instead of a fixed value.
  const std::int32_t before = LastDocNumber();
  TDoc doc(true);
  EXPECT_EQ(doc.DocNumber, before + 1);
  EXPECT_EQ(LastDocNumber(), before + 1);
  EXPECT_EQ(doc.ParCount(), 1);
  EXPECT_EQ(doc.StoryCounts, (std::array<std::int32_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(doc.Par(0)->CharCount(), 0);
  EXPECT_EQ(doc.Par(0)->Doc, &doc);
  EXPECT_EQ(doc.Par(0)->Format, DefaultParFormat);
  ASSERT_EQ(doc.SectionCount(), 1);
  EXPECT_EQ(doc.Sections[0]->PageSetup.PageWidth, 12240);
  EXPECT_EQ(doc.ResolveSection(doc.SectionHandleOf(doc.Sections[0].get())), doc.Sections[0].get());
  EXPECT_EQ(doc.Zoom, 100);
  EXPECT_EQ(doc.DefaultTab, 720);
  EXPECT_EQ(doc.DefaultCharFmt, DefaultCharFormat);
  EXPECT_EQ(doc.HyphenateCaps, 1);
  EXPECT_EQ(doc.AutoHyphenate, 0);
  EXPECT_EQ(doc.HyphenationZone, 360);
  EXPECT_EQ(doc.FootnoteMarkFormat.SuperSub, 1);
  EXPECT_EQ(doc.FootnoteMarkFormat.Font, NotSet);
  EXPECT_EQ(doc.EndnoteMarkFormat, doc.FootnoteMarkFormat);
  EXPECT_EQ(doc.UndoIndex, -1);
  EXPECT_EQ(doc.SavedMarker, -1);
  EXPECT_EQ(doc.SafeCopyMarker, NotSet);
  EXPECT_EQ(doc.BackupMarker, NotSet);
  EXPECT_EQ(doc.LinkHistoryIndex, -1);
  EXPECT_TRUE(doc.Selection.IsCaretOnly());
  EXPECT_EQ(doc.PageRects.Size(), 800);
  EXPECT_FALSE(doc.Flag(dsCreating));
  // The stale marks start on, so the first lookup works the derived data out; the code is printed
  // because a failing loop step would not say which flag it was.
  for (int code : {dsSectionIndexStale, dsColumnWidthsStale, dsFieldPositionsStale, dsDocMapStale,
                   dsHidden, dsNoWindowUpdates})
    EXPECT_TRUE(doc.Flag(code)) << code;
  EXPECT_FALSE(doc.Flag(dsOwnsWindow));
  EXPECT_EQ(doc.ScreenDpi, 96);
  EXPECT_EQ(doc.ZoomedDpiX, 96);
  EXPECT_EQ(doc.FlagStackDepth(), 0);
}

struct FakeWindowServices : IDocWindowServices {
  int Created = 0;
  std::vector<bool> Released;
  TDocWindowLink Link;
  // Hands out the address of Link, so that ReleaseWindow can check it gets the same window back.
  TDocWindowLink* CreateWindow(TDoc&) override {
    ++Created;
    return &Link;
  }
  void ReleaseWindow(TDoc&, TDocWindowLink* w, bool destroy) override {
    EXPECT_EQ(w, &Link);
    Released.push_back(destroy);
  }
};

struct FakeShell : IShellServices {
  int UIRequests = 0;
  bool Terminating = false;
  void RequestUIUpdate() override { ++UIRequests; }
  bool IsTerminating() override { return Terminating; }
};

TEST(DocumentTest, WindowIsCreatedAndReleasedByTheWayTheDocumentGoes) {
  FakeWindowServices windows;
  FakeShell shell;
  platform::TScopedService scopedDocWindow(DocWindowServicesSlot, windows);
  platform::TScopedService scopedShell(ShellServicesSlot, shell);
  ManagerScope manager;
  TDoc* first = nullptr;
  {
    TDoc doc(false);
    first = &doc;
    EXPECT_EQ(windows.Created, 1);
    EXPECT_NE(doc.Window, nullptr);
    EXPECT_TRUE(doc.Flag(dsOwnsWindow));
    EXPECT_FALSE(doc.Flag(dsNoWindowUpdates));
    EXPECT_FALSE(doc.Flag(dsHidden));
  }
  {
    TDoc doc(false);
    // By default a dying document leaves its window in place; this flag, or a terminating
    // application as in the next block, makes the release destroy it.
    doc.SetFlag(dsWindowGoesWithDoc, true);
  }
  {
    TDoc doc(false);
    shell.Terminating = true;
  }
  {
    TDoc hidden(true);  // no window asked for, none released
  }
  EXPECT_EQ(windows.Created, 3);
  EXPECT_EQ(windows.Released, (std::vector<bool>{false, true, true}));
  ASSERT_EQ(manager.Fake.Destroyed.size(), 4u);
  EXPECT_EQ(manager.Fake.Destroyed[0], first);
}

TEST(DocumentTest, DestructorWipesAndDeletesTheSafeCopy) {
  testsupport::TempDir dir;
  const std::string name = dir.File("safe.tmp");
  testsupport::WriteFile(name, "secret text");
  {
    TDoc doc(true);
    doc.SafeCopyName = name;
    doc.SetFlag(dsSafeCopyOpen, true);
  }
  EXPECT_EQ(std::fopen(name.c_str(), "rb"), nullptr);
}

TEST(DocumentTest, StoriesAddressParagraphs) {
  auto doc = DocWithCounts(3, 0, 0, 2);
  EXPECT_EQ(doc->StoryOf(2), stMain);
  EXPECT_EQ(doc->StoryOf(3), stHeadersFooters);
  EXPECT_EQ(doc->StoryOf(9), stHeadersFooters);
  // An empty story has its start one past its end, 3 and 2 here, so a loop from start to end runs
  // zero times.
  EXPECT_EQ(doc->StoryStart(stFootnotes), 3);
  EXPECT_EQ(doc->StoryEnd(stFootnotes), 2);  // empty story

  auto doc2 = DocWithCounts(3, 2, 1, 4);
  EXPECT_EQ(doc2->StoryStart(stEndnotes), 5);
  EXPECT_EQ(doc2->StoryEnd(stEndnotes), 5);
  EXPECT_EQ(doc2->StoryEnd(stHeadersFooters), 9);
  EXPECT_EQ(doc2->StoryOf(3), stFootnotes);
  EXPECT_EQ(doc2->StoryOf(5), stEndnotes);
  for (std::int32_t i = 0; i < doc2->ParCount(); ++i) EXPECT_EQ(doc2->Par(i)->Index(), i);
  EXPECT_EQ(doc2->Par(-1), nullptr);
  EXPECT_EQ(doc2->Par(10), nullptr);
}

TEST(DocumentTest, InsertAndRemoveKeepIndexesAndCounts) {
  auto doc = DocWithCounts(2, 1, 0, 2);
  auto par = std::make_unique<TPar>(doc.get());
  // Index 2 is both the end of the main text and the first footnote; the story argument decides
  // which count grows.
  TPar* inserted = doc->InsertPar(stFootnotes, 2, std::move(par));  // before the footnote
  EXPECT_EQ(inserted->Index(), 2);
  EXPECT_EQ(doc->StoryCounts, (std::array<std::int32_t, 4>{2, 2, 0, 2}));

  // A stretch over the end of the footnotes into the headers.
  auto removed = doc->RemovePars(3, 2);
  // Paragraph 3 was the last footnote and 4 the first header, so each story gives up one.
  EXPECT_EQ(removed.size(), 2u);
  EXPECT_EQ(doc->StoryCounts, (std::array<std::int32_t, 4>{2, 1, 0, 1}));
  for (std::int32_t i = 0; i < doc->ParCount(); ++i) EXPECT_EQ(doc->Par(i)->Index(), i);
  // Out-of-range requests are cut to what exists.
  EXPECT_EQ(doc->RemovePars(3, 100).size(), 1u);
  EXPECT_EQ(doc->RemovePars(50, 1).size(), 0u);
  EXPECT_EQ(doc->StoryCounts, (std::array<std::int32_t, 4>{2, 1, 0, 0}));
}

TEST(DocumentTest, ParagraphsInactiveByHeaderFooterEditing) {
  auto doc = DocWithCounts(2, 0, 0, 1);
  EXPECT_FALSE(doc->IsParInactive(0));
  EXPECT_TRUE(doc->IsParInactive(2));
  // The address belongs to no real field: here only its being set counts. It is cleared again
  // before the document is destroyed.
  doc->EditedHeaderFooter = reinterpret_cast<TField*>(doc.get());  // any container
  EXPECT_TRUE(doc->IsParInactive(0));
  EXPECT_FALSE(doc->IsParInactive(2));
  // Rendering and, below, the preview switch the distinction off: the main text counts as active
  // although a header is still being edited.
  doc->SetFlag(dsRendering, true);
  EXPECT_FALSE(doc->IsParInactive(0));
  doc->SetFlag(dsRendering, false);
  doc->PreviewMode = 1;
  EXPECT_FALSE(doc->IsParInactive(0));
  doc->EditedHeaderFooter = nullptr;
}

// ---------------------------------------------------------------------------------------------
// State flags

TEST(DocumentTest, FlagStackRestoresInReverseOrder) {
  TDoc doc(true);
  doc.SetFlag(dsQuietScroll, true);
  doc.PushFlagOn(dsQuietScroll);
  doc.PushFlagOff(dsQuietScroll);
  EXPECT_FALSE(doc.Flag(dsQuietScroll));
  ASSERT_EQ(doc.FlagStack.size(), 2u);
  EXPECT_EQ(doc.FlagStack[0], dsQuietScroll | 0x10000);  // code in the low byte, old value bit 16
  EXPECT_EQ(doc.FlagStack[1], dsQuietScroll | 0x10000);
  doc.PopFlags(2);
  EXPECT_TRUE(doc.Flag(dsQuietScroll));

  // Code 131 does not fit a signed byte, so reading it back from the low byte has to be unsigned;
  // a signed read would give -125.
  doc.SetFlag(131, false);
  doc.PushFlagOn(131);
  doc.PushFlagOff(dsQuietScroll);
  // Takes back the latest push only: dsQuietScroll returns to on while 131 keeps its pushed value
  // until the next pop.
  doc.PopFlag();
  EXPECT_TRUE(doc.Flag(dsQuietScroll));
  EXPECT_TRUE(doc.Flag(131));
  doc.PopFlag();
  EXPECT_FALSE(doc.Flag(131));
  // Popping more than was pushed stops at the bottom.
  doc.PushFlagOn(7);
  doc.PopFlags(5);
  EXPECT_EQ(doc.FlagStackDepth(), 0);
  EXPECT_FALSE(doc.Flag(7));
}

TEST(DocumentTest, ScopeGuardsUndoOnException) {
  TDoc doc(true);
  ManagerScope manager;
  try {
    // Unwinding destroys b, a and change in that order, so the flags return to their old values
    // before the change block ends.
    TDocChangeScope change(doc);
    TFlagScope a(doc, dsNoCaretScroll, true);
    TFlagScope b(doc, dsDisplayEnabled, false);
    EXPECT_EQ(manager.Fake.Nesting, 1);
    EXPECT_EQ(manager.Fake.Changing, &doc);
    EXPECT_TRUE(doc.Flag(dsNoCaretScroll));
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(manager.Fake.Nesting, 0);
  EXPECT_FALSE(doc.Flag(dsNoCaretScroll));
  EXPECT_EQ(doc.FlagStackDepth(), 0);
}

// ---------------------------------------------------------------------------------------------
// Sections

// Main text: pars 0-1 section A (break at 1), 2-3 section B (break at 3), 4-5 section C (the
// last); one footnote, one endnote and one header paragraph.
struct SectionDoc {
  std::unique_ptr<TDoc> Doc = DocWithCounts(6, 1, 1, 1);
  TSection* A;
  TSection* B;
  TSection* C;
  SectionDoc() {
    // The section made by the constructor becomes C: inserting A at 0 and B at 1 pushes it to the
    // end. The breaks are written last, once A and B have handles.
    C = Doc->Sections[0].get();
    auto a = std::make_unique<TSection>(Doc.get());
    a->SetDefaults();
    A = Doc->InsertSection(0, std::move(a));
    auto b = std::make_unique<TSection>(Doc.get());
    b->SetDefaults();
    B = Doc->InsertSection(1, std::move(b));
    SetText(*Doc->Par(1), "a", A);
    SetText(*Doc->Par(3), "b", B);
  }
};

TEST(DocumentTest, SectionIndexFollowsTheBreaks) {
  SectionDoc s;
  TDoc& doc = *s.Doc;
  // This lookup builds the index for the whole document, so the bounds below may be read straight
  // from the sections afterwards.
  EXPECT_EQ(doc.SectionOf(0), s.A);
  EXPECT_FALSE(doc.Flag(dsSectionIndexStale));
  EXPECT_EQ(s.A->FirstPar, 0);
  EXPECT_EQ(s.A->LastPar, 1);
  EXPECT_EQ(s.B->FirstPar, 2);
  EXPECT_EQ(s.B->LastPar, 3);
  EXPECT_EQ(s.C->FirstPar, 4);
  // No break ends the last section; it runs to the last main-text paragraph, 5, not to the notes
  // and header at 6-8.
  EXPECT_EQ(s.C->LastPar, 5);
  EXPECT_EQ(s.B->SectionIndex, 1);
  EXPECT_EQ(s.C->SectionIndex, 2);
  const std::vector<std::pair<int, TSection*>> cases = {
      {0, s.A}, {1, s.A}, {2, s.B}, {3, s.B}, {4, s.C}, {5, s.C},
      {8, s.C},  // header paragraph while no header is edited: the last section
  };
  for (const auto& [par, section] : cases) EXPECT_EQ(doc.SectionOf(par), section) << par;
}

TEST(DocumentTest, NoteParagraphsTakeTheirSectionByRule) {
  SectionDoc s;
  TDoc& doc = *s.Doc;
  // The default note rule and draft view: the last main-text paragraph.
  EXPECT_EQ(doc.SectionOf(6), s.C);
  struct TReferenceInPar2 : IDocCoreRules {
    // Puts each note reference in paragraph 2, inside section B, so an answer of B can only come
    // from the reference and C from the end of the text.
    std::int32_t NoteReferencePar(TDoc&, std::int32_t) override { return 2; }
  } rules;
  platform::TScopedService<IDocCoreRules> rulesScope(DocCoreRulesSlot, rules);
  EXPECT_EQ(doc.SectionOf(6), s.B);                // footnote: its reference's paragraph
  EXPECT_EQ(doc.SectionOf(7), s.C);                // endnotes at the end of the document
  // Endnotes placed at the end of their section follow the reference as footnotes do; draft view
  // then overrides that for both kinds.
  s.C->Endnotes.Position = npEndOfSection;
  EXPECT_EQ(doc.SectionOf(7), s.B);
  doc.ViewMode = vmDraft;
  EXPECT_EQ(doc.SectionOf(6), s.C);
  EXPECT_EQ(doc.SectionOf(7), s.C);
}

TEST(DocumentTest, PageSetupSectionRunsBackOverContinuousBreaks) {
  SectionDoc s;
  TDoc& doc = *s.Doc;
  // A break's kind is kept in the section it ends and governs the one after it, so the search
  // looks at the section before: from C past B to A, and it stops as soon as that break starts a
  // new page.
  s.B->Format.BreakKind = sbContinuous;  // C continues B's page setup group ...
  s.A->Format.BreakKind = sbContinuous;  // ... which continues A's
  EXPECT_EQ(doc.PageSetupSectionOf(5), s.A);
  s.A->Format.BreakKind = sbNewPage;
  EXPECT_EQ(doc.PageSetupSectionOf(5), s.B);
  EXPECT_EQ(doc.PageSetupSectionOf(1), s.A);
  // No pages: the last section.
  EXPECT_EQ(doc.PageSetupSectionOfPage(3), s.C);
}

// Pages 0 and 1 hold lines (page 0 a header line first), page 2 none.
struct FakeLayout : ILayoutServices {
  // Each number is the paragraph of one line; 8 is the header paragraph of SectionDoc.
  std::vector<std::vector<std::int32_t>> PageLines{{8, 2, 3}, {4, 5}, {}};
  std::int32_t PageCount(const TDoc&) override { return static_cast<std::int32_t>(PageLines.size()); }
  std::int32_t PageLineCount(const TDoc&, std::int32_t page) override {
    return static_cast<std::int32_t>(PageLines[static_cast<std::size_t>(page)].size());
  }
  std::int32_t PageLinePar(const TDoc&, std::int32_t page, std::int32_t line) override {
    return PageLines[static_cast<std::size_t>(page)][static_cast<std::size_t>(line)];
  }
};

TEST(DocumentTest, PageSetupSectionOfPageLooksBackForALine) {
  SectionDoc s;
  TDoc& doc = *s.Doc;
  FakeLayout layout;
  platform::TScopedService scopedLayout(LayoutServicesSlot, layout);
  EXPECT_EQ(doc.PageSetupSectionOfPage(0), s.B);  // the header line is passed over
  EXPECT_EQ(doc.PageSetupSectionOfPage(1), s.C);
  EXPECT_EQ(doc.PageSetupSectionOfPage(2), s.C);  // back to page 1
  EXPECT_EQ(doc.PageSetupSectionOfPage(99), s.C);
  // C now continues B, so the line in paragraph 4 leads to B's page setup.
  s.B->Format.BreakKind = sbContinuous;
  EXPECT_EQ(doc.PageSetupSectionOfPage(1), s.B);
  // While a header is edited on page 0, header paragraphs take that page's section.
  doc.EditedHeaderFooter = reinterpret_cast<TField*>(&layout);
  // The way round is page to section: page 0's first main-text line is in paragraph 2, hence B;
  // with an unknown page the last section serves.
  doc.EditedPage = 0;
  EXPECT_EQ(doc.SectionOf(8), s.B);
  doc.EditedPage = 7;  // no such page
  EXPECT_EQ(doc.SectionOf(8), s.C);
  doc.EditedHeaderFooter = nullptr;
  layout.PageLines = {{8}};
  EXPECT_EQ(doc.PageSetupSectionOfPage(0), s.C);  // no page holds a main-text line
}

TEST(DocumentTest, MaxPageExtentCoversGroupStartsOnly) {
  SectionDoc s;
  TDoc& doc = *s.Doc;
  s.B->PageSetup.PageWidth = 20000;  // B is a group start
  s.C->PageSetup.PageHeight = 30000;
  s.C->PageSetup.TextWidth = 15000;
  // A and B open groups and C does not; the height and text width expected below are therefore the
  // defaults 15840 and 8640, not C's 30000 and 15000.
  s.B->Format.BreakKind = sbContinuous;  // C belongs to B's group: its values do not count
  // The formats were written directly, so the index has to be marked stale by hand.
  doc.SetFlag(dsSectionIndexStale, true);
  TMaxPageExtent m;
  doc.GetMaxPageExtent(m);
  EXPECT_EQ(m.WidthTwips, 20000);
  EXPECT_EQ(m.HeightTwips, 15840);
  EXPECT_EQ(m.TextWidthTwips, 8640);
  EXPECT_EQ(m.WidthScreen, 1333);  // 20000 * 96 / 1440 = 1333.3
  EXPECT_EQ(m.HeightScreen, 1056);
}

TEST(DocumentTest, SectionsOfRangesAndFragments) {
  SectionDoc s;
  TDoc& doc = *s.Doc;
  TDocRange r;
  MakeRange(1, 0, 4, 0, r);
  EXPECT_EQ(doc.GetSectionsOf(r), (std::vector<TSection*>{s.A, s.B, s.C}));
  TCompoundFragment f;
  f.SetSingleRange(4, 0, 5, 0);
  TDocRange r2;
  MakeRange(0, 0, 2, 0, r2);
  f.InsertRange(0, r2);
  EXPECT_EQ(doc.GetSectionsOfFragment(f), (std::vector<TSection*>{s.A, s.B, s.C}));
  f.SetSingleRange(5, 0, 5, 1);
  f.InsertRange(1, r2);
  // The result follows the order of the ranges, not of the document: paragraph 5 comes first, then
  // 0-2.
  EXPECT_EQ(doc.GetSectionsOfFragment(f), (std::vector<TSection*>{s.C, s.A, s.B}));
}

TEST(DocumentTest, SelectionSectionFormatMergesDifferences) {
  SectionDoc s;
  TDoc& doc = *s.Doc;
  s.A->Format.ColumnCount = 2;
  s.B->Format.ColumnCount = 2;
  s.B->Format.LineBetweenColumns = 1;
  TSectionFormat f;
  doc.Caret.Par = 2;
  doc.GetSelectionSectionFormat(f);  // no selection: the caret's section
  EXPECT_EQ(f.LineBetweenColumns, 1);

  doc.Selection.SetSingleRange(0, 0, 2, 0);
  doc.GetSelectionSectionFormat(f);
  EXPECT_EQ(f.ColumnCount, 2);
  // A has no line between columns and B has one, so the field is NotSet; ColumnCount is 2 in both
  // and survives.
  EXPECT_EQ(f.LineBetweenColumns, NotSet);
  EXPECT_EQ(f.EqualColumns, 1);

  doc.Selection.SetSingleRange(0, 0, 4, 0);  // C has one column
  doc.GetSelectionSectionFormat(f);
  EXPECT_EQ(f.ColumnCount, NotSet);

  // A header range counts only the section of its start (the last one).
  doc.Selection.SetSingleRange(0, 0, 0, 1);
  TDocRange header;
  MakeRange(8, 0, 8, 1, header);
  doc.Selection.InsertRange(1, header);
  // Only A and C take part: 2 columns against 1 gives NotSet, while neither has the line, which
  // leaves 0.
  doc.GetSelectionSectionFormat(f);
  EXPECT_EQ(f.ColumnCount, NotSet);
  EXPECT_EQ(f.LineBetweenColumns, 0);
}

TEST(DocumentTest, ColumnWidthsAreRefittedOnceWhenStale) {
  SectionDoc s;
  TDoc& doc = *s.Doc;
  s.A->Format.ColumnCount = 2;
  s.A->Format.EqualColumns = 0;
  // The columns ask for 2000 + 500 + 3000 = 5500 of 8000. Keeping the gap of 500 leaves 7500,
  // which is shared 2 to 3: 3000 and 4500.
  s.A->PageSetup.TextWidth = 8000;
  s.A->Format.Columns[0].Width = 2000;
  s.A->Format.Columns[0].SpaceAfter = 500;
  s.A->Format.Columns[1].Width = 3000;
  doc.SetFlag(dsColumnWidthsStale, true);
  doc.SectionOf(0);
  EXPECT_FALSE(doc.Flag(dsColumnWidthsStale));
  EXPECT_EQ(s.A->Format.Columns[0].Width, 3000);
  EXPECT_EQ(s.A->Format.Columns[1].Width, 4500);
}

TEST(DocumentTest, RemovedSectionStillResolvesUntilUnregistered) {
  SectionDoc s;
  TDoc& doc = *s.Doc;
  const std::int32_t handle = doc.SectionHandleOf(s.B);
  // Removal passes ownership to the caller but keeps the handle registered, so held must stay
  // alive while break tags may still be resolved.
  std::unique_ptr<TSection> held = doc.RemoveSection(1);
  ASSERT_EQ(held.get(), s.B);
  EXPECT_EQ(doc.SectionCount(), 2);
  EXPECT_EQ(doc.ResolveSection(handle), s.B);  // paragraph 3's break tag still names it
  EXPECT_EQ(doc.RemoveSection(5), nullptr);
  // Its break now ends no section of the document: paragraphs 2-5 fall to the last one.
  EXPECT_EQ(doc.SectionOf(4), s.C);
  // B's break at paragraph 3 is passed over, so C starts right after A's break at 1.
  EXPECT_EQ(s.C->FirstPar, 2);
  // Only this ends the handle; from here on the tag names nothing.
  doc.SectionHandles.UnregisterObject(held.get());
  EXPECT_EQ(doc.ResolveSection(handle), nullptr);
}

TEST(DocumentTest, DamagedBreakHandleEndsNoSection) {
  TDoc doc(true);
  SetText(*doc.Par(0), "a");
  TPar* p = AddPar(doc, stMain);
  TMemory c;
  AppendTag(c, tcSectionBreak, 12345);  // no such section
  p->SetContent(c);
  AddPar(doc, stMain);
  EXPECT_EQ(doc.SectionOf(1), doc.Sections[0].get());
  EXPECT_EQ(doc.Sections[0]->FirstPar, 0);
  EXPECT_EQ(doc.Sections[0]->LastPar, 2);
}

TEST(DocumentTest, ColumnLayoutsEqualByDefault) {
  TSectionFormat a;
  TSectionFormat b;
  IDialogServices& d = DialogServices();
  EXPECT_TRUE(d.ColumnLayoutsEqual(a, b));
  b.Columns[3].Width = 99;  // ignored for equal columns
  EXPECT_TRUE(d.ColumnLayoutsEqual(a, b));
  // Unequal columns make the single widths count, up to ColumnCount: with 4 columns Columns[3]
  // matters, 99 against the default.
  a.EqualColumns = b.EqualColumns = 0;
  a.ColumnCount = b.ColumnCount = 4;
  EXPECT_FALSE(d.ColumnLayoutsEqual(a, b));
  b.Columns[3].Width = 0;
  b.ColumnSpacing = 1;
  EXPECT_FALSE(d.ColumnLayoutsEqual(a, b));
}

// ---------------------------------------------------------------------------------------------
// New documents, saving state and names

TEST(DocumentTest, InitAsNewDocumentGivesTheFirstParagraphItsMark) {
  Options()->General.UsrName = "Ana";
  TDoc doc(true);
  doc.InitAsNewDocument();
  TPar* p = doc.Par(0);
  ASSERT_EQ(p->CharCount(), 1);
  EXPECT_EQ(p->PlainText[0], pcParEnd);
  // Two tags of 8 bytes: the code is at byte 1 of each and the value starts at byte 3, so the
  // second code sits at 8 + 1 = 9.
  ASSERT_EQ(p->Content.Size(), 16);
  EXPECT_EQ(p->Content[1], cfFontSize);
  EXPECT_EQ(ReadTagValue(p->Content.Data() + 3), 20);
  EXPECT_EQ(p->Content[9], tcSpecialChar);
  EXPECT_EQ(doc.Props.Author, u"Ana");
  EXPECT_EQ(doc.Props.Operator, u"Ana");
  EXPECT_GT(doc.Props.Created, 40000.0);
  EXPECT_EQ(doc.Props.Revised, doc.Props.Created);
  for (int code : {dsScrollCaretArea, dsDisplayEnabled, dsCaretUnplaced, dsRefreshScrollBars,
                   dsUntitled, dsUntouchedNew})
    EXPECT_TRUE(doc.Flag(code)) << code;
  for (int code : {dsQuietScroll, dsKeepClientArea, dsNoZoomRedraw, dsNoWindowUpdates,
                   dsNoCaretScroll, dsPagesComplete})
    EXPECT_FALSE(doc.Flag(code)) << code;

  // A first paragraph with text keeps its content.
  TDoc other(true);
  SetText(*other.Par(0), "abc");
  other.InitAsNewDocument();
  EXPECT_EQ(other.Par(0)->CharCount(), 4);
}

TEST(DocumentTest, NewDocumentHasTheNormalStyleAndAPlacedCaret) {
  TDoc bare(true);
  // A bare document has a style table without entries; InitAsNewDocument is what puts Normal at
  // index 0.
  ASSERT_NE(bare.Styles, nullptr);
  EXPECT_EQ(bare.Styles->Count(), 0);

  TDoc doc(true);
  doc.Caret = {0, 7, 0, 0};  // beyond the paragraph: brought back onto it
  doc.InitAsNewDocument();
  ASSERT_GE(doc.Styles->Count(), 1);
  EXPECT_EQ((*doc.Styles)[0].BuiltInIndex, bsNormal);
  EXPECT_EQ(doc.Caret.Par, 0);
  EXPECT_EQ(doc.Caret.Offset, 0);
}

TEST(DocumentTest, NeedsSaving) {
  ManagerScope manager;
  TDoc doc(true);
  EXPECT_FALSE(doc.NeedsSaving());
  doc.InitAsNewDocument();
  EXPECT_TRUE(doc.NeedsSaving());  // new and untitled
  doc.SetFlag(dsUntitled, false);
  doc.FileName = "/docs/a.rtf";
  EXPECT_FALSE(doc.NeedsSaving());
  doc.SetModified(true);
  EXPECT_TRUE(doc.NeedsSaving());
  doc.SetModified(false);
  doc.FileName = "/templates/Normal.rtf";
  EXPECT_TRUE(doc.IsTemplateFile());
  // A file in the templates folder asks to be saved even when unchanged; dsClippyBank outranks
  // that and the modified state too.
  EXPECT_TRUE(doc.NeedsSaving());
  doc.SetFlag(dsClippyBank, true);
  doc.SetModified(true);
  EXPECT_FALSE(doc.NeedsSaving());
}

TEST(DocumentTest, SetModifiedAsksForARefreshOnChangesOnly) {
  FakeShell shell;
  platform::TScopedService scopedShell(ShellServicesSlot, shell);
  TDoc doc(true);
  doc.SetModified(true);
  doc.SetModified(true);
  doc.SetModified(false);
  // The second SetModified(true) changes nothing and asks for nothing; the requests come from the
  // first and the last call.
  EXPECT_EQ(shell.UIRequests, 2);
  EXPECT_EQ(doc.Modified, 0);
}

TEST(DocumentTest, UntitledNamesCountAndSkipOpenDocuments) {
  ManagerScope manager;
  TDoc doc(true);
  // The counter is global and has two digits: 99 is used up and the next value wraps to 1.
  Options()->NewDoc_Index = 99;
  AnsiString name;
  doc.MakeUntitledFileName(name);
  EXPECT_EQ(name, "/docs/Doc99.rtf");
  EXPECT_EQ(Options()->NewDoc_Index, 1);

  manager.Fake.Open = {"/docs/Doc01.rtf", "/docs/Doc02.rtf"};
  doc.MakeUntitledFileName(name);
  // Open names are skipped, and the counter moves to one past the number used: 1 and 2 are taken,
  // 3 is used, 4 comes next.
  EXPECT_EQ(name, "/docs/Doc03.rtf");
  EXPECT_EQ(Options()->NewDoc_Index, 4);

  doc.Format = 6;
  doc.MakeUntitledFileName(name);
  EXPECT_EQ(name, "/docs/Doc04.txt");

  // Every counter value taken: after 100 attempts the attempt number names the file.
  manager.Fake.Open.clear();
  for (int i = 1; i <= 99; ++i) {
    char n[32];
    std::snprintf(n, sizeof n, "/docs/Doc%02d.txt", i);
    manager.Fake.Open.push_back(n);
  }
  doc.MakeUntitledFileName(name);
  EXPECT_EQ(name, "/docs/Doc101.txt");
}

TEST(DocumentTest, SuggestFileNameFromTheFirstSentence) {
  struct Case {
    std::vector<std::string> Pars;
    // Raw keeps characters such as the colon, asterisk and angle brackets and adds no extension;
    // otherwise each turns into a space, which is where the double spaces in the third case come
    // from. Both ways trim the leading spaces and the closing question mark.
    bool Raw;
    // Null marks the one case whose expected name is built in the loop: 150 letters are cut to 100
    // before the extension.
    const char* Expected;
  };
  const std::vector<Case> cases = {
      {{"Hello world!!! More text."}, false, "Hello world.rtf"},
      {{"", "?!.", "Second one. Third."}, false, "Second one.rtf"},
      {{"  What: a <b>*name*?"}, false, "What  a  b  name.rtf"},
      {{"  What: a <b>*name*?"}, true, "What: a <b>*name*"},
      {{"Tab\there"}, true, "Tab here"},
      {{"\x93Quoted\x94 text"}, false, "Quoted  text.rtf"},
      {{"..."}, false, "Untitled.rtf"},
      {{std::string(150, 'a')}, false, nullptr},
  };
  for (const Case& c : cases) {
    auto doc = std::make_unique<TDoc>(true);
    SetText(*doc->Par(0), c.Pars[0]);
    for (std::size_t i = 1; i < c.Pars.size(); ++i) AddPar(*doc, stMain, c.Pars[i]);
    AddPar(*doc, stHeadersFooters, "Header text");  // never looked at
    AnsiString out;
    doc->SuggestFileName("Untitled.rtf", c.Raw, out);
    if (c.Expected != nullptr)
      EXPECT_EQ(out, c.Expected) << c.Pars[0];
    else
      EXPECT_EQ(out, std::string(100, 'a') + ".rtf");
  }
}

// ---------------------------------------------------------------------------------------------
// Handles

TEST(HandlesTest, HandlesAreNeverReused) {
  THandleRegistry<int> r;
  int a = 1;
  int b = 2;
  // 0 is kept for no object, which is why numbering starts at 1.
  EXPECT_EQ(r.Register(nullptr), 0);
  const std::int32_t ha = r.Register(&a);
  const std::int32_t hb = r.Register(&b);
  EXPECT_EQ(ha, 1);
  EXPECT_EQ(hb, 2);
  EXPECT_EQ(r.Register(&a), ha);
  EXPECT_EQ(r.Resolve(ha), &a);
  EXPECT_EQ(r.Resolve(0), nullptr);
  EXPECT_EQ(r.Resolve(-5), nullptr);
  EXPECT_EQ(r.HandleOf(&b), hb);
  r.Unregister(ha);
  EXPECT_EQ(r.Resolve(ha), nullptr);
  EXPECT_EQ(r.Register(&a), 3);  // a new number, the old one stays dead
  r.UnregisterObject(&b);
  EXPECT_EQ(r.Count(), 1);
  r.Clear();
  // Clearing empties the registry but not its counter: 3 was the last number given, so 4 follows.
  EXPECT_EQ(r.Register(&b), 4);
}

TEST(DocumentTest, ManyDocumentsInEveryStateFreeCleanly) {
  // Run under the sanitizers: nothing leaks or overruns however far a document got.
  for (int state = 0; state < 4; ++state) {
    auto doc = DocWithCounts(50, 3, 2, 4);
    if (state >= 1) doc->InitAsNewDocument();
    if (state >= 2) {
      auto s = std::make_unique<TSection>(doc.get());
      TSection* added = doc->InsertSection(0, std::move(s));
      SetText(*doc->Par(10), "b", added);
      doc->SectionOf(20);
      doc->PushFlagOn(dsQuietScroll);  // left pushed on purpose
      doc->Selection.SetSingleRange(0, 0, 10, 1);
    }
    if (state >= 3) {
      doc->PostActionStack.push_back(std::make_unique<TPostActions>());
      doc->SparePostActions[0] = std::make_unique<TPostActions>();
      // An object of a type this code does not know, freed by the deleter bound at creation.
      doc->Pictures.push_back(TOwnedPtr<TDocObject>(
          reinterpret_cast<TDocObject*>(new int(5)),
          TOwnedDeleter<TDocObject>{[](TDocObject* p) { delete reinterpret_cast<int*>(p); }}));
    }
  }
}

}  // namespace

namespace {

// The paragraph list in blocks: random insertions and removals over several thousand
// paragraphs (blocks split and join) keep the order a plain list keeps, and every index.
TEST(ParListTest, BlocksKeepTheOrderOfAPlainList) {
  TDoc doc(true);
  std::vector<TPar*> expected{doc.Par(0)};
  // A fixed seed repeats the same steps on each run with the same standard library, so a failing
  // step number can be reproduced.
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int step = 0; step < 400; ++step) {
    // Two steps in three insert on average, and below 50 paragraphs each one does, so the removal
    // branch has something to take from.
    if (pick(0, 2) != 0 || expected.size() < 50) {
      const int at = pick(0, static_cast<int>(expected.size()));
      std::vector<std::unique_ptr<TPar>> fresh;
      const int count = pick(1, step % 50 == 0 ? 3000 : 40);
      for (int i = 0; i < count; ++i) fresh.push_back(std::make_unique<TPar>(&doc));
      std::vector<TPar*> raw;
      // The addresses are noted before the move below gives the owners away.
      for (auto& p : fresh) raw.push_back(p.get());
      doc.InsertParsAt(at, std::move(fresh));
      expected.insert(expected.begin() + at, raw.begin(), raw.end());
    } else {
      const int at = pick(0, static_cast<int>(expected.size()) - 1);
      // At least one paragraph stays.
      const int count = std::min(pick(1, 1500), static_cast<int>(expected.size()) - std::max(at, 1));
      // With 60 paragraphs and at = 0 the limit is 60 - 1 = 59, so one is left; at = 59 allows 60
      // - 59 = 1.
      doc.ErasePars(at, count);
      expected.erase(expected.begin() + at, expected.begin() + at + count);
    }
    ASSERT_EQ(doc.ParCount(), static_cast<std::int32_t>(expected.size()));
    // Spot checks each step, everything now and then (indices read from the back first, so
    // the lazy numbering has to catch up).
    const std::int32_t last = doc.ParCount() - 1;
    ASSERT_EQ(doc.Par(last), expected.back()) << "step " << step;
    ASSERT_EQ(doc.Par(last)->Index(), last);
    if (step % 40 == 0) {
      for (std::int32_t i = last; i >= 0; --i) {
        ASSERT_EQ(doc.Par(i), expected[static_cast<std::size_t>(i)]) << i;
        ASSERT_EQ(doc.Par(i)->Index(), i) << i;
      }
    }
  }
}

}  // namespace
