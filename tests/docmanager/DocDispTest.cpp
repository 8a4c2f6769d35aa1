/*
 * Tests the document dispatcher, which opens, creates, lists and closes documents, along with the
 * open filters and project files. The fixture puts one fake in the slots for the host, the save
 * commands and the window services, so a request made through the dispatcher comes back as a
 * window event: showing a window makes its document active, and releasing the active one passes
 * activity on. The tests then read the dispatcher's list, the fake's event log and the recorded
 * messages. Templates and documents live in separate temporary folders, and the fake and the slots
 * have to outlive the dispatcher.
 */
#include "docmanager/DocDisp.h"
#include "document/Editing.h"
#include "document/Pictures.h"

#include "docmanager/DocProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docfiles/SaveCommands.h"
#include "document/DocView.h"
#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "tests/support/SaveTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::TempDir;

// The main window and its document windows as the dispatcher sees them: every window shown
// becomes the active MDI child (maximised or not), bringing one to the front activates it, and
// when one is freed the last remaining one becomes active.
struct FakeWindows : IDocDispatcherHost, ISaveCommandServices, IDocWindowServices {
  // wsNormal has to stay first: looking up a document that is not in States creates an entry with
  // the value 0, and such a document should count as a normal window.
  enum TState { wsNormal, wsMaximised, wsMinimised };
  // The fixture sets this after it has made the dispatcher. The window methods below use it
  // without a check, so no window may be shown or released before that.
  TDocDispatcher* Dispatcher = nullptr;
  std::map<const TDoc*, TState> States;
  // Window actions in the order they happened. Tests mostly look at the last one, so a new event
  // at the end of an action changes their result.
  std::vector<std::string> Events;
  // When true, a picture counts as inserted whatever the file holds, which lets a test get past
  // the real picture loader.
  bool PictureInserted = false;
  std::unique_ptr<TDoc> Bank;  // the Zivire Reza document of the clipboard manager
  std::vector<const TDoc*> Relaid;
  std::vector<AnsiString> Announced;

  // IDocDispatcherHost
  void ShowDocWindow(TDoc& doc, bool maximise) override {
    States[&doc] = maximise ? wsMaximised : wsNormal;
    Events.push_back(maximise ? "show maximised" : "show normal");
    Dispatcher->SetActiveDoc(&doc);
  }
  bool IsWindowMaximised(TDoc& doc) override { return States[&doc] == wsMaximised; }
  bool IsWindowMinimised(TDoc& doc) override { return States[&doc] == wsMinimised; }
  void RequestDocBarRebuild() override { Events.push_back("bar rebuild"); }
  void HideToolWindows() override { Events.push_back("tool windows hidden"); }
  bool InsertPictureFile(TDoc& doc, const AnsiString& name) override {
    // With PictureInserted off the base class does the work, so damaged files are refused by the
    // real code.
    return PictureInserted || IDocDispatcherHost::InsertPictureFile(doc, name);
  }

  void AnnounceRecentFile(const AnsiString& fileName) override { Announced.push_back(fileName); }
  TDoc* ClippyBankDocument() override { return Bank.get(); }
  void HideClippyBankWindow(TDoc&) override { Events.push_back("bank hidden"); }

  // ISaveCommandServices: window activation (the window states above answer it too)
  void BringToFront(TDoc& doc) override {
    Events.push_back("activate");
    Dispatcher->SetActiveDoc(&doc);
  }

  // IDocWindowServices
  // A window the model only passes back here.
  TDocWindowLink Link;
  TDocWindowLink* CreateWindow(TDoc&) override {
    Events.push_back("create");
    return &Link;
  }
  void Relayout(TDoc& doc) override { Relaid.push_back(&doc); }
  void ReleaseWindow(TDoc& doc, TDocWindowLink*, bool) override {
    Events.push_back("close");
    // The document may be freed after this, so its address must not stay behind as a key.
    States.erase(&doc);
    // If the dispatcher has no active document left by now, the last one in its list takes over.
    // With documents 0 and 1 open and 1 active, closing 1 makes 0 active.
    if (Dispatcher->GetActiveDoc() == nullptr && Dispatcher->DocCount() > 0)
      Dispatcher->SetActiveDoc(Dispatcher->Doc(Dispatcher->DocCount() - 1));
  }
};

// Paragraphs are joined without anything added between them, so a search should look for text
// within one paragraph. The length comes from CharCount, since the data is not read as a C string.
std::string MainText(TDoc& doc) {
  std::string text;
  for (std::int32_t p = 0; p <= doc.StoryEnd(stMain); ++p) {
    const TPar* par = doc.Par(p);
    text.append(reinterpret_cast<const char*>(par->PlainText.Data()), static_cast<std::size_t>(par->CharCount()));
  }
  return text;
}

class DocDispatcherTest : public testing::Test {
 protected:
  DocDispatcherTest() {
    TOptions& o = *Options();
    o.LoadSave.UseDocFolder = true;
    o.LoadSave.DocFolder = dir.Path() + "/";
    // The dispatcher is made in the constructor body, after the members above it have filled the
    // slots, and its templates folder is turned to the temporary one before a test can create a
    // document.
    dispatcher = std::make_unique<TDocDispatcher>();
    dispatcher->TemplatesFolderOverride = templates.Path() + "/";
    windows.Dispatcher = dispatcher.get();
  }
  // Closing the remaining documents still calls the window services, so the dispatcher goes first,
  // while the fake, the presenter and the slots are there.
  ~DocDispatcherTest() override { dispatcher.reset(); }

