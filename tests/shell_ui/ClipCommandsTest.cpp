// Insert File, the addresses, the clip library and the calculator: each command on a document
// window and a temporary clip folder, with stand-ins for the panel, the address books and the
// calculator.
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "docfiles/SaveSelection.h"
#include "document/OperationBodies.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/StringEditors.h"
#include "platform/Bitmap.h"
#include "platform/Desktop.h"
#include "platform/Shell.h"
#include "resources/CommandIds.h"
#include "shell/ClipLibraryServices.h"
#include "shell/CommandManager.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The panel on one folder: its files in name order.
struct TFolderLibrary : IClipLibraryServices {
  AnsiString CurrentClip() override { return current; }
  void SetCurrentClip(const AnsiString& fileName) override { current = fileName; }
  // The directory iterator promises no order, so the sort is what makes "the next clip"
  // predictable in the delete test. The scan doesn't descend, and the regular-file check leaves
  // out the Symbols subfolder itself.
  std::vector<AnsiString> SelectedFolderClips() override {
    std::vector<AnsiString> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
      if (e.is_regular_file()) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
  }
  // Decides by path text alone: the file need not exist, but the folder name must match in case
  // and have a slash on both sides.
  bool IsInSymbols(const AnsiString& fileName) override { return fileName.find("/Symbols/") != AnsiString::npos; }
  void ShowOptions() override { ++optionsShown; }
  AnsiString folder, current;
  int optionsShown = 0;
};

// Address books under the test's control: usable decides whether they can be used, and the chooser
// acts as if the user had confirmed the prepared addresses, even when that list is empty.
struct TBooks : IAddressBookServices {
  bool CanUseAddressBooks() override { return usable; }
  bool ChooseAddresses(std::vector<AnsiString>& out) override {
    out = addresses;
    return true;
  }
  void ShowAddressBooks() override { ++managerShown; }
  bool usable = true;
  std::vector<AnsiString> addresses;
  int managerShown = 0;
};

// Calculates nothing; it keeps the address of the document it was given, so a test can tell that
// the command passed on the right one.
struct TCalculator : ICalculatorServices {
  void Calculate(TDoc& doc) override { calculated = &doc; }
  TDoc* calculated = nullptr;
};

// The trash: a folder of the home.
struct TTrash : platform::IShellBackend {
  platform::TVolumeInfo VolumeOf(const AnsiString& path) override { return platform::DefaultShellBackend().VolumeOf(path); }
  // Moves the file into the trash folder under its own name and reports whether the rename worked.
  // A rename can't cross file systems, so the folder has to lie on the same one as the clips; the
  // fixture puts both in the home.
  bool MoveToTrash(const AnsiString& path) override {
    return ::rename(path.c_str(), (folder + "/" + fs::path(path).filename().string()).c_str()) == 0;
  }
  AnsiString folder;
};

// The copy records what the scratch document holds selected and whether it is a plain copy.
struct TCopyRecorder : IClipboardServices {
  // Takes the text and counts out during the call instead of keeping a reference to the document,
  // because the results are checked after the command has finished with it. The substring uses
  // both offsets in the start paragraph, so it suits only a selection that lies within one
  // paragraph.
  bool CopySelection(TDoc& doc, std::int32_t) override {
    const TDocRange& r = doc.Selection.First();
    std::string text = testsupport::Bytes(doc.Par(r.Start.Par)->PlainText);
    copied.push_back(text.substr(static_cast<std::size_t>(r.Start.Offset),
                                 static_cast<std::size_t>(r.End.Offset - r.Start.Offset)));
    // The flag has to be read here, while the copy is running: by the end of the command it is
    // cleared again, as the copy test checks.
    plain.push_back((CommandManager().Flags & cfPlainCopy) != 0);
    pictures.push_back(doc.Pictures.size());
    return true;
  }
  std::vector<std::string> copied;
  std::vector<bool> plain;
  std::vector<std::size_t> pictures;
};

