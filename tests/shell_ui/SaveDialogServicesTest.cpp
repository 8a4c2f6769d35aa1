// Save As and the first save of a new document through the main window's real save dialog:
// the dialog is answered by a timer while it runs.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "docfiles/DocSave.h"
#include "docfiles/SaveCommands.h"
#include "docmanager/DocProject.h"
#include "document/Editing.h"
#include "formats/DocxWriter.h"
#include "foundation/Options.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/ui/CommandBodies.h"
#include "shell/ui/SaveDialogServices.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "view/ui/DocForm.h"

namespace {

QFileDialog* VisibleFileDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) return d;
  return nullptr;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

class SaveDialogServicesTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  // A new document with a line of text typed into it.
  TDoc* NewTypedDoc() {
    if (!dispatcher->NewDoc(AnsiString(), dfRtf, false)) return nullptr;
    TDoc* doc = dispatcher->GetActiveDoc();
    if (doc == nullptr) return nullptr;
    if (TDocForm* f = TDocWindows::FormOf(*doc)) QTest::keyClicks(f, "Hello");
    return doc;
  }
  // Runs the command while the timer hands the open dialog to answer (nullptr: none was open).
  void ExecuteAnswering(int command, std::function<void(QFileDialog*)> answer) {
    QTimer::singleShot(50, [this, answer] {
      QFileDialog* d = VisibleFileDialog();
      seen = d != nullptr;
      if (d != nullptr) {
        title = d->windowTitle().toStdString();
        presetFilter = d->selectedNameFilter().toStdString();
        presetFiles = d->selectedFiles();
      }
      answer(d);
    });
    CommandManager().Execute(command);
  }

  TEditingBodiesScope editingBodies;
  TProgramCommandBodies bodies;
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  bool seen = false;
  std::string title, presetFilter;
  QStringList presetFiles;
};

struct TChoice {
  const char* Name;    // typed into the name box
  int Filter;          // 1-based entry of the type list; 0: the preset one
  const char* Saved;   // the file written
  const char* Starts;  // its first bytes
  TDocFormat Format;   // the document's format afterwards
};

TEST_F(SaveDialogServicesTest, SaveAsWritesTheChosenFileInTheChosenFormat) {
  const TChoice cases[] = {
      {"one.rtf", 0, "one.rtf", "{\\rtf", dfRtf},
      {"two", 0, "two.rtf", "{\\rtf", dfRtf},  // a bare name gets the type's extension
      {"three.txt", 5, "three.txt", "Hello", dfPlainText},
  };
  for (const TChoice& c : cases) {
    SCOPED_TRACE(c.Name);
    TDoc* doc = NewTypedDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->NeedsSaving());
    const std::string path = home.Dir().File(c.Name);
    ExecuteAnswering(cmSaveDocumentAs, [&](QFileDialog* d) {
      if (d == nullptr) return;
      if (c.Filter > 0) d->selectNameFilter(d->nameFilters().at(c.Filter - 1));
      // Typed into the name box (selectFile leaves a focused box alone).
      auto* box = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (box == nullptr) {
        ADD_FAILURE() << "no name box";
        d->reject();
        return;
      }
      box->setText(QString::fromStdString(path));
      static_cast<QDialog*>(d)->accept();  // QFileDialog's own checks of the name run
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, "Save Document As");
    EXPECT_EQ(presetFilter, "Rich Text Format (*.rtf)");
    ASSERT_EQ(presetFiles.size(), 1);
    EXPECT_TRUE(presetFiles.first().endsWith(".rtf")) << presetFiles.first().toStdString();
    const std::string saved = home.Dir().File(c.Saved);
    ASSERT_TRUE(Exists(saved)) << doc->FileName;
    EXPECT_EQ(testsupport::ReadFile(saved).substr(0, std::string(c.Starts).size()), c.Starts);
    EXPECT_EQ(doc->FileName, saved);
    EXPECT_EQ(doc->Format, c.Format);
    EXPECT_FALSE(doc->NeedsSaving());
  }
  // The dialog got its own title back once the command was done.
  EXPECT_TRUE(form->Dialog(TMainDialog::SaveAs).windowTitle().toStdString() != "Save Document As");
}

