// The description of a section in the properties box's markup: which parts there are, their
// links, the header/footer sentences of own, blank, missing and inherited containers, the
// page-format note after continuous breaks, and documents of many sections with odd slots.
#include "docmanager/SectionDescription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docfiles/DocLoad.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Section.h"
#include "foundation/Options.h"
#include "tests/support/DocTestSupport.h"

namespace {

// A failed load is recorded as a test failure, but the document is still returned and the test
// goes on with whatever was read. UpdateSectionIndex runs after the load, so each test starts with
// an index that matches the sections just read.
std::unique_ptr<TDoc> Rtf(const std::string& rtf) {
  auto doc = std::make_unique<TDoc>(true);
  EXPECT_TRUE(LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, true));
  doc->UpdateSectionIndex();
  return doc;
}

// Bit p of parts expands part p: 255 expands all six, 1 << 2 the Column Settings alone. With an
// empty shown there is no answer about containers in use, and the note about unused headers stays
// away.
std::string Describe(TDoc& doc, std::int32_t section, std::uint8_t parts = 255,
                     std::function<bool(const TField&)> shown = {}) {
  TSectionDescriptionOptions options;
  options.ExpandedParts = parts;
  options.ContainerShown = std::move(shown);
  std::string text;
  BuildSectionDescription(doc, section, text, options);
  return text;
}

// A link is \x01\x02, the code in decimal, \x03, the label and a closing \x01. Links to a section
// use 42 plus its zero-based index, so "Section 1" has code 42 and "Section 2" code 43.
std::string L(int code, const std::string& label) { return "\x01\x02" + std::to_string(code) + "\x03" + label + "\x01"; }

