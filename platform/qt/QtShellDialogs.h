// Small shell services with widgets: the folder browser and giving a control and its children
// one font name.
#pragma once

#include "platform/Core.h"

class QWidget;

namespace platform {

// The folder browser, owned by the active window, with title as its prompt. It opens at the
// folder part of folder (up to its last "/", so a folder given with a trailing "/" opens
// itself). When the user chooses a folder: folder := its path (no trailing "/" except the
// root) and true; on cancel folder stays and the result is false.
bool BrowseForFolder(const AnsiString& title, AnsiString& folder);

// The font family of control and, from the last child to the first, of each child widget
// (and their children in turn) := fontName.
void SetControlFontName(QWidget* control, const AnsiString& fontName);

}  // namespace platform
