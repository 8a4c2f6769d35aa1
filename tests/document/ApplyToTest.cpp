// The "Apply to" choices and applying page setups, section formats and note settings to the
// sections they stand for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/ApplyTo.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;
using testsupport::ContentBuilder;

std::vector<std::string> Captions(TDoc& doc, std::uint8_t mode, std::uint8_t& selected) {
  std::vector<std::string> out;
  for (const TApplyToChoice& c : GetApplyToChoices(doc, mode, selected)) out.push_back(c.Caption);
  return out;
}

class ApplyTo : public EditingTest {};

TEST_F(ApplyTo, ChoicesFollowTheSelection) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    bool twoSections;
    std::int32_t sp, so, ep, eo;  // the selection (equal: the caret)
    std::uint8_t mode;
    V expected;
    std::uint8_t selected;  // from 255
  };
  const Case cases[] = {
      {"caret at the start of a one-section text", false, 0, 0, 0, 0, 0, {"Whole document"}, atWholeDocument},
      {"caret inside", false, 1, 2, 1, 2, 0, {"Whole document", "This point forward"}, atWholeDocument},
      {"caret on the last character", false, 2, 3, 2, 3, 0, {"Whole document"}, atWholeDocument},
      {"caret in two sections", true, 1, 2, 1, 2, 0, {"This section", "Whole document", "This point forward"},
       atThisSection},
      {"the whole text", false, 0, 0, 2, 3, 0, {"Whole document"}, atWholeDocument},
      {"some text", false, 0, 1, 1, 1, 0, {"Selected text", "Whole document"}, atSelectedText},
      {"text in one of two sections", true, 0, 1, 0, 2, 1, {"Selected text", "This section", "Whole document"},
       atSelectedText},
      {"text across sections", true, 0, 1, 2, 1, 0, {"Selected sections", "Selected text", "Whole document"},
       atSelectedSections},
  };
  for (const Case& c : cases) {
    auto doc = c.twoSections ? DocWithSections({{"one", "two"}, {"six"}}) : DocWithSections({{"one", "two", "six"}});
    doc->Caret = TDocPosition{c.ep, c.eo, 0, 0};
    doc->SetSelection(c.sp, c.so, c.ep, c.eo, 2);
    std::uint8_t selected = atNone;
    EXPECT_EQ(Captions(*doc, c.mode, selected), c.expected) << c.what;
    EXPECT_EQ(selected, c.selected) << c.what;
  }
}

// "This point forward" in the middle of a paragraph splits it by a section break, leaves no
// empty paragraph and gives the new section the page setup; one undo takes all of it back.
TEST_F(ApplyTo, ThisPointForwardSplitsByASectionBreak) {
  auto doc = DocWithSections({{"first", "second part", "third"}});
  const auto before = Snapshot(*doc);
  doc->Caret = TDocPosition{1, 6, 0, 0};
  TPageSetup landscape;
  landscape.PageWidth = 15840;
  landscape.PageHeight = 12240;
  landscape.Landscape = 1;
  ASSERT_TRUE(ApplyToSections(*doc, atThisPointForward, nullptr, nullptr, &landscape, nullptr, skPageSetup));
  doc->UpdateSectionIndex();
  ASSERT_EQ(doc->SectionCount(), 2);
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"first\x02", "second\x03", " part\x02", "third\x02"}));
  EXPECT_EQ(doc->Sections[0]->PageSetup.PageWidth, 12240);
  EXPECT_EQ(doc->Sections[1]->PageSetup.PageWidth, 15840);
  EXPECT_EQ(doc->HistoryOperation(doc->UndoIndex)->UndoName, 1);
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);

  // At the start of a paragraph: the break ends the paragraph before it, no empty one.
  doc->Caret = TDocPosition{1, 0, 0, 0};
  ASSERT_TRUE(ApplyToSections(*doc, atThisPointForward, nullptr, nullptr, &landscape, nullptr, skPageSetup));
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"first\x03", "second part\x02", "third\x02"}));
}

