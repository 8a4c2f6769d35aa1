// Deleting and replacing text and typing over a selection: the end adjustment with the last
// mark of a story, joins, ranges from the last, sections, the replacement's format, ReplaceSel,
// overtype, the note end mark and the flags the routines set around their calls.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/CharFormatAt.h"
#include "document/EditServices.h"
#include "document/EditingSeams.h"
#include "document/FormatSubOperations.h"
#include "document/Operation.h"
#include "document/ShellServices.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/Unicode.h"
#include "platform/ServiceSlot.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using namespace editingtest;
using Strings = std::vector<std::string>;

class Typing : public EditingTest {};

// Every case starts from "ab" and "cd", so offset 2 is a paragraph's end mark and offset 3 lies
// behind it, while {2, 0} names a paragraph that does not exist. With bit 7 the whole of "cd" from
// {1, 0} may go and the caret lands at {0, 2}, before the mark of "ab". The same flag from {1, 1}
// leaves "c", which still needs the mark.
TEST_F(Typing, EndAdjustmentAtTheLastMarkOfTheStory) {
  struct Case {
    const char* what;
    TDocPosition start, end;
    std::uint16_t flags;
    Strings pars;
    TDocPosition caret;
  } cases[] = {
      {"behind the last mark: the mark stays", {1, 0}, {1, 3}, 0, {"ab\x02", "\x02"}, {1, 0}},
      {"one past the last paragraph", {1, 1}, {2, 0}, 0, {"ab\x02", "c\x02"}, {1, 1}},
      {"bit 7, whole last paragraph, one section", {1, 0}, {1, 3}, ieLastMarkMayGo, {"ab\x02"}, {0, 2}},
      {"bit 7 from inside the paragraph", {1, 1}, {1, 3}, ieLastMarkMayGo, {"ab\x02", "c\x02"}, {1, 1}},
      {"behind a mark that is not the last: it goes", {0, 1}, {0, 3}, 0, {"acd\x02"}, {0, 1}},
  };
  for (const Case& c : cases) {
    auto doc = NewDoc({"ab", "cd"});
    const auto before = Snapshot(*doc);
    Delete(*doc, c.start.Par, c.start.Offset, c.end.Par, c.end.Offset, c.flags);
    EXPECT_EQ(Texts(*doc), c.pars) << c.what;
    // The story's paragraph count is kept apart from the paragraphs themselves, so a removed
    // paragraph has to be taken off there too.
    EXPECT_EQ(doc->StoryCounts[stMain], static_cast<std::int32_t>(c.pars.size())) << c.what;
    EXPECT_EQ(doc->Caret.Par, c.caret.Par) << c.what;
    EXPECT_EQ(doc->Caret.Offset, c.caret.Offset) << c.what;
    doc->Undo(true);
    EXPECT_EQ(Snapshot(*doc), before) << c.what;
  }
}

TEST_F(Typing, JoinedParagraphTakesTheFirstOnesFormat) {
  // The deletion takes "aa", the first mark and "b", which leaves "a" joined to "bb". Each
  // paragraph has one setting the other lacks, so a mixed format would show: without the flag the
  // result has alignment 2 and indent 0, with it alignment 0 and indent 360.
  for (const std::uint16_t flags : {std::uint16_t{0}, ieNoFormatHandOver}) {
    auto doc = NewDoc({"aaa", "bbb"});
    doc->Par(0)->Format.Alignment = 2;
    doc->Par(1)->Format.LeftIndent = 360;
    const auto before = Snapshot(*doc);
    Delete(*doc, 0, 1, 1, 1, flags);
    ASSERT_EQ(Texts(*doc), Strings{"abb\x02"});
    const TParFormat& f = doc->Par(0)->Format;
    EXPECT_EQ(f.Alignment, flags == 0 ? 2 : 0);
    EXPECT_EQ(f.LeftIndent, flags == 0 ? 0 : 360);
    doc->Undo(true);
    EXPECT_EQ(Snapshot(*doc), before);
  }
}

