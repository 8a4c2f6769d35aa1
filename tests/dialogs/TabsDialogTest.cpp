// The Tabs dialog on real widgets: adding, modifying and deleting stops, the 50-stop limit,
// kinds and leaders, the shared table given back, and the position edits' range.
#include <QTest>
#include <QTimer>

#include "dialogs/TabsDialog.h"
#include "foundation/TabTables.h"
#include "tests/dialogs/DialogsTestSupport.h"

namespace {

// Drives the Tabs dialog form on real widgets and compares the tab table it edits with what the
// list box, the radio buttons and the manager's tables show. Apart from the last test, each one
// calls Open, which registers the stops in the fixture's manager and answers the position question
// from a list, so that list must be filled before AddStop or ModifyStop runs. Ok presses the first
// button, after which Settings names the resulting table by its index in the same manager. The
// last test runs the modal position dialog itself.
class TabsDialogTest : public dialogstest::DialogFixture {
 protected:
  // The dialog on a shared table of these stops; the Tab position dialog answers with the
  // positions of answers, in turn.
  std::unique_ptr<TEditTabsForm> Open(const std::vector<TTabStop>& stops, bool noDefaultTab = false) {
    TTabTable table;
    table.Tabs = stops;
    // 720 twips is half an inch, and the case with the hidden edit expects this same number back.
    TTabsSettings settings{720, manager.AddTable(table)};
    auto form = std::make_unique<TEditTabsForm>(nullptr, settings, manager, noDefaultTab);
    // Takes the place of the modal question, which would block the test. An empty list answers
    // false, meaning no position was given. Otherwise the front answer is used up, so the size of
    // the list tells afterwards whether the form asked at all.
    form->AskPosition = [this](std::int32_t& tab) {
      if (answers.empty()) return false;
      // An answer carries only a position. Kind and leader are always left and 0 here, so a
      // modified stop that stays centred must have kept them from the old stop.
      tab = MakeTabStop(answers.front(), tkLeft, 0);
      answers.erase(answers.begin());
      return true;
    };
    // A child of a window that was not shown is never visible, so the isVisible check on the
    // default tab edit needs this.
    form->show();
    return form;
  }
  static bool Ok(TEditTabsForm& form) {
    // A refused input leaves ModalResult at something other than mrOk, so false means that the
    // form did not accept.
    form.Buttons()->Buttons[0]->Click();
    return form.ModalResult() == mrOk;
  }
  // Reads the form's table, not the list box, and in table order, so the expected vectors check
  // the sorting too.
  static std::vector<std::int32_t> Positions(const TEditTabsForm& form) {
    std::vector<std::int32_t> out;
    for (TTabStop t : form.Table.Tabs) out.push_back(TabPosition(t));
    return out;
  }

  // One manager serves all forms of a test, which is what makes the table indexes of two forms
  // comparable.
  TTabManager manager;
  std::vector<std::int32_t> answers;
};

TEST_F(TabsDialogTest, AddAtAnExistingPositionAddsNothingAndSelectsIt) {
  auto form = Open({MakeTabStop(720, tkLeft, 0), MakeTabStop(2880, tkRight, 1)});
  // 1440 falls between the two stops and must be selected at row 1. 2880 is taken by a right stop
  // with leader 1, which the left stop of the answer must not replace.
  answers = {1440, 2880};
  form->AddStop();
  EXPECT_EQ(Positions(*form), (std::vector<std::int32_t>{720, 1440, 2880}));
  EXPECT_EQ(form->TabStopLstBx->currentRow(), 1);
  EXPECT_EQ(form->TabStopLstBx->item(1)->text(), "1\"");
  form->AddStop();
  EXPECT_EQ(Positions(*form), (std::vector<std::int32_t>{720, 1440, 2880}));
  EXPECT_EQ(form->TabStopLstBx->currentRow(), 2);
  EXPECT_EQ(TabKind(form->Table[2]), tkRight);  // the existing stop is kept as it was
}

TEST_F(TabsDialogTest, FiftyStopsAreTheLimit) {
  std::vector<TTabStop> stops;
  // The positions run from 100 to 5000 without a duplicate, so nothing is merged and the table is
  // exactly full. 7777 would be new, so only the limit can refuse it.
  for (int i = 1; i <= 50; ++i) stops.push_back(MakeTabStop(i * 100, tkLeft, 0));
  auto form = Open(stops);
  answers = {7777};
  form->AddStop();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "The Number of Tab Positions in a Tab Table cannot exceed 50.");
  EXPECT_EQ(form->Table.Count(), 50);
  EXPECT_EQ(answers.size(), 1u);  // no position was asked for
}

