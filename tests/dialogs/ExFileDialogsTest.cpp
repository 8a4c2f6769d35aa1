// The open and save dialogs: the folder drop-down with its history and commands, the file name
// kept across a jump to a folder, the read-only box, the history edited in its own dialog, and
// the preview panel's modes on documents and on files it refuses to load.
#include <QCheckBox>
#include <QToolButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <sys/file.h>

#include "dialogs/ExFileDialogs.h"
#include "dialogs/FilePreview.h"
#include "docfiles/DocLoad.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/RecentFiles.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "view/Pagination.h"
#include "view/ui/DocPreviewForm.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestSupport.h"

namespace {

QStringList Items(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}

class ExFileDialogsTest : public dialogtest::DialogFixture {
 protected:
  testsupport::TempDir dir;
  std::string a = dir.File("a");
  std::string b = dir.File("b");
  TFileList history{flkFolders};
  void SetUp() override {
    ::mkdir(a.c_str(), 0700);
    ::mkdir(b.c_str(), 0700);
  }
};

TEST_F(ExFileDialogsTest, TheFolderDropDownListsTheHistoryAndItsCommands) {
  TExOpenDialog dialog(nullptr, false);
  // No history, or an empty one: only the edit command.
  dialog.FillFolderCombo();
  EXPECT_EQ(Items(*dialog.FoldersCombo), QStringList{"Edit History List..."});
  dialog.FolderHistory = &history;
  dialog.FillFolderCombo();
  EXPECT_EQ(Items(*dialog.FoldersCombo), QStringList{"Edit History List..."});

  history.Items = {a + "/", b + "/", dir.File("gone") + "/"};
  dialog.FillFolderCombo();
  const QStringList items = Items(*dialog.FoldersCombo);
  ASSERT_EQ(items.size(), 7);
  EXPECT_EQ(dialog.FoldersCombo->itemData(0).toString(), QString::fromStdString(a + "/"));
  EXPECT_TRUE(items[3].startsWith("-----"));
  EXPECT_EQ(items.mid(4), (QStringList{"Remove Obsolete", "Remove All", "Edit History List..."}));

  // The separator only clears the selection; Remove Obsolete drops the missing folder.
  dialog.FolderComboClick(3);
  EXPECT_EQ(dialog.FoldersCombo->currentIndex(), -1);
  EXPECT_EQ(history.Items.size(), 3u);
  dialog.FolderComboClick(4);
  EXPECT_EQ(history.Items, (std::vector<AnsiString>{a + "/", b + "/"}));
  EXPECT_EQ(dialog.FoldersCombo->count(), 6);
  // Remove All empties even a locked history.
  history.Locked = true;
  dialog.FolderComboClick(4);
  EXPECT_TRUE(history.Items.empty());
  EXPECT_EQ(Items(*dialog.FoldersCombo), QStringList{"Edit History List..."});
}

TEST_F(ExFileDialogsTest, AHostileHistoryIsCutAndShownEscaped) {
  for (int i = 0; i < 10000; ++i) history.Items.push_back("/x/" + std::to_string(i) + "/");
  history.Items[0] = "/evil\n\x1b[31m/";
  TExOpenDialog dialog(nullptr, false);
  dialog.FolderHistory = &history;
  dialog.FillFolderCombo();
  EXPECT_EQ(dialog.FoldersCombo->count(), MaxRecentFiles + 4);
  EXPECT_FALSE(dialog.FoldersCombo->itemText(0).contains(QChar('\n')));
  EXPECT_FALSE(dialog.FoldersCombo->itemText(0).contains(QChar(0x1b)));
  EXPECT_EQ(FolderDisplayText("/evil\n\x1b/"), "/evil\\x0A\\x1B/");
}

TEST_F(ExFileDialogsTest, AFolderFromTheDropDownKeepsTheTypedFileName) {
  history.Items = {b + "/"};
  TExOpenDialog dialog(nullptr, false);
  dialog.FolderHistory = &history;
  dialog.setDirectory(QString::fromStdString(a));
  dialog.show();
  QLineEdit* name = dialog.FileNameEdit();
  ASSERT_NE(name, nullptr);
  name->setText("report.rtf");
  dialog.FolderComboClick(0);
  EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QString::fromStdString(b));
  EXPECT_EQ(name->text(), "report.rtf");
  EXPECT_FALSE(dialog.FileNameSaved);
  EXPECT_EQ(dialog.FoldersCombo->currentIndex(), 0);
  dialog.hide();
}

