// The whole program on a real document: started with it on the command line, it shows the
// document paginated in its window; the zoom-in command and the close command then work on
// it through the command manager as the menus and keys run them, and keys typed into the
// window edit it and save it; the paragraph keys and an update of Normal change it as shown.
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
#include "document/Dispatcher.h"
#include "foundation/Styles.h"
#include "platform/Sound.h"
#include "platform/qt/WindowSurface.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/DocWindows.h"
#include "shell/ui/Program.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/QtTestSupport.h"
#include "view/Line.h"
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
    EXPECT_EQ(window->widget(), static_cast<QWidget*>(DocFormOf(*doc)));
    EXPECT_TRUE(window->widget()->isVisible());
    EXPECT_GT(ColourCount(*window->widget()), 2);

    EXPECT_EQ(doc->Zoom, 100);
    CommandManager().Execute(cmZoomIn);
    EXPECT_EQ(doc->Zoom, 110);
    EXPECT_EQ(doc->ZoomMode, zmNone);

    CommandManager().Execute(cmClose);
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
    CommandManager().Execute(cmClose);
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
  explicit TypingEndToEndTest(const std::string& sample = "lo-formatting.rtf") : file(home.Copy(sample, "typed.rtf")) {
    setup.Arguments = {file};
    saveDialog.target = home.Dir().File("saved.rtf");
  }

  // Once a key has been handled, before anything else runs: the window shows what a full
  // repaint of it shows.
  static testing::AssertionResult PictureIsFresh(TDoc& doc) { return testsupport::ShowsFreshPicture(DocFormOf(doc)->Surface()); }

  // Ctrl+S in the document's window saves where the accepting dialog says; then the program
  // closes.
  void SaveWithCtrlSAndClose(TDoc& doc) {
    platform::TScopedService<ISaveCommandServices> saveScope(SaveCommandServicesSlot, saveDialog);
    QTest::keyClick(static_cast<QWidget*>(DocFormOf(doc)), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc.NeedsSaving());
    GetMainForm()->close();
  }

  // Runs the program with the set-up; it ends without a message shown.
  void RunWithoutMessages() {
    EXPECT_EQ(RunProgram(App(), setup), 0);
    EXPECT_TRUE(presenter.Texts.empty()) << (presenter.Texts.empty() ? std::string() : presenter.Texts[0]);
  }

  const std::string file;
  TEditingBodiesScope editingBodies;  // typing runs as undoable operations, as in the program
  shelluitest::TAcceptingSaveDialog saveDialog;
  testsupport::TQtCanvasBackendScope qtCanvases;  // paragraphs paint through Qt canvases, as in the program
};

TEST_F(TypingEndToEndTest, TypedTextIsSavedWithCtrlS) {
  std::vector<std::string> loaded, typed;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    auto* window = static_cast<QWidget*>(DocFormOf(*doc));
    ASSERT_NE(window, nullptr);
    testsupport::ExpectLooksLike(window->grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/document-window-lo-formatting.png"));
    loaded = testsupport::StoryTexts(*doc, stMain);
    ASSERT_EQ(doc->Caret.Par, 0);
    ASSERT_EQ(doc->Caret.Offset, 0);

    // A character deleted and brought back: the paragraph is laid out again in place.
    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->PlainText), loaded[0].substr(1));
    EXPECT_TRUE(PictureIsFresh(*doc));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(PictureIsFresh(*doc));
    QTest::keyClicks(window, "Hello");
    EXPECT_TRUE(PictureIsFresh(*doc));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(PictureIsFresh(*doc));
    QTest::keyClick(window, Qt::Key_Backspace);
    EXPECT_TRUE(PictureIsFresh(*doc));
    EXPECT_EQ(testsupport::Bytes(doc->Par(0)->PlainText), "Hello" + loaded[0]);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);  // brings back the paragraph break
    EXPECT_TRUE(PictureIsFresh(*doc));
    typed = testsupport::StoryTexts(*doc, stMain);
    // The file lies in a temporary folder: saving asks where, and the answer is taken.
    SaveWithCtrlSAndClose(*doc);
  };
  RunWithoutMessages();
  ASSERT_FALSE(loaded.empty());
  std::vector<std::string> expected = loaded;
  expected.insert(expected.begin(), "Hello\x02");
  EXPECT_EQ(typed, expected);

  TDoc saved(true);
  ASSERT_TRUE(LoadFile(saved, saveDialog.target, dfRtf));
  EXPECT_EQ(testsupport::StoryTexts(saved, stMain), expected);
}

