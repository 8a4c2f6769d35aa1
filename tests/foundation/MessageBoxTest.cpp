/*
 * Tests message boxes from the call that asks for one to the answer that comes back, with fakes
 * for the presenter, the host window and the sound player. A call builds a description of the
 * dialog, the fake presenter records it and returns a chosen answer, and the tests check the
 * result along with what was recorded. Boxes the user asked not to see again are answered from a
 * byte stored in the options. Caption, default button, last button, suppression and the queue are
 * global state, which the fixture's scope resets for each test.
 */
#include "foundation/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/Options.h"
#include "platform/Sound.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

// Answers boxes the way a test tells it to and remembers what it was shown.
class FakePresenter : public platform::IMessageDialogPresenter {
 public:
  // Left empty, it yields a default answer, the same as closing the box without pressing a button.
  std::function<platform::TMessageDialogAnswer(const platform::TMessageDialogDescription&)> Answer;
  std::vector<platform::TMessageDialogDescription> Shown;
  std::vector<AnsiString> Plain;
  // The exception leaves before the description is recorded, so Shown counts only boxes that
  // really appeared.
  bool Throw = false;

  platform::TMessageDialogAnswer ShowMessageDialog(
      const platform::TMessageDialogDescription& d) override {
    if (Throw) throw std::runtime_error("cannot show");
    Shown.push_back(d);
    return Answer ? Answer(d) : platform::TMessageDialogAnswer{};
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override {
    Plain.push_back(text);
  }
};

class FakeHost : public IMessageBoxHost {
 public:
  bool Terminating = false;
  // Keeps the order of the calls: {true, false} means suspended for the box and resumed after it.
  std::vector<bool> Suspended;
  int After = 0;
  int Fronts = 0;
  bool ApplicationTerminating() override { return Terminating; }
  void BringLastActivePopupToFront() override { ++Fronts; }
  void SetSpellcheckSuspended(bool s) override { Suspended.push_back(s); }
  void AfterMessageBox() override { ++After; }
};

// Presses the button with the given id.
platform::TMessageDialogAnswer Press(const platform::TMessageDialogDescription& d,
                                     std::uint8_t id, bool dontAsk = false, bool byKey = false) {
  // Finds the button by id, because its position depends on the set and on MessageBoxLastButton. A
  // missing button fails the test and answers like a box closed without one.
  for (int i = 0; i < static_cast<int>(d.Buttons.size()); ++i)
    if (d.Buttons[i].Id == id) return {d.Buttons[i].ModalResult, i, dontAsk, byKey};
  ADD_FAILURE() << "no button " << int(id);
  return {};
}

// Answers with the cancel button, as the Esc key does. CancelButton must be a valid index here, so
// the set needs a button that can cancel.
platform::TMessageDialogAnswer Esc(const platform::TMessageDialogDescription& d,
                                   bool dontAsk = false) {
  return {d.Buttons[d.CancelButton].ModalResult, d.CancelButton, dontAsk, true};
}

class MessageBoxTest : public ::testing::Test {
 protected:
  // Declared first, so it is set up before everything else and puts the global state back last.
  TMessageBoxScope boxes_;
  std::vector<AnsiString> Captions(const platform::TMessageDialogDescription& d) {
    std::vector<AnsiString> c;
    for (const auto& b : d.Buttons) c.push_back(b.Caption);
    return c;
  }

  struct RecordingPlayer : platform::ISoundEventPlayer {
    std::vector<std::int32_t> Events;
    void PlaySoundEvent(std::int32_t event) override { Events.push_back(event); }
  };