struct TChosenFiles : IFileCommandDialogs {
  bool ChooseDocumentsToOpen(std::vector<AnsiString>& out, int& filterIndex, bool& readOnly) override {
    out = files;
    filterIndex = 100;  // all files: detected
    readOnly = false;
    return true;
  }
  std::vector<AnsiString> files;
};

// Notes each path before answering, so an attempt is recorded even when works is false and the
// opening is reported as failed.
struct TOpener : platform::IDesktopServices {
  bool OpenLocalFile(const AnsiString& path) override {
    opened.push_back(path);
    return works;
  }
  std::vector<AnsiString> opened;
  bool works = true;
};

// Gives each test a document window, an empty clip folder with a Symbols subfolder, and a trash
// folder, all in the temporary home. The two scopes come after the objects they install, so they
// are destroyed first and the slots never outlast their targets.
class ClipCommandsTest : public shelluitest::CommandWindowFixture {
 protected:
  ClipCommandsTest() {
    clips = home.Dir().File("Clips");
    fs::create_directories(clips + "/Symbols");
    fs::create_directories(home.Dir().File("Trash"));
    trash.folder = home.Dir().File("Trash");
    library.folder = clips;
    // The clip commands depend on the Control Board being shown with page 6 in front; on page 5
    // several of them are disabled, as the services test shows.
    Options()->View.ControlBoard = true;
    Options()->View.ControlBoardTab = 6;
  }
  // Options are reached through a global function and outlive the fixture, so the board is
  // switched off again here.
  ~ClipCommandsTest() override { Options()->View.ControlBoard = false; }

  // Writes a clip and returns its full path, ready to be set as the current clip. Without a folder
  // it goes into the clip folder.
  AnsiString Clip(const std::string& name, const std::string& bytes, const std::string& folder = {}) {
    const std::string path = (folder.empty() ? clips : folder) + "/" + name;
    testsupport::WriteFile(path, bytes);
    return path;
  }
  std::string ParText(std::int32_t par) { return testsupport::Bytes(doc->Par(par)->PlainText); }
  std::vector<AnsiString>& Texts() { return presenter.Texts; }

  std::string clips;
  TFolderLibrary library;
  TTrash trash;
  platform::TScopedService<IClipLibraryServices> libraryScope{ClipLibraryServicesSlot, library};
  platform::TScopedService<platform::IShellBackend> trashScope{platform::ShellBackendSlot, trash};
};

// Runs without the clip fixture, so that the service slots start out empty. Each command must be
// disabled then, and a direct call through an empty slot must throw instead of doing nothing.
TEST(ClipServicesTest, CommandsWaitForTheirServices) {
  shelluitest::THome home;
  testsupport::TRecordingPresenter presenter;
  testsupport::ScopedProcessRoot root{&presenter};
  Options()->View.ControlBoard = true;
  Options()->View.ControlBoardTab = 6;
  TDoc doc(false);
  // Gives the commands a target document without opening a window, so a disabled command below
  // can't be put down to a lack of one.
  TCommandManager::TTargetDocScope target(CommandManager(), &doc);
  const std::vector<TCommandId> commands = {4120, 5100, 5105, 5200, 5205, 5210, 5212, 5213, 5215};
  for (TCommandId c : commands) EXPECT_FALSE(CommandManager().IsEnabled(c)) << c;
  EXPECT_THROW(ClipLibraryServices().CurrentClip(), EServiceNotSetUp);
  EXPECT_THROW(AddressBookServicesSlot.Get().ShowAddressBooks(), EServiceNotSetUp);
  EXPECT_THROW(CalculatorServicesSlot.Get().Calculate(doc), EServiceNotSetUp);

  TFolderLibrary library;
  library.folder = home.Dir().File("docs");
  testsupport::WriteFile(library.folder + "/a.txt", "a");
  TBooks books;
  TCalculator calculator;
  platform::TScopedService<IClipLibraryServices> s1(ClipLibraryServicesSlot, library);
  platform::TScopedService<IAddressBookServices> s2(AddressBookServicesSlot, books);
  platform::TScopedService<ICalculatorServices> s3(CalculatorServicesSlot, calculator);
  EXPECT_FALSE(CommandManager().IsEnabled(cmInsertClip));  // no clip chosen yet
  // With a current clip set, the last condition is met and the whole list becomes enabled.
  library.current = library.folder + "/a.txt";
  for (TCommandId c : commands) EXPECT_TRUE(CommandManager().IsEnabled(c)) << c;
  Options()->View.ControlBoardTab = 5;  // another page of the Control Board
  // Four of the commands also depend on the page in front, so having their services is not enough
  // for them.
  for (TCommandId c : {5205, 5210, 5212, 5213}) EXPECT_FALSE(CommandManager().IsEnabled(c)) << c;
  Options()->View.ControlBoard = false;
}