// Deleting a word and joining, sorting and moving paragraphs by their keys in the program's
// document window, on a document LibreOffice wrote: each step changes the paragraphs as it
// should and repaints them, its Ctrl+Z brings back the paragraphs before it, and the saved
// file, as LibreOffice reads it, holds the paragraphs in the order they were left in.
class ParagraphKeysEndToEndTest : public TypingEndToEndTest {
 protected:
  ParagraphKeysEndToEndTest() : TypingEndToEndTest("lo-paragraphs.rtf") {}

  // The main story's paragraphs without their marks.
  static std::vector<std::string> Texts(TDoc& doc) {
    std::vector<std::string> texts = testsupport::StoryTexts(doc, stMain);
    for (std::string& t : texts)
      if (!t.empty() && t.back() == '\x02') t.pop_back();
    return texts;
  }
  // Selects the paragraphs from first to last with the keyboard.
  static void SelectPars(QWidget* window, int first, int last) {
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < first; ++i) QTest::keyClick(window, Qt::Key_Down);
    for (int i = first; i < last; ++i) QTest::keyClick(window, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_End, Qt::ShiftModifier);
  }
};

TEST_F(ParagraphKeysEndToEndTest, KeysEditParagraphsUndoEachStepAndSave) {
  using Strings = std::vector<std::string>;
  const Strings loaded = {"one two three", "cherry pie", "apple tart", "banana split", "The end."};
  Strings last;
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    auto* window = static_cast<QWidget*>(DocFormOf(*doc));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Texts(*doc), loaded);

    // Ctrl+Del with the caret before "two": one space stays between "one" and "three".
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i) QTest::keyClick(window, Qt::Key_Right);
    ASSERT_EQ(doc->Caret.Offset, 4);
    QTest::keyClick(window, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Texts(*doc)[0], "one three");
    EXPECT_TRUE(PictureIsFresh(*doc));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Texts(*doc), loaded);
    EXPECT_TRUE(PictureIsFresh(*doc));

    // Each step works on the paragraphs the one before left.
    struct TStep {
      const char* what;
      int first, last;  // the paragraphs selected
      std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
      Strings expected;
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const TStep steps[] = {
        {"sort ascending (Ctrl+Shift+K, A)", 1, 3, {{Qt::Key_K, ctrlShift}, {Qt::Key_A, Qt::NoModifier}},
         {"one two three", "apple tart", "banana split", "cherry pie", "The end."}},
        {"move up (Shift+Alt+Up)", 1, 3, {{Qt::Key_Up, Qt::ShiftModifier | Qt::AltModifier}},
         {"apple tart", "banana split", "cherry pie", "one two three", "The end."}},
        {"join (Ctrl+Shift+U)", 0, 2, {{Qt::Key_U, ctrlShift}},
         {"apple tart banana split cherry pie", "one two three", "The end."}},
    };
    for (const TStep& s : steps) {
      const Strings before = Texts(*doc);
      for (int round = 0; round < 2; ++round) {  // done, undone, and done again
        SelectPars(window, s.first, s.last);
        ASSERT_TRUE(doc->HasSingleRangeSelection()) << s.what;
        for (const auto& [key, mods] : s.keys) QTest::keyClick(window, key, mods);
        EXPECT_EQ(Texts(*doc), s.expected) << s.what;
        EXPECT_TRUE(PictureIsFresh(*doc)) << s.what;
        if (round == 1) break;
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Texts(*doc), before) << s.what << ", undone";
        EXPECT_TRUE(PictureIsFresh(*doc)) << s.what << ", undone";
      }
    }
    last = Texts(*doc);
    SaveWithCtrlSAndClose(*doc);
  };
  RunWithoutMessages();
  ASSERT_EQ(last, (Strings{"apple tart banana split cherry pie", "one two three", "The end."}));

  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_TRUE(testsupport::LibreOfficeConvert(home.Dir(), {"saved.rtf"}, "txt:Text (encoded):UTF8"));
  std::string expected;
  for (const std::string& p : last) expected += p + "\n";
  EXPECT_EQ(testsupport::LibreOfficeText(home.Dir().File("saved.txt")), expected);
}