TEST_F(Typing, RangesGoFromTheLastAndTheDeletedFormatIsKept) {
  auto doc = NewDoc({""});
  // Bold starts before "c" and ends after "d", so "c" is bold and "e" is not. That difference lets
  // EdgeFormatStart tell below which of the two ranges was deleted last.
  testsupport::ContentBuilder b;
  b.Text("ab").Tag(cfBold, 1).Text("cd").Tag(cfBold, 0).Text("ef").ParEnd();
  doc->Par(0)->SetContent(b.bytes);
  const auto before = Snapshot(*doc);
  TCompoundFragment ranges;
  // The ranges name "e" and "c" by their offsets in the untouched text. Taking "c" out first would
  // shift the rest, offsets 4 to 5 would then mean "f", and "abde" would be left instead of
  // "abdf".
  ranges.SetCount(2);
  MakeRange(0, 4, 0, 5, *ranges.GetRange(0));
  MakeRange(0, 2, 0, 3, *ranges.GetRange(1));  // out of order: the copy is normalised
  TDeleteParams params;
  params.Fragment = &ranges;
  doc->ExecuteOperation(ocDelete, &params);
  EXPECT_EQ(Texts(*doc), Strings{"abdf\x02"});
  EXPECT_EQ(doc->EdgeFormatStart.Bold, 1);  // the last deleted range was "c"
  EXPECT_EQ(doc->Caret.Offset, 2);
  // Both ranges belong to one operation, so a single undo brings both letters back.
  EXPECT_EQ(doc->UndoHistory.size(), 1u);
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
}

TEST_F(Typing, DeleteToTheEndGivesTheRestTheFirstSectionsPageSetup) {
  auto doc = NewDoc({"xy"});
  Caret(*doc, 0, 1);
  // The length of 5 is given because a zero byte inside the literal would otherwise end the string
  // early. The literal is split before "2" because a hex escape takes in every hex digit that
  // follows, and \x012 would be one character. The bytes put a section break between "1" and "2",
  // hence two sections.
  Type(*doc, std::string("1\x0c\x00\x01" "2", 5));
  ASSERT_EQ(doc->SectionCount(), 2);
  // The typed break has just divided the text, so the index is brought up to date before SectionOf
  // is asked for a paragraph's section.
  doc->UpdateSectionIndex();
  TSection* first = doc->SectionOf(0);
  first->PageSetup.MarginLeft = 1000;
  // The text width has to agree with the changed left margin: 12240 - 1000 - 1800 = 9440.
  first->PageSetup.TextWidth = 12240 - 1000 - 1800;
  const auto before = Snapshot(*doc);
  // Paragraph 1 is "2y" and its mark, so offset 3 lies behind the last mark of the story. The
  // break goes and that last mark stays, which is why one paragraph with "x" is left.
  Delete(*doc, 0, 1, 1, 3);
  EXPECT_EQ(Texts(*doc), Strings{"x\x02"});
  ASSERT_EQ(doc->SectionCount(), 1);
  EXPECT_EQ(doc->Sections.front()->PageSetup.MarginLeft, 1000);
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
  // The last section had 1800 before the deletion handed it the first one's 1000, so undo must
  // give back its own margin as well as the removed section.
  EXPECT_EQ(doc->Sections.back()->PageSetup.MarginLeft, 1800);
}

TEST_F(Typing, HeadersFollowSectionBreaksInAndOut) {
  auto doc = NewDoc({"xy"});
  TField* header = testsupport::AddTestField(*doc, fkHeaderFooter);
  // The only section holds the header at first, so the checks below can follow this one pointer
  // from section to section.
  doc->Sections.front()->HeaderFooters[hfHeader] = header;
  Caret(*doc, 0, 1);
  Type(*doc, std::string("1\x0c\x00\x01" "2", 5));
  doc->UpdateSectionIndex();
  TSection* first = doc->SectionOf(0);
  TSection* last = doc->SectionOf(1);
  ASSERT_NE(first, last);
  EXPECT_EQ(first->HeaderFooters[hfHeader], header);  // the new section takes the headers
  EXPECT_EQ(last->HeaderFooters[hfHeader], nullptr);

  // Deleting across the break: the surviving section had no header, it takes the first's.
  Delete(*doc, 0, 1, 1, 1);
  ASSERT_EQ(doc->SectionCount(), 1);
  EXPECT_EQ(doc->Sections.front()->HeaderFooters[hfHeader], header);
  doc->Undo(true);
  // The undo has brought the break back, so the index is refreshed again before paragraphs are
  // mapped to sections.
  doc->UpdateSectionIndex();
  EXPECT_EQ(doc->SectionOf(0)->HeaderFooters[hfHeader], header);
  EXPECT_EQ(doc->SectionOf(1)->HeaderFooters[hfHeader], nullptr);
  // The first undo took back the deletion, this one takes back the typed break. The section made
  // for the break disappears, and the header it had taken over must return to the one that
  // remains.
  doc->Undo(true);
  ASSERT_EQ(doc->SectionCount(), 1);
  EXPECT_EQ(doc->Sections.front()->HeaderFooters[hfHeader], header);
}

