// The Tools commands in the main window: the mouse modes with their table (choosing a mode
// again returns to editing, 750 switches between the Magnifying Glass and Vara Dire), the
// Format Brush that loses its highlight or colour to the pens, the pens that colour a
// selection at once, and Tools > Options, whose measurement unit reaches the dialogs at once.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QTest>

#include "document/DocView.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "document/Statistics.h"
#include "foundation/FormatDescription.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Units.h"
#include "platform/SoundEvents.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/StringEditors.h"
#include "language/Spellcheck.h"
#include "resources/CommandIds.h"
#include "services/ui/OptionsEditorForm.h"
#include "shell/CommandManager.h"
#include "shell/ui/ProgramParts.h"
#include "shell/ui/ToolsCommands.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QtTestSupport.h"
#include "view/ui/DocForm.h"
#include "view/ui/Ruler.h"

namespace {

class ToolsCommandsTest : public shelluitest::CommandWindowFixture {
 protected:
  ToolsCommandsTest() {
    if (form == nullptr) return;
    QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form, Qt::Key_Delete);
    QTest::keyClicks(form, QStringLiteral("one two three"));
    ClearCharFormatClipboard();
    ClearParFormatClipboard();
  }
  ~ToolsCommandsTest() override {
    if (TMainForm* main = GetMainForm()) main->MouseModeValue = 0;
    ClearCharFormatClipboard();
    ClearParFormatClipboard();
    SetCurrentMeasurements(muCentimeters);
  }
  std::uint8_t Mode() { return GetMainForm()->MouseModeValue; }
  void Run(TCommandId command) { CommandManager().Execute(command); }
  TCharFormat At(std::int32_t offset) {
    TCharFormat f;
    doc->GetCharFormatAtOffset(*doc->Par(0), offset + 1, f);
    return f;
  }
};

TEST_F(ToolsCommandsTest, ModesFollowTheirTable) {
  ASSERT_NE(form, nullptr);
  struct Case {
    TCommandId Command;
    std::uint8_t Expected;
  };
  const Case steps[] = {{701, 1}, {701, 0}, {703, 3}, {701, 1}, {700, 0}, {702, 2}, {702, 0}, {706, 6}, {706, 0}};
  for (const Case& step : steps) {
    Run(step.Command);
    EXPECT_EQ(Mode(), step.Expected) << step.Command;
    EXPECT_EQ(OptionsHolder().NormalViewSet.MouseMode, step.Expected) << step.Command;
  }
  // 750 belongs to the preview, whose view options keep the mode.
  EXPECT_FALSE(CommandManager().IsEnabled(cmMagnifyingGlassVaraDire));
  doc->SetPreviewMode(true);
  const Case preview[] = {{750, 3}, {750, 1}, {750, 3}, {703, 0}, {750, 3}};
  for (const Case& step : preview) {
    Run(step.Command);
    EXPECT_EQ(Mode(), step.Expected) << step.Command;
    EXPECT_EQ(OptionsHolder().PreviewViewSet.MouseMode, step.Expected) << step.Command;
  }
  doc->SetPreviewMode(false);
}

TEST_F(ToolsCommandsTest, ThePensTakeTheirAttributeOutOfTheFormatBrush) {
  ASSERT_NE(form, nullptr);
  Run(cmFormatBrush);  // an empty brush
  EXPECT_EQ(Mode(), 2);
  EXPECT_TRUE(CharFormatClipboard().HasData);
  EXPECT_TRUE(ParFormatClipboard().HasData);
  EXPECT_EQ(CharFormatClipboard().CharFormat.Highlight, NotSet);
  CharFormatClipboard().CharFormat.Highlight = 0x00FFFF;
  CharFormatClipboard().CharFormat.TextColor = 0x0000FF;
  Run(cmHighlight);
  EXPECT_EQ(Mode(), 2);
  EXPECT_EQ(CharFormatClipboard().CharFormat.Highlight, NotSet);
  EXPECT_EQ(CharFormatClipboard().CharFormat.TextColor, 0x0000FF);
  Run(cmHighlight);  // nothing left to take: nothing happens
  EXPECT_EQ(Mode(), 2);
  Run(cmFontColor);
  EXPECT_EQ(CharFormatClipboard().CharFormat.TextColor, NotSet);
  EXPECT_EQ(Mode(), 2);
  Run(cmFormatBrush);
  EXPECT_EQ(Mode(), 0);
}

