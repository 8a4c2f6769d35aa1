/*
 * Feeds simulated key presses to the hot key box and to list widgets, then checks the packed key
 * code, the shown text and what reaches the key manager. A code holds the modifiers in its low
 * byte (1 Shift, 2 Alt, 4 Ctrl), the first key in the next byte and the second stroke's key in the
 * third. The recording services object stands in for the manager: it supplies the chord prefix and
 * collects the forwarded keys, so each test creates it before any key is sent.
 */
#include "foundation/ui/HotKeys.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "foundation/ui/Keys.h"
#include "tests/foundation_ui/UiTestSupport.h"

namespace {

struct TStroke {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

TEST(HotKeys, WhatABoxTakes) {
  uitest::App();
  uitest::TRecordingServices services;
  services.ChordPrefix = 0x04 | ('K' << 8);  // Ctrl+K starts two-stroke keys
  struct Case {
    std::vector<TStroke> strokes;
    const char* text;
    // Text and code are checked separately because they can differ: Ctrl+Shift+Space leaves
    // "Ctrl+Shift+" on show while the code stays 0. Ctrl+K then C gives 0x04 | 0x4B00 | 0x430000 =
    // 0x434B04.
    THotKeyCode key;
  } cases[] = {
      {{{Qt::Key_A, Qt::NoModifier}}, "(None)", 0},
      {{{Qt::Key_A, Qt::ControlModifier}}, "Ctrl+A", 0x04 | ('A' << 8)},
      {{{Qt::Key_A, Qt::AltModifier}}, "Alt+A", 0x02 | ('A' << 8)},
      {{{Qt::Key_Space, Qt::ControlModifier}}, "Ctrl+Space", 0x04 | (32 << 8)},
      {{{Qt::Key_Space, Qt::NoModifier}}, "(None)", 0},
      // The modifiers pressed first show; the space bar then changes nothing.
      {{{Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier}}, "Ctrl+Shift+", 0},
      {{{Qt::Key_F5, Qt::NoModifier}}, "F5", 116 << 8},
      {{{Qt::Key_Tab, Qt::NoModifier}}, "Tab", 9 << 8},
      {{{Qt::Key_Escape, Qt::NoModifier}}, "(None)", 0},
      {{{Qt::Key_CapsLock, Qt::NoModifier}}, "(None)", 0},
      {{{Qt::Key_NumLock, Qt::NoModifier}}, "(None)", 0},
      {{{Qt::Key_ScrollLock, Qt::NoModifier}}, "(None)", 0},
      {{{Qt::Key_Clear, Qt::ShiftModifier}}, "Shift+5 (NumPad)", 0x01 | (101 << 8)},
      {{{Qt::Key_K, Qt::ControlModifier}}, "Ctrl+K, ", 0x04 | ('K' << 8)},
      {{{Qt::Key_K, Qt::ControlModifier}, {Qt::Key_C, Qt::NoModifier}}, "Ctrl+K, C", 0x04 | ('K' << 8) | ('C' << 16)},
      {{{Qt::Key_K, Qt::ControlModifier}, {Qt::Key_Shift, Qt::ShiftModifier}}, "Ctrl+K, ", 0x04 | ('K' << 8)},
  };
  for (const Case& c : cases) {
    // A new box for each case, so a pending chord cannot swallow the next case's first stroke.
    THotKey box;
    for (const TStroke& s : c.strokes) QTest::keyPress(&box, s.key, s.modifiers);
    EXPECT_EQ(box.text().toStdString(), c.text) << c.text;
    EXPECT_EQ(box.HotKey(), c.key) << c.text;
  }
  // Without two-stroke keys a first stroke shows nothing.
  THotKey single;
  single.SupportsComplexHotKeys = false;
  QTest::keyPress(&single, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(single.text(), "(None)");
}

TEST(HotKeys, ModifiersAloneAndLeavingTheBox) {
  uitest::App();
  uitest::TRecordingServices services;
  services.ChordPrefix = 0x04 | ('K' << 8);
  QWidget host;
  THotKey box(&host);
  QLineEdit other(&host);
  host.show();
  QTest::keyPress(&box, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(box.text(), "Ctrl+");
  // With no main key pressed, letting go of the modifier must clear the preview.
  QTest::keyRelease(&box, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(box.text(), "(None)");
  QTest::keyPress(&box, Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(box.ChordPending());
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&box, &out);
  EXPECT_EQ(box.text(), "(None)");
  // Leaving the box discards a half-entered chord entirely; Ctrl+K is not kept as a one-stroke
  // key.
  EXPECT_EQ(box.HotKey(), 0u);
  EXPECT_FALSE(box.ChordPending());
}

TEST(HotKeys, UnusedKeysOfAllowingControlsGoToTheManager) {
  uitest::App();
  uitest::TRecordingServices services;
  TKeyHandoff::Install();
  QWidget window;
  auto* list = new QListWidget(&window);
  list->addItems({"a", "b"});
  SetAllowHotKeys(list, true);
  auto* plain = new QListWidget(&window);
  window.show();
  list->setFocus();
  QApplication::setActiveWindow(&window);
  QTest::keyClick(list, Qt::Key_F7);  // unused by the list: a hot key
  // Neither Return nor Delete may appear in the record, so forwarding covers fewer keys than the
  // list leaves unused.
  QTest::keyClick(list, Qt::Key_Return);
  QTest::keyClick(list, Qt::Key_Delete);
  QTest::keyClick(list, Qt::Key_Down);  // used by the list
  EXPECT_EQ(services.HotKeys, (std::vector<std::pair<int, int>>{{118, 0}}));
  plain->setFocus();
  // This list never got SetAllowHotKeys, so the count stays at 1.
  QTest::keyClick(plain, Qt::Key_F7);
  EXPECT_EQ(services.HotKeys.size(), 1u);
  // While the mouse is captured Esc goes to the manager, even from a plain control.
  CaptureMouse(list);
  QTest::keyClick(plain, Qt::Key_Escape);
  ReleaseMouseCapture(list);
  // The same key after the release adds nothing, which is why 27 is recorded once.
  QTest::keyClick(plain, Qt::Key_Escape);
  EXPECT_EQ(services.HotKeys, (std::vector<std::pair<int, int>>{{118, 0}, {27, 0}}));
  EXPECT_EQ(VirtualKeyOf(Qt::Key_5, Qt::KeypadModifier), 101);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Semicolon, Qt::NoModifier), 186);
  // A shifted character maps back to the key that carries it: "!" gives the code of the 1 key.
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Exclam, Qt::ShiftModifier), '1');
}

}  // namespace