// Save As (F12) to DOCX: the window takes the new name, the document the name, format and
// folder, so that Ctrl+S then writes the same file again in DOCX without asking.
TEST_F(SaveDialogServicesTest, SaveAsToDocxRenamesTheWindowAndCtrlSSavesThereSilently) {
  // The program's DOCX writer, for this test only.
  struct TDocxWriterScope {
    TDocWriter previous = SetDocWriter(dwWordDocx, nullptr);
    TDocxWriterScope() { RegisterDocxWriter(); }
    ~TDocxWriterScope() { SetDocWriter(dwWordDocx, previous); }
  } docxWriter;
  TDoc* doc = NewTypedDoc();
  ASSERT_NE(doc, nullptr);
  TDocForm* window = TDocWindows::FormOf(*doc);
  ASSERT_NE(window, nullptr);
  // An ordinary folder: a file in a temporary folder is saved through the dialog each time.
  const testsupport::TempDir folder(testsupport::OrdinaryFolder());
  const std::string path = folder.File("letter.docx");
  // The second save makes a backup of the first: in the same folder.
  Options()->Settings.BackupFolder = folder.File("Backup");
  const auto answerDocx = [&](QFileDialog* d) {
    if (d == nullptr) return;
    d->selectNameFilter(d->nameFilters().at(FormatToSaveFilterIndex(dfWordDocx) - 1));
    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path));
    static_cast<QDialog*>(d)->accept();
  };
  QTimer::singleShot(50, [&] {
    seen = VisibleFileDialog() != nullptr;
    answerDocx(VisibleFileDialog());
  });
  QTest::keyClick(window, Qt::Key_F12);
  ASSERT_TRUE(seen);
  ASSERT_TRUE(Exists(path));
  EXPECT_EQ(testsupport::ReadFile(path).substr(0, 2), "PK");
  EXPECT_EQ(doc->FileName, path);
  EXPECT_EQ(doc->Format, dfWordDocx);
  EXPECT_FALSE(doc->Flag(dsUntitled));
  const auto* frame = qobject_cast<QWidget*>(window->parentWidget());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->windowTitle().toStdString(), path);

  // More text, then Ctrl+S: no dialog, the same file, still DOCX.
  QTest::keyClicks(window, " again");
  ASSERT_TRUE(doc->NeedsSaving());
  seen = false;
  // Fires only inside a dialog's loop; gone with the test otherwise.
  QTimer watch;
  watch.setSingleShot(true);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QFileDialog* d = VisibleFileDialog()) {
      seen = true;
      d->reject();
    }
  });
  watch.start(50);
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(seen);
  EXPECT_FALSE(doc->NeedsSaving());
  EXPECT_EQ(doc->FileName, path);
  EXPECT_EQ(doc->Format, dfWordDocx);
  EXPECT_EQ(testsupport::ReadFile(path).substr(0, 2), "PK");
  EXPECT_EQ(frame->windowTitle().toStdString(), path);
}

TEST_F(SaveDialogServicesTest, SavingANewDocumentAsksWhereAndCancellingWritesNothing) {
  TDoc* doc = NewTypedDoc();
  ASSERT_NE(doc, nullptr);
  const std::string path = home.Dir().File("cancelled.rtf");
  ExecuteAnswering(cmSaveDocument, [&](QFileDialog* d) {
    if (d == nullptr) return;
    d->selectFile(QString::fromStdString(path));
    d->reject();
  });
  ASSERT_TRUE(seen);
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(doc->NeedsSaving());
  EXPECT_TRUE(doc->Flag(dsUntitled));
}

TEST_F(SaveDialogServicesTest, SaveSelectionAsWritesTheSelectionWhereTheDialogSays) {
  TDoc* doc = NewTypedDoc();
  ASSERT_NE(doc, nullptr);
  doc->SetSelection(0, 0, 0, 3, 2);
  const std::string path = home.Dir().File("part");
  ExecuteAnswering(3680, [&](QFileDialog* d) {
    if (d == nullptr) return;
    d->selectNameFilter(d->nameFilters().at(4));  // plain text
    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path));
    static_cast<QDialog*>(d)->accept();
  });
  ASSERT_TRUE(seen);
  EXPECT_EQ(title, "Save Selection As");
  ASSERT_TRUE(Exists(path + ".txt"));
  EXPECT_EQ(testsupport::ReadFile(path + ".txt").substr(0, 3), "Hel");
  // The document itself keeps its name and its changes.
  EXPECT_TRUE(doc->NeedsSaving());
  EXPECT_TRUE(doc->Flag(dsUntitled));
  EXPECT_NE(form->Dialog(TMainDialog::SaveAs).windowTitle().toStdString(), "Save Selection As");
}

TEST_F(SaveDialogServicesTest, NewProjectTakesItsNameFromTheProjectSaveDialog) {
  const std::string path = home.Dir().File("work");
  ExecuteAnswering(1311, [&](QFileDialog* d) {
    if (d == nullptr) return;
    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path));
    static_cast<QDialog*>(d)->accept();
  });
  ASSERT_TRUE(seen);
  EXPECT_EQ(title, "Save Document Project As...");
  ASSERT_NE(dispatcher->Project, nullptr);
  EXPECT_EQ(dispatcher->Project->FileName, path + ".qrvp");
}

TEST(SaveFilterIndex, FollowsTheSaveFilter) {
  const std::pair<TDocFormat, int> cases[] = {{dfRtf, 1},       {dfWordDoc, 2}, {dfWordDocx, 3}, {dfOdt, 0},
                                              {dfEncrypted, 4}, {dfWrite, 0},   {dfPlainText, 5}};
  for (const auto& [format, index] : cases) {
    EXPECT_EQ(FormatToSaveFilterIndex(format), index) << format;
    if (index > 0) {
      EXPECT_EQ(SaveFilterIndexToFormat(index), format) << index;
    }
  }
  EXPECT_EQ(SaveFilterIndexToFormat(0), -1);
  EXPECT_EQ(SaveFilterIndexToFormat(6), -1);
}

}  // namespace