TEST_F(ToolsCommandsTest, APenOverASelectionColoursItAndEditingGoesOn) {
  ASSERT_NE(form, nullptr);
  Options()->Internal.HiliteCol = 0x00FF00;
  doc->SetSelection(0, 4, 0, 7, 2);
  Run(cmHighlight);
  EXPECT_EQ(At(5).Highlight, 0x00FF00);
  EXPECT_EQ(Mode(), 0);
  EXPECT_EQ(doc->UndoNameOverride, 255);  // taken by the operation
  // Without a selection the pen stays on.
  Run(cmHighlight);
  EXPECT_EQ(Mode(), 4);
}

TEST_F(ToolsCommandsTest, TheBrushSwitchedOnOverASelectionAppliesItAtOnce) {
  ASSERT_NE(form, nullptr);
  if (!CommandManager().IsEnabled(cmApplyFormatBrush)) GTEST_SKIP() << "the Format Brush has no body";
  CharFormatClipboard().HasData = true;
  CharFormatClipboard().CharFormat.Bold = 1;
  ParFormatClipboard().HasData = true;
  doc->SetSelection(0, 0, 0, 3, 2);
  Run(cmFormatBrush);
  EXPECT_EQ(At(1).Bold, 1);
  EXPECT_EQ(Mode(), 2);
  EXPECT_TRUE(doc->HasSelection());
}

TEST_F(ToolsCommandsTest, OptionsSwitchTheMeasurementUnitAtOnce) {
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(CommandManager().IsEnabled(cmOptions));
  testsupport::WhenModalShown<TOptionsEditorForm>([](TOptionsEditorForm& options) {
    options.PageControl->setCurrentIndex(0);
    options.MeasSysCmbBx->setCurrentIndex(1);
    QTest::mouseClick(options.Buttons()->Buttons[0], Qt::LeftButton);
  });
  const bool rulerShown = !form->Ruler().isHidden();
  Run(cmOptions);
  EXPECT_EQ(Options()->General.Measurements, 1);
  EXPECT_EQ(CurrentMeasurements(), muInches);
  if (rulerShown) {
    EXPECT_EQ(form->Ruler().Snapshot.UnitIndex, 1);
  }
}

TEST_F(ToolsCommandsTest, WordCountShowsTheDocumentsStatistics) {
  ASSERT_NE(form, nullptr);
  presenter.Texts.clear();
  Run(cmWordCount);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  TDocStatistics stats;
  ComputeStatistics(*doc, stats);
  EXPECT_EQ(presenter.Texts[0], StatisticsText(*doc, stats));
}

TEST_F(ToolsCommandsTest, SpellcheckAsYouTypeTakesRazarEdovWithItWhenTheUserAgrees) {
  ASSERT_NE(form, nullptr);
  TOptions& o = *Options();
  o.Flags2 |= scCheckAsYouType;
  o.Edit.PowerType = true;
  o.Edit.PowerType_AutoDisabled = false;
  presenter.Answer = mrNo;
  Run(cmSpellcheckAsYouType);
  EXPECT_NE(o.Flags2 & scCheckAsYouType, 0);
  EXPECT_TRUE(o.Edit.PowerType);
  presenter.Answer = mrYes;
  Run(cmSpellcheckAsYouType);
  EXPECT_EQ(o.Flags2 & scCheckAsYouType, 0);
  EXPECT_FALSE(o.Edit.PowerType);
  EXPECT_TRUE(o.Edit.PowerType_AutoDisabled);
  // Switched on again, Razar Edov is offered back.
  Run(cmSpellcheckAsYouType);
  EXPECT_NE(o.Flags2 & scCheckAsYouType, 0);
  EXPECT_TRUE(o.Edit.PowerType);
  EXPECT_FALSE(o.Edit.PowerType_AutoDisabled);
  const std::uint16_t underline = o.Flags2 & scUnderlineMisspellings;
  Run(cmUnderlineMisspellings);
  EXPECT_NE(o.Flags2 & scUnderlineMisspellings, underline);
}

}  // namespace

