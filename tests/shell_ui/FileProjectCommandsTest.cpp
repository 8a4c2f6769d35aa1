// The document-project commands and Add to Favorites on the main window with a document open:
// what each writes, asks and refuses.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "docmanager/DocProject.h"
#include "document/Document.h"
#include "foundation/DataFolders.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "shell/ClippyBankServices.h"
#include "shell/CommandManager.h"
#include "shell/ui/DocWindows.h"
#include "shell/ui/ProjectDialogs.h"
#include "tests/shell_ui/ShellUiTestSupport.h"

namespace {

struct TProjectDialogsStandIn : IProjectDialogs {
  // An empty chosen plays a cancelled dialog. The name is overwritten in that case too, so a
  // caller may use it only after true.
  bool ChooseProjectToOpen(AnsiString& fileName) override {
    fileName = chosen;
    return !chosen.empty();
  }
  bool ChooseProjectSaveFile(AnsiString& fileName) override {
    // Recorded before the overwrite below and before the cancel check, so a test sees the name the
    // command suggested whatever the answer.
    proposed.push_back(fileName);
    if (chosen.empty()) return false;
    fileName = chosen;
    return true;
  }
  bool ChooseFavoritesFolder(const std::vector<AnsiString>& offered, const AnsiString&, AnsiString& folder) override {
    folders = offered;
    // Takes the last folder offered: from "" and "Work" it picks "Work". The list must not be
    // empty, as back() has no result then.
    folder = offered.back();
    return true;
  }
  AnsiString chosen;
  std::vector<AnsiString> proposed;
  std::vector<AnsiString> folders;
};

struct TRefusingWindows : IDocWindowWidgets {
  bool CloseQuery(TDoc&) override {
    // Counting lets a test tell a refused close from one that never asked the window.
    ++asked;
    return !refuse;
  }
  bool refuse = true;
  int asked = 0;
};

class FileProjectCommandsTest : public shelluitest::CommandWindowFixture {
 protected:
  // Sets the path only and creates no folder. The option ends in a slash, while the tests build
  // their own paths from "fav" without one.
  FileProjectCommandsTest() { Options()->Internal.FavoritesFolder = home.Dir().File("fav") + "/"; }
  std::string Title() const { return GetMainForm()->windowTitle().toStdString(); }
  bool Exists(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }

  TProjectDialogsStandIn dialogs;
  platform::TScopedService<IProjectDialogs> dialogsScope{ProjectDialogsSlot, dialogs};
};

TEST_F(FileProjectCommandsTest, NewSaveAsAndCloseProject) {
  ASSERT_NE(doc, nullptr);
  TCommandManager& commands = CommandManager();
  EXPECT_FALSE(commands.IsEnabled(cmSaveDocumentProject));
  const std::string first = home.Dir().File("first.qrvp");
  dialogs.chosen = first;
  commands.Execute(cmNewDocumentProject);
  // An ASSERT, since the next line reads element 0.
  ASSERT_EQ(dialogs.proposed.size(), 1u);
  EXPECT_EQ(ExtractFileName(dialogs.proposed[0]), "New project");
  ASSERT_TRUE(HasDocProject());
  EXPECT_NE(Title().find("[Project \"first\"]"), std::string::npos);
  EXPECT_FALSE(Exists(first));  // only the save commands write it

  commands.Execute(cmSaveDocumentProject);
  // Compares the whole file, so a project with one document is exactly a star and the encoded
  // path, without a line break at the end.
  EXPECT_EQ(testsupport::ReadFile(first), "*" + EncodePortablePath(doc->FileName));

  // The same name in other letters changes nothing; another name saves there.
  const std::string second = home.Dir().File("second.qrvp");
  // On a file system that tells capitals apart this is a different path, so the Exists check below
  // would notice a file written under it.
  dialogs.chosen = home.Dir().File("FIRST.qrvp");
  commands.Execute(cmSaveDocumentProjectAs);
  EXPECT_EQ(dispatcher->Project->FileName, first);
  EXPECT_FALSE(Exists(dialogs.chosen));
  dialogs.chosen = second;
  commands.Execute(cmSaveDocumentProjectAs);
  EXPECT_EQ(dispatcher->Project->FileName, second);
  EXPECT_TRUE(Exists(second));
  EXPECT_NE(Title().find("[Project \"second\"]"), std::string::npos);

  // A window that refuses keeps the documents and the project.
  TRefusingWindows windows;
  {
    platform::TScopedService<IDocWindowWidgets> scope(DocWindowWidgetsSlot, windows);
    commands.Execute(cmCloseDocumentProject);
    EXPECT_EQ(windows.asked, 1);
    EXPECT_TRUE(HasDocProject());
    EXPECT_EQ(dispatcher->DocCount(), 1);
    // Nor does a new project replace it then.
    dialogs.chosen = home.Dir().File("third.qrvp");
    // The dialog would answer with third.qrvp, so finding second as the project's name shows that
    // the refusal stopped the change.
    commands.Execute(cmNewDocumentProject);
    EXPECT_EQ(dispatcher->Project->FileName, second);
    windows.refuse = false;
    commands.Execute(cmCloseDocumentProject);
  }
  EXPECT_FALSE(HasDocProject());
  // Closing a project closes its documents with it, not just the project entry.
  EXPECT_EQ(dispatcher->DocCount(), 0);
  EXPECT_EQ(Title().find("[Project"), std::string::npos);
  // Opened again, the project brings its document back.
  dialogs.chosen = second;
  // Reads the file that Save As wrote to second, which lists the one document open at that time.
  CommandManager().Execute(cmOpenDocumentProject);
  EXPECT_EQ(dispatcher->DocCount(), 1);
  EXPECT_TRUE(HasDocProject());
}

TEST_F(FileProjectCommandsTest, ClosingTheLastDocumentOffersToCloseTheProject) {
  ASSERT_NE(doc, nullptr);
  const std::string project = home.Dir().File("set.qrvp");
  dialogs.chosen = project;
  CommandManager().Execute(cmNewDocumentProject);
  // The main window saves the open project before it closes.
  EXPECT_FALSE(Exists(project));
  // Must ask nothing: presenter.Texts is not cleared afterwards, and the count of 1 further down
  // leaves room for the closing question alone.
  EXPECT_TRUE(GetMainForm()->FormCloseQuery());
  EXPECT_TRUE(Exists(project));
  ::unlink(project.c_str());
  presenter.Answer = mrYes;
  CommandManager().Execute(cmClose);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Would you like to close the active document project \"set\"?");
  EXPECT_FALSE(HasDocProject());
  // The file was deleted before cmClose, so its presence shows that closing the project wrote it
  // again.
  EXPECT_TRUE(Exists(project));
}

