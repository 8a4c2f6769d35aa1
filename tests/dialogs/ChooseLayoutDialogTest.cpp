// Convert Between Keyboard Layouts: the two lists never hold the same layout, Cancel keeps the
// caller's pair and a double click accepts the pair as shown.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "dialogs/ChooseLayoutDialog.h"
#include "foundation/KeyboardLayouts.h"
#include "foundation/ui/DlgButtons.h"
#include "platform/Keyboard.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

// Stands in for the desktop's keyboard settings with a fixed order, so in the tests index 0 is US,
// 1 German and 2 Russian, whatever the machine has installed.
class ThreeLayouts : public platform::IKeyboardDesktop {
 public:
  bool InstalledLayouts(std::vector<platform::TXkbLayoutName>& layouts) override {
    layouts = {{"us", ""}, {"de", ""}, {"ru", ""}};
    return true;
  }
};

class ChooseLayoutDialogTest : public dialogtest::DialogFixture {
 protected:
  // SetUp runs after the fixture's members are built, so the layout manager is created with the
  // three layouts already in place; TearDown frees it before they go.
  void SetUp() override { CreateLayoutManager(); }
  void TearDown() override { FreeLayoutManager(); }
  ThreeLayouts keyboard;
  // Declared after keyboard, so the service is withdrawn before the object it points to is
  // destroyed.
  platform::TScopedService<platform::IKeyboardDesktop> keyboardScope{platform::KeyboardDesktopSlot, keyboard};
};

// The form opens with source 0 and target 2. Choosing 2 as the source collides with the target,
// which moves to the first layout other than 2, index 0. Choosing 2 as the target then does the
// same to the source.
TEST_F(ChooseLayoutDialogTest, ChoosingTheOtherListsLayoutMovesThatListToTheFirstOther) {
  TChooseKeyLayoutForm form(nullptr, 0, 2);
  EXPECT_EQ(form.windowTitle(), "Convert Between Keyboard Layouts");
  ASSERT_EQ(form.SrcLayoutLstBx->count(), 3);
  EXPECT_EQ(form.SrcLayoutLstBx->item(1)->text(), "German (Germany)");
  EXPECT_EQ(form.SrcLayoutLstBx->currentRow(), 0);
  EXPECT_EQ(form.DestLayoutLstBx->currentRow(), 2);
  form.SrcLayoutLstBx->setCurrentRow(2);
  EXPECT_EQ(form.Source, 2);
  EXPECT_EQ(form.Target, 0);
  EXPECT_EQ(form.DestLayoutLstBx->currentRow(), 0);
  form.DestLayoutLstBx->setCurrentRow(2);
  EXPECT_EQ(form.Target, 2);
  EXPECT_EQ(form.Source, 0);
  EXPECT_EQ(form.SrcLayoutLstBx->currentRow(), 0);
}

TEST_F(ChooseLayoutDialogTest, CancelKeepsThePairAndADoubleClickAccepts) {
  std::int32_t source = 0;
  std::int32_t target = 1;
  // Must be set up before ChooseKeyLayouts, which doesn't return until the dialog closes. The
  // form's own source changes to 2 here, yet the caller's variables keep 0 and 1 after Cancel.
  WhenModal([](QWidget* w) {
    auto* form = static_cast<TChooseKeyLayoutForm*>(w);
    form->SrcLayoutLstBx->setCurrentRow(2);
    form->Buttons()->Buttons[1]->Click();
  });
  EXPECT_FALSE(ChooseKeyLayouts(nullptr, source, target));
  EXPECT_EQ(source, 0);
  EXPECT_EQ(target, 1);

  WhenModal([](QWidget* w) {
    auto* form = static_cast<TChooseKeyLayoutForm*>(w);
    QListWidget* list = form->DestLayoutLstBx;
    list->setCurrentRow(2);
    // The rectangle is in the viewport's coordinates, which is why the mouse events go to the
    // viewport and not to the list.
    const QRect item = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    // If the double click didn't close the dialog, rejecting it ends the modal loop, so the test
    // fails on the result instead of hanging.
    if (form->isVisible()) form->reject();
  });
  EXPECT_TRUE(ChooseKeyLayouts(nullptr, source, target));
  EXPECT_EQ(source, 0);
  EXPECT_EQ(target, 2);
}

}  // namespace
