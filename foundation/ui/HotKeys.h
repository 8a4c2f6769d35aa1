// The box in which the user presses a key combination, two-stroke hot keys included, and
// sees its name.
#pragma once

#include <QLineEdit>

#include "foundation/UiServices.h"
#include "platform/Core.h"

class THotKey : public QLineEdit {
  Q_OBJECT
 public:
  explicit THotKey(QWidget* parent = nullptr);
  THotKeyCode HotKey() const { return hotKey_; }
  // Caps Lock, Esc, Num Lock and Scroll Lock become no hot key; shows the key's name (or
  // NoneText) and ends a pending chord.
  void SetHotKey(THotKeyCode key);
  bool ChordPending() const { return chordPending_; }
  bool SupportsComplexHotKeys = true;
  AnsiString NoneText = "(None)";

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void ShowText(const AnsiString& text);
  THotKeyCode hotKey_ = 0;
  bool chordPending_ = false;
};
