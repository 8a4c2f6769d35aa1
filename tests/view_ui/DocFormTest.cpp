// The document window with real widgets on the project's fonts: documents opened through the
// dispatcher into an MDI area, keys and input-method text sent through QTest, the close
// question answered by the recording presenter.
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "docmanager/DocDisp.h"
#include "document/Editing.h"
#include "document/Fields.h"
#include "document/Paragraph.h"
#include "foundation/MessageBox.h"
#include "foundation/ProcessRoot.h"
#include "foundation/ui/NumericEdits.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/WindowSurface.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"
#include "view/Line.h"
#include "view/Page.h"
#include "view/PageServices.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

class DocFormTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }

  DocFormTest() {
    TOptions& o = *Options();
    o.LoadSave.UseDocFolder = true;
    o.LoadSave.DocFolder = dir.Path() + "/";
    area.resize(900, 700);
    area.show();
    dispatcher = std::make_unique<TDocDispatcher>();
    dispatcher->TemplatesFolderOverride = templates.Path() + "/";
  }
  ~DocFormTest() override {
    dispatcher.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TDocForm& Open(const std::string& path) {
    EXPECT_TRUE(dispatcher->OpenDoc(path, 7, 0));
    TDoc* doc = dispatcher->Doc(dispatcher->DocCount() - 1);
    TDocForm* form = doc->Window;
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    sub->resize(700, 500);
    sub->show();
    area.setActiveSubWindow(sub);
    form->setFocus();
    form->RefreshLayout();
    QApplication::processEvents();
    form->RecreateCaret();
    return *form;
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir.File(name);
    testsupport::WriteFile(path, text);
    return path;
  }
  std::string CopyData(const std::string& name) {
    return Write(name, testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/rtf/" + name));
  }
  static std::string ParText(TDoc& doc, std::int32_t par) {
    const TMemory& t = doc.Par(par)->PlainText;
    return std::string(reinterpret_cast<const char*>(t.Data()), static_cast<std::size_t>(t.Size()));
  }
  static std::u16string ParWide(TDoc& doc, std::int32_t par) {
    TDocSpan span;
    span.Start = TDocPosition{par, 0, 0, 0};
    span.Length = doc.Par(par)->CharCount();
    WideString w;
    doc.GetSpanWideText(span, false, w);
    return std::u16string(w.begin(), w.end());
  }

  testsupport::TRecordingPresenter presenter{mrYes};
  platform::TQtFontBackend qtFonts;
  TProcessRoot root{qtFonts, &presenter};
  platform::TScopedService<ILayoutServices> layout{LayoutServicesSlot, view::LayoutServicesInstance()};
  TDocReformatServices reformatServices;
  platform::TScopedService<IReformatServices> reformat{ReformatServicesSlot, reformatServices};
  TFieldServicesScope fields;
  TEditingBodiesScope bodies;
  testsupport::TempDir dir;
  testsupport::TempDir templates{testsupport::ProgramFolder()};
  QMdiArea area;
  TDocWindows windows{area};
  std::unique_ptr<TDocDispatcher> dispatcher;
};

constexpr char kThreePars[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 first line\\par second\\par third para\\par}";

TEST_F(DocFormTest, LoFormattingTypingAndCtrlEnd) {
  TDocForm& form = Open(CopyData("lo-formatting.rtf"));
  TDoc& doc = *form.Doc;
  ASSERT_FALSE(doc.Pages.empty());
  // The view and the scroll range follow the arranged pages.
  EXPECT_EQ(form.ViewWidth, form.Surface().width());
  EXPECT_EQ(form.VerScrlBar95().maximum(), std::max(0, doc.DocExtent.bottom - form.ViewHeight));
  EXPECT_EQ(doc.DocExtent.bottom, doc.Pages.back()->Rect.bottom + 10);

  const std::int32_t par = doc.Caret.Par;
  const std::int32_t x0 = doc.CaretX;
  QTest::keyClicks(&form, "Hello");
  EXPECT_EQ(ParText(doc, par).substr(0, 5), "Hello");
  EXPECT_EQ(doc.Caret.Offset, 5);
  EXPECT_GT(doc.CaretX, x0);
  EXPECT_TRUE(form.Caret().Exists());
  EXPECT_EQ(form.Caret().Pos(), (TPoint{doc.CaretX - doc.ScrollOrigin.X, doc.CaretY - doc.ScrollOrigin.Y}));

  // The page frame is painted where the arrangement put the page.
  QApplication::processEvents();
  const QImage shot = form.Surface().grab().toImage();
  const TRect page = doc.Pages.front()->Rect;
  const int fx = std::max(0, page.left - doc.ScrollOrigin.X) + 20;
  const int fy = page.top - doc.ScrollOrigin.Y;
  ASSERT_GE(fy, 1);
  EXPECT_EQ(shot.pixelColor(fx, fy), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(fx, fy - 1), QColor(128, 128, 128));
  EXPECT_EQ(shot.pixelColor(fx, fy + 2), QColor(255, 255, 255));

  // A low window, so that the end of the text lies below the view.
  form.parentWidget()->resize(700, 220);
  QApplication::processEvents();
  ASSERT_LT(form.ViewHeight, 200);
  QTest::keyClick(&form, Qt::Key_End, Qt::ControlModifier);
  TDocRange story;
  doc.GetMainTextRange(story);
  EXPECT_EQ(doc.Caret.Par, story.End.Par);
  EXPECT_TRUE(view::IsPaginationComplete(doc));
  view::TLine* last = view::LayoutLine(doc.Par(doc.Caret.Par)->Line(doc.Caret.Line));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(view::PageIndexOf(doc, last->Page), view::PageCount(doc) - 1);
  EXPECT_GT(doc.ScrollOrigin.Y, 0);
  EXPECT_TRUE(view::IsCaretInView(doc, form.CaretShape, form.Viewport()));
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  TDocPosition start;
  std::int32_t caretPar, caretOffset;
  bool selection;
};

TEST_F(DocFormTest, NavigationKeys) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  ASSERT_EQ(ParText(doc, 0).substr(0, 10), "first line");
  // Paragraph 0 "first line" (10 characters and its mark), 1 "second", 2 "third para".
  const KeyCase cases[] = {
      {"Right", Qt::Key_Right, Qt::NoModifier, {0, 3, 0, 0}, 0, 4, false},
      {"Left at the story start", Qt::Key_Left, Qt::NoModifier, {0, 0, 0, 0}, 0, 0, false},
      {"Left at offset 0 goes before the mark", Qt::Key_Left, Qt::NoModifier, {1, 0, 0, 0}, 0, 10, false},
      {"Right before the mark", Qt::Key_Right, Qt::NoModifier, {0, 10, 0, 0}, 1, 0, false},
      {"Shift+Right selects the mark", Qt::Key_Right, Qt::ShiftModifier, {0, 10, 0, 0}, 0, 11, true},
      {"Ctrl+Up at the first paragraph", Qt::Key_Up, Qt::ControlModifier, {0, 0, 0, 0}, 0, 0, false},
      {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, {0, 4, 0, 0}, 1, 0, false},
      {"Ctrl+Down in the last paragraph", Qt::Key_Down, Qt::ControlModifier, {2, 2, 0, 0}, 2, 10, false},
      {"Home", Qt::Key_Home, Qt::NoModifier, {1, 4, 0, 0}, 1, 0, false},
      {"End stops before the mark", Qt::Key_End, Qt::NoModifier, {1, 1, 0, 0}, 1, 6, false},
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, {2, 4, 0, 0}, 0, 0, false},
      {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, {0, 0, 0, 0}, 0, 6, false},
      {"Down to the next paragraph", Qt::Key_Down, Qt::NoModifier, {0, 3, 0, 0}, 1, -1, false},
      {"Up from the first line stays", Qt::Key_Up, Qt::NoModifier, {0, 3, 0, 0}, 0, 3, false},
      {"Shift+Down onto a short last line stops before the mark", Qt::Key_Down, Qt::ShiftModifier, {0, 10, 0, 0}, 1,
       6, true},
      {"Page Up at the top", Qt::Key_PageUp, Qt::NoModifier, {2, 3, 0, 0}, 0, 0, false},
      {"Alt+Left is left to the hot keys", Qt::Key_Left, Qt::AltModifier, {1, 3, 0, 0}, 1, 3, false},
  };
  for (const KeyCase& c : cases) {
    TDocPosition start = c.start;
    view::LocatePosition(doc, start, false);
    doc.PlaceCaret(start, 4);
    form.Goal.Forget();
    QTest::keyClick(&form, c.key, c.mods);
    EXPECT_EQ(doc.Caret.Par, c.caretPar) << c.name;
    if (c.caretOffset >= 0) {
      EXPECT_EQ(doc.Caret.Offset, c.caretOffset) << c.name;
    }
    EXPECT_EQ(doc.HasSelection(), c.selection) << c.name;
  }
  // A selection collapses to its start with Left, to its end with Right.
  doc.SetSelection(0, 2, 0, 5, 2);
  QTest::keyClick(&form, Qt::Key_Left);
  EXPECT_FALSE(doc.HasSelection());
  EXPECT_EQ(doc.Caret.Offset, 2);
  // Down and Up again come back to the remembered x.
  TDocPosition start{0, 3, 0, 0};
  view::LocatePosition(doc, start, false);
  doc.PlaceCaret(start, 4);
  form.Goal.Forget();
  QTest::keyClick(&form, Qt::Key_Down);
  QTest::keyClick(&form, Qt::Key_Down);
  QTest::keyClick(&form, Qt::Key_Up);
  QTest::keyClick(&form, Qt::Key_Up);
  EXPECT_EQ(doc.Caret.Par, 0);
  EXPECT_EQ(doc.Caret.Offset, 3);
}