// Reports a highlighter that is switched on, with a colour that differs from NoHighlight, so the
// test can see whether the pen's colour reached the new text.
struct Highlighter : ITypingFormatServices {
  int PointerMode() override { return pmHighlighter; }
  std::int32_t LastHighlightColor() override { return 0x00FFFF; }
};

TEST_F(Typing, ReplacementTakesTheFirstReplacedCharactersFormat) {
  auto doc = NewDoc({""});
  testsupport::ContentBuilder b;
  b.Text("a").Tag(cfItalic, 1).Text("BC").Tag(cfItalic, 0).Text("d").ParEnd();
  doc->Par(0)->SetContent(b.bytes);
  // Offsets 1 to 3 cover the italic "BC". The typed "xy" takes over the italics at offset 1, while
  // "d", now at offset 3, must stay upright although the text in front of its closing tag was
  // replaced.
  doc->SetSelection(0, 1, 0, 3, 2);
  Type(*doc, "xy");
  ASSERT_EQ(Texts(*doc), Strings{"axyd\x02"});
  TCharFormat f;
  doc->Par(0)->GetCharFormatAt(1, f);
  EXPECT_EQ(f.Italic, 1);
  EXPECT_EQ(f.Highlight, NoHighlight);
  doc->Par(0)->GetCharFormatAt(3, f);
  EXPECT_EQ(f.Italic, 0);

  // With the highlighter pen on, the pen's highlight.
  Highlighter pen;
  // The pen is installed only now, so the replacement above ran without it and had no highlight.
  platform::TScopedService scope(TypingFormatServicesSlot, pen);
  TDocPosition s, e;
  MakePosition(0, 1, s);
  // The range covers the "xy" typed above and is handed over directly instead of through the
  // selection.
  MakePosition(0, 3, e);
  TMemory text = Memory("Q");
  TReplaceRangeParams replace;
  replace.Start = s;
  replace.End = e;
  // The parameters hold a pointer to the text, so the text has to live until ExecuteOperation has
  // returned.
  replace.Text = &text;
  doc->ExecuteOperation(ocReplaceRange, &replace);
  ASSERT_EQ(Texts(*doc), Strings{"aQd\x02"});
  doc->Par(0)->GetCharFormatAt(1, f);
  EXPECT_EQ(f.Italic, 1);
  EXPECT_EQ(f.Highlight, 0x00FFFF);
}

TEST_F(Typing, WithReplaceSelOffTheLetterGoesBehindTheSelection) {
  Options()->Edit.ReplaceSel = false;
  auto doc = NewDoc({"abcd"});
  // The selection covers "bc". With the option off nothing is deleted: "X" goes in at the
  // selection's end, offset 3, and the caret ends behind it at 4.
  doc->SetSelection(0, 1, 0, 3, 2);
  Type(*doc, "X");
  EXPECT_EQ(Texts(*doc), Strings{"abcXd\x02"});
  EXPECT_EQ(doc->Caret.Offset, 4);
}

// Reports overtype mode as on, so that typing in the test replaces characters without a real
// shell.
struct Overtype : IShellServices {
  bool OvertypeMode() override { return true; }
};

TEST_F(Typing, OvertypeReplacesTheNextCharacterButNotTheMark) {
  Overtype overtype;
  platform::TScopedService scope(ShellServicesSlot, overtype);
  auto doc = NewDoc({"abc"});
  Caret(*doc, 0, 1);
  Type(*doc, "X");
  EXPECT_EQ(Texts(*doc), Strings{"aXc\x02"});
  // Offset 3 is right before the end mark. Overtyping the mark would remove the paragraph's end,
  // so "Y" is inserted instead.
  Caret(*doc, 0, 3);
  Type(*doc, "Y");  // before the mark
  EXPECT_EQ(Texts(*doc), Strings{"aXcY\x02"});
  Caret(*doc, 0, 1);
  Type(*doc, "\r");  // a break replaces nothing
  EXPECT_EQ(Texts(*doc), (Strings{"a\x02", "XcY\x02"}));
  // The flag overrides the shell's answer: the service still reports overtype, yet "Z" is inserted
  // in front of "X" and replaces nothing.
  doc->SetFlag(dsNoOvertype, true);
  Caret(*doc, 1, 0);
  Type(*doc, "Z");
  EXPECT_EQ(Texts(*doc)[1], "ZXcY\x02");
}

