// Envelopes at the end of a document: the section of their own with the envelope's page and
// empty headers and footers, the two address blocks placed by the options in the address
// styles, the trailing line breaks of addresses, undo, and the envelope pages counted.
#include "document/Envelope.h"

#include <gtest/gtest.h>

#include "document/Dispatcher.h"
#include "document/Fields.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Styles.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;

void MakeSheet(TDoc& doc, std::int32_t addressSize) {
  doc.Styles = MakeOwned(new TStyleList(&doc));
  TStyleList& sheet = *doc.Styles;
  for (const char* name : {"Normal", "header", "footer", "envelope address", "envelope return"}) {
    TStyle& s = sheet.AddNew();
    s.Name = name;
    s.BasedOn = sheet.Count() == 1 ? -1 : 0;
    s.NextStyle = sheet.Count() - 1;
    s.CharFormat.FontSize = 24;
  }
  sheet[3].CharFormat.FontSize = addressSize;
  IdentifyBuiltInStyles(sheet);
}

std::string PlainText(TDoc& doc, std::int32_t par) {
  std::string text;
  for (TContentCursor c(doc.Par(par)->Content); !c.AtEnd(); c.Next())
    if (c.IsText()) text.append(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength()));
  return text;
}

std::int32_t BuiltInOf(TDoc& doc, std::int32_t par) { return (*doc.Styles)[doc.Par(par)->Format.ParStyle].BuiltInIndex; }

class Envelopes : public EditingTest {
 protected:
  Envelopes() {
    SetEnvelopeStyleLoader([] {
      auto source = std::make_unique<TDoc>(false);
      MakeSheet(*source, 28);  // the address font of the options: 14 pt
      return source;
    });
  }
  ~Envelopes() override { SetEnvelopeStyleLoader(nullptr); }
};

