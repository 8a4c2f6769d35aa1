// "Save As Web Page": the dialog without pictures has no "Images" group; with pictures each is
// listed once with its image file, numbering from 1 and the format of the selected image change
// the names; a missing background picture keeps the dialog open; Save writes a page html5lib
// reads and the cancelled dialog leaves the options as they were.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "dialogs/WebPageDialog.h"
#include "docfiles/DocSave.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the web page dialog, alone and as part of a whole save, on a short text with or without
// pictures, and checks image names, written files and options. A fake save service answers for the
// pictures with this one image, whose length is given because its bytes include zeros. SetUp
// resets the global options, so a test changes them after it, and Fill must run before the form is
// built from the document. The form is built directly where only its controls matter, while
// ExecuteSaveAsWebPage runs it modally with a handler queued beforehand.
const std::string TinyPng(
    "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89\0\0\0\rIDATx\x9C"
    "c\xF8\xCF\xC0\xF0\x1F\0\x05\0\x01\xFF\x89\x99=\x1D\0\0\0\0IEND\xAE\x42\x60\x82",
    70);

class PictureServices : public ISaveServices {
 public:
  bool DescribePicture(const TDoc&, std::int32_t handle, TSavedPicture& out, unsigned) override {
    // Only the two handles that Fill uses are known. Both give the same bytes, so two list entries
    // show that images are told apart by handle and not by content.
    if (handle != 1 && handle != 2) return false;
    out.Png = TinyPng;
    out.WidthTwips = out.HeightTwips = 1440;
    return true;
  }
};

class WebPageDialogTest : public dialogtest::DialogFixture {
 protected:
  // The options are global, and values left by another test would change the names. Format 0 with
  // the counter at 1 makes the first image Img00001.png.
  void SetUp() override {
    Options()->SaveAsWeb = TSaveAsWebOptions();
    Options()->SaveAsWeb.SepFldr = false;
    Options()->SaveAsWeb.DefImgFmt = 0;
    Options()->Internal.SavePict_Web_Index = 1;
  }
  void Fill(bool pictures) {
    testsupport::ContentBuilder p0;
    p0.Text("Hello web");
    // Three tags but two pictures, as handle 1 comes twice: the list must have two entries and a
    // save must use two numbers. The spaces between them add no words, so the page still reads
    // "Hello web".
    if (pictures) p0.Text(" ").Tag(tcPicture, 1).Text(" ").Tag(tcPicture, 2).Tag(tcPicture, 1);
    p0.ParEnd();
    doc.Par(0)->SetContent(p0.bytes);
  }
  PictureServices pictures;
  // Destroyed before the service it refers to, because it is declared after it.
  platform::TScopedService<ISaveServices> services{SaveServicesSlot, pictures};
  testsupport::TempDir dir;
  TDoc doc{true};
};

TEST_F(WebPageDialogTest, WithoutPicturesTheImagesGroupIsHidden) {
  Fill(false);
  TSaveAsWebForm form(nullptr, doc, dir.File("page.htm"));
  EXPECT_EQ(form.windowTitle(), "Save As Web Page");
  // isHidden gives the group's own state, whereas isVisible would be false for any child of this
  // form, which is not shown.
  EXPECT_TRUE(form.ImagesGroup->isHidden());
  EXPECT_EQ(form.Buttons()->Buttons[0]->text(), "Save");
  EXPECT_EQ(form.AuthorEdt->text().toStdString(), LoginUserName());
  EXPECT_FALSE(LoginUserName().empty());
  EXPECT_EQ(form.HTMLFileNameEdt->text().toStdString(), dir.File("page.htm"));
}

// The image list draws its items itself, 17 pixels high: the format's icon, the name and,
// 80 pixels from the right edge, the size; the selected item in the highlight colour.
TEST_F(WebPageDialogTest, TheImageListDrawsIconNameAndSize) {
  Fill(true);
  TSaveAsWebForm form(nullptr, doc, dir.File("page.htm"));
  form.show();
  ASSERT_EQ(form.ImgLstBx->count(), 2);
  EXPECT_EQ(form.ImgLstBx->visualItemRect(form.ImgLstBx->item(0)).height(), 17);
  // The name is read from the item's data, the items being painted by the list itself.
  EXPECT_EQ(form.ImgLstBx->item(0)->data(Qt::UserRole + 1).toString(), "Img00001.png");
  EXPECT_FALSE(form.FormatIcon(0).isNull());
  // With the second row selected, the compared picture holds both a plain and a highlighted item.
  form.ImgLstBx->setCurrentRow(1);
  // Compared right of the icons, which come from the desktop's icon theme.
  const QImage list = form.ImgLstBx->viewport()->grab().toImage();
  testsupport::ExpectLooksLike(list.copy(18, 0, list.width() - 18, list.height()),
                               QStringLiteral(QV_TEST_DATA_DIR "/ui/web-image-list.png"));
}

