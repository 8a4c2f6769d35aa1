// The style editor's Font, Paragraph, Tabs and List buttons open the program's own dialogs: what OK
// leaves in each comes back for the style, and Cancel leaves it as it was.
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "dialogs/FontDialog.h"
#include "dialogs/ListDialog.h"
#include "dialogs/ListGallery.h"
#include "dialogs/ParagraphDialog.h"
#include "dialogs/StyleFormatDialogs.h"
#include "dialogs/TabsDialog.h"
#include "document/Lists.h"
#include "foundation/TabTables.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/StyleDialogsTestSupport.h"

namespace {

using styletest::StyleDialogTest;

template <typename TForm>
void Press(TForm& form, int button) {
  form.Buttons()->Buttons[button]->Click();
}

TEST_F(StyleDialogTest, TheFormatButtonsOpenTheProgramsDialogs) {
  IStyleFormatDialogs& dialogs = StyleFormatDialogs();

  // The Font dialog opens with every field allowed to stay not set.
  TCharFormat font = (*doc->Styles)[styletest::Body].CharFormat;
  bool undefined = false;
  WhenShown<TFontFormatForm>([&](TFontFormatForm& form) {
    undefined = (form.Options & fdoUndefinedMode) != 0;
    Press(form, 0);
  });
  EXPECT_TRUE(dialogs.EditFont(nullptr, font, 9000));
  EXPECT_TRUE(undefined);
  EXPECT_EQ(font.Italic, 1);
  WhenShown<TFontFormatForm>([&](TFontFormatForm& form) { Press(form, 1); });
  EXPECT_FALSE(dialogs.EditFont(nullptr, font, 9000));

  // The Paragraph dialog gives back the format it was opened on.
  TParFormat par = (*doc->Styles)[styletest::Body].ParFormat;
  const TParFormat before = par;
  WhenShown<TParFormatForm>([&](TParFormatForm& form) { Press(form, 0); });
  EXPECT_TRUE(dialogs.EditParagraph(nullptr, par, doc->Sections.front()->PageSetup, 1, 15000));
  EXPECT_EQ(par.LeftIndent, before.LeftIndent);

  // A stop added in the Tabs dialog comes back as a shared table of the tab manager.
  std::int32_t table = -1;
  WhenShown<TEditTabsForm>([&](TEditTabsForm& form) {
    EXPECT_FALSE(form.DefTabStopUpDnEdt->isVisible());
    form.AskPosition = [](std::int32_t& tab) {
      tab = MakeTabStop(1440, tkLeft, 0);
      return true;
    };
    form.AddStop();
    Press(form, 0);
  });
  ASSERT_TRUE(dialogs.EditTabs(nullptr, *doc, table));
  ASSERT_GE(table, 0);
  EXPECT_EQ(TabManager()->Table(table)->Count(), 1);

  // The List dialog's answer is one of the document's lists, or none; Cancel keeps the list.
  std::int32_t list = 0, level = 0;
  WhenShown<QDialog>([&](QDialog& form) { form.accept(); });
  ASSERT_TRUE(dialogs.EditList(nullptr, *doc, (*doc->Styles)[styletest::Body], styletest::Body, list, level));
  EXPECT_EQ(list == 0, ResolveList(*doc, list) == nullptr);
  const std::int32_t kept = list;
  WhenShown<QDialog>([&](QDialog& form) { form.reject(); });
  EXPECT_FALSE(dialogs.EditList(nullptr, *doc, (*doc->Styles)[styletest::Body], styletest::Body, list, level));
  EXPECT_EQ(list, kept);
}

// A style can take on the list of another style; the lists of the other styles are offered
// below the gallery, and an association can be undone again.
TEST_F(StyleDialogTest, AStyleIsAssociatedWithTheListOfAnotherStyle) {
  TOwnedPtr<TAutoList> shared = NewAutoList();
  shared->Assign(*LoadListGallery().DefaultList(lkMultilevel));
  const std::int32_t handle = AddList(*doc, std::move(shared));
  (*doc->Styles)[styletest::Heading1].ParFormat.List = handle;
  (*doc->Styles)[styletest::Heading1].ParFormat.ListLevel = 0;
  (*doc->Styles)[styletest::Child].ParFormat.List = handle;

  auto run = [&](const std::function<void(QDialog&)>& act) {
    QTimer::singleShot(0, [act] {
      auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      act(*form);
      form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
  };
  std::int32_t list = 0, level = 1;
  run([](QDialog& form) {
    EXPECT_NE(form.findChild<QLabel*>("NoListLbl")->text().indexOf("three ways"), -1);
    auto* tabs = form.findChild<QTabBar*>("GalleryTabs");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 0);
    tabs->setCurrentIndex(1);
    auto* box = form.findChild<QListWidget*>("StyleLstBx");
    ASSERT_EQ(box->count(), 1);  // the two styles share one list
    auto* associate = form.findChild<QToolButton*>("StyleCmd9520");
    EXPECT_EQ(associate->toolTip(), "Associate style \"Body\" with highlighted list format");
    EXPECT_FALSE(associate->isEnabled());
    box->setCurrentRow(0);
    associate->click();
    EXPECT_FALSE(associate->isEnabled());  // associated already
    EXPECT_TRUE(form.findChild<QLabel*>("StyleLevelNote")->isVisible());
    // The level chosen comes back with the shared list.
    form.findChild<QListWidget*>("LvlLstBx")->setCurrentRow(2);
  });
  ASSERT_TRUE(StyleFormatDialogs().EditList(nullptr, *doc, (*doc->Styles)[styletest::Body], styletest::Body, list,
                                            level));
  EXPECT_EQ(list, handle);
  EXPECT_EQ(level, 2);
  ASSERT_FALSE(presenter.Texts.empty());
  EXPECT_NE(presenter.Texts.back().find("You have associated the \"Body\" style"), AnsiString::npos);

  // Opened on the shared list, the style tab shows first; dissociating gives a list of its own.
  (*doc->Styles)[styletest::Body].ParFormat.List = handle;
  run([](QDialog& form) {
    auto* tabs = form.findChild<QTabBar*>("GalleryTabs");
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(form.findChild<QListWidget*>("StyleLstBx")->currentRow(), 0);
    auto* dissociate = form.findChild<QToolButton*>("StyleCmd9521");
    ASSERT_TRUE(dissociate->isEnabled());
    dissociate->click();
    EXPECT_EQ(tabs->currentIndex(), 0);
  });
  ASSERT_TRUE(StyleFormatDialogs().EditList(nullptr, *doc, (*doc->Styles)[styletest::Body], styletest::Body, list,
                                            level));
  EXPECT_NE(list, handle);
  ASSERT_NE(ResolveList(*doc, list), nullptr);
  EXPECT_FALSE(ResolveList(*doc, list)->Simple);
}

}  // namespace