// The part number stands twice, once in the link on the sign and once before the title between the
// \x04 marks. The sign is \x05 for an expanded part and \x06 for a collapsed one, and the title
// has its colon only when expanded.
std::string PartHeader(int part, const char* title, bool expanded) {
  return L(part, expanded ? "\x05" : "\x06") + "\t\x04\x02" + std::to_string(part) + "\x03" + title +
         (expanded ? ":" : "") + "\t\x04";
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr const char* ThreeSections = "{\\rtf1 one\\sect two\\sect three\\par}";

TEST(SectionDescriptionTest, BreaksOnlyWithSeveralSectionsAndOnlyTheLinesThatApply) {
  auto single = Rtf("{\\rtf1 one\\par}");
  const std::string only = Describe(*single, 0);
  // rfind from position 0 can match at the very front alone, so a result of 0 means the text
  // begins with this header. Part 1 comes first here because part 0, Breaks, is left out for a
  // single section.
  EXPECT_EQ(only.rfind(PartHeader(1, "Page Settings", true) + "\r", 0), 0u);
  EXPECT_FALSE(Has(only, "Breaks"));

  auto doc = Rtf(ThreeSections);
  ASSERT_EQ(doc->SectionCount(), 3);
  // BreakKind belongs to the break that ends a section. Section 1 (zero-based) therefore shows the
  // continuous break of section 0 as the one before it and its own odd page break as the one after
  // it.
  doc->Sections[0]->Format.BreakKind = sbContinuous;
  doc->Sections[1]->Format.BreakKind = sbOddPage;
  struct Case {
    std::int32_t section;
    bool before;
    bool after;
  } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
  for (const Case& c : cases) {
    const std::string text = Describe(*doc, c.section);
    EXPECT_EQ(text.rfind(PartHeader(0, "Breaks", true) + "\r", 0), 0u) << c.section;
    EXPECT_EQ(Has(text, " before."), c.before) << c.section;
    EXPECT_EQ(Has(text, " after."), c.after) << c.section;
  }
  const std::string middle = Describe(*doc, 1);
  EXPECT_TRUE(Has(middle, "\r" + L(6, "Continuous section break") + " before.\r" + L(7, "Odd page section break") +
                              " after.\r\r"));
  // Three sections allow the numbers 0 to 2; a number just outside either end gives an empty text.
  EXPECT_EQ(Describe(*doc, 3), "");
  EXPECT_EQ(Describe(*doc, -1), "");
}

TEST(SectionDescriptionTest, CollapsedPartsAreTheirHeadersAlone) {
  auto doc = Rtf(ThreeSections);
  std::string expected;
  const char* titles[] = {"Breaks", "Page Settings", "Column Settings", "Page Numbering", "Headers/Footers",
                          "Footnotes/Endnotes"};
  // The blank line stands between parts, so there is none before the first header and none after
  // the last.
  for (int p = 0; p < 6; ++p) expected += (p > 0 ? "\r\r" : "") + PartHeader(p, titles[p], false);
  EXPECT_EQ(Describe(*doc, 1, 0), expected);
  // Only the expanded part has a body.
  const std::string columns = Describe(*doc, 1, 1 << 2);
  EXPECT_TRUE(Has(columns, PartHeader(2, "Column Settings", true) + "\r1 column. " + L(8, "Change...") + "\r\r"));
  EXPECT_FALSE(Has(columns, "Paper format"));
}

TEST(SectionDescriptionTest, TheBodiesNameTheSettingsWithTheirLinks) {
  auto doc = Rtf("{\\rtf1 one\\par}");
  TSection& s = *doc->Sections[0];
  s.PageSetup.MirrorMargins = 1;
  s.Format.ColumnCount = 3;
  s.Format.EqualColumns = 0;
  s.Format.LineBetweenColumns = 1;
  // The two kinds of number format count differently: 4 for pages and 1 for endnotes both print I,
  // II, III. A start number is printed in its own format, so page start 3 reads III and endnote
  // start 2 reads II.
  s.PageNumberFormat = 4;
  s.PageNumberStart = 3;
  s.Footnotes.Restart = nrEachPage;
  s.Endnotes.NumberFormat = 1;
  s.PageSetup.NoEndnotesHere = 0;
  s.Endnotes.StartAt = 2;
  const std::string text = Describe(*doc, 0);
  EXPECT_TRUE(Has(text, "Margins: left 3.18 cm, top 2.54 cm, right 3.18 cm, bottom 2.54 cm, header 1.27 cm, footer "
                        "1.27 cm. " + L(10, "Change...")));
  EXPECT_TRUE(Has(text, "portrait orientation. " + L(9, "Change...")));
  // \x08 is the box of a setting that is on and \x07 of one that is off, as MirrorMargins 1 here
  // and NoEndnotesHere 0 below show.
  EXPECT_TRUE(Has(text, "\r\r" + L(11, "\x08") + "Mirror margins in all the document sections."));
  EXPECT_TRUE(Has(text, "3 columns; columns can have different widths; line between columns. " + L(8, "Change...")));
  EXPECT_TRUE(Has(text, "Default number format: I, II, III, IV, V, ...; numbering starts at III. " + L(13, "Change...")));
  EXPECT_TRUE(Has(text, "Footnote location: bottom of page; number format: 1, 2, 3, 4, ...; footnote numbering starts "
                        "at: 1; numbering restarts on each new page. " + L(40, "Change...")));
  EXPECT_TRUE(Has(text, "Endnote location: end of document; number format: I, II, III, IV, ...; endnote numbering "
                        "starts at: II; numbering continues from previous section. " + L(41, "Change...")));
  EXPECT_TRUE(Has(text, "\r\r" + L(12, "\x07") + "Suppress endnotes"));
  EXPECT_TRUE(Has(text, L(38, "\x07") + "Different header and footer on the first page of Section 1."));

  // Page sizes are in twips, 1440 to the inch: 5000 / 1440 * 2.54 gives 8.82 cm and 7000 gives
  // 12.35 cm. A size that matches no known paper is called custom.
  s.PageSetup.PageWidth = 5000;
  s.PageSetup.PageHeight = 7000;
  EXPECT_TRUE(Has(Describe(*doc, 0), "Paper format: custom, 8.82 x 12.35 cm, portrait orientation."));
}

TEST(SectionDescriptionTest, HeaderFooterSentencesByWhatTheSlotHolds) {
  // Section 1: a header with text and a blank first-page header; section 2: a blank first-page
  // header of its own; section 3: nothing of its own.
  auto doc = Rtf("{\\rtf1 {\\header Head\\par}{\\headerf \\par}one\\sect {\\headerf \\par}two\\sect three\\par}");
  ASSERT_EQ(doc->SectionCount(), 3);
  ASSERT_NE(doc->Sections[0]->HeaderFooters[hfHeader], nullptr);
  // The blank group must have left a container behind, or the "Blank" sentence expected for
  // Section 2 would have nothing to describe.
  ASSERT_NE(doc->Sections[1]->HeaderFooters[hfFirstHeader], nullptr);
  // The literal is split because E is a hex digit and would otherwise be read as part of the \xA0
  // escape.
  const std::string viewEdit = "View\xA0/\xA0" "Edit";
  const std::string first = Describe(*doc, 0);
  EXPECT_TRUE(Has(first, "\rOdd Page header. " + L(19, viewEdit) + " or " + L(21, "Delete") + "\r"));
  // A blank container in the first section counts as none, so the offer is to create one rather
  // than to view or delete it. The same blank header in Section 2 is reported as "Blank".
  EXPECT_TRUE(Has(first, "\rNo own First Page header. " + L(30, "Create") + "\r"));
  EXPECT_TRUE(Has(first, "\rNo own Odd Page footer. " + L(26, "Create") + "\r"));
  EXPECT_FALSE(Has(first, "none of the document pages"));

  const std::string second = Describe(*doc, 1);
  EXPECT_TRUE(Has(second, "\rBlank First Page header. " + L(31, viewEdit) + " or " + L(33, "Delete") + "\r"));
  EXPECT_TRUE(Has(second, "\rSection 2 has no defined individual Odd Page header. The Odd pages of Section 2 are "
                          "currently using the Odd Page header of " + L(42, "Section 1") + ". " +
                              L(20, "Create own Odd Page header for Section 2") + ".\r"));
  // The blank first-page header of the first section is not inherited; that of the second is.
  EXPECT_TRUE(Has(Describe(*doc, 2), "First page of Section 3 is currently using the First Page header of " +
                                         L(43, "Section 2")));

  // The callback answers false for each container, so even the header with text gets the note that
  // no page uses it.
  const std::string unused = Describe(*doc, 0, 255, [](const TField&) { return false; });
  EXPECT_TRUE(Has(unused, "Delete") && Has(unused, L(21, "Delete") + "\r\v\tNote:\t currently, none of the document "
                                                                     "pages use this header.\v\r"));
}

TEST(SectionDescriptionTest, SectionsAfterContinuousBreaksNoteWhosePageFormatTheyShow) {
  auto doc = Rtf(ThreeSections);
  doc->Sections[0]->Format.BreakKind = sbContinuous;
  doc->Sections[1]->Format.BreakKind = sbContinuous;
  doc->UpdateSectionIndex();
  const std::string change = L(6, "Click here to change break type");
  // One continuous break lies before Section 2, so the text names a single break and Section 1 as
  // the source of the format.
  EXPECT_TRUE(Has(Describe(*doc, 1), "display with the margins and page format of " + L(42, "Section 1") +
                                         ". This is because Section 2 is separated from " + L(42, "Section 1") +
                                         " by a \tContinuous\t Section Break."));
  // Two continuous breaks in a row lead to Section 3, hence "a series". The change link has code
  // 6, the same as the break before a section in the Breaks part, so it acts on the nearest break.
  const std::string third = Describe(*doc, 2);
  EXPECT_TRUE(Has(third, "by a series of \tContinuous\t Section Breaks."));
  EXPECT_TRUE(Has(third, "separating Section 3 from " + L(43, "Section 2") + ".\r" + change));
  EXPECT_FALSE(Has(Describe(*doc, 0), "Note:"));

  // The flag of Section 1 is reported from both sides: Section 2 links back to it, while Section 1
  // names itself in plain text and links forward.
  doc->Sections[0]->BottomFootnotesOnLastPage = 1;
  EXPECT_TRUE(Has(Describe(*doc, 1), "\r\r\tNote:\t " + L(42, "Section 1") +
                                         " includes bottom-aligned footnotes on its last page."));
  EXPECT_TRUE(Has(Describe(*doc, 0), "\r\r\tNote:\t Section 1 includes bottom-aligned footnotes on its last page. To "
                                     "avoid mixing footnotes from different sections on the same page, " +
                                         L(43, "Section 2") + " will start"));
}

TEST(SectionDescriptionTest, AThousandSectionsAndOddSlotsDescribeWithoutFault) {
  std::string rtf = "{\\rtf1 {\\header Head\\par}";
  for (int i = 0; i < 999; ++i) rtf += "s\\sect ";
  rtf += "end\\par}";
  auto doc = Rtf(rtf);
  ASSERT_EQ(doc->SectionCount(), 1000);
  // A container that stands in no paragraph, one shared by several slots and sections, and a
  // slot of a late section pointing at the first section's header.
  TField* loose = testsupport::AddTestField(*doc, fkHeaderFooter);
  // Paragraph 1 << 30 lies far beyond the end of the document, so a description that looked the
  // paragraph up without a range check would read outside it.
  loose->Start.Par = loose->End.Par = 1 << 30;
  doc->Sections[500]->HeaderFooters[hfFooter] = loose;
  doc->Sections[501]->HeaderFooters = {loose, loose, loose, loose, loose, loose};
  doc->Sections[998]->HeaderFooters[hfEvenFooter] = doc->Sections[0]->HeaderFooters[hfHeader];
  // These are the sections with odd slots, their neighbours and both ends. "Suppress endnotes"
  // belongs to the last part, so finding it shows that the text was built to its end.
  for (const std::int32_t s : {0, 500, 501, 502, 998, 999}) {
    const std::string text = Describe(*doc, s);
    EXPECT_TRUE(Has(text, "Suppress endnotes")) << s;
  }
  // The nearest earlier section with a container for the slot is the one shown.
  const std::string last = Describe(*doc, 999);
  // Counting back from index 999, the first odd page header is at index 501, giving link 42 + 501
  // = 543. The even page footer is found at 998, giving 1040.
  EXPECT_TRUE(Has(last, "Odd Page header of " + L(543, "Section 502") + ". " +
                            L(20, "Create own Odd Page header for Section 1000")));
  EXPECT_TRUE(Has(last, "Even Page footer of " + L(1040, "Section 999") + ". "));
}

}  // namespace