  // Tests work on a copy, so typing and saving leave the sample files alone, and the name can be
  // chosen freely.
  std::string Copy(const std::string& sample, const std::string& name) {
    const std::string path = dir.File(name);
    testsupport::WriteFile(path, testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/rtf/" + sample));
    return path;
  }
  TDocDispatcher& D() { return *dispatcher; }

  TempDir dir;
  // Outside the temporary folders, whose files a save would rather put elsewhere.
  TempDir templates{testsupport::OrdinaryFolder()};
  testsupport::RecordingPresenter presenter;
  platform::TScopedService<platform::IMessageDialogPresenter> presenterScope{platform::MessageDialogPresenterSlot,
                                                                            presenter};
  FakeWindows windows;
  platform::TScopedService<IDocDispatcherHost> hostScope{DocDispatcherHostSlot, windows};
  platform::TScopedService<ISaveCommandServices> saveScope{SaveCommandServicesSlot, windows};
  platform::TScopedService<IDocWindowServices> windowScope{DocWindowServicesSlot, windows};
  std::unique_ptr<TDocDispatcher> dispatcher;
};

TEST(DocFilters, OpenAndSaveFiltersInFormatOrder) {
  EXPECT_EQ(BuildOpenFilter(),
            "Rich Text Format (*.rtf)|*.rtf|MS Word DOC (*.doc)|*.doc|MS Word DOCX (*.docx)|*.docx|"
            "OpenDocument ODF (*.odt)|*.odt|Encrypted Documents (*.cod)|*.cod|Windows Write (*.wri)|*.wri|"
            "Text Files (*.txt)|*.txt|All Document Types|*.rtf;*.doc;*.docx;*.dot;*.odt;*.cod;*.wri;*.txt|"
            "All Files (*.*)|*.*");
  EXPECT_EQ(BuildSaveFilter(),
            "Rich Text Format (*.rtf)|*.rtf|MS Word DOC (*.doc)|*.doc|MS Word DOCX (*.docx)|*.docx|"
            "Encrypted Documents (*.cod)|*.cod|Text Files (*.txt)|*.txt");
  // Filter indexes count from 1. "All Document Types", "All Files" and the index 0, which has no
  // filter, give dfDetect, so the loader works out the format.
  const std::pair<int, TDocFormat> cases[] = {{1, dfRtf},      {2, dfWordDoc}, {3, dfWordDocx}, {4, dfOdt},
                                              {5, dfEncrypted}, {6, dfWrite},  {7, dfPlainText}, {8, dfDetect},
                                              {9, dfDetect},    {0, dfDetect}};
  for (const auto& [index, format] : cases) EXPECT_EQ(OpenFilterIndexToFormat(index), format) << index;
}

TEST_F(DocDispatcherTest, RegistersItselfForTheModelAndTheLoader) {
  EXPECT_EQ(GetDocDispatcher(), dispatcher.get());
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  TDoc* doc = D().Doc(0);
  EXPECT_EQ(DocManagerServices().GetActiveDoc(), doc);
  EXPECT_TRUE(DocManagerServices().IsDispatcherDoc(doc));
  EXPECT_TRUE(DocManagerServices().IsDocOpen(doc->FileName));
  D().Flags = ddfReadOnly;
  EXPECT_EQ(LoadServices().DispatcherFlags(), ddfReadOnly);
  D().Flags = 0;
  {
    // The inner braces end the change scope, so the check after them sees the dispatcher without a
    // document in change.
    TDocChangeScope change(*doc);
    EXPECT_TRUE(D().IsInDocChange());
    EXPECT_EQ(D().ChangingDoc, doc);
  }
  EXPECT_FALSE(D().IsInDocChange());
  // Destroying the dispatcher must also withdraw it from the services, so that a later
  // GetActiveDoc gives null and not a dangling pointer.
  dispatcher.reset();
  EXPECT_EQ(GetDocDispatcher(), nullptr);
  EXPECT_EQ(DocManagerServices().GetActiveDoc(), nullptr);
}

TEST_F(DocDispatcherTest, OpeningAnOpenDocumentAsksToRevert) {
  const std::string first = Copy("pandoc-formatting.rtf", "first.rtf");
  const std::string second = Copy("pandoc-lists.rtf", "second.rtf");
  ASSERT_TRUE(D().OpenDoc(first, dfDetect, 0));
  ASSERT_TRUE(D().OpenDoc(second, dfDetect, 0));
  ASSERT_EQ(D().DocCount(), 2);
  EXPECT_EQ(D().GetActiveDoc(), D().Doc(1));
  TDoc* firstDoc = D().Doc(0);
  // The typed word marks the unsaved version: it is there before the question and must be gone
  // after the answer Yes.
  testsupport::TypeAtStart(*firstDoc, "Unsaved ");
  ASSERT_NE(MainText(*firstDoc).find("Unsaved"), std::string::npos);

  presenter.Answer = [](const AnsiString&) { return mrNo; };
  EXPECT_FALSE(D().OpenDoc(first, dfDetect, 0));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "You are trying to open \"" + first +
                                    "\". This document is already being edited in Quorvell.\rDo you want to ignore "
                                    "all possible changes made to the currently open document and revert to the "
                                    "version of \"" + first + "\" that was last saved on your hard drive?");
  EXPECT_EQ(D().DocCount(), 2);
  // Even after No the open document comes to the front and to the top of the recent list, though
  // OpenDoc returns false.
  EXPECT_EQ(D().GetActiveDoc(), firstDoc);
  EXPECT_EQ(D().RecentDocFiles().Items.front(), first);

