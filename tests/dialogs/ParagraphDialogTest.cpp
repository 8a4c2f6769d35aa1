// The Paragraph dialog on real widgets: the indent model, "Auto" spacing, the line-spacing
// rules and units, the break flags, the outline level, undefined values, Copy and Paste, and
// the messages of bad numbers.
#include <QTest>
#include <QTimer>

#include "dialogs/ParagraphDialog.h"
#include "foundation/FormatDescription.h"
#include "tests/dialogs/DialogsTestSupport.h"

namespace {

// Opens TParFormatForm on a fully set paragraph format, changes its controls as a user would and
// reads the working copy in Format, which follows the controls before OK is pressed. Plain gives
// the starting format, Open shows the form, Choose acts on a list and Ok presses the first button
// and tells whether the dialog accepted. Lengths in Format are twips, while the edits hold
// hundredths of their own unit, so many expected numbers are conversions between the two.
class ParagraphDialogTest : public dialogstest::DialogFixture {
 protected:
  // A paragraph with every field set (left aligned, single spacing, no indents).
  static TParFormat Plain() {
    TParFormat f = DefaultParFormat;
    // With rule 1 the spacing counts 240 to a line, so this is single spacing; outline level 9 is
    // body text.
    f.LineSpacing = 240;
    f.LineRule = 1;
    f.OutlineLevel = 9;
    return f;
  }
  std::unique_ptr<TParFormatForm> Open(const TParFormat& f, std::uint8_t options = 0) {
    auto form = std::make_unique<TParFormatForm>(nullptr, f, TPageSetup{}, options);
    form->show();
    return form;
  }
  static void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated in Qt, and the form reacts to a user's choice,
    // so both steps are needed.
    emit list->activated(index);
  }
  // Clicks OK: true when the dialog closed with OK.
  static bool Ok(TParFormatForm& form) {
    form.Buttons()->Buttons[0]->Click();
    return form.ModalResult() == mrOk;
  }
};

TEST_F(ParagraphDialogTest, HangingIndentShowsTheLeftEdgeAndComesBackUntouched) {
  TParFormat f = Plain();
  f.LeftIndent = 1440;
  f.FirstIndent = -720;
  auto form = Open(f);
  // The edge is 1440 - 720 = 720 twips, or 0.5 inch, which the edit holds as 50. Format keeps the
  // indent of the body lines instead, so OK must turn the edge back into 1440.
  EXPECT_EQ(form->LIUpDnEdt->Value(), 50);  // half an inch: the leftmost edge
  EXPECT_EQ(form->FICmbBx->currentText(), "Outdent");
  EXPECT_EQ(form->FIUpDnEdt->Value(), 50);
  ASSERT_TRUE(Ok(*form));
  EXPECT_EQ(form->Format.LeftIndent, 1440);
  EXPECT_EQ(form->Format.FirstIndent, -720);
}

TEST_F(ParagraphDialogTest, FirstLineListAndEditKeepTheLeftEdge) {
  TParFormat f = Plain();
  f.LeftIndent = 360;
  auto form = Open(f);
  Choose(form->FICmbBx, 2);  // Outdent without a value: half an inch, the body moves right
  EXPECT_EQ(form->Format.FirstIndent, -720);
  // The left edge stays at 360 twips, shown as 25: the body moves to 360 + 720 = 1080, and with
  // the one-inch outdent below to 360 + 1440 = 1800.
  EXPECT_EQ(form->Format.LeftIndent, 1080);
  EXPECT_EQ(form->LIUpDnEdt->Value(), 25);
  form->FIUpDnEdt->setText("1\"");  // a wider outdent keeps the left edge where it is
  EXPECT_EQ(form->Format.FirstIndent, -1440);
  EXPECT_EQ(form->Format.LeftIndent, 1800);
  Choose(form->FICmbBx, 1);  // Indent keeps the width
  EXPECT_EQ(form->Format.FirstIndent, 1440);
  // An indent moves only the first line, so the body returns to the edge at 360.
  EXPECT_EQ(form->Format.LeftIndent, 360);
  form->FIUpDnEdt->setText("");
  // An emptied width means no first-line indent, and the list follows the edit to "(none)".
  EXPECT_EQ(form->Format.FirstIndent, 0);
  EXPECT_EQ(form->FICmbBx->currentText(), "(none)");
  form->LIUpDnEdt->setText("1\"");
  EXPECT_EQ(form->Format.LeftIndent, 1440);
}

