// The main window alone: hand-over requests, the refresh of a burst of requests, exceptions
// of the event loop, the emergency close, the dialogs and the size limit.
#include "shell/ui/MainForm.h"

#include <sys/stat.h>

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>
#include <stdexcept>
#include <string>

#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "platform/qt/QtIpc.h"
#include "shell/CommandManager.h"
#include "view/Pagination.h"
#include "foundation/Options.h"
#include "shell/ui/StrListBrowser.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/ModalDialogs.h"

namespace {

using shelluitest::App;
using shelluitest::RunLoopFor;
using shelluitest::RunLoopUntil;

// form, dispatcher, presenter and home come from the shared fixture; the class just gives these
// tests their suite name. The plain TEST cases check free functions and need no window.
class MainFormTest : public shelluitest::MainFormFixture {};

TEST_F(MainFormTest, DocumentsBecomeMdiChildrenWithTheirNamesAsCaptions) {
  TDoc* a = Open("lo-plain.rtf", "a.rtf");
  TDoc* b = Open("lo-lists.rtf", "b.rtf");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(form->MdiArea()->subWindowList().size(), 2);
  EXPECT_EQ(form->SubWindowOf(a)->windowTitle().toStdString(), a->FileName);
  EXPECT_EQ(form->MdiArea()->activeSubWindow(), form->SubWindowOf(b));
  // Activating the first window makes its document the active one.
  form->MdiArea()->setActiveSubWindow(form->SubWindowOf(a));
  EXPECT_EQ(dispatcher->GetActiveDoc(), a);
  // A closed document's window goes.
  dispatcher->CloseDoc(a, true);
  // The window goes while the event loop runs, hence the wait. Afterwards the pointer a serves as
  // a lookup key and is not dereferenced.
  EXPECT_TRUE(RunLoopUntil([&] { return form->MdiArea()->subWindowList().size() == 1; }));
  EXPECT_EQ(form->SubWindowOf(a), nullptr);
}

TEST_F(MainFormTest, HandOverRequestsAnswerByTheTable) {
  const std::string file = home.Copy("lo-plain.rtf", "handed.rtf");
  struct Case {
    std::uint8_t code;
    AnsiString name;
    std::int32_t answer;
    int docsAfter;
  };
  // The cases share one form and run in order, so the one that opens a document comes last; placed
  // earlier it would raise the count for each case after it. The name with the NUL is built with
  // its length of 12, since a bare C string would end after "/tmp/a".
  const Case cases[] = {
      {1, "", 1, 0},                                  // can take documents
      {4, "", 0, 0},                                  // not minimised
      {9, file, 0, 0},                                // unknown code
      {255, file, 0, 0},                              // unknown code
      {2, "", 0, 0},                                  // no name
      {2, AnsiString(1025, 'a'), 0, 0},               // too long
      {2, AnsiString("/tmp/a\0b.rtf", 12), 0, 0},     // NUL inside
      {2, home.Dir().File("missing.rtf"), 0, 0},      // cannot be opened
      {3, home.Dir().File("missing.rtf"), 0, 0},      // nothing printed
      {2, file, 1, 1},                                // opened
  };
  for (const Case& c : cases) {
    presenter.Texts.clear();
    EXPECT_EQ(form->HandleHandOver(c.code, c.name), c.answer) << int(c.code) << " " << c.name.size();
    EXPECT_EQ(dispatcher->DocCount(), c.docsAfter) << int(c.code);
  }
}

TEST_F(MainFormTest, HandOverIsRefusedDuringAModalDialogAndWhilePrinting) {
  QDialog dialog(form.get());
  // The value -1 is no answer in use, so a callback that did not run cannot pass for a refusal,
  // which is 0.
  std::int32_t during = -1, open = -1;
  // A zero timer fires inside the nested loop that exec() runs, so both requests are made while
  // the dialog is modal. The reject() at the end is what lets exec() return.
  QTimer::singleShot(0, &dialog, [&] {
    during = form->HandleHandOver(1, "");
    open = form->HandleHandOver(2, home.Copy("lo-plain.rtf", "modal.rtf"));
    dialog.reject();
  });
  dialog.exec();
  EXPECT_EQ(during, 0);
  EXPECT_EQ(open, 0);
  EXPECT_EQ(dispatcher->DocCount(), 0);
  EXPECT_EQ(form->HandleHandOver(1, ""), 1);
  form->StartMode = clmPrint;
  EXPECT_EQ(form->HandleHandOver(1, ""), 0);
}

TEST_F(MainFormTest, DamagedMessagesOnTheSocketOpenNothing) {
  platform::THandOverServer server(*form);
  // The peer timeout of 200 ms is half the 400 ms the loop runs after each bad message, so the
  // wait for the missing bytes of the truncated one has expired before the documents are counted.
  server.SetPeerTimeoutMs(200);
  const std::string address = home.Dir().File("runtime/instance-test");
  ASSERT_TRUE(server.Listen(address));
  const std::string file = home.Copy("lo-plain.rtf", "socket.rtf");
  const AnsiString whole = platform::EncodeHandOverMessage(2, file);
  // A truncated message, a message of an unknown code, then a whole one.
  for (const AnsiString& bytes : {whole.substr(0, whole.size() - 3), platform::EncodeHandOverMessage(7, file)}) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(address));
    ASSERT_TRUE(socket.waitForConnected(testsupport::EventWaitCapMs));
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket.flush();
    RunLoopFor(400);
    EXPECT_EQ(dispatcher->DocCount(), 0);
  }
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(address));
  ASSERT_TRUE(socket.waitForConnected(testsupport::EventWaitCapMs));
  socket.write(whole.data(), static_cast<qint64>(whole.size()));
  socket.flush();
  // A local socket is a byte stream and the answer may arrive in parts, so the test waits for four
  // bytes before it reads and decodes them.
  ASSERT_TRUE(RunLoopUntil([&] { return socket.bytesAvailable() >= 4; }));
  std::int32_t answer = -1;
  ASSERT_TRUE(platform::DecodeHandOverAnswer(socket.readAll().toStdString(), answer));
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(dispatcher->DocCount(), 1);
}

