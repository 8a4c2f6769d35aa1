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

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "shell/CommandManager.h"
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
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(doc.Window->parentWidget());
    if (sub != nullptr) {
      sub->showNormal();
      sub->resize(700, 500);
    }
    doc.Window->RefreshLayout();
    QApplication::processEvents();
    return *doc.Window;
  }
  QPoint InText(TDocForm& w) {
    TDoc& doc = *w.Doc;
    return QPoint(doc.Pages.front()->Rect.left - doc.ScrollOrigin.X + w.ViewRect.left + 120,
                  doc.Pages.front()->Rect.top - doc.ScrollOrigin.Y + w.ViewRect.top + 110);
  }
};

TEST_F(DocMouseServicesTest, CtrlWheelAndTheMagnifierZoomThroughTheCommands) {
  TDoc* doc = Open("lo-formatting.rtf", "zoom.rtf");
  ASSERT_NE(doc, nullptr);
  TDocForm& w = Shown(*doc);
  ASSERT_EQ(doc->Zoom, 100);
  const std::int32_t width = doc->Pages.front()->Rect.Width();
  const QPointF at(w.ViewRect.left + 50, w.ViewRect.top + 50);
  QWheelEvent away(at, w.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(&w, &away);
  EXPECT_EQ(doc->Zoom, 110);
  EXPECT_NEAR(doc->Pages.front()->Rect.Width(), width * 110 / 100, width / 100 + 1);

  // The magnifier zooms in by 25 (Ctrl: 10) at the click, through the zoom step command.
  form->MouseModeValue = view::kMouseMagnifier;
  QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, InText(w));
  EXPECT_EQ(doc->Zoom, 135);
  QTest::mouseClick(&w, Qt::LeftButton, Qt::ControlModifier, InText(w));
  EXPECT_EQ(doc->Zoom, 145);
  form->MouseModeValue = 0;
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