// Normal updated from a paragraph set in 14 points, in the program's document window: every
// Normal paragraph is laid out again at 14 points and the window shows the reviewed picture;
// Ctrl+Z gives back the picture from before.
class StyleUpdateEndToEndTest : public TypingEndToEndTest {
 protected:
  StyleUpdateEndToEndTest() : TypingEndToEndTest("lo-normal-sizes.rtf") {}

  // The heights of the paragraph's laid-out lines.
  static std::vector<std::int32_t> LineHeights(TDoc& doc, std::int32_t par) {
    std::vector<std::int32_t> heights;
    const TPar* p = doc.Par(par);
    for (std::int32_t i = 0; i < p->LineCount(); ++i)
      if (const view::TLine* line = view::LayoutLine(p->Line(i))) heights.push_back(line->Height);
    return heights;
  }
};

TEST_F(StyleUpdateEndToEndTest, UpdatingNormalFromA14PointParagraphLaysOutEveryNormalParagraphAgain) {
  setup.OnStarted = [&] {
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    auto* window = static_cast<QWidget*>(DocFormOf(*doc));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(doc->ParCount(), 3);
    const TStyle& normal = (*doc->Styles)[0];
    ASSERT_EQ(normal.Name, "Normal");
    const std::int32_t normalSize = normal.CharFormat.FontSize;  // not set: the document's default
    for (std::int32_t p = 0; p < 3; ++p) ASSERT_EQ(doc->Par(p)->Format.ParStyle, 0) << p;

    // The 14-point paragraph selected with the keys.
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    while (doc->Caret.Par < 1) QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Home);
    QTest::keyClick(window, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(doc->HasSingleRangeSelection());
    ASSERT_EQ(doc->Selection.First().Start.Par, 1);
    const std::vector<std::int32_t> fourteen = LineHeights(*doc, 1);
    ASSERT_EQ(fourteen.size(), 1u);
    const std::vector<std::int32_t> twelve = LineHeights(*doc, 2);
    ASSERT_EQ(twelve.size(), 1u);
    ASSERT_LT(twelve[0], fourteen[0]);
    ASSERT_TRUE(PictureIsFresh(*doc));
    const QImage before = window->grab().toImage();

    // Opcode 11 with the selection's style, as the update style command hands it over.
    TUpdateStyleParams params;
    params.Style = -1;
    doc->ExecuteOperation(ocUpdateStyle, &params);
    EXPECT_EQ((*doc->Styles)[0].CharFormat.FontSize, 28);
    for (std::int32_t p = 0; p < 3; ++p) {
      TCharFormat f;
      doc->Par(p)->GetCharFormatAt(0, f);
      EXPECT_EQ(f.FontSize, 28) << p;
      const std::vector<std::int32_t> heights = LineHeights(*doc, p);
      EXPECT_FALSE(heights.empty()) << p;
      for (std::int32_t h : heights) EXPECT_EQ(h, fourteen[0]) << p;
    }
    EXPECT_TRUE(PictureIsFresh(*doc));
    testsupport::ExpectLooksLike(window->grab().toImage(), QStringLiteral(QV_TEST_DATA_DIR "/ui/document-window-normal-14pt.png"));

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ((*doc->Styles)[0].CharFormat.FontSize, normalSize);
    EXPECT_EQ(LineHeights(*doc, 1), fourteen);
    EXPECT_EQ(LineHeights(*doc, 2), twelve);
    EXPECT_TRUE(PictureIsFresh(*doc));
    const std::string first = home.Dir().File("before-update.png");
    before.save(QString::fromStdString(first));
    testsupport::ExpectLooksLike(window->grab().toImage(), QString::fromStdString(first));
    GetMainForm()->close();
  };
  RunWithoutMessages();
}

}  // namespace