TEST_F(MainFormTest, BurstOfRequestsGivesOneRefresh) {
  RunLoopFor(20);
  const std::uint64_t before = form->UpdateCount;
  // Each of the 50 requests comes from its own event, yet the count may rise by one: a request
  // sets a mark, and a later idle pass serves it once.
  for (int i = 0; i < 50; ++i) QTimer::singleShot(0, form.get(), [this] { form->RequestUIUpdate(); });
  RunLoopFor(100);
  EXPECT_EQ(form->UpdateCount, before + 1);
  // Nothing requested: no refresh however often the loop idles.
  RunLoopFor(100);
  EXPECT_EQ(form->UpdateCount, before + 1);
}

TEST_F(MainFormTest, NoIdleWorkOrTimersBeforeTheStartUpIsComplete) {
  SetStartUpInProgress(true);
  int ticks = 0;
  form->TickHandler = [&ticks] { ++ticks; };
  // A request made during start-up is held, not lost: after 400 ms UIUpdateRequested is still set
  // and no tick has come. Clearing the start-up flag lets the timers and the refresh go ahead
  // without a second request.
  form->RequestUIUpdate();
  RunLoopFor(400);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(form->UIUpdateRequested);
  SetStartUpInProgress(false);
  EXPECT_TRUE(RunLoopUntil([&] { return ticks > 0 && !form->UIUpdateRequested; }));
}

TEST_F(MainFormTest, ExceptionInATimerOrASlotShowsItsMessageAndTheLoopGoesOn) {
  int ticks = 0;
  // The throw comes on the first tick alone, so reaching a second tick proves that the timer
  // outlived its own exception.
  form->TickHandler = [&ticks] {
    if (++ticks == 1) throw std::runtime_error("timer failed");
  };
  // At 10 ms the slot is due before the first tick, which fixes the order of the two texts checked
  // below.
  QTimer::singleShot(10, form.get(), [] { throw std::runtime_error("slot failed"); });
  // Timer 12 keeps running.
  EXPECT_TRUE(RunLoopUntil([&] { return ticks >= 2 && presenter.Texts.size() >= 2; }));
  ASSERT_EQ(presenter.Texts.size(), 2u);
  EXPECT_EQ(presenter.Texts[0], "Exception:\rslot failed");
  EXPECT_EQ(presenter.Texts[1], "Exception:\rtimer failed");
}

