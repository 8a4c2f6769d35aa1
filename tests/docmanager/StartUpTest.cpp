/*
 * Runs the document dispatcher through whole sessions without a real window: restoring safe
 * copies, reopening the last run, reading the command line, dropping and inserting files, mailing,
 * zipping and tiling two documents. The fixture sends temporary files, documents and templates to
 * folders of its own and puts one fake behind the window, save, dispatcher and start-up services,
 * so events and the active document can be read back. What a start depends on, such as SafeCopies,
 * DocsToReload and the parsed command line, has to be in place before StartUp is called. Documents
 * left over from the last run are opened afterwards, by calls to ReopenNextDoc that stand for idle
 * moments.
 */
#include "docmanager/StartUp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "docfiles/SaveCommands.h"
#include "docmanager/DocDisp.h"
#include "docmanager/InsertFile.h"
#include "docmanager/SendDocument.h"
#include "docmanager/SideBySide.h"
#include "document/DocView.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/FieldMarks.h"
#include "document/HyperlinkOps.h"
#include "foundation/CommandLine.h"
#include "foundation/Files.h"
#include "foundation/Fonts.h"
#include "foundation/DataFolders.h"
#include "foundation/Options.h"
#include "foundation/OptionsProgram.h"
#include "foundation/Zip.h"
#include "tests/support/SaveTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::TempDir;

// lstat looks at the entry itself, so a symbolic link counts as existing even when its target is
// gone.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The windows as the dispatcher sees them: a window shown becomes the active one.
struct FakeWindows : IDocDispatcherHost, ISaveCommandServices, IDocWindowServices, IStartUpHost {
  // Not owned, and used without a null check. It has to be set before a document is made and set
  // again whenever a test replaces the dispatcher.
  TDocDispatcher* Dispatcher = nullptr;
  std::vector<std::string> Events;
  void ShowDocWindow(TDoc& doc, bool) override { Dispatcher->SetActiveDoc(&doc); }
  void BringToFront(TDoc& doc) override { Dispatcher->SetActiveDoc(&doc); }
  TDocWindowLink Link;
  // All documents share the one Link member, so ReleaseWindow must not free what it is handed.
  TDocWindowLink* CreateWindow(TDoc&) override { return &Link; }
  // When the active document has gone and others remain, the last in the list becomes active, as a
  // window system would pass the focus on.
  void ReleaseWindow(TDoc&, TDocWindowLink*, bool) override {
    if (Dispatcher->GetActiveDoc() == nullptr && Dispatcher->DocCount() > 0)
      Dispatcher->SetActiveDoc(Dispatcher->Doc(Dispatcher->DocCount() - 1));
  }
  // IStartUpHost
  void ExecuteCommand(int command) override {
    // Commands are recorded by number. Only 100 has an effect here, a new document; others, such
    // as 280 in print mode, leave just their trace in Events.
    Events.push_back("command " + std::to_string(command));
    if (command == 100) Dispatcher->NewDoc("", dfRtf, false);
  }
  void Quit() override { Events.push_back("quit"); }
  void ReopenDocsAtIdle() override { Events.push_back("reopen at idle"); }
};

// Paragraphs are joined with nothing between them, so a search can also match across a paragraph
// boundary.
std::string MainText(TDoc& doc) {
  std::string text;
  for (std::int32_t p = 0; p <= doc.StoryEnd(stMain); ++p) {
    const TPar* par = doc.Par(p);
    text.append(reinterpret_cast<const char*>(par->PlainText.Data()), static_cast<std::size_t>(par->CharCount()));
  }
  return text;
}

