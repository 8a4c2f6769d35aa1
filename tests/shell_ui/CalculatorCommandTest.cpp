// Calculate Expression in the running program: the selected arithmetic's sum goes onto the
// clipboard as text with the block that keeps a paste from spacing it, and the document is
// left as it was.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <string>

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

class CalculatorCommandTest : public shelluitest::ProgramRunFixture {
 protected:
  CalculatorCommandTest() {
    setup.Arguments = {file};
    setup.Parts.ClipboardManager = MakeProgramClipboardManager;
  }
  const std::string file = home.Copy("lo-plain.rtf", "sum.rtf");
  TEditingBodiesScope editingBodies;
};

TEST_F(CalculatorCommandTest, TheSumOfTheSelectionGoesOntoTheClipboard) {
  bool checked = false;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    doc->PlaceCaret(TDocPosition{0, 0}, 4);
    TMemory text;
    const std::string typed = "$12.50 + 3\r\n";
    text.AppendBlock(typed.data(), static_cast<std::int32_t>(typed.size()));
    TInsertTextParams params;
    params.Text = &text;
    doc->ExecuteOperation(ocInsertText, &params);
    const std::size_t history = doc->UndoHistory.size();
    doc->SetSelection(0, 0, 0, 10, 2);
    CommandManager().Execute(cmCalculate);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), "$15.50");
    bool block = false;
    for (const QString& format : data->formats()) block = block || format == "application/x-quorvell-non-whole-words";
    EXPECT_TRUE(block) << data->formats().join(",").toStdString();
    EXPECT_EQ(doc->UndoHistory.size(), history);
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->PlainText).substr(0, 10), "$12.50 + 3");
    checked = true;
    // Closed without the question about saving the typed line.
    doc->Undo(true);
    doc->Modified = 0;
    GetMainForm()->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(presenter.Texts.empty()) << (presenter.Texts.empty() ? std::string() : presenter.Texts[0]);
}

}  // namespace
