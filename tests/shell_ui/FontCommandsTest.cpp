// The Font commands in a document window: the toggles with their exclusive partners, the
// underline kinds, the pens, scaling, the language and the Font dialog, each one step of the
// history; and the whole path of a word made bold and then 18 pt small capitals through the
// Format menu, saved as RTF and read back by LibreOffice.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "dialogs/DefaultLanguageDialog.h"
#include "dialogs/FontDialog.h"
#include "dialogs/ScaleFontDialog.h"
#include "docfiles/SaveCommands.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "document/Paragraph.h"
#include "foundation/Languages.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/NumericEdits.h"
#include "resources/CommandIds.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/ProgramParts.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "view/Line.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"

namespace {

// Acts on the next modal dialog once it shows; a dialog still open afterwards is cancelled.
void WhenModal(std::function<void(QWidget*)> act) {
  // A zero timer fires in the next event loop to run, which is the one the modal dialog starts. So
  // WhenModal has to be called before the command that opens the dialog, and act is moved into the
  // timer's function because it outlives this call.
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    // Leaves only this function on failure; the test itself goes on after the command.
    ASSERT_NE(modal, nullptr);
    act(modal);
    // Without this a dialog that act left open, for example after a failed ASSERT inside it, would
    // keep its event loop running and the test would hang. The cast is unchecked, so the modal
    // widget has to be a TFormEx.
    if (modal->isVisible()) static_cast<TFormEx*>(modal)->reject();
  });
}

// Starts each test with the single paragraph "one two three" and an empty history. By offset,
// "one" is 0 to 3, "two" 4 to 7 and "three" 8 to 13, the end not included; the numbers in the
// tests rest on this text.
class FontCommandsTest : public shelluitest::CommandWindowFixture {
 protected:
  FontCommandsTest() {
    // Without a window the set-up is skipped, so every test first asserts that form is there.
    if (form == nullptr) return;
    QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form, Qt::Key_Delete);
    QTest::keyClicks(form, QStringLiteral("one two three"));
    // Deleting and typing have left steps of their own; with them gone, Steps() counts just what
    // the test does.
    doc->ClearUndoHistory();
  }
  void Select(std::int32_t start, std::int32_t end) { doc->SetSelection(0, start, 0, end, 2); }
  // The format of the character at offset.
  TCharFormat At(std::int32_t offset) {
    TCharFormat f;
    // The call takes the offset behind the character: At(5) passes 6 and reads the "w" of "two".
    doc->GetCharFormatAtOffset(*doc->Par(0), offset + 1, f);
    return f;
  }
  std::size_t Steps() const { return doc->UndoHistory.size(); }
  void Run(TCommandId command) { CommandManager().Execute(command); }
};

