// The list commands in a real document window: Numbering and Bullets from the List Gallery
// (a second click takes the list off again), starting a new list, the bullet size and the
// refusal on style-controlled lists; a numbered list made with the List dialog and saved as
// DOCX and RTF reads back in LibreOffice with the same number texts.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "docfiles/DocSave.h"
#include "document/Fields.h"
#include "document/Document.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "formats/Formats.h"
#include "foundation/Styles.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/ListCommands.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "view/ui/DocForm.h"

namespace {

using Strings = std::vector<std::string>;

class ListCommandsTest : public shelluitest::CommandWindowFixture {
 protected:
  // The program's renumbering and list levels, as the program registers them.
  TFieldServicesScope fields;
  // The commands the lists panel enables run their bodies directly.
  void Run(TCommandId command) {
    ASSERT_TRUE(RunListCommand(command, *doc, CommandManager())) << command;
    doc->UpdateSelectionFormat();
  }
  void Type(const Strings& pars) { TypeParagraphs(pars); }
  void SelectAll() { QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier); }
  Strings Numbers() {
    Strings out;
    for (std::int32_t p = 0; p < doc->ParCount(); ++p) {
      WideString text;
      doc->Par(p)->GetListNumberText(text);
      out.emplace_back(text.begin(), text.end());
    }
    return out;
  }
};

TEST_F(ListCommandsTest, GalleryListsStartNewListAndSize) {
  ASSERT_NE(form, nullptr);
  Type({"alpha", "beta", "gamma"});
  SelectAll();
  CommandManager().Execute(cmNumbering);
  EXPECT_EQ(Numbers(), (Strings{"1. ", "2. ", "3. "}));
  // Starting a new list at the third paragraph numbers it from 1.
  QTest::keyClick(form, Qt::Key_End, Qt::ControlModifier);
  Run(cmStartNewList);
  EXPECT_EQ(Numbers(), (Strings{"1. ", "2. ", "1. "}));
  QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Numbers(), (Strings{"1. ", "2. ", "3. "}));

  // The number size grows in steps of at least two points.
  SelectAll();
  const std::int32_t list = doc->Par(0)->Format.List;
  Run(cmIncreaseBulletNumberSize);
  const std::int32_t size = ResolveList(*doc, list)->Level(0).CharFormat.FontSize;
  EXPECT_GE(size, 24);

  // Numbering again on numbered paragraphs takes the list off; Bullets gives bullets.
  SelectAll();
  CommandManager().Execute(cmNumbering);
  EXPECT_EQ(Numbers(), (Strings{"", "", ""}));
  SelectAll();
  CommandManager().Execute(cmBullets);
  EXPECT_EQ(doc->Par(2)->Format.List != 0, true);
  EXPECT_TRUE(ResolveList(*doc, doc->Par(2)->Format.List)->IsBulletLevel(0));
  EXPECT_TRUE(presenter.Texts.empty()) << presenter.Texts.front();
}

TEST_F(ListCommandsTest, StyleControlledListsAreRefused) {
  ASSERT_NE(form, nullptr);
  Type({"alpha"});
  SelectAll();
  CommandManager().Execute(cmNumbering);
  const std::int32_t list = doc->Par(0)->Format.List;
  ASSERT_NE(list, 0);
  TStyle& style = (*doc->Styles)[doc->Par(0)->Format.ParStyle];
  style.ParFormat.List = list;
  doc->UpdateSelectionFormat();
  Run(cmRemoveBulletsNumbers);
  EXPECT_EQ(doc->Par(0)->Format.List, list);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts.front().find("style-controlled"), std::string::npos);
  style.ParFormat.List = 0;
}

// A numbered list made with the List dialog: upper-case letters from "C".
TEST_F(ListCommandsTest, NumberedListReadsBackInLibreOffice) {
  ASSERT_NE(form, nullptr);
  RegisterFormats();
  Type({"alpha", "beta", "gamma"});
  SelectAll();
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* style = dialog->findChild<QComboBox*>("NumStyleCmbBx");
    const int index = style->findData(nfUpperLetter);
    style->setCurrentIndex(index);
    emit style->activated(index);
    dialog->findChild<QSpinBox*>("StartAtUpDnEdt")->setValue(3);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  CommandManager().Execute(cmList);
  ASSERT_EQ(Numbers(), (Strings{"C. ", "D. ", "E. "}));
  ASSERT_EQ(SaveDocumentToFile(*doc, home.Dir().File("list-docx.docx"), dfWordDocx), srSaved);
  ASSERT_EQ(SaveDocumentToFile(*doc, home.Dir().File("list-rtf.rtf"), dfRtf), srSaved);
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_TRUE(
      testsupport::LibreOfficeConvert(home.Dir(), {"list-docx.docx", "list-rtf.rtf"}, "txt:Text (encoded):UTF8"));
  const std::string docx = testsupport::LibreOfficeText(home.Dir().File("list-docx.txt"));
  const std::string rtf = testsupport::LibreOfficeText(home.Dir().File("list-rtf.txt"));
  EXPECT_EQ(docx, rtf);
  std::size_t at = 0;
  for (const char* line : {"C.", "alpha", "D.", "beta", "E.", "gamma"}) {
    at = docx.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << " in " << docx;
  }
}

}  // namespace
