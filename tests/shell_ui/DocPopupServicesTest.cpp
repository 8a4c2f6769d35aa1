// The clip-name list of the document window on the program's own clip library: what one to
// three asterisks list, the chosen clip inserted, folders opened, thumbnails and the preview.
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

#include "docmanager/ClipLibrary.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "platform/Bitmap.h"
#include "shell/ClipLibraryServices.h"
#include "shell/Toolbars.h"
#include "shell/ui/DocPopupServices.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/QtTestSupport.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocPopups.h"

namespace {

namespace fs = std::filesystem;

// The panel with one folder selected.
struct TSelectedFolder : IClipLibraryServices {
  AnsiString SelectedFolder() override { return folder; }
  AnsiString folder;
};

// Each test starts with a small library of two documents in Logos, two in Letters and one picture
// in Images. The constructor body runs after the member initialisers, so both services are in
// place before the library and its options are set up.
class DocPopupServicesTest : public shelluitest::CommandWindowFixture {
 protected:
  DocPopupServicesTest() {
    lib = home.Dir().File("Lib");
    Clip("Logos/abc.txt", "Alpha clip\r\n");
    Clip("Logos/abd.txt", "Beta clip\r\n");
    Clip("Letters/Closing.txt", "Kind regards\r\n");
    Clip("Letters/Opening.txt", "Dear all\r\n");
    // A real encoded bitmap, not placeholder text, because the thumbnail test expects an icon made
    // from this file.
    TBitmap bitmap(4, 3, 24);
    const std::vector<std::uint8_t> bmp = bitmap.SaveToBmp();
    Clip("Images/dot.bmp", std::string(bmp.begin(), bmp.end()));
    // The options are shared beyond this fixture, so the whole ClipLib group is copied before it
    // is changed and the destructor puts it back.
    saved = Options()->ClipLib;
    Options()->ClipLib.ClipLibraryFolder = lib;
    Options()->ClipLib.ReplaceAsYouType = true;
    Options()->ClipLib.Thumbnails = true;
    panel.folder = lib + "/Logos/";
  }
  ~DocPopupServicesTest() override { Options()->ClipLib = saved; }

  // The name is relative to lib, which must be set first. The parent folders are made before the
  // write, so a clip can name a new folder.
  void Clip(const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(lib + "/" + name).parent_path());
    testsupport::WriteFile(lib + "/" + name, bytes);
  }
  std::string Par0() { return testsupport::Bytes(doc->Par(0)->PlainText); }
  void AtStart() {
    TDocPosition start{0, 0, 0, 0};
    view::LocatePosition(*doc, start, false);
    doc->PlaceCaret(start, 4);
  }
  // The row captions from top to bottom, as the user sees them; Items() gives the full paths
  // behind them.
  std::vector<QString> Shown() {
    std::vector<QString> texts;
    for (int i = 0; i < form->ClipList()->List().count(); ++i) texts.push_back(form->ClipList()->List().item(i)->text());
    return texts;
  }

  std::string lib;
  TClipLibraryOptions saved;
  TSelectedFolder panel;
  testsupport::TQtCanvasBackendScope canvases;  // the previewer paints on a memory canvas
  // The scope is given panel, so panel has to be declared above it: members are built in this
  // order and destroyed in reverse, which ends the scope while panel still exists.
  platform::TScopedService<IClipLibraryServices> panelScope{ClipLibraryServicesSlot, panel};
  platform::TScopedService<view::ITypingPopupServices> popups{view::TypingPopupServicesSlot, DocPopupServices()};
};

TEST_F(DocPopupServicesTest, AsterisksListTheLibrarysClipsAndEnterInsertsTheChosenOne) {
  ASSERT_NE(doc, nullptr);
  AtStart();
  // Two asterisks and two letters: no list; three asterisks: the current folder's clips.
  QTest::keyClicks(form, "**Le");
  EXPECT_FALSE(form->ClipListShown());
  QTest::keyClick(form, Qt::Key_Escape);
  // The leading space parts the three asterisks from whatever stands before the caret.
  QTest::keyClicks(form, " ***");
  ASSERT_TRUE(form->ClipListShown());
  EXPECT_EQ(form->ClipList()->Items(), (std::vector<AnsiString>{lib + "/Logos/abc.txt", lib + "/Logos/abd.txt"}));
  EXPECT_EQ(Shown(), (std::vector<QString>{"abc", "abd"}));
  // isVisibleTo asks about the button relative to the list alone, so the answer doesn't depend on
  // the windows further up being shown.
  EXPECT_TRUE(form->ClipList()->PreviewButton()->isVisibleTo(form->ClipList()));
  EXPECT_FALSE(form->ClipList()->Thumbnails());
  QTest::keyClick(form, Qt::Key_Escape);
  EXPECT_FALSE(form->ClipListShown());

  // One asterisk: clips anywhere by name, ignoring case; Enter puts the clip in its place.
  QTest::keyClicks(form, "*clo");
  ASSERT_TRUE(form->ClipListShown());
  EXPECT_EQ(form->ClipList()->Items(), (std::vector<AnsiString>{lib + "/Letters/Closing.txt"}));
  QTest::keyClick(form, Qt::Key_Return);
  EXPECT_FALSE(form->ClipListShown());
  // The clip's text must be there and the typed characters gone: the insertion replaces them
  // instead of adding to them.
  EXPECT_NE(Par0().find("Kind regards"), std::string::npos) << Par0();
  EXPECT_EQ(Par0().find("*clo"), std::string::npos) << Par0();

  // Two asterisks: folders; Enter on one lists its clips.
  QTest::keyClicks(form, "**let");
  ASSERT_TRUE(form->ClipListShown());
  // A folder's entry ends in a slash, while its caption is the bare name.
  EXPECT_EQ(form->ClipList()->Items(), (std::vector<AnsiString>{lib + "/Letters/"}));
  EXPECT_EQ(Shown(), (std::vector<QString>{"Letters"}));
  EXPECT_FALSE(form->ClipList()->PreviewButton()->isVisibleTo(form->ClipList()));
  QTest::keyClick(form, Qt::Key_Return);
  ASSERT_TRUE(form->ClipListShown());
  EXPECT_EQ(Shown(), (std::vector<QString>{"Closing", "Opening"}));
  // The refilled list starts on its first row, so one Down moves from Closing to Opening, whose
  // text is "Dear all".
  QTest::keyClick(form, Qt::Key_Down);
  QTest::keyClick(form, Qt::Key_Return);
  // Still paragraph 0: the line end that closes the first clip's file must not have moved the
  // caret to a new paragraph.
  EXPECT_NE(Par0().find("Dear all"), std::string::npos) << Par0();
  EXPECT_EQ(Par0().find("**let"), std::string::npos) << Par0();
  // The message is streamed only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(presenter.Texts.empty()) << presenter.Texts.front();
}