class StartUpTest : public testing::Test {
 protected:
  StartUpTest() {
    // The value is copied before setenv, which may invalidate the pointer from getenv. The flag
    // keeps an unset variable apart from an empty one, so the destructor can restore either.
    if (const char* t = std::getenv("TMPDIR")) {
      hadTmpdir_ = true;
      savedTmpdir_ = t;
    }
    ::setenv("TMPDIR", temp.Path().c_str(), 1);
    // Follows the change of TMPDIR so that TempFile and the dispatcher both look in this test's
    // own folder; the destructor does the same after putting the variable back.
    ResetTempFolder();
    TOptions& o = *Options();
    o.LoadSave.UseDocFolder = true;
    o.LoadSave.DocFolder = dir.Path() + "/";
    o.LoadSave.CreateBackup = false;
    // The members are complete when the constructor body runs, so the services are already
    // registered when the dispatcher is made.
    dispatcher = std::make_unique<TDocDispatcher>();
    dispatcher->TemplatesFolderOverride = templates.Path() + "/Templates/";
    windows.Dispatcher = dispatcher.get();
  }
  ~StartUpTest() override {
    // The dispatcher and its documents go first, while the temporary folder and the registered
    // services are still those they worked with.
    dispatcher.reset();
    if (hadTmpdir_)
      ::setenv("TMPDIR", savedTmpdir_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    ResetTempFolder();
  }
  TDocDispatcher& D() { return *dispatcher; }
  // The name is appended directly, so the temp folder has to end in a slash.
  std::string TempFile(const std::string& name) { return GetTempFolder() + name; }
  // A safe copy of a crashed run: the RTF of the document with its own name inside.
  std::string SafeCopy(const std::string& name, const std::string& original, const std::string& text) {
    const std::string path = TempFile(name);
    // The original path is written into the RTF unescaped, so it must not contain a backslash or a
    // brace.
    testsupport::WriteFile(path, "{\\rtf1{\\info{\\*\\autosavedorigname " + original + "}}" + text + "\\par}");
    ::chmod(path.c_str(), 0600);
    return path;
  }

  TempDir dir;
  TempDir temp;
  TempDir templates{testsupport::OrdinaryFolder()};
  testsupport::RecordingPresenter presenter;
  platform::TScopedService<platform::IMessageDialogPresenter> presenterScope{platform::MessageDialogPresenterSlot,
                                                                            presenter};
  // Declared ahead of the scopes that refer to it, so it is destroyed after them.
  FakeWindows windows;
  platform::TScopedService<IDocDispatcherHost> hostScope{DocDispatcherHostSlot, windows};
  platform::TScopedService<ISaveCommandServices> saveScope{SaveCommandServicesSlot, windows};
  platform::TScopedService<IDocWindowServices> windowScope{DocWindowServicesSlot, windows};
  platform::TScopedService<IStartUpHost> startUpScope{StartUpHostSlot, windows};
  TCommandLineScope commandLine;
  TEditingBodiesScope editing;
  THyperlinkBodiesScope hyperlinks;
  std::unique_ptr<TDocDispatcher> dispatcher;

 private:
  bool hadTmpdir_ = false;
  std::string savedTmpdir_;
};

TEST_F(StartUpTest, OnlyFreePrivateSafeCopiesAreOfferedAndEmptyOnesGo) {
  const std::string empty = TempFile("qvtmp1.qrva");
  testsupport::WriteFile(empty, "");
  ::chmod(empty.c_str(), 0600);
  const std::string free = SafeCopy("qvtmp2.qrva", dir.File("a.rtf"), "Free");
  // Held by a running instance: its writer keeps it locked.
  const std::string held = SafeCopy("qvtmp3.qrva", dir.File("b.rtf"), "Held");
  // A flock lock belongs to the open file description, not to the process. A second open of the
  // same file therefore meets this lock even within the test, just as it would meet that of
  // another instance.
  const int holder = ::open(held.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  // Nothing but a plain file of this user with mode 0600 is taken.
  const std::string readable = SafeCopy("qvtmp4.qrva", dir.File("c.rtf"), "Other mode");
  ::chmod(readable.c_str(), 0644);
  // The target is the free copy, which is accepted under its own name, so it is being a link that
  // rules this entry out.
  const std::string link = TempFile("qvtmp5.qrva");
  ASSERT_EQ(::symlink(free.c_str(), link.c_str()), 0);
  // A plain open for reading waits until a FIFO has a writer, so a search that opened it that way
  // would hang here.
  const std::string fifo = TempFile("qvtmp6.qrva");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Mode and content are those of a safe copy; the extension alone keeps it out.
  const std::string other = SafeCopy("qvtmp7.rtf", dir.File("d.rtf"), "Not a safe copy");

  EXPECT_TRUE(D().FindSafeCopies());
  EXPECT_EQ(D().SafeCopies, std::vector<AnsiString>{free});
  EXPECT_FALSE(Exists(empty));
  for (const std::string& kept : {held, readable, link, fifo, other}) EXPECT_TRUE(Exists(kept)) << kept;
  ::close(holder);
  // The search asks nothing; the question comes later from StartUp.
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(StartUpTest, NoDeletesEverySafeCopyAndYesRestoresThem) {
  const std::string first = SafeCopy("qvtmp1.qrva", dir.File("first.rtf"), "First text");
  const std::string second = SafeCopy("qvtmp2.qrva", dir.File("second.rtf"), "Second text");
  // The search fills SafeCopies, and StartUp then puts one question for the whole list, with the
  // number of copies in it.
  ASSERT_TRUE(D().FindSafeCopies());
  presenter.Answer = [](const AnsiString&) { return mrNo; };
  D().StartUp();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Quorvell has found Safe Copies (2). Restore documents?");
  EXPECT_FALSE(Exists(first));
  EXPECT_FALSE(Exists(second));
  EXPECT_TRUE(D().SafeCopies.empty());
  // The fresh start-up document, made without sounds or template chooser.
  ASSERT_EQ(D().DocCount(), 1);
  EXPECT_TRUE(D().Doc(0)->Flag(dsUntitled));

  // The untitled document is closed so that the next start begins with none; the single document
  // found afterwards is then the restored one.
  D().CloseDoc(D().Doc(0), true);
  SafeCopy("qvtmp3.qrva", dir.File("third.rtf"), "Typed before the crash");
  ASSERT_TRUE(D().FindSafeCopies());
  presenter.Answer = [](const AnsiString&) { return mrYes; };
  D().StartUp();
  ASSERT_EQ(D().DocCount(), 1);
  TDoc& restored = *D().Doc(0);
  // The name comes from inside the safe copy, not from the temporary file. No third.rtf was ever
  // written to that folder, and the document counts as needing to be saved.
  EXPECT_EQ(restored.FileName, dir.File("third.rtf"));
  EXPECT_TRUE(restored.Flag(dsRestoredSafeCopy));
  EXPECT_TRUE(restored.NeedsSaving());
  EXPECT_NE(MainText(restored).find("Typed before the crash"), std::string::npos);
  // Both flags hold during the start only, and one left set would show here.
  EXPECT_EQ(D().Flags & (ddfStartUp | ddfReopening), 0);
}

TEST_F(StartUpTest, ReopensThePreviousRunAndTheCommandLineAndWritesTheTemplates) {
  const std::string a = dir.File("a.rtf"), b = dir.File("b.rtf"), c = dir.File("c.rtf");
  for (const std::string& f : {a, b, c}) testsupport::WriteFile(f, "{\\rtf1 " + f + "\\par}");
  // Each entry follows a semicolon, the first one too. gone.rtf is never created, so its turn has
  // to fail without stopping b.
  D().DocsToReload = ";" + a + ";" + dir.File("gone.rtf") + ";" + b;
  D().DocToActivate = a;
  presenter.Answer = [](const AnsiString&) { return mrOk; };
  {
    TCommandLineScope args({c, a, dir.File("never.rtf")});
    ParseCommandLine();
    D().StartUp();
  }
  // a (the active one of the last run) at once, c from the command line; a again is already
  // open and ends the list without a question, so "never.rtf" is not tried. The rest of the
  // last run waits for idle moments.
  ASSERT_EQ(D().DocCount(), 2);
  EXPECT_EQ(D().Doc(0)->FileName, a);
  EXPECT_EQ(D().Doc(1)->FileName, c);
  EXPECT_NE(std::find(windows.Events.begin(), windows.Events.end(), "reopen at idle"), windows.Events.end());
  // a has left the list because it was opened at once; the others keep their order.
  EXPECT_EQ(SplitDocsToReload(D().DocsToReload), (std::vector<AnsiString>{dir.File("gone.rtf"), b}));
  // Each idle pass opens one; the document the user is in stays active.
  TDoc* active = D().GetActiveDoc();
  ASSERT_NE(active, nullptr);
  // The result tells whether entries are left, not whether a document was opened. The first call
  // fails on gone.rtf and returns true, the second opens b and returns false, and the third finds
  // an empty list and does nothing.
  EXPECT_TRUE(ReopenNextDoc(D())) << "gone.rtf fails, b is left";
  EXPECT_FALSE(ReopenNextDoc(D()));
  EXPECT_FALSE(ReopenNextDoc(D()));
  ASSERT_EQ(D().DocCount(), 3);
  EXPECT_EQ(D().Doc(2)->FileName, b);
  EXPECT_EQ(D().GetActiveDoc(), active);
  EXPECT_TRUE(D().DocsToReload.empty());
  EXPECT_FALSE(presenter.Showed("never.rtf"));
  for (const char* t : {"Normal.rtf", "Plain.rtf", "Zivire Reza.rtf"})
    EXPECT_GT(GetFileSizeByName(templates.File(std::string("Templates/") + t)), 0) << t;
  // Documents were opened, so the start does not ask for a new one.
  EXPECT_TRUE(std::find(windows.Events.begin(), windows.Events.end(), "command 100") == windows.Events.end());
}

TEST_F(StartUpTest, PrintModePrintsEveryDocumentAndQuitsWithoutTheLastRun) {
  const std::string a = dir.File("a.rtf"), b = dir.File("b.rtf");
  for (const std::string& f : {a, b}) testsupport::WriteFile(f, "{\\rtf1 x\\par}");
  // b exists and could be opened, so a count of one shows that print mode passes over the last
  // run.
  D().DocsToReload = ";" + b;
  TCommandLineScope args({"-p", a});
  ParseCommandLine();
  ASSERT_EQ(CommandLineMode, clmPrint);
  D().StartUp();
  ASSERT_EQ(D().DocCount(), 1);
  EXPECT_EQ(D().Doc(0)->FileName, a);
  // The print command has to come before quit, and no reopening at idle is asked for.
  EXPECT_EQ(windows.Events, (std::vector<std::string>{"command 280", "quit"}));
}

TEST_F(StartUpTest, ThreeFilesDroppedAsHyperlinksAreUndoneAtOnce) {
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  TDoc& doc = *D().Doc(0);
  const std::vector<AnsiString> files = {dir.File("one.rtf"), dir.File("two.rtf"), dir.File("three.rtf")};
  // The last argument picks what a drop does: 2 inserts hyperlinks, 1 inserts the contents, and 0
  // opens the files. The three files do not exist, which does not matter for links.
  D().DropFiles(files, 2);
  const std::string links = files[0] + " " + files[1] + " " + files[2];
  EXPECT_EQ(MainText(doc).substr(0, links.size()), links);
  ASSERT_TRUE(doc.CanUndo());
  doc.Undo(true);
  EXPECT_EQ(MainText(doc).find("one.rtf"), std::string::npos);
  // Nothing is left to undo after one step, so the three links were recorded as one.
  EXPECT_FALSE(doc.CanUndo());
}

TEST_F(StartUpTest, DroppedDocumentsInsertOrOpen) {
  const std::string a = dir.File("a.rtf"), b = dir.File("b.txt");
  testsupport::WriteFile(a, "{\\rtf1 Alpha\\par}");
  testsupport::WriteFile(b, "Beta");
  // Inserting with no document open makes one first.
  D().DropFiles({a, b}, 1);
  ASSERT_EQ(D().DocCount(), 1);
  TDoc& doc = *D().Doc(0);
  EXPECT_NE(MainText(doc).find("Alpha"), std::string::npos);
  EXPECT_NE(MainText(doc).find("Beta"), std::string::npos);
  doc.Undo(true);
  EXPECT_EQ(MainText(doc).find("Alpha"), std::string::npos);
  D().DropFiles({a, b}, 0);
  // The document that took the insertion stays open beside the two opened now, which makes three.
  EXPECT_EQ(D().DocCount(), 3);
}

TEST_F(StartUpTest, DocumentsGoIntoAZipAndToTheMailProgramAsSeparateArguments) {
  // The blanks and quotes in the name would be split or lost if the arguments passed through a
  // shell command line.
  const std::string saved = dir.File("-saved \"quoted\".rtf");
  testsupport::WriteFile(saved, "{\\rtf1 Saved\\par}");
  ASSERT_TRUE(D().OpenDoc(saved, dfDetect, 0));
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  testsupport::TypeAtStart(*D().Doc(1), "Fresh ");

  std::vector<TPreparedFile> files;
  // The first document is unchanged since it was opened, so its own file is used. The second has
  // unsaved typing and no file, so it is written to a temporary copy under the document's name.
  ASSERT_TRUE(PrepareDocFiles(D(), {0, 1}, files));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].FileName, saved);
  EXPECT_FALSE(files[0].Temporary);
  EXPECT_TRUE(files[1].Temporary);
  EXPECT_EQ(ExtractFileName(files[1].FileName), ExtractFileName(D().Doc(1)->FileName));
  const std::vector<AnsiString> argv = BuildEmailArguments(files);
  EXPECT_EQ(argv, (std::vector<AnsiString>{"xdg-email", "--utf8", "--attach", saved, "--attach", files[1].FileName}));
  const std::string copy = files[1].FileName;
  // Removes the temporary copies; an entry that is not Temporary names the user's own file.
  DeleteTempDocFiles(files);
  EXPECT_FALSE(Exists(copy));

  std::vector<AnsiString> ran;
  // The runner is shared by the whole program, so the old one is kept and put back below. The
  // lambda refers to the local ran and must not outlive this test.
  TProgramRunner old = SetProgramRunner([&ran](const std::vector<AnsiString>& a) {
    ran = a;
    return 0;
  });
  EXPECT_TRUE(SendAllDocsByEmail(D()));
  // Six arguments: the program, --utf8, and --attach with a path for each of the two documents.
  ASSERT_EQ(ran.size(), 6u);
  EXPECT_EQ(ran[3], saved);
  // A negative result stands for a program that could not be run; the call then fails and the
  // message names the program.
  SetProgramRunner([](const std::vector<AnsiString>&) { return -1; });
  EXPECT_FALSE(SendAllDocsByEmail(D()));
  EXPECT_TRUE(presenter.Showed("xdg-email"));
  SetProgramRunner(old);

  const std::string zip = dir.File("docs.zip");
  ASSERT_TRUE(SaveAllDocsAsZip(D(), zip));
  const std::string bytes = testsupport::ReadFile(zip);
  // A zip stores the names of its entries uncompressed, so they can be found in the raw bytes.
  EXPECT_NE(bytes.find(ExtractFileName(saved)), std::string::npos);
  EXPECT_NE(bytes.find(ExtractFileName(D().Doc(1)->FileName)), std::string::npos);
  EXPECT_FALSE(SaveAllDocsAsZip(D(), dir.File("missing/docs.zip")));
  // A save into a folder that does not exist fails and leaves nothing behind.
  EXPECT_FALSE(Exists(dir.File("missing/docs.zip")));
}

TEST_F(StartUpTest, InsertingAFileFillsEveryRangeAndOneUndoTakesThemAll) {
  const std::string target = dir.File("target.rtf"), clip = dir.File("clip.txt");
  testsupport::WriteFile(target, "{\\rtf1 aaa bbb ccc\\par}");
  testsupport::WriteFile(clip, "X");
  ASSERT_TRUE(D().OpenDoc(target, dfDetect, 0));
  TDoc& doc = *D().Doc(0);
  const std::int32_t par = doc.StoryStart(stMain);
  // The ranges cover aaa, bbb and ccc at 0-3, 4-7 and 8-11 and leave the blanks between them, so
  // filling each with X gives "X X X".
  doc.SetSelection(par, 0, par, 3, 2);
  doc.SetSelection(par, 4, par, 7, 4);
  doc.SetSelection(par, 8, par, 11, 4);
  ASSERT_EQ(doc.Selection.Count(), 3);
  ASSERT_TRUE(InsertDocumentFile(doc, clip, dfDetect, false));
  EXPECT_EQ(MainText(doc).substr(0, 5), "X X X");
  doc.Undo(true);
  EXPECT_EQ(MainText(doc).substr(0, 11), "aaa bbb ccc");
  EXPECT_FALSE(doc.CanUndo());
}

// A clip of the clip library takes the font and size of the text it lands in, keeps what it
// sets itself (bold) and a symbol font; with Ctrl held it keeps everything. The insertion and
// its adaptation are one undo step named "Insert Clip".
TEST_F(StartUpTest, AClipTakesTheFormatsOfItsLandingPlace) {
  const std::string target = dir.File("target.rtf");
  testsupport::WriteFile(target, "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\f0\\fs24 aaa bbb\\par}");
  // Font is the family, charset and name put into the clip's font table. WantSize is in
  // half-points as in \fs: 24 from the target or 40 from the clip. Keeping the fonts still takes
  // the size of the landing place, while keeping the formatting keeps both.
  struct TCase {
    const char* Font;
    std::uint16_t Flags;
    const char* WantFont;
    std::int32_t WantSize;
  };
  const TCase cases[] = {
      {"\\froman\\fcharset0 Times New Roman", 0, "Arial", 24},
      {"\\fnil\\fcharset2 Symbol", 0, "Symbol", 24},
      {"\\froman\\fcharset0 Times New Roman", ddfKeepClipFonts, "Times New Roman", 24},
      {"\\froman\\fcharset0 Times New Roman", ddfKeepClipFormatting, "Times New Roman", 40},
  };
  TFieldBodiesScope fieldBodies;
  ASSERT_TRUE(D().OpenDoc(target, dfDetect, 0));
  TDoc& doc = *D().Doc(0);
  const std::int32_t par = doc.StoryStart(stMain);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Font);
    const std::string clip = dir.File("clip.rtf");
    testsupport::WriteFile(clip, std::string("{\\rtf1{\\fonttbl{\\f0") + c.Font + ";}}\\pard\\f0\\fs40\\b X\\par}");
    // Offset 4 lies between the blank and bbb. Each pass ends with an undo, so the next one finds
    // the same text at this place.
    doc.PlaceCaret(TDocPosition{par, 4, 0, 0}, 4);
    D().Flags |= static_cast<std::uint16_t>(ddfClipInsertionMode | c.Flags);
    const bool inserted = InsertDocumentFile(doc, clip, dfDetect, true);
    // Cleared before the assertion, which would leave the test at once and keep the flags set. The
    // casts are needed because the operators widen the 16-bit values to int.
    D().Flags &= static_cast<std::uint16_t>(~(ddfClipInsertionMode | c.Flags));
    ASSERT_TRUE(inserted);
    EXPECT_EQ(MainText(doc).substr(0, 8), "aaa Xbbb") << "the clip's final mark stays behind, no smart space";
    TCharFormat format;
    doc.GetCharFormatAtOffset(*doc.Par(par), 5, format);  // the format up to offset 5: the "X"
    EXPECT_EQ(FontManager()->FaceName(format.Font), c.WantFont);
    EXPECT_EQ(format.FontSize, c.WantSize);
    EXPECT_EQ(format.Bold, 1);
    EXPECT_EQ(UndoNameText(doc.HistoryOperation(doc.UndoIndex)->UndoName), std::string("Insert Clip"));
    doc.Undo(true);
    EXPECT_EQ(MainText(doc).substr(0, 7), "aaa bbb");
    EXPECT_FALSE(doc.CanUndo()) << "one undo step";
  }
}