TEST_F(ClipCommandsTest, DialogsAndCalculatorRunThroughTheirServices) {
  ASSERT_NE(doc, nullptr);
  TBooks books;
  TCalculator calculator;
  platform::TScopedService<IAddressBookServices> s1(AddressBookServicesSlot, books);
  platform::TScopedService<ICalculatorServices> s2(CalculatorServicesSlot, calculator);
  CommandManager().Execute(cmAddressBooks);
  CommandManager().Execute(cmClipLibraryOptions);
  CommandManager().Execute(cmCalculate);
  EXPECT_EQ(books.managerShown, 1);
  EXPECT_EQ(library.optionsShown, 1);
  EXPECT_EQ(calculator.calculated, doc);
}

TEST_F(ClipCommandsTest, AddressesGoInAsOneTextWithLineBreakPairs) {
  ASSERT_NE(doc, nullptr);
  TBooks books;
  platform::TScopedService<IAddressBookServices> scope(AddressBookServicesSlot, books);
  std::vector<std::string> inserted;
  // Replaces the real insertion with a recorder. The language flag is checked inside the body
  // because it matters while the insertion runs; the document's text isn't changed by this test.
  RegisterOperationBody(ocInsertText, [&](TDoc& d, const TOpParams* p, TOperationBodyResult&) {
    inserted.push_back(testsupport::Bytes(*static_cast<const TInsertTextParams&>(*p).Text));
    EXPECT_TRUE(d.Flag(dsKeepTypingLanguage));
  });
  // The first run has unusable address books and must insert nothing; the single entry expected at
  // the end covers both runs.
  books.usable = false;
  CommandManager().Execute(cmAddresses);
  books.usable = true;
  books.addresses = {"Ann Lee", "Bo Park"};
  CommandManager().Execute(cmAddresses);
  // The recorder holds a reference to the local vector, so it must be unregistered before the test
  // returns.
  RegisterOperationBody(ocInsertText, nullptr);
  // Each address ends with the pair \n\r, and one more pair stands between two addresses as a
  // blank line. Both come in one insertion, not one for each address.
  EXPECT_EQ(inserted, (std::vector<std::string>{"Ann Lee\n\r\n\rBo Park\n\r"}));
}

TEST_F(ClipCommandsTest, InsertClipTakesTextWithoutItsFinalMarkAndPicturesAsPictures) {
  ASSERT_NE(doc, nullptr);
  // Counted before the insertion: the clip's closing \r\n must not add a paragraph, so the count
  // has to be the same afterwards.
  const std::int32_t pars = doc->ParCount();
  library.current = Clip("greeting.txt", "Hello clip\r\n");
  doc->SetSelection(0, 0, 0, 0, 0);
  CommandManager().Execute(cmInsertClip);
  EXPECT_EQ(ParText(0).substr(0, 10), "Hello clip");
  EXPECT_EQ(doc->ParCount(), pars);  // no paragraph of its own
  // All three bits of this mask must be clear once the command is done, so nothing it set there
  // may linger in the dispatcher.
  EXPECT_EQ(dispatcher->Flags & 0x380, 0);
  // One Undo must take out the whole clip, which also brings back the original start for the
  // picture part.
  doc->Undo(true);
  EXPECT_NE(ParText(0).substr(0, 10), "Hello clip");

  TBitmap bitmap(4, 3, 24);
  const std::vector<std::uint8_t> bmp = bitmap.SaveToBmp();
  library.current = Clip("dot.bmp", std::string(bmp.begin(), bmp.end()));
  const std::size_t pictures = doc->Pictures.size();
  CommandManager().Execute(cmInsertClip);
  EXPECT_EQ(doc->Pictures.size(), pictures + 1);
  // In the text a picture is held as a single pcPicture character; its data is in the document's
  // Pictures list, which grew by one.
  EXPECT_EQ(ParText(0)[0], char(pcPicture));
  EXPECT_TRUE(Texts().empty()) << Texts().front();
}

