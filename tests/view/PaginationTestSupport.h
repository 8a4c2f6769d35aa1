// Documents built in code for pagination tests, on the fake fonts (every line of a 12-point
// paragraph is equally high), with the view's layout and the document's field services.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "document/Document.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/ProcessTestSupport.h"
#include "view/LayoutDump.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/PaginationRun.h"

namespace viewtest {

class PaginationFixture : public testing::Test {
 public:
  testsupport::ScopedProcessRoot root;
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  TFieldServicesScope fieldServices;
  TDoc doc{true};
  bool firstUsed = false;

  PaginationFixture() { view::PaginationTurnLimit = std::getenv("QV_TURN_LIMIT") ? std::atoll(std::getenv("QV_TURN_LIMIT")) : 2000000; }
  ~PaginationFixture() override { view::PaginationTurnLimit = 0; }

  // Back to one empty paragraph in one section.
  void Reset() {
    view::ResetPages(doc);
    while (doc.SectionCount() > 1) doc.RemoveSection(0);
    if (doc.StoryCounts[stMain] > 1) {
      doc.ErasePars(1, doc.StoryCounts[stMain] - 1);
      doc.StoryCounts[stMain] = 1;
    }
    doc.Par(0)->Format = DefaultParFormat;
    doc.Par(0)->SetContent(testsupport::ContentBuilder().ParEnd().bytes);
    doc.InvalidateSectionEnds();
    firstUsed = false;
  }
  // Back to an empty document: one paragraph, one section with the defaults, no notes,
  // headers, footers or fields.
  void ClearDocument() {
    Reset();
    if (doc.ParCount() > doc.StoryCounts[stMain]) {
      const std::int32_t from = doc.StoryCounts[stMain];
      doc.ErasePars(from, doc.ParCount() - from);
      doc.StoryCounts[stFootnotes] = doc.StoryCounts[stEndnotes] = doc.StoryCounts[stHeadersFooters] = 0;
    }
    for (const auto& f : doc.Fields) doc.FieldHandles.UnregisterObject(f.get());
    doc.Fields.clear();
    doc.ViewMode = vmPrintLayout;
    doc.Sections.front()->SetDefaults();
    doc.Sections.front()->HeaderFooters = {};
    doc.SetFlag(dsFieldPositionsStale, true);
  }
  TPageSetup& FirstSetup() { return doc.Sections.front()->PageSetup; }
  // A page of a given text height in twips (1 inch margins all round, 6.5 inches wide).
  void SmallPages(std::int32_t textHeightTwips) {
    for (auto& s : doc.Sections) {
      TPageSetup& ps = s->PageSetup;
      ps.PageWidth = 12240;
      ps.MarginLeft = ps.MarginRight = 1440;
      ps.MarginTop = ps.MarginBottom = 1440;
      ps.PageHeight = textHeightTwips + 2880;
      ps.HeaderDistance = ps.FooterDistance = 720;
    }
  }
  // A main paragraph (the document's first one is reused); text without the mark.
  TPar& Par(const std::string& text, void (*tweak)(TParFormat&) = nullptr) {
    TPar* par = firstUsed ? doc.AppendNewPar(stMain) : doc.Par(0);
    firstUsed = true;
    testsupport::ContentBuilder b;
    b.Text(text).ParEnd();
    par->SetContent(b.bytes);
    if (tweak != nullptr) tweak(par->Format);
    return *par;
  }
  // A paragraph that ends the current section with a break of the kind; a new section follows.
  TSection& SectionBreak(std::uint8_t kind, const std::string& text = "s") {
    TSection* ended = doc.Sections.back().get();
    ended->Format.BreakKind = kind;
    auto next = std::make_unique<TSection>(&doc);
    next->AssignFormatting(*ended);
    next->Format.BreakKind = sbNewPage;
    TSection* added = doc.AddSection(std::move(next));
    TPar* par = firstUsed ? doc.AppendNewPar(stMain) : doc.Par(0);
    firstUsed = true;
    testsupport::ContentBuilder b;
    b.Text(text).Tag(tcSectionBreak, doc.SectionHandleOf(ended));
    par->SetContent(b.bytes);
    doc.InvalidateSectionEnds();
    return *added;
  }
  // A header or footer container of the section's slot holding these paragraphs.
  TField* HeaderFooter(TSection& section, int slot, const std::vector<std::string>& pars) {
    TField* container = testsupport::AddTestField(doc, fkHeaderFooter);
    const std::int32_t handle = doc.FieldHandles.HandleOf(container);
    for (std::size_t i = 0; i < pars.size(); ++i) {
      TPar* par = doc.AppendNewPar(stHeadersFooters);
      testsupport::ContentBuilder b;
      if (i == 0) b.Tag(tcExtentStart, handle);
      b.Text(pars[i]);
      if (i + 1 == pars.size()) b.Tag(tcExtentEnd, handle);
      b.ParEnd();
      par->SetContent(b.bytes);
    }
    section.HeaderFooters[static_cast<std::size_t>(slot)] = container;
    doc.SetFlag(dsFieldPositionsStale, true);
    return container;
  }
  // The first section's header (later sections inherit it): one paragraph of the text followed
  // by a page number field (type 33) whose result reads shown.
  TField* PageFieldHeader(const std::string& text, const std::string& shown) {
    TField* container = testsupport::AddTestField(doc, fkHeaderFooter);
    TField* page = testsupport::AddTestField(doc, fkField, 33);
    TPar* par = doc.AppendNewPar(stHeadersFooters);
    const std::int32_t c = doc.FieldHandles.HandleOf(container);
    const std::int32_t f = doc.FieldHandles.HandleOf(page);
    testsupport::ContentBuilder b;
    b.Tag(tcExtentStart, c);
    if (!text.empty()) b.Text(text);
    b.Tag(tcExtentStart, f).Text(shown).Tag(tcExtentEnd, f).Tag(tcExtentEnd, c).ParEnd();
    par->SetContent(b.bytes);
    doc.Sections.front()->HeaderFooters[hfHeader] = container;
    return container;
  }
  // A main paragraph with a note reference after its text; the note text has these
  // paragraphs, and after follows the reference. Returns the reference.
  TField* NotePar(const std::string& text, const std::vector<std::string>& note, bool endnote = false,
                  const std::string& after = "") {
    TField* ref = testsupport::AddTestField(doc, fkNoteReference);
    TField* noteText = testsupport::AddTestField(doc, fkNoteText);
    ref->NoteText = noteText;
    ref->AutoNumbered = 1;
    noteText->NoteReference = ref;
    noteText->IsEndnote = endnote ? 1 : 0;
    TPar* par = firstUsed ? doc.AppendNewPar(stMain) : doc.Par(0);
    firstUsed = true;
    testsupport::ContentBuilder b;
    const std::int32_t r = doc.FieldHandles.HandleOf(ref);
    b.Text(text).Tag(tcExtentStart, r).Special(pcNoteNumber).Tag(tcExtentEnd, r);
    if (!after.empty()) b.Text(after);
    b.ParEnd();
    par->SetContent(b.bytes);
    const int story = endnote ? stEndnotes : stFootnotes;
    const std::int32_t n = doc.FieldHandles.HandleOf(noteText);
    for (std::size_t i = 0; i < note.size(); ++i) {
      TPar* np = doc.AppendNewPar(story);
      testsupport::ContentBuilder nb;
      if (i == 0) nb.Tag(tcExtentStart, n);
      nb.Text(note[i]).ParEnd();
      if (i + 1 == note.size()) nb.Tag(tcExtentEnd, n);
      np->SetContent(nb.bytes);
    }
    doc.SetFlag(dsFieldPositionsStale, true);
    return ref;
  }
  void Paginate() {
    doc.SetFlag(dsFieldPositionsStale, true);
    view::ResetPages(doc);
    view::CompletePagination(doc);
    EXPECT_EQ(view::PaginationOverruns, 0);
  }
  std::string Dump(bool runs = false) {
    view::TLayoutDumpOptions o;
    o.Runs = runs;
    return view::DumpLayout(doc, o);
  }
  // Paragraph indices of the first and last body line of each page.
  std::vector<std::pair<std::int32_t, std::int32_t>> PageSpans() {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const auto& p : view::Pages(doc)) {
      if (p->BodyLines.empty()) {
        out.emplace_back(-1, -1);
        continue;
      }
      out.emplace_back(p->BodyLines.front()->Par->Index(), p->BodyLines.back()->Par->Index());
    }
    return out;
  }
  std::int32_t LineHeight() {
    TPar& probe = *doc.Par(0);
    probe.Reformat(true, 9360);
    return view::LayoutLine(probe.Line(0))->Height;
  }
};

// Golden text dumps in tests/data/layout: compared, and rewritten only when QV_UPDATE_REFERENCES
// is set (review the change as a diff).
inline void ExpectGolden(const std::string& name, const std::string& dump) {
  const std::string path = std::string(QV_SOURCE_DIR) + "/tests/data/layout/" + name + ".txt";
  if (std::getenv("QV_UPDATE_REFERENCES") != nullptr) {
    std::ofstream(path, std::ios::binary) << dump;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "missing " << path << " (run with QV_UPDATE_REFERENCES=1 to write it)";
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(dump, ss.str()) << "layout of " << name << " differs from " << path;
}

}  // namespace viewtest