TEST_F(ParagraphDialogTest, AutomaticSpacingBeforeAndAfter) {
  auto form = Open(Plain());
  form->SpaceBeforeUpDnEdt->setText("-0.5");
  // A point is 20 twips, so -20 is -1 pt, the value that stands for Auto. The typed -0.5 becomes
  // that value too and not -10.
  EXPECT_EQ(form->Format.SpaceBefore, -20);
  Choose(form->AlignCmbBx, 1);  // another change shows the edit again
  EXPECT_EQ(form->SpaceBeforeUpDnEdt->text(), "Auto");
  // The word itself is accepted in any mix of capitals.
  form->SpaceAfterUpDnEdt->setText("aUTo");
  EXPECT_EQ(form->Format.SpaceAfter, -20);
  form->SpaceAfterUpDnEdt->setText("12 pt");
  EXPECT_EQ(form->Format.SpaceAfter, 240);
  form->SpaceAfterUpDnEdt->setText("-1");
  // Stepping up out of Auto and back down by the same amount must land on Auto again, not on a
  // negative number.
  form->SpaceAfterUpDnEdt->Step(100);
  form->SpaceAfterUpDnEdt->Step(-100);
  EXPECT_EQ(form->SpaceAfterUpDnEdt->text(), "Auto");
  ASSERT_TRUE(Ok(*form));
  EXPECT_EQ(form->Format.Alignment, 1);
  EXPECT_EQ(form->Format.SpaceBefore, -20);
}

TEST_F(ParagraphDialogTest, LineSpacingChoicesAndTheirUnits) {
  struct TCase {
    int Choice;
    const char* Typed;  // nullptr: none
    std::int32_t Spacing, Rule;
    bool Lines;
  };
  // With rule 1 the spacing is lines times 240, so 2.5 gives 600. With rule 0 it is twips, so 18
  // pt gives 360, and choice 4 stores it negative as an exact height. Rows without typed text
  // check the value a choice brings along, such as three lines, 720, for choice 5.
  const TCase cases[] = {
      {0, nullptr, 240, 1, true},  {1, nullptr, 360, 1, true}, {2, nullptr, 480, 1, true},
      {3, nullptr, 240, 0, false}, {4, nullptr, -240, 0, false}, {5, nullptr, 720, 1, true},
      {5, "2.5", 600, 1, true},    {3, "18", 360, 0, false},    {4, "18", -360, 0, false},
  };
  for (const TCase& c : cases) {
    // A new form for each case keeps the value of one choice from leaking into the next.
    auto form = Open(Plain());
    Choose(form->LineSpacingCmbBx, c.Choice);
    if (c.Typed != nullptr) form->LineSpacingValUpDnEdt->setText(c.Typed);
    EXPECT_EQ(form->Format.LineSpacing, c.Spacing) << c.Choice;
    EXPECT_EQ(form->Format.LineRule, c.Rule) << c.Choice;
    EXPECT_EQ(form->LinesMode(), c.Lines) << c.Choice;
    EXPECT_EQ(form->LineSpacingValUpDnEdt->TailString(), c.Lines ? "" : " pt") << c.Choice;
  }
  TParFormat f = Plain();
  f.LineSpacing = 300;
  auto form = Open(f);
  EXPECT_EQ(form->LineSpacingCmbBx->currentText(), "Multiple");
  // 300 / 240 is 1.25 lines, held as 125. It matches none of the fixed choices, so the list shows
  // "Multiple".
  EXPECT_EQ(form->LineSpacingValUpDnEdt->Value(), 125);
  f.LineSpacing = -300;
  f.LineRule = 0;
  form = Open(f);
  EXPECT_EQ(form->LineSpacingCmbBx->currentText(), "Exactly");
  // The negative sign selects "Exactly", and 300 twips are 15 pt, held as 1500.
  EXPECT_EQ(form->LineSpacingValUpDnEdt->Value(), 1500);
}