TEST_F(WebPageDialogTest, ImagesAreListedOnceAndRenamedByNumberingAndFormat) {
  Fill(true);
  TSaveAsWebForm form(nullptr, doc, dir.File("page.htm"));
  ASSERT_FALSE(form.ImagesGroup->isHidden());
  ASSERT_EQ(form.ImgLstBx->count(), 2);
  EXPECT_EQ(form.ImgFileNameEdt->text(), "Img00001.png");
  form.ImgLstBx->setCurrentRow(1);
  EXPECT_EQ(form.ImgFileNameEdt->text(), "Img00002.png");
  form.ImgFmtCmbBx->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, the signal of a user's choice, so the handler is
  // called directly.
  form.ImgFmtCmbBxClick();
  EXPECT_EQ(form.ImgFileNameEdt->text(), "Img00002.gif");
  // Typed names get the format's extension; a name that cannot be made is refused.
  form.ImgFileNameEdt->setText("picture");
  // Setting the text moves no focus, so the step of leaving the edit is also made by hand.
  form.ImgFileNameEdtExit();
  EXPECT_EQ(form.ImgFileNameEdt->text(), "picture.gif");
  // The folders do not exist, so no file can be created there, and the edit has to fall back to
  // the last accepted name.
  form.ImgFileNameEdt->setText("no/such/folder/x");
  form.ImgFileNameEdtExit();
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind("Quorvell could not create file\r\"no/such/folder/x", 0), 0u) << presenter.Texts[0];
  EXPECT_EQ(form.ImgFileNameEdt->text(), "picture.gif");
  // A separate folder numbers from 1 and locks the numbering box.
  form.SepFldrChkBx->click();
  EXPECT_TRUE(form.ImgNumChkBx->isChecked());
  EXPECT_FALSE(form.ImgNumChkBx->isEnabled());
  // Renumbering also replaces the typed name: the selected second image is number 2 again, and it
  // keeps the GIF format.
  EXPECT_EQ(form.ImgFileNameEdt->text(), "Img00002.gif");
}

TEST_F(WebPageDialogTest, AMissingBackgroundPictureKeepsTheDialogAndSaveWritesTheSameText) {
  Fill(true);
  bool stayed = false;
  testsupport::WhenModalShown<TSaveAsWebForm>([&](TSaveAsWebForm& form) {
    // Answers in place of a file dialog with a picture that does not exist.
    form.ChoosePicture = [&](AnsiString& name) {
      name = dir.File("gone.png");
      return true;
    };
    form.BrowsePictBtn->click();
    form.Buttons()->Buttons[0]->Click();
    stayed = form.isVisible();
    // With the missing picture still set, the second press of Save would be refused like the first
    // and the dialog would not close.
    form.ClearPictBtn->click();
    form.TitleEdt->setText("My <page>");
    form.KeywordsEdt->setText("alpha, beta");
    form.Buttons()->Buttons[0]->Click();
  });
  const std::string page = dir.File("saved.htm");
  // The page's name comes from this callback, so no save dialog opens.
  EXPECT_EQ(ExecuteSaveAsWebPage(doc, [&](AnsiString& name) {
              name = page;
              return true;
            }),
            srSaved);
  EXPECT_TRUE(stayed);
  ASSERT_FALSE(presenter.Texts.empty());
  EXPECT_EQ(presenter.Texts[0], "Cannot open file \"" + dir.File("gone.png") + "\".");
  EXPECT_EQ(Options()->SaveAsWeb.KWrds, "alpha, beta");
  EXPECT_TRUE(std::filesystem::exists(dir.File("Img00001.png")));
  // The two images took the numbers 1 and 2, so the next free one is 3.
  EXPECT_EQ(Options()->Internal.SavePict_Web_Index, 3);
  const std::string html = testsupport::ReadFile(page);
  // The angle brackets typed into the title must be escaped, or the page would contain a tag
  // there.
  EXPECT_NE(html.find("My &lt;page&gt;"), std::string::npos) << html;
  // Debian's python (the one its python3-html5lib is for) before any other on the path.
  const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  // A failed import gives a non-zero status. The skip comes after the checks of the dialog and the
  // saved files, so those count even without html5lib.
  if (std::system((python + " -c 'import html5lib' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "python3-html5lib is not installed";
  const std::string script = dir.File("check.py");
  // The script prints ok only if the body's words are exactly Hello and web and the parser found
  // no other error. Otherwise it prints both lists, which then appear in the failed comparison.
  // Splitting the text makes spaces and line breaks around the pictures irrelevant.
  testsupport::WriteFile(script,
                         "import sys, html5lib\n"
                         "p = html5lib.HTMLParser(tree=html5lib.getTreeBuilder('etree'), namespaceHTMLElements=False)\n"
                         "doc = p.parse(open(sys.argv[1], 'rb'))\n"
                         "body = doc.find('body')\n"
                         "text = ''.join(body.itertext()).split()\n"
                         // The writer's pages have no doctype (they are read in quirks mode).
                         "errors = [e for e in p.errors if e[1] != 'expected-doctype-but-got-start-tag']\n"
                         "print('ok' if text == ['Hello', 'web'] and not errors else repr((text, errors)))\n");
  const std::string out = dir.File("out.txt");
  // Error output goes to the same file, so a Python traceback shows up in the comparison below.
  EXPECT_EQ(std::system((python + " '" + script + "' '" + page + "' > '" + out + "' 2>&1").c_str()), 0);
  EXPECT_EQ(testsupport::ReadFile(out), "ok\n");
  // LibreOffice reads the page with the same text.
  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"saved.htm"}, "txt:Text (encoded):UTF8"));
  std::istringstream words(testsupport::LibreOfficeText(dir.File("saved.txt")));
  std::vector<std::string> read;
  for (std::string w; words >> w;) read.push_back(w);
  EXPECT_EQ(read, (std::vector<std::string>{"Hello", "web"}));
}

