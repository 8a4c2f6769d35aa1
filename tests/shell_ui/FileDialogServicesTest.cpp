// The program's file services: Document Properties and Page Settings open their dialogs from
// the File menu and apply what they return; the File commands whose dialogs do not exist yet
// stay disabled.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "dialogs/DocPropertiesDialog.h"
#include "dialogs/PageSettingsDialog.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/Menus.h"
#include "resources/CommandIds.h"
#include "shell/ui/FileDialogServices.h"
#include "shell/ui/MainMenu.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

class FileDialogServicesTest : public shelluitest::CommandWindowFixture {
 protected:
  // The item of the command in the File menu, its state refreshed as when the menu opens.
  static QAction* FileMenuAction(TCommandId command) {
    TMainMenu& menu = *GetMainForm()->MainMenu();
    QAction* file = menu.Bar().actions().value(0);
    if (file == nullptr || file->menu() == nullptr) return nullptr;
    menu.PopupMenuOnPopup(file->menu());
    return FindMenuItemByCommand(file->menu(), command);
  }

  platform::TScopedService<IFileServices> filesScope{FileServicesSlot, FileDialogServices()};
};

TEST_F(FileDialogServicesTest, OnlyPropertiesPageSettingsAndEnvelopesAreEnabled) {
  ASSERT_NE(form, nullptr);
  for (TCommandId command : {cmDocumentProperties, cmPageSettings, cmEnvelopes})
    EXPECT_TRUE(CommandManager().IsEnabled(command)) << command;
  for (TCommandId command : {105, 123, 125, 202, 225, 230, 231, 233, 1270})
    EXPECT_FALSE(CommandManager().IsEnabled(command)) << command;
  // New Document does not stand for the missing template chooser.
  Options()->General.AlwaysShowTemplWnd = true;
  EXPECT_FALSE(CommandManager().IsEnabled(cmNewDocument));
  Options()->General.AlwaysShowTemplWnd = false;
  EXPECT_TRUE(CommandManager().IsEnabled(cmNewDocument));
}

TEST_F(FileDialogServicesTest, DocumentPropertiesFromTheMenuEditTheProperties) {
  ASSERT_NE(form, nullptr);
  QAction* item = FileMenuAction(cmDocumentProperties);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  bool shown = false;
  testsupport::WhenModalShown<TDocPropertiesForm>([&](TDocPropertiesForm& dialog) {
    shown = true;
    dialog.TitleEdt->SetText(u"Квартальный отчёт");
    dialog.Buttons()->Buttons[0]->Click();
  });
  item->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(doc->Props.Title, u"Квартальный отчёт");
  EXPECT_TRUE(doc->NeedsSaving());
}

TEST_F(FileDialogServicesTest, PageSettingsFromTheMenuChangeTheCaretsSetup) {
  ASSERT_NE(form, nullptr);
  QAction* item = FileMenuAction(cmPageSettings);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  TPageSetup before;
  doc->GetCaretPageSetup(before);
  bool shown = false;
  testsupport::WhenModalShown<TPageFormatForm>([&](TPageFormatForm& dialog) {
    shown = true;
    QTest::mouseClick(before.Landscape ? dialog.PortraitRadBtn : dialog.LandscapeRadBtn, Qt::LeftButton);
    dialog.Buttons()->Buttons[0]->Click();
  });
  item->trigger();
  ASSERT_TRUE(shown);
  TPageSetup after;
  doc->GetCaretPageSetup(after);
  EXPECT_NE(after.Landscape, before.Landscape);
  EXPECT_EQ(after.PageWidth, before.PageHeight);
}

}  // namespace
