// The whole program with a document: typing 14 into the size box of the Formatting toolbar and
// pressing Enter sets 14 pt on the selection, and red chosen from the font colour drop-down
// colours it; one Undo takes back each.
#include <QApplication>
#include <QLineEdit>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTimer>

#include "dialogs/ListGallery.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Lists.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/ui/ColorPalette.h"
#include "shell/ui/DropDownMenus.h"
#include "shell/ui/Program.h"
#include "shell/ui/ToolbarBoxes.h"
#include "shell/ui/ToolbarManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/QtTestSupport.h"

namespace {

using shelluitest::App;
using shelluitest::RunLoopFor;

// The run ends however the checks end.
struct TQuitWhenDone {
  ~TQuitWhenDone() { platform::Application::Quit(0); }
};

class ToolbarControlsEndToEndTest : public shelluitest::ProgramRunFixture {
 protected:
  ToolbarControlsEndToEndTest() {
    setup.Arguments = {file};
    setup.Parts.ToolbarManager = MakeProgramToolbarManager;
  }
  const std::string file = testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-plain.rtf");
  TEditingBodiesScope editingBodies;  // the formats are applied by the editing operations
};

TEST_F(ToolbarControlsEndToEndTest, TheSizeBoxAndTheFontColourDropDownFormatTheSelection) {
  setup.OnStarted = [&] {
    const TQuitWhenDone quit;
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    TMainForm* form = GetMainForm();
    ASSERT_NE(form, nullptr);
    CommandManager().Execute(cmSelectAll);
    form->UpdateUI();
    RunLoopFor(50);
    const TCharFormat before = doc->SelCharFormat;
    ASSERT_NE(before.FontSize, 28);

    // The size box: 14 and Enter.
    auto* size = form->findChild<TToolbarComboBox*>(QStringLiteral("ToolbarComboBox212200"));
    ASSERT_NE(size, nullptr);
    ASSERT_TRUE(size->isVisible());
    QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
    size->lineEdit()->selectAll();
    QTest::keyClicks(size->lineEdit(), QStringLiteral("14"));
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    form->UpdateUI();
    RunLoopFor(50);
    EXPECT_EQ(doc->SelCharFormat.FontSize, 28);
    EXPECT_EQ(size->currentText(), "14");
    CommandManager().Execute(cmUndo);
    form->UpdateUI();
    EXPECT_EQ(doc->SelCharFormat.FontSize, before.FontSize);

    // The font colour drop-down: its arrow opens the palette; red is chosen.
    auto* colour = form->findChild<TToolbarButton*>(QStringLiteral("ToolbarButton705"));
    ASSERT_NE(colour, nullptr);
    QStyleOptionToolButton option;
    option.initFrom(colour);
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    const QRect arrow = colour->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, colour);
    bool chosen = false;
    QTimer::singleShot(50, [&chosen] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* palette = qobject_cast<TColorPalForm*>(w); palette != nullptr && palette->isVisible()) {
          auto* red = palette->findChild<TColorPalButton*>(QStringLiteral("Color17"));
          ASSERT_NE(red, nullptr);
          EXPECT_EQ(red->Tag, 0x0000FFu);
          red->click();
          chosen = true;
        }
    });
    QTest::mouseClick(colour, Qt::LeftButton, {}, arrow.center());
    EXPECT_TRUE(chosen);
    form->UpdateUI();
    RunLoopFor(50);
    EXPECT_EQ(doc->SelCharFormat.TextColor, 0x0000FF);
    CommandManager().Execute(cmUndo);
    form->UpdateUI();
    EXPECT_EQ(doc->SelCharFormat.TextColor, before.TextColor);
    EXPECT_TRUE(presenter.Texts.empty());
    for (const AnsiString& t : presenter.Texts) ADD_FAILURE() << t;
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
}

