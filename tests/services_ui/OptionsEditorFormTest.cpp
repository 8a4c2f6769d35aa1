// The Options dialog on real widgets: its six pages as the user sees them (reviewed reference
// images), the options written back only after OK, the linked boxes (all special symbols, the
// safeguard interval), the colour schemes with Save As, Delete and Apply taken back by Cancel,
// and the settings file saved and loaded by a restart, refused when it is not ours; and its
// three small dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <fstream>

#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/SystemHelpers.h"
#include "foundation/Unicode.h"
#include "foundation/Units.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "dialogs/AddressBookDialogs.h"
#include "dialogs/SpellcheckersDialog.h"
#include "foundation/ui/StringEditors.h"
#include "language/SpellcheckerEdit.h"
#include "services/ui/OptionSubDialogs.h"
#include "services/ui/OptionsEditorForm.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

// Exercises the Options dialog and its sub-dialogs with simulated clicks, either on a form built
// directly or through the Execute functions with a callback that acts while the dialog is modal.
// The form works on its member Copy, so the tests compare Copy with the global Options() to see
// when a change takes effect. Message boxes go to the recording presenter, whose Answer decides
// what the form does next. File and name choosers are replaced through global function hooks.
class OptionsEditorFormTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
  // These settings are global and would carry over into the next test. The body runs before the
  // members are destroyed, so the process root is still there.
  ~OptionsEditorFormTest() override {
    StartAfterExitProgram.clear();
    StartAfterExitParameters.clear();
    SetCurrentMeasurements(muCentimeters);
  }
  // A click on the box's mark, where a click always lands whatever the width of its text.
  static void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
  void ClickOk(TStdDlgForm& form) { QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton); }
  void ClickCancel(TStdDlgForm& form) { QTest::mouseClick(form.Buttons()->Buttons[1], Qt::LeftButton); }

  testsupport::TRecordingPresenter presenter;
  // Holds a pointer to presenter and is therefore declared after it, so that it is destroyed
  // first.
  testsupport::ScopedProcessRoot root{&presenter};
  testsupport::TempDir dir;
};

TEST_F(OptionsEditorFormTest, EveryPageLooksAsReviewed) {
  // Fixed values, set before the form copies the options, keep the user name and folder of the
  // machine out of the compared images.
  Options()->General.UsrName = "Test User";
  Options()->LoadSave.DocFolder = "/home/user/Documents/";
  TOptionsEditorForm form(nullptr, *Options());
  form.show();
  ASSERT_EQ(form.PageControl->count(), 6);
  for (int page = 0; page < 6; ++page) {
    EXPECT_EQ(form.PageControl->tabText(page).toStdString(), OptionsPageNames[page]);
    form.PageControl->setCurrentIndex(page);
    // Lets the pending layout and paint events of the newly selected page run before it is
    // grabbed.
    QApplication::processEvents();
    testsupport::ExpectLooksLike(form.grab().toImage(),
                                 QStringLiteral(QV_TEST_DATA_DIR "/services_ui/options-page-%1.png").arg(page));
  }
}

TEST_F(OptionsEditorFormTest, TheOptionsChangeOnlyAfterOk) {
  LastOptionsPage = 0;
  // Cancel has to come first: it leaves the options untouched, so the second round also starts at
  // index 0. After an OK the next dialog would open with Inches.
  for (bool ok : {false, true}) {
    testsupport::WhenModalShown<TOptionsEditorForm>([&](TOptionsEditorForm& form) {
      EXPECT_EQ(form.MeasSysCmbBx->currentIndex(), 0);
      form.MeasSysCmbBx->setCurrentIndex(1);  // Inches
      Tick(form.FullPathsChkBx);
      form.PageControl->setCurrentIndex(3);
      EXPECT_EQ(Options()->General.Measurements, 0);  // the dialog edits its copy
      ok ? ClickOk(form) : ClickCancel(form);
    });
    EXPECT_EQ(ExecuteOptionsDialog(LastOptionsPage), ok);
    EXPECT_EQ(Options()->General.Measurements, ok ? 1 : 0);
    EXPECT_EQ(Options()->General.FullPaths, ok);
    EXPECT_EQ(CurrentMeasurements(), ok ? muInches : muCentimeters);
    EXPECT_EQ(LastOptionsPage, 3);  // the page shown last opens next time
  }
}

