// The character map: rows and the scroll bar, selection by keyboard and mouse, subsets from a
// real font's character table, marked sets, and the favourites' hints.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include "dialogs/CharMap.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

using dialogs::TCharMap;

// Gives count consecutive code points from first on, so a character's index in the map is its
// distance from first. A count of 0 gives an empty set.
std::vector<char32_t> Codes(char32_t first, int count) {
  std::vector<char32_t> v;
  for (int i = 0; i < count; ++i) v.push_back(first + static_cast<char32_t>(i));
  return v;
}

class CharMapTest : public dialogtest::DialogFixture {
 protected:
  // The row counts from the top of the widget, not from the first character, so in a scrolled map
  // the same point lies over a later character.
  QPoint CellCentre(const TCharMap& map, int column, int row) {
    return {column * map.CellWidth() + map.CellWidth() / 2, row * map.CellHeight() + map.CellHeight() / 2};
  }
};

TEST_F(CharMapTest, RowsAndScrollBar) {
  TCharMap map(false);
  // Rows hold 16 characters and the map shows five of them. 70 characters need 4.4 rows, rounded
  // up to 5; 80 fill five exactly; 81 need a sixth, which turns the scroll bar on. An empty set
  // still counts as five rows.
  struct Case {
    int count, rows;
    bool scrolls;
  } cases[] = {{70, 5, false}, {80, 5, false}, {81, 6, true}, {0, 5, false}};
  for (const Case& c : cases) {
    map.SetChars(Codes(U'!', c.count), true);
    EXPECT_EQ(map.RowCount(), c.rows) << c.count;
    EXPECT_EQ(map.ScrollBar()->isEnabled(), c.scrolls) << c.count;
    // A filled map has a selection straight away, without a key or a click; an empty one has none.
    EXPECT_EQ(map.SelectedChar().has_value(), c.count > 0) << c.count;
  }
  // Measured after the empty case, when the scroll bar is disabled: its width is still part of the
  // map's, so the size doesn't depend on the characters.
  EXPECT_EQ(map.width(), 16 * map.CellWidth() + map.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 3);
  EXPECT_EQ(map.height(), 5 * map.CellHeight() + 1);
}

TEST_F(CharMapTest, KeyboardMovesTheSelectionWithinTheCharacters) {
  TCharMap map(false);
  map.SetChars(Codes(U'0', 40), true);  // rows of 16, 16 and 8
  map.show();
  map.setFocus();
  // The moves start at index 0 and build on one another. Down adds 16, so 1 goes to 17 and 33; the
  // next would be 49, past the last index 39, and the selection stays. Right at the end, and Left
  // and Up at the start, stay put as well.
  struct Step {
    Qt::Key key;
    int index;
  } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 17}, {Qt::Key_Down, 33}, {Qt::Key_Down, 33},
               {Qt::Key_End, 39},  {Qt::Key_Right, 39}, {Qt::Key_Up, 23},   {Qt::Key_Home, 0},
               {Qt::Key_Left, 0},  {Qt::Key_Up, 0}};
  for (const Step& s : steps) {
    QTest::keyClick(&map, s.key);
    EXPECT_EQ(map.SelectedIndex(), s.index) << s.key;
    EXPECT_EQ(*map.SelectedChar(), U'0' + static_cast<char32_t>(s.index));
  }
  EXPECT_TRUE(map.PreviewShown());  // keyboard selection shows the large preview
}

