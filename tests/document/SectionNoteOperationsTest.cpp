// The operations on sections (column settings, break kinds, merging) and on notes (inserting,
// ordering, converting, note settings), and how deleting text takes note texts and sections
// with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/FieldInstr.h"
#include "document/Fields.h"
#include "document/NoteOperations.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/SectionColumns.h"
#include "document/SectionOperations.h"
#include "document/SectionPictures.h"
#include "foundation/Fonts.h"
#include "foundation/Styles.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using namespace editingtest;

// Takes the entry at UndoIndex, the step that the next Undo takes back: the index is -1 with
// nothing recorded and 0 after the first step. A null entry gives an empty text, so a comparison
// with an expected name fails instead of crashing.
std::string LastUndoName(TDoc& doc) {
  const TOperation* op = doc.HistoryOperation(doc.UndoIndex);
  return op != nullptr ? UndoNameText(op->UndoName) : "";
}

class SectionOperations : public EditingTest {};

// DocWithSections ends its sections with sbNewPage breaks, as the check after Undo shows. Asking
// for sbNewPage again must therefore leave UndoIndex at -1, while the two other kinds record one
// step at index 0.
TEST_F(SectionOperations, ChangingABreakToItsOwnKindRecordsNothing) {
  struct Case {
    std::uint8_t kind;
    std::int32_t steps;
  } cases[] = {{sbNewPage, -1}, {sbContinuous, 0}, {sbOddPage, 0}};
  for (const Case& c : cases) {
    auto doc = DocWithSections({{"one"}, {"two"}});
    TChangeSectionBreakParams params;
    params.Par = 0;
    params.Kind = c.kind;
    doc->ExecuteOperation(ocChangeSectionBreak, &params);
    EXPECT_EQ(doc->UndoIndex, c.steps) << int(c.kind);
    EXPECT_EQ(doc->Par(0)->GetSectionBreak()->Format.BreakKind, c.kind);
    if (c.steps < 0) continue;
    EXPECT_EQ(LastUndoName(*doc), "change section break");
    doc->Undo(true);
    EXPECT_EQ(doc->Par(0)->GetSectionBreak()->Format.BreakKind, sbNewPage);
  }
}

// Paragraphs 0 and 1 form the first section, 2 the second and 3 the third. Merging joins Target
// and Source into one section over 0 to 2 that has the Source's settings: its 3 columns win over
// the second section's 2.
TEST_F(SectionOperations, MergingTheSecondOfThreeTakesTheFirstsSettings) {
  auto doc = DocWithSections({{"one", "one b"}, {"two"}, {"three"}});
  TSection& first = *doc->Sections[0];
  TSection& second = *doc->Sections[1];
  first.PageSetup.PageWidth = 15840;
  first.PageSetup.PageHeight = 12240;
  first.Format.ColumnCount = 3;
  TField* header = testsupport::AddTestField(*doc, fkHeaderFooter);
  first.HeaderFooters[hfHeader] = header;
  second.Format.ColumnCount = 2;
  const auto before = Texts(*doc);

  TMergeSectionsParams params;
  params.Target = &second;
  params.Source = &first;
  doc->ExecuteOperation(ocMergeSections, &params);
  // The section index is brought up to date before counts and paragraph bounds are read. From here
  // sections are looked up by paragraph, so the test does not depend on which of the two section
  // objects lives on.
  doc->UpdateSectionIndex();
  ASSERT_EQ(doc->SectionCount(), 2);
  EXPECT_EQ(doc->UndoIndex, 0);
  EXPECT_EQ(LastUndoName(*doc), "format sections");
  const TSection& merged = *doc->SectionOf(0);
  EXPECT_EQ(merged.FirstPar, 0);
  EXPECT_EQ(merged.LastPar, 2);
  EXPECT_EQ(merged.PageSetup.PageWidth, 15840);
  EXPECT_EQ(merged.Format.ColumnCount, 3);
  EXPECT_EQ(merged.HeaderFooters[hfHeader], header);
  EXPECT_EQ(Texts(*doc).size(), before.size());

  doc->Undo(true);
  doc->UpdateSectionIndex();
  EXPECT_EQ(doc->SectionCount(), 3);
  EXPECT_EQ(Texts(*doc), before);
  EXPECT_EQ(doc->SectionOf(2)->Format.ColumnCount, 2);
}