namespace {

// The Razar Edov dialog's own controls on the string-list editor: their places, their enabled
// states, the question that switches spellchecking as you type on, and the options they store.
TEST_F(ToolsCommandsTest, TheRazarEdovControlsEditTheWordCompletionOptionsAtOnce) {
  ASSERT_NE(form, nullptr);
  TOptions& o = *Options();
  const TEditOptions savedEdit = o.Edit;
  const std::uint16_t savedFlags = o.Flags2;
  o.Flags2 &= static_cast<std::uint16_t>(~scCheckAsYouType);
  o.Edit.PowerType = false;
  o.Edit.PowerType_DontCollectEncDoc = false;
  o.Edit.PowerType_SuggAddedLength = 2;
  TSpellchecker spellchecker(GetSpellcheckManager(), "none.tlx");
  spellchecker.CollectWords = true;
  TStrLstEditForm editor;
  editor.setWindowTitle(QStringLiteral("Razar Edov - English (United States)"));
  editor.MainLbl->SetCaption(QToWide(QStringLiteral("Typed &words and phrases:")));
  editor.Setup({QToWide(QStringLiteral("as soon as possible")), QToWide(QStringLiteral("nevertheless"))}, nullptr);
  editor.LoadBtn->hide();  // as the command shows the editor
  editor.SaveBtn->hide();
  const int plainHeight = editor.height();
  const int listTop = editor.StrLstBx->y();
  const TRazarEdovControls c = AddRazarEdovControls(editor, spellchecker);
  testsupport::ExpectLooksLike(editor.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/razar-edov-dialog.png"));
  // The enable box on top at the list's edge, everything else down by its height, the rest
  // below the list, the dialog's buttons below them all.
  EXPECT_EQ(c.Enable->x(), editor.StrLstBx->x());
  EXPECT_LT(c.Enable->geometry().bottom(), editor.MainLbl->y() + 1);
  EXPECT_EQ(editor.StrLstBx->y(), listTop + c.Enable->height());
  EXPECT_EQ(c.Collect->y(), editor.StrLstBx->geometry().bottom() + 1 + 7);
  EXPECT_EQ(c.Exclude->x(), c.Collect->x() + 20);
  EXPECT_TRUE(c.Enable->font().bold());
  EXPECT_GT(editor.height(), plainHeight);
  EXPECT_GT(editor.Buttons()->Buttons[0]->y(), c.Length->geometry().bottom());
  EXPECT_GT(c.LengthUnit->x(), c.Length->geometry().right());
  EXPECT_EQ(editor.StrEdt->maxLength(), 63);
  EXPECT_EQ(c.Length->text(), "2");
  // Off: only the enable box can be used.
  EXPECT_FALSE(c.Enable->isChecked());
  EXPECT_FALSE(c.Collect->isEnabled());
  EXPECT_FALSE(c.Exclude->isEnabled());
  EXPECT_FALSE(c.Length->isEnabled());
  // Checking it needs spellchecking as you type: No leaves Razar Edov off.
  presenter.Texts.clear();
  presenter.Answer = mrNo;
  c.Enable->click();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("needs Spellcheck-As-You-Type"), AnsiString::npos);
  EXPECT_FALSE(c.Enable->isChecked());
  EXPECT_FALSE(o.Edit.PowerType);
  EXPECT_EQ(o.Flags2 & scCheckAsYouType, 0);
  presenter.Answer = mrYes;
  c.Enable->click();
  EXPECT_TRUE(c.Enable->isChecked());
  EXPECT_TRUE(o.Edit.PowerType);
  EXPECT_NE(o.Flags2 & scCheckAsYouType, 0);
  EXPECT_TRUE(c.Collect->isEnabled());
  EXPECT_TRUE(c.Exclude->isEnabled());
  EXPECT_TRUE(c.Length->isEnabled());
  // Now on, no question when it is checked again.
  c.Enable->click();
  c.Enable->click();
  EXPECT_EQ(presenter.Texts.size(), 2u);
  EXPECT_TRUE(o.Edit.PowerType);
  // Words not collected: the password-protected documents have nothing to leave out.
  c.Collect->click();
  EXPECT_FALSE(spellchecker.CollectWords);
  EXPECT_FALSE(c.Exclude->isEnabled());
  c.Collect->click();
  c.Exclude->click();
  EXPECT_TRUE(o.Edit.PowerType_DontCollectEncDoc);
  // The number of letters is stored as it is typed; a number out of range keeps the dialog open.
  editor.show();
  c.Length->setFocus();
  c.Length->selectAll();
  QTest::keyClicks(c.Length, QStringLiteral("7"));
  EXPECT_EQ(o.Edit.PowerType_SuggAddedLength, 7);
  EXPECT_TRUE(RazarEdovControlsValid(c));
  c.Length->selectAll();
  QTest::keyClicks(c.Length, QStringLiteral("0"));
  EXPECT_EQ(o.Edit.PowerType_SuggAddedLength, 7);
  presenter.Texts.clear();
  EXPECT_FALSE(RazarEdovControlsValid(c));
  EXPECT_EQ(presenter.Texts.size(), 1u);
  o.Edit = savedEdit;
  o.Flags2 = savedFlags;
}

}  // namespace

