// The Font dialog on real widgets: the mixed state of a mixed selection, the rules between the
// effects, the spacing, position and kerning lists, typed sizes and their refusal, Copy and
// Paste, the undefined state, and its look with a mixed selection (a reviewed reference image).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/FontDialog.h"
#include "dialogs/FontPreview.h"
#include "foundation/Fonts.h"
#include "foundation/ProcessRoot.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "platform/qt/QtFonts.h"
#include "shell/CommandManager.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

using dialogtest::DialogFixture;

class FontDialogTest : public DialogFixture {
 protected:
  TCharFormat Plain12() {
    TCharFormat f = DefaultCharFormat;
    f.Font = FontManager()->FindOrAddFont("Liberation Serif", 0, false);
    f.FontSize = 24;
    f.Language = 1033;
    return f;
  }
  static void Type(TValidationEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
};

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
  EXPECT_EQ(form.IntervalValUpDnEdt->Value(), 100);
  Choose(form.IntervalTypeCmbBx, 2);
  EXPECT_EQ(f.CharSpacing, -20);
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
  EXPECT_EQ(form.KerningUpDnEdt->Value(), 120);
  // A typed 10.3 pt is 21 half-points; the size list follows the edit.
  Type(form.FontSizeEdt, "10.3");
  EXPECT_EQ(f.FontSize, 21);
  Type(form.FontSizeEdt, "18");
  EXPECT_EQ(f.FontSize, 36);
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
    TFontFormatForm form(nullptr, Plain12(), 0);
    presenter.Texts.clear();
    TValidationEdit* edit = c.Size ? form.FontSizeEdt : static_cast<TValidationEdit*>(form.CharScaleUpDnEdt);
    Type(edit, c.Text);
    form.SetModalResult(mrOk);
    form.DlgButtonsClick(form.Buttons()->Buttons[0]);
    EXPECT_EQ(form.ModalResult(), mrNone);
    ASSERT_EQ(presenter.Texts.size(), 1u);
    EXPECT_EQ(presenter.Texts[0], c.Message);
  }
}

TEST_F(FontDialogTest, RunGivesNoLanguageAlsoAfterPastingOneAndCancelKeepsTheFormat) {
  ClearCharFormatClipboard();
  TCharFormat withLanguage = Plain12();
  withLanguage.Italic = 1;
  CharFormatClipboard().CharFormat = withLanguage;
  CharFormatClipboard().HasData = true;
  TCharFormat format = Plain12();
  format.Bold = 1;
  const TCharFormat before = format;
  WhenModal([](QWidget* w) { static_cast<TStdDlgForm*>(w)->reject(); });
  EXPECT_FALSE(RunFontDialog(nullptr, format));
  EXPECT_EQ(format, before);
  WhenModal([](QWidget* w) {
    auto* form = static_cast<TFontFormatForm*>(w);
    EXPECT_TRUE(form->PasteBtn->isEnabled());
    form->PasteBtn->click();
    EXPECT_EQ(form->ItalicChkBx->checkState(), Qt::Checked);
    EXPECT_EQ(form->BoldChkBx->checkState(), Qt::Unchecked);
    form->Buttons()->Buttons[0]->Click();
  });
  EXPECT_TRUE(RunFontDialog(nullptr, format));
  EXPECT_EQ(format.Italic, 1);
  EXPECT_EQ(format.Bold, 0);
  EXPECT_EQ(format.Language, NotSet);
  ClearCharFormatClipboard();
}

TEST_F(FontDialogTest, CopyFillsTheFormatClipboardAndEnablesPaste) {
  ClearCharFormatClipboard();
  TFontFormatForm form(nullptr, Plain12(), 0);
  EXPECT_FALSE(form.PasteBtn->isEnabled());
  form.BoldChkBx->click();
  form.CopyBtn->click();
  EXPECT_TRUE(CharFormatClipboard().HasData);
  EXPECT_EQ(CharFormatClipboard().CharFormat.Bold, 1);
  EXPECT_TRUE(form.PasteBtn->isEnabled());
  ClearCharFormatClipboard();
}

TEST_F(FontDialogTest, UndefinedStateOfTheNameAndEmptyEditsInUndefinedMode) {
  TFontFormatForm form(nullptr, Plain12(), fdoUndefinedMode);
  EXPECT_FALSE(form.FontNameEdt->text().isEmpty());
  form.SetUndefined(form.FontNameLstBx);
  EXPECT_TRUE(form.FontNameEdt->text().isEmpty());
  EXPECT_EQ(form.Format.Font, NotSet);
  form.SetUndefined(form.CharScaleUpDnEdt);
  EXPECT_TRUE(form.CharScaleUpDnEdt->text().isEmpty());
  Type(form.FontSizeEdt, "");
  QTest::keyClick(form.FontSizeEdt, Qt::Key_Backspace);
  EXPECT_EQ(form.Format.FontSize, NotSet);
  // Every check box may be grayed in this mode.
  form.BoldChkBx->click();
  form.BoldChkBx->click();
  EXPECT_EQ(form.Format.Bold, NotSet);
  presenter.Texts.clear();
  form.SetModalResult(mrOk);
  form.DlgButtonsClick(form.Buttons()->Buttons[0]);
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(FontDialogTest, PreviewDrawsTheSampleInTheFormat) {
  TCharFormat plain = Plain12();
  TCharFormat big = plain;
  big.FontSize = 48;
  big.Bold = 1;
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
  EXPECT_GT(ink(large), ink(small) * 2);
}

TEST_F(FontDialogTest, LooksAsReviewedWithAMixedSelection) {
  TCharFormat mixed = Plain12();
  mixed.FontSize = NotSet;
  mixed.Bold = NotSet;
  mixed.Italic = 1;
  mixed.Underline = NotSet;
  TFontFormatForm form(nullptr, mixed, 0);
  form.show();
  QApplication::processEvents();
  testsupport::ExpectLooksLike(form.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/font-dialog-mixed.png"));
}

}  // namespace
