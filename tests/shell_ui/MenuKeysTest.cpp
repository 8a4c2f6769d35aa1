// The menu keys and the hot keys from every window of the program: Alt with a menu's letter
// opens that menu and F10 the menu bar while a document window has the focus, and the hot keys
// run their commands while no document is open.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <vector>

#include "shell/CommandManager.h"
#include "shell/HotKeys.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/MainMenu.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "view/ui/DocForm.h"

namespace {

// The open dialog, answered at once.
struct TRecordingOpenDialog : IFileCommandDialogs {
  bool ChooseDocumentsToOpen(std::vector<AnsiString>&, int&, bool&) override {
    ++Asked;
    return false;
  }
  int Asked = 0;
};

class MenuKeysTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  MenuKeysTest() { HotKeyManager().LoadDefaultTable(); }
  ~MenuKeysTest() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    form->hide();
  }
  // The main window shown and active, as the user meets it.
  void Show() {
    form->resize(900, 700);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  // A key typed where the program's keys arrive: at the focused widget, else the active window.
  static void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
  }
  QMenu* OpenMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  // Closes the open menu; the main window is active again.
  void CloseMenu(QMenu* menu) {
    menu->close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  QMenu* BarMenu(const char* caption) const {
    for (QAction* a : form->MainMenu()->Bar().actions())
      if (a->text() == caption) return a->menu();
    return nullptr;
  }

  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TRecordingOpenDialog openDialog;
  platform::TScopedService<IFileCommandDialogs> openScope{FileCommandDialogsSlot, openDialog};
};

TEST_F(MenuKeysTest, AltLetterAndF10OpenTheMenusFromADocumentWindow) {
  TDoc* doc = Open("lo-plain.rtf", "menus.rtf");
  ASSERT_NE(doc, nullptr);
  Show();
  TDocForm* window = TDocWindows::FormOf(*doc);
  ASSERT_NE(window, nullptr);
  window->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window);
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Menu;
  } cases[] = {
      {Qt::Key_F, Qt::AltModifier, "&File"},
      {Qt::Key_O, Qt::AltModifier, "F&ormat"},
      {Qt::Key_F10, Qt::NoModifier, "&File"},  // the bar, at its first menu
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Menu);
    Type(c.Key, c.Modifiers);
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, BarMenu(c.Menu));
    EXPECT_EQ(form->MainMenu()->Bar().activeAction(), menu->menuAction());
    CloseMenu(menu);
    window->setFocus();
  }
  // The text took none of the keys; an Alt hot key still runs its command first.
  EXPECT_EQ(doc->NeedsSaving(), false);
  Type(Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_TRUE(doc->NeedsSaving());
}

TEST_F(MenuKeysTest, HotKeysAndMenuKeysWorkWithNoDocumentOpen) {
  Show();
  ASSERT_EQ(dispatcher->DocCount(), 0);
  Type(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(openDialog.Asked, 1);
  Type(Qt::Key_F, Qt::AltModifier);
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu, BarMenu("&File"));
  CloseMenu(menu);
  // The menu bar kept the focus: Ctrl+N still makes a document.
  Type(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(dispatcher->DocCount(), 1);
}

}  // namespace