TEST_F(StartUpTest, InsertingAnOpenDocumentTakesItsUnsavedText) {
  const std::string source = dir.File("source.rtf");
  testsupport::WriteFile(source, "{\\rtf1 Saved\\par}");
  ASSERT_TRUE(D().OpenDoc(source, dfDetect, 0));
  // The file on disk still holds just "Saved", so finding "Unsaved Saved" proves that the text
  // came from the open document.
  testsupport::TypeAtStart(*D().Doc(0), "Unsaved ");
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  TDoc& doc = *D().Doc(1);
  // Set before the insertion, because the language is applied to the text as it comes in.
  doc.DefaultLanguage = 0x0407;
  ASSERT_TRUE(InsertDocumentFile(doc, source, dfDetect, false));
  EXPECT_NE(MainText(doc).find("Unsaved Saved"), std::string::npos);
  // The inserted text takes the document's default language.
  TCharFormat at;
  doc.GetCharFormatAtOffset(*doc.Par(doc.StoryStart(stMain)), 2, at);
  EXPECT_EQ(at.Language, 0x0407);
}

TEST_F(StartUpTest, TheOpenDocumentsAreStoredForTheNextRun) {
  // The first name contains the semicolon that separates the list, so the encoding has to keep it
  // from being split into two entries.
  const std::string a = dir.File("a;b.rtf"), b = dir.File("b.rtf");
  for (const std::string& f : {a, b}) testsupport::WriteFile(f, "{\\rtf1 x\\par}");
  ASSERT_TRUE(D().OpenDoc(a, dfDetect, 0));
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));  // untitled: never reopened
  ASSERT_TRUE(D().OpenDoc(b, dfDetect, 0));
  // b was opened last and would be the active one; activating a shows that the stored name follows
  // the active document, not the order of opening.
  D().Doc(0)->ActivateWindow();
  TOptions& o = *Options();
  o.LoadSave.ReloadDocs = true;
  StoreDocsToReload(D());
  EXPECT_EQ(SplitDocsToReload(o.Settings.DocsToReload),
            (std::vector<AnsiString>{EncodePortablePath(a), EncodePortablePath(b)}));
  EXPECT_EQ(o.Settings.ReloadDoc_ToActivate, EncodePortablePath(a));

  // The next run opens them again and activates the one that was active.
  dispatcher.reset();
  dispatcher = std::make_unique<TDocDispatcher>();
  windows.Dispatcher = dispatcher.get();
  D().DocsToReload = o.Settings.DocsToReload;
  D().DocToActivate = o.Settings.ReloadDoc_ToActivate;
  D().StartUp();
  ASSERT_EQ(D().DocCount(), 1) << "the active one at once";
  // A run ended before the idle moments came keeps the waiting ones for the next.
  StoreDocsToReload(D());
  EXPECT_EQ(SplitDocsToReload(o.Settings.DocsToReload),
            (std::vector<AnsiString>{EncodePortablePath(a), EncodePortablePath(b)}));
  // The call that opens the last waiting document already returns false, so the loop needs no
  // further step after it.
  while (ReopenNextDoc(D())) {
  }
  ASSERT_EQ(D().DocCount(), 2);
  EXPECT_EQ(D().Doc(0)->FileName, a);
  EXPECT_EQ(D().GetActiveDoc(), D().Doc(0));

  // With the option off, storing empties the list instead of keeping the earlier one.
  o.LoadSave.ReloadDocs = false;
  StoreDocsToReload(D());
  EXPECT_TRUE(o.Settings.DocsToReload.empty());
}

