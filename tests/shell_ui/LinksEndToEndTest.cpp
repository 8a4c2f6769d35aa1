// Hyperlinks in the program: Insert Hyperlink opens the Hyperlink dialog, a link to a bookmark of the
// document is made over the selection, Ctrl+click on it goes to the bookmark and Back returns;
// the DOCX we save, read by LibreOffice, holds the link and the bookmark.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialogs/EditDialogServices.h"
#include "dialogs/GoToDialog.h"
#include "dialogs/HyperlinkDialog.h"
#include "docfiles/DocSave.h"
#include "document/Dispatcher.h"
#include "document/FieldInstr.h"
#include "document/FieldMarks.h"
#include "document/Fields.h"
#include "document/HyperlinkOps.h"
#include "formats/Formats.h"
#include "foundation/ui/DlgButtons.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/HyperlinkServices.h"
#include "shell/ui/HyperlinkCommands.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestSupport.h"
#include "view/HitTest.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"

namespace {

class LinksEndToEndTest : public shelluitest::CommandWindowFixture {
 protected:
  static void SetUpTestSuite() {
    CommandWindowFixture::SetUpTestSuite();
    RegisterFormats();
  }
  LinksEndToEndTest() {
    services.Register(EditDialogServicesSlot, EditDialogServices());
    services.Register(HyperlinkServicesSlot, ProgramHyperlinkServices());
  }
  // The client point inside a character of the main story.
  QPoint PointAt(std::int32_t par, std::int32_t offset) {
    TDocPosition p{par, offset, 0, 0};
    view::LocatePosition(*doc, p, false);
    doc->PlaceCaret(p, 4);
    form->RecreateCaret();
    return QPoint(doc->CaretX - doc->ScrollOrigin.X + form->ViewRect.left + 1,
                  doc->CaretY - doc->ScrollOrigin.Y + form->ViewRect.top + std::max(1, form->CaretShape.Height / 2));
  }

  TFieldBodiesScope fieldBodies;
  THyperlinkBodiesScope hyperlinkBodies;
  platform::TServiceScope services;
};

TEST_F(LinksEndToEndTest, InsertHyperlinkLinksToABookmarkCtrlClickFollowsAndBackReturns) {
  ASSERT_NE(form, nullptr);
  form->resize(700, 500);
  TypeParagraphs({"read the target", "filler", "here is the target line"});
  editingtest::Caret(*doc, 2, 12);
  TInsertBookmarkParams mark;
  mark.Name = "target";
  doc->ExecuteOperation(ocInsertBookmark, &mark);
  doc->SetSelection(0, 9, 0, 15, 2);

  bool shown = false;
  testsupport::WhenModalShown<THyperlinkForm>([&](THyperlinkForm& dialog) {
    shown = true;
    EXPECT_EQ(dialog.windowTitle(), "Insert Hyperlink");
    dialog.URLEdt->setText("#target");
    dialog.Buttons()->Buttons[0]->click();
  });
  // Insert > Hyperlink... (Ctrl+K starts the two-stroke keys of the default table).
  ASSERT_TRUE(CommandManager().IsEnabled(cmInsertHyperlink));
  CommandManager().Execute(cmInsertHyperlink);
  ASSERT_TRUE(shown);
  doc->UpdateFieldPositions();
  TDocRange range;
  TField* link = doc->FindFieldAt(TDocPosition{0, 11, 0, 0}, &range, TFieldTypeSet{}, ftHyperlink, fkField);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(range.Start.Offset, 9);

  const QPoint at = PointAt(0, 11);
  QTest::mouseClick(form, Qt::LeftButton, Qt::ControlModifier, at);
  EXPECT_EQ(doc->Caret.Par, 2);
  EXPECT_EQ(doc->Caret.Offset, 12);
  ASSERT_TRUE(CommandManager().IsEnabled(cmBack));
  CommandManager().Execute(cmBack);
  EXPECT_EQ(doc->Caret.Par, 0);
  EXPECT_EQ(doc->Caret.Offset, 9);

  if (!testsupport::HaveLibreOffice()) GTEST_SKIP() << "needs LibreOffice";
  testsupport::TempDir dir;
  ASSERT_EQ(SaveDocumentToFile(*doc, dir.File("links.docx"), dfWordDocx), 0);
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, {"links.docx"}, "fodt"));
  const std::string odt = testsupport::ReadFile(dir.File("links.fodt"));
  EXPECT_NE(odt.find("<text:a "), std::string::npos);
  EXPECT_NE(odt.find("#target"), std::string::npos);
  EXPECT_NE(odt.find("text:bookmark"), std::string::npos);
  EXPECT_NE(odt.find("text:name=\"target\""), std::string::npos);
}

}  // namespace

namespace {

// The Go To window keeps the document's caret drawn while it is the active window, so the place
// it moves to is seen; hidden, it lets the caret go with the focus again.
TEST_F(LinksEndToEndTest, GoToKeepsTheDocumentCaretDrawnWhileActive) {
  ASSERT_NE(form, nullptr);
  TypeParagraphs({"one", "two", "three"});
  ShowGoToForm(*doc);
  TGoToForm* goTo = GoToForm();
  ASSERT_NE(goTo, nullptr);
  ASSERT_TRUE(shelluitest::RunLoopUntil([&] { return goTo->isActiveWindow(); }));
  EXPECT_TRUE(form->CaretKeptShown());
  EXPECT_TRUE(form->Caret().IsVisible());
  goTo->SelectKind(gkParagraph);
  goTo->NumUpDnEdt->setText("2");
  QTest::mouseClick(goTo->GoToBtn, Qt::LeftButton);
  EXPECT_EQ(doc->Caret.Par, 1);
  EXPECT_TRUE(form->Caret().IsVisible());
  goTo->hide();
  EXPECT_FALSE(form->CaretKeptShown());
  FreeGoToForm();
}

}  // namespace
