/*
 * Runs the save commands of a hidden document against real files and locks, with scripted services
 * in place of dialogs, message boxes and windows. Typically a test prepares the document with
 * Opened or Untitled, queues dialog choices, sets the presenter's answer and then calls Save,
 * SaveAs or a relative. These must be in place before the call, since the dialogs are answered
 * while it runs. Afterwards the returned code is checked together with the document's name, handle
 * and flags, the recorded dialogs and texts, and the bytes on disk. A failed or cancelled save
 * must leave existing files as they were.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docfiles/Backups.h"
#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/Encrypt.h"
#include "docfiles/SaveCommands.h"
#include "document/Document.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/FormatRecords.h"
#include "foundation/Options.h"
#include "platform/FileWrite.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/SaveTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Exists;

// Every file under the folder lies on one removable volume.
struct RemovableFolder : platform::IShellBackend {
  std::string Folder;
  platform::TVolumeInfo VolumeOf(const AnsiString& path) override {
    platform::TVolumeInfo v;
    // The slash keeps siblings out: with the folder "stick", "stick/Letter.rtf" is inside and
    // "stick2/Letter.rtf" is not.
    const bool inside = path.rfind(Folder + "/", 0) == 0;
    v.Root = inside ? Folder : "/";
    v.Type = inside ? platform::TDriveType::Removable : platform::TDriveType::Fixed;
    return v;
  }
  bool MoveToTrash(const AnsiString&) override { return false; }
};

// Asks from outside whether the lock is taken. It cannot tell who holds it, so a test has to know
// that nobody but the document does.
bool LockedByTheDocument(const std::string& path) { return testsupport::LockedAgainstOthers(path); }

// The scopes are a base class, so the scripted commands, presenter and open-document list exist
// before the members below and outlive them.
class SaveCommandsTest : public ::testing::Test, protected testsupport::SaveCommandScopes {
 protected:
  TOptions& options = testsupport::FullSaveOptions();
  testsupport::TempDir dir{testsupport::OrdinaryFolder()};  // outside the temporary folders
  testsupport::RecordingSaveServices saves;
  platform::TScopedService<ISaveServices> saveScope{SaveServicesSlot, saves};
  std::unique_ptr<TDoc> doc = std::make_unique<TDoc>(true);
  // Ends in a slash because expected names are formed by appending a file name. The fixture itself
  // does not create the folder.
  std::string docs = dir.File("docs") + "/";
  const std::string original = "{\\rtf1 the old file, which must survive}";

  void SetUp() override {
    options.LoadSave.UseDocFolder = true;
    options.LoadSave.DocFolder = docs;
    options.LoadSave.CreateBackup = false;
    options.Edit.UndoAfterSave = true;
    // The suggested name and title come from the first sentence, so this text yields "Quarterly
    // figures" without the full stop.
    SetText("Quarterly figures. They rose.");
  }
  void TearDown() override {
    // The hook is process-wide and would fail the writes of later tests.
    platform::SetFileWriteHook({});
    doc.reset();
  }

  // Replaces the first paragraph's content bytes directly, without an editing command; Opened and
  // Untitled set the modified flag themselves.
  void SetText(const std::string& text) {
    testsupport::ContentBuilder c;
    c.Text(text).ParEnd();
    doc->Par(0)->SetContent(c.bytes);
  }
  // The document as loaded from a file of its own, held open and locked.
  std::string Opened(const std::string& name) {
    const std::string path = dir.File(name);
    // The file's bytes differ from the document's text, so a test can tell from them whether a
    // save wrote the file.
    testsupport::WriteFile(path, original);
    doc->FileName = path;
    // The document owns this descriptor from here on. The flock taken next belongs to the open
    // file, so it lasts until the descriptor is closed.
    doc->FileHandle = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ::flock(doc->FileHandle, LOCK_EX | LOCK_NB);
    doc->SetModified(true);
    return path;
  }
  void Untitled() {
    doc->FileName = "Doc01.rtf";
    doc->SetFlag(dsUntitled, true);
    doc->SetModified(true);
  }
  void FailWrites() {
    platform::SetFileWriteHook([](int, const void*, std::size_t, std::int64_t) -> long {
      errno = EIO;
      return -1;
    });
  }
};

TEST_F(SaveCommandsTest, SavingAnUntitledDocumentAsksForANameAndHoldsTheNewFile) {
  Untitled();
  const std::string chosen = dir.File("Chosen.rtf");
  commands.Choose(chosen);
  ASSERT_EQ(doc->Save(), scSaved);
  ASSERT_EQ(commands.Shown.size(), 1u);
  EXPECT_EQ(commands.Shown[0].Title, "Save Document As");
  EXPECT_EQ(commands.Shown[0].FileName, docs + "Quarterly figures.rtf");  // from the first sentence
  EXPECT_EQ(commands.Shown[0].FileType, dfRtf);
  EXPECT_EQ(commands.DialogsDone, 1);
  EXPECT_EQ(doc->FileName, chosen);
  EXPECT_FALSE(doc->Flag(dsUntitled));
  EXPECT_FALSE(doc->NeedsSaving());
  EXPECT_NE(testsupport::ReadFile(chosen).find("Quarterly figures. They rose."), std::string::npos);
  EXPECT_TRUE(LockedByTheDocument(chosen));
  EXPECT_EQ(saves.Recent, std::vector<AnsiString>{chosen});
  EXPECT_EQ(commands.EditingTimesStored, 1);
  EXPECT_EQ(commands.Renamed, 0);  // hidden documents have no window
}

TEST_F(SaveCommandsTest, CancelledDialogsSaveNothing) {
  Untitled();
  commands.Cancel();
  EXPECT_EQ(doc->Save(), scNotSaved);
  EXPECT_EQ(doc->FileName, "Doc01.rtf");
  EXPECT_TRUE(doc->NeedsSaving());
  EXPECT_FALSE(Exists(docs + "Quarterly figures.rtf"));
  // The properties dialog cancelled stops the save before the file dialog.
  options.LoadSave.OfferDocProp = true;
  doc->SetFlag(dsUntouchedNew, true);
  commands.PropertiesAnswer = false;
  EXPECT_EQ(doc->Save(), scNotSaved);
  EXPECT_EQ(commands.PropertiesShown, 1);
  // Still one from the first save, so no second file dialog was opened.
  EXPECT_EQ(commands.Shown.size(), 1u);
  EXPECT_EQ(doc->Props.Title, u"Quarterly figures");  // suggested, raw
}

TEST_F(SaveCommandsTest, AFileInATemporaryFolderIsOfferedInTheDocumentFolder) {
  // Saving in place would leave the work in a folder that may be cleaned out, so Save offers the
  // same file name under docs instead: "attachment.rtf" becomes docs + "attachment.rtf".
  const AnsiString temp = GetTempFolder() + "attachment.rtf";
  testsupport::WriteFile(temp, original);
  doc->FileName = temp;
  doc->SetModified(true);
  commands.Cancel();
  EXPECT_EQ(doc->Save(), scNotSaved);
  ASSERT_EQ(commands.Shown.size(), 1u);
  EXPECT_EQ(commands.Shown[0].FileName, docs + "attachment.rtf");
  EXPECT_EQ(testsupport::ReadFile(temp), original);
  ::unlink(temp.c_str());
}

TEST_F(SaveCommandsTest, TemporaryFolders) {
  const char* tmpdir = std::getenv("TMPDIR");
  // Whole folder names count, not leading characters: "/tmp/a.rtf" and the deeper
  // "/var/tmp/sub/a.rtf" are temporary, "/tmpfiles/a.rtf" is not, and neither is an empty name.
  struct Case {
    AnsiString name;
    bool temporary;
  } cases[] = {
      {GetTempFolder() + "a.rtf", true},
      {"/tmp/a.rtf", true},
      {"/var/tmp/sub/a.rtf", true},
      {platform::UserCacheHome() + "/mail/a.rtf", true},
      {"/tmpfiles/a.rtf", false},
      {dir.File("a.rtf"), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInTemporaryFolder(c.name), c.temporary) << c.name;
  ::setenv("TMPDIR", dir.Path().c_str(), 1);
  // The same name was judged ordinary above, so the answer follows TMPDIR as it stands at the
  // call.
  EXPECT_TRUE(IsInTemporaryFolder(dir.File("a.rtf")));
  if (tmpdir != nullptr)
    ::setenv("TMPDIR", tmpdir, 1);
  else
    ::unsetenv("TMPDIR");
}

TEST_F(SaveCommandsTest, SaveWritesTheOpenFileAndKeepsItLocked) {
  const std::string path = Opened("Letter.rtf");
  ASSERT_EQ(doc->Save(), scSaved);
  EXPECT_TRUE(commands.Shown.empty());
  EXPECT_NE(testsupport::ReadFile(path).find("Quarterly figures."), std::string::npos);
  EXPECT_TRUE(LockedByTheDocument(path));
  // The stored size is refreshed by the save and must match the bytes written, not the old file.
  EXPECT_EQ(doc->Props.FileSize, static_cast<std::int32_t>(testsupport::ReadFile(path).size()));
}

TEST_F(SaveCommandsTest, SaveAsOverAnExistingFileKeepsItWholeWhenTheWriteFails) {
  const std::string own = Opened("Letter.rtf");
  const std::string target = dir.File("Target.rtf");
  testsupport::WriteFile(target, "the target's own bytes");
  const int handle = doc->FileHandle;
  FailWrites();
  // False saves under the given name without showing the file dialog; the encrypted Save As below
  // passes true to get it.
  EXPECT_EQ(doc->SaveAs(target, false, nullptr), scCannotCreate);
  // The target survives only if the new bytes go somewhere else first and take its place after a
  // complete write.
  EXPECT_EQ(testsupport::ReadFile(target), "the target's own bytes");
  EXPECT_EQ(testsupport::ReadFile(own), original);
  EXPECT_EQ(doc->FileName, own);
  EXPECT_EQ(doc->FileHandle, handle);
  EXPECT_TRUE(doc->NeedsSaving());
  // Written for real, the new file replaces the target and the old one is let go.
  platform::SetFileWriteHook({});
  ASSERT_EQ(doc->SaveAs(target, false, nullptr), scSaved);
  EXPECT_NE(testsupport::ReadFile(target).find("Quarterly figures."), std::string::npos);
  EXPECT_EQ(doc->FileName, target);
  EXPECT_TRUE(LockedByTheDocument(target));
  EXPECT_FALSE(LockedByTheDocument(own));
}

TEST_F(SaveCommandsTest, AFileThatCannotBeCreatedCancelsWithTwo) {
  Opened("Letter.rtf");
  int asked = 0;
  // The first failure is answered with Retry, which fails again; the second gets Cancel and ends
  // the save, hence two questions. The counter is past 1 from then on, so the later SaveAs in this
  // test is cancelled at once.
  presenter.Answer = [&](const AnsiString&) { return ++asked == 1 ? mrRetry : mrCancel; };
  const std::string nowhere = dir.File("no-such-folder/x.rtf");
  EXPECT_EQ(doc->SaveAs(nowhere, false, nullptr), scCannotCreate);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(presenter.Texts.back(), "Cannot create file \"" + nowhere + "\".");
  EXPECT_EQ(doc->FileName, dir.File("Letter.rtf"));
  // A file another instance holds is not replaced under it.
  const std::string held = dir.File("Held.rtf");
  testsupport::WriteFile(held, "held elsewhere");
  // A separate open of the same file is a separate flock holder, even within one process, so this
  // descriptor can play the other instance.
  const int other = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  presenter.Texts.clear();
  EXPECT_EQ(doc->SaveAs(held, false, nullptr), scCannotCreate);
  EXPECT_EQ(presenter.Texts.at(0), "Cannot create file \"" + held + "\".");
  EXPECT_EQ(testsupport::ReadFile(held), "held elsewhere");
  ::close(other);
}

TEST_F(SaveCommandsTest, ALinkIsSavedThroughAndTargetsThatMayNotBeWrittenAreRefused) {
  Opened("Letter.rtf");
  presenter.Answer = [](const AnsiString&) { return mrCancel; };
  const std::string elsewhere = dir.File("elsewhere");
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
  const std::string readOnly = elsewhere + "/ReadOnly.rtf";
  testsupport::WriteFile(readOnly, "read-only");
  ::chmod(readOnly.c_str(), 0444);  // without write permission, for the superuser too
  // The two links point at each other, so following them never reaches a file and the save has to
  // give up.
  ASSERT_EQ(::symlink((elsewhere + "/Loop2.rtf").c_str(), dir.File("Loop1.rtf").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("Loop1.rtf").c_str(), (elsewhere + "/Loop2.rtf").c_str()), 0);
  ASSERT_EQ(::symlink(readOnly.c_str(), dir.File("ToReadOnly.rtf").c_str()), 0);
  const std::string refused[] = {readOnly, dir.File("Loop1.rtf"), dir.File("ToReadOnly.rtf")};
  for (const std::string& name : refused) {
    presenter.Texts.clear();
    EXPECT_EQ(doc->SaveAs(name, false, nullptr), scCannotCreate) << name;
    // The message gives the name that was asked for, not the file a link leads to.
    EXPECT_EQ(presenter.Texts.at(0), "Cannot create file \"" + name + "\".");
    EXPECT_EQ(doc->FileName, dir.File("Letter.rtf"));
  }
  EXPECT_EQ(testsupport::ReadFile(readOnly), "read-only");
  EXPECT_TRUE(fs::is_symlink(dir.File("Loop1.rtf")));
  EXPECT_TRUE(fs::is_symlink(dir.File("ToReadOnly.rtf")));

  // A link to a file that may be written: the file is replaced beside itself, the link stays.
  const std::string target = elsewhere + "/Target.rtf";
  testsupport::WriteFile(target, original);
  // A relative link is resolved from the folder it lies in, not from the working directory.
  ASSERT_EQ(::symlink("elsewhere/Target.rtf", dir.File("Link.rtf").c_str()), 0);
  ASSERT_EQ(doc->SaveAs(dir.File("Link.rtf"), false, nullptr), scSaved);
  EXPECT_TRUE(fs::is_symlink(dir.File("Link.rtf")));
  EXPECT_NE(testsupport::ReadFile(target).find("Quarterly figures."), std::string::npos);
  // Exactly these three entries: whatever was written beside the target on the way is gone.
  EXPECT_EQ(testsupport::FolderEntries(elsewhere), (std::vector<std::string>{"Loop2.rtf", "ReadOnly.rtf", "Target.rtf"}));
}

TEST_F(SaveCommandsTest, TheDialogRefusesOtherOpenDocumentsAndTheOwnFileOfACopy) {
  const std::string own = Opened("Letter.rtf");
  const std::string other = dir.File("Other.rtf");
  // Here open is the scripted list of open documents and hides the system call, which is therefore
  // written ::open in these tests.
  open.Names.push_back(other);
  doc->SetFlag(dsReadOnly, true);
  presenter.Answer = [](const AnsiString&) { return mrOk; };
  // Each refused choice brings the dialog back, which takes the next one in the queue: the open
  // document is refused, then the read-only file itself, then Third.rtf is accepted.
  commands.Choose(other);
  commands.Choose(own);
  commands.Choose(dir.File("Third.rtf"));
  ASSERT_EQ(doc->Save(), scSaved);
  ASSERT_EQ(presenter.Texts.size(), 3u);
  // This warning comes before the first dialog; the same text returns at index 2 when the own file
  // is chosen.
  EXPECT_EQ(presenter.Texts[0], "Document \"" + own + "\" was opened as read-only.");
  EXPECT_EQ(presenter.Texts[1].rfind(
                "You cannot overwrite open documents. A document with same name (\"" + other, 0),
            0u);
  EXPECT_EQ(presenter.Texts[2], "Document \"" + own + "\" was opened as read-only.");
  EXPECT_EQ(commands.Shown.size(), 3u);
  EXPECT_EQ(doc->FileName, dir.File("Third.rtf"));
  EXPECT_FALSE(doc->Flag(dsReadOnly));
  EXPECT_EQ(testsupport::ReadFile(own), original);
}

TEST_F(SaveCommandsTest, AFileReadThroughACopyIsAskedAbout) {
  const std::string path = Opened("Letter.rtf");
  // Opened left the file locked by the document. The flock below waits, without LOCK_NB, so it
  // would block for ever if that lock were still held.
  CloseFileHandle(*doc);
  doc->SetFlag(dsOpenedAsCopy, true);
  // Another program holds it: a warning and the dialog.
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  presenter.Answer = [](const AnsiString&) { return mrOk; };
  commands.Cancel();
  EXPECT_EQ(doc->Save(), scNotSaved);
  EXPECT_EQ(presenter.Texts.at(0), "File \"" + path + "\" is used by another program.");
  ::close(other);
  // Free again: the question; Yes saves over it without the dialog.
  presenter.Texts.clear();
  presenter.Answer = [](const AnsiString&) { return mrYes; };
  ASSERT_EQ(doc->Save(), scSaved);
  EXPECT_EQ(
      presenter.Texts.at(0).rfind("Document \"" + path + "\" has been edited by another application.", 0),
      0u);
  // Still the one dialog cancelled earlier; Yes did not open another.
  EXPECT_EQ(commands.Shown.size(), 1u);
  EXPECT_FALSE(doc->Flag(dsOpenedAsCopy));
  EXPECT_TRUE(LockedByTheDocument(path));
}

TEST_F(SaveCommandsTest, SaveCopyAsLeavesTheDocumentAsItWas) {
  const std::string own = Opened("Letter.rtf");
  testsupport::TypeAtStart(*doc, "New ");
  const std::int32_t undo = doc->UndoIndex;
  const std::string copy = dir.File("Copy.rtf");
  commands.Choose(copy);
  ASSERT_EQ(doc->SaveCopyAsCommand(), scSaved);
  EXPECT_EQ(commands.Shown.at(0).Title, "Save Copy As...");
  EXPECT_EQ(commands.Shown.at(0).FileName, docs + "Letter.rtf");
  EXPECT_NE(testsupport::ReadFile(copy).find("New Quarterly"), std::string::npos);
  EXPECT_EQ(doc->FileName, own);
  EXPECT_TRUE(doc->NeedsSaving());
  EXPECT_EQ(doc->UndoIndex, undo);
  EXPECT_EQ(testsupport::ReadFile(own), original);
  EXPECT_TRUE(LockedByTheDocument(own));
  // A copy is written and closed; the document goes on holding its own file.
  EXPECT_FALSE(LockedByTheDocument(copy));
  EXPECT_EQ(saves.Recent, std::vector<AnsiString>{copy});
  // A failed copy over an existing file leaves that file whole.
  testsupport::WriteFile(copy, "an older copy");
  FailWrites();
  EXPECT_EQ(doc->SaveCopyAs(copy, false), scCannotCreate);
  EXPECT_EQ(testsupport::ReadFile(copy), "an older copy");
}

TEST_F(SaveCommandsTest, AnEncryptedCopyAsksItsPasswordAndTheDocumentKeepsItsOwn) {
  Opened("Letter.rtf");
  const std::string copy = dir.File("Secret.cod");
  commands.Choose(copy, dfEncrypted);
  EXPECT_EQ(doc->SaveCopyAsCommand(), scNotSaved);  // the password question cancelled
  EXPECT_FALSE(Exists(copy));
  // The scripted password is held obscured, as the document keeps it, while decrypting below takes
  // the plain words.
  commands.Password = GetEncryptionManager().ObscureText("copy password");
  commands.Choose(copy, dfEncrypted);
  ASSERT_EQ(doc->SaveCopyAsCommand(), scSaved);
  const std::string bytes = testsupport::ReadFile(copy);
  AnsiString rtf;
  ASSERT_TRUE(DecryptContainer(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                               "copy password", rtf));
  EXPECT_NE(rtf.find("Quarterly figures."), AnsiString::npos);
  EXPECT_EQ(doc->Format, dfRtf);
  EXPECT_TRUE(doc->Password.empty());
  // Save As encrypted: the document takes the format and the password.
  commands.Choose(dir.File("Letter.cod"), dfEncrypted);
  ASSERT_EQ(doc->SaveAs(doc->FileName, true, nullptr), scSaved);
  EXPECT_EQ(doc->Format, dfEncrypted);
  EXPECT_EQ(doc->Password, commands.Password);
  EXPECT_EQ(testsupport::ReadFile(dir.File("Letter.cod")).rfind("987D Ttcad", 0), 0u);
}

TEST_F(SaveCommandsTest, TemplatesGoUnderTheTemplatesFolder) {
  struct Templates : testsupport::ScriptedSaveCommands {
    AnsiString Folder;
    // Hands the folder back through the parameter. A folder that already exists counts as made;
    // errno is read only when mkdir has failed.
    bool EnsureTemplatesFolder(AnsiString& folder) override {
      folder = Folder;
      return ::mkdir(Folder.c_str(), 0700) == 0 || errno == EEXIST;
    }
  } templates;
  templates.Folder = dir.File("Templates");
  platform::TScopedService<ISaveCommandServices> scope(SaveCommandServicesSlot, templates);
  Opened("Letter.rtf");
  presenter.Answer = [](const AnsiString&) { return mrOk; };
  templates.Choose(dir.File("Elsewhere.rtf"));
  // The first choice lies outside the folder and is refused with a message, after which the dialog
  // takes this one.
  templates.Choose(templates.Folder + "/Memo.rtf");
  ASSERT_EQ(doc->SaveAsTemplate(), scSaved);
  EXPECT_EQ(templates.Shown.at(0).Title, "Save Document As Template...");
  EXPECT_TRUE(templates.Shown.at(0).TemplatePreview);
  EXPECT_EQ(templates.Shown.at(0).FileName, templates.Folder + "/Letter.rtf");
  EXPECT_EQ(presenter.Texts.at(0),
            "Document templates should be stored under this folder (or any of its subfolders):\r\r" +
                templates.Folder + "/");
  EXPECT_TRUE(Exists(templates.Folder + "/Memo.rtf"));
  EXPECT_EQ(doc->FileName, dir.File("Letter.rtf"));
  // A templates folder that cannot be made.
  templates.Folder = dir.File("no/such/Templates");
  presenter.Texts.clear();
  // mkdir makes one level only, so with the parents missing it fails, and the save ends with a
  // message and an error code.
  EXPECT_EQ(doc->SaveAsTemplate(), scCannotCreate);
  EXPECT_EQ(presenter.Texts.at(0), "Cannot create folder \"" + templates.Folder + "\".");
}

TEST_F(SaveCommandsTest, AFileOnARemovableDriveIsLeftClosed) {
  RemovableFolder removable;
  removable.Folder = dir.File("stick");
  ::mkdir(removable.Folder.c_str(), 0700);
  // Optional, so that the scope can be ended by hand before the cache is reset at the end.
  std::optional<platform::TScopedService<platform::IShellBackend>> removableShell;
  removableShell.emplace(platform::ShellBackendSlot, removable);
  // What was remembered about drives before the new backend came in must go, or the backend might
  // not be asked.
  ResetRemovableDriveCache();
  Opened("Letter.rtf");
  const std::string target = removable.Folder + "/Letter.rtf";
  EXPECT_EQ(doc->SaveAs(target, false, nullptr), scSaved);
  EXPECT_EQ(doc->FileHandle, -1);
  EXPECT_FALSE(LockedByTheDocument(target));
  // The next save finds no handle and writes the file by its name.
  testsupport::TypeAtStart(*doc, "More ");
  EXPECT_EQ(doc->Save(), scSaved);
  EXPECT_EQ(doc->FileHandle, -1);
  EXPECT_NE(testsupport::ReadFile(target).find("More Quarterly"), std::string::npos);
  removableShell.reset();
  // Only after the backend is gone, so that its answers do not linger in the cache for later
  // tests.
  ResetRemovableDriveCache();
}

TEST_F(SaveCommandsTest, FormatLossOffersTheDialogInTheDefaultFormat) {
  const std::string path = Opened("Letter.doc");
  doc->Format = dfWordDoc;
  testsupport::ContentBuilder c;
  // The highlight is the content that the warning below names as lost in dfWordDoc.
  c.Tag(cfHighlight, 0x123456).Text("marked").ParEnd();
  doc->Par(0)->SetContent(c.bytes);
  presenter.Answer = [](const AnsiString&) { return mrNo; };  // pick another format
  commands.Cancel();
  EXPECT_EQ(doc->Save(), scNotSaved);
  EXPECT_TRUE(presenter.Showed("Advanced highlight colors."));
  ASSERT_EQ(commands.Shown.size(), 1u);
  // The name keeps its stem and changes its ending with the format: "Letter.doc" is offered as
  // "Letter.rtf".
  EXPECT_EQ(commands.Shown[0].FileName, docs + "Letter.rtf");
  EXPECT_EQ(commands.Shown[0].FileType, dfRtf);
  EXPECT_FALSE(doc->Flag(dsFormatLossAnswered));  // asked again next time
  // Cancelling leaves no preset behind for the next dialog.
  EXPECT_FALSE(doc->Flag(dsSaveAsPreset));
  EXPECT_EQ(testsupport::ReadFile(path), original);
}

TEST_F(SaveCommandsTest, TheCollectingDocumentSavesACopyIntoItsOwnFile) {
  Opened("Letter.rtf");
  doc->SetFlag(dsClippyBank, true);
  // The target comes from the save services, not from FileName, so the document's own name stays
  // as it was.
  saves.ClippyBankFile = dir.File("Zivire Reza.rtf");
  ASSERT_EQ(doc->Save(), scSaved);
  EXPECT_NE(testsupport::ReadFile(saves.ClippyBankFile).find("Quarterly figures."), std::string::npos);
  EXPECT_EQ(doc->FileName, dir.File("Letter.rtf"));
  EXPECT_EQ(commands.EditingTimesStored, 1);
  EXPECT_TRUE(commands.Shown.empty());
}

TEST_F(SaveCommandsTest, ActivatingAWindowFollowsTheActiveOne) {
  struct Windows : testsupport::ScriptedSaveCommands {
    std::vector<std::string> Calls;
    TDoc* Maximised = nullptr;
    // Reports each window as minimised, so a recorded "restore" depends only on whether the code
    // asks.
    bool IsWindowMinimised(TDoc&) override { return true; }
    void RestoreWindow(TDoc&) override { Calls.push_back("restore"); }
    bool IsWindowMaximised(TDoc& d) override { return &d == Maximised; }
    void MaximiseWindow(TDoc& d) override {
      // Records whether display was switched on at the moment of the call, which the final flag
      // alone could not show.
      Calls.push_back(d.Flag(dsDisplayEnabled) ? "maximise shown" : "maximise hidden");
    }
    void ScrollDocumentBarTo(TDoc&) override { Calls.push_back("bar"); }
    void BringToFront(TDoc&) override { Calls.push_back("front"); }
  } windows;
  struct Active : testsupport::OpenDocuments {
    TDoc* Doc = nullptr;
    TDoc* GetActiveDoc() override { return Doc; }
  } active;
  struct Sounds : platform::ISoundEventPlayer {
    std::vector<std::int32_t> Played;
    void PlaySoundEvent(std::int32_t event) override { Played.push_back(event); }
  } sounds;
  platform::TScopedService<ISaveCommandServices> windowScope(SaveCommandServicesSlot, windows);
  platform::TScopedService<IDocManagerServices> activeScope(DocManagerServicesSlot, active);
  platform::TScopedService<platform::ISoundEventPlayer> soundScope(platform::SoundEventPlayerSlot, sounds);
  TDoc other(true);
  active.Doc = &other;
  windows.Maximised = &other;
  doc->SetFlag(dsDisplayEnabled, true);
  doc->ActivateWindow();
  // The minimised window is restored first. It is maximised because the active one, other, is, and
  // display is off meanwhile; coming to the front is last.
  EXPECT_EQ(windows.Calls, (std::vector<std::string>{"restore", "bar", "maximise hidden", "front"}));
  EXPECT_TRUE(doc->Flag(dsDisplayEnabled));
  EXPECT_EQ(sounds.Played, std::vector<std::int32_t>{seDocumentActivated});
  // The active document itself: no sound, no maximising.
  windows.Calls.clear();
  active.Doc = doc.get();
  doc->BringWindowToFront();
  // No "restore" although the window still reports itself minimised: BringWindowToFront leaves
  // that to ActivateWindow.
  EXPECT_EQ(windows.Calls, (std::vector<std::string>{"bar", "front"}));
  EXPECT_EQ(sounds.Played.size(), 1u);
}

TEST_F(SaveCommandsTest, AnOpenedRtfSavedWithBackupsKeepsTheOldBytesInTheBackup) {
  const std::string path = dir.File("lo-plain.rtf");
  const std::string before = testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/rtf/lo-plain.rtf");
  testsupport::WriteFile(path, before);
  // The backup is named after the file's time, so the time is set after writing, which would
  // change it, and before loading: 31 May 2024, 17:42 gives "lo-plain 24-05-31 1742.rtf" in a
  // folder named after the file.
  testsupport::SetFileTime(path, testsupport::LocalTime(2024, 5, 31, 17, 42));
  ASSERT_TRUE(LoadFile(*doc, path));
  ASSERT_TRUE(LockedByTheDocument(path));
  options.LoadSave.CreateBackup = true;
  options.Settings.BackupFolder = dir.File("Backup");
  testsupport::TypeAtStart(*doc, "Changed: ");
  ASSERT_EQ(doc->Save(), scSaved);
  EXPECT_EQ(testsupport::ReadFile(dir.File("Backup/lo-plain.rtf/lo-plain 24-05-31 1742.rtf")), before);
  EXPECT_NE(testsupport::ReadFile(path).find("Changed: "), std::string::npos);
  EXPECT_TRUE(LockedByTheDocument(path));
  // The next save backs up the version just written; one more within minutes adds nothing.
  const std::string saved = testsupport::ReadFile(path);
  testsupport::TypeAtStart(*doc, "Again: ");
  ASSERT_EQ(doc->Save(), scSaved);
  const std::string subFolder = dir.File("Backup/lo-plain.rtf");
  std::vector<AnsiString> backups = FindFilesRecursive(subFolder, "*");
  ASSERT_EQ(backups.size(), 2u);
  // The names put the year first, so the 2024 backup sorts before the one just made.
  std::sort(backups.begin(), backups.end());
  EXPECT_EQ(testsupport::ReadFile(backups[1]), saved);
  testsupport::TypeAtStart(*doc, "Once more: ");
  ASSERT_EQ(doc->Save(), scSaved);
  EXPECT_EQ(FindFilesRecursive(subFolder, "*").size(), 2u);
  EXPECT_EQ(testsupport::ReadFile(dir.File("Backup/lo-plain.rtf/lo-plain 24-05-31 1742.rtf")), before);
}

}  // namespace