TEST_F(SectionOperations, FormatSectionsIsOneStepOverTheRange) {
  auto doc = DocWithSections({{"one"}, {"two"}, {"three"}});
  TSectionFormat two;
  two.ColumnCount = 2;
  two.EqualColumns = 1;
  two.BreakKind = 255;
  two.LineBetweenColumns = NotSet;
  Caret(*doc, 1, 1);
  // The selection ends at offset 2 inside "three", yet the third section gets the two columns: a
  // section is formatted as a whole when the selection reaches into it. The first section, outside
  // the range, keeps one column.
  doc->SetSelection(1, 0, 2, 2, 2);
  TFormatSectionsParams params;
  params.Format = two;
  doc->ExecuteOperation(ocFormatSections, &params);
  EXPECT_EQ(doc->UndoIndex, 0);
  EXPECT_EQ(LastUndoName(*doc), "format sections");
  EXPECT_EQ(doc->Sections[0]->Format.ColumnCount, 1);
  EXPECT_EQ(doc->SectionOf(1)->Format.ColumnCount, 2);
  EXPECT_EQ(doc->SectionOf(2)->Format.ColumnCount, 2);
  EXPECT_TRUE(doc->HasSelection());  // the selection stays
  doc->Undo(true);
  EXPECT_EQ(doc->SectionOf(2)->Format.ColumnCount, 1);
}

TEST_F(SectionOperations, DeletingToTheEndLeavesTheFirstSectionsFormat) {
  auto doc = DocWithSections({{"one", "more"}, {"two"}});
  doc->Sections[0]->Format.ColumnCount = 2;
  // Deletes from behind the "o" of "one" to before the final paragraph mark. The break at the end
  // of "more" goes with the text, and the single section left must have the first section's 2
  // columns, not those of the section that held the last paragraph.
  Delete(*doc, 0, 1, 2, 3);
  doc->UpdateSectionIndex();
  ASSERT_EQ(doc->SectionCount(), 1);
  EXPECT_EQ(doc->Sections[0]->Format.ColumnCount, 2);
  doc->Undo(true);
  doc->UpdateSectionIndex();
  EXPECT_EQ(doc->SectionCount(), 2);
}

// The Picture dialog's records given to the selected pictures: one step, undone at once; the
// picture at the caret comes first.
TEST_F(SectionOperations, FormattingPicturesIsOneStep) {
  auto doc = NewDoc({""});
  const std::int32_t a = doc->AddPicture(std::make_unique<TDocPicture>(doc.get()));
  const std::int32_t b = doc->AddPicture(std::make_unique<TDocPicture>(doc.get()));
  // A picture tag takes one character: "x" is at 0, picture a at 1, "y" at 2, picture b at 3 and
  // the paragraph mark at 4. The offsets used below rest on this.
  doc->Par(0)->SetContent(testsupport::ContentBuilder().Text("x").Tag(tcPicture, a).Text("y").Tag(tcPicture, b).ParEnd().bytes);
  TDocObject* first = doc->GetObjectAt(0, 1);
  TDocObject* second = doc->GetObjectAt(0, 3);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  doc->Caret = TDocPosition{0, 3, 0, 0};
  doc->SetSelection(0, 0, 0, 4, 2);
  const auto pictures = SelectedPictures(*doc);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].first, second);
  TObjectGeometry half = GeometryOf(*first);
  half.ScaleX = half.ScaleY = 50;
  half.ObjectFlag = 1;
  TMemory formats;
  // The records are packed one behind another, one for each entry of objects and in the same
  // order. Both formats and objects are passed by pointer, so they must outlive ExecuteOperation.
  formats.AppendBlock(&half, sizeof half);
  formats.AppendBlock(&half, sizeof half);
  const std::vector<TDocObject*> objects{first, second};
  TFormatObjectsParams params;
  params.Formats = &formats;
  params.Objects = &objects;
  doc->ExecuteOperation(ocFormatObjects, &params);
  EXPECT_EQ(first->ScaleX, 50);
  EXPECT_EQ(second->ScaleY, 50);
  EXPECT_EQ(doc->UndoIndex, 0);
  EXPECT_EQ(LastUndoName(*doc), "format picture");
  doc->Undo(true);
  EXPECT_EQ(first->ScaleX, 100);
  EXPECT_EQ(second->ScaleY, 100);
}

// ---------------------------------------------------------------------------------------------
// Notes

class Notes : public EditingTest {
 protected:

  // Inserting a note gives its text a built-in note style, so the document needs a style list.
  // Here only "Normal" is added, before IdentifyBuiltInStyles is given the list; the note styles
  // that the tests look up come from the code under test.
  std::unique_ptr<TDoc> Doc(const std::vector<std::string>& pars) {
    auto doc = NewDoc(pars);
    doc->Styles = MakeOwned(new TStyleList(doc.get()));
    doc->Styles->AddNew().Name = "Normal";
    IdentifyBuiltInStyles(*doc->Styles);
    return doc;
  }
  // Kind 1 is a footnote and 2 an endnote; an empty mark asks for an automatic one, which counts
  // as one character. Passing options by pointer to a local is enough, because the operation has
  // run when ExecuteOperation returns.
  static void Insert(TDoc& doc, std::uint8_t kind, const std::u16string& mark = u"") {
    TInsertNote_Options options;
    options.Kind = kind;
    options.CustomMark = mark;
    TInsertNoteParams params;
    params.Options = &options;
    doc.ExecuteOperation(ocInsertNote, &params);
  }
  // The note texts of a story by the main-text paragraph and offset of their references.
  static std::vector<std::pair<std::int32_t, std::int32_t>> Order(TDoc& doc, int story) {
    // The start positions read below are stored in the fields, so they are refreshed after an edit
    // before use. ListNoteTexts then gives the notes in story order, and following each one's
    // NoteReference shows whether that order matches the references in the main text.
    doc.UpdateFieldPositions();
    std::vector<TDoc::TNoteTextExtent> notes;
    doc.ListNoteTexts(notes, story);
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const auto& n : notes) {
      const TField* text = doc.FieldHandles.Resolve(n.Field);
      if (text == nullptr || text->NoteReference == nullptr) {
        // A note text without a field or reference still takes a place in the result, so a broken
        // link fails the comparison instead of shortening the list.
        out.emplace_back(-1, -1);
        continue;
      }
      out.emplace_back(text->NoteReference->Start.Par, text->NoteReference->Start.Offset);
    }
    return out;
  }

 private:
  TFieldServicesScope fields_;
};

// In the note text the mark comes first, then a space, then the caret: an automatic mark of one
// character plus the space gives 2, a custom mark of two characters plus the space gives 3.
TEST_F(Notes, TheCaretStandsBehindTheMarkAndTheSpace) {
  struct Case {
    std::uint8_t kind;
    std::u16string mark;
    std::int32_t offset;
  } cases[] = {{1, u"", 2}, {1, u"*\u2020", 3}, {2, u"", 2}};
  for (const Case& c : cases) {
    auto doc = Doc({"some text"});
    Caret(*doc, 0, 4);
    const auto before = Texts(*doc);
    Insert(*doc, c.kind, c.mark);
    const int story = c.kind == 1 ? stFootnotes : stEndnotes;
    ASSERT_EQ(doc->StoryCounts[static_cast<std::size_t>(story)], 1) << int(c.kind);
    EXPECT_EQ(doc->UndoIndex, 0);
    EXPECT_EQ(LastUndoName(*doc), "footnotes/endnotes");
    EXPECT_EQ(doc->Caret.Par, doc->StoryStart(story));
    EXPECT_EQ(doc->Caret.Offset, c.offset);
    // The reference stands where the caret was, the note text in its style points back to it.
    EXPECT_EQ(Order(*doc, story), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 4}}));
    const std::int32_t style = doc->Styles->IndexOfBuiltIn(c.kind == 1 ? bsFootnoteText : bsEndnoteText);
    ASSERT_GE(style, 0);
    EXPECT_EQ(doc->Par(doc->StoryStart(story))->Format.ParStyle, style);
    // "some text" and its paragraph mark are 10 characters. An automatic reference adds one
    // although c.mark is empty, hence the minimum of 1.
    EXPECT_EQ(doc->Par(0)->CharCount(), 10 + std::max<std::int32_t>(1, static_cast<std::int32_t>(c.mark.size())));
    doc->Undo(true);
    EXPECT_EQ(Texts(*doc), before);
  }
}

