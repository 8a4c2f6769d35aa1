// The Font dialog on real widgets: the mixed state of a mixed selection, the rules between the
// effects, the spacing, position and kerning lists, typed sizes and their refusal, Copy and
// Paste, the undefined state, and its look with a mixed selection (a reviewed reference image).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/FontDialog.h"
#include "dialogs/FontPreview.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/ProcessRoot.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "platform/qt/QtFonts.h"
#include "shell/CommandManager.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

using dialogtest::DialogFixture;

class FontDialogTest : public DialogFixture {
 protected:
  // Gives the tests a format with a known font, size and language, so a field shows as mixed only
  // where a test makes it so. Sizes are in half-points: 24 is 12 points.
  TCharFormat Plain12() {
    TCharFormat f = DefaultCharFormat;
    f.Font = FontManager()->FindOrAddFont("Liberation Serif", 0, false);
    f.FontSize = 24;
    f.Language = 1033;
    return f;
  }
  // Selecting first makes the typed keys replace the old text, and real key events take the same
  // path as a user's typing. With an empty text this only selects.
  static void Type(TValidationEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
  // hand to reach the handlers connected to it.
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
};

// NotSet is the value of a field that differs within the selection. The form has to show it as
// empty or grayed and hand it back unchanged, or OK would force one value on the whole selection.
TEST_F(FontDialogTest, MixedSelectionShowsMixedAndOkLeavesTheMixedFieldsNotSet) {
  TCharFormat mixed = Plain12();
  mixed.Font = NotSet;
  mixed.FontSize = NotSet;
  mixed.Bold = NotSet;
  TFontFormatForm form(nullptr, mixed, 0);
  EXPECT_TRUE(form.FontNameEdt->text().isEmpty());
  EXPECT_TRUE(form.FontSizeEdt->text().isEmpty());
  EXPECT_EQ(form.FontNameLstBx->selectedItems().size(), 0);
  EXPECT_EQ(form.FontSizeLstBx->selectedItems().size(), 0);
  EXPECT_EQ(form.BoldChkBx->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(form.ItalicChkBx->checkState(), Qt::Unchecked);
  // Touching another control keeps the mixed fields mixed.
  form.ItalicChkBx->click();
  // Runs the OK handler directly, so the form needs no modal loop.
  form.DlgButtonsClick(form.Buttons()->Buttons[0]);
  EXPECT_EQ(form.Format.Font, NotSet);
  EXPECT_EQ(form.Format.FontSize, NotSet);
  EXPECT_EQ(form.Format.Bold, NotSet);
  EXPECT_EQ(form.Format.Italic, 1);
  // A grayed box goes unchecked, checked, then grayed again.
  form.BoldChkBx->click();
  EXPECT_EQ(form.Format.Bold, 0);
  form.BoldChkBx->click();
  EXPECT_EQ(form.Format.Bold, 1);
  form.BoldChkBx->click();
  EXPECT_EQ(form.Format.Bold, NotSet);
}

TEST_F(FontDialogTest, EffectRulesSpacingPositionAndKerning) {
  TFontFormatForm form(nullptr, Plain12(), 0);
  // A reference, not a copy, so each check reads what the last click wrote.
  TCharFormat& f = form.Format;
  // The strikeouts exclude each other.
  form.StrikeChkBx->click();
  form.DblStrikeChkBx->click();
  EXPECT_EQ(f.Strike, 0);
  EXPECT_EQ(f.DoubleStrike, 1);
  EXPECT_EQ(form.StrikeChkBx->checkState(), Qt::Unchecked);
  // Emboss whitens the automatic colour and gives it back; shadow clears emboss and engrave.
  form.EmbossChkBx->click();
  EXPECT_EQ(f.Emboss, 1);
  EXPECT_EQ(f.TextColor, 0xFFFFFF);
  form.EmbossChkBx->click();
  EXPECT_EQ(f.TextColor, AutoColor);
  form.EngraveChkBx->click();
  EXPECT_EQ(f.TextColor, 0xFFFFFF);
  // Engrave is on at this point and has whitened the text, so one click shows both the cleared
  // effect and the colour given back.
  form.ShadChkBx->click();
  EXPECT_EQ(f.Shadow, 1);
  EXPECT_EQ(f.Emboss, 0);
  EXPECT_EQ(f.Engrave, 0);
  EXPECT_EQ(f.TextColor, AutoColor);
  // Small and all capitals exclude each other.
  form.SmallCapsChkBx->click();
  form.AllCapsChkBx->click();
  EXPECT_EQ(f.SmallCaps, 0);
  EXPECT_EQ(f.AllCaps, 1);
  // Superscript and subscript share their field.
  form.SupChkBx->click();
  EXPECT_EQ(f.SuperSub, 1);
  form.SubChkBx->click();
  EXPECT_EQ(f.SuperSub, 2);
  EXPECT_EQ(form.SupChkBx->checkState(), Qt::Unchecked);
  // Expanded from 0 is one point, then Compressed its negative.
  Choose(form.IntervalTypeCmbBx, 1);
  EXPECT_EQ(f.CharSpacing, 20);
  // The two values use different units: the format holds twentieths of a point and the edit
  // hundredths, so one point is 20 and 100.
  EXPECT_EQ(form.IntervalValUpDnEdt->Value(), 100);
  Choose(form.IntervalTypeCmbBx, 2);
  EXPECT_EQ(f.CharSpacing, -20);
  // The typed sign agrees with the type list: -2.5 points are -50 twentieths, and the list stays
  // on Compressed.
  Type(form.IntervalValUpDnEdt, "-2.5");
  EXPECT_EQ(f.CharSpacing, -50);
  EXPECT_EQ(form.IntervalTypeCmbBx->currentIndex(), 2);
  // Upper from 0 is 3, then Lower -3.
  Choose(form.LocatTypeCmbBx, 1);
  EXPECT_EQ(f.VertOffset, 3);
  Choose(form.LocatTypeCmbBx, 2);
  EXPECT_EQ(f.VertOffset, -3);
  // Kerning from the font size.
  form.KerningChkBx->click();
  EXPECT_EQ(f.Kerning, 24);
  // The 24 half-points taken from the font size are 12 points, which the edit holds as 120 tenths.
  EXPECT_EQ(form.KerningUpDnEdt->Value(), 120);
  // A typed 10.3 pt is 21 half-points; the size list follows the edit.
  Type(form.FontSizeEdt, "10.3");
  // 10.3 doubled is 20.6, which is rounded to the nearest half-point and not cut to 20.
  EXPECT_EQ(f.FontSize, 21);
  Type(form.FontSizeEdt, "18");
  EXPECT_EQ(f.FontSize, 36);
  // Stops the test here if the list found no matching row, because the next line reads through the
  // pointer.
  ASSERT_NE(form.FontSizeLstBx->currentItem(), nullptr);
  EXPECT_EQ(form.FontSizeLstBx->currentItem()->data(Qt::UserRole).toInt(), 36);
  // The underline colour is enabled only with an underline.
  EXPECT_FALSE(form.UColorCmbBx->isEnabled());
  Choose(form.UStyleCmbBx, 3);
  EXPECT_EQ(f.Underline, 3);
  EXPECT_TRUE(form.UColorCmbBx->isEnabled());
}

TEST_F(FontDialogTest, OutOfRangeOrInvalidEntriesKeepTheDialogOpenWithTheirMessage) {
  struct TCase {
    const char* Text;
    bool Size;  // else the scale
    const char* Message;
  };
  // Numbers outside the range and texts that are no number get different messages. "1e9" counts as
  // the latter, so exponents are not read as numbers.
  const TCase cases[] = {
      {"0", true, "The number must be between 1 and 1000."},
      {"1639", true, "The number must be between 1 and 1000."},
      {"-5", true, "The number must be between 1 and 1000."},
      {"abc", true, "The specified number is invalid."},
      {"1e9", true, "The specified number is invalid."},
      {"0", false, "The number must be between 1% and 600%."},
      {"abc", false, "The specified number is invalid."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + (c.Size ? " size" : " scale"));
    // A new form for each case, so a refused entry leaves nothing behind for the next one.
    TFontFormatForm form(nullptr, Plain12(), 0);
    presenter.Texts.clear();
    // The cast brings both branches to the common base pointer that Type takes.
    TValidationEdit* edit = c.Size ? form.FontSizeEdt : static_cast<TValidationEdit*>(form.CharScaleUpDnEdt);
    Type(edit, c.Text);
    // Sets the result that OK would give before its handler runs. A refused entry has to turn it
    // back to mrNone, which keeps a modal dialog open.
    form.SetModalResult(mrOk);
    form.DlgButtonsClick(form.Buttons()->Buttons[0]);
    EXPECT_EQ(form.ModalResult(), mrNone);
    // Exactly one message is expected; stopping on another count also protects the index below.
    ASSERT_EQ(presenter.Texts.size(), 1u);
    EXPECT_EQ(presenter.Texts[0], c.Message);
  }
}

TEST_F(FontDialogTest, RunGivesNoLanguageAlsoAfterPastingOneAndCancelKeepsTheFormat) {
  ClearCharFormatClipboard();
  TCharFormat withLanguage = Plain12();
  withLanguage.Italic = 1;
  // The clipboard is filled by hand with a format that has a language, so the NotSet language at
  // the end can't come from an empty source.
  CharFormatClipboard().CharFormat = withLanguage;
  CharFormatClipboard().HasData = true;
  TCharFormat format = Plain12();
  format.Bold = 1;
  const TCharFormat before = format;
  // Has to be set up before RunFontDialog, which doesn't return until the dialog closes.
  WhenModal([](QWidget* w) { static_cast<TStdDlgForm*>(w)->reject(); });
  EXPECT_FALSE(RunFontDialog(nullptr, format));
  EXPECT_EQ(format, before);
  WhenModal([](QWidget* w) {
    auto* form = static_cast<TFontFormatForm*>(w);
    EXPECT_TRUE(form->PasteBtn->isEnabled());
    // Paste replaces the format as a whole: italic comes from the clipboard, and the bold the
    // dialog was opened with is lost.
    form->PasteBtn->click();
    EXPECT_EQ(form->ItalicChkBx->checkState(), Qt::Checked);
    EXPECT_EQ(form->BoldChkBx->checkState(), Qt::Unchecked);
    form->Buttons()->Buttons[0]->Click();
  });
  EXPECT_TRUE(RunFontDialog(nullptr, format));
  EXPECT_EQ(format.Italic, 1);
  EXPECT_EQ(format.Bold, 0);
  // Both the format passed in and the pasted one had language 1033, so it was the run that took
  // the language out.
  EXPECT_EQ(format.Language, NotSet);
  // The format clipboard is shared by the whole process, so it is emptied for the tests that
  // follow.
  ClearCharFormatClipboard();
}

TEST_F(FontDialogTest, CopyFillsTheFormatClipboardAndEnablesPaste) {
  ClearCharFormatClipboard();
  TFontFormatForm form(nullptr, Plain12(), 0);
  EXPECT_FALSE(form.PasteBtn->isEnabled());
  // Changes the format after opening, so Bold on the clipboard proves that Copy takes the current
  // state and not the one the form was given.
  form.BoldChkBx->click();
  form.CopyBtn->click();
  EXPECT_TRUE(CharFormatClipboard().HasData);
  EXPECT_EQ(CharFormatClipboard().CharFormat.Bold, 1);
  // The same open form has to enable Paste as soon as Copy has filled the clipboard.
  EXPECT_TRUE(form.PasteBtn->isEnabled());
  ClearCharFormatClipboard();
}

// In this mode a field may be left undefined on purpose, so an empty edit means NotSet and is no
// input error.
TEST_F(FontDialogTest, UndefinedStateOfTheNameAndEmptyEditsInUndefinedMode) {
  TFontFormatForm form(nullptr, Plain12(), fdoUndefinedMode);
  EXPECT_FALSE(form.FontNameEdt->text().isEmpty());
  // The control passed in names the field: giving the font list clears the name edit and sets
  // Format.Font to NotSet.
  form.SetUndefined(form.FontNameLstBx);
  EXPECT_TRUE(form.FontNameEdt->text().isEmpty());
  EXPECT_EQ(form.Format.Font, NotSet);
  form.SetUndefined(form.CharScaleUpDnEdt);
  EXPECT_TRUE(form.CharScaleUpDnEdt->text().isEmpty());
  // Typing nothing only selects the text; the Backspace that follows erases it.
  Type(form.FontSizeEdt, "");
  QTest::keyClick(form.FontSizeEdt, Qt::Key_Backspace);
  EXPECT_EQ(form.Format.FontSize, NotSet);
  // Every check box may be grayed in this mode.
  form.BoldChkBx->click();
  // Bold began as unchecked, so the first click checked it and this one grays it.
  form.BoldChkBx->click();
  EXPECT_EQ(form.Format.Bold, NotSet);
  presenter.Texts.clear();
  form.SetModalResult(mrOk);
  form.DlgButtonsClick(form.Buttons()->Buttons[0]);
  // The size and scale edits are empty here, yet the result stays mrOk and no message is shown.
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(FontDialogTest, PreviewDrawsTheSampleInTheFormat) {
  TCharFormat plain = Plain12();
  TCharFormat big = plain;
  big.FontSize = 48;
  big.Bold = 1;
  // Counts the pixels darker than mid-gray, a measure of drawn text that doesn't depend on exact
  // glyph shapes.
  auto ink = [](const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  const QImage small = DrawFontPreviewImage(plain, "Sample", 380, 66);
  const QImage large = DrawFontPreviewImage(big, "Sample", 380, 66);
  EXPECT_EQ(small.size(), QSize(380, 66));
  EXPECT_GT(ink(small), 100);
  // Doubling the size alone covers about four times the area, so a factor of two leaves room for
  // differences between fonts.
  EXPECT_GT(ink(large), ink(small) * 2);
}

TEST_F(FontDialogTest, UnderlineEntriesAreDrawnAsTheirSampleLines) {
  TFontFormatForm form(nullptr, Plain12(), 0);
  // The list's own delegate is called directly, so the entries can be drawn without opening the
  // popup.
  QAbstractItemDelegate* delegate = form.UStyleCmbBx->view()->itemDelegate();
  // The rows of an entry's picture that hold a line across most of it.
  auto lineRows = [&](std::int32_t code) {
    QImage image(160, 18, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.palette = form.UStyleCmbBx->palette();
    // The entry is looked up by its underline code, so the test doesn't depend on the order of the
    // list.
    delegate->paint(&painter, option, form.UStyleCmbBx->model()->index(form.UStyleCmbBx->findData(code), 0));
    // Painting has to end before the pixels are read.
    painter.end();
    std::vector<int> rows;
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
      int dark = 0;
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
      ink += dark;
      // A row counts as a line when more than three quarters of it is dark, that is over 120 of
      // the 160 pixels. Text and dashes stay below that.
      if (dark > image.width() * 3 / 4) rows.push_back(y);
    }
    return std::make_pair(rows, ink);
  };
  const struct {
    std::int32_t Code;
    std::size_t Lines;
    // Tells two kinds of double row apart: code 6 fills neighbouring rows and looks like one thick
    // line, while code 3 leaves a gap between two thin ones.
    bool Adjacent;
  } cases[] = {{1, 1, false}, {6, 2, true}, {3, 2, false}, {7, 0, false}, {0, 0, false}, {2, 0, false}};
  for (const auto& c : cases) {
    const auto [rows, ink] = lineRows(c.Code);
    EXPECT_EQ(rows.size(), c.Lines) << c.Code;
    if (rows.size() == 2) {
      EXPECT_EQ(rows[1] - rows[0] == 1, c.Adjacent) << c.Code;
    }
    EXPECT_GT(ink, 20) << c.Code;  // dashes, and the texts of no line and words only
  }
  // A dash line is broken: dark, but in no row across the picture.
  EXPECT_LT(lineRows(7).second, lineRows(1).second);
}

TEST_F(FontDialogTest, MoreColorsEntryTakesTheChoosersColourAndCancelKeepsTheChoice) {
  // The chooser is expected to open on this remembered colour. Green reads the same in either byte
  // order, so it compares directly with the QColor below.
  Options()->MoreCols = 0x00FF00;
  TFontFormatForm form(nullptr, Plain12(), 0);
  const struct {
    QComboBox* Box;
    // A pointer to member pairs each box with the field it writes, so one loop checks all three.
    std::int32_t TCharFormat::*Field;
  } boxes[] = {{form.ColorCmbBx, &TCharFormat::TextColor},
               {form.HiliteCmbBx, &TCharFormat::Highlight},
               {form.UColorCmbBx, &TCharFormat::UnderlineColor}};
  for (const auto& b : boxes) {
    const int more = b.Box->count() - 1;
    ASSERT_EQ(b.Box->itemText(more), "More Colors...");
    // Stays false both when the chooser never opens and when it opens on another colour, so the
    // one check after the choice covers both.
    bool started = false;
    testsupport::WhenModalShown<QColorDialog>([&](QColorDialog& chooser) {
      started = chooser.currentColor() == QColor(0, 0xFF, 0);
      chooser.setCurrentColor(QColor(1, 2, 3));
      chooser.accept();
    });
    Choose(b.Box, more);
    EXPECT_TRUE(started);
    // Colours keep red in the lowest byte: QColor(1, 2, 3) becomes 0x030201.
    EXPECT_EQ(form.Format.*b.Field, 0x030201);
    EXPECT_EQ(b.Box->currentData().toInt(), 0x030201);
    EXPECT_EQ(b.Box->itemText(b.Box->count() - 1), "More Colors...");  // still last
    EXPECT_EQ(Options()->MoreCols, 0x030201);
    // Cancelled: the colour and the box's choice stay.
    const int chosen = b.Box->currentIndex();
    testsupport::WhenModalShown<QColorDialog>([](QColorDialog& chooser) {
      // Picks another colour before rejecting, so the test would notice if a cancelled choice were
      // taken.
      chooser.setCurrentColor(QColor(9, 9, 9));
      chooser.reject();
    });
    Choose(b.Box, b.Box->count() - 1);
    EXPECT_EQ(form.Format.*b.Field, 0x030201);
    EXPECT_EQ(b.Box->currentIndex(), chosen);
    // The accepted colour was remembered, so green is put back as the start for the next box.
    Options()->MoreCols = 0x00FF00;
  }
}

TEST_F(FontDialogTest, LooksAsReviewedWithAMixedSelection) {
  TCharFormat mixed = Plain12();
  mixed.FontSize = NotSet;
  mixed.Bold = NotSet;
  mixed.Italic = 1;
  mixed.Underline = 3;  // the underline list shows its sample
  TFontFormatForm form(nullptr, mixed, 0);
  form.show();
  // Lets the pending layout and paint events run, so the grabbed image shows the finished form.
  QApplication::processEvents();
  testsupport::ExpectLooksLike(form.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/font-dialog-mixed.png"));
}

}  // namespace
