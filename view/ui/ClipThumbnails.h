// The program-wide thumbnail cache of the clip library's clips (the side panel's page and the
// clip-name list share it): pictures scaled, document clips drawn as their first character.
#pragma once

#include "docmanager/ClipLibrary.h"

TInlinePreviewCache& ProgramPreviewCache();