TEST_F(CharMapTest, MouseSelectsTheNearestCharacterAndScrolls) {
  TCharMap map(false);
  map.SetChars(Codes(U'A', 40), true);
  map.show();
  // Below the characters: the nearest one in the grid (two rows up beats five columns left).
  QTest::mouseClick(&map, Qt::LeftButton, {}, CellCentre(map, 12, 3));
  // Row 2 ends at column 7, so column 12 is last filled in row 1: 16 + 12 = 28.
  EXPECT_EQ(map.SelectedIndex(), 28);
  QTest::mouseClick(&map, Qt::LeftButton, {}, CellCentre(map, 7, 3));
  EXPECT_EQ(map.SelectedIndex(), 39);
  // With false as the second argument the same point gives no character, where the click above
  // settled on 28.
  EXPECT_EQ(map.HitTest(CellCentre(map, 12, 3), false), -1);
  QTest::mouseClick(&map, Qt::LeftButton, {}, CellCentre(map, 2, 1));
  EXPECT_EQ(map.SelectedIndex(), 18);
  EXPECT_FALSE(map.PreviewShown());  // released: the preview goes

  TCharMap big(false);
  big.SetChars(Codes(U'A', 16 * 12), true);
  big.show();
  big.Select(U'A' + 16 * 11);  // the last row comes into view
  // Twelve rows with five in view: the map scrolls just far enough to put the last row at the
  // bottom, so row 7 is on top.
  EXPECT_EQ(big.TopRow(), 12 - 5);
  // Back to the top before the double click; with row 7 on top, the cell at column 3 would be
  // index 7 * 16 + 3 = 115 instead of 3.
  big.ScrollBar()->setValue(0);
  EXPECT_EQ(big.TopRow(), 0);
  int activated = 0;
  QObject::connect(&big, &TCharMap::Activated, [&] { ++activated; });
  QTest::mouseDClick(&big, Qt::LeftButton, {}, CellCentre(big, 3, 0));
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(big.SelectedIndex(), 3);
}

TEST_F(CharMapTest, SubsetsFollowTheFontsCharacterTable) {
  TCharMap map(false);
  map.SetFont("Liberation Sans");
  ASSERT_TRUE(map.HasCmap());
  ASSERT_GT(map.Chars().size(), 200u);
  EXPECT_EQ(map.Chars().front(), U' ');
  // The soft hyphen is left out of the map even when the font has it.
  EXPECT_EQ(std::count(map.Chars().begin(), map.Chars().end(), U'\u00AD'), 0);
  ASSERT_GT(map.Subsets().size(), 3u);
  EXPECT_EQ(map.Subsets().front().Name, "Basic Latin");
  // A subset shows its first character with the block in view.
  int latin1 = -1;
  // The position of a subset depends on what the font contains, so it is looked up by name; -1
  // remains if the font has no such block.
  for (std::size_t i = 0; i < map.Subsets().size(); ++i)
    if (map.Subsets()[i].Name.startsWith("Latin-1")) latin1 = static_cast<int>(i);
  ASSERT_GE(latin1, 0);
  map.SelectSubset(latin1);
  // The block's no-break space, U+00A0, is passed over, and the selection lands on the character
  // after it.
  EXPECT_EQ(*map.SelectedChar(), U'\u00A1');
  // A marked set shows exactly those characters.
  const std::vector<char32_t> marked{U'a', U'\u00E9', U'\u20AC'};
  map.SetFont("Liberation Sans", &marked);
  EXPECT_EQ(map.Chars(), marked);
  EXPECT_EQ(map.RowCount(), 5);
}

TEST_F(CharMapTest, FavouritesEachHaveTheirFont) {
  TCharMap favs(true);
  EXPECT_EQ(favs.VisibleRows(), 1);
  favs.SetFavourites({{U'\u00A9', "Liberation Serif"}, {U'\u00A9', "Liberation Sans"}, {U'\u263A', "DejaVu Sans"}});
  // The character is listed twice, so the font decides which entry is meant: the second, index 1.
  favs.Select(U'\u00A9', "Liberation Sans");
  EXPECT_EQ(favs.SelectedIndex(), 1);
  EXPECT_EQ(favs.SelectedFont(), "Liberation Sans");
  favs.show();
  // Sending the help event directly avoids waiting for the hover delay. The hint gives the font of
  // the cell under the pointer and the character's code in decimal: 0x263A is 9786.
  QHelpEvent over(QEvent::ToolTip, CellCentre(favs, 2, 0), favs.mapToGlobal(CellCentre(favs, 2, 0)));
  QApplication::sendEvent(&favs, &over);
  EXPECT_EQ(QToolTip::text(), "DejaVu Sans (9786)");
}

}  // namespace