  presenter.Answer = [](const AnsiString&) { return mrYes; };
  EXPECT_TRUE(D().OpenDoc(first, dfDetect, 0));
  ASSERT_EQ(D().DocCount(), 2);
  // Reverting closes the old document and adds the reloaded one at the end, so first.rtf moves
  // from index 0 to index 1. The pointer firstDoc must not be used from here on.
  TDoc* reloaded = D().Doc(1);
  EXPECT_EQ(reloaded->FileName, first);
  EXPECT_EQ(MainText(*reloaded).find("Unsaved"), std::string::npos);
  EXPECT_EQ(D().GetActiveDoc(), reloaded);

  // During start-up nothing is asked.
  presenter.Texts.clear();
  D().Flags = ddfStartUp;
  EXPECT_FALSE(D().OpenDoc(second, dfDetect, 0));
  EXPECT_TRUE(presenter.Texts.empty());
  EXPECT_EQ(D().DocCount(), 2);
}

// Names that differ in letter case are two files; the same file written another way is the
// same document.
TEST_F(DocDispatcherTest, NamesCompareExactlyAfterFolding) {
  const std::string lower = Copy("pandoc-formatting.rtf", "report.rtf");
  const std::string upper = Copy("pandoc-lists.rtf", "Report.rtf");
  ASSERT_TRUE(D().OpenDoc(lower, dfDetect, 0));
  TDoc* lowerDoc = D().Doc(0);
  testsupport::TypeAtStart(*lowerDoc, "Changed ");
  presenter.Answer = [](const AnsiString&) { return mrYes; };
  ASSERT_TRUE(D().OpenDoc(upper, dfDetect, 0));
  EXPECT_TRUE(presenter.Texts.empty());
  ASSERT_EQ(D().DocCount(), 2);
  EXPECT_EQ(D().Doc(0), lowerDoc);
  EXPECT_NE(MainText(*lowerDoc).find("Changed"), std::string::npos);

  // The folder "sub" is not created, so "." and ".." have to be folded in the text of the path,
  // not looked up on disk.
  const std::string roundabout = dir.Path() + "/./sub/../report.rtf";
  EXPECT_EQ(D().FindDoc(roundabout, true), lowerDoc);
  EXPECT_TRUE(D().IsDocOpen(roundabout));
  EXPECT_EQ(D().FindDoc(dir.Path() + "/REPORT.rtf", true), nullptr);
  presenter.Answer = [](const AnsiString&) { return mrNo; };
  EXPECT_FALSE(D().OpenDoc(roundabout, dfDetect, 0));
  EXPECT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(D().DocCount(), 2);
}

TEST_F(DocDispatcherTest, UntouchedStartUpDocumentGivesWay) {
  const std::string file = Copy("pandoc-formatting.rtf", "a.rtf");
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  // The untouched new document is replaced when this one opens: one document is left, while
  // OpenCount still counts both.
  ASSERT_TRUE(D().OpenDoc(file, dfDetect, 0));
  ASSERT_EQ(D().DocCount(), 1);
  EXPECT_EQ(D().Doc(0)->FileName, file);
  EXPECT_EQ(D().GetActiveDoc(), D().Doc(0));
  EXPECT_EQ(D().OpenCount, 2);
}

TEST_F(DocDispatcherTest, EditedStartUpDocumentStays) {
  const std::string file = Copy("pandoc-formatting.rtf", "a.rtf");
  const std::string other = Copy("pandoc-lists.rtf", "b.rtf");
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  testsupport::TypeAtStart(*D().Doc(0), "x");
  ASSERT_TRUE(D().OpenDoc(file, dfDetect, 0));
  EXPECT_EQ(D().DocCount(), 2);
  // Only the second document ever opened replaces it.
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  // Closing the typed document leaves a.rtf and an untouched new one. OpenCount is past 2 by now,
  // so opening b.rtf does not replace the new one: 2 + 1 = 3.
  D().CloseDoc(D().Doc(0), true);
  ASSERT_TRUE(D().OpenDoc(other, dfDetect, 0));
  EXPECT_EQ(D().DocCount(), 3);
}

