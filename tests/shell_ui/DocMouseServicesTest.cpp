// The document window's mouse in the main window: Ctrl+wheel runs the zoom command, the
// magnifier the zoom step at its point, and the right button opens the main window's shared
// popup menus as one context menu.
#include "shell/ui/DocMouseServices.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <string>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenu.h"
#include "view/Page.h"
#include "view/Pagination.h"
#include "view/PointerInput.h"
#include "view/ui/DocForm.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

class DocMouseServicesTest : public shelluitest::MainFormFixture {
 protected:
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  // Hidden again before the fixture frees it: a shown main window's MDI area still reports
  // activations while the window is being destroyed.
  ~DocMouseServicesTest() override { form->hide(); }
  TDocForm& Shown(TDoc& doc) {
    form->resize(900, 700);
    form->show();
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(DocFormOf(doc)->parentWidget());
    if (sub != nullptr) {
      sub->showNormal();
      sub->resize(700, 500);
    }
    DocFormOf(doc)->RefreshLayout();
    QApplication::processEvents();
    return *DocFormOf(doc);
  }
  QPoint InText(TDocForm& w) {
    TDoc& doc = *w.Doc;
    return QPoint(view::Pages(doc).front()->Rect.left - doc.ScrollOrigin.X + w.ViewRect.left + 120,
                  view::Pages(doc).front()->Rect.top - doc.ScrollOrigin.Y + w.ViewRect.top + 110);
  }
};

TEST_F(DocMouseServicesTest, CtrlWheelAndTheMagnifierZoomThroughTheCommands) {
  TDoc* doc = Open("lo-formatting.rtf", "zoom.rtf");
  ASSERT_NE(doc, nullptr);
  TDocForm& w = Shown(*doc);
  ASSERT_EQ(doc->Zoom, 100);
  const std::int32_t width = view::Pages(*doc).front()->Rect.Width();
  const QPointF at(w.ViewRect.left + 50, w.ViewRect.top + 50);
  QWheelEvent away(at, w.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(&w, &away);
  EXPECT_EQ(doc->Zoom, 110);
  EXPECT_NEAR(view::Pages(*doc).front()->Rect.Width(), width * 110 / 100, width / 100 + 1);

  // The magnifier zooms in by 25 (Ctrl: 10) at the click, through the zoom step command.
  form->MouseModeValue = view::kMouseMagnifier;
  QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, InText(w));
  EXPECT_EQ(doc->Zoom, 135);
  QTest::mouseClick(&w, Qt::LeftButton, Qt::ControlModifier, InText(w));
  EXPECT_EQ(doc->Zoom, 145);
  form->MouseModeValue = 0;
}

// Ctrl+wheel towards the user zooms out again.
TEST_F(DocMouseServicesTest, CtrlWheelDownZoomsOutAgain) {
  TDoc* doc = Open("lo-formatting.rtf", "wheel.rtf");
  ASSERT_NE(doc, nullptr);
  TDocForm& w = Shown(*doc);
  ASSERT_EQ(doc->Zoom, 100);
  const QPointF at(w.ViewRect.left + 50, w.ViewRect.top + 50);
  const auto wheel = [&](int delta) {
    QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
  };
  wheel(-120);
  EXPECT_EQ(doc->Zoom, 90);
  wheel(120);
  wheel(120);
  EXPECT_EQ(doc->Zoom, 110);
  wheel(-120);
  EXPECT_EQ(doc->Zoom, 100);
  EXPECT_EQ(doc->ZoomMode, zmNone);
}

// The zoom commands step by 10 % within 10..500, from the menu and from their hot keys; a
// step out and one in give the zoom back, and an odd zoom reaches 100 % again by way of the
// smallest zoom.
TEST_F(DocMouseServicesTest, ZoomCommandsAndKeysStepInAndOut) {
  TDoc* doc = Open("lo-formatting.rtf", "steps.rtf");
  ASSERT_NE(doc, nullptr);
  TDocForm& w = Shown(*doc);
  HotKeyManager().LoadDefaultTable();
  // '+' and '-': commands 6196 and 6195; 'u' and 'd': Ctrl+Shift+Alt+Up and Down; 'p' and
  // 'm': Ctrl with the keypad's plus and minus.
  struct TCase {
    std::uint16_t Start;
    const char* Steps;
    std::int32_t End;
  };
  const TCase cases[] = {
      {100, "+-", 100},       {100, "-+", 100},        {100, "ud", 100},      {100, "mp", 100},
      {100, "---", 70},       {91, "+", 101},          {91, "-", 81},         {91, "---------", 10},
      {91, "---------+++++++++", 100},                 {15, "--", 10},        {15, "--+", 20},
      {500, "+", 500},        {500, "+-", 490},        {200, "dddmmm", 140},
  };
  const Qt::KeyboardModifiers ctrlShiftAlt = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Start) + " " + c.Steps);
    const TZoomParam start{c.Start, zmNone};
    CommandManager().ExecuteWithParam(cmSetZoom, &start);
    ASSERT_EQ(doc->Zoom, c.Start);
    for (const char* step = c.Steps; *step != 0; ++step) {
      switch (*step) {
        case '+': CommandManager().Execute(cmZoomIn); break;
        case '-': CommandManager().Execute(cmZoomOut); break;
        case 'u': QTest::keyClick(&w, Qt::Key_Up, ctrlShiftAlt); break;
        case 'd': QTest::keyClick(&w, Qt::Key_Down, ctrlShiftAlt); break;
        case 'p': QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier); break;
        case 'm': QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier); break;
        default: FAIL() << *step;
      }
    }
    EXPECT_EQ(doc->Zoom, c.End);
    EXPECT_EQ(doc->ZoomMode, zmNone);
  }
}

TEST_F(DocMouseServicesTest, TheRightButtonShowsTheSharedPopupsAsOneMenu) {
  TDoc* doc = Open("lo-formatting.rtf", "menu.rtf");
  ASSERT_NE(doc, nullptr);
  TDocForm& w = Shown(*doc);
  QMenu* clipboard = form->MainMenu()->GetPopupMenu("CLIPBRD", true);
  QMenu* text = form->MainMenu()->GetPopupMenu("TXTFMT", true);
  ASSERT_NE(clipboard, nullptr);
  ASSERT_NE(text, nullptr);
  ASSERT_FALSE(clipboard->actions().isEmpty());
  QTest::mouseClick(&w, Qt::RightButton, Qt::NoModifier, InText(w));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  // The clipboard items, a separator, then the text-format items.
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), clipboard->actions().size() + 1 + text->actions().size());
  EXPECT_TRUE(items[clipboard->actions().size()]->isSeparator());
  EXPECT_EQ(items.front()->text(), clipboard->actions().front()->text());
  menu->close();
}

}  // namespace
