// What the running desktop tells about the keyboard, on Qt: under X11 the installed layouts
// from the root window's "_XKB_RULES_NAMES" and the active one from the XKB state's group;
// elsewhere the input method's locale as the language of the active layout.
#pragma once

#include <vector>

#include "platform/Keyboard.h"

struct xcb_connection_t;

namespace platform {

class TQtKeyboardDesktop : public IKeyboardDesktop {
 public:
  bool InstalledLayouts(std::vector<TXkbLayoutName>& layouts) override;
  bool ActiveLayoutIndex(int& index) override;
  LangId InputLanguage() override;
  // The modifier keys and the mouse buttons from Qt, other keys from the key-state tracker.
  bool IsKeyDown(int virtualKey) override;
  // Under X11 the lock modifier of the core keyboard's XKB state.
  bool CapsLockState(bool& on) override;
  bool SwitchCapsLockOff() override;
};

// The layouts named by the X server's "_XKB_RULES_NAMES" (on its first screen's root window);
// false when the server does not set it.
bool ReadXkbRulesNames(xcb_connection_t* connection, std::vector<TXkbLayoutName>& layouts);

// The group (the position of the active layout) of the core keyboard's XKB state; false when
// the server has no XKB extension.
bool ReadXkbGroup(xcb_connection_t* connection, int& group);


}  // namespace platform