TEST_F(ClipCommandsTest, InsertFilesShowsTheLoadMessagesForFilesThatAreNoDocuments) {
  ASSERT_NE(doc, nullptr);
  TChosenFiles dialog;
  platform::TScopedService<IFileCommandDialogs> scope(FileCommandDialogsSlot, dialog);
  const std::string fifo = home.Dir().File("pipe");
  // Opening a pipe for reading normally blocks until a writer appears. This entry therefore also
  // shows that the command turns away such a file without hanging.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string empty = Clip("empty.txt", "");
  // One good file and three special ones: a folder, a pipe and an empty file. The empty one is
  // accepted silently, so it has no message in the expected list.
  dialog.files = {Clip("part.txt", "Inserted part"), clips, fifo, empty};
  doc->SetSelection(0, 0, 0, 0, 0);
  std::vector<AnsiString> expected = {"Cannot open file \"" + clips + "\".", "Cannot open file \"" + fifo + "\"."};
  if (::geteuid() != 0) {  // the superuser reads every file
    const std::string locked = Clip("secret.txt", "secret");
    ::chmod(locked.c_str(), 0);
    dialog.files.push_back(locked);
    expected.push_back("Cannot open file \"" + locked + "\".");
  }
  CommandManager().Execute(cmInsertFile);
  EXPECT_EQ(ParText(0).substr(0, 13), "Inserted part");
  // Messages come in the order of the chosen files, one for each refused file, and a refusal
  // doesn't stop the files after it.
  EXPECT_EQ(Texts(), expected);
}

TEST_F(ClipCommandsTest, DeleteClipAsksThenTrashesAndTakesTheNeighbour) {
  const AnsiString a = Clip("a.txt", "a"), b = Clip("b.txt", "b"), c = Clip("c.txt", "c");
  library.current = b;
  // The presenter answers the question with No first: the file must stay, and the question names
  // the clip without folder or extension.
  presenter.Answer = mrNo;
  CommandManager().Execute(cmDeleteClip);
  EXPECT_TRUE(fs::exists(b));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"Are you sure that you want to delete the \"b\" clip?"});
  presenter.Answer = mrYes;
  CommandManager().Execute(cmDeleteClip);
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(trash.folder + "/b.txt"));
  // With a, b and c in name order, deleting b makes the following clip c current. Deleting c next
  // leaves nothing after it, so the choice falls back to a.
  EXPECT_EQ(library.current, c);
  EXPECT_TRUE(GetMainForm()->ClipLibraryRefresh);
  CommandManager().Execute(cmDeleteClip);  // the last clip of the folder: the one before it follows
  EXPECT_EQ(library.current, a);

  // A clip that another holder locks stays, and stays current.
  const int fd = ::open(a.c_str(), O_RDONLY);
  // flock locks belong to the open file description, so this lock conflicts with one tried through
  // another open call even in the same process. The test can thus act as the other holder; closing
  // the descriptor releases it.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  Texts().clear();
  CommandManager().Execute(cmDeleteClip);
  ::close(fd);
  EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(library.current, a);
  // Two texts: the question, still answered with Yes, and then the failure message.
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts()[1], "Unable to delete clip \"" + a + "\". It is locked by Quorvell or by another application.");
}

