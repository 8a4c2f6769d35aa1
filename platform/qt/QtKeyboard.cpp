#include "platform/qt/QtKeyboard.h"

#include <xcb/xcb.h>
// The XKB protocol header names a structure field "explicit", a C++ keyword.
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>

#include "platform/qt/QtKeys.h"

namespace platform {

bool ReadXkbRulesNames(xcb_connection_t* connection, std::vector<TXkbLayoutName>& layouts) {
  if (!connection || xcb_connection_has_error(connection)) return false;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (!screens.rem) return false;
  static constexpr char atomName[] = "_XKB_RULES_NAMES";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, sizeof atomName - 1, atomName), nullptr);
  if (!atom) return false;
  const xcb_atom_t name = atom->atom;
  std::free(atom);
  if (name == XCB_ATOM_NONE) return false;
  // The value is five short texts; 1024 32-bit units are far more than any server writes.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, screens.data->root, name, XCB_ATOM_STRING, 0, 1024), nullptr);
  if (!reply) return false;
  bool found = false;
  if (reply->format == 8) {
    const int length = xcb_get_property_value_length(reply);
    const char* value = static_cast<const char*>(xcb_get_property_value(reply));
    if (length > 0 && value) {
      layouts = ParseXkbRulesNames(std::string_view(value, static_cast<size_t>(length)));
      found = !layouts.empty();
    }
  }
  std::free(reply);
  return found;
}

bool ReadXkbGroup(xcb_connection_t* connection, int& group) {
  if (!connection || xcb_connection_has_error(connection)) return false;
  xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
      connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
  const bool supported = use && use->supported;
  std::free(use);
  if (!supported) return false;
  xcb_xkb_get_state_reply_t* state =
      xcb_xkb_get_state_reply(connection, xcb_xkb_get_state(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
  if (!state) return false;
  group = state->group;
  std::free(state);
  return true;
}

namespace {
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}
}  // namespace

namespace {
bool XkbUsable(xcb_connection_t* connection) {
  if (!connection || xcb_connection_has_error(connection)) return false;
  xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
      connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
  const bool supported = use && use->supported;
  std::free(use);
  return supported;
}
}  // namespace

bool TQtKeyboardDesktop::CapsLockState(bool& on) {
  xcb_connection_t* connection = X11Connection();
  if (!XkbUsable(connection)) return false;
  xcb_xkb_get_state_reply_t* state =
      xcb_xkb_get_state_reply(connection, xcb_xkb_get_state(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
  if (!state) return false;
  on = (state->lockedMods & XCB_MOD_MASK_LOCK) != 0;
  std::free(state);
  return true;
}

bool TQtKeyboardDesktop::SwitchCapsLockOff() {
  xcb_connection_t* connection = X11Connection();
  if (!XkbUsable(connection)) return false;
  xcb_void_cookie_t cookie = xcb_xkb_latch_lock_state_checked(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK,
                                                              0, 0, 0, 0, 0, 0);
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  const bool ok = error == nullptr;
  std::free(error);
  return ok;
}

bool TQtKeyboardDesktop::InstalledLayouts(std::vector<TXkbLayoutName>& layouts) {
  xcb_connection_t* connection = X11Connection();
  return connection && ReadXkbRulesNames(connection, layouts);
}

bool TQtKeyboardDesktop::ActiveLayoutIndex(int& index) {
  xcb_connection_t* connection = X11Connection();
  return connection && ReadXkbGroup(connection, index);
}

LangId TQtKeyboardDesktop::InputLanguage() {
  const QInputMethod* input = QGuiApplication::inputMethod();
  if (!input) return 0;
  const QLocale locale = input->locale();
  if (locale.language() == QLocale::C) return 0;
  return LanguageFromPosixLocale(locale.name().toStdString());
}

bool TQtKeyboardDesktop::IsKeyDown(int virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT: return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    case VK_CONTROL: return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    case VK_MENU: return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    case VK_LBUTTON: return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    case VK_RBUTTON: return QGuiApplication::mouseButtons().testFlag(Qt::RightButton);
    case VK_MBUTTON: return QGuiApplication::mouseButtons().testFlag(Qt::MiddleButton);
    default: return (GetKeyState(virtualKey) & 0x8000) != 0;  // the keys the tracker has seen
  }
}

}  // namespace platform