// Keeps the place and state of each window in maps; a document not entered yet reads as state 0.
// Tiling sets state 0, while restoring sets the saved state and records it in Events.
struct FakeTiling : ISideBySideHost {
  std::map<const TDoc*, TRect> Places;
  std::map<const TDoc*, std::uint8_t> States;
  std::vector<std::string> Events;
  TRect DocumentArea() override { return TRect{0, 0, 805, 605}; }
  std::uint8_t WindowState(TDoc& d) override { return States[&d]; }
  TRect NormalRect(TDoc& d) override { return Places[&d]; }
  void PlaceWindow(TDoc& d, const TRect& r) override {
    Places[&d] = r;
    States[&d] = 0;
  }
  void RestoreWindow(TDoc& d, std::uint8_t state, const TRect& r) override {
    Places[&d] = r;
    States[&d] = state;
    Events.push_back("restore " + std::to_string(state));
  }
  void Zoom(TDoc& d, std::int32_t percent, std::uint8_t) override { d.Zoom = percent; }
  void ShowPalette(bool show) override { Events.push_back(show ? "palette" : "no palette"); }
};

TEST_F(StartUpTest, SideBySideTilesThePairAndGivesBackWhatItChanged) {
  FakeTiling tiling;
  platform::TScopedService<ISideBySideHost> scope(SideBySideHostSlot, tiling);
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  TDoc* a = D().Doc(0);
  TDoc* b = D().Doc(1);
  tiling.Places[a] = TRect{10, 10, 300, 200};
  // The state of b stays 0, yet both windows are restored with 2 below.
  tiling.States[a] = 2;  // maximised: both count as maximised
  a->Zoom = 75;
  TOptions& o = *Options();
  // False puts the pair one above the other, true next to each other.
  o.Internal.SideBySide_Orientation = false;
  o.Internal.SideBySide_Zoom = 120;
  D().SetSideBySide(a, b);
  EXPECT_TRUE(D().SideBySideActive);
  EXPECT_NE(D().Flags & ddfSideBySide, 0);
  // One above the other in the area less 4: 801 x 601, halves rounded down.
  EXPECT_EQ(tiling.Places[a].bottom, 300);
  EXPECT_EQ(tiling.Places[b].top, 300);
  EXPECT_EQ(tiling.Places[b].right, 801);
  EXPECT_EQ(a->Zoom, 120);
  EXPECT_EQ(D().GetActiveDoc(), a);
  // Again while active: tiled anew, the first saved state kept.
  o.Internal.SideBySide_Orientation = true;
  // Saving again here would record the tiled windows: a would then return with its right edge at
  // 400 and zoom 120 instead of 300 and 75.
  D().SetSideBySide(a, b);
  EXPECT_EQ(tiling.Places[a].right, 400);
  EXPECT_EQ(tiling.Places[b].left, 400);
  // Two null documents end the mode and restore places, states and zoom; hiding the palette is the
  // last event.
  D().SetSideBySide(nullptr, nullptr);
  EXPECT_FALSE(D().SideBySideActive);
  EXPECT_EQ(tiling.States[a], 2);
  EXPECT_EQ(tiling.States[b], 2);
  EXPECT_EQ(tiling.Places[a].right, 300);
  EXPECT_EQ(a->Zoom, 75);
  EXPECT_EQ(tiling.Events.back(), "no palette");
  // Closing one of the pair ends it.
  D().SetSideBySide(a, b);
  D().CloseDoc(b, true);
  EXPECT_FALSE(D().SideBySideActive);
  EXPECT_EQ(D().SideBySideA, nullptr);
}

TEST_F(StartUpTest, CommandLineNamesAndASplitAssociation) {
  AnsiString name;
  ResolveCommandLineName("/d/Letter.rtf", name);
  EXPECT_EQ(name, "/d/Letter.rtf");
  // A bare name is looked for in the program's folder, while a path from the root stays as it is.
  ResolveCommandLineName("Letter.rtf", name);
  EXPECT_EQ(name, ProgramLocation().Folder + "Letter.rtf");

  // "My Letter.rtf" split at its blank by a broken association: the repair is offered.
  presenter.Answer = [](const AnsiString&) { return mrNo; };
  // The two pieces arrive as separate arguments and neither file exists. Just the second has the
  // extension, which is the sign of a name cut at its blank.
  TCommandLineScope args({dir.File("My"), "Letter.rtf"});
  ParseCommandLine();
  D().StartUp();
  EXPECT_TRUE(presenter.Showed("it is probably that \".rtf\" documents were not properly associated"));
  EXPECT_TRUE(presenter.Showed("reassociate Quorvell with \".rtf\" documents"));
}

}  // namespace