TEST_F(ApplyTo, NothingChangedLeavesTheHistory) {
  auto doc = DocWithSections({{"one"}, {"two"}});
  TPageSetup same = doc->Sections[0]->PageSetup;
  EXPECT_FALSE(ApplyToSections(*doc, atWholeDocument, nullptr, nullptr, &same, nullptr, skPageSetup));
  TSectionFormat format = doc->Sections[0]->Format;
  EXPECT_FALSE(ApplyToSections(*doc, atThisSection, nullptr, nullptr, nullptr, &format, skSectionFormat));
  EXPECT_FALSE(doc->CanUndo());
  format.ColumnCount = 2;
  EXPECT_TRUE(ApplyToSections(*doc, atWholeDocument, nullptr, nullptr, nullptr, &format, skSectionFormat));
  EXPECT_EQ(doc->Sections[1]->Format.ColumnCount, 2);
  EXPECT_EQ(doc->HistoryOperation(doc->UndoIndex)->UndoName, 44);
  TNoteSettings notes;
  notes.Footnotes = doc->Sections[0]->Footnotes;
  notes.Endnotes = doc->Sections[0]->Endnotes;
  notes.FootnoteMarkFormat = doc->FootnoteMarkFormat;
  notes.EndnoteMarkFormat = doc->EndnoteMarkFormat;
  notes.Footnotes.StartAt = 5;
  EXPECT_TRUE(ApplyToSections(*doc, atWholeDocument, nullptr, &notes, nullptr, nullptr, skNotes));
  EXPECT_EQ(doc->Sections[1]->Footnotes.StartAt, 5);
  EXPECT_EQ(doc->HistoryOperation(doc->UndoIndex)->UndoName, 62);
}

// A page setup for the middle of three continuously joined sections starts and ends on page
// boundaries.
TEST_F(ApplyTo, ContinuousBreaksAroundANewPageSetupBecomePageBreaks) {
  auto doc = DocWithSections({{"one"}, {"two"}, {"three"}}, sbContinuous);
  doc->Caret = TDocPosition{1, 1, 0, 0};
  TPageSetup wide = doc->Sections[1]->PageSetup;
  wide.MarginLeft = 720;
  ASSERT_TRUE(ApplyToSections(*doc, atThisSection, nullptr, nullptr, &wide, nullptr, skPageSetup));
  EXPECT_EQ(doc->Par(0)->GetSectionBreak()->Format.BreakKind, sbNewPage);
  EXPECT_EQ(doc->Par(1)->GetSectionBreak()->Format.BreakKind, sbNewPage);
  doc->Undo(true);
  EXPECT_EQ(doc->Par(0)->GetSectionBreak()->Format.BreakKind, sbContinuous);
  EXPECT_EQ(doc->Par(1)->GetSectionBreak()->Format.BreakKind, sbContinuous);

  TDocRange expanded;
  ExpandToPageSetupGroups(*doc, TDocRange{TDocPosition{1, 0, 0, 0}, TDocPosition{1, 1, 0, 0}}, expanded);
  EXPECT_EQ(expanded.Start.Par, 0);
  EXPECT_EQ(expanded.End.Par, 2);
}

// Selected text becomes a section of its own: breaks before and after it.
TEST_F(ApplyTo, SelectedTextGetsBreaksOnBothSides) {
  auto doc = DocWithSections({{"abcdef", "ghi"}});
  doc->Caret = TDocPosition{0, 4, 0, 0};
  doc->SetSelection(0, 2, 0, 4, 2);
  TSectionFormat two;
  two.ColumnCount = 2;
  ASSERT_TRUE(ApplyToSections(*doc, atSelectedText, nullptr, nullptr, nullptr, &two, skSectionFormat));
  doc->UpdateSectionIndex();
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"ab\x03", "cd\x03", "ef\x02", "ghi\x02"}));
  ASSERT_EQ(doc->SectionCount(), 3);
  EXPECT_EQ(doc->Sections[0]->Format.ColumnCount, 1);
  EXPECT_EQ(doc->Sections[1]->Format.ColumnCount, 2);
  EXPECT_EQ(doc->Sections[2]->Format.ColumnCount, 1);
}

