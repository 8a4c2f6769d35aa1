// Cut, Copy and Paste in the running program: a formatted range of a real document copied with
// Ctrl+C lands on the application clipboard in our formats and order, pastes back with its
// formats, moves with Ctrl+X and Ctrl+V, and undoing every step gives back the loaded text.
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTest>

#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ClipboardCommands.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/Program.h"
#include "platform/qt/QtClipboard.h"
#include "docmanager/PasteOperations.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "view/ui/DocForm.h"

namespace {

using shelluitest::App;
using shelluitest::RunLoopFor;
using shelluitest::RunLoopUntil;

// The paragraph and offset of a text in the main story.
bool Find(TDoc& doc, const std::string& text, TDocPosition& at) {
  for (std::int32_t p = 0; p <= doc.StoryEnd(stMain); ++p) {
    const std::string plain = testsupport::Bytes(doc.Par(p)->PlainText);
    const std::size_t i = plain.find(text);
    if (i != std::string::npos) {
      at.Par = p;
      at.Offset = static_cast<std::int32_t>(i);
      return true;
    }
  }
  return false;
}

class ClipboardCommandsTest : public shelluitest::ProgramRunFixture {
 protected:
  ClipboardCommandsTest() {
    setup.Arguments = {file};
    setup.Parts.ClipboardManager = MakeProgramClipboardManager;
  }

  const std::string file = home.Copy("lo-formatting.rtf", "clip.rtf");
  TEditingBodiesScope editingBodies;  // Cut deletes through the editing operations
};

TEST_F(ClipboardCommandsTest, CopyPasteAndCutPasteInTheDocumentWindow) {
  bool checked = false;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    TMainForm* form = GetMainForm();
    QWidget* window = static_cast<QWidget*>(DocFormOf(*doc));
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> loaded = testsupport::StoryTexts(*doc, stMain);

    TDocPosition bold;
    ASSERT_TRUE(Find(*doc, "bold words", bold));
    doc->SetSelection(bold.Par, bold.Offset, bold.Par, bold.Offset + 10, 2);
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), (QStringList{"text/rtf", "Rich Text Format", "text/plain;charset=utf-8", "text/plain"}));
    EXPECT_EQ(data->data("text/plain").toStdString(), "bold words");
    // The RTF we offer, loaded as a document, has the range's text and its bold.
    const QByteArray rtf = data->data("text/rtf");
    TDoc copy(true);
    ASSERT_TRUE(LoadMemory(copy, rtf.constData(), static_cast<std::size_t>(rtf.size()), dfRtf, true));
    EXPECT_EQ(testsupport::Bytes(copy.Par(0)->PlainText).substr(0, 10), "bold words");
    TCharFormat f;
    copy.GetCharFormatAt(TDocPosition{0, 2}, f);
    EXPECT_NE(f.Bold, 0);

    // Pasted at the start of the document: bold there too.
    doc->PlaceCaret(TDocPosition{0, 0}, 4);
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->PlainText).substr(0, 10), "bold words");
    doc->GetCharFormatAt(TDocPosition{0, 2}, f);
    EXPECT_NE(f.Bold, 0);
    const int afterPaste = static_cast<int>(doc->UndoHistory.size());
    EXPECT_GE(afterPaste, 1);

    // Cut it again and paste it at the end of its paragraph.
    doc->SetSelection(0, 0, 0, 10, 2);
    QTest::keyClick(window, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(testsupport::StoryTexts(*doc, stMain), loaded);
    const std::int32_t end = doc->Par(0)->CharCount() - 1;
    doc->PlaceCaret(TDocPosition{0, end}, 4);
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    // Smart spacing puts a space between the last word and the pasted words.
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->PlainText).substr(static_cast<std::size_t>(end), 11), " bold words");

    // Each step undoes on its own; the last brings back the loaded text.
    int steps = 0;
    while (doc->CanUndo()) {
      doc->Undo(true);
      ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(testsupport::StoryTexts(*doc, stMain), loaded);
    checked = true;
    form->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(presenter.Texts.empty()) << (presenter.Texts.empty() ? std::string() : presenter.Texts[0]);
}

