// The template chooser: a file outside the templates folder is explained and the dialog opens
// again; a file in a sub-folder comes back relative to the templates folder; Cancel gives
// nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFileDialog>

#include "dialogs/TemplateChooser.h"
#include "docmanager/DocDisp.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QtTestSupport.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the template chooser against two temporary folders, one set as the templates folder and one
// outside it. ChooseNext queues what the next file dialog will do, so it must be called before
// ChooseTemplateFile, which blocks until its dialog closes. A queued step can queue another one,
// and that is how the test answers the dialog that opens again after a refused file.
class TemplateChooser : public dialogstest::DialogFixture {
 protected:
  TemplateChooser() {
    dispatcher = std::make_unique<TDocDispatcher>();
    dispatcher->TemplatesFolderOverride = templates.Path() + "/";
    ::mkdir(templates.File("Letters").c_str(), 0700);
    testsupport::WriteFile(templates.File("Letters/Formal.rtf"), "{\\rtf1 x\\par}");
    testsupport::WriteFile(outside.File("Loose.rtf"), "{\\rtf1 y\\par}");
  }
  // The dispatcher goes first, while both folders and the base fixture still exist.
  ~TemplateChooser() override { dispatcher.reset(); }

  testsupport::TempDir templates{testsupport::OrdinaryFolder()};
  testsupport::TempDir outside{testsupport::OrdinaryFolder()};
  std::unique_ptr<TDocDispatcher> dispatcher;
};

void ChooseNext(const std::string& path, std::function<void()> then = {}) {
  testsupport::WhenModalShown<QFileDialog>([path, then](QFileDialog& dialog) {
    // This runs before the dialog is accepted, because accepting a file from outside opens the
    // next dialog, whose handler must be waiting by then.
    if (then) then();
    dialog.selectFile(QString::fromStdString(path));
    // QFileDialog::accept is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
}

TEST_F(TemplateChooser, OnlyATemplateFolderFileIsTakenAndNamedRelatively) {
  const std::string inside = templates.File("Letters/Formal.rtf");
  ChooseNext(outside.File("Loose.rtf"), [this, inside] { ChooseNext(inside); });
  AnsiString name;
  ASSERT_TRUE(ChooseTemplateFile(nullptr, "Create Document From Template", name));
  EXPECT_EQ(name, "Letters/Formal.rtf");
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0], "Document templates should be stored under this folder (or any of its subfolders):\r\r" +
                                    templates.Path() + "/");

  // The last choice is offered again; Cancel keeps nothing.
  QString offered;
  testsupport::WhenModalShown<QFileDialog>([&offered](QFileDialog& dialog) {
    offered = dialog.windowTitle() + "|" + dialog.directory().dirName();
    dialog.reject();
  });
  EXPECT_FALSE(ChooseTemplateFile(nullptr, "Choose Document Template", name));
  EXPECT_EQ(offered, "Choose Document Template|Letters");
}

}  // namespace
