/*
 * Runs the single-string dialog and the string list editor through their widgets and checks the
 * resulting text, items and button states. The list editor keeps its items sorted, and the text in
 * its edit or combo box decides whether Add or Delete is enabled. Validators filter what may be
 * added by hand or loaded from a file. Questions go to a recording presenter whose Answer must be
 * set before the action that asks: 0 is Yes, 1 is No.
 */
#include "foundation/ui/StringEditors.h"

#include <gtest/gtest.h>

#include <QTest>

#include "foundation/ListFiles.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/foundation_ui/UiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(StringEditors, StringEditorLimitAndValidator) {
  uitest::App();
  StringEditMaxLength = 40;
  WideString text = u"start";
  int attempts = 0;
  // The validator counts its calls and refuses the first, so the first OK must leave the dialog
  // open and the second closes it. The last callback acts as the user while the dialog is up.
  bool ok = ShowStringEditDialog(
      text, "New Bookmark", [&](const WideString& t) { return ++attempts > 1 && !t.empty(); },
      [](TStrEditForm& form) {
        // Fifty characters exceed the limit on their own, so the result is 40 long whatever
        // becomes of "start".
        QTest::keyClicks(form.StrEdt, QString(50, 'x'));
        QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton);  // refused once
        EXPECT_TRUE(form.isVisible());
        QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton);
      });
  // The limit is a global shared with the other tests, so it is put back before the checks.
  StringEditMaxLength = 0;
  EXPECT_TRUE(ok);
  EXPECT_EQ(text.size(), 40u);
  EXPECT_EQ(attempts, 2);
}

TEST(StringEditors, ListEditorButtons) {
  uitest::App();
  TStrLstEditForm form;
  form.ItemValidator = [](const WideString& t) { return t.find(u' ') == WideString::npos; };
  form.Setup({u"pear", u"apple", u"Fig"}, nullptr);
  // Sorting ignores case: by character codes "Fig" would come before "apple".
  EXPECT_EQ(form.Items(), (std::vector<WideString>{u"apple", u"Fig", u"pear"}));
  form.StrEdt->SetText(u"pear");
  // Text already in the list can only be deleted, new text only added, and text the validator
  // rejects cannot be added.
  EXPECT_FALSE(form.AddBtn->isEnabled());
  EXPECT_TRUE(form.DelBtn->isEnabled());
  form.StrEdt->SetText(u"plum");
  EXPECT_TRUE(form.AddBtn->isEnabled());
  EXPECT_FALSE(form.DelBtn->isEnabled());
  form.StrEdt->SetText(u"two words");  // the validator rejects it
  EXPECT_FALSE(form.AddBtn->isEnabled());
  form.StrEdt->SetText(u"banana");
  form.Add();
  EXPECT_EQ(form.Items(), (std::vector<WideString>{u"apple", u"banana", u"Fig", u"pear"}));
  // The selection follows the new item to its sorted place.
  EXPECT_EQ(form.StrLstBx->currentRow(), 1);
  form.StrEdt->SetText(u"Fig");
  form.Delete();
  EXPECT_EQ(form.Items(), (std::vector<WideString>{u"apple", u"banana", u"pear"}));
  EXPECT_EQ(form.StrLstBx->currentRow(), 2);  // the item now at that place
  uitest::TRecordingPresenter boxes;
  boxes.Answer = 1;  // No
  form.DeleteAll();
  EXPECT_EQ(form.Items().size(), 3u);
  boxes.Answer = 0;  // Yes
  form.DeleteAll();
  EXPECT_TRUE(form.Items().empty());
  EXPECT_FALSE(form.DelAllBtn->isEnabled());
  form.setWindowTitle("Exceptions:");
  // The title's colon is dropped before the extension is added.
  EXPECT_EQ(form.DefaultSaveName(), "Exceptions.txt");
}

