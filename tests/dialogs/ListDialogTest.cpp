#include "dialogs/ListDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include "foundation/StrUtils.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace {

class ListDialogTest : public ::testing::Test {
 protected:
  ListDialogTest() { testsupport::EnsureQApplication(); }

  // Runs the dialog; act works on it once it is shown, then it is closed with OK (or Cancel).
  bool Run(const TAutoList* list, std::int32_t& level, const std::function<void(QDialog&)>& act, bool ok = true) {
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      act(*form);
      auto* buttons = form->findChild<QDialogButtonBox*>();
      buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    return ExecuteListDialog(doc, list, level, "List", chosen);
  }

  static void Choose(QDialog& form, const char* box, int format) {
    auto* combo = form.findChild<QComboBox*>(box);
    const int index = combo->findData(format);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }

  testsupport::ScopedProcessRoot root;
  TDoc doc{true};
  TOwnedPtr<TAutoList> chosen;
};

TEST_F(ListDialogTest, NumberedListFromTheGalleryDefault) {
  std::int32_t level = 3;
  ASSERT_TRUE(Run(nullptr, level, [](QDialog& form) {
    Choose(form, "NumStyleCmbBx", nfLowerLetter);
    form.findChild<QSpinBox*>("StartAtUpDnEdt")->setValue(3);
  }));
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(chosen->Simple);
  EXPECT_EQ(chosen->Levels[0].NumberFormat, nfLowerLetter);
  EXPECT_EQ(chosen->Levels[0].Start, 3);
  EXPECT_EQ(level, 0);  // a simple list
  WideString text;
  FormatListNumberText(*chosen, 0, LANG_ENGLISH, text);
  EXPECT_EQ(text, u"c.");

  // Cancel leaves the outputs alone.
  chosen.reset();
  level = 2;
  EXPECT_FALSE(Run(nullptr, level, [](QDialog&) {}, false));
  EXPECT_EQ(chosen, nullptr);
  EXPECT_EQ(level, 2);
}

TEST_F(ListDialogTest, NoneRemovesThePlaceholderAndNumbersPutItBack) {
  std::int32_t level = 0;
  ASSERT_TRUE(Run(nullptr, level, [](QDialog& form) {
    Choose(form, "NumStyleCmbBx", nfNone);
    auto* text = form.findChild<QLineEdit*>("LevelTextEdit");
    EXPECT_EQ(text->text(), ".");
    EXPECT_FALSE(form.findChild<QSpinBox*>("StartAtUpDnEdt")->isEnabled());
    Choose(form, "NumStyleCmbBx", nfDecimal);
    EXPECT_EQ(text->text(), QString(QChar(0x2460)) + ".");
    // Deleting the placeholder in the text switches the style to (None).
    text->setFocus();
    text->setCursorPosition(1);
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(form.findChild<QComboBox*>("NumStyleCmbBx")->currentData().toInt(), nfNone);
    // The text takes 255 items and no more.
    text->setText(QString(255, 'x'));
    emit text->textEdited(text->text());
    QTest::keyClick(text, Qt::Key_Y);
    EXPECT_EQ(text->text().size(), 255);
    text->setText(".");
    emit text->textEdited(".");
  }));
  EXPECT_EQ(chosen->Levels[0].NumberFormat, nfNone);
  EXPECT_EQ(chosen->Levels[0].Text, u".");
}

TEST_F(ListDialogTest, OutlineLevelsAndLevelNumbers) {
  std::int32_t level = 0;
  ASSERT_TRUE(Run(nullptr, level, [](QDialog& form) {
    form.findChild<QTabBar*>("KindTabs")->setCurrentIndex(lkMultilevel);
    form.findChild<QListWidget*>("LvlLstBx")->setCurrentRow(1);
    auto* text = form.findChild<QLineEdit*>("LevelTextEdit");
    text->setText("");
    emit text->textEdited("");
    auto* inserter = form.findChild<QComboBox*>("PrevLvlNumCmbBx");
    ASSERT_EQ(inserter->count(), 2);
    emit inserter->activated(0);
    text->setCursorPosition(1);
    emit inserter->activated(1);
  }));
  EXPECT_FALSE(chosen->Simple);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(chosen->Levels[1].Text, (WideString{0, 1}));
  EXPECT_EQ(chosen->Levels[1].NumberFormat, nfDecimal);  // its own number is back
}

TEST(ListDialogPlaceholder, GoesBeforeAClosingSeparator) {
  struct Case {
    WideString text;
    WideString expected;
  } cases[] = {
      {u".", WideString{0, u'.'}}, {u"()", WideString{u'(', 0, u')'}}, {u"x", WideString{u'x', 0}}, {u"", WideString{0}},
  };
  for (Case& c : cases) {
    InsertOwnPlaceholder(c.text, 0);
    EXPECT_EQ(c.text, c.expected);
  }
}

}  // namespace