TEST_F(DocPopupServicesTest, PicturesOfImagesShowThumbnailsAndPreviewOpensTheClipsWindow) {
  ASSERT_NE(doc, nullptr);
  AtStart();
  QTest::keyClicks(form, "*dot");
  ASSERT_TRUE(form->ClipListShown());
  EXPECT_TRUE(form->ClipList()->Thumbnails());
  EXPECT_FALSE(form->ClipList()->List().item(0)->icon().isNull());
  EXPECT_GE(form->ClipList()->List().iconSize().height(), 40);
  // Preview: the picture in its window; the list stays while it is open.
  QString shown;
  bool listStayed = false;
  // Set up before the click, because click() returns only once the modal window has closed, and it
  // is this handler that closes it.
  testsupport::WhenModalShown<QDialog>([&](QDialog& dialog) {
    shown = dialog.objectName();
    // Asks for the popups to be hidden while the preview is open, to show that the list withstands
    // it.
    form->HideDocPopups();
    listStayed = form->ClipListShown();
    dialog.reject();
  });
  form->ClipList()->PreviewButton()->click();
  EXPECT_EQ(shown, "ImagePreviewForm");
  EXPECT_TRUE(listStayed);
  QTest::keyClick(form, Qt::Key_Escape);
  // A document clip is previewed as its first page.
  QTest::keyClicks(form, "*abc");
  ASSERT_TRUE(form->ClipListShown());
  EXPECT_FALSE(form->ClipList()->Thumbnails());  // no clip of "Images" or "Symbols"
  // Emptied so that the name left by the first preview can't satisfy the check below.
  shown.clear();
  testsupport::WhenModalShown<QDialog>([&](QDialog& dialog) {
    shown = dialog.objectName();
    dialog.reject();
  });
  form->ClipList()->PreviewButton()->click();
  EXPECT_EQ(shown, "ImagePreviewForm");
}

// Folder rows have a column with the folder's toolbar picture (Images folders their own); the
// Preview button shows the program's own small picture.
TEST_F(DocPopupServicesTest, FolderRowsShowTheirPicturesAndPreviewItsOwn) {
  ASSERT_NE(doc, nullptr);
  AtStart();
  const TToolbarImageTable pictures;
  // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on with its
  // next step.
  const auto expectPicture = [&](TCommandId command) {
    ASSERT_TRUE(form->ClipListShown());
    const int index = pictures.IndexOfCommand(command);
    ASSERT_GE(index, 0);
    QListWidget& list = form->ClipList()->List();
    const QImage shown = list.viewport()->grab().toImage();
    const QRect row = list.visualItemRect(list.item(0));
    // Centres the 16 pixel picture in the row: a row 20 high puts it 2 pixels below the row's top.
    const int top = row.top() + (row.height() - 16) / 2;
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // The pictures stand side by side in one strip, 16 pixels each, so index 3 covers columns
        // 48 to 63.
        const std::uint32_t rgb = pictures.Normal16.PixelColor(index * 16 + x, y);
        // Where the picture is transparent the row's own background shows, which has no fixed
        // colour to compare.
        if (rgb == ToolbarTransparentColor) continue;
        ++drawn;
        // The mask drops the alpha byte of the grabbed pixel, leaving the plain colour. The
        // picture begins 3 pixels in from the row's left edge.
        EXPECT_EQ(shown.pixel(row.left() + 3 + x, top + y) & 0xFFFFFFu, rgb) << command << " at " << x << "," << y;
      }
    // Without this a wholly transparent picture would pass with nothing compared; more than 20 of
    // its 256 pixels must count.
    EXPECT_GT(drawn, 20);
  };
  QTest::keyClicks(form, "**let");
  expectPicture(1000001000);
  testsupport::ExpectLooksLike(form->ClipList()->grab().toImage(),
                               QStringLiteral(QV_TEST_DATA_DIR "/ui/clip-list-folders.png"));
  QTest::keyClick(form, Qt::Key_Escape);
  QTest::keyClicks(form, " **ima");
  expectPicture(1000001020);
  QTest::keyClick(form, Qt::Key_Escape);
  QTest::keyClicks(form, " *abc");
  ASSERT_TRUE(form->ClipListShown());
  testsupport::ExpectLooksLike(form->ClipList()->grab().toImage(),
                               QStringLiteral(QV_TEST_DATA_DIR "/ui/clip-list-clips.png"));
}

}  // namespace