TEST_F(DocFormTest, InputMethodTextAndCharactersOutsideTheCodePage) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  TDocPosition start{1, 0, 0, 0};
  view::LocatePosition(doc, start, false);
  doc.PlaceCaret(start, 4);
  // A surrogate pair is one character; the lone half at the end is dropped.
  const std::u16string commit = u"\u03bb\U0001F600x\xD800";
  QInputMethodEvent e;
  e.setCommitString(QString::fromStdU16String(commit));
  QApplication::sendEvent(&form, &e);
  EXPECT_EQ(ParWide(doc, 1).substr(0, 10), std::u16string(u"\u03bb\U0001F600xsecond"));
  // A Cyrillic character typed in a Western document goes in as itself.
  QKeyEvent zhe(QEvent::KeyPress, 0x6d6, Qt::NoModifier, QString::fromStdU16String(u"\u0436"));
  QApplication::sendEvent(&form, &zhe);
  EXPECT_EQ(ParWide(doc, 1).substr(4, 1), u"\u0436");
  // The candidate window goes to the caret.
  const QRect r = static_cast<QWidget&>(form).inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_EQ(r.topLeft(), QPoint(doc.CaretX - doc.ScrollOrigin.X, doc.CaretY - doc.ScrollOrigin.Y));
  EXPECT_EQ(r.height(), form.CaretShape.Height);
  // A long commit string is taken whole.
  QInputMethodEvent big;
  big.setCommitString(QString(2000, QChar('a')));
  QApplication::sendEvent(&form, &big);
  EXPECT_EQ(doc.Par(1)->CharCount(), 7 + 5 + 2000);
}

