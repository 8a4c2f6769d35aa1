/*
 * Translates Windows colour indexes into roles of the Qt application palette and returns the
 * colours as TColorRef values. Once installed as the query, QtSysColor reads the palette anew at
 * each call, so a changed palette shows without a refresh here.
 */
#include "platform/qt/QtSystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

namespace {

TColorRef ToColorRef(const QColor& c) {
  // Red takes the lowest byte and blue the third: red 0x11, green 0x22, blue 0x33 gives 0x332211,
  // the reverse of Qt's own order. Alpha is dropped.
  return static_cast<TColorRef>(c.red()) | static_cast<TColorRef>(c.green()) << 8 |
         static_cast<TColorRef>(c.blue()) << 16;
}

}  // namespace

TColorRef QtSysColor(int index) {
  const QPalette palette = QGuiApplication::palette();
  QPalette::ColorGroup group = QPalette::Active;
  QPalette::ColorRole role;
  switch (index) {
    case COLOR_WINDOW: role = QPalette::Base; break;
    case COLOR_WINDOWTEXT: role = QPalette::Text; break;
    case COLOR_MENU: role = QPalette::Window; break;
    case COLOR_MENUTEXT: role = QPalette::WindowText; break;
    case COLOR_HIGHLIGHT: role = QPalette::Highlight; break;
    case COLOR_HIGHLIGHTTEXT: role = QPalette::HighlightedText; break;
    case COLOR_BTNFACE: role = QPalette::Button; break;
    case COLOR_BTNSHADOW: role = QPalette::Mid; break;
    case COLOR_BTNTEXT: role = QPalette::ButtonText; break;
    case COLOR_BTNHIGHLIGHT: role = QPalette::Light; break;
    case COLOR_3DDKSHADOW: role = QPalette::Shadow; break;
    case COLOR_3DLIGHT: role = QPalette::Midlight; break;
    case COLOR_INFOTEXT: role = QPalette::ToolTipText; break;
    case COLOR_INFOBK: role = QPalette::ToolTipBase; break;
    case COLOR_GRAYTEXT:
      // Grey text is the one index read from the disabled group; the others use the active
      // colours.
      group = QPalette::Disabled;
      role = QPalette::Text;
      break;
    // Returning here also keeps role from being read without a value.
    default: return FixedSysColor(index);
  }
  return ToColorRef(palette.color(group, role));
}

void InstallQtSystemColors() { SetSystemColorQuery(&QtSysColor); }

}  // namespace platform
