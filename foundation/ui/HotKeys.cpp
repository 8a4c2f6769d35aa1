/*
 * Turns key presses into a hot-key code and shows its name in a read-only edit. The low byte of
 * the code holds the modifiers, bits 8 to 15 the first key and bits 16 to 23 the second key of a
 * chord. A press that is a chord prefix sets chordPending_, and the next key that is not a
 * modifier completes the code. Losing the focus halfway discards it.
 */
#include "foundation/ui/HotKeys.h"

#include <QKeyEvent>

#include "foundation/ShortCuts.h"
#include "foundation/ui/Keys.h"
#include "foundation/ui/QtText.h"

namespace {

bool IsModifierKey(int vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

std::uint8_t ModifierBitOf(int vk) { return vk == VK_SHIFT ? 1 : vk == VK_MENU ? 2 : vk == VK_CONTROL ? 4 : 0; }

}  // namespace

THotKey::THotKey(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  SetHotKey(0);
}

void THotKey::ShowText(const AnsiString& text) {
  setText(AnsiToQ(text));
  setCursorPosition(static_cast<int>(this->text().size()));
}

void THotKey::SetHotKey(THotKeyCode key) {
  int vk = (key >> 8) & 0xFF;
  // Tests the first key of the code; a chord's second key is not looked at.
  if (vk == VK_CAPITAL || vk == VK_ESCAPE || vk == VK_NUMLOCK || vk == VK_SCROLL) key = 0;
  hotKey_ = key;
  ShowText(key ? UiServices().HotKeyToText(key) : NoneText);
  // Ends the chord state, so keyPressEvent must set chordPending_ after calling this.
  chordPending_ = false;
}

bool THotKey::event(QEvent* e) {
  // Tab may be part of a hot key: it never moves the focus out of the box.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Qt reports Shift+Tab as Key_Backtab.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QLineEdit::event(e);
}

void THotKey::keyPressEvent(QKeyEvent* e) {
  int vk = VirtualKeyOf(*e);
  // The event's modifiers need not include the key now going down, so its own bit is added.
  std::uint8_t mods = HotKeyModifiersOf(e->modifiers()) | ModifierBitOf(vk);
  if (vk == VK_CLEAR && mods != 2) vk = VK_NUMPAD5;
  e->accept();
  if (vk == 0) return;
  if (!chordPending_) {
    if (IsModifierKey(vk)) {
      // A new modifier press starts over and drops the hot key held so far.
      if (hotKey_) hotKey_ = 0;
      AnsiString t;
      ModifiersToText(mods, t);
      ShowText(t);
      return;
    }
    // With Ctrl held a key types a control character, except the space bar.
    bool printable = TypesPrintableCharacter(*e) && !((mods & 4) && vk != VK_SPACE);
    // Plain A and Shift+A are ignored as typing, while Ctrl+A, Alt+A, F5 and Ctrl+Space count.
    bool counts = !printable || (mods & 2) || (vk == VK_SPACE && mods == 4);
    if (!counts) return;
    // Ctrl+K gives 0x4B04; C as the second key makes it 0x434B04.
    THotKeyCode key = mods | (static_cast<THotKeyCode>(vk) << 8);
    if (!UiServices().IsChordPrefix(key)) {
      SetHotKey(key);
    } else if (SupportsComplexHotKeys) {
      SetHotKey(key);
      ShowText(QToAnsi(text()) + ", ");
      chordPending_ = true;
    } else {
      // A chord prefix cannot serve as a hot key alone, so without chord support the box returns
      // to none.
      SetHotKey(0);
    }
    return;
  }
  if (IsModifierKey(vk)) return;
  // Modifiers held with the second key are not stored.
  SetHotKey(hotKey_ | (static_cast<THotKeyCode>(vk) << 16));
}

void THotKey::keyReleaseEvent(QKeyEvent* e) {
  int vk = VirtualKeyOf(*e);
  e->accept();
  if (chordPending_ || hotKey_ != 0 || !IsModifierKey(vk)) return;
  // The event may still report the released key as held, so its bit is masked out.
  std::uint8_t held = HotKeyModifiersOf(e->modifiers()) & static_cast<std::uint8_t>(~ModifierBitOf(vk));
  AnsiString t;
  ModifiersToText(held, t);
  ShowText(t.empty() ? NoneText : t);
}

void THotKey::focusOutEvent(QFocusEvent* e) {
  if (chordPending_) {
    hotKey_ = 0;
    chordPending_ = false;
  }
  if (hotKey_ == 0) ShowText(NoneText);
  QLineEdit::focusOutEvent(e);
}