// Answers the next "Rename Clip" editor with the text (OK pressed), once the editor shows.
void AnswerRename(const WideString& text) {
  // Must be called before the command, because Execute doesn't return while the editor is open.
  // The zero timer waits in the queue and fires inside the editor's own event loop.
  QTimer::singleShot(0, [text] {
    auto* form = dynamic_cast<TStrEditForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Rename Clip");
    form->StrEdt->SetText(text);
    QTest::mouseClick(form->Buttons()->Buttons[0], Qt::LeftButton);
    // A refused name leaves the editor open. Without this reject its modal loop would go on and
    // Execute would never return.
    if (form->isVisible()) form->reject();  // refused by the check
  });
}

TEST_F(ClipCommandsTest, RenameClipKeepsFolderAndExtensionAndRefusesLockedClips) {
  const AnsiString old = Clip("Old name.rtf", "{\\rtf1 x}");
  Clip("taken.rtf", "{\\rtf1 y}");
  library.current = old;
  // "Taken" collides with taken.rtf although the case differs and no extension was typed: the name
  // check ignores case, and the file must keep its old name.
  AnswerRename(u"Taken");  // another clip's name in another case
  CommandManager().Execute(cmRenameClip);
  EXPECT_TRUE(fs::exists(old));
  AnswerRename(u"New name");
  CommandManager().Execute(cmRenameClip);
  EXPECT_FALSE(fs::exists(old));
  // Only the name part is replaced: "New name" becomes "New name.rtf" in the same folder, and the
  // current clip follows the renamed file.
  EXPECT_EQ(library.current, clips + "/New name.rtf");
  EXPECT_TRUE(fs::exists(library.current));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"A clip with same name (\"Taken\") is already present in the current "
                                             "clip folder. Please choose a different name."});

  const int fd = ::open(library.current.c_str(), O_RDONLY);
  // Held through a second descriptor, as in the delete test, so the rename meets a lock that isn't
  // its own.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  AnswerRename(u"Third");
  CommandManager().Execute(cmRenameClip);
  ::close(fd);
  EXPECT_TRUE(fs::exists(clips + "/New name.rtf"));
  EXPECT_EQ(Texts().back(), "Unable to rename clip \"New name\". It is locked by Quorvell or by another application.");
}

TEST_F(ClipCommandsTest, ClipNameCheck) {
  const AnsiString own = Clip("Mine.txt", "m");
  Clip("other.txt", "o");
  Clip("other.rtf", "o");
  // The check works relative to the current clip: its own name is allowed, and names are compared
  // with the other clips beside it.
  library.current = own;
  const struct {
    WideString name;
    // Null means the name is accepted and no message may appear. The pair of 128 and 129
    // characters marks both sides of the length limit.
    const char* message;
  } cases[] = {
      {u"", "Please specify a non-blank clip name."},
      {WideString(128, u'n'), nullptr},
      {WideString(129, u'n'), "The clip name is too long."},
      {u"a:b", "The clip name contains invalid character: \":\""},
      {u"\u00ABq", "The clip name contains invalid character: \"\u00AB\""},
      {u"tab\tname", "The clip name contains invalid character: \"\t\""},
      {u"OTHER", "A clip with same name (\"OTHER\") is already present in the current clip folder. Please choose a "
                 "different name."},
      {u"MINE", nullptr},  // its own name in another case
      {u"fresh", nullptr},
  };
  for (const auto& c : cases) {
    // Refusals are shown through the presenter, so its texts are emptied for each case; otherwise
    // an earlier message would be counted against a later name.
    Texts().clear();
    EXPECT_EQ(ValidateClipName(c.name), c.message == nullptr) << c.message;
    EXPECT_EQ(Texts(), c.message != nullptr ? std::vector<AnsiString>{c.message} : std::vector<AnsiString>{});
  }
}