// The style bodies as far as the test needs them: applying a style sets the paragraph style;
// removing a list clears it.
struct StyleAndListBodies : IStyleBodies, IEditingSeams {
  void ApplyStyle(TDoc& doc, const TCompoundFragment*, const TDocRange* range, std::int32_t style, bool,
                  const TCharFormat*, const TParFormat*) override {
    // The record is cleared first and then given the style alone, so the call carries no other
    // paragraph setting.
    TParFormat f;
    ClearParFormat(f);
    f.ParStyle = style;
    doc.FormatParagraphs(nullptr, range, f);
  }
  void RemoveList(TDoc& doc, const TDocRange& range) override {
    TParFormat f;
    ClearParFormat(f);
    // Zero is the value the test reads back as "in no list".
    f.List = 0;
    doc.FormatParagraphs(nullptr, &range, f);
  }
};

TEST_F(Typing, EnterGivesTheNextStyleAndEndsAnEmptyListItem) {
  // One object serves both slots, and the casts choose which of its two interfaces each slot gets.
  // It is declared before the scopes because locals are destroyed in reverse order, so it outlives
  // its registration in both.
  StyleAndListBodies bodies;
  platform::TScopedService styles(StyleBodiesSlot, static_cast<IStyleBodies&>(bodies));
  platform::TScopedService seams(EditingSeamsSlot, static_cast<IEditingSeams&>(bodies));
  auto doc = NewDoc({"Title"});
  doc->InitAsNewDocument();
  // The text is set once more because the document was initialised anew after NewDoc had filled
  // it.
  testsupport::SetMainParagraphs(*doc, {"Title"});
  ASSERT_NE(doc->Styles, nullptr);
  ASSERT_GE(doc->Styles->Count(), 1);
  TStyle& heading = doc->Styles->AddNew();
  heading.Name = heading.DisplayName = "Heading";
  heading.NextStyle = 0;
  // The new style stands at the end of the list, so its index is the count less one. Its NextStyle
  // of 0 names the first style in the list, which is what the paragraph after the heading has to
  // get.
  const std::int32_t headingIndex = doc->Styles->Count() - 1;
  doc->Par(0)->Format.ParStyle = headingIndex;
  // Offset 5 is the end of "Title". The break therefore leaves the whole heading in its paragraph
  // with its own style, and the empty paragraph behind it gets the next style.
  Caret(*doc, 0, 5);
  Type(*doc, "\r");
  ASSERT_EQ(Texts(*doc), (Strings{"Title\x02", "\x02"}));
  EXPECT_EQ(doc->Par(0)->Format.ParStyle, headingIndex);
  EXPECT_EQ(doc->Par(1)->Format.ParStyle, 0);

  // Enter in an empty list item: both paragraphs leave the list.
  doc->Par(1)->Format.List = 5;
  Caret(*doc, 1, 0);
  Type(*doc, "\r");
  // Leaving the list does not use up the Enter: a third paragraph is made as well.
  ASSERT_EQ(doc->ParCount(), 3);
  EXPECT_EQ(doc->Par(1)->Format.List, 0);
  EXPECT_EQ(doc->Par(2)->Format.List, 0);
}

// A footnote text "note" and its mark: field 7 is a note text.
struct NoteFields : IEditServices {
  int FieldKind(const TDoc*, std::int32_t field) override { return field == 7 ? fkNoteText : fkField; }
};

TEST_F(Typing, TheLastMarkOfANoteIsNotReplaced) {
  NoteFields fields;
  platform::TScopedService scope(EditServicesSlot, fields);
  // The recorder takes the place of the message dialog, so the test can count the messages and
  // read their text.
  testsupport::TRecordingPresenter boxes;
  platform::TScopedService presenter(platform::MessageDialogPresenterSlot, boxes);
  auto doc = NewDoc({"main"});
  TPar* note = doc->AppendNewPar(stFootnotes);
  testsupport::ContentBuilder b;
  b.Tag(tcExtentStart, 7).Text("note").ParEnd().Tag(tcExtentEnd, 7);
  note->SetContent(b.bytes);
  // The extent tags do not count as characters, so offsets 2 to 5 cover "te" and the note's last
  // mark. Because the mark is included nothing is deleted: "X" goes in behind "note", before the
  // mark, and one message is shown.
  doc->SetSelection(1, 2, 1, 5, 2);
  Type(*doc, "X");
  EXPECT_EQ(Texts(*doc)[1], "noteX\x02");
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_NE(boxes.Texts[0].find("cannot replace the last paragraph end mark"), std::string::npos);
}