// A break at the start of a paragraph ends the paragraph before it in place of its mark: the
// marks of fields that close or open around that mark stay where they were, each paragraph
// keeps its format, no empty paragraph is left, and one undo takes all of it back.
TEST_F(ApplyTo, BreakAtAParagraphStartKeepsTheMarksAroundThePreviousMark) {
  struct Case {
    const char* what;
    std::uint8_t kind;
    int layout;  // 0 field inside the paragraph before, 1 over all of it, 2 from the one before
                 // that, 3 at the start of the caret's paragraph, 4 the paragraph before is empty
    const char* expected;
  };
  const Case cases[] = {
      {"field closing before the mark", fkField, 0, "q#|ab<cd>#|xyz#|"},
      {"bookmark closing before the mark", fkBookmark, 0, "q#|ab<cd>#|xyz#|"},
      {"field over the whole paragraph", fkField, 1, "q#|<abcd>#|xyz#|"},
      {"field from the paragraph before", fkField, 2, "q<#|abcd>#|xyz#|"},
      {"field opening the caret's paragraph", fkField, 3, "q#|abcd#|<xy>z#|"},
      {"empty paragraph before", fkField, 4, "q#|#|<xy>z#|"},
  };
  for (const Case& c : cases) {
    auto doc = NewDoc({"", "", ""});
    const std::int32_t h = doc->FieldHandles.HandleOf(testsupport::AddTestField(*doc, c.kind, ftHyperlink, "F"));
    ContentBuilder a, b, n;
    a.Text("q");
    if (c.layout == 2) a.Tag(tcExtentStart, h);
    a.ParEnd();
    if (c.layout == 1) b.Tag(tcExtentStart, h);
    if (c.layout != 4) b.Text("ab");
    if (c.layout == 0) b.Tag(tcExtentStart, h);
    if (c.layout != 4) b.Text("cd");
    if (c.layout < 3) b.Tag(tcExtentEnd, h);
    b.ParEnd();
    if (c.layout >= 3)
      n.Tag(tcExtentStart, h).Text("xy").Tag(tcExtentEnd, h).Text("z").ParEnd();
    else
      n.Text("xyz").ParEnd();
    doc->Par(0)->SetContent(a.bytes);
    doc->Par(1)->SetContent(b.bytes);
    doc->Par(1)->Format.Alignment = 1;
    doc->Par(2)->SetContent(n.bytes);
    doc->Par(2)->Format.Alignment = 2;
    const auto before = Snapshot(*doc);
    doc->Caret = TDocPosition{2, 0, 0, 0};
    TPageSetup landscape;
    landscape.PageWidth = 15840;
    landscape.PageHeight = 12240;
    ASSERT_TRUE(ApplyToSections(*doc, atThisPointForward, nullptr, nullptr, &landscape, nullptr, skPageSetup))
        << c.what;
    std::string marked;
    for (std::int32_t p = 0; p < doc->ParCount(); ++p) {
      for (TContentCursor cc(doc->Par(p)->Content); !cc.AtEnd(); cc.Next()) {
        if (cc.IsText())
          marked.append(reinterpret_cast<const char*>(cc.RunData()), static_cast<std::size_t>(cc.RunLength()));
        else if (cc.IsExtentTag())
          marked += cc.Code() == tcExtentStart ? "<" : ">";
        else if (cc.IsCharacterTag())
          marked += "#";
      }
      marked += "|";
    }
    EXPECT_EQ(marked, c.expected) << c.what;
    ASSERT_EQ(doc->ParCount(), 3) << c.what;
    EXPECT_TRUE(doc->Par(1)->EndsInSectionBreak()) << c.what;
    EXPECT_EQ(doc->Par(1)->Format.Alignment, 1) << c.what;
    EXPECT_EQ(doc->Par(2)->Format.Alignment, 2) << c.what;
    doc->Undo(true);
    EXPECT_EQ(Snapshot(*doc), before) << c.what;
  }
}

// Damaged section settings: zero-size pages and very many sections.
TEST_F(ApplyTo, ZeroSizePagesAndManySectionsNeverCrash) {
  std::vector<std::vector<std::string>> many(10000, std::vector<std::string>{"x"});
  auto doc = DocWithSections(many);
  for (auto& s : doc->Sections) s->PageSetup.PageWidth = s->PageSetup.PageHeight = 0;
  doc->Caret = TDocPosition{5000, 0, 0, 0};
  std::uint8_t selected = atNone;
  EXPECT_FALSE(GetApplyToChoices(*doc, 0, selected).empty());
  TPageSetup setup;
  EXPECT_TRUE(ApplyToSections(*doc, atThisPointForward, nullptr, nullptr, &setup, nullptr, skPageSetup));
  doc->UndoAll();
  EXPECT_EQ(doc->ParCount(), 10000);
}

}  // namespace