// An underline colour chosen where there is no underline also turns single underline on: at
// the caret (the typing format takes both) and on a selection, where one Undo takes back both.
TEST_F(ToolbarControlsEndToEndTest, AnUnderlineColourAlsoUnderlinesAndGoesWithOneUndo) {
  setup.OnStarted = [&] {
    const TQuitWhenDone quit;
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    TMainForm* form = GetMainForm();
    auto* manager = dynamic_cast<TToolbarManager*>(&ToolbarManager());
    ASSERT_NE(manager, nullptr);
    auto* menus = manager->findChild<TDropDownMenus*>();
    ASSERT_NE(menus, nullptr);
    auto chooseRed = [menus] {
      QTimer::singleShot(50, [menus] { menus->Palette().ColorButtons[16]->click(); });
      menus->ShowColorDropDown(cmUnderlineColor, nullptr);
    };
    form->UpdateUI();
    ASSERT_FALSE(doc->HasSelection());
    ASSERT_EQ(doc->SelCharFormat.Underline, 0);
    chooseRed();
    form->UpdateUI();
    EXPECT_EQ(doc->SelCharFormat.UnderlineColor, 0x0000FF);
    EXPECT_EQ(doc->SelCharFormat.Underline, 1);

    CommandManager().Execute(cmSelectAll);
    form->UpdateUI();
    ASSERT_TRUE(doc->HasSelection());
    ASSERT_EQ(doc->SelCharFormat.Underline, 0);
    const TCharFormat before = doc->SelCharFormat;
    const std::int32_t undoBefore = doc->UndoIndex;
    chooseRed();
    form->UpdateUI();
    EXPECT_EQ(doc->SelCharFormat.UnderlineColor, 0x0000FF);
    EXPECT_EQ(doc->SelCharFormat.Underline, 1);
    EXPECT_EQ(doc->UndoIndex, undoBefore + 2);
    CommandManager().Execute(cmUndo);
    form->UpdateUI();
    EXPECT_EQ(doc->UndoIndex, undoBefore);
    EXPECT_EQ(doc->SelCharFormat.Underline, 0);
    EXPECT_EQ(doc->SelCharFormat.UnderlineColor, before.UnderlineColor);
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
}

// The Bullets drop-down of the Formatting toolbar shows the bullets gallery; the second bullet
// clicked bullets the selected paragraphs, chosen again over those bullets it stays, and one
// Undo takes each back.
TEST_F(ToolbarControlsEndToEndTest, ABulletFromTheBulletsDropDownFormatsTheSelection) {
  setup.OnStarted = [&] {
    const TQuitWhenDone quit;
    TDoc* doc = ShownDoc();
    ASSERT_NE(doc, nullptr);
    TMainForm* form = GetMainForm();
    ASSERT_NE(form, nullptr);
    auto* manager = dynamic_cast<TToolbarManager*>(&ToolbarManager());
    ASSERT_NE(manager, nullptr);
    CommandManager().Execute(cmSelectAll);
    form->UpdateUI();
    RunLoopFor(50);
    TListGallery& gallery = LoadListGallery();
    ASSERT_GE(gallery.Groups[0].size(), 2u);
    const auto chosen = NewAutoList();
    chosen->Assign(*gallery.Groups[0][1]);
    auto chooseSecondBullet = [&] {
      bool clicked = false;
      QTimer::singleShot(100, [&clicked] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* popup = qobject_cast<TColumnMenu*>(w); popup != nullptr && popup->isVisible()) {
            ASSERT_GT(popup->ItemCount(), 2);
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->ItemRect(2).center());  // after "no list"
            clicked = true;
          }
      });
      EXPECT_TRUE(manager->OpenToolbarControl(9320));
      shelluitest::RunLoopUntil([&clicked] { return clicked; }, 3000);
      EXPECT_TRUE(clicked);
      form->UpdateUI();
    };
    const std::int32_t undoBefore = doc->UndoIndex;
    chooseSecondBullet();
    const TAutoList* list = ResolveList(*doc, doc->Par(0)->Format.List);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->SameAs(*chosen, true));
    EXPECT_GT(doc->UndoIndex, undoBefore);
    // Chosen again over its own bullets, the list stays (the Bullets button would remove it).
    const std::int32_t undoBetween = doc->UndoIndex;
    chooseSecondBullet();
    EXPECT_NE(ResolveList(*doc, doc->Par(0)->Format.List), nullptr);
    if (doc->UndoIndex != undoBetween) {
      CommandManager().Execute(cmUndo);
      form->UpdateUI();
      EXPECT_EQ(doc->UndoIndex, undoBetween);
    }
    CommandManager().Execute(cmUndo);
    form->UpdateUI();
    EXPECT_EQ(ResolveList(*doc, doc->Par(0)->Format.List), nullptr);
    EXPECT_TRUE(presenter.Texts.empty());
    for (const AnsiString& t : presenter.Texts) ADD_FAILURE() << t;
  };
  EXPECT_EQ(RunProgram(App(), setup), 0);
}

}  // namespace