TEST_F(MainFormTest, ExceptionInASensitiveOperationClosesItsDocument) {
  TDoc* doc = Open("lo-plain.rtf", "sensitive.rtf");
  ASSERT_NE(doc, nullptr);
  // Copied now because the exception closes the document, and the expected text needs its name
  // after that.
  const AnsiString name = doc->FileName;
  form->DispatcherLockCount = 1;
  form->SensitiveDoc = doc;
  form->AppException("broken");
  ASSERT_EQ(presenter.Texts.size(), 1u);  // not modified: no question
  EXPECT_EQ(presenter.Texts[0], "Exception with message\r\"broken\"\rraised while executing sensitive operation. "
                                "Document \"" + name + "\" will be closed.");
  EXPECT_EQ(dispatcher->DocCount(), 0);
  EXPECT_TRUE(RunLoopUntil([&] { return form->MdiArea()->subWindowList().empty(); }));
  // The lock count and the emergency state must be back at rest after the close, so that the next
  // exception is handled as an ordinary one.
  EXPECT_EQ(form->DispatcherLockCount, 0);
  EXPECT_FALSE(InEmergencyClose());
  // The next exception is an ordinary one.
  form->AppException("later");
  EXPECT_EQ(presenter.Texts.back(), "Exception:\rlater");
}

TEST_F(MainFormTest, TimersRunByTheirIdentifiersTimer11OnlyWhenNeeded) {
  for (const TMainTimer& t : MainTimers)
    EXPECT_EQ(App().TimerPeriod(t.Id), t.Id == 11 ? 0 : t.PeriodMs) << t.Id;
  form->SetTimer11Needed(true);
  EXPECT_EQ(App().TimerPeriod(11), 1);
  form->SetTimer11Needed(false);
  EXPECT_FALSE(App().IsTimerActive(11));
  // The application object outlives the form, so a timer left active would go on firing for a
  // window that is gone; destroying the form has to stop each one.
  form.reset();
  for (const TMainTimer& t : MainTimers) EXPECT_FALSE(App().IsTimerActive(t.Id)) << t.Id;
}

TEST_F(MainFormTest, WindowKeepsItsMinimumSize) {
  form->show();
  form->resize(100, 50);
  EXPECT_GE(form->width(), MainWindowMinSize);
  EXPECT_GE(form->height(), MainWindowMinSize);
}

TEST_F(MainFormTest, DialogsCarryTheirTitlesAndFilters) {
  struct Case {
    TMainDialog dialog;
    const char* title;
    QStringList filters;
    const char* suffix;
  };
  const Case cases[] = {
      {TMainDialog::SaveAsZip, "Save Document(s) As Zip...", {"Zip Files (*.zip)"}, "zip"},
      {TMainDialog::SaveAsWeb, "Save Document As Web Page...", {"Web Page (*.htm *.html)"}, "htm"},
      {TMainDialog::SaveAsEbook, "Save Document As eBook...", {"eBook (*.epub)"}, "epub"},
      {TMainDialog::OpenDocProject, "Open Document Project", {"Quorvell Document Project (*.qrvp)"}, "qrvp"},
      {TMainDialog::SaveDocProject, "Save Document Project As...", {"Quorvell Document Project (*.qrvp)"}, "qrvp"},
  };
  for (const Case& c : cases) {
    QFileDialog& d = form->Dialog(c.dialog);
    EXPECT_EQ(d.windowTitle(), c.title);
    EXPECT_EQ(d.nameFilters(), c.filters) << c.title;
    EXPECT_EQ(d.defaultSuffix(), c.suffix);
    EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
  }
  const QStringList pictures = form->Dialog(TMainDialog::OpenPic).nameFilters();
  ASSERT_EQ(pictures.size(), 12);
  EXPECT_EQ(pictures[3], "JPEG File Interchange Format (*.jpg *.jpeg)");
  EXPECT_EQ(pictures[10], "All Picture Types (*.bmp *.emf *.wmf *.jpg *.jpeg *.gif *.png *.tif *.tiff *.pcd *.pcx *.tga)");
  EXPECT_EQ(pictures[11], "All Files (*.*)");
  EXPECT_EQ(form->Dialog(TMainDialog::OpenDoc).fileMode(), QFileDialog::ExistingFiles);
  EXPECT_EQ(form->Dialog(TMainDialog::SavePict).nameFilters().size(), 7);
}

