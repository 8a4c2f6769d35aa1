// The program's format dialogs behind the style editor's Font, Paragraph, Tabs and List buttons.
#pragma once

#include "dialogs/StyleEditor.h"

IStyleFormatDialogs& StyleFormatDialogs();
