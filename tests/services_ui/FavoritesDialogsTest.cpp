// The favourites dialogs on real widgets: the folder chooser shows the folders indented by
// depth and proposes the one chosen last, the organiser adds documents without asking for a
// folder when there is none, and Remove Obsolete deletes only the links whose documents are
// gone (never a link file that is a symbolic link).
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "foundation/Options.h"
#include "foundation/ShortcutFiles.h"
#include "foundation/ui/DlgButtons.h"
#include "services/OptionsEditor.h"
#include "services/ui/FavoritesDialogs.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestSupport.h"

namespace {

class FavoritesDialogsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
  FavoritesDialogsTest() { std::filesystem::create_directories(root); }
  // A link to target in the folder, in the program's own link form.
  void Link(const std::string& name, const std::string& target) { CreateShortcut(root + name, target, "", "", ""); }
  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot processRoot{&presenter};
  testsupport::TempDir dir;
  std::string root = dir.Path() + "/Favorites/";
};

TEST_F(FavoritesDialogsTest, TheChooserIndentsByDepthAndProposesTheLastFolder) {
  std::filesystem::create_directories(root + "Letters/Old");
  std::vector<AnsiString> folders = ListFavoriteFolders(root);
  std::sort(folders.begin(), folders.end());
  Options()->Internal.LastFavSubfolder = "Letters/Old";
  testsupport::WhenModalShown<TAddToFavoritesForm>([](TAddToFavoritesForm& form) {
    ASSERT_EQ(form.FolderLstBx->count(), 3);
    EXPECT_EQ(form.FolderLstBx->item(0)->text().toStdString(), "Favorites");
    EXPECT_EQ(form.FolderLstBx->item(1)->text().toStdString(), "     Letters");
    EXPECT_EQ(form.FolderLstBx->item(2)->text().toStdString(), "          Old");
    EXPECT_EQ(form.FolderLstBx->currentRow(), 2);
    form.FolderLstBx->setCurrentRow(1);
    QTest::mouseClick(form.Buttons()->Buttons[0], Qt::LeftButton);
  });
  AnsiString chosen;
  EXPECT_TRUE(ExecuteAddToFavoritesDialog(nullptr, root, folders, chosen));
  EXPECT_EQ(chosen, "Letters");
  EXPECT_EQ(Options()->Internal.LastFavSubfolder, "Letters");
}

TEST_F(FavoritesDialogsTest, WithoutSubFoldersDocumentsGoIntoTheFolderItself) {
  std::vector<std::pair<AnsiString, AnsiString>> added;
  TFavoritesHost host;
  host.ChooseDocuments = [](QWidget*) { return std::vector<AnsiString>{"/docs/a.rtf", "/docs/b.rtf"}; };
  host.AddDocument = [&](const AnsiString& document, const AnsiString& folder) { added.emplace_back(document, folder); };
  TOrganizeFavoritesForm form(nullptr, root, host);
  form.show();
  QTest::mouseClick(form.AddBtn, Qt::LeftButton);
  EXPECT_EQ(added, (std::vector<std::pair<AnsiString, AnsiString>>{{"/docs/a.rtf", ""}, {"/docs/b.rtf", ""}}));
}

TEST_F(FavoritesDialogsTest, RemoveObsoleteKeepsTheLinksWhoseDocumentsExist) {
  const std::string kept = dir.File("kept.rtf");
  std::ofstream(kept) << "{\\rtf1 }";
  std::filesystem::create_directories(root + "Letters");
  Link("kept.desktop", kept);
  Link("Letters/gone.desktop", dir.File("gone.rtf"));
  // A symbolic link among the links is left alone: wiping it would reach its target.
  const std::string outside = dir.File("outside.desktop");
  std::ofstream(outside) << "[Desktop Entry]\nType=Link\nURL=file:///nowhere\n";
  std::filesystem::create_symlink(outside, root + "pointer.desktop");
  int changed = 0;
  TFavoritesHost host;
  host.Changed = [&] { ++changed; };
  TOrganizeFavoritesForm form(nullptr, root, host);
  form.show();
  QTest::mouseClick(form.RmvBtn, Qt::LeftButton);
  EXPECT_TRUE(std::filesystem::exists(root + "kept.desktop"));
  EXPECT_FALSE(std::filesystem::exists(root + "Letters/gone.desktop"));
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_NE(testsupport::ReadFile(outside).find("nowhere"), std::string::npos);
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(form.RmvBtn->isEnabled());
}

}  // namespace
