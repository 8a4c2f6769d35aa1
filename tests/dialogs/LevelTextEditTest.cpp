/*
 * Drives a level text editor through simulated keys, pastes and clicks, then checks its text,
 * caret, scrolling and signals. The fixture gives each test a fresh editor, counts its change
 * callbacks and swaps in a desktop service that counts beeps. A refused key shows up as a beep
 * without a change, an accepted edit as a change.
 */
#include "dialogs/LevelTextEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "platform/Desktop.h"
#include "tests/support/QtTestApp.h"

namespace {

struct CountingDesktop : platform::IDesktopServices {
  void Beep(std::uint32_t) override { ++Beeps; }
  int Beeps = 0;
};

class LevelTextEditTest : public ::testing::Test {
 protected:
  LevelTextEditTest() {
    edit.resize(240, 24);
    edit.OnChange = [this] { ++changes; };
    edit.show();
    edit.setFocus();
  }

  // Must stay ahead of the editor: members are built in declaration order, and a QWidget needs a
  // QApplication.
  bool app_ = (testsupport::EnsureQApplication(), true);
  CountingDesktop desktop;
  platform::TScopedService<platform::IDesktopServices> desktopScope{platform::DesktopServicesSlot, desktop};
  TLevelTextEdit edit;
  int changes = 0;
};

TEST_F(LevelTextEditTest, TypingIntoAFullTextBeepsAndChangesNothing) {
  edit.SetText(WideString(255, u'x'));
  QTest::keyClick(&edit, Qt::Key_Y);
  EXPECT_EQ(edit.Count(), 255);
  EXPECT_EQ(edit.Text(), WideString(255, u'x'));
  EXPECT_EQ(desktop.Beeps, 1);
  EXPECT_EQ(changes, 0);

  // A paste stops at 255 items.
  edit.SetText(WideString(253, u'x'));
  // Only two of the four characters fit after 253, and the cut-off paste adds no beep.
  edit.Paste("abcd");
  EXPECT_EQ(edit.Count(), 255);
  EXPECT_EQ(edit.Text().substr(253), u"ab");
  EXPECT_EQ(desktop.Beeps, 1);
}

TEST_F(LevelTextEditTest, PasteStopsAtTheFirstControlCharacter) {
  edit.SetText(WideString{0, u'.'});
  edit.SetCaret(1);
  QApplication::clipboard()->setText("ab\tcd");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  // The tab ends the paste, and the two inserted characters count as one change.
  EXPECT_EQ(edit.Text(), (WideString{0, u'a', u'b', u'.'}));
  EXPECT_EQ(edit.Caret(), 3);
  EXPECT_EQ(changes, 1);
}

TEST_F(LevelTextEditTest, KeysMoveTheCaretAndBeepAtTheLimits) {
  edit.SetText(u"ab");
  QTest::keyClick(&edit, Qt::Key_Delete);  // at the end
  EXPECT_EQ(desktop.Beeps, 1);
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_Backspace);  // at the start
  EXPECT_EQ(desktop.Beeps, 2);
  EXPECT_EQ(edit.Text(), u"ab");
  QTest::keyClick(&edit, Qt::Key_Right);
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.Text(), u"a");
  QTest::keyClicks(&edit, "xy");
  EXPECT_EQ(edit.Text(), u"axy");
  QTest::keyClick(&edit, Qt::Key_Left);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.Text(), u"ay");
  EXPECT_EQ(edit.Caret(), 1);
  // Delete, x, y and the last Backspace; SetText and the refused keys do not count.
  EXPECT_EQ(changes, 4);
}

TEST_F(LevelTextEditTest, PlaceholdersShowTheirNumbersAndAnEmptyNumberTakesNoWidth) {
  edit.OnPlaceholderText = [](int code) {
    return std::pair<QString, QColor>(code == 1 ? QString() : QString("iv"), QColor(Qt::yellow));
  };
  edit.SetText(WideString{0, 1, u'.'});
  EXPECT_GT(edit.ItemWidth(0), 0);
  EXPECT_EQ(edit.ItemWidth(1), 0);
  EXPECT_GT(edit.ItemWidth(2), 0);
  // A click falls before the item whose middle it does not reach.
  EXPECT_EQ(edit.ItemAt(0), 0);
  // This point is past item 0 and the zero-width item 1, so the click lands before item 2.
  EXPECT_EQ(edit.ItemAt(3 + edit.ItemWidth(0)), 2);
  QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(1, 5));
  EXPECT_EQ(edit.Caret(), 0);
}

TEST_F(LevelTextEditTest, ALongTextScrollsToKeepTheCaretShown) {
  edit.SetText(WideString(200, u'm'));
  EXPECT_LT(edit.VisibleCount(), 200);
  EXPECT_GE(edit.Caret(), edit.FirstVisible());
  // Equality is allowed because the caret can stand after the last visible item.
  EXPECT_LE(edit.Caret(), edit.FirstVisible() + edit.VisibleCount());
  QTest::keyClick(&edit, Qt::Key_Home);
  EXPECT_EQ(edit.FirstVisible(), 0);
}

}  // namespace
