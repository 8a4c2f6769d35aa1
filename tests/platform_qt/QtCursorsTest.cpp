/*
 * Follows pointer shapes from their number to a QCursor, and cursor images from resource text to
 * pixels. Shapes 1 to 7 map to cursors Qt already has, while those from 8 up are parsed from
 * resources, so the program resources have to be registered before such a shape is asked for. The
 * last test covers the translation of mouse buttons, positions and desktop settings.
 */
#include "platform/qt/QtCursors.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

#include <string_view>

#include "platform/Resources.h"
#include "platform/qt/QtCanvas.h"
#include "resources/ProgramResources.h"
#include "tests/support/QtTestSupport.h"

namespace {

using namespace platform;

TEST(QtCursorsTest, EveryProgramCursorComesFromItsResource) {
  testsupport::EnsureQtApplication();
  resources::RegisterProgramResources();
  for (int shape = 8; shape <= kPointerShapeCount; ++shape) {
    SCOPED_TRACE(std::string(PointerShapeName(shape)));
    const TResourceEntry* entry = FindResource(PointerShapeName(shape), "CURSOR");
    ASSERT_NE(entry, nullptr);
    TCursorImage image;
    // The view takes its length from the entry, so the data needs no terminating zero.
    ASSERT_TRUE(ParseCursorImage(std::string_view(reinterpret_cast<const char*>(entry->Data), entry->Size), image));
    EXPECT_EQ(image.Width, 32);
    EXPECT_EQ(image.Height, 32);
    const QCursor& cursor = PointerCursor(shape);
    EXPECT_TRUE(IsPointerCursorLoaded(shape));
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(image.HotX, image.HotY));
    // Comparing addresses shows that the second request returns the stored cursor and doesn't
    // build a new one.
    EXPECT_EQ(&PointerCursor(shape), &cursor);  // made once
  }
  EXPECT_EQ(PointerCursor(1).shape(), Qt::ArrowCursor);
  EXPECT_EQ(PointerCursor(2).shape(), Qt::SizeBDiagCursor);
  EXPECT_EQ(PointerCursor(3).shape(), Qt::SizeVerCursor);
  EXPECT_EQ(PointerCursor(4).shape(), Qt::SizeFDiagCursor);
  EXPECT_EQ(PointerCursor(5).shape(), Qt::SizeHorCursor);
  EXPECT_EQ(PointerCursor(6).shape(), Qt::WaitCursor);
  EXPECT_EQ(PointerCursor(7).shape(), Qt::ForbiddenCursor);
  // Numbers with no shape, below or above the range, fall back to the arrow.
  EXPECT_EQ(PointerCursor(0).shape(), Qt::ArrowCursor);
  EXPECT_EQ(PointerCursor(50).shape(), Qt::ArrowCursor);

  QWidget w;
  SetControlCursorNow(&w, crFinger);
  // Bitmap cursors all report the same shape, so the hot spot is what tells them apart here.
  EXPECT_EQ(w.cursor().hotSpot(), PointerCursor(crFinger).hotSpot());
}

TEST(QtCursorsTest, TheWheelOriginMarkIsDrawnOnACanvas) {
  testsupport::EnsureQtApplication();
  resources::RegisterProgramResources();
  TCursorImage mark;
  ASSERT_TRUE(LoadCursorImage(crWhlScl11Stat, mark));
  EXPECT_FALSE(LoadCursorImage(crArrow, mark));  // a system shape has no image
  // Loaded again because the failed call above was handed the same image, and its contents
  // shouldn't be relied on afterwards.
  ASSERT_TRUE(LoadCursorImage(crWhlScl11Stat, mark));
  TQtCanvas canvas(40, 40);
  // Green is neither colour of the mark, so a clear pixel can be told from a drawn black or white
  // one.
  canvas.FillSolidRect(TRect{0, 0, 40, 40}, RGB(0, 128, 0));
  DrawCursorImage(canvas, 20, 20, mark);  // partly beyond the canvas: cut
  EXPECT_EQ(canvas.GetPixel(20 + mark.HotX, 20 + mark.HotY), RGB(0, 0, 0));  // the centre dot
  EXPECT_EQ(canvas.GetPixel(20, 20), RGB(0, 128, 0));                         // a clear corner
  EXPECT_EQ(canvas.GetPixel(19, 35), RGB(0, 128, 0));
}

TEST(QtCursorsTest, CursorImagesKeepTheirPixels) {
  testsupport::EnsureQtApplication();
  TCursorImage image;
  // Each character is one pixel: X black, o white, a dot clear. The hot spot (2,1) is the last
  // pixel of the second row.
  ASSERT_TRUE(ParseCursorImage("hotspot 2 1\nX.o\noX.\n", image));
  const QCursor cursor = CursorFromImage(image);
  const QImage bits = cursor.bitmap().toImage();
  const QImage mask = cursor.mask().toImage();
  ASSERT_EQ(bits.size(), QSize(3, 2));
  // Black is drawn and set, white drawn and clear, clear not drawn.
  EXPECT_NE(mask.pixel(0, 0), mask.pixel(1, 0));
  // Pixels are compared only with each other, so the test doesn't depend on which colour Qt uses
  // for a set bit.
  EXPECT_EQ(mask.pixel(0, 0), mask.pixel(2, 0));
  EXPECT_NE(bits.pixel(0, 0), bits.pixel(2, 0));
  EXPECT_EQ(bits.pixel(1, 1), bits.pixel(0, 0));
  EXPECT_EQ(cursor.hotSpot(), QPoint(2, 1));
}

TEST(QtCursorsTest, MouseKeysPointsAndDesktopTimes) {
  EXPECT_EQ(MouseKeyState(Qt::LeftButton, Qt::NoModifier), MK_LBUTTON);
  EXPECT_EQ(MouseKeyState(Qt::RightButton | Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier),
            MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
  // Alt has no bit in the key state and adds nothing.
  EXPECT_EQ(MouseKeyState(Qt::XButton1 | Qt::XButton2, Qt::AltModifier), MK_XBUTTON1 | MK_XBUTTON2);
  // Fractions are cut toward zero: -3.7 gives -3, where rounding down would give -4.
  EXPECT_EQ(ClientPoint(QPointF(10.9, -3.7)), (TPoint{10, -3}));
  // Positions beyond the 16-bit signed range are held at its ends instead of wrapping around.
  EXPECT_EQ(ClientPoint(QPointF(1e9, -1e9)), (TPoint{32767, -32768}));

  testsupport::EnsureQtApplication();
  EXPECT_EQ(DoubleClickTime(), QGuiApplication::styleHints()->mouseDoubleClickInterval());
  EXPECT_EQ(WheelScrollLines(), QApplication::wheelScrollLines());
}

}  // namespace
