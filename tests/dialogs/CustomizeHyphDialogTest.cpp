// Customize Hyphenation on real widgets: the typed pattern cleaned up, Add and Replace by the
// word's key, the list in key order, Delete, files, and OK with a pattern not added.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <fstream>

#include "dialogs/CustomizeHyphDialog.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using dialogs::TCustomizeHyphForm;

class CustomizeHyphDialogTest : public dialogtest::DialogFixture {
 protected:
  void Type(TCustomizeHyphForm& form, const char* text) {
    form.PatternEdt->clear();
    QTest::keyClicks(form.PatternEdt, text);
  }
};

TEST_F(CustomizeHyphDialogTest, PatternsGoInKeyOrderAndReplaceTheirWord) {
  TCustomizeHyphForm form(nullptr, "English (US)", {"wat-er", "draught"}, "");
  EXPECT_EQ(form.windowTitle(), "Customize Hyphenation: English (US)");
  Type(form, " com--bi-na-tion- ");
  EXPECT_EQ(form.Pattern(), "com-bi-na-tion");
  EXPECT_EQ(form.AddBtn->text(), "&Add");
  QTest::mouseClick(form.AddBtn, Qt::LeftButton);
  EXPECT_EQ(form.Forms(), (std::vector<AnsiString>{"com-bi-na-tion", "draught", "wat-er"}));
  EXPECT_FALSE(form.AddBtn->isEnabled());  // the pattern is listed as it stands
  // The same word, whatever its case and hyphens, selects the entry and replaces it.
  Type(form, "Combination");
  EXPECT_EQ(form.PatternLstBx->currentRow(), 0);
  EXPECT_EQ(form.AddBtn->text(), "&Replace");
  QTest::mouseClick(form.AddBtn, Qt::LeftButton);
  EXPECT_EQ(form.Forms(), (std::vector<AnsiString>{"Combination", "draught", "wat-er"}));
  // Typing ahead selects the first entry the key begins.
  Type(form, "dr");
  EXPECT_EQ(form.PatternLstBx->currentRow(), 1);
  EXPECT_EQ(form.AddBtn->text(), "&Add");
  // Delete selects the entry at the same place and shows it.
  QTest::mouseClick(form.DelBtn, Qt::LeftButton);
  EXPECT_EQ(form.Forms(), (std::vector<AnsiString>{"Combination", "wat-er"}));
  EXPECT_EQ(form.PatternEdt->text(), "wat-er");
  QTest::mouseClick(form.DelBtn, Qt::LeftButton);
  QTest::mouseClick(form.DelBtn, Qt::LeftButton);
  EXPECT_TRUE(form.Forms().empty());
  EXPECT_FALSE(form.DelBtn->isEnabled());
}

TEST_F(CustomizeHyphDialogTest, FilesLoadSortedAndSaveAsListed) {
  testsupport::TempDir dir;
  std::ofstream(dir.File("in.txt")) << "zoo-keep-er\r\nap-ple\r\n\r\nMid-dle\n";
  TCustomizeHyphForm form(nullptr, "English (US)", {"old"}, "typed");
  ASSERT_TRUE(form.LoadFrom(QString::fromStdString(dir.File("in.txt"))));
  EXPECT_EQ(form.Forms(), (std::vector<AnsiString>{"ap-ple", "Mid-dle", "zoo-keep-er"}));
  EXPECT_TRUE(form.PatternEdt->text().isEmpty());
  const QString folder = QString::fromStdString(dir.Path());
  EXPECT_EQ(TCustomizeHyphForm::FreeSaveName(folder), "Hyphenation Patterns 1.txt");
  ASSERT_TRUE(form.SaveTo(folder + "/Hyphenation Patterns 1.txt"));
  EXPECT_EQ(TCustomizeHyphForm::FreeSaveName(folder), "Hyphenation Patterns 2.txt");
  std::ifstream saved(dir.File("Hyphenation Patterns 1.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "ap-ple\r\nMid-dle\r\nzoo-keep-er\r\n");
}

TEST_F(CustomizeHyphDialogTest, OkAsksAboutAPatternNotAdded) {
  std::vector<AnsiString> forms{"wat-er"};
  presenter.Answer = mrNo;
  WhenModal([](QWidget* w) {
    auto* form = static_cast<TCustomizeHyphForm*>(w);
    form->OkBtn->click();  // asked, answered No: stays open
    EXPECT_TRUE(form->isVisible());
    form->PatternEdt->clear();
    form->OkBtn->click();
  });
  EXPECT_TRUE(dialogs::ShowCustomizeHyphenation(forms, "English (US)", "hy-phen"));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Are you sure that you want to close this dialog without adding the \"hy-phen\" pattern?");
  EXPECT_EQ(forms, (std::vector<AnsiString>{"wat-er"}));
}

}  // namespace
