// The AutoCorrect windows on real widgets: the question popup (its exceptions button, the
// blinking of the change, the answers and its look), the options dialog (live edits undone by
// Cancel, the pair editing, the question when a typed pair was not added, which buttons a
// language shows), the smart-space rules and the check list of a language's own options.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "dialogs/AutocorrectDialogs.h"
#include "document/Document.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "resources/ProgramResources.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/document/EditingTestSupport.h"

namespace {

using dialogs::TAutocorrectForm;
using dialogs::TAutocorrectOptionsForm;
using dialogs::TAutocorrectRulesForm;

// Runs the windows against a TAutocorrectManager and the global Options(), using synthetic mouse
// and key input, and then reads back both the widgets and the data behind them. The popup is
// tested in two ways: as a local object whose ShowQuestion, BlinkTick and HideQuestion are called
// step by step, and through AskAutocorrectQuestion, which uses the shared instance returned by
// AutocorrectPopup(). Calls that block until an answer need that answer scheduled beforehand. In
// the options and rules forms, Buttons()[0] accepts and Buttons()[1] cancels.
class AutocorrectDialogsTest : public dialogtest::DialogFixture {
 protected:
  AutocorrectDialogsTest() { resources::RegisterProgramResources(); }
  // The shared popup outlives the call that asked the question, so it is freed here and the next
  // test starts without one.
  ~AutocorrectDialogsTest() override { dialogs::FreeAutocorrectPopup(); }
  // A new fixture object is made for each test, so pairs, quotes and separators changed in one
  // test do not reach the next.
  TAutocorrectManager manager;
};

TEST_F(AutocorrectDialogsTest, PopupShowsTheChangeAndItsExceptionButtonOnlyWithAWord) {
  TAutocorrectForm popup;
  popup.ShowQuestion(nullptr, 0x0409, u"teh", false, u"Replace\r\"teh\" with\r\"the\"");
  EXPECT_TRUE(popup.AddExceptSpdBtn->isVisible());
  EXPECT_EQ(popup.AddExceptSpdBtn->toolTip(), QStringLiteral("Add \"teh\" to the exceptions"));
  EXPECT_TRUE(popup.windowTitle().startsWith(QStringLiteral("AutoCorrect: ")));
  // The description separates its lines with \r, while the label needs \n for its line breaks.
  EXPECT_EQ(popup.Correct2Lbl->text(), QStringLiteral("Replace\n\"teh\" with\n\"the\""));
  EXPECT_TRUE(popup.BlinkTimer->isActive());
  EXPECT_EQ(popup.BlinkTimer->interval(), 200);
  popup.HideQuestion();
  // The same popup is asked again, so the button shown for "teh" has to be hidden by this call and
  // not just left out at creation.
  popup.ShowQuestion(nullptr, 0x0409, u"", false, u"Add missing space(s)");
  EXPECT_FALSE(popup.AddExceptSpdBtn->isVisible()) << "an empty word hides the add-exception button";
  // Busy: only Cancel.
  popup.ShowQuestion(nullptr, 0x0409, u"", true, u"");
  for (QPushButton* b : {popup.AcceptBtn, popup.AcceptAllBtn, popup.AutoCorrAllBtn, popup.RejectBtn, popup.RejectAllBtn})
    EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(popup.CancelBtn->isEnabled());
  EXPECT_FALSE(popup.OptSpdBtn->isVisible());
  popup.hide();
}

TEST_F(AutocorrectDialogsTest, PopupButtonsAnswerAndClosingCancels) {
  TAutocorrectForm popup;
  struct Case {
    QPushButton* Button;
    std::uint8_t Answer;
  } cases[] = {{popup.AcceptBtn, acaAccept},   {popup.AcceptAllBtn, acaAcceptAll}, {popup.AutoCorrAllBtn, acaAutoCorrectAll},
               {popup.RejectBtn, acaReject},   {popup.RejectAllBtn, acaRejectAll}, {popup.CancelBtn, acaCancel}};
  // The popup is reused and the expected answers all differ, so an answer left over from the
  // previous round would fail the comparison.
  for (const Case& c : cases) {
    popup.ShowQuestion(nullptr, 0x0409, u"x", false, u"d");
    QTest::mouseClick(c.Button, Qt::LeftButton);
    EXPECT_EQ(popup.Answer, c.Answer) << c.Button->text().toStdString();
  }
  popup.ShowQuestion(nullptr, 0x0409, u"x", false, u"d");
  popup.close();
  EXPECT_EQ(popup.Answer, acaCancel);
  popup.ShowQuestion(nullptr, 0x0409, u"x", false, u"d");
  // Esc is sent to the popup itself and has to count as Cancel, the same as closing the window.
  QTest::keyClick(&popup, Qt::Key_Escape);
  EXPECT_EQ(popup.Answer, acaCancel);
}

TEST_F(AutocorrectDialogsTest, AskingWaitsForTheAnswer) {
  // AskAutocorrectQuestion does not return until there is an answer, so the click is queued first
  // and runs from the event loop while the question waits. The popup is looked up inside the
  // lambda because it may not exist yet when the timer is set.
  QTimer::singleShot(20, [] {
    if (TAutocorrectForm* popup = dialogs::AutocorrectPopup()) QTest::mouseClick(popup->RejectAllBtn, Qt::LeftButton);
  });
  EXPECT_EQ(dialogs::AskAutocorrectQuestion(nullptr, u"Add missing space(s)", u"", 0x0409, false), acaRejectAll);
  // With the busy flag the call does not wait: it shows the state, lets pending input through and
  // returns acaNone if nothing was pressed.
  EXPECT_EQ(dialogs::AskAutocorrectQuestion(nullptr, u"", u"", 0x0409, true), acaNone) << "busy: nothing pressed";
  // Esc pressed while the run works on the next paragraph reaches the popup when it lets
  // input through.
  QCoreApplication::postEvent(dialogs::AutocorrectPopup(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  EXPECT_EQ(dialogs::AskAutocorrectQuestion(nullptr, u"", u"", 0x0409, true), acaCancel);
}

TEST_F(AutocorrectDialogsTest, TheChangeBlinksThroughUndoAndRedo) {
  auto doc = editingtest::NewDoc({"abc"});
  editingtest::Caret(*doc, 0, 3);
  editingtest::Type(*doc, "d");
  // The paragraph text comes with a trailing \x02, which all comparisons here must include.
  ASSERT_EQ(editingtest::Texts(*doc)[0], "abcd\x02");
  TAutocorrectForm popup;
  popup.ShowQuestion(doc.get(), 0x0409, u"", false, u"d");
  // With the timer running, an extra tick could slip in and shift the count. Stopped, the phase
  // depends on the explicit BlinkTick calls alone.
  popup.BlinkTimer->stop();  // the test is the clock
  // At 200 ms a tick, the corrected text stays for six ticks, which is 1.2 s. Ticks 1 to 5
  // therefore change nothing, tick 6 undoes the change and tick 7 redoes it.
  for (int tick = 1; tick <= 5; ++tick) popup.BlinkTick();
  EXPECT_EQ(editingtest::Texts(*doc)[0], "abcd\x02") << "the correction shows for 1.2 s";
  popup.BlinkTick();
  EXPECT_EQ(editingtest::Texts(*doc)[0], "abc\x02") << "then the text before it for 0.2 s";
  // True means that the document currently stands in its undone state.
  EXPECT_TRUE(popup.BlinkState());
  popup.BlinkTick();
  EXPECT_EQ(editingtest::Texts(*doc)[0], "abcd\x02");
  // Six more ticks from the redone state end in the undone phase again, the case in which
  // HideQuestion has something to put back.
  for (int tick = 1; tick <= 6; ++tick) popup.BlinkTick();
  ASSERT_TRUE(popup.BlinkState());
  // Hiding during the undone phase must redo the change first; otherwise the answer would be
  // applied to "abc" instead of "abcd".
  popup.HideQuestion();
  EXPECT_EQ(editingtest::Texts(*doc)[0], "abcd\x02") << "the answer is handled on the corrected text";
  popup.hide();
}

TEST_F(AutocorrectDialogsTest, PopupLooksAsReviewed) {
  TAutocorrectForm popup;
  popup.ShowQuestion(nullptr, 0x0409, u"teh", false, u"Replace\r\"teh\" with\r\"the\"");
  // Stops the blinking so that no tick falls between showing the popup and taking its picture.
  popup.BlinkTimer->stop();
  popup.setWindowTitle(QStringLiteral("AutoCorrect: English"));
  testsupport::ExpectLooksLike(popup.grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/autocorrect-popup.png"));
  popup.hide();
}

TEST_F(AutocorrectDialogsTest, CancelRestoresDeletedPairsAndSwitches) {
  // A reference to the object the form edits, which is why the values to compare with are copied
  // before the form opens.
  TAutocorrectLangOptions& o = manager.GetLangOptions(0x0409);
  const TAnsiLines pairsBefore = o.RplcTxt;
  const std::uint8_t quotesBefore = o.Quotes;
  // The switches are global, so they are reset to defaults first. The clicks below toggle, and
  // they give the expected "off" only when CapSent and FmtURL start on.
  Options()->Autocorrect = TAutocorrectOptions{};
  {
    TAutocorrectOptionsForm form(nullptr, manager, 0x0409);
    form.show();
    ASSERT_EQ(form.RplcLstBx->count(), static_cast<int>(o.RplcTxt.size()));
    EXPECT_EQ(form.RplcLstBx->currentRow(), -1);
    form.RplcLstBx->setCurrentRow(0);
    QTest::mouseClick(form.DelBtn, Qt::LeftButton);
    // No row is selected again between the clicks: after a deletion the list must leave a row
    // current for the second click to remove another pair.
    QTest::mouseClick(form.DelBtn, Qt::LeftButton);
    EXPECT_EQ(o.RplcTxt.size(), pairsBefore.size() - 2) << "live edits";
    form.CapSentChkBx->click();
    form.FmtUrlChkBx->click();
    form.GerQuotesRadBtn->click();
    EXPECT_FALSE(Options()->Autocorrect.CapSent);
    EXPECT_FALSE(Options()->Autocorrect.FmtURL);
    // The exceptions button follows its check box, since exceptions have no use while the
    // correction is off.
    EXPECT_FALSE(form.CapSentExceptBtn->isEnabled());
    // The radio button is stored as a number: this one writes 2 to Quotes at once, without waiting
    // for OK.
    EXPECT_EQ(o.Quotes, 2);
    form.Buttons()->Buttons[1]->Click();
  }
  EXPECT_EQ(o.RplcTxt, pairsBefore);
  EXPECT_EQ(o.Quotes, quotesBefore);
  EXPECT_TRUE(Options()->Autocorrect.CapSent);
  EXPECT_TRUE(Options()->Autocorrect.FmtURL);
  EXPECT_GE(o.FindPair("teh"), 0) << "the pair index is back too";
}

TEST_F(AutocorrectDialogsTest, PairsAreAddedReplacedAndFoundByTheirKey) {
  TAutocorrectLangOptions& o = manager.GetLangOptions(0x0409);
  TAutocorrectOptionsForm form(nullptr, manager, 0x0409);
  form.show();
  QTest::keyClicks(form.RplcEdt, QStringLiteral("qvl"));
  // Add and Replace depend on whether the typed key exists: "qvl" is new, so it can be added but
  // there is nothing to replace.
  EXPECT_TRUE(form.AddBtn->isEnabled());
  EXPECT_FALSE(form.RplcBtn->isEnabled());
  QTest::keyClicks(form.WithEdt, QStringLiteral("Quorvell"));
  QTest::mouseClick(form.AddBtn, Qt::LeftButton);
  const std::int32_t added = o.FindPair("qvl");
  ASSERT_GE(added, 0);
  // FindPair's index is also the list row, so the list and RplcTxt must stay in the same order. A
  // negative result means not found.
  EXPECT_EQ(form.RplcLstBx->currentRow(), added);
  TReplaceText_Pair pair;
  o.GetPair(added, pair);
  EXPECT_EQ(pair.With, u"Quorvell");
  EXPECT_FALSE(form.AddBtn->isEnabled());
  // The key now exists and its replacement differs from the stored one, which turns Add off and
  // Replace on.
  form.WithEdt->setText(QStringLiteral("Quorvell Word"));
  EXPECT_TRUE(form.RplcBtn->isEnabled());
  QTest::mouseClick(form.RplcBtn, Qt::LeftButton);
  o.GetPair(o.FindPair("qvl"), pair);
  EXPECT_EQ(pair.With, u"Quorvell Word");

  // A key that exists selects nothing until an arrow key is pressed.
  form.RplcLstBx->setCurrentRow(-1);
  form.RplcEdt->clear();
  QTest::keyClicks(form.RplcEdt, QStringLiteral("teh"));
  EXPECT_EQ(form.RplcLstBx->currentRow(), -1);
  // Down moves to the row of the typed key, and selecting that row fills both fields from the
  // stored pair.
  QTest::keyClick(form.RplcEdt, Qt::Key_Down);
  EXPECT_EQ(form.RplcLstBx->currentRow(), o.FindPair("teh"));
  EXPECT_EQ(form.RplcEdt->text(), QStringLiteral("teh"));
  EXPECT_EQ(form.WithEdt->text(), QStringLiteral("the"));
  form.Buttons()->Buttons[1]->Click();
}

TEST_F(AutocorrectDialogsTest, OkWithATypedPairNotAddedAsksFirst) {
  TAutocorrectOptionsForm form(nullptr, manager, 0x0409);
  form.show();
  QTest::keyClicks(form.RplcEdt, QStringLiteral("zzq"));
  // The presenter stands in for the message box and returns this answer, so it has to be set
  // before the click that raises the question.
  presenter.Answer = mrNo;
  form.Buttons()->Buttons[0]->Click();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Are you sure that you want close this dialog without adding \"zzq\" to the list?");
  EXPECT_EQ(form.ModalResult(), mrNone) << "No keeps the dialog";
  EXPECT_TRUE(form.isVisible());
  presenter.Answer = mrYes;
  form.Buttons()->Buttons[0]->Click();
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_FALSE(form.isVisible());
  // Yes closes the dialog but does not add the pair: the half-typed key is dropped.
  EXPECT_LT(manager.GetLangOptions(0x0409).FindPair("zzq"), 0);
}

TEST_F(AutocorrectDialogsTest, ButtonsByLanguage) {
  struct Case {
    std::int32_t Language;
    bool MoreOptions;
    bool OrdinalsButton;
  } cases[] = {{0x0409, false, false}, {0x040C, true, false}, {0x0C0A, true, true}};
  for (const Case& c : cases) {
    TAutocorrectOptionsForm form(nullptr, manager, c.Language);
    // isVisible() is true only for a widget whose window is shown, so the form must be shown
    // before its buttons are checked. The isEnabled() checks further down work on forms that are
    // never shown.
    form.show();
    EXPECT_EQ(form.OrdinalBtn->isVisible(), c.OrdinalsButton) << std::hex << c.Language;
    EXPECT_EQ(form.MoreOptBtn->isVisible(), c.MoreOptions) << std::hex << c.Language;
    EXPECT_EQ(form.OrdinalChkBx->isEnabled(), !manager.GetLangOptions(c.Language).Ordinals.empty()) << std::hex << c.Language;
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("AutoCorrect Options: ")));
  }
  EXPECT_TRUE(TAutocorrectOptionsForm(nullptr, manager, 0x0409).OrdinalChkBx->isEnabled());
  // Cleared before the form is built, because the check box state is expected to reflect the list
  // at that point.
  manager.GetLangOptions(0x0419).Ordinals.clear();
  TAutocorrectOptionsForm form(nullptr, manager, 0x0419);
  EXPECT_FALSE(form.OrdinalChkBx->isEnabled()) << "no ordinals for the language";
}

TEST_F(AutocorrectDialogsTest, RulesWithEveryCharacterRemovedNeedNoSpaces) {
  TAutocorrectLangOptions& o = manager.GetLangOptions(0x040C);
  // Copies of both tables, taken before the form writes to them, for the unchanged entries to be
  // compared with.
  const auto sepL = o.SepL, sepR = o.SepR;
  {
    TAutocorrectRulesForm form(nullptr, o);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Smart Space Management"));
    EXPECT_TRUE(form.RightAdjEdt->text().contains(QLatin1Char(':'))) << "French: a space before the colon";
    form.RightAdjEdt->clear();
    form.LeftAdjEdt->clear();
    // Set to the opposite of the stored value, so the check after OK cannot pass unless the form
    // really writes it.
    form.TwoSpacesChkBx->setChecked(!o.TwoSentSpcs);
    const bool two = form.TwoSpacesChkBx->isChecked();
    form.DlgButtonsClick(form.Buttons()->Buttons[0]);
    EXPECT_EQ(o.TwoSentSpcs, two);
  }
  for (int c = 0; c < 256; ++c) {
    // In these tables 1 means that no space is needed and 0 that the character is listed in the
    // edit. With both edits emptied, every configurable character from 33 up must be 1 on both
    // sides.
    if (dialogs::IsConfigurableSeparator(c) && c >= 33) {
      EXPECT_EQ(o.SepR[static_cast<std::size_t>(c)], 1) << c;
      EXPECT_EQ(o.SepL[static_cast<std::size_t>(c)], 1) << c;
    }
    // Codes below 33 cannot be edited in the form and must keep their old values. 14 and 15 are
    // left out: the em dash is stored at 14, as the end of this test shows.
    if (c < 33 && c != 14 && c != 15) {
      EXPECT_EQ(o.SepR[static_cast<std::size_t>(c)], sepR[static_cast<std::size_t>(c)]) << c;
      EXPECT_EQ(o.SepL[static_cast<std::size_t>(c)], sepL[static_cast<std::size_t>(c)]) << c;
    }
  }
  // The dashes are configurable too, and come back as they were written.
  TAutocorrectRulesForm form(nullptr, o);
  EXPECT_TRUE(form.RightAdjEdt->text().isEmpty());
  form.AddCharacter(form.RightAdjEdt, u'\u2014');
  form.AddCharacter(form.RightAdjEdt, u'!');
  form.AddCharacter(form.RightAdjEdt, u'!');
  EXPECT_EQ(form.RightAdjEdt->text(), QStringLiteral("\u2014 !"));
  EXPECT_EQ(form.RightAdjEdt->selectedText(), QStringLiteral("!"));
  form.DlgButtonsClick(form.Buttons()->Buttons[0]);
  EXPECT_EQ(o.SepR[14], 0);
  EXPECT_EQ(o.SepR['!'], 0);
  // '?' was not added back, so it keeps the 1 written by the first form.
  EXPECT_EQ(o.SepR['?'], 1);
}

TEST_F(AutocorrectDialogsTest, LanguageFlagsCheckList) {
  std::int32_t flags = 0x1000 | 1;
  // Registered before the call that opens the dialog, since ChooseLangSpecificFlags blocks until a
  // button is clicked.
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<dialogs::TLangSpecificFlagsForm*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("AutoCorrect - Additional Options"));
    ASSERT_EQ(form->ChkLstBx->count(), 3);
    EXPECT_EQ(form->ChkLstBx->item(1)->text(), QStringLiteral("Separate thousands with spaces"));
    EXPECT_EQ(form->ChkLstBx->item(0)->checkState(), Qt::Checked);
    form->ChkLstBx->item(0)->setCheckState(Qt::Unchecked);
    form->ChkLstBx->item(2)->setCheckState(Qt::Checked);
    form->Buttons()->Buttons[0]->Click();
  });
  EXPECT_TRUE(dialogs::ChooseLangSpecificFlags("AutoCorrect - Additional Options", 0, 0x040C, flags));
  // Row n stands for bit n. Unticking row 0 clears 1 and ticking row 2 sets 4, so 0x1001 becomes
  // 0x1004; 0x1000 lies above the three rows and passes through.
  EXPECT_EQ(flags, 0x1000 | 4) << "bits beyond the row's count stay";
}

}  // namespace