TEST(StringEditors, ListFilesLoadBoundedAndSaveAsUtf8) {
  uitest::App();
  testsupport::TempDir dir;
  // Mixed line ends, blank lines, a repeated "pear" and a line the validator rejects, all in one
  // file.
  testsupport::WriteFile(dir.File("words.txt"), "pear\r\n\r\nApple\napple\npear\nk\xC3\xA4se\n\nno good\n");
  TStrLstEditForm form;
  form.ItemValidator = [](const WideString& t) { return t.find(u' ') == WideString::npos; };
  form.Setup({u"old"}, nullptr);
  ASSERT_TRUE(form.LoadFromFile(dir.File("words.txt")));
  // Loading replaces "old" rather than adding to it. "Apple" and "apple" both stay: duplicates are
  // matched by case although the sort order ignores it.
  EXPECT_EQ(form.Items(), (std::vector<WideString>{u"Apple", u"apple", u"k\u00E4se", u"pear"}));
  // Not UTF-8: the list language's code page.
  testsupport::WriteFile(dir.File("latin.txt"), "k\xE4se\n");
  ASSERT_TRUE(form.LoadFromFile(dir.File("latin.txt")));
  EXPECT_EQ(form.Items(), (std::vector<WideString>{u"k\u00E4se"}));
  ASSERT_TRUE(form.SaveToFile(dir.File("out.txt")));
  // Written as UTF-8 with a plain line feed, even though the text was loaded from a single-byte
  // file.
  EXPECT_EQ(testsupport::ReadFile(dir.File("out.txt")), "k\xC3\xA4se\n");
  // Binary bytes load as lines of something; a file beyond the limit is refused.
  std::string binary;
  // 37 is odd, so i * 37 runs through all 256 byte values, zero included, sixteen times over.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37);
  testsupport::WriteFile(dir.File("binary.bin"), binary);
  EXPECT_TRUE(form.LoadFromFile(dir.File("binary.bin")));
  // One byte over the limit, the smallest size that has to be refused.
  testsupport::WriteFile(dir.File("huge.txt"), std::string(kMaxListFileSize + 1, 'a'));
  EXPECT_FALSE(form.LoadFromFile(dir.File("huge.txt")));
  EXPECT_FALSE(form.Items().empty());  // the list stays as it was
}

TEST(StringEditors, OkWithAnUnaddedWordAsksOnce) {
  uitest::App();
  uitest::TRecordingPresenter boxes;
  TStrLstEditForm form;
  form.Setup({u"one"}, nullptr);
  form.show();
  form.StrEdt->SetText(u"two");
  boxes.Answer = 1;  // No: stay
  QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0], "Are you sure that you want close this dialog without adding \"two\" to the list?");
  boxes.Answer = 0;  // Yes: close without adding
  QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.Items(), (std::vector<WideString>{u"one"}));
  // One question for each click on OK, two in all.
  EXPECT_EQ(boxes.Texts.size(), 2u);
}

TEST(StringEditors, PredefinedItems) {
  uitest::App();
  TStrLstEditForm form;
  std::vector<WideString> predefined{u"red", u"green"};
  form.Setup({u"red"}, &predefined);
  // Given predefined items, the editor offers the combo box in place of free typing.
  EXPECT_TRUE(form.StrEdt->isHidden());
  form.PredefCmbBx->setCurrentIndex(0);
  EXPECT_FALSE(form.AddBtn->isEnabled());  // already in the list
  form.PredefCmbBx->setCurrentIndex(1);
  EXPECT_TRUE(form.AddBtn->isEnabled());
  form.Add();
  EXPECT_EQ(form.Items(), (std::vector<WideString>{u"green", u"red"}));
  // Row 1 is "red", since "green" was sorted in before it; selecting it is enough to enable
  // Delete.
  form.StrLstBx->setCurrentRow(1);
  EXPECT_TRUE(form.DelBtn->isEnabled());
  form.Delete();
  EXPECT_EQ(form.Items(), (std::vector<WideString>{u"green"}));
}

}  // namespace
