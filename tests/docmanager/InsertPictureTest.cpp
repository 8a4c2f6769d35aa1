// Pictures inserted at the selection: fitted to the caret's page text area or column, never
// enlarged, one undoable insertion, a copy of its own for each of several selected ranges.
#include <gtest/gtest.h>

#include <filesystem>

#include "docmanager/ClipboardManager.h"
#include "docmanager/InsertFile.h"
#include "document/Document.h"
#include "document/Editing.h"
#include "document/LayoutServices.h"
#include "document/Paragraph.h"
#include "document/Pictures.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/Options.h"
#include "tests/support/DocTestSupport.h"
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

// A line that pagination placed in a column.
class TColumnLine : public TLine {
 public:
  TColumnLine(TPar& par, std::int32_t column) : TLine(par, 1000, 0), column_(column) {}
  std::int32_t PlacedColumn() const override { return column_; }

 private:
  std::int32_t column_;
};

TEST(InsertPicture, ColumnsGiveTheWidestOrTheCaretsColumn) {
  TDoc doc(true);
  doc.InitAsNewDocument();
  doc.Par(0)->SetContent(testsupport::ContentBuilder().Text("abc").ParEnd().bytes);
  TSection& section = *doc.Sections.front();
  section.PageSetup.MarginLeft = 1620;
  section.PageSetup.MarginRight = 1620;
  section.PageSetup.TextWidth = 9000;
  // Unequal columns, the first much wider.
  section.Format.ColumnCount = 2;
  section.Format.EqualColumns = 0;
  section.Format.Columns[0].Width = 6000;
  section.Format.Columns[0].SpaceAfter = 720;
  section.Format.Columns[1].Width = 2280;
  auto scaleFor = [&doc](std::int32_t width) {
    TDocPicture picture(&doc);
    picture.ObjWidth = width;
    picture.ObjHeight = 100;
    FitPictureToPage(doc, picture);
    EXPECT_EQ(picture.ScaleX, picture.ScaleY);
    return picture.ScaleX;
  };
  TColumnExtent wide, narrow;
  section.GetColumnExtent(0, wide);
  section.GetColumnExtent(1, narrow);
  ASSERT_GT(wide.Width, 2 * narrow.Width);
  EXPECT_EQ(PictureFitWidth(doc), wide.Width);  // no laid-out line: the widest column
  EXPECT_EQ(scaleFor(2 * wide.Width), 50);
  TPar& par = *doc.Par(0);
  par.FreeLines();
  par.AppendLine(std::make_unique<TColumnLine>(par, 1));
  EXPECT_EQ(PictureFitWidth(doc), narrow.Width);  // the caret's line stands in the narrow column
  EXPECT_EQ(scaleFor(2 * narrow.Width), 50);
  doc.SetSelection(0, 0, 0, 1, 2);
  EXPECT_EQ(PictureFitWidth(doc), wide.Width);  // a selection: the section's widest column
  doc.SetSelection(0, 0, 0, 0, 0);
  doc.EditedHeaderFooter = reinterpret_cast<TField*>(&doc);  // any header or footer edited
  EXPECT_EQ(PictureFitWidth(doc), 9000);
  doc.EditedHeaderFooter = nullptr;
  section.Format.ColumnCount = 1;
  EXPECT_EQ(PictureFitWidth(doc), 9000);
  par.FreeLines();
}

TEST(InsertPicture, EverySelectedRangeGetsAPictureOfItsOwn) {
  TEditingBodiesScope editing;
  Options()->Edit.ReplaceSel = true;
  TDoc doc(false);
  doc.InitAsNewDocument();
  doc.Par(0)->SetContent(testsupport::ContentBuilder().Text("abcdef").ParEnd().bytes);
  TCompoundFragment ranges;
  ranges.SetSingleRange(0, 0, 0, 1);
  ranges.InsertRange(1, TDocRange{TDocPosition{0, 2, 0, 0}, TDocPosition{0, 3, 0, 0}});
  ranges.InsertRange(2, TDocRange{TDocPosition{0, 4, 0, 0}, TDocPosition{0, 5, 0, 0}});
  doc.Selection.Assign(ranges);
  const std::string gif = std::string(QV_TEST_DATA_DIR) + "/pictures/gif/twoframes.gif";
  ASSERT_TRUE(InsertPictureFileAtSelection(doc, gif));
  // "a", "c" and "e" each became a picture: three objects, none shared.
  std::vector<std::int32_t> handles;
  for (TContentCursor c(doc.Par(0)->Content); !c.AtEnd(); c.Next())
    if (c.IsTag() && c.Code() == tcPicture) handles.push_back(c.Value());
  std::string text;
  for (std::int32_t k = 0; k < doc.Par(0)->PlainText.Size(); ++k) {
    const auto b = static_cast<std::uint8_t>(doc.Par(0)->PlainText.Data()[k]);
    text += b == pcPicture ? '*' : b >= 32 ? static_cast<char>(b) : '|';
  }
  EXPECT_EQ(text, "*b*d*f|");
  ASSERT_EQ(handles.size(), 3u);
  EXPECT_NE(handles[0], handles[1]);
  EXPECT_NE(handles[1], handles[2]);
  EXPECT_NE(handles[0], handles[2]);
  EXPECT_EQ(doc.Pictures.size(), 3u);
  doc.Undo(true);
  EXPECT_EQ(doc.Par(0)->PlainText.Size(), 7);  // one undo puts all three letters back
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