TEST_F(WebPageDialogTest, PreviewsOpenTheImageAndACopyOfThePageInATemporaryFolder) {
  Fill(true);
  TSaveAsWebForm form(nullptr, doc, dir.File("page.htm"));
  std::vector<std::string> opened;
  // Both openers write to one list, so the order of the entries is the order of the clicks: the
  // image first, then the page.
  form.OpenInBrowser = form.OpenPicture = [&](const AnsiString& name) { opened.push_back(name); };
  EXPECT_FALSE(form.ImgPreviewPaintBx->pixmap().isNull());
  form.ImgPreviewSpdBtn->click();
  form.PagePreviewBtn->click();
  ASSERT_EQ(opened.size(), 2u);
  // The image preview opens the temporary PNG file the plan already holds.
  EXPECT_EQ(opened[0], form.Plan.Images[0].Info->TempFiles[TImageInfo::fmtPng]);
  EXPECT_EQ(std::filesystem::path(opened[1]).filename(), "page.htm");
  EXPECT_NE(std::filesystem::path(opened[1]).parent_path(), std::filesystem::path(dir.File("")).parent_path());
  EXPECT_TRUE(std::filesystem::exists(opened[1]));
  // The preview uses the name of the target page but must not write anything at the target itself.
  EXPECT_FALSE(std::filesystem::exists(dir.File("page.htm")));
  // The next preview replaces the folder of the last one.
  const std::string left = (std::filesystem::path(opened[1]).parent_path() / "left.txt").string();
  testsupport::WriteFile(left, "x");
  form.PagePreviewBtn->click();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(opened[2]));
}

TEST_F(WebPageDialogTest, CancelLeavesTheOptionsAndTheCounterAsTheyWere) {
  Fill(true);
  Options()->SaveAsWeb.KWrds = "before";
  testsupport::WhenModalShown<TSaveAsWebForm>([](TSaveAsWebForm& form) {
    // The format and the numbering are changed before Cancel, so the form has to hold such changes
    // back from the global options until the page is saved.
    form.DefImgFmtCmbBx->setCurrentIndex(1);
    form.DefImgFmtCmbBxClick();
    form.ImgNumChkBx->click();
    form.Buttons()->Buttons[1]->Click();
  });
  EXPECT_EQ(ExecuteSaveAsWebPage(doc, [&](AnsiString& name) {
              name = dir.File("x.htm");
              return true;
            }),
            srNotSaved);
  EXPECT_EQ(Options()->SaveAsWeb.DefImgFmt, 0);
  EXPECT_FALSE(Options()->SaveAsWeb.RestartImgNum);
  EXPECT_EQ(Options()->SaveAsWeb.KWrds, "before");
  // Both images had numbers in the dialog, yet the counter still stands at 1, so numbers are used
  // up by saving and not by listing.
  EXPECT_EQ(Options()->Internal.SavePict_Web_Index, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.htm")));
}

}  // namespace