// A seam that fails once the text is out: the operation is taken back and the flags set
// around the calls are as before.
struct FailingRelocation : IEditingSeams {
  void EndMarkRelocation(TDoc&, const TDocPosition&) override { throw std::runtime_error("relocation"); }
};

TEST_F(Typing, FlagsAreRestoredOnEveryWayOut) {
  FailingRelocation failing;
  platform::TScopedService scope(EditingSeamsSlot, failing);
  auto doc = NewDoc({"abcd"});
  const auto before = Snapshot(*doc);
  doc->SetSelection(0, 1, 0, 3, 2);
  // The depth is compared with the one after the failure, since a scope left open would not show
  // in the flags' values alone.
  const std::int32_t depth = doc->FlagStackDepth();
  EXPECT_THROW(Type(*doc, "X"), std::runtime_error);
  EXPECT_FALSE(doc->Flag(dsDeleteTracked));
  EXPECT_FALSE(doc->Flag(dsInsertTracked));
  EXPECT_EQ(doc->FlagStackDepth(), depth);
  EXPECT_EQ(Snapshot(*doc), before);
  // The failed operation is taken back completely, so it must not remain as an entry that a later
  // undo could reach.
  EXPECT_TRUE(doc->UndoHistory.empty());

  // Flag 73 that a caller had set stays set.
  doc->SetFlag(dsDeleteTracked, true);
  // The same failure with the flag set beforehand. A routine that simply cleared the flag on its
  // way out would pass the checks above and fail here, because the former value has to come back.
  EXPECT_THROW(Type(*doc, "X"), std::runtime_error);
  EXPECT_TRUE(doc->Flag(dsDeleteTracked));
}

TEST_F(Typing, LanguageAndFontOfNewText) {
  auto doc = NewDoc({"ab"});
  TFontManager& fonts = *FontManager();
  const std::int32_t font = doc->TypingFormat.Font;
  doc->SelCharFormat.Language = 1049;  // Russian: code page 1251
  std::int32_t language = 0, chosen = 0;
  // The last two arguments receive the results. The font keeps the face of the one passed in but
  // has the character set of the language's code page, so 1049 leads to the one for 1251.
  doc->ChooseTypingLanguageAndFont(font, language, chosen);
  EXPECT_EQ(language, 1049);
  EXPECT_EQ(fonts.Font(chosen).Charset, CodePageToCharset(1251));
  EXPECT_EQ(fonts.FaceIdOf(chosen), fonts.FaceIdOf(font));
  // Pasting: no clipboard language on this system, the selection's stands.
  {
    TFlagScope pasting(*doc, dsPasting, true);
    doc->ChooseTypingLanguageAndFont(font, language, chosen);
    EXPECT_EQ(language, 1049);
  }
  doc->CommandLanguage = 1036;
  {
    // The flag holds until the end of the block. While it is on, CommandLanguage wins over the
    // selection's 1049.
    TFlagScope command(*doc, dsCommandLanguage, true);
    doc->ChooseTypingLanguageAndFont(font, language, chosen);
    EXPECT_EQ(language, 1036);
  }
  doc->DefaultLanguage = 1031;
  // The selection still says 1049 and CommandLanguage still 1036, but with the command flag off
  // again the document's default language comes first.
  doc->ChooseTypingLanguageAndFont(font, language, chosen);
  EXPECT_EQ(language, 1031);
  TFlagScope keep(*doc, dsKeepTypingLanguage, true);
  // No call above gives 7 or 8, so finding them unchanged shows that neither result is written
  // while the flag is on.
  language = 7, chosen = 8;
  doc->ChooseTypingLanguageAndFont(font, language, chosen);
  EXPECT_EQ(language, 7);
  EXPECT_EQ(chosen, 8);
}

}  // namespace

