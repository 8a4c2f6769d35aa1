// The Tools commands in the main window: the mouse modes with their table (choosing a mode
// again returns to editing, 750 switches between the Magnifying Glass and Vara Dire), the
// Format Brush that loses its highlight or colour to the pens, the pens that colour a
// selection at once, and Tools > Options, whose measurement unit reaches the dialogs at once.
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "document/Document.h"
#include "document/Statistics.h"
#include "foundation/FormatDescription.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Units.h"
#include "foundation/ui/DlgButtons.h"
#include "resources/CommandIds.h"
#include "services/ui/OptionsEditorForm.h"
#include "shell/CommandManager.h"
#include "shell/ui/ProgramParts.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/ModalDialogs.h"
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