TEST_F(ParagraphDialogTest, BreakFlagsOutlineLevelAndTheNoOutlineOption) {
  TParFormat f = Plain();
  f.KeepNext = 1;
  f.OutlineLevel = 3;
  auto form = Open(f);
  EXPECT_TRUE(form->KeepWithNextChkBx->isChecked());
  // Stored levels count from 0 and the shown ones from 1, so 3 reads "Level 4".
  EXPECT_EQ(form->OutlineLvlCmbBx->currentText(), "Level 4");
  form->KeepWithNextChkBx->click();
  form->DontHyphChkBx->click();
  Choose(form->OutlineLvlCmbBx, 0);
  ASSERT_TRUE(Ok(*form));
  EXPECT_EQ(form->Format.KeepNext, 0);
  EXPECT_EQ(form->Format.NoHyphenate, 1);
  EXPECT_EQ(form->Format.OutlineLevel, 9);  // "Body text"

  form = Open(f, pdoNoOutlineLevel);
  EXPECT_FALSE(form->OutlineLvlCmbBx->isEnabled());
  // The list is moved behind the form's back and another control is then changed, yet the level
  // stays 3: with this option the dialog does not take it from the list.
  form->OutlineLvlCmbBx->setCurrentIndex(0);
  Choose(form->AlignCmbBx, 3);
  ASSERT_TRUE(Ok(*form));
  EXPECT_EQ(form->Format.OutlineLevel, 3);
}

