// System colours from the application palette (QPalette roles for the window, text, buttons,
// selection and tool tips); indexes without a role keep the fixed table's colour.
#pragma once

#include "platform/SystemColors.h"

namespace platform {

// The colour of a system index read from the current application palette.
TColorRef QtSysColor(int index);

// Makes QtSysColor the program's system colour query. Needs the Qt application object.
void InstallQtSystemColors();

}  // namespace platform
