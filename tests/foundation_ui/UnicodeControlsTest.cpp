/*
 * Checks that the wide-text controls hand back what they were given, tell their change handlers
 * once for each real change, and carry an object beside each item. The last test checks two cursor
 * functions against each other. Each test first makes sure the application object exists, since Qt
 * widgets cannot be built without one.
 */
#include "foundation/ui/UnicodeControls.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QKeyEvent>
#include <QTest>

#include "foundation/ui/CursorPos.h"
#include "tests/foundation_ui/UiTestSupport.h"

namespace {

TEST(UnicodeControls, AnEqualTextNotifiesNobody) {
  uitest::App();
  TEditW edit;
  TMemoW memo;
  TComboBoxW combo;
  combo.setEditable(true);
  TLabelW label;
  int edits = 0, memos = 0, combos = 0, labels = 0;
  edit.OnChange = [&] { ++edits; };
  memo.OnChange = [&] { ++memos; };
  combo.OnChange = [&] { ++combos; };
  label.OnChange = [&] { ++labels; };
  // The last character lies beyond U+FFFF and takes two UTF-16 units, so splitting or dropping
  // half of it would show.
  const WideString greek = u"\u03B1\u03B2\u03B3 \U0001D11E";
  for (int i = 0; i < 2; ++i) {
    edit.SetText(greek);
    memo.SetText(greek);
    combo.SetText(greek);
    label.SetCaption(greek);
  }
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(memos, 1);
  EXPECT_EQ(combos, 1);
  EXPECT_EQ(labels, 1);
  EXPECT_EQ(edit.GetText(), greek);
  EXPECT_EQ(memo.GetText(), greek);
  EXPECT_EQ(combo.GetText(), greek);
  EXPECT_EQ(label.GetCaption(), greek);
  // A character typed outside the code page stays.
  edit.clear();
  for (const char16_t* c : {u"\u03A9", u"x"}) {
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf16(c));
    QApplication::sendEvent(&edit, &typed);
  }
  EXPECT_EQ(edit.GetText(), u"\u03A9x");
  edit.selectAll();
  edit.ReplaceSelection(u"\u0416");
  EXPECT_EQ(edit.GetText(), u"\u0416");
}

TEST(UnicodeControls, ItemsKeepTheirTextsAndObjects) {
  uitest::App();
  TWideStringList items;
  int a = 1, b = 2;
  items.AddObject(u"\u05D0\u05D1", &a);
  items.AddObject(u"plain", nullptr);
  items.AddObject(u"\u4E2D", &b);
  TComboBoxW combo;
  combo.SetItems(items);
  TWideStringList back;
  combo.GetItems(back);
  ASSERT_EQ(back.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.GetString(i), items.GetString(i));
    EXPECT_EQ(back.GetObject(i), items.GetObject(i));
  }
  TListBoxW list;
  list.SetItems(items);
  // The list still holds the three items read from the combo box, so a count of 3 also shows that
  // GetItems replaces its contents instead of appending.
  list.GetItems(back);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.GetString(2), u"\u4E2D");
  EXPECT_EQ(list.ItemObject(2), &b);
  EXPECT_EQ(list.ItemObject(7), nullptr);
}

TEST(UnicodeControls, CursorPositions) {
  uitest::App();
  QWidget w;
  w.setGeometry(100, 50, 200, 100);
  w.show();
  QCursor::setPos(130, 70);
  TPoint screen, local;
  ASSERT_TRUE(GetCursorScreenPos(screen));
  GetCursorPosInControl(&w, local);
  // The expected values come from the position read back, not from 130 and 70, so they hold even
  // where the platform puts the pointer elsewhere.
  EXPECT_EQ(local.x, screen.x - w.mapToGlobal(QPoint(0, 0)).x());
  EXPECT_EQ(local.y, screen.y - w.mapToGlobal(QPoint(0, 0)).y());
}

}  // namespace