// A custom mark from a symbol font stands in a SYMBOL field in both the reference and the note
// text; the text after the reference is in the font it had. A mark of eleven characters keeps
// its first ten.
TEST_F(Notes, ASymbolMarkIsASymbolFieldAndLongMarksAreCut) {
  auto doc = Doc({"some text"});
  Caret(*doc, 0, 4);
  TCharFormat before;
  // A character format is read from the character before the position. Before the insertion,
  // offset 4 gives the "e" of "some"; afterwards 5 gives the mark and 6 the space behind it.
  doc->GetCharFormatAt(TDocPosition{0, 4, 0, 0}, before);
  TInsertNote_Options options;
  options.CustomMark = u"\uF0A7";
  options.SymbolFont = "Symbol";
  TInsertNoteParams params;
  params.Options = &options;
  doc->ExecuteOperation(ocInsertNote, &params);
  doc->UpdateFieldPositions();
  std::vector<const TField*> symbols;
  for (const auto& f : doc->Fields)
    if (f->Kind == fkField && f->FieldType == ftSymbol) symbols.push_back(f.get());
  ASSERT_EQ(symbols.size(), 2u);
  for (const TField* f : symbols) EXPECT_EQ(f->Instruction, BuildSymbolInstruction(0xF0A7, "Symbol"));
  // True when exactly one of the two fields lies in the main text, whichever of them comes first
  // in Fields; the other must be outside it.
  EXPECT_EQ(doc->StoryOf(symbols[0]->Start.Par) == stMain, doc->StoryOf(symbols[1]->Start.Par) != stMain);
  TCharFormat inMark, after;
  doc->GetCharFormatAt(TDocPosition{0, 5, 0, 0}, inMark);
  doc->GetCharFormatAt(TDocPosition{0, 6, 0, 0}, after);
  EXPECT_EQ(inMark.Font, FontManager()->FindOrAddFont("Symbol", NotSet, false));
  EXPECT_NE(inMark.Font, before.Font);
  EXPECT_EQ(after.Font, before.Font);
  EXPECT_EQ(doc->Caret.Offset, 2);
  doc->Undo(true);

  Caret(*doc, 0, 4);
  Insert(*doc, 1, u"abcdefghijk");
  EXPECT_EQ(doc->Caret.Offset, 11);
  EXPECT_EQ(doc->Par(0)->CharCount(), 10 + 10);
}

TEST_F(Notes, ANoteBeforeAnotherComesFirstAndDeletingAReferenceTakesItsText) {
  auto doc = Doc({"first second"});
  Caret(*doc, 0, 12);
  Insert(*doc, 1);
  Caret(*doc, 0, 5);
  Insert(*doc, 1);
  // The note added second stands at offset 5, so it goes to the front of the story, and its
  // one-character reference pushes the other from 12 to 13.
  EXPECT_EQ(Order(*doc, stFootnotes), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 5}, {0, 13}}));
  EXPECT_EQ(doc->UndoIndex, 1);

  // The first reference goes with the word before it: so does its note text.
  Delete(*doc, 0, 0, 0, 6);
  EXPECT_EQ(doc->StoryCounts[stFootnotes], 1);
  // Six characters went, "first" and its reference, so the other reference moves from 13 to 7.
  EXPECT_EQ(Order(*doc, stFootnotes), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 7}}));
  doc->Undo(true);
  EXPECT_EQ(doc->StoryCounts[stFootnotes], 2);
  EXPECT_EQ(Order(*doc, stFootnotes), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 5}, {0, 13}}));

  // The text of the story's last note goes as well: no empty note text stays behind.
  const auto before = Texts(*doc);
  Delete(*doc, 0, 6, 0, 14);
  EXPECT_EQ(doc->StoryCounts[stFootnotes], 1);
  Delete(*doc, 0, 0, 0, 6);
  EXPECT_EQ(doc->StoryCounts[stFootnotes], 0);
  EXPECT_TRUE(Order(*doc, stFootnotes).empty());
  for (const auto& f : doc->Fields) EXPECT_FALSE(IsNoteKind(f->Kind));
  doc->Undo(true);
  doc->Undo(true);
  EXPECT_EQ(Texts(*doc), before);
  EXPECT_EQ(Order(*doc, stFootnotes), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 5}, {0, 13}}));
}

TEST_F(Notes, ASelectionIsReplacedByTheReference) {
  auto doc = Doc({"abc def"});
  Caret(*doc, 0, 3);
  doc->SetSelection(0, 3, 0, 7, 2);
  Insert(*doc, 1);
  EXPECT_EQ(doc->Par(0)->CharCount(), 5);  // "abc", the mark and the paragraph mark
  EXPECT_EQ(Order(*doc, stFootnotes), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 3}}));
}

TEST_F(Notes, ConvertingTheOnlyFootnoteMakesAnEndnote) {
  auto doc = Doc({"text"});
  Caret(*doc, 0, 4);
  Insert(*doc, 1);
  doc->UpdateFieldPositions();
  std::vector<TField*> texts;
  for (const auto& f : doc->Fields)
    if (f->Kind == fkNoteText) texts.push_back(f.get());
  ASSERT_EQ(texts.size(), 1u);
  TConvertNotesParams params;
  params.Notes = &texts;
  doc->ExecuteOperation(ocConvertNotes, &params);
  EXPECT_EQ(doc->StoryCounts[stFootnotes], 0);
  EXPECT_EQ(doc->StoryCounts[stEndnotes], 1);
  // texts holds the field pointers from before the conversion, and they are read again after Undo.
  // The operation must therefore change the note in place, not build a new field.
  EXPECT_EQ(texts[0]->IsEndnote, 1);
  EXPECT_EQ(doc->Par(doc->StoryStart(stEndnotes))->Format.ParStyle, doc->Styles->IndexOfBuiltIn(bsEndnoteText));
  EXPECT_EQ(LastUndoName(*doc), "footnotes/endnotes");
  doc->Undo(true);
  EXPECT_EQ(doc->StoryCounts[stFootnotes], 1);
  EXPECT_EQ(texts[0]->IsEndnote, 0);
}