TEST_F(ParagraphDialogTest, UndefinedValuesStayUndefinedAndCanBeMadeSo) {
  TParFormat f = Plain();
  f.Alignment = NotSet;
  f.SpaceBefore = NotSet;
  f.KeepIntact = NotSet;
  f.LineSpacing = NotSet;
  auto form = Open(f, pdoUndefined);
  EXPECT_EQ(form->AlignCmbBx->currentIndex(), -1);
  EXPECT_TRUE(form->SpaceBeforeUpDnEdt->text().isEmpty());
  // A flag without a value shows as the third state of its box, a list as no current row and an
  // edit as empty text.
  EXPECT_EQ(form->KeepIntactChkBx->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(form->LineSpacingCmbBx->currentIndex(), -1);
  // The right indent starts as a defined 0, so this covers turning a set value into an undefined
  // one.
  form->SetUndefined(form->RIUpDnEdt);
  EXPECT_TRUE(form->RIUpDnEdt->text().isEmpty());
  form->SpaceAfterUpDnEdt->setText("");  // an emptied edit means undefined
  ASSERT_TRUE(Ok(*form));
  EXPECT_EQ(form->Format.Alignment, NotSet);
  EXPECT_EQ(form->Format.SpaceBefore, NotSet);
  EXPECT_EQ(form->Format.SpaceAfter, NotSet);
  EXPECT_EQ(form->Format.RightIndent, NotSet);
  EXPECT_EQ(form->Format.KeepIntact, NotSet);
  // An untouched field keeps its real 0; zero and NotSet must not be mixed up.
  EXPECT_EQ(form->Format.LeftIndent, 0);
}

TEST_F(ParagraphDialogTest, PasteKeepsTheParagraphsOwnStyleAndOutlineLevel) {
  TParFormat source = Plain();
  source.Alignment = 2;
  source.SpaceAfter = 120;
  // The clipboard is filled before the form opens, and the Paste button is expected to be enabled
  // from the start.
  CopyParFormatToClipboard(source, AnsiString());
  TParFormat f = Plain();
  f.ParStyle = 4;
  // Level 1 differs from the 9 in the copied format, so a paste that took the level over would
  // show.
  f.OutlineLevel = 1;
  auto form = Open(f);
  ASSERT_TRUE(form->PasteBtn->isEnabled());
  form->PasteBtn->click();
  EXPECT_EQ(form->AlignCmbBx->currentIndex(), 2);
  ASSERT_TRUE(Ok(*form));
  EXPECT_EQ(form->Format.Alignment, 2);
  EXPECT_EQ(form->Format.SpaceAfter, 120);
  EXPECT_EQ(form->Format.ParStyle, 4);
  EXPECT_EQ(form->Format.OutlineLevel, 1);
  // Copy stores the working format without the paragraph's own fields.
  Choose(form->AlignCmbBx, 3);
  form->CopyBtn->click();
  EXPECT_EQ(ParFormatClipboard().ParFormat.Alignment, 3);
  EXPECT_EQ(ParFormatClipboard().ParFormat.ParStyle, NotSet);
  // The copied format is held outside the form, so it is cleared here and not left for other
  // tests.
  ClearParFormatClipboard();
}

// Bad numbers in each edit keep the dialog open with the edit's message.
TEST_F(ParagraphDialogTest, BadNumbersAreRefusedWithTheirMessages) {
  struct TCase {
    // A pointer to member lets the table name an edit before any form exists; the loop applies it
    // to the form of each case.
    TUpDownEdit* TParFormatForm::*Edit;
    const char* Typed;
    const char* Message;
  };
  // A bare number is read in the edit's own unit, so -7 means inches. The first-line width has no
  // negative range because the direction comes from its list, and spacing starts at -1 pt because
  // that is Auto.
  const TCase cases[] = {
      {&TParFormatForm::LIUpDnEdt, "abc", "The specified number is invalid."},
      {&TParFormatForm::LIUpDnEdt, "7\"", "The number must be between -6\" and 6\"."},
      {&TParFormatForm::RIUpDnEdt, "-7", "The number must be between -6\" and 6\"."},
      {&TParFormatForm::FIUpDnEdt, "-1", "The number must be between 0\" and 6\"."},
      {&TParFormatForm::SpaceBeforeUpDnEdt, "-2", "The number must be between -1 pt and 792 pt."},
      {&TParFormatForm::SpaceAfterUpDnEdt, "1..2", "The specified number is invalid."},
      {&TParFormatForm::LineSpacingValUpDnEdt, "21", "The number must be between 0.1 and 20."},
  };
  for (const TCase& c : cases) {
    TParFormat f = Plain();
    f.LineSpacing = 720;  // "Multiple": the value edit holds lines
    auto form = Open(f);
    presenter.Texts.clear();
    ((*form).*c.Edit)->setText(c.Typed);
    EXPECT_FALSE(Ok(*form)) << c.Typed;
    // One OK must give exactly one message, and the check stops the test before Texts[0] could be
    // read from an empty list.
    ASSERT_EQ(presenter.Texts.size(), 1u) << c.Typed;
    EXPECT_EQ(presenter.Texts[0], c.Message) << c.Typed;
  }
}

TEST_F(ParagraphDialogTest, RunParagraphDialogCancelLeavesTheFormatUntouched) {
  TParFormat f = Plain();
  // The call below blocks in the modal dialog, so the steps are queued first and run inside its
  // event loop.
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TParFormatForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    // The alignment is changed first, so that Cancel has something to throw away.
    form->AlignCmbBx->setCurrentIndex(2);
    emit form->AlignCmbBx->activated(2);
    form->Buttons()->Buttons[1]->Click();
  });
  EXPECT_FALSE(RunParagraphDialog(nullptr, f, TPageSetup{}, 0, 10000));
  EXPECT_EQ(f, Plain());
}

}  // namespace