TEST_F(ClipCommandsTest, EditClipActivatesAnOpenClipOrOpensItOnTheDesktop) {
  TOpener opener;
  platform::TScopedService<platform::IDesktopServices> scope(platform::DesktopServicesSlot, opener);
  library.current = Clip("note.txt", "n");
  CommandManager().Execute(cmEditClip);
  EXPECT_EQ(opener.opened, std::vector<AnsiString>{library.current});
  // The desktop now reports failure. What follows depends on the kind of clip: the text clip stays
  // silent, while the bitmap gets a message with its full path.
  opener.works = false;
  CommandManager().Execute(cmEditClip);  // a text clip: no message
  EXPECT_TRUE(Texts().empty());
  library.current = Clip("pic.bmp", "BM");
  CommandManager().Execute(cmEditClip);
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"Unable to launch editor for clip \"" + library.current + "\"."});
  // The document's own file as a clip: its window comes to the front instead.
  library.current = doc->FileName;
  // Emptied so that the final check sees only this last command, which must not reach the desktop
  // at all.
  opener.opened.clear();
  CommandManager().Execute(cmEditClip);
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(ClipCommandsTest, CopyClipCopiesFromAScratchDocument) {
  ASSERT_NE(doc, nullptr);
  // Stands in for the clipboard, so the test sees what was selected in the scratch document at the
  // moment of the copy.
  TCopyRecorder clipboard;
  platform::TScopedService<IClipboardServices> scope(ClipboardServicesSlot, clipboard);
  library.current = Clip("words.txt", "Plain words\r\n");
  CommandManager().Execute(cmCopyToClipboard);
  library.current = Clip("rich.rtf", "{\\rtf1 Rich words\\par}");
  CommandManager().Execute(cmCopyToClipboard);
  TBitmap bitmap(2, 2, 24);
  const std::vector<std::uint8_t> bmp = bitmap.SaveToBmp();
  library.current = Clip("dot.bmp", std::string(bmp.begin(), bmp.end()));
  CommandManager().Execute(cmCopyToClipboard);
  library.current = Clip("broken.rtf", "");  // fails to load: nothing copied
  CommandManager().Execute(cmCopyToClipboard);
  // Three entries for four commands, as the empty RTF file adds none. The line end of the text
  // clip is not part of the selection, and the bitmap shows up as one pcPicture character.
  EXPECT_EQ(clipboard.copied, (std::vector<std::string>{"Plain words", "Rich words", std::string(1, char(pcPicture))}));
  // Text and picture clips are copied plain; only the RTF clip is copied with its formatting.
  EXPECT_EQ(clipboard.plain, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(clipboard.pictures, (std::vector<std::size_t>{0, 0, 1}));
  // Both are global state of the command manager. If the flag stayed set, later copies would be
  // plain too; if the target stayed, it would point to a scratch document already gone.
  EXPECT_EQ(CommandManager().Flags & cfPlainCopy, 0u);
  EXPECT_EQ(CommandManager().TargetDoc(), nullptr);
}

// The Add To Clip Library dialog answered with a file of the clip folder.
struct TClipSaveDialog : ISaveSelectionServices {
  // The answer travels through the shared DocumentDialog object, so its fields must be filled in
  // before true is returned as the user's OK.
  bool RunDocumentDialog() override {
    DocumentDialog().FileName = target;
    DocumentDialog().FilterIndex = 1;  // Rich Text Format
    return true;
  }
  AnsiString target;
};

TEST_F(ClipCommandsTest, AddToClipLibrarySavesTheSelection) {
  ASSERT_NE(doc, nullptr);
  Options()->ClipLib.ClipLibraryFolder = clips;
  TClipSaveDialog dialog;
  dialog.target = clips + "/first.rtf";
  platform::TScopedService<ISaveSelectionServices> scope(SaveSelectionServicesSlot, dialog);
  // Read before the command runs, so the saved file is compared with the text as it was when
  // selected.
  const std::string first = ParText(0);
  doc->SetSelection(0, 0, 0, 5, 0);
  CommandManager().Execute(cmAddToClipLibrary);
  TDoc saved(true);
  // Loads the written file into a fresh document, which proves that the selection reached the disk
  // as readable RTF, not merely that the command ran.
  ASSERT_TRUE(LoadFile(saved, dialog.target, dfRtf, true));
  EXPECT_EQ(testsupport::Bytes(saved.Par(0)->PlainText).substr(0, 5), first.substr(0, 5));
}

}  // namespace