// Between two document windows; then LibreOffice's RTF put on the clipboard by another
// program, and the same data dropped on a window.
TEST_F(ClipboardCommandsTest, PasteBetweenWindowsAndFromLibreOffice) {
  const std::string second = home.Copy("lo-plain.rtf", "second.rtf");
  setup.Arguments = {file, second};
  bool checked = false;
  setup.OnStarted = [&] {
    TMainForm* form = GetMainForm();
    ASSERT_NE(form, nullptr);
    RunLoopFor(50);
    TDocDispatcher* dispatcher = GetDocDispatcher();
    ASSERT_EQ(dispatcher->DocCount(), 2);
    TDoc* source = dispatcher->Doc(0);
    TDoc* target = dispatcher->Doc(1);
    if (source->FileName != file) std::swap(source, target);
    // The commands work on the active MDI child.
    auto activate = [form](TDoc* doc) {
      for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
        if (sub->widget() == static_cast<QWidget*>(DocFormOf(*doc))) form->MdiArea()->setActiveSubWindow(sub);
      return RunLoopUntil([doc] { return GetActiveDoc() == doc; });
    };
    ASSERT_TRUE(activate(source));
    TDocPosition bold;
    ASSERT_TRUE(Find(*source, "bold words", bold));
    source->SetSelection(bold.Par, bold.Offset, bold.Par, bold.Offset + 10, 2);
    QTest::keyClick(static_cast<QWidget*>(DocFormOf(*source)), Qt::Key_C, Qt::ControlModifier);

    ASSERT_TRUE(activate(target));
    target->PlaceCaret(TDocPosition{0, 0}, 4);
    QTest::keyClick(static_cast<QWidget*>(DocFormOf(*target)), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(testsupport::Bytes(target->Par(0)->PlainText).substr(0, 10), "bold words");
    TCharFormat f;
    target->GetCharFormatAt(TDocPosition{0, 2}, f);
    EXPECT_NE(f.Bold, 0);

    // Another program's RTF (LibreOffice wrote this file).
    const std::string rtf = testsupport::ReadFile(file);
    auto* data = new QMimeData;
    data->setData("text/plain", "ignored");
    data->setData("text/rtf", QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    CommandManager().Flags |= cfClipboardChanged;
    target->PlaceCaret(TDocPosition{0, 0}, 4);
    QTest::keyClick(static_cast<QWidget*>(DocFormOf(*target)), Qt::Key_V, Qt::ControlModifier);
    TDocPosition pasted;
    ASSERT_TRUE(Find(*target, "The first paragraph has bold words", pasted));
    target->GetCharFormatAt(TDocPosition{pasted.Par, pasted.Offset + 25}, f);
    EXPECT_NE(f.Bold, 0);

    // Dropped: the drop's data replaces the clipboard for the paste.
    QMimeData dropped;
    dropped.setData("text/plain;charset=utf-8", "dropped text");
    platform::TQtMimeClipData drop(&dropped);
    ClipboardManager().SetDropData(&drop);
    target->PlaceCaret(TDocPosition{0, 0}, 4);
    PasteClipboard(*target, false, 0);
    ClipboardManager().SetDropData(nullptr);
    EXPECT_EQ(testsupport::Bytes(target->Par(0)->PlainText).substr(0, 12), "dropped text");
    while (target->CanUndo()) target->Undo(true);
    checked = true;
    form->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(checked);
}

// A clipboard that takes no data: Copy reports it with its box, and Cut deletes nothing.
struct TRefusingClipboard : platform::IClipboard {
  bool SetContent(const std::vector<std::pair<std::string, std::string>>&) override { return false; }
};

class ClipboardFailureTest : public shelluitest::MainFormFixture {
 protected:
  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
};

TEST_F(ClipboardFailureTest, AFailedCopyIsReportedAndCutKeepsTheText) {
  TProgramClipboardManager program;
  TRefusingClipboard refusing;
  platform::TScopedService<platform::IClipboard> scope{platform::ClipboardSlot, refusing};
  TDoc* doc = Open("lo-plain.rtf", "plain.rtf");
  ASSERT_NE(doc, nullptr);
  const std::vector<std::string> before = testsupport::StoryTexts(*doc, stMain);
  doc->SetSelection(0, 0, 0, 3, 2);
  CommandManager().Execute(cmCopy);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], CopyErrorText);
  CommandManager().Execute(cmCut);
  EXPECT_EQ(presenter.Texts.size(), 2u);
  EXPECT_EQ(testsupport::StoryTexts(*doc, stMain), before);
  EXPECT_FALSE(doc->CanUndo());
}

}  // namespace