  FakePresenter presenter;
  FakeHost host;
  RecordingPlayer player;
  // Another name for the list inside player, which must therefore be declared above it.
  std::vector<std::int32_t>& sounds = player.Events;
  // The scopes from here on point at the fakes above. Being declared later they are destroyed
  // earlier, so no slot keeps a dead fake.
  testsupport::ScopedProcessRoot process{&presenter};
  platform::TScopedService<IMessageBoxHost> hostScope{MessageBoxHostSlot, host};
  platform::TScopedService<platform::ISoundEventPlayer> playerScope{platform::SoundEventPlayerSlot, player};
};

TEST_F(MessageBoxTest, ShowsTheKindsCaptionIconAndSound) {
  presenter.Answer = [](const auto& d) { return Press(d, mbOK); };
  EXPECT_EQ(ShowWarning("careful"), mrOk);
  EXPECT_EQ(ShowError("bad"), mrOk);
  EXPECT_EQ(ShowInformation("fyi"), mrOk);
  EXPECT_EQ(ShowMessageBox("sure?", mkConfirmation, mbsOK), mrOk);
  // Holds for the next shown box only: the box takes it and leaves it empty, as checked below.
  MessageBoxCaption = "Document Statistics";
  EXPECT_EQ(ShowMessageBox("stats", mkCustom, mbsOK), mrOk);
  // Five boxes but four sounds: mkCustom plays none and, as checked below, has no icon either.
  EXPECT_EQ(sounds, (std::vector<std::int32_t>{1000, 1001, 1002, 1003}));
  ASSERT_EQ(presenter.Shown.size(), 5u);
  EXPECT_EQ(presenter.Shown[0].Caption, "Warning");
  EXPECT_EQ(presenter.Shown[1].Caption, "Error");
  EXPECT_EQ(presenter.Shown[2].Caption, "Information");
  EXPECT_EQ(presenter.Shown[3].Caption, "Confirm");
  EXPECT_EQ(presenter.Shown[4].Caption, "Document Statistics");
  EXPECT_EQ(presenter.Shown[4].Icon, platform::TDialogIcon::None);
  EXPECT_EQ(presenter.Shown[3].Icon, platform::TDialogIcon::Question);
  EXPECT_TRUE(MessageBoxCaption.empty());
  EXPECT_TRUE(presenter.Shown[0].DontAskCaption.empty());
  EXPECT_EQ(host.After, 5);
}

TEST_F(MessageBoxTest, ClosingWithoutAButtonMapsToTheSet) {
  // The close button answers Cancel; a set without Cancel turns it into No, else OK.
  struct Case {
    TMessageButtons buttons;
    TModalResult expected;
  };
  for (const Case c : {Case{mbsYesNo, mrNo}, Case{mbsOK, mrOk}, Case{mbsYesNoCancel, mrCancel},
                       Case{mbsNoAbort, mrNo}, Case{mbsRetryCancel, mrCancel}}) {
    // First closed without any button, then with Esc. Both must agree: for Yes and No each gives
    // mrNo, although the first answer names no button.
    presenter.Answer = [](const auto&) { return platform::TMessageDialogAnswer{}; };
    EXPECT_EQ(ShowMessageBox("x", mkConfirmation, c.buttons), c.expected) << c.buttons;
    presenter.Answer = [](const auto& d) { return Esc(d); };
    EXPECT_EQ(ShowMessageBox("x", mkConfirmation, c.buttons), c.expected) << c.buttons;
  }
}

TEST_F(MessageBoxTest, DefaultAndCancelButtons) {
  struct Case {
    TMessageButtons buttons;
    int defaultId;  // -1: none
    int cancelId;
  };
  // No and Abort leave the box without a default button, while a lone OK is both default and
  // cancel button.
  for (const Case c : {Case{mbsRetryCancel, mbRetry, mbCancel}, Case{mbsNoAbort, -1, mbNo},
                       Case{mbsYesNo, mbYes, mbNo}, Case{mbsRetryCancelIgnore, mbRetry, mbCancel},
                       Case{mbsOK, mbOK, mbOK}}) {
    // The last argument is a row of OptionalMessages; 255 means the box belongs to none.
    const auto d = BuildMessageDialog("x", mkWarning, c.buttons, 255);
    if (c.defaultId < 0)
      EXPECT_EQ(d.DefaultButton, -1) << c.buttons;
    else
      EXPECT_EQ(d.Buttons.at(d.DefaultButton).Id, c.defaultId) << c.buttons;
    EXPECT_EQ(d.Buttons.at(d.CancelButton).Id, c.cancelId) << c.buttons;
  }
  // Overrides the usual Yes for one dialog. Building the description already uses it up, even
  // though nothing is shown.
  MessageBoxDefaultButton = mbNo;
  const auto d = BuildMessageDialog("x", mkWarning, mbsYesNo, 255);
  EXPECT_EQ(d.Buttons.at(d.DefaultButton).Id, mbNo);
  EXPECT_EQ(MessageBoxDefaultButton, 255);
}

TEST_F(MessageBoxTest, LastButtonGoesRightMost) {
  // Moves Cancel from its usual third place to the end; the second build shows that the order
  // returns once the override is spent.
  MessageBoxLastButton = mbCancel;
  const auto d = BuildMessageDialog("Save all?", mkConfirmation, mbsSaveAll, 255);
  EXPECT_EQ(Captions(d), (std::vector<AnsiString>{"&Yes", "&No", "N&o to All", "Yes to &All",
                                                  "Cancel"}));
  EXPECT_EQ(MessageBoxLastButton, 255);
  const auto plain = BuildMessageDialog("Save all?", mkConfirmation, mbsSaveAll, 255);
  EXPECT_EQ(Captions(plain), (std::vector<AnsiString>{"&Yes", "&No", "Cancel", "N&o to All",
                                                      "Yes to &All"}));
}

TEST_F(MessageBoxTest, TextIsEscapedForTheLabel) {
  EXPECT_EQ(BuildMessageDialog("-", mkWarning, mbsOK, 255).Text, "- ");
  // A single ampersand in a label would mark the next letter as a shortcut, so it is doubled. Only
  // a text that is exactly one hyphen gets a space added; two hyphens stay as they are.
  EXPECT_EQ(BuildMessageDialog("Tom & Jerry", mkWarning, mbsOK, 255).Text, "Tom && Jerry");
  EXPECT_EQ(BuildMessageDialog("--", mkWarning, mbsOK, 255).Text, "--");
}

TEST_F(MessageBoxTest, SuppressedBoxesAnswerCancelAndLeaveEverythingAlone) {
  // Suppressed calls return before touching anything: no sound, no host call, nothing queued, and
  // the one-time caption stays for a later box.
  MessageBoxesSuppressed = true;
  MessageBoxCaption = "kept";
  Options()->Flags2 = 0x1F0;
  EXPECT_EQ(ShowMessageBox("x", mkWarning, mbsOK), mrCancel);
  EXPECT_EQ(ShowOptionalMessage("x", mkInformation, 26), mrCancel);
  QueueMessageBox("later", mkWarning, mbsOK);
  EXPECT_TRUE(presenter.Shown.empty());
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(host.Suspended.empty());
  EXPECT_EQ(host.After, 0);
  EXPECT_EQ(MessageBoxCaption, "kept");
  EXPECT_TRUE(QueuedMessages().empty());
}

TEST_F(MessageBoxTest, AScopeStartsFreshAndGivesTheStateBeforeItBack) {
  MessageBoxCaption = "outer";
  MessageBoxDefaultButton = mbNo;
  QueueMessageBox("waiting", mkWarning, mbsOK);
  {
    // The inner scope begins with an empty queue and no overrides. What happens inside, the
    // suppression included, ends with it, and the outer values return.
    TMessageBoxScope inner;
    EXPECT_TRUE(MessageBoxCaption.empty());
    EXPECT_EQ(MessageBoxDefaultButton, NoMessageButton);
    EXPECT_TRUE(QueuedMessages().empty());
    MessageBoxesSuppressed = true;
    QueueMessageBox("dropped", mkWarning, mbsOK);
  }
  EXPECT_FALSE(MessageBoxesSuppressed);
  EXPECT_EQ(MessageBoxCaption, "outer");
  EXPECT_EQ(MessageBoxDefaultButton, mbNo);
  ASSERT_EQ(QueuedMessages().size(), 1u);
  EXPECT_EQ(QueuedMessages().front().Text, "waiting");
}

TEST_F(MessageBoxTest, OkOnlyOptionalMessageRemembersOk) {
  presenter.Answer = [](const auto& d) { return Press(d, mbOK, /*dontAsk=*/true); };
  EXPECT_EQ(ShowOptionalMessage("Spellchecking complete.", mkInformation, 48), mrOk);
  ASSERT_EQ(presenter.Shown.size(), 1u);
  EXPECT_EQ(presenter.Shown[0].DontAskCaption, "Do not &show this message again");
  EXPECT_TRUE(presenter.Shown[0].ExplanationText.empty());
  // Bit 7 marks a remembered answer and the lower bits hold the button id.
  EXPECT_EQ(Options()->Internal.OptMsgs[48], 0x80 | mbOK);
  sounds.clear();
  host.After = 0;
  // The stored byte now answers: the result is the same, but no second box and no sound follow.
  EXPECT_EQ(ShowOptionalMessage("Spellchecking complete.", mkInformation, 48), mrOk);
  EXPECT_EQ(presenter.Shown.size(), 1u);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(CurrentOptionalMessage, 255);
  EXPECT_EQ(host.After, 1);  // the refresh request still happens
}

TEST_F(MessageBoxTest, RecordingRules) {
  struct Case {
    std::uint8_t row;
    std::uint8_t button;
    bool byKey;
    std::uint8_t stored;  // byte afterwards
  };
  // Row 0 gets No twice with the same button index; only byKey tells a click, which is recorded,
  // from Esc, which is not. Cancel is not recorded even when clicked with the box ticked.
  for (const Case c : {
           Case{0, mbNo, false, 0x80 | mbNo},       // No clicked with the mouse is recorded
           Case{0, mbNo, true, 0},                  // Esc (No is the cancel button) is not
           Case{0, mbYes, true, 0x80 | mbYes},      // Enter on the default button is
           Case{3, mbCancel, false, 0},             // Cancel never
           Case{8, mbIgnore, false, 0x80 | mbIgnore},
       }) {
    // A byte left from an earlier case would answer the call itself, and the presenter would never
    // be asked.
    Options()->Internal.OptMsgs[c.row] = 0;
    presenter.Answer = [&](const auto& d) { return Press(d, c.button, true, c.byKey); };
    ShowOptionalMessage("x", mkConfirmation, c.row);
    EXPECT_EQ(Options()->Internal.OptMsgs[c.row], c.stored) << int(c.row) << " " << int(c.button);
  }
  // Not ticked: nothing recorded.
  Options()->Internal.OptMsgs[0] = 0;
  presenter.Answer = [](const auto& d) { return Press(d, mbYes); };
  ShowOptionalMessage("x", mkConfirmation, 0);
  EXPECT_EQ(Options()->Internal.OptMsgs[0], 0);
}

TEST_F(MessageBoxTest, RememberedAnswersReturnTheirResultsQuietly) {
  MessageBoxCaption = "for the next shown box";
  Options()->Flags2 = 0x1F0;
  for (auto [row, button, result] : {std::tuple{0, mbYes, mrYes}, std::tuple{0, mbNo, mrNo},
                                     std::tuple{8, mbIgnore, mrIgnore},
                                     std::tuple{46, mbYesToAll, mrYesToAll}}) {
    // Writes the byte as a ticked box would have left it, so each call must turn the button id
    // back into its modal result.
    Options()->Internal.OptMsgs[row] = static_cast<std::uint8_t>(0x80 | button);
    host.Suspended.clear();
    EXPECT_EQ(ShowOptionalMessage("x", mkConfirmation, static_cast<std::uint8_t>(row)), result);
    // The host is told to suspend and resume even when no box appears, but no popup is brought to
    // the front.
    EXPECT_EQ(host.Suspended, (std::vector<bool>{true, false}));
  }
  EXPECT_TRUE(presenter.Shown.empty());
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(host.Fronts, 0);
  // A remembered answer does not use up the caption, since no box has displayed it.
  EXPECT_EQ(MessageBoxCaption, "for the next shown box");
  EXPECT_EQ(Options()->Flags2, 0x1F0);
}

TEST_F(MessageBoxTest, DamagedRememberedByteShowsTheBox) {
  // With bit 7 removed 0x7F remains, which is no button id, so the byte is ignored and the user is
  // asked.
  Options()->Internal.OptMsgs[0] = 0xFF;  // bit 7 and no button
  presenter.Answer = [](const auto& d) { return Press(d, mbYes); };
  EXPECT_EQ(ShowOptionalMessage("x", mkConfirmation, 0), mrYes);
  EXPECT_EQ(presenter.Shown.size(), 1u);
}

TEST_F(MessageBoxTest, OptionalMessageWithTheWholeButtonSet) {
  // Row 46 tells the user to click "Yes to All": the box offers it.
  const auto d = BuildMessageDialog("x", mkConfirmation, OptionalMessages[46].Buttons, 46);
  EXPECT_EQ(Captions(d), (std::vector<AnsiString>{"&Yes", "&No", "Yes to &All"}));
  // The explanation lists the buttons of the set, each between ^b and ^d, with commas and "or" for
  // three and a plain "or" for two.
  EXPECT_NE(d.ExplanationText.find("(^bYes^d, ^bNo^d, or ^bYes to All^d)"), AnsiString::npos);
  EXPECT_NE(d.ExplanationText.find("before pressing ^bYes^d, ^bNo^d, or ^bYes to All^d in"),
            AnsiString::npos);
  const auto yn = BuildMessageDialog("x", mkConfirmation, mbsYesNoCancel, 3);
  EXPECT_EQ(yn.DontAskCaption, "Do not a&sk again");
  // Cancel is part of this set but is not named, in line with the rule that it is never
  // remembered.
  EXPECT_NE(yn.ExplanationText.find("(^bYes^d or ^bNo^d)"), AnsiString::npos);
}

TEST_F(MessageBoxTest, SpellcheckAsYouTypeIsOffWhileTheBoxIsOpen) {
  Options()->Flags2 = 0x1F0;
  std::uint16_t during = 0;
  presenter.Answer = [&](const auto& d) {
    during = Options()->Flags2;
    return Press(d, mbOK);
  };
  ShowWarning("x");
  // 0x1F0 without bit 0x80 is 0x170. The bit has to be read while the box is open, because it is
  // back once the call returns.
  EXPECT_EQ(during, 0x170);
  EXPECT_EQ(Options()->Flags2, 0x1F0);
  EXPECT_EQ(host.Suspended, (std::vector<bool>{true, false}));
  // With the bit already off the box must not switch it on afterwards, and the host receives false
  // both before and after.
  Options()->Flags2 = 0x170;
  host.Suspended.clear();
  ShowWarning("x");
  EXPECT_EQ(Options()->Flags2, 0x170);
  EXPECT_EQ(host.Suspended, (std::vector<bool>{false, false}));
}

TEST_F(MessageBoxTest, FailuresFallBackToThePlainBox) {
  presenter.Throw = true;
  // The plain box offers no choice, so the result is mrCancel even though the set contains only
  // Yes and No.
  EXPECT_EQ(ShowMessageBox("broken", mkConfirmation, mbsYesNo), mrCancel);
  EXPECT_EQ(presenter.Plain, (std::vector<AnsiString>{"broken"}));
  presenter.Throw = false;
  host.Terminating = true;
  // While the application is ending the remembered Yes is not used either: the text goes to the
  // plain box and the answer is mrCancel.
  Options()->Internal.OptMsgs[0] = 0x80 | mbYes;
  EXPECT_EQ(ShowOptionalMessage("ending & going", mkConfirmation, 0), mrCancel);
  // The plain box gets the text as passed in, without the doubled ampersand of the label.
  EXPECT_EQ(presenter.Plain.back(), "ending & going");
  EXPECT_TRUE(presenter.Shown.empty());
  host.Terminating = false;
  // With no presenter in the slot the call still returns, again with mrCancel.
  platform::TScopedService<platform::IMessageDialogPresenter> none(platform::MessageDialogPresenterSlot, nullptr);
  EXPECT_EQ(ShowWarning("nobody listens"), mrCancel);
}

TEST_F(MessageBoxTest, QueueShowsOneBoxPerIdleCall) {
  QueueMessageBox("first", mkWarning, mbsOK);
  // The row number travels with the queued message, so its box later offers the "do not show
  // again" choice.
  QueueMessageBox("second", mkInformation, mbsOK, 26);
  EXPECT_EQ(QueuedMessages().size(), 2u);
  bool nested = true;
  presenter.Answer = [&](const auto& d) {
    // While a box is open the nested call must return false and leave "second" in the queue;
    // otherwise boxes would pile up on each other.
    nested = ShowNextQueuedMessage();  // the idle handler runs inside the box's modal loop
    return Press(d, mbOK);
  };
  EXPECT_TRUE(ShowNextQueuedMessage());
  EXPECT_FALSE(nested);
  ASSERT_EQ(presenter.Shown.size(), 1u);
  EXPECT_EQ(presenter.Shown[0].Text, "first");
  EXPECT_TRUE(ShowNextQueuedMessage());
  EXPECT_EQ(presenter.Shown[1].Text, "second");
  EXPECT_FALSE(presenter.Shown[1].DontAskCaption.empty());
  // An empty queue returns false, which tells the caller that no box was shown.
  EXPECT_FALSE(ShowNextQueuedMessage());
}

// Reads only the fixed table, so neither the fixture nor its fakes are needed.
TEST(OptionalMessagesTable, RowsAndEmptyRows) {
  // These rows hold an empty text and an empty button set, and still take up a place so that the
  // rows after them keep their numbers.
  for (int i : {11, 17, 47}) {
    EXPECT_STREQ(OptionalMessages[i].Text, "");
    EXPECT_EQ(OptionalMessages[i].Buttons, 0);
  }
  // ButtonSet turns one button id into a set, and sets are combined with a bitwise or.
  EXPECT_EQ(OptionalMessages[8].Buttons, ButtonSet(mbNo) | ButtonSet(mbIgnore));
  EXPECT_EQ(OptionalMessages[48].Buttons, mbsOK);
  // The text is a format with one %s for the document, so it has to be filled in before it is
  // shown.
  EXPECT_STREQ(OptionalMessages[6].Text, "Document \"%s\" has been modified. Save changes?");
}

}  // namespace