TEST_F(OptionsEditorFormTest, AllTicksAndUnticksTheSixSymbolBoxes) {
  TOptionsEditorForm form(nullptr, *Options());
  form.show();
  form.PageControl->setCurrentIndex(1);
  const std::uint8_t before = form.Copy.View.SpecSymbTypesEx;
  // Boxes 1 and 4 stand for bits 1 and 4, 0x02 and 0x10, which together give the mask 0x12 below.
  Tick(form.ViewSymbChkBx[1]);
  Tick(form.ViewSymbChkBx[4]);
  EXPECT_FALSE(form.ViewAllSymbChkBx->isChecked());
  EXPECT_EQ(form.Copy.View.SpecSymbTypesEx, before & ~0x12);
  Tick(form.ViewAllSymbChkBx);
  for (QCheckBox* box : form.ViewSymbChkBx) EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(form.Copy.View.SpecSymbTypesEx, 255);
  Tick(form.ViewAllSymbChkBx);
  for (QCheckBox* box : form.ViewSymbChkBx) EXPECT_FALSE(box->isChecked());
  // The six boxes own bits 0 to 5 (0x3F). Ticking all stores 255, and unticking them takes away
  // only those six bits: 255 & ~0x3F = 0xC0.
  EXPECT_EQ(form.Copy.View.SpecSymbTypesEx, 0xC0);
  // A ticked full-screen box clears its bit: the element is hidden.
  const std::uint8_t hidden = form.Copy.View.FS_GUI;
  // Tick toggles, so the box has to start unticked for the click below to clear bit 7 (0x80).
  ASSERT_FALSE(form.FullScreenChkBx[7]->isChecked());  // the taskbar stays by default
  Tick(form.FullScreenChkBx[7]);
  EXPECT_EQ(form.Copy.View.FS_GUI, hidden & ~0x80);
}

TEST_F(OptionsEditorFormTest, TheSafeguardBoxSwitchesTheIntervalOffAndProposesThreeMinutes) {
  // Ten differs from the proposed three, so the second tick shows that the box does not bring back
  // the earlier interval.
  Options()->LoadSave.AutoSave = 10;
  TOptionsEditorForm form(nullptr, *Options());
  form.show();
  form.PageControl->setCurrentIndex(3);
  Tick(form.SafeguardChkBx);
  EXPECT_EQ(form.Copy.LoadSave.AutoSave, 0);
  EXPECT_TRUE(form.SafeguardIntervalUpDnEdt->text().isEmpty());
  Tick(form.SafeguardChkBx);
  EXPECT_EQ(form.Copy.LoadSave.AutoSave, 3);
  EXPECT_EQ(form.SafeguardIntervalUpDnEdt->Value(), 3);
}

TEST_F(OptionsEditorFormTest, OkIsRefusedWhileANumberIsInvalid) {
  TOptionsEditorForm form(nullptr, *Options());
  form.show();
  form.DocsToRememberUpDnEdt->setText(QStringLiteral("99"));
  ClickOk(form);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(presenter.Texts.empty());
}

