// "Send to Clipboard" in the Symbols window of the running program: the chosen character, or a
// special character, goes onto the clipboard through a scratch document; the open document is
// left as it was.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <string>

#include "dialogs/CharMap.h"
#include "dialogs/InsertSymbolForm.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "shell/ui/ClipboardCommands.h"
#include "shell/ui/Program.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"

namespace {

using shelluitest::App;

class SymbolClipboardTest : public shelluitest::ProgramRunFixture {
 protected:
  SymbolClipboardTest() {
    setup.Arguments = {file};
    setup.Parts.ClipboardManager = MakeProgramClipboardManager;
  }
  const std::string file = home.Copy("lo-plain.rtf", "symbols.rtf");
  TEditingBodiesScope editingBodies;
};

TEST_F(SymbolClipboardTest, SendToClipboardCopiesTheChosenSymbol) {
  bool checked = false;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    const std::string before = testsupport::Bytes(doc->Par(0)->PlainText);
    QGuiApplication::clipboard()->clear();
    dialogs::ShowInsertSymbolForm();
    dialogs::TInsertSymbolForm& form = dialogs::InsertSymbolForm();
    ASSERT_TRUE(form.CopyBtn->isVisible());
    form.SetFontAndChar("Liberation Serif", U'\u00A9');
    QTest::mouseClick(form.CopyBtn, Qt::LeftButton);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QString(QChar(0xA9)));
    // A special character: its command runs on the scratch document.
    form.Pages->setCurrentWidget(form.SpecSymbTabSheet);
    form.SpecSymbLstBx->setCurrentItem(form.SpecSymbLstBx->topLevelItem(0));  // Long Dash
    QTest::mouseClick(form.CopyBtn, Qt::LeftButton);
    data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QString(QChar(0x2014)));
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->PlainText), before);
    EXPECT_FALSE(doc->Modified);
    checked = true;
    form.hide();
    dialogs::FreeInsertSymbolForm();  // as the program frees it, before the application goes
    GetMainForm()->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(presenter.Texts.empty()) << (presenter.Texts.empty() ? std::string() : presenter.Texts[0]);
}

}  // namespace