TEST_F(DocDispatcherTest, LimitOfOpenDocuments) {
  for (int i = 0; i < MaxOpenDocs; ++i) ASSERT_TRUE(D().NewDoc("", dfRtf, false)) << i;
  EXPECT_TRUE(presenter.Texts.empty());
  EXPECT_FALSE(D().NewDoc("", dfRtf, false));
  const std::string file = Copy("pandoc-formatting.rtf", "a.rtf");
  EXPECT_FALSE(D().OpenDoc(file, dfDetect, 0));
  EXPECT_FALSE(D().OpenFile(file));
  // The refused calls to NewDoc, OpenDoc and OpenFile show one message apiece; the 100 documents
  // opened before them brought none.
  ASSERT_EQ(presenter.Texts.size(), 3u);
  EXPECT_EQ(presenter.Texts[0],
            "In order to spare your system resources and to ensure that editing in Quorvell remains fluid, no more "
            "than 100 documents can be opened together. Please close some of the presently opened documents before "
            "opening or creating any new document.");
  EXPECT_EQ(D().DocCount(), MaxOpenDocs);

  // A restored safe copy ignores the limit.
  EXPECT_TRUE(D().OpenDoc(file, dfDetect, odfRestoreSafeCopy));
  EXPECT_EQ(D().DocCount(), MaxOpenDocs + 1);
  EXPECT_TRUE(D().Doc(MaxOpenDocs)->Flag(dsRestoredSafeCopy));
  EXPECT_TRUE(D().RecentDocFiles().Items.empty());
}

TEST_F(DocDispatcherTest, MaximiseFollowsTheLastClosedWindow) {
  Options()->Maximize = true;
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  EXPECT_EQ(windows.Events.back(), "show maximised");
  // A window opened while another is active is not maximised by the dispatcher.
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  EXPECT_EQ(windows.Events.back(), "show normal");
  D().CloseDoc(D().Doc(1), true);
  EXPECT_EQ(D().GetActiveDoc(), D().Doc(0));

  D().CloseDoc(D().Doc(0), true);
  EXPECT_TRUE(Options()->Maximize);
  EXPECT_EQ(D().GetActiveDoc(), nullptr);
  EXPECT_EQ(windows.Events.back(), "tool windows hidden");
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  EXPECT_EQ(windows.Events.back(), "show maximised");

  // The window is set back to normal without telling the dispatcher. Closing the last window
  // stores its state in Options()->Maximize, and the next new document follows that.
  windows.States[D().Doc(0)] = FakeWindows::wsNormal;
  D().CloseDoc(D().Doc(0), true);
  EXPECT_FALSE(Options()->Maximize);
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  EXPECT_EQ(windows.Events.back(), "show normal");
}