// The file name's completer shows its list of matches in a window of its own: the list goes
// with its dialog and does not stay over the document; shown again, the dialog completes again.
TEST_F(MainFormTest, TheNameCompleterListGoesWithItsDialog) {
  const std::string folder = home.Dir().File("names");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  for (const char* name : {"alpha.rtf", "alps.rtf"}) testsupport::WriteFile(folder + "/" + name, "{\\rtf1 x}");
  QFileDialog& dialog = form->Dialog(TMainDialog::OpenDoc);
  dialog.setDirectory(QString::fromStdString(folder));
  // The field is found by the object name Qt gives it inside its own file dialog. A native dialog
  // has no such child, so this search relies on DontUseNativeDialog being set.
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(edit->completer(), nullptr);
  QAbstractItemView* list = edit->completer()->popup();
  // Shows the dialog and types until the completer's list is up, for at most 20 seconds. Letters
  // typed before the folder has been read match nothing, so each poll without a list clears the
  // field and types again.
  auto typeUntilListed = [&] {
    dialog.show();
    edit->setFocus();
    edit->clear();
    // The folder is read in the background: the list shows once its names are there.
    return QTest::qWaitFor(
        [&] {
          if (!list->isVisible()) {
            edit->clear();
            QTest::keyClicks(edit, "al");
          }
          return list->isVisible();
        },
        20000);
  };
  ASSERT_TRUE(typeUntilListed());
  dialog.reject();
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(typeUntilListed()) << "shown again";
  dialog.reject();
  EXPECT_FALSE(list->isVisible());
}

TEST(MainFormFilters, TypeChangeReplacesTheExtensionAndDropsTheFolder) {
  EXPECT_EQ(NameForFilterChange("/home/u/Letter.rtf", "txt"), "Letter.txt");
  EXPECT_EQ(NameForFilterChange("/home/u/Letter", "doc"), "Letter.doc");
  EXPECT_EQ(NameForFilterChange("/home/u/", "doc"), "");
  // Filter numbers start at 1, and a number outside the list gives an empty extension. The
  // save-picture dialog has 7 filters, so 7 still has an extension and 8 has none.
  EXPECT_EQ(SaveFilterExtension(1), "rtf");
  EXPECT_EQ(SaveFilterExtension(0), "");
  EXPECT_EQ(PictureFilterExtension(4), "jpg");
  EXPECT_EQ(PictureFilterExtension(7), "tif");
  EXPECT_EQ(PictureFilterExtension(8), "");
}

TEST_F(MainFormTest, ClipboardChangeIsTakenAtTheNextQuietIdlePass) {
  RunLoopFor(20);
  const std::uint64_t before = form->UpdateCount;
  CommandManager().Flags &= ~cfClipboardChanged;
  QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
  // Both marks are read before the loop runs again, so the change notification itself must set
  // them. The refresh comes later: an idle pass clears ClipboardChanged and raises UpdateCount.
  EXPECT_TRUE(form->ClipboardChanged);
  EXPECT_NE(CommandManager().Flags & cfClipboardChanged, 0u);
  EXPECT_TRUE(RunLoopUntil([&] { return !form->ClipboardChanged && form->UpdateCount > before; }));
}

TEST(MainFormScreens, FullScreenPlaceKeepsOnlyWhatTheSetKeeps) {
  TFullScreenMetrics m;
  m.MonitorOrigin = {1920, 0};
  m.WorkArea = {0, 0, 1920, 1040};  // a taskbar of 40 pixels at the bottom
  m.FrameWidth = 8;
  m.FrameHeight = 8;
  m.MenuHeight = 20;
  // Places read as left, top, width, height. The system's maximised window starts 4 pixels outside
  // the monitor at 1920 and is 8 wider than its work area.
  const TMaxPlace system{1916, -4, 1928, 1088};
  struct Case {
    std::uint8_t set;
    TScreenEdge autoHide;
    TMaxPlace place;
  };
  // With the taskbar kept, the left edge is 1920 - 8 = 1912 and the width 1920 + 2 * 8 = 1936; a
  // height of 1066 from -18 ends at 1048, 8 below the work area. With nothing kept, the same 8 a
  // side widen the system's place: 1916 - 8 = 1908 and 1928 + 16 = 1944. A taskbar hiding itself
  // gets 8 back on its edge: at the bottom the height 1114 becomes 1106.
  const Case cases[] = {
      // The taskbar kept: the work area, the frame pushed off, the menu bar above the top.
      {fsTaskbar, TScreenEdge::None, {1912, -18, 1936, 1066}},
      // Nothing kept: the frame and the menu bar off the screen.
      {0, TScreenEdge::None, {1908, -22, 1944, 1114}},
      // A taskbar hiding itself at the bottom keeps its edge.
      {0, TScreenEdge::Bottom, {1908, -22, 1944, 1106}},
      {0, TScreenEdge::Left, {1916, -22, 1936, 1114}},
      // The menu bar kept: the frame stays (more than the taskbar is kept).
      {fsTaskbar | fsMainMenu, TScreenEdge::None, {1920, 0, 1920, 1040}},
      {fsMainMenu, TScreenEdge::None, system},
  };
  for (const Case& c : cases) {
    m.AutoHideTaskbar = c.autoHide;
    EXPECT_EQ(FullScreenPlace(system, c.set, m), c.place) << int(c.set) << " " << int(c.autoHide);
  }
}