TEST_F(TabsDialogTest, ModifyMovesTheStopAndMergesIntoAnExistingOne) {
  auto form = Open({MakeTabStop(720, tkCenter, 2), MakeTabStop(1440, tkLeft, 0)});
  // The stop at 720 goes to 2160, past the one at 1440, so it moves from row 0 to row 1. The
  // selection has to follow it, because the second ModifyStop works on whatever is selected then.
  answers = {2160, 1440};
  form->SelectEntry(0);
  form->ModifyStop();
  EXPECT_EQ(Positions(*form), (std::vector<std::int32_t>{1440, 2160}));
  EXPECT_EQ(form->Table[1], MakeTabStop(2160, tkCenter, 2));
  EXPECT_EQ(form->TabStopLstBx->currentRow(), 1);
  form->ModifyStop();  // onto the stop at 1440: merged into it
  EXPECT_EQ(Positions(*form), (std::vector<std::int32_t>{1440}));
  EXPECT_EQ(form->Table[0], MakeTabStop(1440, tkLeft, 0));
}

TEST_F(TabsDialogTest, BarStopKeepsTheLeaderOfTheStopItWas) {
  auto form = Open({MakeTabStop(720, tkLeft, 1)});
  EXPECT_TRUE(form->LeaderRadBtns[1]->isChecked());
  // The kind buttons are indexed by tab kind and the leader buttons by leader number.
  form->AlignRadBtns[tkBar]->click();
  EXPECT_EQ(TabKind(form->Table[0]), tkBar);
  for (QRadioButton* b : form->LeaderRadBtns) {
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(b->isChecked());
  }
  form->AlignRadBtns[tkLeft]->click();
  // Leader 1 returns although no leader button was checked in the meantime, so it cannot have been
  // read back from the buttons.
  EXPECT_EQ(form->Table[0], MakeTabStop(720, tkLeft, 1));
  EXPECT_TRUE(form->LeaderRadBtns[1]->isChecked());
  form->LeaderRadBtns[3]->click();
  form->AlignRadBtns[tkDecimal]->click();
  EXPECT_EQ(form->Table[0], MakeTabStop(720, tkDecimal, 3));
}

TEST_F(TabsDialogTest, DeletingTheLastStopDisablesEverythingAndGivesNoTable) {
  auto form = Open({MakeTabStop(720, tkLeft, 0)});
  form->DeleteStop();
  EXPECT_TRUE(form->Table.IsEmpty());
  for (QRadioButton* b : form->AlignRadBtns) EXPECT_FALSE(b->isEnabled());
  for (QRadioButton* b : form->LeaderRadBtns) EXPECT_FALSE(b->isEnabled());
  EXPECT_FALSE(form->EditTabStopBtn->isEnabled());
  EXPECT_FALSE(form->DelTabStopBtn->isEnabled());
  ASSERT_TRUE(Ok(*form));
  // An emptied table is given back as index -1, not as the index of a table without stops.
  EXPECT_EQ(form->Settings.TabTable, -1);
}