TEST_F(FontCommandsTest, TogglesAndUnderlinesWithTheirPartnersAreEachOneStep) {
  ASSERT_NE(form, nullptr);
  struct TCase {
    const char* What;
    std::vector<TCommandId> Before;  // run on the word first
    TCommandId Command;
    // Index into TCharFormat. The underline kinds share one field, as do subscript and
    // superscript, so a new value replaces the old one by itself and those cases name no partner.
    int Field;
    std::int32_t Expected;
    int Partner;  // -1: none
    std::int32_t PartnerExpected;
  };
  const TCase cases[] = {
      {"double strikeout over strikeout", {cmStrikeout}, cmDoubleStrikeout, cfDoubleStrike, 1, cfStrike, 0},
      {"strikeout over double strikeout", {cmDoubleStrikeout}, cmStrikeout, cfStrike, 1, cfDoubleStrike, 0},
      {"all caps over small caps", {cmSmallCaps}, cmAllCaps, cfAllCaps, 1, cfSmallCaps, 0},
      {"small caps over all caps", {cmAllCaps}, cmSmallCaps, cfSmallCaps, 1, cfAllCaps, 0},
      {"double underline over single", {cmUnderline}, cmDoubleUnderline, cfUnderline, 3, -1, 0},
      {"double underline again", {cmDoubleUnderline}, cmDoubleUnderline, cfUnderline, 0, -1, 0},
      {"subscript over superscript", {cmSuperscript}, cmSubscript, cfSuperSub, 2, -1, 0},
      {"superscript again", {cmSuperscript}, cmSuperscript, cfSuperSub, 0, -1, 0},
      {"wave underline", {}, cmWaveUnderline, cfUnderline, 11, -1, 0},
      {"long dash underline", {}, cmLongDashUnderline, cfUnderline, 39, -1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Select(4, 7);
    for (TCommandId before : c.Before) Run(before);
    // Taken after the preparing commands, so the difference is the tested command alone. Switching
    // double strikeout on and strikeout off must therefore be one step together, not two.
    const std::size_t steps = Steps();
    Run(c.Command);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(At(5)[c.Field], c.Expected);
    if (c.Partner >= 0) {
      EXPECT_EQ(At(5)[c.Partner], c.PartnerExpected);
    }
    EXPECT_EQ(At(1)[c.Field], 0);  // the neighbouring word stays as it was
    // The word is still selected, so this clears it for the next case; a format left over would
    // turn that case's toggle the other way.
    Run(cmResetFontFormat);
  }
  // Bold over a partly bold selection makes all of it bold; again, none of it.
  Select(0, 2);
  Run(cmBold);
  Select(0, 7);
  // NotSet means that the selection is mixed: "on" is bold and "e two" is not.
  ASSERT_EQ(doc->SelCharFormat.Bold, NotSet);
  Run(cmBold);
  EXPECT_EQ(At(0).Bold, 1);
  EXPECT_EQ(At(5).Bold, 1);
  Run(cmBold);
  EXPECT_EQ(At(0).Bold, 0);
  EXPECT_EQ(At(5).Bold, 0);
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(FontCommandsTest, BrushCarryingBoldOffLosesItInsteadOfSwitchingItOn) {
  ASSERT_NE(form, nullptr);
  GetMainForm()->MouseModeValue = 2;
  ClearCharFormatClipboard();
  CharFormatClipboard().CharFormat.Bold = 0;
  CharFormatClipboard().HasData = true;
  // In this mode the command works on the carried format and not on the document: Bold goes from 0
  // to NotSet, then from NotSet to 1. The step count of 0 at the end confirms that the text was
  // not touched.
  Run(cmBold);
  EXPECT_EQ(CharFormatClipboard().CharFormat.Bold, NotSet);
  Run(cmBold);
  EXPECT_EQ(CharFormatClipboard().CharFormat.Bold, 1);
  // The mode and the carried format are kept outside the document, so they are put back before
  // anything else runs.
  GetMainForm()->MouseModeValue = 0;
  ClearCharFormatClipboard();
  EXPECT_EQ(Steps(), 0u);
}

TEST_F(FontCommandsTest, PensLayTheirColourAndTakeItOffWhereItIsAlready) {
  ASSERT_NE(form, nullptr);
  // Two different colours, so a pen that used the other one's option would be noticed.
  Options()->Internal.HiliteCol = 0x00FF00;
  Options()->Internal.FontCol = 0x0000FF;
  // The highlighter leaves the caret alone where the selection was; the font colour keeps it.
  Select(4, 7);
  Run(cmApplyHighlight);
  EXPECT_EQ(At(5).Highlight, 0x00FF00);
  EXPECT_FALSE(doc->HasSelection());
  // Selected again because the highlighter has dropped the selection; the second font colour
  // command below needs no such call.
  Select(4, 7);
  Run(cmApplyHighlight);
  EXPECT_EQ(At(5).Highlight, NoHighlight);
  Select(4, 7);
  Run(cmApplyFontColor);
  EXPECT_EQ(At(5).TextColor, 0x0000FF);
  EXPECT_TRUE(doc->HasSelection());
  Run(cmApplyFontColor);
  EXPECT_EQ(At(5).TextColor, AutoColor);
  // On and off for both pens, one step each time; the selections in between add none.
  EXPECT_EQ(Steps(), 4u);
  EXPECT_EQ(At(1).Highlight, NoHighlight);
}

TEST_F(FontCommandsTest, ScalingByTheDialogAndNothingAt100Percent) {
  ASSERT_NE(form, nullptr);
  Select(0, 13);
  const std::int32_t size = doc->SelCharFormat.FontSize;
  // Queues the answer for the next scaling dialog, so it is called before each Run. The pointer is
  // kept until the timer fires, which is fine for string literals.
  auto answer = [](const char* text) {
    WhenModal([text](QWidget* w) {
      auto* scale = dynamic_cast<TScaleFontForm*>(w);
      ASSERT_NE(scale, nullptr);
      // The typed digits have to replace the shown percentage, not be added to it.
      scale->PercentageUpDnEdt->selectAll();
      QTest::keyClicks(scale->PercentageUpDnEdt, QString::fromLatin1(text));
      scale->Buttons()->Buttons[0]->Click();
    });
  };
  answer("100");
  Run(cmProportionalFontScaling);
  // Accepting 100 percent must not leave an empty step that Undo would then spend itself on.
  EXPECT_EQ(Steps(), 0u);
  EXPECT_EQ(doc->SelCharFormat.FontSize, size);
  answer("150");
  Run(cmProportionalFontScaling);
  EXPECT_EQ(Steps(), 1u);
  // Multiplied before dividing, so that whole numbers keep the half: 24 gives 72 / 2 = 36, whereas
  // 3 / 2 taken first would be 1.
  EXPECT_EQ(doc->SelCharFormat.FontSize, size * 3 / 2);
}

TEST_F(FontCommandsTest, LanguageOfTheSelectionAndClearingTheHistory) {
  ASSERT_NE(form, nullptr);
  // One known entry, so that row 0 of the dialog's list is this language.
  GetLangManager().History = {0x040C};
  Select(4, 7);
  WhenModal([](QWidget* w) {
    auto* chooser = dynamic_cast<TLanguageChooserForm*>(w);
    ASSERT_NE(chooser, nullptr);
    chooser->LangCmbBx->setCurrentIndex(0);
    chooser->Buttons()->Buttons[0]->Click();
  });
  Run(cmLanguage);
  EXPECT_EQ(At(5).Language, 0x040C);
  EXPECT_NE(At(1).Language, 0x040C);
  // An ASSERT, because the next line reads the entry at size() - 1, which would wrap around on an
  // empty history.
  ASSERT_EQ(Steps(), 1u);
  EXPECT_STREQ(UndoNameText(doc->UndoHistory.At(doc->UndoHistory.size() - 1)->UndoName), "change language");
  Run(cmLnghistClearLanguageHistory);
  EXPECT_TRUE(GetLangManager().History.empty());
}

TEST_F(FontCommandsTest, DefaultLanguageIsOneStepOfTheHistory) {
  ASSERT_NE(form, nullptr);
  // Written directly and so without a step; it is the value that Undo has to bring back at the
  // end.
  doc->DefaultLanguage = 0;
  WhenModal([](QWidget* w) {
    auto* dialog = dynamic_cast<TDefLangForm*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->DefLangChkBx->setChecked(true);
    // findData gives -1 for a language that is not in the list; nothing would be selected then and
    // the check after the command would fail.
    dialog->LangCmbBx->setCurrentIndex(dialog->LangCmbBx->findData(0x0410));
    dialog->Buttons()->Buttons[0]->Click();
  });
  Run(cmDefaultLanguage);
  EXPECT_EQ(doc->DefaultLanguage, 0x0410);
  EXPECT_EQ(Steps(), 1u);
  Run(cmUndo);
  EXPECT_EQ(doc->DefaultLanguage, 0);
}

TEST_F(FontCommandsTest, FontDialogByItsHotKeyNeverChangesTheLanguage) {
  ASSERT_NE(form, nullptr);
  Select(4, 7);
  // Read from the word before the dialog opens, so the test does not depend on which language the
  // text starts with.
  const std::int32_t language = At(5).Language;
  WhenModal([](QWidget* w) {
    auto* font = dynamic_cast<TFontFormatForm*>(w);
    ASSERT_NE(font, nullptr);
    font->Format.Language = 0x0407;  // what a pasted format could bring
    // A real change, so that accepting the dialog has something to apply and the single step can
    // be told from no step at all.
    font->ItalicChkBx->click();
    font->Buttons()->Buttons[0]->Click();
  });
  // Returns only after the dialog has closed, as its modal loop runs inside the key's handling;
  // the checks can follow directly.
  QTest::keyClick(form, Qt::Key_D, Qt::ControlModifier);  // the Font dialog's hot key
  EXPECT_EQ(At(5).Italic, 1);
  EXPECT_EQ(At(5).Language, language);
  EXPECT_EQ(Steps(), 1u);
}

TEST_F(FontCommandsTest, BoxKeysOpenTheToolbarsBoxesAndChangeNothing) {
  ASSERT_NE(form, nullptr);
  struct TRecordingToolbars : IToolbarManager {
    bool OpenToolbarControl(std::int32_t command) override {
      opened.push_back(command);
      return false;  // no shown toolbar has the box
    }
    std::vector<std::int32_t> opened;
  } toolbars;
  // Registered after toolbars is made, so the slot is given up before the recorder is destroyed.
  platform::TScopedService<IToolbarManager> toolbarScope{ToolbarManagerSlot, toolbars};
  Select(4, 7);
  QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);  // the style box
  QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);  // the font box
  QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);  // the size box
  // Also checks the order: each key reaches the box of its own command.
  EXPECT_EQ(toolbars.opened, (std::vector<std::int32_t>{cmSetStyle, cmSetFont, cmSetFontSize}));
  EXPECT_EQ(Steps(), 0u);
  // When no toolbar can open the box, the keys end quietly, with neither a message nor a dialog in
  // its place.
  EXPECT_TRUE(presenter.Texts.empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The command of a menu item, found in the main menu's Format menu.
QAction* FormatMenuAction(TCommandId command) {
  TMainMenu& menu = *GetMainForm()->MainMenu();
  for (QAction* top : menu.Bar().actions()) {
    // The ampersand marks the menu's access key and is part of the text, so it belongs in the
    // search. Top items without a menu are skipped before menu() is used further down.
    if (top->menu() == nullptr || !top->text().contains(QStringLiteral("F&ormat"))) continue;
    // Called by hand because the menu is never opened on the screen here; it has to come before
    // the actions are read.
    menu.PopupMenuOnPopup(top->menu());
    for (QAction* a : top->menu()->actions())
      if (a->data().toInt() == command) return a;
  }
  // Null when the menu has no such command, so the caller checks before triggering it.
  return nullptr;
}

TEST_F(FontCommandsTest, WordMadeBoldThen18PointSmallCapsReachesLibreOffice) {
  ASSERT_NE(form, nullptr);
  // A double click on "two".
  TDocPosition p{0, 5, 0, 0};
  // Puts the caret inside "two" to learn where that place lies in pixels; the mouse then clicks
  // there.
  view::LocatePosition(*doc, p, false);
  doc->PlaceCaret(p, 4);
  form->RecreateCaret();
  // Turns document coordinates into window ones: minus the scroll origin, plus the view's corner.
  // With the caret at 60, scrolled by 10 and the view starting at 5, x is 60 - 10 + 5 + 1 = 56.
  // The extra pixel and half the caret's height bring the point inside the character, and max
  // keeps it off the line's top edge.
  const QPoint inWord(doc->CaretX - doc->ScrollOrigin.X + form->ViewRect.left + 1,
                      doc->CaretY - doc->ScrollOrigin.Y + form->ViewRect.top + std::max(1, form->CaretShape.Height / 2));
  QTest::mouseClick(form, Qt::LeftButton, Qt::NoModifier, inWord);
  QTest::mouseDClick(form, Qt::LeftButton, Qt::NoModifier, inWord);
  QTest::mouseRelease(form, Qt::LeftButton, Qt::NoModifier, inWord);
  ASSERT_TRUE(doc->HasSelection());
  // The click was at offset 5, so a start of 4 shows that the selection grew to the whole word.
  ASSERT_EQ(doc->Selection.First().Start.Offset, 4);
  QTest::keyClick(form, Qt::Key_B, Qt::ControlModifier);
  QAction* font = FormatMenuAction(cmFont);
  ASSERT_NE(font, nullptr);
  WhenModal([](QWidget* w) {
    auto* dialog = dynamic_cast<TFontFormatForm*>(w);
    ASSERT_NE(dialog, nullptr);
    // The dialog has to start from the selection's format, here the bold set by the key just
    // before.
    EXPECT_EQ(dialog->BoldChkBx->checkState(), Qt::Checked);
    dialog->FontSizeEdt->selectAll();
    QTest::keyClicks(dialog->FontSizeEdt, QStringLiteral("18"));
    QTest::mouseClick(dialog->SmallCapsChkBx, Qt::LeftButton);
    QTest::mouseClick(dialog->Buttons()->Buttons[0], Qt::LeftButton);
  });
  font->trigger();
  // FontSize counts half points, so 18 pt is 36.
  EXPECT_EQ(At(5).FontSize, 36);
  EXPECT_EQ(At(5).SmallCaps, 1);
  EXPECT_EQ(At(5).Bold, 1);
  EXPECT_EQ(At(1).Bold, 0);
  // Bold by the key is one step; size and small capitals from the dialog are together the other.
  EXPECT_EQ(Steps(), 2u);

  shelluitest::TAcceptingSaveDialog save;
  save.target = home.Dir().File("word.rtf");
  platform::TScopedService<ISaveCommandServices> saveScope{SaveCommandServicesSlot, save};
  QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
  ASSERT_FALSE(doc->NeedsSaving());
  // Skipped only here, so everything up to the saved file is checked without LibreOffice as well.
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_TRUE(testsupport::LibreOfficeConvert(home.Dir(), {"word.rtf"}, "fodt"));
  const std::string fodt = testsupport::ReadFile(home.Dir().File("word.fodt"));
  // The automatic style of the span that holds "two".
  const std::size_t span = fodt.find(">two</text:span>");
  ASSERT_NE(span, std::string::npos) << fodt;
  // Searching backwards from the word finds the nearest style name before it, the one in the
  // span's own opening tag.
  const std::size_t nameAt = fodt.rfind("text:style-name=\"", span);
  // 17 is the length of text:style-name=" including the quotation mark, so this is the first
  // letter of the name.
  const std::size_t nameStart = nameAt + 17;
  const std::string style = fodt.substr(nameStart, fodt.find('"', nameStart) - nameStart);
  // The closing quotation mark is part of the search, so that T1 does not match T10.
  const std::size_t def = fodt.find("style:name=\"" + style + "\"");
  ASSERT_NE(def, std::string::npos) << style;
  // Cut at the end of this one style, so that bold or small capitals in a later style cannot
  // satisfy the checks.
  const std::string props = fodt.substr(def, fodt.find("</style:style>", def) - def);
  EXPECT_NE(props.find("fo:font-weight=\"bold\""), std::string::npos) << props;
  EXPECT_NE(props.find("fo:font-size=\"18pt\""), std::string::npos) << props;
  EXPECT_NE(props.find("fo:font-variant=\"small-caps\""), std::string::npos) << props;
}

}  // namespace
