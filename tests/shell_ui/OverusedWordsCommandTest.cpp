// Overused Words in the running program: the command shows the tool on the active document,
// Next selects a repeated word in both places, and the frequencies page's list goes onto the
// clipboard as lines of text and count.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <string>

#include "dialogs/OverusedWordsForm.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "foundation/Memory.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ClipboardCommands.h"
#include "shell/ui/Program.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"

namespace {

using shelluitest::App;

class OverusedWordsCommandTest : public shelluitest::ProgramRunFixture {
 protected:
  // The base fixture's setup is filled here, before the test starts the program: the copied file
  // is the only argument, and the clipboard manager is the program's own.
  OverusedWordsCommandTest() {
    setup.Arguments = {file};
    setup.Parts.ClipboardManager = MakeProgramClipboardManager;
  }
  const std::string file = home.Copy("lo-plain.rtf", "words.rtf");
  TEditingBodiesScope editingBodies;
};

// The steps run inside the started program, from OnStarted. A failed assertion there leaves only
// the lambda, so checked is set near its end and tested after the run.
TEST_F(OverusedWordsCommandTest, TheToolFindsRepetitionsAndCopiesTheFrequencies) {
  bool checked = false;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    doc->PlaceCaret(TDocPosition{0, 0}, 4);
    TMemory text;
    const std::string typed = "pear apple pear\r\n";
    text.AppendBlock(typed.data(), static_cast<std::int32_t>(typed.size()));
    TInsertTextParams params;
    params.Text = &text;
    doc->ExecuteOperation(ocInsertText, &params);
    // Back in front of the typed words, so that Next meets the first pear from the start of the
    // text.
    doc->PlaceCaret(TDocPosition{0, 0}, 4);
    CommandManager().Execute(cmOverusedWords);
    TOverusedWordsForm& form = OverusedWordsForm();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle().toStdString(), "Overused Words");
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    ASSERT_EQ(doc->Selection.Count(), 2);
    EXPECT_EQ(doc->Selection.First().Start.Offset, 0);
    // "pear " takes 5 characters and "apple " 6, so the second pear starts at 11.
    EXPECT_EQ(doc->Selection.Last().Start.Offset, 11);
    form.PgCtrl->setCurrentWidget(form.StatsTabSheet);
    form.SendToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The leading line break shows that pear is not the first line of the list; word and count are
    // parted by a tab.
    EXPECT_TRUE(data->text().contains("\r\npear\t2\r\n")) << data->text().toStdString();
    checked = true;
    form.hide();
    // The typing is undone and the modified mark cleared, so that closing the window has no
    // changes to ask about and the program ends by itself.
    doc->Undo(true);
    doc->Modified = 0;
    GetMainForm()->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(presenter.Texts.empty()) << (presenter.Texts.empty() ? std::string() : presenter.Texts[0]);
}

}  // namespace