namespace {

// After OK in the Options dialog: the view settings stay with the active document's kind of
// view, full screen is left and entered again for a changed full-screen set, and draft views
// are laid out again for a changed wrapping.
TEST_F(ToolsCommandsTest, AfterTheOptionsDialogTheViewsTakeTheNewSettings) {
  ASSERT_NE(form, nullptr);
  TOptions& o = *Options();
  const TViewOptions savedView = o.View;
  TMainForm& main = *GetMainForm();

  o.View.Ruler = false;
  o.View.ScrollBars = 1;
  o.View.StatusBar = false;
  AfterOptionsDialog(o.View.FS_GUI, o.View.Draft_WrapToWnd);
  const TViewModeSet& normal = OptionsHolder().NormalViewSet;
  EXPECT_FALSE(normal.Ruler);
  EXPECT_EQ(normal.ScrollBars, 1);
  EXPECT_FALSE(normal.StatusBar);
  EXPECT_NE(OptionsHolder().PreviewViewSet.ScrollBars, 1);

  shelluitest::TRecordingSounds sounds;
  platform::TScopedService<platform::ISoundEventPlayer> soundScope{platform::SoundEventPlayerSlot, sounds};
  Run(cmFullScreen);
  ASSERT_TRUE(main.FullScreen);
  sounds.Events.clear();
  AfterOptionsDialog(o.View.FS_GUI, o.View.Draft_WrapToWnd);  // the same set: full screen stays as it is
  EXPECT_TRUE(sounds.Events.empty());
  const std::uint8_t oldSet = o.View.FS_GUI;
  o.View.FS_GUI = static_cast<std::uint8_t>(oldSet ^ 0x02);
  AfterOptionsDialog(oldSet, o.View.Draft_WrapToWnd);
  EXPECT_EQ(sounds.Events, (std::vector<std::int32_t>{seFullScreen, seFullScreen}));
  EXPECT_TRUE(main.FullScreen);
  Run(cmFullScreen);
  EXPECT_FALSE(main.FullScreen);

  // A long paragraph in a narrow draft window: wrapped to the window it takes more lines.
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  TypeParagraphs({words});
  o.View.Draft_WrapToWnd = false;
  doc->SetViewMode(vmDraft);
  form->window()->resize(420, 400);
  if (QWidget* frame = form->parentWidget()) frame->resize(300, 300);
  shelluitest::RunLoopFor(20);
  doc->SetViewMode(vmPrintLayout);
  doc->SetViewMode(vmDraft);
  const std::int32_t pageLines = doc->Par(0)->LineCount();
  o.View.Draft_WrapToWnd = true;
  AfterOptionsDialog(o.View.FS_GUI, false);
  EXPECT_EQ(doc->ViewMode, vmDraft);
  EXPECT_GT(doc->Par(0)->LineCount(), pageLines);
  doc->SetViewMode(vmPrintLayout);
  o.View = savedView;
}

}  // namespace