TEST_F(DocFormTest, CloseQuestion) {
  TDocForm& form = Open(Write("three.rtf", kThreePars));
  TDoc& doc = *form.Doc;
  QTest::keyClicks(&form, "x");
  ASSERT_NE(doc.Modified, 0);
  presenter.Answer = mrCancel;
  form.parentWidget()->close();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("has been modified. Save changes?"), std::string::npos);
  EXPECT_EQ(dispatcher->DocCount(), 1);
  EXPECT_EQ(doc.Window, &form);
  presenter.Answer = mrNo;
  form.parentWidget()->close();
  EXPECT_EQ(dispatcher->DocCount(), 0);
}

TEST_F(DocFormTest, AutoScrollWaitsForTheGateOnlyWhileADragMayStart) {
  TDocForm& form = Open(CopyData("lo-formatting.rtf"));
  TDoc& doc = *form.Doc;
  std::uint32_t now = 1000;
  form.Clock = [&] { return now; };
  EXPECT_EQ(form.AutoScrollTimer().timerType(), Qt::PreciseTimer);
  form.State |= dwsSelectionDragMayStart;
  form.CheckAutoScroll(TPoint{50, form.ViewRect.bottom + 30}, false);
  EXPECT_TRUE(form.State & dwsAutoScrolling);
  form.AutoScrollTick();
  EXPECT_EQ(doc.ScrollOrigin.Y, 0);
  now += 200;
  form.AutoScrollTick();
  const std::int32_t first = doc.ScrollOrigin.Y;
  EXPECT_EQ(first, (40 * 5 + 4) / 9);
  form.AutoScrollTick();
  EXPECT_GT(doc.ScrollOrigin.Y - first, first);  // faster and faster
  form.State &= ~dwsSelectionDragMayStart;
  form.CancelMode();
  EXPECT_FALSE(form.AutoScrollTimer().isActive());
}

}  // namespace