TEST_F(Notes, ChangingTheFootnoteMarkFormatLeavesEndnotes) {
  auto doc = Doc({"one two"});
  Caret(*doc, 0, 3);
  Insert(*doc, 1);
  Caret(*doc, 0, 8);
  Insert(*doc, 2);
  doc->UpdateFieldPositions();
  TCharFormat bold = doc->FootnoteMarkFormat;
  bold.Bold = 1;
  TDocRange all;
  doc->GetMainTextRange(all);
  const TNoteOptions footnotes = doc->Sections[0]->Footnotes, endnotes = doc->Sections[0]->Endnotes;
  RunRecordedOperation(*doc, 62, [&] { FormatNotes(*doc, all, footnotes, endnotes, bold, doc->EndnoteMarkFormat); },
                       [](TPostActions&) {}, false);
  doc->UpdateFieldPositions();
  EXPECT_EQ(doc->FootnoteMarkFormat.Bold, 1);
  for (const auto& f : doc->Fields) {
    if (f->Kind != fkNoteReference && f->Kind != fkNoteNumberMark) continue;
    TCharFormat at;
    // The format of the mark: that of the character before the offset behind it.
    doc->GetCharFormatAtOffset(*doc->Par(f->Start.Par), f->Start.Offset + 1, at);
    // A reference tells its kind through its note text; a number mark is judged by the story it
    // stands in.
    const bool endnote = f->Kind == fkNoteReference ? f->NoteText->IsEndnote != 0
                                                     : doc->StoryOf(f->Start.Par) == stEndnotes;
    EXPECT_EQ(at.Bold == 1, !endnote) << int(f->Kind);
  }
}

}  // namespace

namespace {

// The presets are shared and depend on the page, so UpdateColumnPresets has to run for this page
// before they are read. Taking the 720 spacing off the text width leaves 7920: a third is 2640 and
// two thirds are 5280.
TEST(ColumnPresetsTest, LeftAndRightFollowTheTextWidth) {
  TPageSetup letter;
  SetDefaultPageSetup(letter);  // 12240 wide, margins 1800: text width 8640
  UpdateColumnPresets(letter);
  const TSectionFormat& left = ColumnPresets()[cpLeft];
  const TSectionFormat& right = ColumnPresets()[cpRight];
  EXPECT_EQ(left.ColumnCount, 2);
  EXPECT_EQ(left.EqualColumns, 0);
  EXPECT_EQ(left.Columns[0].Width, 2640);
  EXPECT_EQ(left.Columns[0].SpaceAfter, 720);
  EXPECT_EQ(left.Columns[1].Width, 5280);
  EXPECT_EQ(right.Columns[0].Width, 5280);
  EXPECT_EQ(right.Columns[1].Width, 2640);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(ColumnPresets()[static_cast<std::size_t>(k)].ColumnCount, k + 1);
    EXPECT_EQ(ColumnPresets()[static_cast<std::size_t>(k)].ColumnSpacing, 720);
  }
  // Explicit widths of two equal columns are the equal layout's; one column is left alone.
  TSectionFormat two = ColumnPresets()[cpTwo];
  MakeColumnsExplicit(two, letter);
  EXPECT_EQ(two.Columns[0].Width, 3960);
  EXPECT_EQ(two.Columns[0].SpaceAfter, 720);
  EXPECT_TRUE(SameColumnLayout(two, ColumnPresets()[cpTwo]));  // still equal columns
  // While EqualColumns is set, explicit widths do not count in the comparison. Clearing it makes
  // them count, and 3960 and 3960 differ from the 2640 and 5280 of left.
  two.EqualColumns = 0;
  EXPECT_FALSE(SameColumnLayout(two, left));
  EXPECT_TRUE(SameColumnLayout(left, left));
  TSectionFormat one = ColumnPresets()[cpOne];
  MakeColumnsExplicit(one, letter);
  EXPECT_EQ(one.Columns[0].Width, 0);
}

}  // namespace