TEST_F(TabsDialogTest, OkGivesTheSharedTableAndTheDefaultTabWidth) {
  auto form = Open({MakeTabStop(720, tkLeft, 0)});
  const std::int32_t shared = form->Settings.TabTable;
  // A quarter of an inch is 0.25 * 1440 = 360 twips.
  form->DefTabStopUpDnEdt->setText("0.25\"");
  ASSERT_TRUE(Ok(*form));
  EXPECT_EQ(form->Settings.TabTable, shared);  // unchanged: the same shared table
  EXPECT_EQ(form->Settings.DefaultTabWidth, 360);
  EXPECT_EQ(manager.TableCount(), 1);

  form = Open({MakeTabStop(720, tkLeft, 0)}, true);
  EXPECT_FALSE(form->DefTabStopUpDnEdt->isVisible());
  answers = {1440};
  form->AddStop();
  ASSERT_TRUE(Ok(*form));
  // The stops now differ from those behind the first index, so another index must come back, and
  // it must lead to both stops.
  EXPECT_NE(form->Settings.TabTable, shared);
  EXPECT_EQ(manager.Table(form->Settings.TabTable)->Count(), 2);
  EXPECT_EQ(form->Settings.DefaultTabWidth, 720);  // hidden: not read
}

// The position edits of both dialogs refuse what lies outside 15 to 31680 twips (0.01" is
// 14.4 twips: the least value is 0.02").
TEST_F(TabsDialogTest, BadDefaultTabPositionsAreRefusedWithTheirMessages) {
  // 0.001" is 1.44 twips, below the least value, and 23" is 33120 twips, above 31680, which is
  // 22". Text that is no number gets the other message, and so does an empty edit.
  const std::pair<const char*, const char*> cases[] = {
      {"0.001", "The number must be between 0.02\" and 22\"."},
      {"23", "The number must be between 0.02\" and 22\"."},
      {"x", "The specified number is invalid."},
      {"", "The specified number is invalid."},
  };
  for (const auto& [typed, message] : cases) {
    auto form = Open({});
    presenter.Texts.clear();
    form->DefTabStopUpDnEdt->setText(typed);
    EXPECT_FALSE(Ok(*form)) << typed;
    ASSERT_EQ(presenter.Texts.size(), 1u) << typed;
    EXPECT_EQ(presenter.Texts[0], message) << typed;
  }
}

// The Tab position dialog: a bad position keeps it open with its message; a good one gives a
// left stop without leader there.
TEST_F(TabsDialogTest, TabPositionDialogRefusesBadPositions) {
  // A null message marks the good position: 1.5" is 2160 twips.
  const std::pair<const char*, const char*> cases[] = {
      {"0.001", "The number must be between 0.02\" and 22\"."},
      {"abc", "The specified number is invalid."},
      {"", "The specified number is invalid."},
      {"1.5", nullptr},
  };
  for (const auto& [typed, message] : cases) {
    presenter.Texts.clear();
    bool stayedOpen = false;
    // AskTabPosition does not return before its dialog closes, so the steps are queued first and
    // run inside the dialog's own event loop. The text is copied by an init capture because a
    // structured binding cannot be captured directly before C++20.
    QTimer::singleShot(0, [&, typed = typed] {
      auto* form = qobject_cast<TStdDlgForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->windowTitle(), "Tab position");
      form->findChild<TUpDownEdit*>()->setText(typed);
      form->Buttons()->Buttons[0]->Click();
      stayedOpen = form->isVisible();
      // A refused dialog is still open, and without this Cancel the call below would not return.
      if (stayedOpen) form->Buttons()->Buttons[1]->Click();
    });
    // Starting from a right stop with leader 2 shows that a good answer replaces kind and leader
    // as well as the position.
    std::int32_t tab = MakeTabStop(720, tkRight, 2);
    const bool ok = AskTabPosition(nullptr, tab);
    EXPECT_EQ(ok, message == nullptr) << typed;
    EXPECT_EQ(stayedOpen, message != nullptr) << typed;
    if (message != nullptr) {
      ASSERT_EQ(presenter.Texts.size(), 1u) << typed;
      EXPECT_EQ(presenter.Texts[0], message) << typed;
    } else {
      EXPECT_EQ(tab, MakeTabStop(2160, tkLeft, 0));
    }
  }
}

}  // namespace
