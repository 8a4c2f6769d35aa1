// The program's file services: Document Properties, Page Settings and Backup Files open their dialogs from
// the File menu and apply what they return; the File commands whose dialogs do not exist yet
// stay disabled.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <QCheckBox>

#include "dialogs/DocPropertiesDialog.h"
#include "dialogs/ExFileDialogs.h"
#include "dialogs/PageSettingsDialog.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/Menus.h"
#include "resources/CommandIds.h"
#include "shell/ui/CommandBodies.h"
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

TEST_F(FileDialogServicesTest, TheFileCommandsWithDialogsAreEnabledAndTheZipOnesNot) {
  ASSERT_NE(form, nullptr);
  for (TCommandId command : {cmDocumentProperties, cmPageSettings, cmNewDocumentFromTemplate, cmDocumentTemplates,
                             cmBackupOptions, cmEnvelopes, cmSaveAsEBook, cmOrganizeFavorites, cmSaveAsWebPage,
                             cmBatchConversion})
    EXPECT_TRUE(CommandManager().IsEnabled(command)) << command;
  for (TCommandId command : {202, 225})
    EXPECT_FALSE(CommandManager().IsEnabled(command)) << command;
  // New Document stands for the template chooser when the option says so.
  Options()->General.AlwaysShowTemplWnd = true;
  EXPECT_TRUE(CommandManager().IsEnabled(cmNewDocument));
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

// The open-document dialog is the program's own; its read-only box is offered for opening
// documents only (Insert File asks for files without it).
TEST_F(FileDialogServicesTest, TheReadOnlyBoxIsOfferedOnlyWhenAskedFor) {
  ASSERT_NE(form, nullptr);
  EXPECT_NE(qobject_cast<TExOpenDialog*>(&GetMainForm()->Dialog(TMainDialog::OpenDoc)), nullptr);
  EXPECT_NE(qobject_cast<TExSaveDialog*>(&GetMainForm()->Dialog(TMainDialog::SaveAs)), nullptr);
  IFileCommandDialogs dialogs;
  for (bool offered : {true, false}) {
    SCOPED_TRACE(offered);
    bool visible = !offered;
    testsupport::WhenModalShown<TExOpenDialog>([&](TExOpenDialog& d) {
      visible = d.ReadOnlyCheck->isVisible();
      d.reject();
    });
    std::vector<AnsiString> files;
    int filterIndex = 0;
    bool readOnly = offered;
    EXPECT_FALSE(dialogs.ChooseDocumentsToOpen(files, filterIndex, readOnly));
    EXPECT_EQ(visible, offered);
  }
}

}  // namespace