TEST_F(OptionsEditorFormTest, SchemesAreSavedDeletedAndApplyIsTakenBackByCancel) {
  CreateColorManager();
  // Frees the colour manager however the test body is left, and does so before the fixture's
  // process root goes.
  struct TFree {
    ~TFree() { FreeColorManager(); }
  } freeColors;
  Options()->Colors.clear();
  std::vector<AnsiString> asked;
  // The name parameter comes in as the proposal and goes out as the answer. One click on Save As
  // therefore asks twice: "Deep Blue" is refused with a message, then "Evening" is taken. A
  // further question would be cancelled.
  AskColorSchemeName = [&](const AnsiString&, WideString& name) {
    asked.push_back(WideToAnsi(name));
    if (asked.size() == 1) name = AnsiToWide("Deep Blue");  // refused: built-in
    else if (asked.size() == 2) name = AnsiToWide("Evening");
    else return false;
    return true;
  };
  testsupport::WhenModalShown<TOptionsEditorForm>([&](TOptionsEditorForm& form) {
    form.PageControl->setCurrentIndex(4);
    EXPECT_EQ(form.ColorSchemeCmbBx->currentText().toStdString(), "Standard");
    // The Deep Blue scheme with one colour changed matches no scheme.
    form.ColorSchemeCmbBx->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
    // the test emits it to make the form react.
    emit form.ColorSchemeCmbBx->activated(1);
    // Row 2 of the element list is the Colors[2] that is checked after Apply.
    form.ColorElementLstBx->setCurrentRow(2);
    const int red = form.ColorCmbBx->findText(QStringLiteral("Red"));
    ASSERT_GE(red, 0);
    form.ColorCmbBx->setCurrentIndex(red);
    emit form.ColorCmbBx->activated(red);
    EXPECT_EQ(form.ColorSchemeCmbBx->currentIndex(), -1);
    EXPECT_FALSE(form.DeleteBtn->isEnabled());
    QTest::mouseClick(form.SaveAsBtn, Qt::LeftButton);
    EXPECT_EQ(asked.front(), "Color Scheme 1");
    ASSERT_FALSE(presenter.Texts.empty());
    EXPECT_NE(presenter.Texts.back().find("is the name of a built-in color scheme"), AnsiString::npos);
    EXPECT_EQ(form.ColorSchemeCmbBx->currentText().toStdString(), "Evening");
    EXPECT_EQ(form.ColorSchemeCmbBx->count(), 18);
    // A built-in scheme stays.
    form.ColorSchemeCmbBx->setCurrentIndex(2);
    // A refused deletion shows its message and leaves the count at 18, with "Evening" still in the
    // list.
    QTest::mouseClick(form.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(presenter.Texts.back(), "The built-in color schemes of Quorvell cannot be deleted.");
    EXPECT_EQ(form.ColorSchemeCmbBx->count(), 18);
    QTest::mouseClick(form.ApplyBtn, Qt::LeftButton);
    EXPECT_FALSE(Options()->Colors.empty());
    // The box was moved to scheme 2 without the activated signal, and the applied palette still
    // holds the red picked for element 2. The value 0x0000FF has red in its lowest byte.
    EXPECT_EQ(ColorManager()->SchemePalette().Colors[2].Color(), 0x0000FFu);
    ClickCancel(form);
  });
  EXPECT_FALSE(ExecuteOptionsDialog(4));
  // Cancel has to undo what Apply had already made global: the stored colours, the new user scheme
  // and the live palette.
  EXPECT_TRUE(Options()->Colors.empty());
  EXPECT_TRUE(Options()->UsrSchemes.empty());
  EXPECT_NE(ColorManager()->SchemePalette().Colors[2].Color(), 0x0000FFu);

  // Saved and kept after OK.
  asked.clear();
  testsupport::WhenModalShown<TOptionsEditorForm>([&](TOptionsEditorForm& form) {
    form.ColorSchemeCmbBx->setCurrentIndex(5);
    emit form.ColorSchemeCmbBx->activated(5);
    ClickOk(form);
  });
  EXPECT_TRUE(ExecuteOptionsDialog(4));
  // The options keep the colours as text, so they are parsed back for the comparison. Box index 5
  // and entry 5 of the built-in list have to be the same scheme.
  TColorScheme current;
  current.LoadFromText(Options()->Colors);
  EXPECT_EQ(current.Colors, BuiltInColorSchemeList()[5].Colors);
}

TEST_F(OptionsEditorFormTest, SettingsAreSavedToAFileAndLoadedByARestart) {
  const std::string saved = dir.File("mine.ini");
  TOptionsEditorForm form(nullptr, *Options());
  form.show();
  // Changes only the form's copy. The file must get this 4, which shows that saving writes the
  // copy and not the program's options.
  form.MeasSysCmbBx->setCurrentIndex(4);
  ChooseSettingsFileToSave = [&](QWidget*) { return AnsiString(saved); };
  QTest::mouseClick(form.SaveToFileBtn, Qt::LeftButton);
  EXPECT_NE(testsupport::ReadFile(saved).find("Measurements=4"), std::string::npos);
  EXPECT_EQ(Options()->General.Measurements, 0);  // the program's own options stay

  // Another program's file is refused and nothing is queued.
  const std::string other = dir.File("other.ini");
  // Well-formed settings text from another program: the refusal has to come from what the file
  // holds, not from a failure to read it.
  std::ofstream(other) << "[Desktop Entry]\nName=Other\n";
  ChooseSettingsFileToLoad = [&](QWidget*) { return AnsiString(other); };
  QTest::mouseClick(form.LoadFromFileBtn, Qt::LeftButton);
  EXPECT_NE(presenter.Texts.back().find("does not hold Quorvell settings"), AnsiString::npos);
  EXPECT_TRUE(StartAfterExitProgram.empty());
  EXPECT_TRUE(form.isVisible());

  // No keeps the dialog open; Yes queues the program with an argument list and closes it.
  presenter.Answer = mrNo;
  ChooseSettingsFileToLoad = [&](QWidget*) { return AnsiString(saved); };
  QTest::mouseClick(form.LoadFromFileBtn, Qt::LeftButton);
  EXPECT_EQ(presenter.Texts.back(), "Do you want to load the settings from \"" + saved + "\", and restart Quorvell?");
  EXPECT_TRUE(StartAfterExitProgram.empty());
  presenter.Answer = mrYes;
  QTest::mouseClick(form.LoadFromFileBtn, Qt::LeftButton);
  EXPECT_FALSE(StartAfterExitProgram.empty());
  // The path is an element of its own in the list, so spaces in it would need no quoting.
  EXPECT_EQ(StartAfterExitParameters, (std::vector<AnsiString>{"-lsi", "-sfn", saved}));
  EXPECT_FALSE(form.isVisible());
  // The form closes with the result of Cancel, the one after which ExecuteOptionsDialog leaves the
  // options unchanged.
  EXPECT_EQ(form.result(), mrCancel);
}

TEST_F(OptionsEditorFormTest, UntickingSpellcheckAsYouTypeAsksAboutRazarEdov) {
  // Both options are switched on before the form copies them, because the question concerns
  // turning off the second together with the first.
  Options()->Flags2 |= scCheckAsYouType;
  Options()->Edit.PowerType = true;
  TOptionsEditorForm form(nullptr, *Options());
  form.show();
  form.PageControl->setCurrentIndex(5);
  presenter.Answer = mrNo;
  // The click unticks the box first, and the answer No has to put the tick back and leave
  // PowerType on.
  Tick(form.SplChkAsYouTypeChkBx);
  EXPECT_TRUE(form.SplChkAsYouTypeChkBx->isChecked());
  EXPECT_TRUE(form.Copy.Edit.PowerType);
  presenter.Answer = mrYes;
  Tick(form.SplChkAsYouTypeChkBx);
  EXPECT_FALSE(form.SplChkAsYouTypeChkBx->isChecked());
  EXPECT_FALSE(form.UlineSpellMistChkBx->isEnabled());
  EXPECT_FALSE(form.Copy.Edit.PowerType);
  // Records that PowerType was switched off by this answer and not by the user's own box.
  EXPECT_TRUE(form.Copy.Edit.PowerType_AutoDisabled);
  EXPECT_EQ(form.Copy.Flags2 & scCheckAsYouType, 0);
  // Only the as-you-type bit may go; another spelling flag in the same word has to survive.
  EXPECT_NE(form.Copy.Flags2 & scStrictCase, 0);
}

TEST_F(OptionsEditorFormTest, OptionalMessagesStoreTheAssumedAnswerWithBitSeven) {
  TOptionalMessagesForm form(nullptr, Options()->Internal.OptMsgs);
  form.show();
  ASSERT_EQ(form.ChkLstBx->count(), 46);
  EXPECT_FALSE(form.AnswerCmbBx->isVisible());
  // The first listed row offering only OK.
  int item = -1;
  for (int i = 0; i < 46 && item < 0; ++i)
    if (OptionalMessages[TOptionalMessagesForm::RowOfItem(i)].Buttons == mbsOK) item = i;
  ASSERT_GE(item, 0);
  form.ChkLstBx->setCurrentRow(item);
  form.ChkLstBx->item(item)->setCheckState(Qt::Unchecked);
  // List positions differ from table rows, and Answers is indexed by row, so the item has to be
  // translated first.
  const int row = TOptionalMessagesForm::RowOfItem(item);
  // 0x82 is bit 7 (0x80), set for a message that is no longer shown, plus 2 for the assumed
  // answer, which the box displays as OK. Ticking the item again resets the whole byte to 0.
  EXPECT_EQ(form.Answers[static_cast<std::size_t>(row)], 0x82);
  EXPECT_TRUE(form.AnswerCmbBx->isVisible());
  EXPECT_EQ(form.AnswerCmbBx->currentText().toStdString(), "OK");
  form.ChkLstBx->item(item)->setCheckState(Qt::Checked);
  EXPECT_EQ(form.Answers[static_cast<std::size_t>(row)], 0);
}

TEST_F(OptionsEditorFormTest, FontSizesAreAddedInHalfPointsAndOneAlwaysStays) {
  TFontSizesForm form(nullptr, {16, 18});
  form.show();
  EXPECT_TRUE(form.RestoreBtn->isEnabled());
  // Sizes are stored in half-points: 10.3 points are 20.6 halves, rounded to 21 and shown as 10.5.
  // The existing 16 and 18 are 8 and 9 points.
  form.UpDnEdt->setText(QStringLiteral("10.3"));
  QTest::mouseClick(form.AddBtn, Qt::LeftButton);
  EXPECT_EQ(form.Sizes, (std::vector<std::int32_t>{16, 18, 21}));
  EXPECT_EQ(form.LstBx->currentItem()->text().toStdString(), "10.5");
  form.LstBx->setCurrentRow(0);
  QTest::mouseClick(form.RemoveBtn, Qt::LeftButton);
  // The second click needs no new selection, so a row must stay current after a removal. Three
  // sizes less two leave one, and the third click is refused.
  QTest::mouseClick(form.RemoveBtn, Qt::LeftButton);
  EXPECT_EQ(form.Sizes.size(), 1u);
  QTest::mouseClick(form.RemoveBtn, Qt::LeftButton);
  EXPECT_EQ(presenter.Texts.back(), "Font sizes must include at least one item.");
  EXPECT_EQ(form.Sizes.size(), 1u);
  QTest::mouseClick(form.RestoreBtn, Qt::LeftButton);
  EXPECT_EQ(form.Sizes, DefaultFontSizes());
  // Restore is available only while the list differs from the defaults.
  EXPECT_FALSE(form.RestoreBtn->isEnabled());
}

TEST_F(OptionsEditorFormTest, FormatsAndTemplatesChooseTheDefaultFormatAndATemplate) {
  TDefDocTemplates templates;
  // Stands in for the template chooser and also checks that it is handed the template currently
  // set for the selected format.
  ChooseTemplateForKind = [](QWidget*, const AnsiString& current) {
    EXPECT_EQ(current, "Normal.rtf");
    return AnsiString("Letter.rtf");
  };
  testsupport::WhenModalShown<TDocFmtAssocForm>([&](TDocFmtAssocForm& form) {
    EXPECT_EQ(form.DocFmtLstBx->count(), 5);
    EXPECT_EQ(form.DocFmtCmbBx->count(), 5);
    EXPECT_EQ(form.TemplateEdt->text().toStdString(), "Normal.rtf");
    // Row 2 is the DOCX format. The new template must reach that field alone, so the RTF one is
    // checked to be unchanged.
    form.DocFmtLstBx->setCurrentRow(2);
    QTest::mouseClick(form.ChangeBtn, Qt::LeftButton);
    EXPECT_EQ(form.TemplateEdt->text().toStdString(), "Letter.rtf");
    form.DocFmtCmbBx->setCurrentIndex(3);
    emit form.DocFmtCmbBx->activated(3);
    QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton);
  });
  EXPECT_TRUE(ExecuteFormatsTemplatesDialog(nullptr, templates));
  EXPECT_EQ(templates.Template_DOCX, "Letter.rtf");
  EXPECT_EQ(templates.Template_RTF, "Normal.rtf");
  // Box index 3 is stored as 4: the position in the list is not the number of the format.
  EXPECT_EQ(templates.DefDocFmt, 4);  // Encrypted Document
}

}  // namespace