TEST(MainFormScreens, MonitorOriginIsTheCellOfTheCentre) {
  struct Case {
    int centre, screen, origin;
  };
  // Rounding goes down, not towards zero: 2500 lies in cell 2 with origin 2 * 1024 = 2048, while
  // -1 lies in cell -1 with origin -1024, where plain integer division would give 0. A centre on a
  // boundary belongs to the cell that starts there. A screen size of 0 gives 0 and must not reach
  // a division.
  for (const Case& c : {Case{500, 1024, 0}, Case{1024, 1024, 1024}, Case{2500, 1024, 2048}, Case{-1, 1024, -1024},
                        Case{-1024, 1024, -1024}, Case{300, 0, 0}})
    EXPECT_EQ(MonitorCell(c.centre, c.screen), c.origin) << c.centre;
}

TEST_F(MainFormTest, StartUpCompleteEndsTheStartUp) {
  SetStartUpInProgress(true);
  bool started = false, tips = false;
  form->OnStarted = [&] {
    started = true;
    // Copied inside the callback because an idle pass clears TipsPending later; by the end of the
    // test the form's own field no longer tells that tips were due.
    tips = form->TipsPending;
  };
  form->PostStartUpComplete();
  EXPECT_TRUE(StartUpInProgress());
  EXPECT_TRUE(RunLoopUntil([&] { return started && !StartUpInProgress() && !form->TipsPending; }));
  EXPECT_TRUE(started);
  EXPECT_TRUE(tips);  // no documents on the command line
  EXPECT_FALSE(form->TipsPending);  // the idle pass showed them
}

TEST_F(MainFormTest, TheFirstStartAfterAnUpdateShowsTheNewCommands) {
  SetStartUpInProgress(true);
  Options()->Internal.LastRunVer = 10604000;
  int rows = -1;
  bool startedFirst = false, started = false;
  form->OnStarted = [&] { started = true; };
  // The hook is set before the loop runs, because the notice is modal and stays up until something
  // closes it. The rows are counted while the dialog exists, and reject() then ends it.
  testsupport::WhenModalShown<TNewCmdFrm>([&](TNewCmdFrm& notice) {
    startedFirst = started && !StartUpInProgress();
    rows = notice.LstBx->count();
    notice.reject();
  });
  form->PostStartUpComplete();
  EXPECT_TRUE(RunLoopUntil([&] { return rows >= 0; }));
  Options()->Internal.LastRunVer = 0;
  EXPECT_EQ(rows, 4);  // 8100, 8101, 233 and 660
  EXPECT_TRUE(startedFirst);
  EXPECT_EQ(CommandManager().NewCommands().size(), 4u);
}

}  // namespace

namespace {

TEST_F(MainFormTest, BackgroundPaginationWaitsForQuietThenBuildsPagesInSteps) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
  // Three thousand paragraphs make enough pages that the document is still incomplete after
  // opening, as the assertion below requires, and that one step does not finish it.
  for (int i = 0; i < 3000; ++i) rtf += "A paragraph of the long document, long enough to fill part of a line.\\par ";
  rtf += "}";
  const std::string path = home.Dir().File("long.rtf");
  testsupport::WriteFile(path, rtf);
  ASSERT_TRUE(dispatcher->OpenFile(path));
  TDoc& doc = *dispatcher->GetActiveDoc();
  ASSERT_FALSE(doc.Flag(view::dsPagesComplete));
  const std::int32_t before = view::PageCount(doc);
  // The user has just acted: nothing is built.
  form->StampUserAction();
  form->PaginateInBackground(doc);
  EXPECT_EQ(view::PageCount(doc), before);
  // After the quiet: at least one step of five pages (or the end).
  form->LastUserAction = App().Ticks() - 1000;
  form->PaginateInBackground(doc);
  EXPECT_TRUE(view::PageCount(doc) >= before + BackgroundPaginationStep || doc.Flag(view::dsPagesComplete));
  // The action time stays old, so each call may build a further step. The limit of 1000 rounds
  // turns a pagination that never completes into a failed check instead of an endless loop.
  for (int i = 0; i < 1000 && !doc.Flag(view::dsPagesComplete); ++i) form->PaginateInBackground(doc);
  EXPECT_TRUE(doc.Flag(view::dsPagesComplete));
  EXPECT_GT(view::PageCount(doc), before + BackgroundPaginationStep);
}

}  // namespace