TEST_F(DocDispatcherTest, NewDocumentFromAnOpenTemplateTakesItsUnsavedText) {
  const std::string templ = templates.File("Letter.rtf");
  testsupport::WriteFile(templ, testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/rtf/pandoc-formatting.rtf"));
  ASSERT_TRUE(D().OpenDoc(templ, dfDetect, 0));
  EXPECT_TRUE(D().IsInTemplatesFolder(templ));
  testsupport::TypeAtStart(*D().Doc(0), "Dear reader ");
  // The template's name is taken relative to the templates folder. Since Letter.rtf is open, the
  // text comes from the open document with its unsaved words, not from the disk.
  ASSERT_TRUE(D().NewDoc("Letter.rtf", dfDetect, true));
  ASSERT_EQ(D().DocCount(), 2);
  TDoc* made = D().Doc(1);
  EXPECT_NE(MainText(*made).find("Dear reader"), std::string::npos);
  EXPECT_TRUE(made->Flag(dsUntitled));
  // Filling the new document does not count as an edit: it is unmodified and has nothing to undo.
  EXPECT_EQ(made->Modified, 0);
  EXPECT_FALSE(made->CanUndo());
  EXPECT_EQ(ExtractFileName(made->FileName).substr(0, 3), "Doc");
  EXPECT_EQ(made->FileName.substr(0, dir.Path().size()), dir.Path());
  // The open template is not freed with the new document's fill.
  EXPECT_EQ(D().Doc(0)->FileName, templ);

  // A template that is not open is loaded hidden and freed again.
  testsupport::WriteFile(templates.File("Memo.rtf"), testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/rtf/pandoc-lists.rtf"));
  ASSERT_TRUE(D().NewDoc("Memo.rtf", dfDetect, true));
  EXPECT_EQ(D().DocCount(), 3);
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(DocDispatcherTest, BuiltInTemplatesStandInForMissingFiles) {
  // The templates folder is empty here, so both new documents come from built-in templates without
  // a message.
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  EXPECT_EQ(D().Doc(0)->Format, dfRtf);
  ASSERT_TRUE(D().NewDoc("", dfPlainText, false));
  EXPECT_EQ(D().Doc(1)->Format, dfPlainText);
  EXPECT_EQ(D().Doc(1)->FileName.substr(D().Doc(1)->FileName.size() - 4), ".txt");
  EXPECT_TRUE(presenter.Texts.empty());

  // The templates folder's Normal.rtf opens from the resource under its own name.
  const std::string normal = templates.File("Normal.rtf");
  ASSERT_TRUE(D().OpenDoc(normal, dfDetect, 0));
  EXPECT_EQ(D().Doc(2)->FileName, normal);
  EXPECT_TRUE(D().IsBuiltInTemplate(normal));
  // Letter case counts here too: normal.rtf is not the built-in Normal.rtf.
  EXPECT_FALSE(D().IsBuiltInTemplate(templates.File("normal.rtf")));

  // A missing template of another name is reported, and Normal stands in.
  ASSERT_TRUE(D().NewDoc("Gone.rtf", dfDetect, true));
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Cannot open file \"" + templates.File("Gone.rtf") + "\".");
  EXPECT_EQ(D().DocCount(), 4);
}

TEST_F(DocDispatcherTest, NewEncryptedDocumentWithoutPasswordIsDroppedSilently) {
  EXPECT_FALSE(D().NewDoc("", dfEncrypted, false));
  EXPECT_EQ(D().DocCount(), 0);
  EXPECT_TRUE(presenter.Texts.empty());
  // A dropped document does not raise OpenCount, the number that decides whether an untouched
  // first document gives way.
  EXPECT_EQ(D().OpenCount, 0);
}

TEST_F(DocDispatcherTest, BadFileNamesLeaveNothingOpen) {
  const std::string fifo = dir.File("pipe.rtf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::mkdir(dir.File("folder.rtf").c_str(), 0700);
  // The names cover a folder, a FIFO, two devices, a missing file, a name of a megabyte, a line
  // break and a NUL. A plain read of the FIFO would wait for a writer, and /dev/zero would never
  // end, so the kind of file has to be checked before its content.
  const std::string cases[] = {dir.File("folder.rtf"),
                               fifo,
                               "/dev/null",
                               "/dev/zero",
                               dir.File("missing.rtf"),
                               dir.Path() + "/" + std::string(1 << 20, 'n') + ".rtf",
                               dir.File("line\nbreak.rtf"),
                               dir.File(std::string("nul\0.rtf", 8))};
  std::vector<std::string> names(std::begin(cases), std::end(cases));
  if (::geteuid() != 0) {  // the superuser reads any file
    names.push_back(dir.File("locked.rtf"));
    testsupport::WriteFile(names.back(), "{\\rtf1 locked}");
    ::chmod(names.back().c_str(), 0);
  }
  for (const std::string& name : names) {
    presenter.Texts.clear();
    EXPECT_FALSE(D().OpenFile(name)) << name.substr(0, 80);
    EXPECT_EQ(D().DocCount(), 0);
    ASSERT_EQ(presenter.Texts.size(), 1u) << name.substr(0, 80);
    // rfind from position 0 can match just at the start, so this is a prefix test. Long names are
    // cut in the failure output.
    EXPECT_EQ(presenter.Texts[0].rfind("Cannot open file \"", 0), 0u) << presenter.Texts[0].substr(0, 200);
  }
  EXPECT_TRUE(D().RecentDocFiles().Items.empty());
  EXPECT_EQ(D().OpenCount, 0);
}

TEST_F(DocDispatcherTest, OpeningRecordsRecentListsAndEditingTimes) {
  const std::string file = Copy("pandoc-formatting.rtf", "timed.rtf");
  // The stored time is multiplied by 1000 for the document: 90 becomes 90000. The typing count is
  // taken over as it is.
  OptionsHolder().WritingData.Set(file, TEditingTimeRecord{90, 1234, 0});
  ASSERT_TRUE(D().OpenFile(file));
  TDoc* doc = D().Doc(0);
  EXPECT_EQ(doc->EditingTime, 90000);
  EXPECT_EQ(doc->TypingCount, 1234);
  EXPECT_EQ(D().RecentDocFiles().Items, std::vector<AnsiString>{file});
  EXPECT_EQ(D().OpenDocFolders().Items, std::vector<AnsiString>{dir.Path()});
  EXPECT_EQ(windows.Announced, std::vector<AnsiString>{file});

  // Flag 4 keeps the file out of the lists.
  const std::string quiet = Copy("pandoc-lists.rtf", "quiet.rtf");
  ASSERT_TRUE(D().OpenDoc(quiet, dfDetect, odfNotRecent));
  EXPECT_EQ(D().RecentDocFiles().Items.size(), 1u);
}

// What the open command passes: the filter index less one, and flag 0x8 around the call for
// Open Read-Only, which the loader reads through the dispatcher.
TEST_F(DocDispatcherTest, OpenCommandChoicesReachTheLoader) {
  const std::string rtf = Copy("pandoc-formatting.rtf", "forced.rtf");
  // Filter 7 forces plain text on an RTF file, so its source becomes the text. Finding {\rtf1 in
  // the document shows that nothing was detected.
  ASSERT_TRUE(D().OpenDoc(rtf, OpenFilterIndexToFormat(7), 0));
  EXPECT_EQ(D().Doc(0)->Format, dfPlainText);
  EXPECT_NE(MainText(*D().Doc(0)).find("{\\rtf1"), std::string::npos);
  const std::string other = Copy("pandoc-lists.rtf", "readonly.rtf");
  D().Flags = ddfReadOnly;
  // Filter 9 leaves the format to detection. The flag applies to this call, and the document
  // opened earlier stays writable.
  ASSERT_TRUE(D().OpenDoc(other, OpenFilterIndexToFormat(9), 0));
  D().Flags = 0;
  EXPECT_EQ(D().Doc(1)->Format, dfRtf);
  EXPECT_TRUE(D().Doc(1)->Flag(dsReadOnly));
  EXPECT_FALSE(D().Doc(0)->Flag(dsReadOnly));
}

TEST_F(DocDispatcherTest, PictureFileBecomesADocumentNamedAfterIt) {
  const std::string picture = dir.File("Tree.png");
  testsupport::WriteFile(picture, "not really a picture");
  // A damaged picture is refused with the picture loader's message and opens nothing.
  EXPECT_FALSE(D().OpenFile(picture));
  EXPECT_EQ(D().DocCount(), 0);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind("Error opening picture \"" + picture + "\".", 0), 0u);
  // A real one becomes the only content of a new document, fitted to its page.
  TEditingBodiesScope editing;
  const std::string gif = dir.File("Frames.gif");
  std::filesystem::copy_file(std::string(QV_TEST_DATA_DIR) + "/pictures/gif/twoframes.gif", gif);
  ASSERT_TRUE(D().OpenFile(gif));
  ASSERT_EQ(D().DocCount(), 1);
  EXPECT_EQ(D().Doc(0)->FileName, dir.File("Frames.rtf"));
  ASSERT_EQ(D().Doc(0)->Pictures.size(), 1u);
  EXPECT_EQ(D().Doc(0)->Pictures.front()->ObjWidth, D().Doc(0)->ScreenPixelsToTwips(37));
  EXPECT_EQ(D().Doc(0)->Modified, 0);
  // Freed directly rather than closed. The dispatcher has to drop it from its list, or the count
  // of 1 below would be 2.
  delete D().Doc(0);

  // The fake now accepts the damaged Tree.png, so what is tested from here is the naming: Tree.png
  // gives Tree.rtf.
  windows.PictureInserted = true;
  ASSERT_TRUE(D().OpenFile(picture));
  ASSERT_EQ(D().DocCount(), 1);
  EXPECT_EQ(D().Doc(0)->FileName, dir.File("Tree.rtf"));
  EXPECT_EQ(D().Doc(0)->Modified, 0);
  // A second one keeps its untitled name.
  ASSERT_TRUE(D().OpenFile(picture));
  EXPECT_EQ(ExtractFileName(D().Doc(1)->FileName).substr(0, 3), "Doc");
}

TEST_F(DocDispatcherTest, DocumentFreedElsewhereLeavesTheList) {
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  delete D().Doc(1);
  ASSERT_EQ(D().DocCount(), 1);
  EXPECT_EQ(D().GetActiveDoc(), D().Doc(0));
}

// Text is a C string, so a case with a NUL byte cannot be written here; a project with one is
// tested further down through a file.
struct TProjectCase {
  const char* Text;
  std::vector<std::pair<std::string, bool>> Expected;  // path, active; empty: nothing
  bool Valid;
};

TEST(DocProjectText, LinesMarksAndDamage) {
  const std::string folder = "/p/";
  const std::string data = DecodePortablePath("%Letters/a.rtf");
  // A star marks the active document. Blank lines and a star without a name give no entry, and a
  // control byte empties the result for the whole file, while bytes that are not UTF-8 are kept as
  // they are.
  const std::vector<TProjectCase> cases = {
      {"", {}, true},
      {"/d/a.rtf\r\n*/d/b.rtf", {{"/d/a.rtf", false}, {"/d/b.rtf", true}}, true},
      {"a.rtf\n\n\r\n*", {{"/p/a.rtf", false}}, true},  // bare names lie beside the project
      {"*%Letters/a.rtf", {{data, true}}, true},
      {"/d/a.rtf\r*/d/b.rtf\r\r\n", {{"/d/a.rtf", false}, {"/d/b.rtf", true}}, true},  // a lone CR ends a line
      {"/d/a.rtf\r\n/d/\tb.rtf", {}, false},              // one control byte spoils the whole file
      {"/d/\x80\xff.rtf", {{"/d/\x80\xff.rtf", false}}, true},
  };
  for (const TProjectCase& c : cases) {
    std::vector<TProjectEntry> entries;
    EXPECT_EQ(ParseProjectText(c.Text, folder, entries), c.Valid) << c.Text;
    std::vector<std::pair<std::string, bool>> got;
    for (const TProjectEntry& e : entries) got.emplace_back(e.Path, e.Active);
    EXPECT_EQ(got, c.Expected) << c.Text;
  }
  // Only the first 100 lines count.
  std::string many;
  for (int i = 0; i < 150; ++i) many += "/d/" + std::to_string(i) + ".rtf\r\n";
  std::vector<TProjectEntry> entries;
  ASSERT_TRUE(ParseProjectText(many, folder, entries));
  ASSERT_EQ(entries.size(), MaxProjectLines);
  EXPECT_EQ(entries.back().Path, "/d/99.rtf");
}

TEST_F(DocDispatcherTest, ProjectOpensItsDocumentsAndSavesOnlyChanges) {
  const std::string a = Copy("lo-plain.rtf", "a.rtf");
  const std::string b = Copy("lo-plain.rtf", "b.rtf");
  const std::string project = dir.File("set.qrvp");
  // A listed document that is missing is skipped with its load message; the others open.
  testsupport::WriteFile(project, "a.rtf\r\n*" + b + "\r\nmissing.rtf");
  ASSERT_TRUE(D().OpenFile(project));
  ASSERT_NE(D().Project, nullptr);
  EXPECT_EQ(D().Project->FileName, project);
  ASSERT_EQ(D().DocCount(), 2);
  EXPECT_EQ(D().Doc(0)->FileName, a);
  EXPECT_EQ(D().GetActiveDoc()->FileName, b);
  EXPECT_EQ(ProjectTitle(*D().Project), "set");
  // The same project again does nothing.
  EXPECT_FALSE(D().OpenFile(project));
  // The saved project names the open documents; saving them unchanged leaves the file alone.
  ASSERT_TRUE(D().Project->SaveToFile(project));
  // Saving writes portable full paths with the star at the active document, and puts line ends
  // between the entries but not after the last. missing.rtf is gone because it did not open.
  EXPECT_EQ(testsupport::ReadFile(project), EncodePortablePath(a) + "\r\n*" + EncodePortablePath(b));
  struct stat before {}, after {};
  ::stat(project.c_str(), &before);
  // Saving through a new file would give another inode, so an equal inode number shows that an
  // unchanged project is not written again.
  ASSERT_TRUE(D().Project->SaveToFile(project));
  ::stat(project.c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

// A project from outside names what it likes: a line of a megabyte, a chain of "../" and a
// device open nothing and ask nothing of their own; the valid document still opens.
TEST_F(DocDispatcherTest, ProjectOpensWhatIsValidOfHostileLines) {
  const std::string a = Copy("lo-plain.rtf", "a.rtf");
  const std::string project = dir.File("hostile.qrvp");
  testsupport::WriteFile(project, std::string(1 << 20, 'x') + "\r\n../../../../../../../../dev/zero\r\n/dev/zero\r\n*" + a);
  ASSERT_TRUE(D().OpenFile(project));
  ASSERT_EQ(D().DocCount(), 1);
  EXPECT_EQ(D().Doc(0)->FileName, a);
  // The megabyte line must not be repeated in full in a message to the user.
  for (const AnsiString& text : presenter.Texts) EXPECT_LT(text.size(), 10000u);
}

TEST_F(DocDispatcherTest, ProjectThatCannotBeTakenChangesNothing) {
  const std::string a = Copy("lo-plain.rtf", "a.rtf");
  ASSERT_TRUE(D().OpenFile(a));
  const std::string damaged = dir.File("damaged.qrvp");
  // The length 1 is given because a NUL in a plain literal would end the string, and the file
  // would be a valid project.
  testsupport::WriteFile(damaged, a + std::string("\0", 1));
  EXPECT_FALSE(D().OpenFile(damaged));
  // A document that refuses to close keeps everything as it was.
  const std::string good = dir.File("good.qrvp");
  testsupport::WriteFile(good, a);
  // The callback is asked whether an open document may close. False stops the project before
  // anything has changed, so a.rtf stays the one open document.
  EXPECT_FALSE(OpenDocProject(D(), good, [](TDoc&) { return false; }));
  // A FIFO named as a project is refused at once, never waited on.
  const std::string fifo = dir.File("fifo.qrvp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(D().OpenFile(fifo));
  EXPECT_TRUE(presenter.Showed("Cannot open file"));
  EXPECT_EQ(D().Project, nullptr);
  EXPECT_EQ(D().DocCount(), 1);
}

TEST_F(DocDispatcherTest, DefaultTemplateChangeAsksAndSavesTheTemplate) {
  const std::string normal = templates.File("Normal.rtf");
  int applied = 0;
  // The counter shows that the change is applied once on Yes and not at all on No; the typed word
  // can be found in later documents.
  const auto apply = [&](TDoc& doc) {
    ++applied;
    testsupport::TypeAtStart(doc, "Default ");
  };
  presenter.Answer = [](const AnsiString&) { return mrNo; };
  D().ChangeDefaultTemplate("Set the font as default?", apply);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0],
            "Set the font as default?\r\rThis change will affect all new documents created from the \"Normal.rtf\" template.");
  EXPECT_EQ(applied, 0);
  EXPECT_FALSE(testsupport::Exists(normal));

  // Yes: the built-in Normal is changed and written to the templates folder, and new documents
  // take it from there.
  presenter.Answer = [](const AnsiString&) { return mrYes; };
  D().ChangeDefaultTemplate("Set the font as default?", apply);
  EXPECT_EQ(applied, 1);
  ASSERT_TRUE(testsupport::Exists(normal));
  // The template is opened for the change without staying in the list of documents.
  EXPECT_EQ(D().DocCount(), 0);
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  EXPECT_NE(MainText(*D().Doc(0)).find("Default"), std::string::npos);
}

TEST_F(DocDispatcherTest, PlainTextFilesTakeThePlainTemplate) {
  const std::string text = dir.File("notes.txt");
  testsupport::WriteFile(text, testsupport::ReadFile(std::string(QV_TEST_DATA_DIR) + "/text/lines-lf.txt"));
  ASSERT_TRUE(D().OpenFile(text));
  ASSERT_EQ(D().DocCount(), 1);
  EXPECT_EQ(D().Doc(0)->Format, dfPlainText);
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(DocDispatcherTest, PlainTextTemplateOutsideTheTemplatesFolder) {
  const std::string templ = dir.File("plain-template.txt");
  testsupport::WriteFile(templ, "Template text\n");
  // The option holds a full path here, so it is used as it stands and not looked up in the
  // templates folder.
  Options()->General.DefDocTemplates.Template_TXT = templ;
  const std::string text = dir.File("notes.txt");
  testsupport::WriteFile(text, "Some notes\n");
  ASSERT_TRUE(D().OpenFile(text));
  EXPECT_EQ(D().Doc(0)->Format, dfPlainText);
  ASSERT_TRUE(D().NewDoc("", dfPlainText, false));
  EXPECT_NE(MainText(*D().Doc(1)).find("Template text"), std::string::npos);
}

TEST_F(DocDispatcherTest, RelayoutSkipsMinimisedWindows) {
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  windows.States[D().Doc(0)] = FakeWindows::wsMinimised;
  // Creating documents may already have asked for a layout, so the record is emptied before the
  // call under test.
  windows.Relaid.clear();
  D().RelayoutDocs();
  EXPECT_EQ(windows.Relaid, std::vector<const TDoc*>{D().Doc(1)});
  windows.Relaid.clear();
  D().RelayoutAllDocs();
  EXPECT_EQ(windows.Relaid.size(), 2u);
}

TEST_F(DocDispatcherTest, ZivireRezaIsShownAndHiddenWithoutTheLimit) {
  EXPECT_FALSE(D().OpenDoc(ClippyBankMarker, dfDetect, 0));  // no bank document yet
  windows.Bank = std::make_unique<TDoc>(false);
  windows.Bank->SetFlag(dsClippyBank, true);
  OptionsHolder().WritingData.Set("Zivire Reza", TEditingTimeRecord{7, 0, 0});
  Options()->Maximize = true;
  ASSERT_TRUE(D().OpenDoc(ClippyBankMarker, dfDetect, 0));
  EXPECT_EQ(windows.Events.back(), "show normal");  // never maximised
  D().CloseDoc(windows.Bank.get(), true);
  EXPECT_EQ(D().DocCount(), 0);
  // The bank was the last window and in normal size, yet closing it does not store that: Maximize
  // stays true, unlike with an ordinary document.
  EXPECT_TRUE(Options()->Maximize);
  for (int i = 0; i < MaxOpenDocs; ++i) ASSERT_TRUE(D().NewDoc("", dfRtf, false));
  ASSERT_TRUE(D().OpenDoc(ClippyBankMarker, dfDetect, 0));
  EXPECT_EQ(D().DocCount(), MaxOpenDocs + 1);
  EXPECT_EQ(D().Doc(MaxOpenDocs), windows.Bank.get());
  EXPECT_EQ(windows.Bank->EditingTime, 7000);
  EXPECT_TRUE(D().RecentDocFiles().Items.empty());

  D().CloseDoc(windows.Bank.get(), true);
  EXPECT_EQ(D().DocCount(), MaxOpenDocs);
  EXPECT_NE(std::find(windows.Events.begin(), windows.Events.end(), "bank hidden"), windows.Events.end());
  ASSERT_TRUE(D().OpenDoc(ClippyBankMarker, dfDetect, 0));
  EXPECT_EQ(D().Doc(MaxOpenDocs), windows.Bank.get());
  dispatcher.reset();  // closes every document but leaves the bank's
  // The fake still owns the bank's document after the dispatcher is gone, so reading its flag here
  // relies on it not having been freed.
  EXPECT_TRUE(windows.Bank->Flag(dsClippyBank));
}

TEST_F(DocDispatcherTest, FileKindsForTheModel) {
  struct Case {
    const char* name;
    bool document;
    std::uint8_t picture;
    bool web;
  };
  // The case of the extension does not matter, and a dot in a folder name is no extension, as in
  // /d/x.rtf/file. 255 is the answer for names that are not a known picture, .jpe among them.
  const Case cases[] = {{"/d/Letter.RTF", true, 255, false}, {"/d/a.docx", true, 255, false},
                        {"/d/a.wri", true, 255, false},      {"/d/Tree.JPEG", false, 3, false},
                        {"/d/a.jpe", false, 255, false},     {"/d/noext", false, 255, false},
                        {"/d/x.rtf/file", false, 255, false}, {"/d/page.HTML", false, 255, true},
                        {"/d/song.mp3", false, 255, true}};
  IDocManagerServices& s = DocManagerServices();
  for (const Case& c : cases) {
    EXPECT_EQ(s.HasDocumentExtension(c.name), c.document) << c.name;
    EXPECT_EQ(s.GetPictureType(c.name), c.picture) << c.name;
    EXPECT_EQ(s.IsWebFile(c.name), c.web) << c.name;
  }
}

TEST_F(DocDispatcherTest, ViewMarksAreHiddenAndRestored) {
  TOptions& o = *Options();
  o.View.FldShading = 1;
  o.View.SpecSymbols = true;
  o.View.MarginBorders = true;
  // Hiding overwrites the user's options themselves, so the old values are kept aside; without
  // RestoreViewMarks the marks would stay off.
  D().HideViewMarks();
  EXPECT_EQ(o.View.FldShading, 0);
  EXPECT_FALSE(o.View.SpecSymbols);
  EXPECT_FALSE(o.View.MarginBorders);
  D().RestoreViewMarks();
  EXPECT_EQ(o.View.FldShading, 1);
  EXPECT_TRUE(o.View.SpecSymbols);
  EXPECT_TRUE(o.View.MarginBorders);
}

}  // namespace