namespace {

using namespace editingtest;

class TypingAtAField : public EditingTest {};

// Text typed at a field's start goes in front of the field (an update of the result would wipe
// it out); only a caret strictly inside the result types into it, and typing at its end stays
// behind it. A cut that ends right before a field leaves the field whole. Undo gives back the
// paragraph in every case.
TEST_F(TypingAtAField, TextAtTheFieldsStartStaysOutOfItsResult) {
  // Offsets count characters and leave out the field's tags. With "ab" in front of the field,
  // caret 2 is both behind "b" and at the field's start: "xy" goes in front and the field moves
  // from 2-3 to 4-5. Caret 3 inside "12" lets the field grow from 2-4 to 2-6. Caret 3 behind "1"
  // leaves it at 2-3.
  struct Case {
    const char* what;
    bool container;       // the paragraph opens a header/footer container
    const char* before;   // text in front of the field
    const char* result;
    std::int32_t caret;
    std::string plain;    // after typing "xy"
    std::int32_t start;   // the field's start and end (characters) after typing
    std::int32_t end;
  } cases[] = {
      {"header paragraph starting with the field", true, "", "1", 0, "xy1z", 2, 3},
      {"paragraph starting with the field", false, "", "1", 0, "xy1z", 2, 3},
      {"field after text", false, "ab", "1", 2, "abxy1z", 4, 5},
      {"caret inside the result", false, "ab", "12", 3, "ab1xy2z", 2, 6},
      {"caret at the result's end", false, "ab", "1", 3, "ab1xyz", 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = NewDoc({""});
    testsupport::ContentBuilder b;
    std::int32_t container = 0;
    if (c.container) {
      // The container's start tag comes before the field's, so two extents begin at offset 0 and
      // the typed text must still stay out of the inner one.
      container = doc->FieldHandles.HandleOf(testsupport::AddTestField(*doc, fkHeaderFooter));
      b.Tag(tcExtentStart, container);
    }
    TField* page = testsupport::AddTestField(*doc, fkField, 33, "PAGE");
    const std::int32_t f = doc->FieldHandles.HandleOf(page);
    b.Text(c.before).Tag(tcExtentStart, f).Text(c.result).Tag(tcExtentEnd, f).Text("z");
    if (c.container) b.Tag(tcExtentEnd, container);
    doc->Par(0)->SetContent(b.ParEnd().bytes);
    // The content was set directly and not through an edit, so the stored field positions are
    // marked as out of date before anything relies on them.
    doc->SetFlag(dsFieldPositionsStale, true);
    const auto before = Snapshot(*doc);
    Caret(*doc, 0, c.caret);
    // The letters are typed one by one, so "y" depends on where the caret stood after "x". A caret
    // that slipped into the field would put "y" into the result.
    Type(*doc, "x");
    Type(*doc, "y");
    EXPECT_EQ(Texts(*doc), Strings{c.plain + "\x02"});
    TDocRange range;
    doc->GetFieldRange(*page, range);
    EXPECT_EQ(range.Start.Offset, c.start);
    EXPECT_EQ(range.End.Offset, c.end);
    doc->Undo(true);
    doc->Undo(true);
    EXPECT_EQ(Snapshot(*doc), before);
  }
}

TEST_F(TypingAtAField, DeletingTheCharacterBeforeAFieldKeepsTheField) {
  auto doc = NewDoc({""});
  TField* page = testsupport::AddTestField(*doc, fkField, 33, "PAGE");
  const std::int32_t f = doc->FieldHandles.HandleOf(page);
  doc->Par(0)->SetContent(testsupport::ContentBuilder().Text("ab").Tag(tcExtentStart, f).Text("1").Tag(tcExtentEnd, f).ParEnd().bytes);
  doc->SetFlag(dsFieldPositionsStale, true);
  const auto before = Snapshot(*doc);
  // The range takes "b" and ends at offset 2, exactly where the field starts. The field's start
  // tag sits at that same place and must stay, so the field moves from 2-3 to 1-2 with its result
  // intact.
  Delete(*doc, 0, 1, 0, 2);
  EXPECT_EQ(Texts(*doc), Strings{"a1\x02"});
  ASSERT_EQ(doc->Fields.size(), 1u);
  TDocRange range;
  doc->GetFieldRange(*page, range);
  EXPECT_EQ(range.Start.Offset, 1);
  EXPECT_EQ(range.End.Offset, 2);
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
}

}  // namespace
