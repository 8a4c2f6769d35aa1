// The folders the document commands start from: the first folder of the file dialogs and the
// folder that keeps the backup files. Both come from the options (LoadSave).
#pragma once

#include "platform/Core.h"

// With UseDocFolder on, the documents folder of the options (created with its missing parents
// when it does not exist); otherwise, or when that folder is not set, the current folder. Ends
// with "/".
AnsiString GetInitialDocumentFolder();

// The backup folder of the options in its full form, without a trailing "/"; empty when none
// is set. The folder is not created here.
AnsiString GetBackupFolder();
