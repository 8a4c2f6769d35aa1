// The template chooser: an open-file dialog on the templates folder that takes only a file in
// that folder or one of its sub-folders (any other choice is explained and the dialog opens
// again). The chosen template is named relative to the templates folder, as the settings keep
// it. The commands Create Document From Template and Choose Document Template use it.
#pragma once

#include "platform/Core.h"

class QWidget;

// fileName: in, the template chosen last (relative; empty or gone: none); out, the choice.
// False when cancelled, or after "Cannot create folder" when the templates folder cannot be
// made.
bool ChooseTemplateFile(QWidget* parent, const AnsiString& title, AnsiString& fileName);