TEST_F(Envelopes, TrailingLineBreaksOfAddresses) {
  struct Case {
    const char* text;
    bool delivery;
    const char* expected;
  } cases[] = {
      {"Me\r\nHere\r\n\r\n\r\n", false, "Me\r\nHere\r\n"},  // three empty lines: one break kept
      {"Me\nHere", false, "Me\r\nHere\r\n"},
      {"Ann\r\n1 Main St\r\n\r\n", true, "Ann\r\n1 Main St"},
      {"A\r\n", true, "A"},
      {"\r\n\r\n", true, "\r\n"},  // fewer than three characters stay
      {"\r\n\r\n", false, "\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimEnvelopeAddress(c.text, c.delivery), c.expected) << c.text;
}

TEST_F(Envelopes, EnvelopeAddedToALetter) {
  auto doc = NewDoc({"Dear Ann,"});
  MakeSheet(*doc, 24);
  Caret(*doc, 0, 9);
  TEnvelopeParams params;
  params.Delivery = "Ann Lee\r\n1 Main St\r\n\r\n";
  params.Return = "Me\r\nHere\r\n\r\n\r\n";
  const std::int32_t undo = doc->UndoIndex;
  doc->ExecuteOperation(ocEnvelope, &params);
  EXPECT_EQ(doc->UndoIndex, undo + 1);
  ASSERT_EQ(doc->SectionCount(), 2);
  TSection& envelope = *doc->Sections[1];
  EXPECT_EQ(envelope.PageSetup.PageWidth, 9360);
  EXPECT_EQ(envelope.PageSetup.PageHeight, 5220);
  EXPECT_EQ(envelope.PageSetup.Landscape, 1);
  EXPECT_EQ(envelope.PageSetup.MarginLeft, 0);
  EXPECT_EQ(envelope.PageSetup.MarginTop, 0);
  EXPECT_EQ(envelope.PageSetup.HeaderDistance, 0);
  for (TField* f : envelope.HeaderFooters) EXPECT_NE(f, nullptr);
  EXPECT_EQ(doc->Sections[0]->PageSetup.PageWidth, 12240);

  const std::int32_t first = envelope.FirstPar;
  EXPECT_EQ(PlainText(*doc, 0), "Dear Ann,");
  ASSERT_EQ(envelope.LastPar - first, 3);
  EXPECT_EQ(PlainText(*doc, first), "Me");
  EXPECT_EQ(PlainText(*doc, first + 1), "Here");
  EXPECT_EQ(PlainText(*doc, first + 2), "Ann Lee");
  EXPECT_EQ(PlainText(*doc, first + 3), "1 Main St");
  for (std::int32_t p : {first, first + 1}) {
    EXPECT_EQ(BuiltInOf(*doc, p), 37);
    EXPECT_EQ(doc->Par(p)->Format.LeftIndent, 936);  // 10 % of the width
  }
  for (std::int32_t p : {first + 2, first + 3}) {
    EXPECT_EQ(BuiltInOf(*doc, p), 36);
    EXPECT_EQ(doc->Par(p)->Format.LeftIndent, 3744);  // 40 % of the width
    EXPECT_TRUE(IsEnvelopeParagraph(*doc, p));
  }
  EXPECT_FALSE(IsEnvelopeParagraph(*doc, 0));
  // The return block starts 10 % down; the delivery block at half the height less the return
  // block (two lines of 10 pt at 1.2 and the space before).
  EXPECT_EQ(doc->Par(first)->Format.SpaceBefore, 522);
  EXPECT_EQ(doc->Par(first + 2)->Format.SpaceBefore, 2610 - (522 + 2 * 24 * 12));
  // The styles came from the loader's sheet.
  EXPECT_EQ((*doc->Styles)[doc->Styles->IndexOfBuiltIn(36)].CharFormat.FontSize, 28);

  doc->Undo(true);
  EXPECT_EQ(doc->SectionCount(), 1);
  EXPECT_EQ(PlainText(*doc, 0), "Dear Ann,");
  EXPECT_EQ(doc->StoryEnd(stMain), 0);
  EXPECT_EQ((*doc->Styles)[doc->Styles->IndexOfBuiltIn(36)].CharFormat.FontSize, 24);
}

TEST_F(Envelopes, AnEmptyDocumentBecomesTheEnvelopeOnlyWhenAsked) {
  for (const std::uint8_t flags : {0, 1}) {
    auto doc = NewDoc({""});
    MakeSheet(*doc, 24);
    Caret(*doc, 0, 0);
    TEnvelopeParams params;
    params.Delivery = "Ann";
    params.Flags = flags;
    doc->ExecuteOperation(ocEnvelope, &params);
    EXPECT_EQ(doc->SectionCount(), flags == 1 ? 1 : 2) << int(flags);
    const TSection& last = *doc->Sections.back();
    EXPECT_EQ(last.PageSetup.PageHeight, 5220);
    EXPECT_EQ(PlainText(*doc, last.FirstPar), "Ann");
    // Without a return address the delivery block starts at half the height.
    EXPECT_EQ(doc->Par(last.FirstPar)->Format.SpaceBefore, 2610);
  }
}

// Pages as lists of the paragraphs of their lines.
class PagedLayout : public ILayoutServices {
 public:
  std::vector<std::vector<std::int32_t>> pages;
  std::int32_t PageCount(const TDoc&) override { return static_cast<std::int32_t>(pages.size()); }
  std::int32_t PageLineCount(const TDoc&, std::int32_t page) override {
    return static_cast<std::int32_t>(pages[static_cast<std::size_t>(page)].size());
  }
  std::int32_t PageLinePar(const TDoc&, std::int32_t page, std::int32_t line) override {
    return pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(line)];
  }
};

TEST_F(Envelopes, EnvelopePagesAreCountedFromTheEnd) {
  auto doc = NewDoc({"letter", "env 1", "more", "env 2", "env 3"});
  MakeSheet(*doc, 24);
  for (std::int32_t p : {1, 3, 4}) doc->Par(p)->Format.ParStyle = 3;
  doc->Par(0)->Format.ParStyle = 4;  // an envelope on the first page is never counted
  PagedLayout layout;
  platform::TScopedService scoped(LayoutServicesSlot, layout);
  struct Case {
    std::vector<std::vector<std::int32_t>> pages;
    std::int32_t expected;
  } cases[] = {
      {{{0}}, 0},
      {{{0}, {1}}, 1},
      {{{0}, {1}, {2}, {3}, {4}}, 2},
      {{{0}, {1}, {2, 3}, {4}}, 3},  // a page with one envelope line counts
      {{{0}, {1}, {2}}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    layout.pages = c.pages;
    EXPECT_EQ(CountEnvelopePages(*doc), c.expected) << c.pages.size();
  }
}

}  // namespace