TEST_F(ExFileDialogsTest, TheReadOnlyBoxComesBackAndTheFolderGoesIntoTheHistory) {
  const std::string file = a + "/letter.rtf";
  testsupport::WriteFile(file, "{\\rtf1 x}");
  TExOpenDialog dialog(nullptr, false);
  dialog.FolderHistory = &history;
  for (bool request : {false, true}) {
    SCOPED_TRACE(request);
    history.Items.clear();
    dialog.ReadOnlyRequest = request;
    dialog.InitialDir = a;
    bool visible = !request;
    testsupport::WhenModalShown<TExOpenDialog>([&](TExOpenDialog& d) {
      visible = d.ReadOnlyCheck->isVisible();
      d.ReadOnlyCheck->setChecked(true);
      // Typed, as the listing of the folder may still be filling.
      d.FileNameEdit()->setText(QString::fromStdString(file));
      QMetaObject::invokeMethod(&d, "accept");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(visible, request);
    EXPECT_EQ(dialog.ReadOnlyRequest, request);
    EXPECT_EQ(history.Items, std::vector<AnsiString>{a + "/"});
  }
  // Cancel changes no history.
  history.Items.clear();
  testsupport::WhenModalShown<TExOpenDialog>([](TExOpenDialog& d) { d.reject(); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(history.Items.empty());
}

TEST_F(ExFileDialogsTest, TheHistoryIsEditedInItsOwnDialog) {
  history.Items = {b + "/", a + "/"};
  TEdtFldrHistoryLstFrm form(nullptr);
  form.Fill(history);
  ASSERT_EQ(form.LstBx->count(), 2);
  EXPECT_EQ(form.Folders(), (std::vector<AnsiString>{a + "/", b + "/"}));  // sorted
  EXPECT_EQ(form.LstBx->currentRow(), 0);
  EXPECT_TRUE(form.DelBtn->isEnabled());
  // A folder listed already is only selected; a new one gets its "/" and is selected.
  form.AddFolder(b);
  EXPECT_EQ(form.LstBx->count(), 2);
  EXPECT_EQ(form.LstBx->currentRow(), 1);
  form.AddFolder(dir.File("c"));
  EXPECT_EQ(form.LstBx->count(), 3);
  EXPECT_EQ(form.Folders()[static_cast<std::size_t>(form.LstBx->currentRow())], dir.File("c") + "/");
  // Remove takes the selected one and selects the one now in its place (or the last).
  form.DelBtnClick();
  form.DelBtnClick();
  EXPECT_EQ(form.Folders(), std::vector<AnsiString>{a + "/"});
  form.DelBtnClick();
  EXPECT_FALSE(form.DelBtn->isEnabled());

  // OK replaces the history and its locked state; Cancel keeps it.
  testsupport::WhenModalShown<TEdtFldrHistoryLstFrm>([&](TEdtFldrHistoryLstFrm& f) {
    f.AddFolder(dir.File("d"));
    f.LockChkBx->setChecked(true);
    f.Buttons()->Buttons[0]->Click();
  });
  ASSERT_TRUE(EditFolderHistory(history));
  EXPECT_EQ(history.Items, (std::vector<AnsiString>{a + "/", b + "/", dir.File("d") + "/"}));
  EXPECT_TRUE(history.Locked);
  testsupport::WhenModalShown<TEdtFldrHistoryLstFrm>([](TEdtFldrHistoryLstFrm& f) {
    f.DelBtnClick();
    f.Buttons()->Buttons[1]->Click();
  });
  EXPECT_FALSE(EditFolderHistory(history));
  EXPECT_EQ(history.Items.size(), 3u);
}

// ---------------------------------------------------------------------------------------------
// The preview panel

class FilePreviewTest : public ExFileDialogsTest {
 protected:
  void TearDown() override { Options()->Internal.OpenDlgPreview = 1; }
  // The panel in readable mode showing the file at once; false when the load did not end.
  static bool ShowReadable(TFilePreviewPanel& panel, const std::string& file) {
    panel.SetMode(pmReadable);
    panel.ShowFileNow(file);
    return panel.WaitUntilLoaded();
  }
  std::string Rtf(const std::string& name, const std::string& body) {
    const std::string file = dir.File(name);
    testsupport::WriteFile(file, "{\\rtf1\\ansi " + body + "}");
    return file;
  }
  static QStringList Texts(const TFilePreviewPanel& panel) {
    QStringList texts;
    for (const TPreviewLine& line : panel.Lines()) texts << line.Label + line.Text;
    return texts;
  }
};

TEST_F(FilePreviewTest, TheModesShowTheTextThePropertiesOrNothing) {
  const std::string file =
      Rtf("doc.rtf", "{\\info{\\title Quarterly}{\\author Ann}}First paragraph.\\par Second one.\\par");
  TFilePreviewPanel panel(nullptr, false);
  panel.resize(300, 400);
  ASSERT_TRUE(ShowReadable(panel, file));
  ASSERT_TRUE(panel.Valid);
  EXPECT_EQ(Texts(panel).mid(0, 2), (QStringList{"First paragraph.", "Second one."}));
  EXPECT_TRUE(panel.NoneLabel->isHidden());

  panel.SetMode(pmProperties);
  ASSERT_TRUE(panel.WaitUntilLoaded());
  EXPECT_EQ(Options()->Internal.OpenDlgPreview, pmProperties);
  ASSERT_TRUE(panel.Valid);
  const std::vector<TPreviewLine>& lines = panel.Lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].Label + lines[0].Text, "Title:Quarterly");
  EXPECT_EQ(lines[2].Label + lines[2].Text, "Author:Ann");
  EXPECT_EQ(lines[1].Label, "Subject:");
  EXPECT_EQ(lines[1].Text, "(None)");
  EXPECT_TRUE(lines[1].Empty);

  // "No preview": "(None)" and nothing drawn; back again, the preview is rebuilt.
  panel.SetMode(pmNone);
  EXPECT_FALSE(panel.Valid);
  EXPECT_FALSE(panel.NoneLabel->isHidden());
  EXPECT_EQ(panel.NoneLabel->text(), "(None)");
  EXPECT_TRUE(panel.PaintBox->isHidden());
  panel.SetMode(pmReadable);
  ASSERT_TRUE(panel.WaitUntilLoaded());
  EXPECT_TRUE(panel.Valid);
  EXPECT_TRUE(panel.NoneLabel->isHidden());
}

TEST_F(FilePreviewTest, FilesItWillNotLoadShowNone) {
  TFilePreviewPanel panel(nullptr, false);
  panel.SetMode(pmReadable);
  // Missing, wildcard, encrypted (it would ask for a password) and beyond the size limit.
  const std::string encrypted = dir.File("secret.cod");
  testsupport::WriteFile(encrypted, std::string("987D Ttcad") + std::string(64, '\x01'));
  const std::string huge = dir.File("huge.rtf");
  {
    testsupport::WriteFile(huge, "{\\rtf1 x}");
    ASSERT_EQ(::truncate(huge.c_str(), PreviewSizeLimit + 1), 0);  // sparse
  }
  for (const std::string& file : {dir.File("none.rtf"), dir.File("*.rtf"), encrypted, huge}) {
    SCOPED_TRACE(file);
    panel.ShowFileNow(file);
    ASSERT_TRUE(panel.WaitUntilLoaded());
    EXPECT_FALSE(panel.Valid);
    EXPECT_FALSE(panel.NoneLabel->isHidden());
  }
  // A damaged file is no crash: either its text or "(None)".
  const std::string damaged = Rtf("bad.rtf", "{{{{\\bin999999 \\'zz");
  panel.ShowFileNow(damaged);
  ASSERT_TRUE(panel.WaitUntilLoaded());
  EXPECT_EQ(panel.NoneLabel->isHidden(), panel.Valid);
}

// A document held open (and locked) by the program is previewed all the same (read without a lock).
TEST_F(FilePreviewTest, ALockedDocumentIsPreviewed) {
  const std::string file = Rtf("locked.rtf", "Locked text.\\par");
  const int fd = ::open(file.c_str(), O_RDWR);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  TFilePreviewPanel panel(nullptr, false);
  panel.resize(260, 330);
  ASSERT_TRUE(ShowReadable(panel, file));
  EXPECT_TRUE(panel.Valid);
  EXPECT_EQ(Texts(panel).value(0), "Locked text.");
  ::close(fd);
}

TEST_F(FilePreviewTest, TheDialogPreviewsTheSelectedFile) {
  const std::string file = Rtf("one.rtf", "Only line.\\par");
  TExOpenDialog dialog(nullptr, true);
  ASSERT_NE(dialog.PreviewPanel, nullptr);
  dialog.PreviewPanel->SetMode(pmReadable);
  dialog.setDirectory(QString::fromStdString(dir.File("")));
  dialog.show();
  dialog.selectFile(QString::fromStdString(file));
  dialog.PreviewPanel->ShowFileNow(dialog.CurrentFileName());
  ASSERT_TRUE(dialog.PreviewPanel->WaitUntilLoaded());
  EXPECT_TRUE(dialog.PreviewPanel->Valid);
  EXPECT_EQ(dialog.PreviewPanel->FileName, file);
  dialog.hide();
}

// ---------------------------------------------------------------------------------------------
// The load off the GUI thread

// Where a load waits until the test opens it (at the latest when the gate goes: declare it
// after the panel, so that it opens before the panel waits for its loads).
class TGate {
 public:
  ~TGate() { Open(); }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// The panel's load hook for a scope.
struct TScopedLoadHook {
  explicit TScopedLoadHook(std::function<void(const AnsiString&)> hook) { TFilePreviewPanel::LoadHook = std::move(hook); }
  ~TScopedLoadHook() { TFilePreviewPanel::LoadHook = nullptr; }
};

// Runs the event loop until done() holds, at most five seconds.
bool SpinUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) {
    QCoreApplication::processEvents();
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

TEST_F(FilePreviewTest, ADocumentStillLoadingLeavesTheDialogResponsive) {
  const std::string file = Rtf("slow.rtf", "Slow text.\\par");
  TExOpenDialog dialog(nullptr, true);
  TFilePreviewPanel& panel = *dialog.PreviewPanel;
  panel.SetMode(pmReadable);
  dialog.setDirectory(QString::fromStdString(dir.File("")));
  dialog.show();
  TGate gate;
  std::atomic<bool> entered{false};
  std::thread::id loader;
  TScopedLoadHook hook([&](const AnsiString&) {
    loader = std::this_thread::get_id();
    entered = true;
    gate.Wait();
  });
  dialog.selectFile(QString::fromStdString(file));
  panel.ShowFileNow(dialog.CurrentFileName());  // back at once: the load waits at the gate
  EXPECT_TRUE(panel.Loading());
  EXPECT_FALSE(panel.Valid);
  EXPECT_TRUE(panel.PaintBox->isHidden());
  EXPECT_EQ(panel.NoneLabel->text(), "");  // nothing while it loads

  // The dialog's event loop goes on: typing reaches the file-name box, timers fire.
  ASSERT_TRUE(SpinUntil([&] { return entered.load(); }));
  EXPECT_NE(loader, std::this_thread::get_id());
  QLineEdit* edit = dialog.FileNameEdit();
  ASSERT_NE(edit, nullptr);
  edit->clear();
  QTest::keyClicks(edit, "typed");
  EXPECT_EQ(edit->text(), "typed");
  bool fired = false;
  QTimer::singleShot(0, &dialog, [&fired] { fired = true; });
  EXPECT_TRUE(SpinUntil([&] { return fired; }));
  panel.ShowFile(file);  // still the file to preview
  EXPECT_TRUE(panel.Loading());

  gate.Open();
  ASSERT_TRUE(panel.WaitUntilLoaded());
  EXPECT_TRUE(panel.Valid);
  EXPECT_EQ(Texts(panel).value(0), "Slow text.");
  EXPECT_TRUE(panel.NoneLabel->isHidden());
  dialog.hide();
}

TEST_F(FilePreviewTest, TheResultForAFileNoLongerSelectedIsDropped) {
  const std::string first = Rtf("first.rtf", "First file.\\par");
  const std::string second = Rtf("second.rtf", "Second file.\\par");
  TFilePreviewPanel panel(nullptr, false);
  panel.resize(300, 400);
  panel.SetMode(pmReadable);
  TGate gate;
  std::atomic<int> loads{0};
  TScopedLoadHook hook([&](const AnsiString& name) {
    ++loads;
    if (name == first) gate.Wait();
  });
  panel.ShowFileNow(first);
  panel.ShowFileNow(second);  // selected before the first has loaded
  ASSERT_TRUE(panel.WaitUntilLoaded());
  EXPECT_EQ(Texts(panel).value(0), "Second file.");
  EXPECT_EQ(panel.DroppedResults(), 0);

  gate.Open();  // the first ends now, after the second is shown
  ASSERT_TRUE(SpinUntil([&] { return panel.DroppedResults() == 1; }));
  EXPECT_EQ(loads.load(), 2);
  EXPECT_TRUE(panel.Valid);
  EXPECT_EQ(panel.FileName, second);
  EXPECT_EQ(Texts(panel).value(0), "Second file.");

  // Hiding the panel (the dialog closing) cancels a load under way; its result never shows.
  TGate held;
  TScopedLoadHook holding([&](const AnsiString&) { held.Wait(); });
  panel.show();
  panel.Forget();
  panel.ShowFileNow(first);
  EXPECT_TRUE(panel.Loading());
  panel.hide();
  EXPECT_FALSE(panel.Loading());
  held.Open();
  ASSERT_TRUE(SpinUntil([&] { return panel.DroppedResults() == 2; }));
  EXPECT_FALSE(panel.Valid);
}

// The fonts a file names join the program's font table when its preview is shown; when the
// program's table changed while the file loaded, it is loaded again on new copies.
TEST_F(FilePreviewTest, AFontTableChangedDuringTheLoadMeansAnotherLoad) {
  const std::string file = Rtf("fonts.rtf", "{\\fonttbl{\\f0 Unheard Preview Face;}}\\f0 Named face.\\par");
  TFontManager& fonts = *FontManager();
  ASSERT_EQ(fonts.IndexOfFont("Unheard Preview Face"), -1);
  TFilePreviewPanel panel(nullptr, false);
  panel.resize(300, 400);
  panel.SetMode(pmReadable);
  TGate gate;
  std::atomic<int> loads{0};
  TScopedLoadHook hook([&](const AnsiString&) {
    if (++loads == 1) gate.Wait();
  });
  panel.ShowFileNow(file);
  ASSERT_TRUE(SpinUntil([&] { return loads.load() == 1; }));
  fonts.FindOrAddFont("Meanwhile Preview Face", 0, false);  // the GUI thread goes on meanwhile
  gate.Open();
  ASSERT_TRUE(panel.WaitUntilLoaded());
  EXPECT_EQ(loads.load(), 2);
  ASSERT_TRUE(panel.Valid);
  EXPECT_EQ(Texts(panel).value(0), "Named face.");
  const int index = fonts.IndexOfFont("Unheard Preview Face");
  EXPECT_GT(index, fonts.IndexOfFont("Meanwhile Preview Face"));
}

// A load that takes too long is given up: "(None)", and its late result is dropped.
TEST_F(FilePreviewTest, ALoadBeyondTheTimeLimitShowsNone) {
  const std::string file = Rtf("stuck.rtf", "Never shown.\\par");
  TFilePreviewPanel panel(nullptr, false);
  panel.resize(300, 400);
  panel.SetMode(pmReadable);
  TGate gate;
  TScopedLoadHook hook([&](const AnsiString&) { gate.Wait(); });  // it cannot end before the gate opens
  const int limit = std::exchange(TFilePreviewPanel::LoadTimeLimitMs, 20);
  panel.ShowFileNow(file);
  EXPECT_TRUE(panel.Loading());
  const bool givenUp = SpinUntil([&] { return !panel.Loading(); });
  TFilePreviewPanel::LoadTimeLimitMs = limit;
  ASSERT_TRUE(givenUp);
  EXPECT_FALSE(panel.Valid);
  EXPECT_EQ(panel.NoneLabel->text(), "(None)");
  EXPECT_FALSE(panel.NoneLabel->isHidden());
  gate.Open();
  ASSERT_TRUE(SpinUntil([&] { return panel.DroppedResults() == 1; }));
  EXPECT_FALSE(panel.Valid);
}

// Plain text takes the formatting of its template: the template is asked for on the GUI thread
// and the file loaded again with a private copy of it.
TEST_F(FilePreviewTest, APlainTextFileIsLoadedWithACopyOfItsTemplate) {
  struct TTemplateServices : ILoadServices {
    TDoc Template{true};
    int Asked = 0;
    bool OffThread = false;
    std::thread::id gui = std::this_thread::get_id();
    TDoc* TemplateDocument(TDocFormat /*format*/, bool& ownedByDispatcher) override {
      ++Asked;
      OffThread = OffThread || std::this_thread::get_id() != gui;
      ownedByDispatcher = true;
      return &Template;
    }
  } services;
  platform::TScopedService<ILoadServices> registered(LoadServicesSlot, services);
  const std::string file = dir.File("notes.txt");
  testsupport::WriteFile(file, "Plain line one\nPlain line two\n");
  std::atomic<int> loads{0};
  TScopedLoadHook hook([&](const AnsiString&) { ++loads; });
  TFilePreviewPanel panel(nullptr, false);
  panel.resize(300, 400);
  ASSERT_TRUE(ShowReadable(panel, file));
  ASSERT_TRUE(panel.Valid);
  EXPECT_EQ(Texts(panel).mid(0, 2), (QStringList{"Plain line one", "Plain line two"}));
  EXPECT_EQ(services.Asked, 1);
  EXPECT_FALSE(services.OffThread);
  EXPECT_EQ(loads.load(), 2);
}

TEST_F(FilePreviewTest, ADamagedFileShowsNothingAndNoMessageBox) {
  // A Write file whose text would end far beyond its 128 bytes.
  std::string bytes(128, '\0');
  bytes[0] = '\x31';
  bytes[1] = '\xBE';
  bytes[5] = '\xAB';
  bytes[14] = '\xF0';
  bytes[15] = '\x7F';
  const std::string file = dir.File("damaged.wri");
  testsupport::WriteFile(file, bytes);
  {
    // Opened the ordinary way, it ends with the error box.
    TDoc doc(true);
    EXPECT_FALSE(LoadFile(doc, file));
    ASSERT_FALSE(presenter.Texts.empty());
    EXPECT_NE(presenter.Texts.back().find("Error opening document"), std::string::npos);
  }
  presenter.Texts.clear();
  TFilePreviewPanel panel(nullptr, false);
  panel.resize(300, 400);
  for (const std::uint8_t mode : {pmReadable, pmProperties}) {
    SCOPED_TRACE(mode);
    panel.SetMode(mode);
    panel.ShowFileNow(file);
    ASSERT_TRUE(panel.WaitUntilLoaded());
    EXPECT_FALSE(panel.Valid);
    EXPECT_FALSE(panel.NoneLabel->isHidden());
    EXPECT_EQ(panel.NoneLabel->text(), "(None)");
  }
  EXPECT_TRUE(presenter.Texts.empty());
  // The load on the GUI thread (the clip library's) asks nothing either.
  TDoc doc(true);
  EXPECT_FALSE(LoadDocumentForPreview(doc, file));
  EXPECT_TRUE(presenter.Texts.empty());
}

// A 24-bit BMP file of that size, every pixel one colour.
std::string BmpBytes(int width, int height) {
  const int row = (width * 3 + 3) / 4 * 4;
  const int size = 54 + row * height;
  std::string b(static_cast<std::size_t>(size), '\0');
  auto put = [&b](int at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<std::uint32_t>(size), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) put(54 + y * row + x * 3, 0x2040C0, 3);
  return b;
}

TEST_F(FilePreviewTest, PicturesAreShownAtTheirSizeOrShrunkCentred) {
  // Smaller than the area: its own size, centred; larger: the larger ratio, proportions kept.
  const TRect area{0, 0, 200, 100};
  EXPECT_EQ(PictureRectInArea(50, 20, area), (TRect{75, 40, 125, 60}));
  EXPECT_EQ(PictureRectInArea(400, 100, area), (TRect{0, 25, 200, 75}));
  EXPECT_EQ(PictureRectInArea(100, 1000, area), (TRect{95, 0, 105, 100}));
  EXPECT_EQ(PictureRectInArea(10000, 1, area), (TRect{0, 49, 200, 51}));  // at least 2 pixels

  const std::string small = dir.File("small.bmp");
  testsupport::WriteFile(small, BmpBytes(40, 30));
  TFilePreviewPanel panel(nullptr, true);
  EXPECT_TRUE(panel.ModeCombo->isHidden());
  panel.resize(300, 300);
  panel.show();
  Options()->Internal.OpenDlgPreview = pmNone;  // pictures show in every mode
  panel.ShowFileNow(small);
  ASSERT_TRUE(panel.Valid);
  EXPECT_EQ(panel.Picture().Width(), 40);
  EXPECT_EQ(panel.Picture().Height(), 30);
  EXPECT_TRUE(panel.CaptionLabel->text().startsWith(" (40x30), "));
  panel.PaintBox->grab();  // paints it
  const int w = panel.PaintBox->width(), h = panel.PaintBox->height();
  EXPECT_EQ(panel.LastRect, PictureRectInArea(40, 30, TRect{2, 2, w - 2, h - 2}));
  EXPECT_EQ(panel.LastRect.right - panel.LastRect.left, 40);

  // Not a picture: "(None)".
  const std::string bad = dir.File("bad.bmp");
  testsupport::WriteFile(bad, "BM not really");
  panel.ShowFileNow(bad);
  EXPECT_FALSE(panel.Valid);
  EXPECT_FALSE(panel.NoneLabel->isHidden());
}

// The readable mode wraps the text to the panel; the page layout mode shows whole laid-out pages.
TEST_F(FilePreviewTest, TheTextAndPageModesDrawTheLaidOutDocument) {
  const std::string file = Rtf("laid.rtf",
                               "{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs28 {\\b Heading}\\par A first paragraph long enough "
                               "to wrap onto a second line in the panel.\\par\\qc Centred\\par\\page Second page.\\par");
  for (const auto& [mode, reference] : {std::pair{pmReadable, "file-preview-readable.png"},
                                         std::pair{pmPageLayout, "file-preview-page-layout.png"}}) {
    SCOPED_TRACE(reference);
    TFilePreviewPanel panel(nullptr, false);
    panel.resize(260, 330);
    panel.show();
    panel.SetMode(mode);
    panel.ShowFileNow(file);
    ASSERT_TRUE(panel.WaitUntilLoaded());
    ASSERT_TRUE(panel.Valid);
    testsupport::ExpectLooksLike(panel.PaintBox->grab().toImage(),
                                 QStringLiteral(QV_TEST_DATA_DIR "/ui/") + QString::fromLatin1(reference));
    if (mode == pmPageLayout) {
      // Scrolling down shows the second page.
      EXPECT_GT(panel.ScrollBar->maximum(), 0);
    }
  }
}

TEST_F(FilePreviewTest, TheFullPreviewShowsTheDocumentsPagesAndScrollsByKey) {
  const std::string file = Rtf("pages.rtf", "One.\\page Two.\\page Three.\\par");
  TFilePreviewPanel panel(nullptr, false);
  panel.resize(300, 400);
  ASSERT_TRUE(ShowReadable(panel, file));
  ASSERT_TRUE(panel.Valid);
  EXPECT_FALSE(panel.PreviewButton->isHidden());

  TDoc* shown[2] = {nullptr, nullptr};
  int pages = 0;
  bool scrolled = false, inked = false;
  for (TDoc*& seen : shown) {
    testsupport::WhenModalShown<TDocPreviewForm>([&](TDocPreviewForm& f) {
      seen = &f.Doc();
      pages = view::PageCount(f.Doc());
      EXPECT_TRUE(f.windowFlags().testFlag(Qt::FramelessWindowHint));
      EXPECT_GT(f.VerBar->maximum(), 0);
      QTest::keyClick(&f, Qt::Key_PageDown);
      scrolled = f.VerBar->value() == f.VerBar->pageStep() || f.VerBar->value() == f.VerBar->maximum();
      QTest::keyClick(&f, Qt::Key_End);
      scrolled = scrolled && f.VerBar->value() == f.VerBar->maximum();
      QTest::keyClick(&f, Qt::Key_Home);
      scrolled = scrolled && f.VerBar->value() == 0;
      // The first page's text is drawn: some pixels are dark.
      const QImage image = f.PagesView->grab().toImage();
      for (int y = 0; y < image.height() && !inked; ++y)
        for (int x = 0; x < image.width() && !inked; ++x) inked = qGray(image.pixel(x, y)) < 80;
      QTest::keyClick(&f, Qt::Key_Escape);
    });
    panel.PreviewClick();
  }
  EXPECT_EQ(pages, 3);
  EXPECT_TRUE(scrolled);
  EXPECT_TRUE(inked);
  // The document is loaded once per file.
  EXPECT_NE(shown[0], nullptr);
  EXPECT_EQ(shown[0], shown[1]);
  // The properties mode has no full preview.
  panel.SetMode(pmProperties);
  EXPECT_TRUE(panel.PreviewButton->isHidden());
}

TEST_F(FilePreviewTest, APictureLargerThanTheScreenOpensMaximisedBelow100Percent) {
  EXPECT_EQ(PicturePreviewFactor(100, 50, 800, 600), 1.0);
  EXPECT_EQ(PicturePreviewFactor(1600, 300, 800, 600), 2.0);
  EXPECT_EQ(PicturePreviewFactor(1600, 1800, 800, 600), 3.0);
  EXPECT_EQ(PicturePreviewCaption(500, 2000), "Preview (zoom: 25%)");

  TBitmap big(4000, 3000, 24);
  bool maximised = false;
  QString caption;
  testsupport::WhenModalShown<QDialog>([&](QDialog& d) {
    maximised = d.windowState().testFlag(Qt::WindowMaximized);
    caption = d.windowTitle();
    d.accept();
  });
  ShowPicturePreview(big, dir.File("big.bmp"), true);
  EXPECT_TRUE(maximised);
  ASSERT_TRUE(caption.startsWith("Preview (zoom: ")) << caption.toStdString();
  EXPECT_LT(caption.mid(15).chopped(2).toInt(), 100);
}

}  // namespace
