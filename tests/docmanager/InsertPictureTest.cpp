// Pictures inserted at the selection: fitted to the caret's page text area, never enlarged, one
// undoable insertion.
#include <gtest/gtest.h>

#include <filesystem>

#include "docmanager/ClipboardManager.h"
#include "docmanager/InsertFile.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(InsertPicture, FittedToThePageAndNeverEnlarged) {
  TDoc doc(true);
  doc.InitAsNewDocument();
  // A 9000-twip text width.
  doc.Sections.front()->PageSetup.MarginLeft = 1620;
  doc.Sections.front()->PageSetup.MarginRight = 1620;
  struct TCase {
    std::int32_t Width, Height, Scale;
  } cases[] = {{20000, 1000, 45}, {1000, 800, 100}, {4000, 25920, 50}};
  for (const TCase& c : cases) {
    TDocPicture picture(&doc);
    picture.ObjWidth = c.Width;
    picture.ObjHeight = c.Height;
    FitPictureToPage(doc, picture);
    EXPECT_EQ(picture.ScaleX, c.Scale) << c.Width;
    EXPECT_EQ(picture.ScaleY, c.Scale) << c.Width;
  }
}

TEST(InsertPicture, OneUndoableInsertionOfTheFile) {
  TEditingBodiesScope editing;
  TDoc doc(false);
  doc.InitAsNewDocument();
  const std::string gif = std::string(QV_TEST_DATA_DIR) + "/pictures/gif/twoframes.gif";
  ASSERT_TRUE(InsertPictureFileAtSelection(doc, gif));
  ASSERT_EQ(doc.Pictures.size(), 1u);
  EXPECT_EQ(doc.Pictures.front()->ScaleX, 100);
  EXPECT_TRUE(doc.CanUndo());
}

}  // namespace