namespace {

// The buttons of the General and Spellcheck pages open their dialogs: the favourite fonts are
// edited on the dialog's copy, the address books are managed, and the spellcheckers are edited
// inside one edit of the Options dialog.
TEST_F(OptionsEditorFormTest, TheFavouriteFontsAddressBooksAndSpellcheckersButtonsOpenTheirDialogs) {
  TOptionsEditorForm form(nullptr, *Options());
  // Set after construction, so the list editor starts with exactly one known font.
  form.FavoriteFonts = {"Liberation Serif"};
  form.show();
  QString caption;
  // The callback has to be set up before the click, because the click does not return until the
  // modal dialog has closed.
  testsupport::WhenModalShown<TStrLstEditForm>([&](TStrLstEditForm& editor) {
    caption = editor.windowTitle();
    EXPECT_EQ(editor.MainLbl->text(), "&Favorite Fonts:");
    ASSERT_EQ(editor.StrLstBx->count(), 1);
    editor.StrLstBx->setCurrentRow(0);
    editor.Delete();
    QTest::mouseClick(editor.Buttons()->Buttons[0], Qt::LeftButton);
  });
  QTest::mouseClick(form.FavFontsBtn, Qt::LeftButton);
  EXPECT_EQ(caption, "Favorite Fonts");
  EXPECT_TRUE(form.FavoriteFonts.empty());
  // Tells the form's owner that the list was edited; the fonts themselves have changed only in the
  // form.
  EXPECT_TRUE(form.FavoritesChanged);

  bool managed = false;
  testsupport::WhenModalShown<TManageAddrBookFrm>([&](TManageAddrBookFrm& manager) {
    managed = manager.windowTitle() == "Address Books";
    manager.reject();
  });
  QTest::mouseClick(form.AddrBooksBtn, Qt::LeftButton);
  EXPECT_TRUE(managed);

  form.PageControl->setCurrentIndex(5);
  bool edited = false;
  testsupport::WhenModalShown<TSpellcheckEditForm>([&](TSpellcheckEditForm& editor) {
    edited = true;
    editor.reject();
  });
  QTest::mouseClick(form.SpellcheckersBtn, Qt::LeftButton);
  EXPECT_TRUE(edited);
  ASSERT_NE(form.SpellcheckerEdit, nullptr);
  // Rejecting the editor does not end the edit: it belongs to the Options form and stays active
  // until that is decided. The rollback below ends it before the form is destroyed.
  EXPECT_TRUE(form.SpellcheckerEdit->Active());
  form.SpellcheckerEdit->Rollback();
}

}  // namespace
