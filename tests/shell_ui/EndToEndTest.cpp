// The whole program on a real document: started with it on the command line, it shows the
// document paginated in its window; the zoom-in command and the close command then work on
// it through the command manager as the menus and keys run them, and keys typed into the
// window edit it and save it.
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <set>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "platform/BitmapCanvas.h"
#include "platform/Sound.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/WindowSurface.h"
#include "shell/CommandManager.h"
#include "shell/ui/DocWindows.h"
#include "shell/ui/Program.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"

namespace {

using shelluitest::App;
using shelluitest::RunLoopFor;

// The number of distinct colours of a window's picture (a painted page shows text on paper on
// the window's background).
int ColourCount(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

class EndToEndTest : public shelluitest::ProgramRunFixture {
 protected:
  EndToEndTest() { setup.Arguments = {file}; }

  const std::string file = testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-formatting.rtf");
};

TEST_F(EndToEndTest, StartedWithADocumentZoomsInAndClosesIt) {
  bool checked = false;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    TMainForm* form = GetMainForm();
    EXPECT_EQ(doc->FileName, file);
    // Paginated and painted in its own window, the active MDI child.
    EXPECT_GE(view::PageCount(*doc), 1);
    QMdiSubWindow* window = form->MdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(doc->Window, nullptr);
    EXPECT_EQ(window->widget(), static_cast<QWidget*>(doc->Window));
    EXPECT_TRUE(window->widget()->isVisible());
    EXPECT_GT(ColourCount(*window->widget()), 2);

    EXPECT_EQ(doc->Zoom, 100);
    CommandManager().Execute(6196);
    EXPECT_EQ(doc->Zoom, 110);
    EXPECT_EQ(doc->ZoomMode, zmNone);

    CommandManager().Execute(140);
    EXPECT_EQ(GetActiveDoc(), nullptr);
    EXPECT_EQ(GetDocDispatcher()->DocCount(), 0);
    // The window goes once the event loop has it again.
    QTimer::singleShot(20, form, [&checked, form] {
      EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());
      checked = true;
      form->close();
    });
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(sounds.Events, (std::vector<std::int32_t>{200, 10120, 2040, 220}));
  EXPECT_TRUE(presenter.Texts.empty());
}

// A window that refuses to close (the user cancelled the question about saving) keeps its
// document; asked again when the program closes, it lets it go.
struct TRefusingOnce : IDocWindowWidgets {
  bool CloseQuery(TDoc&) override { return Asked++ > 0; }
  int Asked = 0;
};

TEST_F(EndToEndTest, CloseKeepsADocumentWhoseWindowRefuses) {
  TRefusingOnce windows;
  platform::TScopedService<IDocWindowWidgets> windowScope{DocWindowWidgetsSlot, windows};
  bool open = false;
  setup.OnStarted = [&] {
    CommandManager().Execute(140);
    open = GetActiveDoc() != nullptr && GetActiveDoc()->FileName == file;
    GetMainForm()->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(open);
  EXPECT_EQ(windows.Asked, 2);
  EXPECT_EQ(sounds.Events, (std::vector<std::int32_t>{200, 220}));
}

// Typing in the document window as the user does: the window after loading looks like the
// reviewed image; "Hello", Enter, Backspace and Ctrl+Z go through the keys of the document
// window, each leaving the picture a full repaint gives (a deleted character and a changed
// paragraph count repaint the page from the paragraph on); Ctrl+S saves, and the saved file
// read back holds the typed text on its own line.
class TypingEndToEndTest : public shelluitest::ProgramRunFixture {
 protected:
  TypingEndToEndTest() {
    setup.Arguments = {file};
    saveDialog.target = home.Dir().File("saved.rtf");
    // Paragraphs paint through the Qt memory canvases, as in the program.
    canvasBackend = platform::CanvasBackendSlot.Register(nullptr);
    platform::InstallQtCanvasBackend();
  }
  ~TypingEndToEndTest() override {
    platform::CanvasBackendSlot.Register(canvasBackend);
    platform::SetBitmapCanvasBridge(nullptr);
  }

  const std::string file = home.Copy("lo-formatting.rtf", "typed.rtf");
  TEditingBodiesScope editingBodies;  // typing runs as undoable operations, as in the program
  shelluitest::TAcceptingSaveDialog saveDialog;
  platform::TCanvasBackend* canvasBackend = nullptr;
};

TEST_F(TypingEndToEndTest, TypedTextIsSavedWithCtrlS) {
  std::vector<std::string> loaded, typed;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    auto* window = static_cast<QWidget*>(doc->Window);
    ASSERT_NE(window, nullptr);
    testsupport::ExpectLooksLike(window->grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/document-window-lo-formatting.png"));
    loaded = testsupport::StoryTexts(*doc, stMain);
    ASSERT_EQ(doc->Caret.Par, 0);
    ASSERT_EQ(doc->Caret.Offset, 0);

    // After each key the window shows what a full repaint shows.
    platform::TWindowSurface& surface = doc->Window->Surface();
    auto pictureIsFresh = [&surface] {
      QApplication::processEvents();
      const QImage shown = surface.Image().copy();
      surface.InvalidateRect(TRect{0, 0, surface.width(), surface.height()});
      QApplication::processEvents();
      return shown == surface.Image();
    };
    // A character deleted and brought back: the paragraph is laid out again in place.
    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->PlainText), loaded[0].substr(1));
    EXPECT_TRUE(pictureIsFresh());
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(pictureIsFresh());
    QTest::keyClicks(window, "Hello");
    EXPECT_TRUE(pictureIsFresh());
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(pictureIsFresh());
    QTest::keyClick(window, Qt::Key_Backspace);
    EXPECT_TRUE(pictureIsFresh());
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->PlainText), "Hello" + loaded[0]);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);  // brings back the paragraph break
    EXPECT_TRUE(pictureIsFresh());
    typed = testsupport::StoryTexts(*doc, stMain);
    // The file lies in a temporary folder: saving asks where, and the answer is taken.
    platform::TScopedService<ISaveCommandServices> saveScope(SaveCommandServicesSlot, saveDialog);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->NeedsSaving());
    GetMainForm()->close();
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
  EXPECT_TRUE(presenter.Texts.empty()) << (presenter.Texts.empty() ? std::string() : presenter.Texts[0]);
  ASSERT_FALSE(loaded.empty());
  std::vector<std::string> expected = loaded;
  expected.insert(expected.begin(), "Hello\x02");
  EXPECT_EQ(typed, expected);

  TDoc saved(true);
  ASSERT_TRUE(LoadFile(saved, saveDialog.target, dfRtf));
  EXPECT_EQ(testsupport::StoryTexts(saved, stMain), expected);
}

}  // namespace
