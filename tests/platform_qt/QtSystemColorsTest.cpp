/*
 * Sets known colours in the application palette and checks that the system colour lookup returns
 * them in COLORREF byte order.
 */
#include "platform/qt/QtSystemColors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char* argv[] = {name, nullptr};
  // Never deleted, and its arguments are static because Qt keeps references to them.
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

TEST(QtSystemColorsTest, ReadsThePaletteAsColorRefs) {
  EnsureApp();
  const QPalette saved = QGuiApplication::palette();
  QPalette p = saved;
  p.setColor(QPalette::Active, QPalette::Base, QColor(0x12, 0x34, 0x56));
  p.setColor(QPalette::Active, QPalette::Text, QColor(1, 2, 3));
  p.setColor(QPalette::Active, QPalette::Button, QColor(200, 201, 202));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(9, 8, 7));
  QGuiApplication::setPalette(p);
  platform::InstallQtSystemColors();
  // Red is the lowest byte, so 0x12, 0x34, 0x56 reads back as 0x563412.
  EXPECT_EQ(platform::GetSysColor(platform::COLOR_WINDOW), 0x563412u);
  EXPECT_EQ(platform::GetSysColor(platform::COLOR_WINDOWTEXT), 0x030201u);
  EXPECT_EQ(platform::GetSysColor(platform::COLOR_BTNFACE), 0xCAC9C8u);
  EXPECT_EQ(platform::GetSysColor(platform::COLOR_GRAYTEXT), 0x070809u);
  // Indexes without a palette role keep the fixed table.
  EXPECT_EQ(platform::GetSysColor(platform::COLOR_BACKGROUND), platform::FixedSysColor(platform::COLOR_BACKGROUND));
  EXPECT_EQ(platform::GetSysColor(99), 0u);
  // The query and the palette are global to the process, so both are put back for the tests that
  // follow.
  platform::SetSystemColorQuery(nullptr);
  QGuiApplication::setPalette(saved);
}

}  // namespace
