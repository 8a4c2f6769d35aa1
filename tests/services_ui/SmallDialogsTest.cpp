// The window list: every open document but the excluded one, the active one's place selected (the
// one after it when it is excluded), OK and a double click giving the document; the About box.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <QCheckBox>
#include <QLineEdit>

#include <filesystem>

#include "docmanager/DocDisp.h"
#include "foundation/Options.h"
#include "tests/support/TestSupport.h"
#include "document/Document.h"
#include "foundation/ui/DlgButtons.h"
#include "services/ui/SmallDialogs.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QtTestSupport.h"

namespace {

class SmallDialogsTest : public dialogtest::DialogFixture {
 protected:
  TDoc* Open(const char* name) {
    EXPECT_TRUE(dispatcher_->NewDoc("", dfRtf, false));
    TDoc* doc = dispatcher_->Doc(dispatcher_->DocCount() - 1);
    doc->FileName = name;
    return doc;
  }
  std::unique_ptr<TDocDispatcher> dispatcher_ = std::make_unique<TDocDispatcher>();
};

TEST_F(SmallDialogsTest, WindowListProposesTheActiveDocumentOrTheOneAfterIt) {
  TDoc* a = Open("/docs/a.rtf");
  TDoc* b = Open("/docs/b.rtf");
  TDoc* c = Open("/docs/c.rtf");
  dispatcher_->SetActiveDoc(b);
  {
    TWindowListForm form(nullptr, "Activate Window", nullptr);
    ASSERT_EQ(form.WndLstBx->count(), 3);
    EXPECT_EQ(form.Chosen(), b);
  }
  {
    TWindowListForm form(nullptr, "View Side by Side With ...", b);
    ASSERT_EQ(form.WndLstBx->count(), 2);
    EXPECT_EQ(form.Chosen(), c);
  }
  dispatcher_->SetActiveDoc(c);
  {
    TWindowListForm form(nullptr, "View Side by Side With ...", c);
    EXPECT_EQ(form.Chosen(), b);  // at most the last item
  }
  testsupport::WhenModalShown<TWindowListForm>([](TWindowListForm& form) {
    form.WndLstBx->setCurrentRow(0);
    form.Buttons()->Buttons[0]->Click();
  });
  EXPECT_EQ(ExecuteWindowListDialog("Activate Window", nullptr, 35000), a);
  testsupport::WhenModalShown<TWindowListForm>([](TWindowListForm& form) { form.Buttons()->Buttons[1]->Click(); });
  EXPECT_EQ(ExecuteWindowListDialog("Activate Window", nullptr, 35000), nullptr);
}

TEST_F(SmallDialogsTest, AboutShowsTheVersionAndTheCipherStrength) {
  bool shown = false;
  testsupport::WhenModalShown<TAboutForm>([&](TAboutForm& form) {
    shown = form.windowTitle() == "About Quorvell" && form.Lbl->text().startsWith("Quorvell Word Processor (version 1.6.5.10)") &&
            form.Lbl->text().contains("Cipher strength: 256-bit") && form.OKBtn->isDefault();
    form.OKBtn->click();
  });
  ExecuteAboutDialog();
  EXPECT_TRUE(shown);
}

// The About box as it looks: the program's picture in its frame above the text.
TEST_F(SmallDialogsTest, AboutShowsTheProgramsPictureInItsFrame) {
  TAboutForm form(nullptr);
  EXPECT_EQ(form.size(), QSize(424, 319));
  ASSERT_EQ(form.Picture.size(), QSize(404, 120));
  EXPECT_GE(form.Lbl->y(), 10 + form.Picture.height());
  form.show();
  const QImage shown = form.grab().toImage();
  EXPECT_EQ(shown.pixelColor(9, 9), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(shown.pixelColor(414, 130), QColor(0x40, 0x40, 0x40));
  EXPECT_EQ(shown.pixel(60, 10), form.Picture.pixel(50, 0));
  testsupport::ExpectLooksLike(shown, QStringLiteral(QV_TEST_DATA_DIR "/ui/about-box.png"));
}

TEST_F(SmallDialogsTest, ClipLibraryOptionsBindTheReplaceBoxAndViewMakesTheFolder) {
  testsupport::TempDir dir;
  Options()->ClipLib.ClipLibraryFolder = dir.File("Clip Library");
  Options()->ClipLib.ReplaceAsYouType = false;
  bool refreshed = false;
  testsupport::WhenModalShown<TOrganizeClipLibForm>([&](TOrganizeClipLibForm& form) {
    EXPECT_EQ(form.windowTitle(), "Clip Library Options");
    EXPECT_EQ(form.FolderEdt->text().toStdString(), dir.File("Clip Library"));
    EXPECT_TRUE(form.FolderEdt->isReadOnly());
    form.RplcChkBx->click();
    EXPECT_TRUE(Options()->ClipLib.ReplaceAsYouType);
    form.ViewBtn->click();
    EXPECT_EQ(form.Buttons()->Buttons[1]->text(), "Close");
    EXPECT_EQ(form.Buttons()->Buttons[0], nullptr);
    form.Buttons()->Buttons[1]->Click();
  });
  ExecuteClipLibraryOptionsDialog([&] { refreshed = true; });
  EXPECT_TRUE(refreshed);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("Clip Library")));
}

}  // namespace