TEST_F(FileProjectCommandsTest, AddToFavoritesTheProjectOrTheDocument) {
  ASSERT_NE(doc, nullptr);
  const std::string fav = home.Dir().File("fav");
  // Without a project and without sub-folders the document goes into the folder itself.
  CommandManager().Execute(cmAddToFavorites);
  // The entry's name keeps the document's extension and adds .desktop to it, as in
  // set.qrvp.desktop below.
  EXPECT_TRUE(Exists(fav + "/" + ExtractFileName(doc->FileName) + ".desktop"));
  // Still empty, so the folder dialog was not opened: there was nothing to choose from.
  EXPECT_TRUE(dialogs.folders.empty());

  dialogs.chosen = home.Dir().File("set.qrvp");
  CommandManager().Execute(cmNewDocumentProject);
  presenter.Answer = mrCancel;
  CommandManager().Execute(cmAddToFavorites);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_NE(presenter.Texts[0].find("the active document project \"set\""), std::string::npos);
  // Yes: the project, into the chosen sub-folder, which is remembered.
  ASSERT_EQ(::mkdir((fav + "/Work").c_str(), 0700), 0);
  presenter.Answer = mrYes;
  CommandManager().Execute(cmAddToFavorites);
  // The empty name comes first and stands for the favorites folder itself, followed by the
  // sub-folder made above.
  EXPECT_EQ(dialogs.folders, (std::vector<AnsiString>{"", "Work"}));
  EXPECT_TRUE(Exists(fav + "/Work/set.qrvp.desktop"));
  EXPECT_EQ(Options()->Internal.LastFavSubfolder, "Work");
  // No on the Zivire Reza: it cannot be a favourite.
  doc->SetFlag(dsClippyBank, true);
  presenter.Answer = mrNo;
  presenter.Texts.clear();
  CommandManager().Execute(cmAddToFavorites);
  // Taken back before the ASSERT, which would leave the test at once on failure and keep the flag
  // set.
  doc->SetFlag(dsClippyBank, false);
  // The first text is the question whether to add the project, the second the refusal that follows
  // No.
  ASSERT_EQ(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[1], "Sorry, but the Zivire Reza cannot be added to Favorites.");
}

TEST_F(FileProjectCommandsTest, OpenDialogListAndClipboardHistory) {
  TFileList& list = dispatcher->OpenDocFolders();
  // "gone" is never created, so it is the obsolete entry, while the home folder exists and has to
  // stay.
  list.Items = {home.Dir().Path(), home.Dir().File("gone")};
  CommandManager().Execute(cmOpenFoldersRemoveObsolete);
  EXPECT_EQ(list.Items, std::vector<AnsiString>{home.Dir().Path()});
  CommandManager().Execute(cmOpenFoldersRemoveAll);
  EXPECT_TRUE(list.Items.empty());

  struct THistory : IClipHistoryServices {
    void Clear() override { ++cleared; }
    int cleared = 0;
  } history;
  EXPECT_FALSE(CommandManager().IsEnabled(cmClearClipboardHistory));
  platform::TScopedService<IClipHistoryServices> scope(ClipHistoryServicesSlot, history);
  CommandManager().Execute(cmClearClipboardHistory);
  EXPECT_EQ(history.cleared, 1);
}

}  // namespace
